// The QX6546 plug-in window end to end: the device manager's EZ-USB page opens the real
// VNTS6546.so on simulated boards; what the user does reaches the boards.
#include <QApplication>
#include <QComboBox>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>

#include "framework/controls/listctrlex.h"
#include "framework/registers/registerrow.h"
#include "framework/registers/registerviewpage.h"
#include "platform/clock.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/pluginwindow.h"
#include "sim/chips/chipmodels.h"
#include "sim/ezusb/fhnetwork.h"
#include "tests/support/boardholder.h"
#include "tests/support/ezusbwindowtest.h"
#include "tests/support/heldboard.h"
#include "tests/support/heldexchange.h"
#include "tests/support/registerrows.h"
#include "tests/support/testenv.h"
#include "tests/support/windowjobs.h"

namespace {

const QString kProduct = QStringLiteral(" - Vantrel\u00AE Studio");

class Qx6546WindowTest : public vnt::test::EzUsbWindowTest {
protected:
    Qx6546WindowTest() : EzUsbWindowTest(vnt::sim::kEzUsbKindQx6546, "QX6546") {}
    void TearDown() override
    {
        vnt::sim::clock::HoldTime(false);
        vnt::sim::clock::UseVirtualTime(false);
        EzUsbWindowTest::TearDown();
    }

    template <class T = QLineEdit>
    static T* Named(QObject* parent, const char* name)
    {
        return parent->findChild<T*>(QString::fromLatin1(name));
    }
    static QString Text(QObject* parent, const char* name)
    {
        return Named<QPlainTextEdit>(parent, name)->toPlainText();
    }
    static CListCtrlEx* NodeList(QWidget* panel) { return panel->findChild<CListCtrlEx*>(QStringLiteral("nodes")); }
    // Takes a window's FH Network panel on line with a destination folder.
    QWidget* GoOnline(QWidget* window, const std::filesystem::path& folder)
    {
        QWidget* panel = ShowTab(window, QStringLiteral("FH Network"));
        script_->AnswerFile(QString::fromStdString(folder.string()));
        Button(panel, QStringLiteral("Set destination folder:"))->click();
        Box(panel, QStringLiteral("Enable"))->click();
        // The firmware goes on line on the window's job; the receiver starts once it has.
        EXPECT_TRUE(Settled(window));
        return panel;
    }
    // Takes a panel off line: the workers end and the firmware leaves on the window's job.
    static void GoOffline(QWidget* panel)
    {
        Box(panel, QStringLiteral("Enable"))->click();
        EXPECT_TRUE(Settled(panel->window()));
    }
    // A status request of an FH Network panel is under way.
    static bool StatusPolling()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            for (const QObject* o : w->findChildren<QObject*>())
                if (o->property("statusPolling").toBool())
                    return true;
        return false;
    }
    void SendTo(QWidget* panel, int node, const std::filesystem::path& file)
    {
        script_->AnswerFile(QString::fromStdString(file.string()));
        NodeList(panel)->SetCurSel(node);
        Q_EMIT NodeList(panel)->notification(CListCtrlEx::kLeftDoubleClick);
    }
    // One status poll of the FH Network panel (its 500 ms timer), shown once its request is back.
    void Poll()
    {
        clock_->Advance(500);
        QCoreApplication::processEvents();
        EXPECT_TRUE(Pump([] { return !StatusPolling(); }));
    }
    // A node's row without its ID: "status\tprogress\tlink quality".
    static QString Cells(QWidget* panel, int node) { return NodeList(panel)->GetItemText(node).section('\t', 1, 3); }
    // In held virtual time: one slot of the network, which moves the first frame a firmware holds.
    static bool Slot()
    {
        auto& net = vnt::sim::SimFhNetwork::Instance();
        const auto moved = net.FramesMoved();
        return Pump([&] {
            if (net.FramesMoved() > moved)
                return true;
            if (vnt::sim::clock::HeldWaitsAhead() > 0 && net.FramesMoved() == moved)
                vnt::sim::clock::Advance(1);
            return false;
        });
    }
    static bool Slots(int n)
    {
        for (int i = 0; i < n; ++i)
            if (!Slot())
                return false;
        return true;
    }
    // The board's receive worker has taken every frame that reached it, and the window has what it
    // posted.
    static bool Drained(const std::shared_ptr<vnt::sim::SimEzUsbBoard>& board)
    {
        const bool drained = Pump([&] { return board->BulkInWaiting(5) == 0 && board->PendingReads() == 1; });
        QCoreApplication::processEvents();
        return drained;
    }
    // Polls until a node's status has read `status` (shown for one poll), stepping the simulator's
    // clock by `simMs` between polls.
    bool PollUntilShown(QWidget* panel, int node, const QString& status, std::uint32_t simMs = 0)
    {
        // Pump asks once more after the loop: the status seen is kept, not polled again.
        bool shown = false;
        return Pump([&] {
            if (!shown) {
                vnt::sim::clock::Advance(simMs);
                Poll();
                shown = NodeList(panel)->GetItemText(node).section('\t', 1, 1) == status;
            }
            return shown;
        });
    }

    // The window takes input again once its job (a board sequence with pauses) has ended.
    static bool Settled(QWidget* window)
    {
        return Pump([&] {
            const QObject* job = window->findChild<QObject*>(QStringLiteral("windowJob"));
            return job && !job->property("inputBlocked").toBool() && window->isEnabled();
        });
    }
    // A window that keeps working while another's board is held: a click on its Register View's
    // "RX pin" box writes byte 0x300D of its board.
    static vnt::test::WorkingWindow Working(QWidget* window, const std::shared_ptr<vnt::sim::SimEzUsbBoard>& board)
    {
        const vnt::test::WorkingWindow working{
            window, Box(ShowTab(window, QStringLiteral("Register View")), QStringLiteral("RX pin")), board.get(),
            0x300D};
        EXPECT_TRUE(Settled(window));
        return working;
    }
    // The window of listed board `number`, whose board the test holds, and a working window on
    // `otherBoard`; the device manager's dialog is made first when there is none.
    vnt::test::HeldBoardWindows OpenWithWorkingWindow(std::uint32_t number,
                                                      const std::shared_ptr<vnt::sim::SimEzUsbBoard>& otherBoard)
    {
        if (!dlg_)
            MakeDialog();
        vnt::test::HeldBoardWindows windows;
        windows.window = Start(Listed(number));
        windows.chip = dynamic_cast<IPluginWindow*>(windows.window)->GetChipAccess();
        windows.other = Start(Listed(static_cast<std::uint32_t>(otherBoard->Number())));
        windows.otherTakesAClick = [working = Working(windows.other, otherBoard), otherBoard] {
            return vnt::test::TakesAClick(working);
        };
        return windows;
    }
};

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(Qx6546WindowTest, OpensFromThePageDrivesItsBoardAndFollowsReattach)
{
    MakeDialog();
    auto board = AddBoard(0);
    vnt_dlg_data_t* r = Listed(0);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("0 - QX6546") + kProduct);
    EXPECT_EQ(PaneText(window, QStringLiteral("Device ID")), QStringLiteral("Device ID: 0000"));
    // About names the chip, not the page's plug-in kind the record carries as its chip id.
    const QString about = AboutText(window);
    EXPECT_TRUE(about.contains(QStringLiteral("Vantrel Studio for QX6546\n"))) << about.toStdString();
    EXPECT_EQ(board->Memory(0x3000), 0);
    EXPECT_EQ(board->Memory(0x300E), 4);

    // A register written from the Register View reaches the chip and names itself.
    QWidget* page = ShowTab(window, QStringLiteral("Register View"));
    auto* view = window->findChild<CRegisterViewPage*>();
    ASSERT_NE(view, nullptr);
    // The command panel sends its pin settings when the page shows.
    ASSERT_TRUE(Settled(window));
    EXPECT_EQ(board->Memory(0x300D), 0x20);
    EXPECT_EQ(board->Memory(0x3008), 0x00);
    CRegisterRow* bar = view->Bar(0);
    ASSERT_EQ(bar->GetSelectedHeader()->hi, 0x00u);
    board->SetRegister(0x00, 0x0000);
    bar->WriteButton()->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(board->Register(0x00), 0x8000);
    clock_->Advance(100);
    EXPECT_EQ(PaneText(window, QStringLiteral("Last executed command")),
              QStringLiteral("Last executed command: Write MAIN (0x00) = 0x8000"));

    // Strobes by the command panel: the state readout follows, the strobe names itself.
    for (const char* s : {"SXOSCON", "SFSON", "SRX"}) {
        Button(page, QString::fromLatin1(s))->click();
        ASSERT_TRUE(Settled(window));
    }
    // The state is polled on a worker, the command pane shown on the status bar's timer.
    Run([&] {
        return Named<QLabel>(window, "state6066")->text() == QStringLiteral("FSM state:\n(16) STROBE RX") &&
               PaneText(window, QStringLiteral("Last executed command")).endsWith(QStringLiteral("SRX"));
    });
    EXPECT_EQ(Named<QLabel>(window, "state6066")->text(), QStringLiteral("FSM state:\n(16) STROBE RX"));
    EXPECT_TRUE(Box(window, QStringLiteral("Lock"))->isChecked());
    EXPECT_EQ(PaneText(window, QStringLiteral("Last executed command")), QStringLiteral("Last executed command: SRX"));
    board->SetRegister(0x07, 0xFF00);
    Run([&] { return Named<QLabel>(window, "afc6062")->text() == QStringLiteral("AFC: -5.2 kHz"); });
    // Listening where no one sends: the noise floor.
    EXPECT_EQ(Named<QLabel>(window, "rssi6064")->text(), QStringLiteral("RSSI: -110 dBm"));
    EXPECT_EQ(Named<QLabel>(window, "afc6062")->text(), QStringLiteral("AFC: -5.2 kHz"));

    // Pins, evaluation module and SPI divider.
    Box(page, QStringLiteral("RX pin"))->click();
    ASSERT_TRUE(Settled(window));
    EXPECT_EQ(board->Memory(0x300D), 0x28);
    // The menu's board writes run on the window job.
    MenuItem(window, QStringLiteral("5"))->trigger();
    ASSERT_TRUE(Settled(window));
    EXPECT_EQ(board->Memory(0x3000), 5);
    MenuItem(window, QStringLiteral("CLK / 20"))->trigger();
    ASSERT_TRUE(Settled(window));
    EXPECT_EQ(board->Memory(0x300E), 20);

    std::filesystem::create_directories(vnt::test::OutputDir());
    window->grab().save(QString::fromStdString((vnt::test::OutputDir() / "qx6546_register_view.png").string()));
    ShowTab(window, QStringLiteral("Normal View"));
    window->grab().save(QString::fromStdString((vnt::test::OutputDir() / "qx6546_window.png").string()));

    // Lost, then re-attached to another board: the title reads the new number.
    vnt::sim::SimEzUsbBus::Instance().Remove(0);
    ASSERT_TRUE(Pump([&] { return window->windowTitle() == QStringLiteral("Lost Device - QX6546") + kProduct; }));
    auto other = AddBoard(3);
    vnt_dlg_data_t* fresh = Listed(3);
    Page()->List()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnListRightDoubleClick();
    Page()->List()->SetCurSel(Page()->RowOfRecord(fresh));
    Page()->OnListLeftDoubleClick();
    ASSERT_TRUE(Pump([&] { return window->windowTitle() == QStringLiteral("3 - QX6546") + kProduct; }));
    ShowTab(window, QStringLiteral("Register View"));
    other->SetRegister(0x00, 0x0000);
    bar->WriteButton()->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(other->Register(0x00), 0x8000);

    window->close();
    ASSERT_TRUE(Pump([&] { return r->pDialog == nullptr && r->state.load() == VNT_STATE_CLOSED; }));
}

TEST_F(Qx6546WindowTest, CalculationWindowReachesNoBoard)
{
    MakeDialog();
    auto board = AddBoard(0);
    ASSERT_NE(Listed(0), nullptr);
    const std::uint8_t em = board->Memory(0x3000);
    vnt_dlg_data_t* calc = CalculationEntry();
    ASSERT_NE(calc, nullptr);
    QWidget* window = Start(calc);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calculation Window - QX6546") + kProduct);
    EXPECT_EQ(PaneText(window, QStringLiteral("Device ID")), QStringLiteral("Device ID: Not Connected"));
    EXPECT_FALSE(Button(window, QStringLiteral("Start unbuffered RX"))->isEnabled());
    MenuItem(window, QStringLiteral("3"))->trigger();
    MenuItem(window, QStringLiteral("CLK / 20"))->trigger();
    EXPECT_EQ(board->Memory(0x3000), em);
    // The Normal View still calculates.
    EXPECT_TRUE(Text(window, "registers6082").contains(QStringLiteral("FSDIV = 0x0980")));
    EXPECT_TRUE(board->Commands().empty());
    window->close();
}

TEST_F(Qx6546WindowTest, FifoRoundTripRestoresTheSpiDivider)
{
    MakeDialog();
    auto board = AddBoard(0);
    QWidget* window = Start(Listed(0));
    ASSERT_NE(window, nullptr);
    QWidget* page = ShowTab(window, QStringLiteral("Register View"));
    auto* fifo = Named<CColorEdit>(page, "fifo6111");
    auto* length = Named<CColorEdit>(page, "length6113");
    MenuItem(window, QStringLiteral("CLK / 20"))->trigger();
    ASSERT_TRUE(Settled(window)); // the divider goes to the board on the window job

    fifo->setText(QStringLiteral("12 34 56 78"));
    Q_EMIT fifo->textEdited(fifo->text());
    EXPECT_EQ(length->text(), QStringLiteral("4"));
    Button(page, QStringLiteral("Write FIFO"))->click();
    ASSERT_TRUE(Settled(window));
    EXPECT_EQ(board->Qx6546FifoBytes(), 4u);
    EXPECT_EQ(board->Memory(0x300E), 20);

    fifo->setText(QString());
    Button(page, QStringLiteral("Read FIFO"))->click();
    ASSERT_TRUE(Settled(window));
    EXPECT_EQ(fifo->text(), QStringLiteral("12 34 56 78 "));
    EXPECT_EQ(board->Qx6546FifoBytes(), 0u);

    // An odd count only beeps, and still gives the divider back; so does a read of 34 bytes.
    const int beeps = script_->Beeps();
    fifo->setText(QStringLiteral("00 11 22"));
    Q_EMIT fifo->textEdited(fifo->text());
    Button(page, QStringLiteral("Write FIFO"))->click();
    ASSERT_TRUE(Settled(window));
    EXPECT_EQ(board->Memory(0x300E), 20);
    EXPECT_EQ(board->Qx6546FifoBytes(), 0u);
    length->setText(QStringLiteral("34"));
    Button(page, QStringLiteral("Read FIFO"))->click();
    EXPECT_EQ(script_->Beeps(), beeps + 2);
    window->close();
}

// At 2450 MHz with the packet tests' defaults (4 preamble bytes on TX, 32-bit sync word, CRC):
// FSDIV 0x0800 | (2450 & 0x3FF) = 0x0992, one lower for receiving; GRMDM 0x0DF0 (PIN_MODE 1,
// PACKET_MODE 1, PRE_BYTES 3, SYNC_WORD_SIZE 3, CRC_ON); INT 24 for TX, 16 for RX. None of them
// the chip's reset value or the window's start.
constexpr std::uint16_t kFsdiv2450 = 0x0992, kPacketGrmdm = 0x0DF0, kPacketTxInt = 0x0018;

// "Copy settings to Register View" puts those values into the Register View and leaves the chip.
TEST_F(Qx6546WindowTest, CopySettingsShowsTheNormalViewsValuesAndLeavesTheChip)
{
    MakeDialog();
    auto board = AddBoard(0);
    QWidget* window = Start(Listed(0));
    ASSERT_NE(window, nullptr);
    ShowTab(window, QStringLiteral("Packet TX"));
    auto* frequency = Named<CColorEdit>(window, "frequency6037");
    frequency->setText(QStringLiteral("2450"));
    Q_EMIT frequency->textEdited(frequency->text());
    std::array<std::uint16_t, 0x30> chip{};
    for (std::uint8_t a = 0; a < chip.size(); ++a)
        chip[a] = board->Register(a);

    QWidget* normal = ShowTab(window, QStringLiteral("Normal View"));
    Button(normal, QStringLiteral("Copy settings to Register View"))->click();
    ASSERT_TRUE(Settled(window));
    const std::uint32_t* edited = dynamic_cast<IPluginWindow*>(window)->GetEditedValues();
    EXPECT_EQ(edited[0x02], kFsdiv2450);
    EXPECT_EQ(edited[0x20], kPacketGrmdm);
    EXPECT_EQ(edited[0x23], kPacketTxInt);
    ShowTab(window, QStringLiteral("Register View"));
    EXPECT_EQ(vnt::test::EditedValueShown(window, 0x02), QStringLiteral("0992"));
    for (std::uint8_t a = 0; a < chip.size(); ++a)
        EXPECT_EQ(board->Register(a), chip[a]) << std::hex << int{a};
    window->close();
}

// A packet test's start with "Manual init" keeps the registers the user wrote: no chip reset and
// none of the Normal View's writes, only the panel's INT; without it the chip gets the values above.
TEST_F(Qx6546WindowTest, PacketTestsWithManualInitKeepTheUsersRegisters)
{
    MakeDialog();
    auto board = AddBoard(0);
    QWidget* window = Start(Listed(0));
    ASSERT_NE(window, nullptr);
    auto* frequency = Named<CColorEdit>(window, "frequency6037");
    frequency->setText(QStringLiteral("2450"));
    Q_EMIT frequency->textEdited(frequency->text());
    struct Case {
        const char* tab;
        const char* manualBox;
        const char* start;
        const char* stop;
        std::uint16_t fsdiv;
        std::uint16_t interrupt;
    };
    const Case cases[] = {
        {"Packet TX", "Manual init", "Start buffered TX", "Stop TX", kFsdiv2450, kPacketTxInt},
        {"Packet RX", "Manual Init", "Start buffered RX", "Stop RX", kFsdiv2450 - 1, 0x0010},
    };
    const std::pair<std::uint8_t, std::uint16_t> user[] = {{0x02, 0x0A7C}, {0x20, 0x0123}, {0x23, 0x0031}};
    for (const Case& c : cases) {
        for (bool manual : {false, true}) {
            SCOPED_TRACE(std::string(c.tab) + (manual ? " with manual init" : ""));
            QWidget* panel = ShowTab(window, QString::fromLatin1(c.tab));
            ASSERT_NE(panel, nullptr);
            Box(panel, QString::fromLatin1(c.manualBox))->setChecked(manual);
            for (const auto& [address, value] : user)
                board->WriteRegister(address, value);
            QPushButton* start = Button(panel, QString::fromLatin1(c.start));
            start->click();
            ASSERT_TRUE(Settled(window));
            EXPECT_EQ(board->Register(0x02), manual ? 0x0A7C : c.fsdiv);
            EXPECT_EQ(board->Register(0x20), manual ? 0x0123 : kPacketGrmdm);
            EXPECT_EQ(board->Register(0x23), c.interrupt);
            Button(panel, QString::fromLatin1(c.stop))->click();
            ASSERT_TRUE(Run([&] { return start->isEnabled(); }));
        }
    }
    window->close();
}

// The command panel's strobes, reset, pin settings and FIFO transfers (with their read-back) run
// on the window job: while this window's board keeps them waiting the window takes no input and
// another window still takes its clicks; once the board is free they reach it.
TEST_F(Qx6546WindowTest, CommandPanelWaitsForTheBoardWhileAnotherWindowTakesInput)
{
    auto board = AddBoard(0);
    const auto windows = OpenWithWorkingWindow(0, AddBoard(1));
    QWidget* window = windows.window;
    QWidget* page = ShowTab(window, QStringLiteral("Register View"));
    ASSERT_TRUE(Settled(window));
    auto* fifo = Named<CColorEdit>(page, "fifo6111");
    // A check box takes a click on its box only.
    auto clickBox = [](QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); };
    auto fsmState = [&] {
        std::uint16_t v = 0;
        board->ReadRegister(0x0E, &v);
        return v & 0x1F;
    };
    struct Register {
        std::uint8_t address;
        std::uint16_t reset; // the register table's reset value
        std::uint16_t set;   // what it holds before the reset
    };
    const Register registers[] = {
        {0x02, 0x0961, 0x0A7C}, {0x03, 0x0040, 0x1234}, {0x05, 0x000F, 0x0003}, {0x08, 0x17E0, 0x0A58}};
    const struct {
        const char* what;
        std::function<void()> command; // while the board is held
        std::function<void()> done;    // once it is free
    } cases[] = {
        {"strobe", [&] { QTest::mouseClick(Button(page, QStringLiteral("SXOSCON")), Qt::LeftButton); },
         [&] { EXPECT_EQ(fsmState(), 1); }},
        {"pin box", [&] { clickBox(Box(page, QStringLiteral("TX pin"))); },
         [&] { EXPECT_EQ(board->Memory(0x300D), 0x24); }},
        {"write FIFO",
         [&] {
             fifo->setText(QStringLiteral("A1 B2 C3 D4 E5 F6"));
             Q_EMIT fifo->textEdited(fifo->text());
             QTest::mouseClick(Button(page, QStringLiteral("Write FIFO")), Qt::LeftButton);
         },
         [&] {
             EXPECT_EQ(board->Qx6546FifoBytes(), 6u);
             EXPECT_EQ(board->Memory(0x300E), 4);
         }},
        {"read FIFO",
         [&] {
             fifo->setText(QString());
             QTest::mouseClick(Button(page, QStringLiteral("Read FIFO")), Qt::LeftButton);
         },
         [&] { EXPECT_EQ(fifo->text(), QStringLiteral("A1 B2 C3 D4 E5 F6 ")); }},
        // Last: it undoes what the cases before set up on the chip.
        {"reset",
         [&] {
             for (const Register& r : registers)
                 board->WriteRegister(r.address, r.set);
             QTest::mouseClick(Button(page, QStringLiteral("Reset QX6546")), Qt::LeftButton);
         },
         [&] {
             for (const Register& r : registers) {
                 SCOPED_TRACE(r.address);
                 std::uint16_t value = 0;
                 ASSERT_TRUE(board->ReadRegister(r.address, &value));
                 EXPECT_EQ(value, r.reset);
                 EXPECT_EQ(vnt::test::ReadValueShown(window, r.address),
                           QString::asprintf("Read value: 0x%04X", r.reset));
             }
             EXPECT_EQ(board->Memory(0x3002), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(vnt::test::RunWithBoardHeld(windows, c.command));
        c.done();
    }
    window->close();
    windows.other->close();
}

// The status poll reads the board under its lock: a poll that falls due while another exchange has
// the board waits for its end and reads what it left, not what the chip showed halfway through.
TEST_F(Qx6546WindowTest, StatusPollWaitsForAnExchangeThatHasTheBoard)
{
    auto board = AddBoard(0);
    const auto windows = OpenWithWorkingWindow(0, AddBoard(1));
    QWidget* window = windows.window;
    CChipStatusPanel* status = dynamic_cast<IPluginWindow*>(window)->StatusPanel();
    auto* afc = Named<QLabel>(window, "afc6062");
    // FREQEST's high byte as a signed number times 5.2 kHz.
    board->SetRegister(0x07, 0x0A00);
    ASSERT_TRUE(Run([&] { return afc->text() == QStringLiteral("AFC: 52.0 kHz"); }));
    ASSERT_TRUE(Pump([&] { return !status->PollRunning(); }));
    {
        vnt::test::BoardHolder held(windows.chip);
        board->SetRegister(0x07, 0xFF00); // halfway through the exchange
        clock_->Advance(100);
        EXPECT_TRUE(status->PollRunning());
        EXPECT_TRUE(windows.otherTakesAClick());
        EXPECT_TRUE(status->PollRunning()) << "the poll read the board while another exchange had it";
        board->SetRegister(0x07, 0x0300); // the exchange's end
    }
    ASSERT_TRUE(Pump([&] { return !status->PollRunning(); }));
    EXPECT_EQ(afc->text(), QStringLiteral("AFC: 15.6 kHz"));
    window->close();
    windows.other->close();
}

TEST_F(Qx6546WindowTest, PacketsSentByOneWindowAreCountedAndDumpedByTheOther)
{
    MakeDialog();
    auto boardA = AddBoard(0);
    auto boardB = AddBoard(1);
    QWidget* a = Start(Listed(0));
    QWidget* b = Start(Listed(1));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    QWidget* tx = ShowTab(a, QStringLiteral("Packet TX"));
    QWidget* rx = ShowTab(b, QStringLiteral("Packet RX"));
    const auto dir = vnt::test::FreshDir("qx6546_air");
    Named(rx, "dumpFile6088")->setText(QString::fromStdString((dir / "first.txt").string()));

    // The windows' clock moves on by one receive tick (a quarter of the 100 ms packet interval),
    // and only once each worker has served the tick the last step gave it: the receiver has asked
    // its board once more whether a packet waits, the sender has sent when its tick fell due, and
    // neither board is in an exchange. A worker the machine leaves unscheduled would otherwise fall
    // behind the clock, and its late re-arm after a fetch could meet the next packet, which a
    // receiver out of its receive mode does not hear.
    QPushButton* rxStart = Button(rx, QStringLiteral("Start buffered RX"));
    QPushButton* txStart = Button(tx, QStringLiteral("Start buffered TX"));
    const auto polls = [&] {
        const auto commands = boardB->Commands();
        return std::count_if(commands.begin(), commands.end(), [](const auto& c) { return c.request == 0xC6; });
    };
    const auto sends = [&] {
        const auto strobes = boardA->Qx6546Strobes();
        return std::count(strobes.begin(), strobes.end(), std::uint8_t{0x63}); // STX
    };
    const auto boardFree = [](QWidget* w) {
        const std::unique_lock<std::recursive_mutex> free(*dynamic_cast<IPluginWindow*>(w)->GetChipAccess()->Lock(),
                                                          std::try_to_lock);
        return free.owns_lock();
    };
    long long txStartedAt = 0;
    std::ptrdiff_t polled = 0;
    std::ptrdiff_t sent = 0;
    bool txDue = false;
    // Once served, a step stays served: a status poll may take a board later.
    bool served = false;
    auto exchange = [&](const std::function<bool()>& done) {
        served = true; // nothing is owed before the first step
        return vnt::test::StepHeldClock(
            done,
            [&] {
                served = served || (boardFree(a) && boardFree(b) && (polls() > polled || rxStart->isEnabled()) &&
                                    (!txDue || sends() > sent || txStart->isEnabled()));
                return served;
            },
            [&](std::uint32_t ms) {
                served = false;
                polled = polls();
                sent = sends();
                const long long now = clock_->Now();
                txDue = (now + ms - txStartedAt) / 100 > (now - txStartedAt) / 100;
                clock_->Advance(static_cast<int>(ms));
            },
            200000, 25);
    };
    auto run = [&](int rxCount) {
        Named(rx, "count6079")->setText(QString::number(rxCount));
        rxStart->click();
        EXPECT_TRUE(Settled(b));
        txStart->click();
        EXPECT_TRUE(Settled(a));
        txStartedAt = clock_->Now();
        return exchange([&] { return txStart->isEnabled(); });
    };
    // The exchange runs at 250 kbps, not the chip's reset rate; a receiver left at 10 kbps hears
    // nothing of it.
    auto preset = [](QWidget* window, int row) {
        auto* list = window->findChild<CListCtrlEx*>(QStringLiteral("presets"));
        list->SetCurSel(row);
        Q_EMIT list->notification(CListCtrlEx::kSelectionChanged);
    };
    preset(a, 1);
    preset(b, 2);
    Named(tx, "count6252")->setText(QStringLiteral("3"));
    ASSERT_TRUE(run(3));
    EXPECT_EQ(Text(rx, "preview6082"), QStringLiteral("Waiting..."));
    EXPECT_EQ(boardB->Qx6546PacketsWaiting(), 0u);
    Button(rx, QStringLiteral("Stop RX"))->click();
    ASSERT_TRUE(exchange([&] { return rxStart->isEnabled(); }));
    preset(b, 1);
    Named(tx, "count6252")->setText(QStringLiteral("100"));
    ASSERT_TRUE(run(100));
    ASSERT_TRUE(exchange([&] { return rxStart->isEnabled(); }));
    EXPECT_EQ(Text(tx, "preview6082"), QStringLiteral("Transmitted 00100 of 00100 packets"));
    EXPECT_EQ(Text(rx, "preview6082"), QStringLiteral("Received 00100 packets\nLost 00000 packets\nCRC errors: "
                                                      "00000\nPacket error rate:  0 %"));
    // The default payload is the 30 bytes 00 .. 1D after the counter.
    EXPECT_TRUE(Text(rx, "received6048").startsWith(QStringLiteral("00 01 02 03")));
    const std::string dump = ReadText(dir / "first.txt");
    EXPECT_EQ(Count(dump, "\n"), 100u);
    EXPECT_EQ(Count(dump, "CRC ok "), 100u);
    EXPECT_EQ(boardA->Memory(0x3002), 0xB0);

    // Spoiled on the way: three CRC errors, counted and dumped without the mark.
    vnt::sim::DefaultAir().CorruptNext(3);
    Named(tx, "count6252")->setText(QStringLiteral("10"));
    Named(rx, "dumpFile6088")->setText(QString::fromStdString((dir / "second.txt").string()));
    ASSERT_TRUE(run(10));
    ASSERT_TRUE(exchange([&] { return rxStart->isEnabled(); }));
    EXPECT_TRUE(Text(rx, "preview6082").contains(QStringLiteral("CRC errors: 00003\nPacket error rate: 30 %")))
        << Text(rx, "preview6082").toStdString();
    const std::string second = ReadText(dir / "second.txt");
    EXPECT_EQ(Count(second, "CRC error "), 3u);
    EXPECT_EQ(Count(second, "CRC ok "), 7u);

    // Two lost: the test waits for the count until it is stopped.
    vnt::sim::DefaultAir().DropNext(2);
    ASSERT_TRUE(run(10));
    ASSERT_TRUE(exchange([&] { return Text(rx, "preview6082").startsWith(QStringLiteral("Received 00008 packets")); }));
    ASSERT_TRUE(Button(rx, QStringLiteral("Stop RX"))->isEnabled());
    Button(rx, QStringLiteral("Stop RX"))->click();
    ASSERT_TRUE(Pump([&] { return rxStart->isEnabled(); }));
    EXPECT_TRUE(Text(rx, "preview6082").startsWith(QStringLiteral("Received 00008 packets")));
    EXPECT_EQ(boardB->Qx6546Strobes().back(), 0x61);
    a->close();
    b->close();
}

// The packet tests' set-up and the hop sequence's run on the window job, the packet tests' ticks
// and stops on their test's worker, all under the board's lock: while a window's board keeps them
// waiting another window still takes its clicks, and once the board is free they reach the chip. A
// close while the stop waits for the board follows the test's end.
TEST_F(Qx6546WindowTest, TestsWaitForTheBoardWhileAnotherWindowTakesInput)
{
    MakeDialog();
    auto boardA = AddBoard(0);
    auto boardB = AddBoard(1);
    auto boardC = AddBoard(2);
    vnt_dlg_data_t* recordB = Listed(1);
    QWidget* a = Start(Listed(0));
    QWidget* b = Start(recordB);
    QWidget* c = Start(Listed(2));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    const vnt::test::WorkingWindow working = Working(c, boardC);
    for (QWidget* w : {a, b}) {
        auto* list = w->findChild<CListCtrlEx*>(QStringLiteral("presets"));
        list->SetCurSel(1);
        Q_EMIT list->notification(CListCtrlEx::kSelectionChanged);
    }
    QWidget* tx = ShowTab(a, QStringLiteral("Packet TX"));
    QWidget* rx = ShowTab(b, QStringLiteral("Packet RX"));
    QPushButton* txStart = Button(tx, QStringLiteral("Start buffered TX"));
    QPushButton* txStop = Button(tx, QStringLiteral("Stop TX"));
    QPushButton* rxStart = Button(rx, QStringLiteral("Start buffered RX"));
    QPushButton* rxStop = Button(rx, QStringLiteral("Stop RX"));
    auto chipOf = [](QWidget* w) { return dynamic_cast<IPluginWindow*>(w)->GetChipAccess(); };
    auto click = [](QPushButton* button) { return [button] { QTest::mouseClick(button, Qt::LeftButton); }; };
    auto sent = [&] {
        const auto strobes = boardA->Qx6546Strobes();
        return std::count(strobes.begin(), strobes.end(), std::uint8_t{0x63}); // STX
    };
    auto idleWith = [](QPushButton* button) {
        return [button] { return vnt::test::WindowJobsIdle() && button->isEnabled(); };
    };
    Named(tx, "count6252")->setText(QStringLiteral("2"));
    Named(rx, "count6079")->setText(QStringLiteral("1"));

    ASSERT_TRUE(vnt::test::RunWithBoardHeld(chipOf(a), a, working, click(txStart), {}, idleWith(txStop)));
    EXPECT_EQ(boardA->Memory(0x3002), 0xB0);
    EXPECT_EQ(boardA->Register(0x23), kPacketTxInt);
    // A tick's packet, sent before anyone listens.
    ASSERT_TRUE(vnt::test::RunWithBoardHeld(
        chipOf(a), a, working, [&] { clock_->Advance(100); }, [&] { return sent() == 0; },
        [&] {
            return sent() == 1 && Text(tx, "preview6082") == QStringLiteral("Transmitted 00001 of 00002 packets");
        }));
    ASSERT_TRUE(vnt::test::RunWithBoardHeld(chipOf(b), b, working, click(rxStart), {}, idleWith(rxStop)));
    EXPECT_EQ(boardB->Memory(0x3002), 0x60);
    EXPECT_EQ(boardB->Register(0x23), 0x0010);
    // The second packet reaches the receiver's board while its board is held: its ticks wait.
    ASSERT_TRUE(vnt::test::RunWithBoardHeld(
        chipOf(b), b, working,
        [&] {
            clock_->Advance(100);
            // The strobe is logged before the packet is on the air.
            ASSERT_TRUE(Pump([&] { return boardB->Qx6546PacketsWaiting() == 1; }));
            clock_->Advance(25);
            QCoreApplication::processEvents();
        },
        [&] { return boardB->Qx6546PacketsWaiting() == 1; }, idleWith(rxStart)));
    EXPECT_EQ(Text(rx, "preview6082"), QStringLiteral("Received 00001 packets\nLost 00000 packets\nCRC errors: "
                                                      "00000\nPacket error rate:  0 %"));
    EXPECT_EQ(boardB->Qx6546Strobes().back(), 0x61); // SFSON
    EXPECT_EQ(boardB->Memory(0x3007), 0);
    ASSERT_TRUE(Pump(idleWith(txStart)));
    EXPECT_EQ(boardA->Memory(0x3007), 0);
    EXPECT_EQ(boardA->Memory(0x3002), 0xB0);

    // Stops.
    Named(tx, "count6252")->setText(QStringLiteral("100"));
    Named(rx, "count6079")->setText(QStringLiteral("100"));
    rxStart->click();
    ASSERT_TRUE(Pump(idleWith(rxStop)));
    txStart->click();
    ASSERT_TRUE(Pump(idleWith(txStop)));
    ASSERT_TRUE(Run([&] { return sent() >= 3; }));
    ASSERT_TRUE(Pump([&] { return boardA->Memory(0x3002) == 0xF0; }));
    ASSERT_TRUE(vnt::test::RunWithBoardHeld(
        chipOf(a), a, working, click(txStop), [&] { return !txStart->isEnabled() && boardA->Memory(0x3007) == 15; },
        idleWith(txStart)));
    EXPECT_EQ(boardA->Memory(0x3007), 0);
    EXPECT_EQ(boardA->Memory(0x3002), 0xB0);
    ASSERT_TRUE(vnt::test::RunWithBoardHeld(
        chipOf(b), b, working,
        [&] {
            QTest::mouseClick(rxStop, Qt::LeftButton);
            b->close();
        },
        [&] { return recordB->pDialog != nullptr && boardB->Memory(0x3007) == 15; },
        [&] { return recordB->pDialog == nullptr; }));
    EXPECT_EQ(boardB->Qx6546Strobes().back(), 0x61);
    EXPECT_EQ(boardB->Memory(0x3007), 0);

    // Hop sequence: four hops of order 2.
    QWidget* hop = ShowTab(a, QStringLiteral("Hop Sequence"));
    auto* order = hop->findChild<QComboBox*>();
    order->setCurrentIndex(0);
    Q_EMIT order->activated(0);
    QPushButton* generate = Button(hop, QStringLiteral("Generate hop sequence"));
    ASSERT_TRUE(vnt::test::RunWithBoardHeld(chipOf(a), a, working, click(generate), {}, [&] {
        return idleWith(generate)() && Text(hop, "output6082").startsWith(QStringLiteral("0x000:"));
    }));
    EXPECT_EQ(boardA->Register(0x24), 0x0850);
    a->close();
    c->close();
}

TEST_F(Qx6546WindowTest, UnpluggedDuringPacketRxLeavesNoDeviceAndSendsNoStrobe)
{
    MakeDialog();
    auto board = AddBoard(0);
    vnt_dlg_data_t* r = Listed(0);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    QWidget* rx = ShowTab(window, QStringLiteral("Packet RX"));
    Button(rx, QStringLiteral("Start buffered RX"))->click();
    ASSERT_TRUE(Settled(window));
    // The start asks once whether a packet waits, the tick's worker once more; then the unplug.
    auto asked = [&] {
        const auto commands = board->Commands();
        return std::count_if(commands.begin(), commands.end(), [](const auto& c) { return c.request == 0xC6; });
    };
    clock_->Advance(25); // a quarter of the packet interval: one tick
    ASSERT_TRUE(Pump([&] { return asked() == 2; }));
    const std::size_t strobes = board->Qx6546Strobes().size();
    vnt::sim::SimEzUsbBus::Instance().Remove(0);
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_LOST; }));
    clock_->Advance(100);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Button(rx, QStringLiteral("Stop RX"))->isEnabled());
    EXPECT_FALSE(Button(rx, QStringLiteral("Start buffered RX"))->isEnabled());
    EXPECT_EQ(board->Qx6546Strobes().size(), strobes);
    window->close();
    ASSERT_TRUE(Pump([&] { return r->pDialog == nullptr; }));
}

TEST_F(Qx6546WindowTest, BoardSilentDuringPacketRxEndsTheTestWithTheCommunicationMessage)
{
    MakeDialog();
    auto board = AddBoard(0);
    vnt_dlg_data_t* r = Listed(0);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    QWidget* rx = ShowTab(window, QStringLiteral("Packet RX"));
    Button(rx, QStringLiteral("Start buffered RX"))->click();
    ASSERT_TRUE(Settled(window));
    clock_->Advance(100);
    EXPECT_EQ(Text(rx, "preview6082"), QStringLiteral("Waiting..."));
    script_->Clear();
    board->SetAnswering(false);
    clock_->Advance(100);
    ASSERT_TRUE(Pump([&] { return r->pDialog == nullptr; }));
    EXPECT_EQ(script_->Messages(), QStringList{QStringLiteral("Problem with communication between PC and "
                                                              "QX6546EB!\nRestart QX6546EB!.\nSee user manual for "
                                                              "detailed description.")});
}

TEST_F(Qx6546WindowTest, HopSequenceRunsOnTheSimulatorsClock)
{
    vnt::sim::clock::UseVirtualTime(true);
    MakeDialog();
    auto board = AddBoard(0);
    vnt_dlg_data_t* r = Listed(0);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    QWidget* hop = ShowTab(window, QStringLiteral("Hop Sequence"));
    auto* order = hop->findChild<QComboBox*>();
    QPushButton* generate = Button(hop, QStringLiteral("Generate hop sequence"));
    EXPECT_TRUE(Text(hop, "output6082").startsWith(QStringLiteral("FHPRNG = 0x1C50")));

    // Order 2: four hops in one row.
    order->setCurrentIndex(0);
    Q_EMIT order->activated(0);
    generate->click();
    ASSERT_TRUE(Pump([&] { return vnt::test::WindowJobsIdle() && generate->isEnabled(); }));
    const QString table = Text(hop, "output6082");
    EXPECT_TRUE(table.startsWith(QStringLiteral("0x000:"))) << table.toStdString();
    EXPECT_EQ(table.split(QLatin1Char(' ')).size(), 5);
    EXPECT_EQ(board->Register(0x24), 0x0850);

    // Order 5 over 7 channels 2 apart from value 5: 32 hops in two rows of 16, the channel of each
    // state 1..31 of the generator once, (state mod 7) x 2, and then the first again.
    order->setCurrentIndex(3);
    Q_EMIT order->activated(3);
    for (const auto& [name, text] : {std::pair{"value6107", "5"}, {"count6103", "7"}, {"spacing6104", "2"}}) {
        auto* edit = Named<CColorEdit>(hop, name);
        edit->setText(QString::fromLatin1(text));
        Q_EMIT edit->textEdited(edit->text());
    }
    generate->click();
    ASSERT_TRUE(Pump([&] { return vnt::test::WindowJobsIdle() && generate->isEnabled(); }));
    EXPECT_EQ(board->Register(0x24), 0x1487);
    EXPECT_EQ(board->Register(0x25), 0x0005);
    const QStringList lines = Text(hop, "output6082").split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    std::vector<int> hops;
    for (int row = 0; row < 2; ++row) {
        const QStringList cells = lines[row].trimmed().split(QLatin1Char(' '));
        ASSERT_EQ(cells.size(), 17) << lines[row].toStdString();
        EXPECT_EQ(cells[0], row == 0 ? QStringLiteral("0x000:") : QStringLiteral("0x010:"));
        for (int k = 1; k <= 16; ++k) {
            EXPECT_EQ(cells[k].size(), 3) << cells[k].toStdString();
            hops.push_back(cells[k].toInt());
        }
    }
    std::vector<int> expected;
    for (int state = 1; state <= 31; ++state)
        expected.push_back(state % 7 * 2);
    std::vector<int> period(hops.begin(), hops.begin() + 31);
    std::sort(period.begin(), period.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(period, expected);
    EXPECT_EQ(hops[31], hops[0]);

    // Order 12: 4,096 hops in 256 rows.
    order->setCurrentIndex(10);
    Q_EMIT order->activated(10);
    generate->click();
    ASSERT_TRUE(Pump([&] { return vnt::test::WindowJobsIdle() && generate->isEnabled(); }));
    EXPECT_EQ(Text(hop, "output6082").split(QLatin1Char('\n')).size(), 256);

    // Stopped after the first progress line: the rows of the hops read so far.
    vnt::sim::clock::HoldTime(true);
    generate->click();
    ASSERT_TRUE(Pump([&] {
        vnt::sim::clock::Advance(1);
        return Text(hop, "output6082").startsWith(QStringLiteral("Frequency "));
    }));
    // A test runs: closing only beeps and the window stays with its worker.
    const int beeps = script_->Beeps();
    window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(script_->Beeps(), beeps + 1);
    EXPECT_NE(r->pDialog, nullptr);
    Button(hop, QStringLiteral("Stop"))->click();
    ASSERT_TRUE(Pump([&] {
        vnt::sim::clock::Advance(1);
        return generate->isEnabled();
    }));
    const QStringList rows = Text(hop, "output6082").split(QLatin1Char('\n'));
    EXPECT_GE(rows.size(), 1);
    EXPECT_LT(rows.size(), 256);
    vnt::sim::clock::HoldTime(false);
    window->close();
    ASSERT_TRUE(Pump([&] { return r->pDialog == nullptr; }));
}

TEST_F(Qx6546WindowTest, FpgaLoadStopsUsingTheBoardAndTheWindowResumes)
{
    MakeDialog();
    auto board = AddBoard(0);
    vnt_dlg_data_t* r = Listed(0);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    QWidget* rx = ShowTab(window, QStringLiteral("Simple RX"));
    QPushButton* start = Button(rx, QStringLiteral("Start unbuffered RX"));
    const auto image = vnt::test::FreshDir("qx6546_fpga") / "fpga.bin";
    std::ofstream(image, std::ios::binary) << std::string(64, '\x5A');
    script_->AnswerFile(QString::fromStdString(image.string()));
    Page()->List()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnLoadFpgaConfiguration();
    // The window stops using the board during the pause before the load.
    ASSERT_TRUE(Pump([&] { return !start->isEnabled(); }));
    EXPECT_FALSE(Page()->isEnabled());
    clock_->Advance(500);
    // The load runs on the page's worker; the page takes input again once it has ended.
    ASSERT_TRUE(Pump([&] { return Page()->isEnabled(); }));
    ASSERT_TRUE(Pump([&] { return start->isEnabled(); }));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("0 - QX6546") + kProduct);
    window->close();
}

TEST_F(Qx6546WindowTest, SimpleRxWithInvalidInputStaysUntilStop)
{
    MakeDialog();
    auto board = AddBoard(0);
    QWidget* window = Start(Listed(0));
    ASSERT_NE(window, nullptr);
    auto* frequency = Named<CColorEdit>(window, "frequency6037");
    QWidget* rx = ShowTab(window, QStringLiteral("Simple RX"));
    frequency->setText(QStringLiteral("2600"));
    Q_EMIT frequency->textEdited(frequency->text());
    EXPECT_EQ(Text(window, "registers6082"), QStringLiteral("RF frequency: Min=2112, Max=2500"));
    const int beeps = script_->Beeps();
    Button(rx, QStringLiteral("Start unbuffered RX"))->click();
    EXPECT_EQ(script_->Beeps(), beeps + 1);
    QPushButton* stop = Button(rx, QStringLiteral("Stop RX"));
    ASSERT_TRUE(stop->isEnabled());
    stop->click();
    ASSERT_TRUE(Settled(window));
    EXPECT_EQ(board->Qx6546Strobes().back(), 0x61);
    EXPECT_TRUE(Button(rx, QStringLiteral("Start unbuffered RX"))->isEnabled());

    // Valid again: the set-up reaches the chip with the RX frequency 1 MHz below.
    frequency->setText(QStringLiteral("2433"));
    Q_EMIT frequency->textEdited(frequency->text());
    Button(rx, QStringLiteral("Start unbuffered RX"))->click();
    ASSERT_TRUE(Settled(window));
    EXPECT_EQ(board->Register(0x02), 0x0980);
    EXPECT_EQ(board->Register(0x20), 0x01F1);
    EXPECT_EQ(board->Memory(0x300C), 0x11);
    EXPECT_EQ(board->Qx6546Strobes().back(), 0x62);
    stop->click();
    ASSERT_TRUE(Settled(window));
    window->close();
}

// "Reset QX6546 and write settings" and the simple tests' starts and stops run on the window job
// with their read-back: while the window's board keeps them waiting another window still takes its
// clicks, and once the board is free the chip has the writes, the Register View shows what was
// read back and the test's buttons follow.
TEST_F(Qx6546WindowTest, ResetAndWriteAndSimpleTestsWaitForTheBoardWhileAnotherWindowTakesInput)
{
    auto board = AddBoard(0);
    const auto windows = OpenWithWorkingWindow(0, AddBoard(1));
    QWidget* window = windows.window;
    ShowTab(window, QStringLiteral("Register View"));
    QWidget* normal = ShowTab(window, QStringLiteral("Normal View"));
    auto* frequency = Named<CColorEdit>(window, "frequency6037");
    frequency->setText(QStringLiteral("2450"));
    Q_EMIT frequency->textEdited(frequency->text());
    QPushButton* resetWrite = Button(normal, QStringLiteral("Reset QX6546 and write settings"));

    // FSDIV one lower for receiving; GRMDM with the panel's unbuffered-mode bits (0x01F1 RX,
    // 0x01F0 TX); SRX 0x62, STX 0x63, SFSON 0x61 to stop.
    const struct {
        const char* tab;
        const char* button; // on the panel, or the Normal View's reset and write
        const char* enabledAfter;
        std::uint16_t fsdiv;
        std::uint16_t grmdm;
        std::uint8_t strobe; // the last strobe, 0 for none
    } steps[] = {
        {"Simple TX", nullptr, "Start unbuffered TX", kFsdiv2450, 0x01F0, 0},
        {"Simple RX", "Start unbuffered RX", "Stop RX", kFsdiv2450 - 1, 0x01F1, 0x62},
        {"Simple RX", "Stop RX", "Start unbuffered RX", kFsdiv2450 - 1, 0x01F1, 0x61},
        {"Simple TX", "Start unbuffered TX", "Stop TX", kFsdiv2450, 0x01F0, 0x63},
        {"Simple TX", "Stop TX", "Start unbuffered TX", kFsdiv2450, 0x01F0, 0x61},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button ? step.button : "Reset QX6546 and write settings");
        QWidget* panel = ShowTab(window, QString::fromLatin1(step.tab));
        QPushButton* button = step.button ? Button(panel, QString::fromLatin1(step.button)) : resetWrite;
        QPushButton* after = Button(panel, QString::fromLatin1(step.enabledAfter));
        ASSERT_TRUE(vnt::test::RunWithBoardHeld(
            windows, [button] { QTest::mouseClick(button, Qt::LeftButton); }, {},
            [after] { return vnt::test::WindowJobsIdle() && after->isEnabled(); }));
        EXPECT_EQ(board->Register(0x02), step.fsdiv);
        EXPECT_EQ(board->Register(0x20), step.grmdm);
        EXPECT_EQ(vnt::test::ReadValueShown(window, 0x02), QString::asprintf("Read value: 0x%04X", step.fsdiv));
        if (step.strobe != 0) {
            EXPECT_EQ(board->Qx6546Strobes().back(), step.strobe);
        }
    }
    window->close();
    windows.other->close();
}

TEST_F(Qx6546WindowTest, TwoWindowsExchangeFilesOnTheNetwork)
{
    MakeDialog();
    auto boardA = AddBoard(0);
    auto boardB = AddBoard(1);
    vnt_dlg_data_t* ra = Listed(0);
    QWidget* a = Start(ra);
    QWidget* b = Start(Listed(1));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const auto root = vnt::test::FreshDir("qx6546_fh");
    std::filesystem::create_directories(root / "a");
    std::filesystem::create_directories(root / "b");
    std::filesystem::create_directories(root / "out");
    QWidget* fa = GoOnline(a, root / "a");
    QWidget* fb = GoOnline(b, root / "b");
    ASSERT_TRUE(Box(fa, QStringLiteral("Enable"))->isChecked());
    ASSERT_TRUE(Run([&] { return NodeList(fa)->GetItemText(1).contains(QStringLiteral("ONLINE")); }, 100));
    ASSERT_TRUE(Run([&] { return NodeList(fb)->GetItemText(0).contains(QStringLiteral("ONLINE")); }, 100));
    // The firmware's first report shows the nodes that are absent.
    Poll();
    EXPECT_TRUE(NodeList(fa)->GetItemText(2).contains(QStringLiteral("Offline")));

    // On line the window does not close.
    const int beeps = script_->Beeps();
    a->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(script_->Beeps(), beeps + 1);
    EXPECT_NE(ra->pDialog, nullptr);

    auto send = [&](QWidget* from, int to, const std::filesystem::path& folder, std::size_t size) {
        std::string data(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            data[i] = static_cast<char>(i * 13 + size);
        const auto name = "f" + std::to_string(size) + ".bin";
        std::ofstream(root / "out" / name, std::ios::binary) << data;
        // The rows change only with the status poll, and the own row reads "TX finished" for one
        // poll once a send has ended: a row that reads "ONLINE" again before the send is no longer
        // the last send's, and "TX finished" after it is this send's own end.
        const int own = to == 1 ? 0 : 1;
        ASSERT_TRUE(Run([&] { return NodeList(from)->GetItemText(own).contains(QStringLiteral("ONLINE")); }, 100));
        const int beepsBefore = script_->Beeps();
        SendTo(from, to, root / "out" / name);
        ASSERT_EQ(script_->Beeps(), beepsBefore) << size;
        // The receiver's row of the sender reads "RX finished" for one poll once it has closed the
        // file.
        QWidget* receiver = from == fa ? fb : fa;
        bool sent = false;
        bool received = false;
        EXPECT_TRUE(Pump([&] {
            Poll();
            sent = sent || Cells(from, own).startsWith(QStringLiteral("TX finished"));
            received = received || Cells(receiver, own).startsWith(QStringLiteral("RX finished"));
            return sent && received;
        })) << size;
        EXPECT_EQ(ReadText(folder / name), data) << size;
    };
    for (const std::size_t size : {0u, 1u, 61u, 3904u, 3905u, 12000u})
        send(fa, 1, root / "b", size);
    send(fb, 0, root / "a", 5000);

    // An unreadable file is said so and puts nothing on the pipe.
    SendTo(fa, 1, root / "missing.bin");
    ASSERT_FALSE(script_->Messages().isEmpty());
    EXPECT_EQ(script_->Messages().back(), QStringLiteral("Could not open the specified file for read access!"));
    Poll();
    EXPECT_TRUE(NodeList(fa)->GetItemText(0).contains(QStringLiteral("ONLINE")));

    // A send held by the firmware ends when the board goes off line; both workers are joined.
    boardA->HoldPipe(4, true);
    std::ofstream(root / "out" / "held.bin") << std::string(500, 'h');
    SendTo(fa, 1, root / "out" / "held.bin");
    ASSERT_TRUE(Pump([&] { return boardA->PendingWrites() == 1; }));
    GoOffline(fa);
    EXPECT_EQ(boardA->PendingWrites(), 0);
    EXPECT_EQ(boardA->PendingReads(), 0);
    EXPECT_EQ(boardA->Commands().back().request, 0xC8);
    EXPECT_FALSE(std::filesystem::exists(root / "b" / "held.bin"));
    EXPECT_TRUE(Button(a, QStringLiteral("Start buffered RX"))->isEnabled());
    boardA->HoldPipe(4, false);

    // A board unplugged while on line leaves no device and no worker.
    vnt::sim::SimEzUsbBus::Instance().Remove(1);
    ASSERT_TRUE(Pump([&] { return !Box(fb, QStringLiteral("Enable"))->isChecked(); }));
    EXPECT_EQ(boardB->PendingReads(), 0);
    a->close();
    b->close();
}

// Going on line, the status poll and going off line wait for a board another exchange holds
// without holding the window's thread: another window still takes its clicks. A tick while the last
// request still waits is skipped, and the panel shows the nodes off line once the workers have ended
// and the firmware has left the network.
TEST_F(Qx6546WindowTest, NetworkWaitsForTheBoardWhileAnotherWindowTakesInput)
{
    auto board = AddBoard(0);
    const auto windows = OpenWithWorkingWindow(0, AddBoard(1));
    QWidget* window = windows.window;
    const auto root = vnt::test::FreshDir("qx6546_fhheld");
    QWidget* panel = ShowTab(window, QStringLiteral("FH Network"));
    script_->AnswerFile(QString::fromStdString(root.string()));
    Button(panel, QStringLiteral("Set destination folder:"))->click();
    QCheckBox* enable = Box(panel, QStringLiteral("Enable"));
    auto requests = [&](std::uint8_t request) {
        const auto commands = board->Commands();
        return std::count_if(commands.begin(), commands.end(), [&](const auto& c) { return c.request == request; });
    };

    ASSERT_TRUE(vnt::test::RunWithBoardHeld(
        windows, [&] { QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(6, enable->height() / 2)); },
        [&] { return vnt::test::DropsInput(window) && requests(0xC7) == 0; },
        [&] { return vnt::test::WindowJobsIdle() && board->PendingReads() == 1; }));
    EXPECT_TRUE(enable->isChecked());
    const auto commands = board->Commands();
    const auto online = std::find_if(commands.begin(), commands.end(), [](const auto& c) { return c.request == 0xC7; });
    ASSERT_NE(online, commands.end());
    EXPECT_EQ(online->index, 0); // the own node: the board number

    // Two ticks while the board is held: one request, which waits.
    ASSERT_TRUE(vnt::test::RunWithBoardHeld(
        windows,
        [&] {
            clock_->Advance(500);
            clock_->Advance(500);
        },
        [&] { return StatusPolling() && requests(0xC9) == 0; },
        [&] { return !StatusPolling() && requests(0xC9) == 1; }));
    EXPECT_EQ(Cells(panel, 0), QStringLiteral("ONLINE\t%0%\tIdle"));
    EXPECT_EQ(Cells(panel, 3), QStringLiteral("Offline\t%0%\tIdle"));

    ASSERT_TRUE(vnt::test::RunWithBoardHeld(
        windows, [&] { QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(6, enable->height() / 2)); },
        [&] { return vnt::test::DropsInput(window) && !enable->isChecked() && requests(0xC8) == 0; },
        [&] {
            return vnt::test::WindowJobsIdle() && Button(window, QStringLiteral("Start buffered RX"))->isEnabled();
        }));
    EXPECT_EQ(board->Commands().back().request, 0xC8);
    EXPECT_EQ(board->PendingReads(), 0);
    EXPECT_EQ(Cells(panel, 0), QStringLiteral("Offline\t%0%\tIdle"));
    window->close();
    windows.other->close();
}

TEST_F(Qx6546WindowTest, AHostilePeerFrameIsRefused)
{
    MakeDialog();
    auto board = AddBoard(0);
    QWidget* window = Start(Listed(0));
    ASSERT_NE(window, nullptr);
    const auto root = vnt::test::FreshDir("qx6546_peer");
    std::filesystem::create_directories(root / "in");
    QWidget* panel = GoOnline(window, root / "in");
    ASSERT_TRUE(Pump([&] { return board->PendingReads() == 1; }));
    // A peer on node 3 (present on the network) sends "../x".
    vnt::sim::SimFhNetwork::Instance().Online(9, 3);
    auto frame = [](std::uint8_t type, std::string payload) {
        std::vector<std::uint8_t> f(64, 0);
        f[0] = 3 << 3;
        f[1] = type;
        f[2] = static_cast<std::uint8_t>(payload.size());
        std::copy(payload.begin(), payload.end(), f.begin() + 3);
        return f;
    };
    for (auto f : {frame(2, ""), frame(3, "../x"), frame(4, std::string("\3\0\0\0", 4)), frame(5, "abc"), frame(7, "")})
        board->PushBulkIn(5, f);
    ASSERT_TRUE(PollUntilShown(panel, 3, QStringLiteral("RX aborted")));
    EXPECT_FALSE(std::filesystem::exists(root / "x"));
    EXPECT_TRUE(std::filesystem::is_empty(root / "in"));
    vnt::sim::SimFhNetwork::Instance().Offline(9);
    GoOffline(panel);
    window->close();
}

TEST_F(Qx6546WindowTest, ThreeBoardsSendAtOnceAndEachFileArrivesWhole)
{
    MakeDialog();
    std::shared_ptr<vnt::sim::SimEzUsbBoard> boards[3];
    QWidget* windows[3] = {};
    QWidget* panels[3] = {};
    const auto root = vnt::test::FreshDir("qx6546_fh3");
    for (int n = 0; n < 3; ++n) {
        boards[n] = AddBoard(n);
        windows[n] = Start(Listed(static_cast<std::uint32_t>(n)));
        ASSERT_NE(windows[n], nullptr);
        std::filesystem::create_directories(root / std::to_string(n));
    }
    std::filesystem::create_directories(root / "out");
    for (int n = 0; n < 3; ++n)
        panels[n] = GoOnline(windows[n], root / std::to_string(n));
    // Each sees the other two.
    ASSERT_TRUE(Run(
        [&] {
            for (int n = 0; n < 3; ++n)
                for (int other = 0; other < 3; ++other)
                    if (other != n && !NodeList(panels[n])->GetItemText(other).contains(QStringLiteral("ONLINE")))
                        return false;
            return true;
        },
        100));

    // Node 2 receives from 0 and 1 at once while it sends to 0.
    struct Send {
        int from, to;
        std::size_t size;
        std::string data;
        std::filesystem::path arrives;
    };
    Send sends[] = {{0, 2, 7000, {}, {}}, {1, 2, 3905, {}, {}}, {2, 0, 4100, {}, {}}};
    for (Send& s : sends) {
        s.data.resize(s.size);
        for (std::size_t i = 0; i < s.size; ++i)
            s.data[i] = static_cast<char>(i * 7 + s.from * 31);
        const std::string name = "from" + std::to_string(s.from) + ".bin";
        std::ofstream(root / "out" / name, std::ios::binary) << s.data;
        s.arrives = root / std::to_string(s.to) / name;
        SendTo(panels[s.from], s.to, root / "out" / name);
    }
    // A send has ended once the sender's own row has read "TX finished" and the receiver's row of
    // the sender "RX finished" (each for one poll): the receiver has closed the file then.
    bool ended[std::size(sends)][2] = {};
    ASSERT_TRUE(Pump([&] {
        Poll();
        bool all = true;
        for (std::size_t i = 0; i < std::size(sends); ++i) {
            const Send& s = sends[i];
            ended[i][0] = ended[i][0] || Cells(panels[s.from], s.from).startsWith(QStringLiteral("TX finished"));
            ended[i][1] = ended[i][1] || Cells(panels[s.to], s.from).startsWith(QStringLiteral("RX finished"));
            all = all && ended[i][0] && ended[i][1];
        }
        return all;
    }));
    for (const Send& s : sends)
        EXPECT_EQ(ReadText(s.arrives), s.data) << s.from << " to " << s.to;
    // Nothing else arrived: node 1 received nothing, no temporary file is left anywhere.
    EXPECT_TRUE(std::filesystem::is_empty(root / "1"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "2"), {}), 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "0"), {}), 1);

    for (int n = 0; n < 3; ++n) {
        GoOffline(panels[n]);
        EXPECT_EQ(boards[n]->PendingReads(), 0);
        windows[n]->close();
    }
}

namespace {

// Board 0 on line as node 0 sends "lossy.bin" (40 DATA frames) to board 1 as node 1, whose folder
// holds an old file of that name. The simulator runs in held virtual time: the network moves a
// frame only when the test steps a slot, so the frames lost and the figures polled are exact.
class Qx6546NetworkLossTest : public Qx6546WindowTest {
protected:
    static constexpr std::size_t kSize = 2400;
    // BEGIN, BEGIN, NAME, LENGTH, 40 DATA, END.
    static constexpr int kFrames = 45;

    void SetUp() override
    {
        Qx6546WindowTest::SetUp();
        vnt::sim::clock::UseVirtualTime(true);
        MakeDialog();
        sender_ = AddBoard(0);
        receiver_ = AddBoard(1);
        a_ = Start(Listed(0));
        b_ = Start(Listed(1));
        ASSERT_NE(a_, nullptr);
        ASSERT_NE(b_, nullptr);
        root_ = vnt::test::FreshDir("qx6546_fhloss");
        for (const char* dir : {"a", "b", "out"})
            std::filesystem::create_directories(root_ / dir);
        std::ofstream(root_ / "b" / "lossy.bin") << "old";
        data_.resize(kSize);
        for (std::size_t i = 0; i < kSize; ++i)
            data_[i] = static_cast<char>(i * 37 + 11);
        std::ofstream(root_ / "out" / "lossy.bin", std::ios::binary) << data_;
        fa_ = GoOnline(a_, root_ / "a");
        fb_ = GoOnline(b_, root_ / "b");
        ASSERT_TRUE(Pump([&] { return sender_->PendingReads() == 1 && receiver_->PendingReads() == 1; }));
        vnt::sim::clock::HoldTime(true);
        Poll();
        ASSERT_EQ(Cells(fa_, 0), QStringLiteral("ONLINE\t%0%\tIdle"));
        ASSERT_EQ(Cells(fb_, 0), QStringLiteral("ONLINE\t%0%\tIdle"));
    }
    void TearDown() override
    {
        vnt::sim::clock::HoldTime(false);
        for (QWidget* panel : {fa_, fb_})
            if (panel && Box(panel, QStringLiteral("Enable"))->isChecked())
                GoOffline(panel);
        for (QWidget* window : {a_, b_})
            if (window)
                window->close();
        Qx6546WindowTest::TearDown();
    }
    void Send()
    {
        const int beeps = script_->Beeps();
        SendTo(fa_, 1, root_ / "out" / "lossy.bin");
        ASSERT_EQ(script_->Beeps(), beeps);
    }
    // What the receiver's folder holds: the old file alone when the transfer was refused.
    std::vector<std::string> Received() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(root_ / "b"))
            names.push_back(e.path().filename().string() + "=" + ReadText(e.path()));
        return names;
    }
    // The sender's writer is blocked behind the four frames its firmware holds.
    bool SenderBlocked() const
    {
        return Pump([&] {
            return sender_->NetworkFramesHeld() == vnt::sim::SimFhNetwork::kSlotQueue && sender_->PendingWrites() == 1;
        });
    }

    std::shared_ptr<vnt::sim::SimEzUsbBoard> sender_, receiver_;
    QWidget* a_ = nullptr;
    QWidget* b_ = nullptr;
    QWidget* fa_ = nullptr;
    QWidget* fb_ = nullptr;
    std::filesystem::path root_;
    std::string data_;
};

} // namespace

TEST_F(Qx6546NetworkLossTest, AFrameLostOrSpoiledOnTheAirEndsTheTransferAndKeepsTheOldFile)
{
    auto& net = vnt::sim::SimFhNetwork::Instance();
    struct Case {
        const char* what;
        int frame; // the frame's place in the stream
        bool drop; // lost, else spoiled (counted with a CRC error, not handed over)
        // DATA cases: the cells polled five frames after the fault.
        QString senderCells, receiverCells;
    };
    // Polled after 14 frames and 4 more held: the sender has written 18 x 61 of 2,400 bytes (45%)
    // in 15 slots; the receiver has 9 DATA frames (22%) of the 14 counted since LENGTH.
    const Case cases[] = {
        {"DATA spoiled", 9, false, QStringLiteral("TX to 1\t%45%\t100% slot efficiency"),
         QStringLiteral("RX in progress\t%22%\t7% CRC errors")},
        // The spoiled frame of the last transfer no longer counts.
        {"DATA lost", 9, true, QStringLiteral("TX to 1\t%45%\t94% slot efficiency"),
         QStringLiteral("RX in progress\t%22%\t0% CRC errors")},
        {"END lost", kFrames - 1, true, {}, {}},
        {"NAME spoiled", 2, false, {}, {}},
        {"LENGTH spoiled", 3, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PollUntilShown(fa_, 0, QStringLiteral("ONLINE")));
        Send();
        int moved = 0;
        if (!c.senderCells.isEmpty()) {
            ASSERT_TRUE(Slots(4));
            ASSERT_TRUE(Drained(receiver_));
            Poll();
            ASSERT_TRUE(Slots(c.frame - 4));
            moved = c.frame;
        } else {
            ASSERT_TRUE(Slots(c.frame));
            moved = c.frame;
        }
        c.drop ? net.DropNext(1) : net.CorruptNext(1);
        if (!c.senderCells.isEmpty()) {
            ASSERT_TRUE(Slots(5));
            moved += 5;
            ASSERT_TRUE(SenderBlocked());
            ASSERT_TRUE(Drained(receiver_));
            Poll();
            EXPECT_EQ(Cells(fa_, 0), c.senderCells);
            EXPECT_EQ(Cells(fb_, 0), c.receiverCells);
        }
        ASSERT_TRUE(Slots(kFrames - moved));
        // A short transfer is refused at its END; one that never gets there ends by the idle rule.
        const bool atEnd = !c.senderCells.isEmpty();
        EXPECT_TRUE(PollUntilShown(fb_, 0, QStringLiteral("RX aborted"), atEnd ? 0 : 1000));
        Poll();
        EXPECT_EQ(Cells(fb_, 0), QStringLiteral("ONLINE\t%0%\tIdle"));
        EXPECT_EQ(Received(), std::vector<std::string>{"lossy.bin=old"});
    }
}

TEST_F(Qx6546NetworkLossTest, AnAbortOnTheSendingSideReachesTheReceiver)
{
    Send();
    ASSERT_TRUE(Slots(14));
    ASSERT_TRUE(SenderBlocked());
    const auto moved = vnt::sim::SimFhNetwork::Instance().FramesMoved();
    Q_EMIT NodeList(fa_)->notification(CListCtrlEx::kRightDoubleClick);
    // The frames the firmware held, then ABORT: the receiver ends without waiting for its idle rule.
    bool txAborted = false;
    bool rxAborted = false;
    ASSERT_TRUE(Pump([&] {
        if (!rxAborted) {
            if (vnt::sim::clock::HeldWaitsAhead() > 0)
                vnt::sim::clock::Advance(1);
            Poll();
            txAborted = txAborted || Cells(fa_, 0).startsWith(QStringLiteral("TX aborted"));
            rxAborted = Cells(fb_, 0).startsWith(QStringLiteral("RX aborted"));
        }
        return rxAborted;
    }));
    EXPECT_TRUE(txAborted || PollUntilShown(fa_, 0, QStringLiteral("TX aborted")));
    EXPECT_EQ(vnt::sim::SimFhNetwork::Instance().FramesMoved(), moved + 5);
    Poll();
    EXPECT_EQ(Cells(fa_, 0), QStringLiteral("ONLINE\t%0%\tIdle"));
    EXPECT_EQ(Cells(fb_, 0), QStringLiteral("ONLINE\t%0%\tIdle"));
    EXPECT_EQ(Received(), std::vector<std::string>{"lossy.bin=old"});
}

TEST_F(Qx6546NetworkLossTest, TheSenderGoingOffLineMidTransferLeavesTheReceiverNoTemporaryFile)
{
    Send();
    ASSERT_TRUE(Slots(14));
    ASSERT_TRUE(Drained(receiver_));
    EXPECT_EQ(Received().size(), 2U); // the old file and the transfer's temporary one
    GoOffline(fa_);
    EXPECT_EQ(sender_->PendingWrites(), 0);
    EXPECT_EQ(Cells(fa_, 0), QStringLiteral("Offline\t%0%\tIdle"));
    // The receiver hears nothing more from node 0, which the firmware reports absent.
    ASSERT_TRUE(Pump([&] {
        vnt::sim::clock::Advance(1000);
        Poll();
        return Received().size() == 1;
    }));
    Poll();
    EXPECT_EQ(Cells(fb_, 0), QStringLiteral("Offline\t%0%\tIdle"));
    EXPECT_EQ(Received(), std::vector<std::string>{"lossy.bin=old"});
}

TEST_F(Qx6546NetworkLossTest, TheReceiverGoingOffLineMidTransferKeepsTheOldFileAndTheSenderCountsLostSlots)
{
    Send();
    ASSERT_TRUE(Slots(14));
    ASSERT_TRUE(Drained(receiver_));
    GoOffline(fb_);
    EXPECT_EQ(receiver_->PendingReads(), 0);
    EXPECT_EQ(Received(), std::vector<std::string>{"lossy.bin=old"});
    EXPECT_EQ(Cells(fb_, 0), QStringLiteral("Offline\t%0%\tIdle"));
    // Six frames more go to an absent node: of the 1 + 20 slots, 6 were lost (72% efficiency);
    // 24 frames of 61 bytes written of 2,400 bytes.
    ASSERT_TRUE(Slots(6));
    ASSERT_TRUE(SenderBlocked());
    Poll();
    EXPECT_EQ(Cells(fa_, 0), QStringLiteral("TX to 1\t%61%\t72% slot efficiency"));
    EXPECT_EQ(Cells(fa_, 1), QStringLiteral("Offline\t%0%\tIdle"));
    ASSERT_TRUE(Slots(kFrames - 20));
    EXPECT_TRUE(PollUntilShown(fa_, 0, QStringLiteral("TX finished")));
    EXPECT_EQ(Received(), std::vector<std::string>{"lossy.bin=old"});
}

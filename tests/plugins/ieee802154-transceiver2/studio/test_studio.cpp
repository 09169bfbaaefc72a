// The QX6592 plug-in through the device manager, on the boards the simulated kit entries
// "7302/6592" and "5/6592" give: a Vantrel04EB and a Vantrel05EB with a QX6592. The window powers
// the chip up through the board's pins, writes and strobes it, sends instruction lines, reads and
// writes its RAM and TX FIFO, and closes through its one close path after a silent first poll or
// a loss.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "boards/koraleb.h"
#include "framework/controls/tabctrlex.h"
#include "platform/clock.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/windowjob.h"
#include "tests/e2e/studiofixture.h"
#include "tests/support/boardholder.h"
#include "tests/support/busycores.h"
#include "tests/support/heldexchange.h"
#include "tests/support/windowjobs.h"

using vnt::test::StudioTest;

namespace {

constexpr std::uint8_t kSpiWrite = 0xCA;
constexpr std::uint8_t kSpiRead = 0xCB;

struct BoardKind {
    std::uint16_t type;
    std::uint16_t fwId;
    const char* name;
    // Where the board drives the chip's pins: RESET_N is high when (port & mask) == highWhen.
    int resetPort;
    std::uint8_t resetMask, resetHighWhen;
    int vregPort;
    std::uint8_t vregMask;
};

const BoardKind kBoards[] = {
    {0x7302, 0x0400, "Vantrel04EB", 2, 0x08, 0x08, 0, 0x40},
    {0x0005, 0x0500, "Vantrel05EB", 0, 0x02, 0x00, 1, 0x80},
};

class Qx6592StudioTest : public StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        MakeDialog()->show();
    }

    std::shared_ptr<vnt::sim::SimBoard> Add(const BoardKind& kind, std::uint16_t did)
    {
        return AddBoard(kind.type, 0x6592, did, kind.fwId, 1);
    }

    // Starts the record's window from the list its board is on.
    QWidget* StartFrom(vnt_dlg_data_t* r)
    {
        const bool on05 = r->ebInfo.ebType == 0x0005 || r->calcOnly;
        Page()->ShowList(on05 ? Page()->m_tab05 : Page()->m_tab04);
        CListCtrlEx* list = on05 ? Page()->List05() : Page()->List04();
        list->SetCurSel(Page()->RowOfRecord(r));
        Page()->OnStart();
        Pump([&] { return r->pDialog != nullptr && r->pDialog->isVisible(); });
        return r->pDialog;
    }

    static vnt::sim::SimQx6592Radio& Chip(const std::shared_ptr<vnt::sim::SimBoard>& board)
    {
        return dynamic_cast<vnt::sim::SimQx6592Model&>(*board->SpiDevice()).Radio();
    }
    static bool ResetNHigh(const vnt::sim::SimBoard& board, const BoardKind& kind)
    {
        return (board.Pins()[static_cast<std::size_t>(kind.resetPort)] & kind.resetMask) == kind.resetHighWhen;
    }
    static bool VregEnHigh(const vnt::sim::SimBoard& board, const BoardKind& kind)
    {
        return (board.Pins()[static_cast<std::size_t>(kind.vregPort)] & kind.vregMask) != 0;
    }
    static int Count(const vnt::sim::SimBoard& board, std::uint8_t request)
    {
        int n = 0;
        for (const auto& q : board.Requests())
            n += q.request == request ? 1 : 0;
        return n;
    }
    // The SPI writes sent since the log was cleared, as their bytes.
    static std::vector<std::vector<std::uint8_t>> SpiWrites(const vnt::sim::SimBoard& board)
    {
        std::vector<std::vector<std::uint8_t>> writes;
        for (const auto& q : board.Requests())
            if (q.request == kSpiWrite)
                writes.push_back(q.data);
        return writes;
    }

    template <class T>
    static T* ByText(QObject* parent, const QString& text)
    {
        for (T* w : parent->findChildren<T*>())
            if (w->text().remove(QLatin1Char('&')) == text)
                return w;
        return nullptr;
    }
    static QAction* MenuItem(QObject* window, const QString& text)
    {
        for (QAction* a : window->findChildren<QAction*>())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    static void ReadRegistersButton(QWidget* window)
    {
        auto* toolbar = window->findChild<CToolBarCtrlEx*>(QStringLiteral("toolbar6002"));
        ASSERT_NE(toolbar, nullptr);
        Q_EMIT toolbar->command(32774);
    }
    static QWidget* MemoryView(QWidget* window)
    {
        auto* page = ChildOfClass(window, "vnt::qx6592::CMemoryViewPage");
        auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tab6023"));
        if (page && tabs)
            tabs->setCurrentIndex(tabs->indexOf(page));
        return page;
    }
    // The state text after the next poll.
    QString PolledState(QWidget* window)
    {
        auto* label = window->findChild<QLabel*>(QStringLiteral("fsm6166"));
        if (!label)
            return {};
        label->setText(QString());
        clock_->Advance(100);
        Pump([&] { return !label->text().isEmpty(); });
        return label->text();
    }
};

TEST_F(Qx6592StudioTest, EachBoardPowersTheChipUpAndTheWindowDrivesIt)
{
    std::uint16_t did = 1;
    for (const BoardKind& kind : kBoards) {
        SCOPED_TRACE(kind.name);
        auto board = Add(kind, did);
        vnt_dlg_data_t* r = Listed(did);
        ASSERT_NE(r, nullptr);
        QWidget* window = StartFrom(r);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QString::asprintf("0x%04X - QX6592 - Vantrel\u00AE Studio", did));
        EXPECT_TRUE(ResetNHigh(*board, kind));
        EXPECT_TRUE(VregEnHigh(*board, kind));
        EXPECT_EQ(board->Mode(), 1u);
        EXPECT_EQ(PolledState(window), QStringLiteral("FSM state:\n( 0) IDLE"));

        // A Register View write reaches the chip.
        CRegisterViewPage* view = ShowRegisterView(window);
        ASSERT_NE(view, nullptr);
        CRegisterRow* bar = view->Bar(0);
        ASSERT_TRUE(Pump([&] { return bar->WriteButton()->isEnabled(); }));
        bar->ValueEdit()->setText(QStringLiteral("0C"));
        bar->WriteButton()->click();
        ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
        EXPECT_EQ(Chip(board).Memory(static_cast<std::uint16_t>(bar->GetSelectedHeader()->hi)), 0x0C);

        // SXOSCON is the strobe and a no-operation; the state text follows the radio.
        auto* sxoscon = ByText<QPushButton>(view, QStringLiteral("SXOSCON"));
        auto* srxon = ByText<QPushButton>(view, QStringLiteral("SRXON"));
        ASSERT_TRUE(sxoscon && srxon);
        sxoscon->click();
        ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
        EXPECT_EQ(Chip(board).Strobes(), (std::vector<std::uint8_t>{0x40, 0x00}));
        srxon->click();
        ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
        EXPECT_EQ(PolledState(window), QStringLiteral("FSM state:\n( 6) RX_W_SFD"));

        // An instruction line's reply.
        auto* combo = ChildOfClass<QComboBox>(view, "vnt::qx6592::CInstructionCombo");
        auto* send = ByText<QPushButton>(view, QStringLiteral("Send"));
        ASSERT_TRUE(combo && send);
        auto* output = send->parentWidget()->findChild<QPlainTextEdit*>();
        ASSERT_NE(output, nullptr);
        combo->setEditText(QStringLiteral("REGRD(0x2E, 0x00, 0x00)"));
        send->click();
        ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
        EXPECT_EQ(output->toPlainText(),
                  QString::asprintf("%02X %02X ", Chip(board).Memory(0x2E), Chip(board).Memory(0x2F)));

        // The pin boxes drive the pins; polling waits while either is low.
        auto* resetN = ByText<QCheckBox>(view, QStringLiteral("RESET_N pin"));
        auto* vregEn = ByText<QCheckBox>(view, QStringLiteral("VREG_EN pin"));
        ASSERT_TRUE(resetN && vregEn);
        resetN->click();
        ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
        EXPECT_FALSE(ResetNHigh(*board, kind));
        board->ClearLog();
        clock_->Advance(1000);
        QCoreApplication::processEvents();
        EXPECT_EQ(Count(*board, kSpiRead), 0);
        vregEn->click();
        ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
        EXPECT_FALSE(VregEnHigh(*board, kind));
        resetN->click(); // VREG_EN still low: still no polling
        ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
        EXPECT_TRUE(ResetNHigh(*board, kind));
        clock_->Advance(1000);
        QCoreApplication::processEvents();
        EXPECT_EQ(Count(*board, kSpiRead), 0);
        vregEn->click(); // both high: the registers are read again and polling resumes
        ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
        EXPECT_TRUE(VregEnHigh(*board, kind));
        EXPECT_GT(Count(*board, kSpiRead), 0);
        board->ClearLog();
        clock_->Advance(100);
        // The poll reads on its worker.
        EXPECT_TRUE(Pump([&] { return Count(*board, kSpiRead) > 0; }));

        // "Fast speed" lasts until the next full read.
        MenuItem(window, QStringLiteral("Fast speed"))->trigger();
        ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); })); // the speed goes on the window job
        EXPECT_EQ(r->pEb->GetSpiSpeed(), 0u);
        ReadRegistersButton(window);
        ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
        EXPECT_TRUE(MenuItem(window, QStringLiteral("Slow speed"))->isChecked());
        EXPECT_FALSE(MenuItem(window, QStringLiteral("Fast speed"))->isChecked());
        ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
        EXPECT_EQ(r->pEb->GetSpiSpeed(), 0x100u);
        EXPECT_EQ(script_->Messages(), QStringList());

        window->close();
        ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
        ++did;
    }
}

TEST_F(Qx6592StudioTest, MemoryViewMovesTheRamInFourPiecesAndWritesTheTxFrame)
{
    auto board = Add(kBoards[1], 1);
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = StartFrom(r);
    ASSERT_NE(window, nullptr);
    QWidget* memory = MemoryView(window);
    ASSERT_NE(memory, nullptr);
    for (int i = 0; i < 768; ++i)
        Chip(board).SetMemory(static_cast<std::uint16_t>(0x100 + i), static_cast<std::uint8_t>(i * 7 + 1));
    ByText<QPushButton>(memory, QStringLiteral("Read RAM"))->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    for (int i = 0; i < 768; ++i)
        Chip(board).SetMemory(static_cast<std::uint16_t>(0x100 + i), 0);
    board->ClearLog();
    ByText<QPushButton>(memory, QStringLiteral("Write RAM"))->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(Chip(board).Memory(static_cast<std::uint16_t>(0x100 + i)), static_cast<std::uint8_t>(i * 7 + 1)) << i;
    // MEMWR headers of 0x100, 0x1FF, 0x2FE and 0x3FD with 255, 255, 255 and 3 bytes
    const auto writes = SpiWrites(*board);
    ASSERT_EQ(writes.size(), 4u);
    const std::uint8_t headers[4][2] = {{0x21, 0x00}, {0x21, 0xFF}, {0x22, 0xFE}, {0x23, 0xFD}};
    const std::size_t sizes[4] = {257, 257, 257, 5};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(writes[i].size(), sizes[i]) << i;
        EXPECT_EQ(writes[i][0], headers[i][0]) << i;
        EXPECT_EQ(writes[i][1], headers[i][1]) << i;
    }

    QPlainTextEdit* txData = nullptr;
    for (auto* e : memory->findChildren<QPlainTextEdit*>())
        if (e->toolTip() == QStringLiteral("Edit TX FIFO"))
            txData = e;
    ASSERT_NE(txData, nullptr);
    txData->setPlainText(QStringLiteral("01 02 03"));
    board->ClearLog();
    ByText<QPushButton>(memory, QStringLiteral("Write TX FIFO"))->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(SpiWrites(*board),
              (std::vector<std::vector<std::uint8_t>>{{0x48}, {0x3A, 0x05}, {0x3A, 0x01, 0x02, 0x03}}));
    window->close();
    ASSERT_TRUE(Pump([&] { return r->pDialog == nullptr; }));
}

TEST_F(Qx6592StudioTest, TxTestModeWritesItsRegistersTransmitsAndStops)
{
    auto board = Add(kBoards[0], 1);
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = StartFrom(r);
    ASSERT_NE(window, nullptr);
    auto* start = ByText<QPushButton>(window, QStringLiteral("Start TX test"));
    auto* stop = ByText<QPushButton>(window, QStringLiteral("Stop TX test"));
    ASSERT_TRUE(start && stop);
    Chip(board).SetMemory(0x2E, 0x00);
    start->click();
    // The start's writes run on the window's job, which blocks the window's input until it ends.
    const QObject* job = window->findChild<QObject*>(QStringLiteral("windowJob"));
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(
        Pump([&] { return !job->property("inputBlocked").toBool() && window->isEnabled() && stop->isEnabled(); }));
    EXPECT_EQ(Chip(board).Memory(0x2E), 0x0B); // FREQCTRL of 2405 MHz
    EXPECT_EQ(Chip(board).Memory(0x0C), 0x43); // FRMCTRL0: endless pseudo-random data
    EXPECT_EQ(Chip(board).Memory(0x5A), 0x65); // MDMTEST0: the carrier bits over the chip's 0x05
    EXPECT_EQ(Chip(board).Strobes(), (std::vector<std::uint8_t>{0x43}));
    stop->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(Chip(board).Strobes(), (std::vector<std::uint8_t>{0x43, 0x45}));
    EXPECT_TRUE(start->isEnabled());
    window->close();
    ASSERT_TRUE(Pump([&] { return r->pDialog == nullptr; }));
}

TEST_F(Qx6592StudioTest, ABoardSilentAtTheFirstPollIsNamedAndTheWindowClosesThroughTheClosePath)
{
    std::uint16_t did = 1;
    for (const BoardKind& kind : kBoards) {
        SCOPED_TRACE(kind.name);
        script_->Clear();
        auto board = Add(kind, did);
        vnt_dlg_data_t* r = Listed(did);
        ASSERT_NE(r, nullptr);
        board->AddFault({vnt::sim::FaultWhere::Control, kSpiRead, 0, -1, vnt::sim::FaultAction::Error});
        StartFrom(r);
        ASSERT_TRUE(Pump([&] {
            clock_->Advance(100);
            return !script_->Messages().isEmpty();
        }));
        EXPECT_EQ(script_->Messages(), QStringList(QString::asprintf("Problem with communication between PC and "
                                                                     "%s!\nRestart %s!.\nSee user manual for detailed "
                                                                     "description.",
                                                                     kind.name, kind.name)));
        ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && r->pDialog == nullptr; }));
        EXPECT_EQ(r->pEb, nullptr); // the board object was deleted
        board->ClearFaults();
        ++did;
    }
}

TEST_F(Qx6592StudioTest, CloseAfterALossFreesTheBoard)
{
    auto board = Add(kBoards[0], 1);
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = StartFrom(r);
    ASSERT_NE(window, nullptr);
    board->Unplug();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_LOST; }));
    ASSERT_TRUE(Pump([&] { return window->windowTitle().startsWith(QStringLiteral("Lost Device")); }));
    MenuItem(window, QStringLiteral("Close"))->trigger();
    ASSERT_TRUE(Pump([&] { return r->pDialog == nullptr; }));
    EXPECT_EQ(r->pEb, nullptr);
}

TEST_F(Qx6592StudioTest, ACalculationWindowReachesNoChip)
{
    auto board = Add(kBoards[1], 1);
    ASSERT_NE(Listed(1), nullptr);
    vnt_dlg_data_t* calc = nullptr;
    for (vnt_dlg_data_t* r : Page()->Records())
        if (r->calcOnly != 0 && r->chipId == 0x6592)
            calc = r;
    ASSERT_NE(calc, nullptr);
    board->ClearLog();
    QWidget* window = StartFrom(calc);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calculation Window - QX6592 - Vantrel\u00AE Studio"));
    CRegisterViewPage* view = ShowRegisterView(window);
    ASSERT_NE(view, nullptr);
    auto* combo = ChildOfClass<QComboBox>(view, "vnt::qx6592::CInstructionCombo");
    ASSERT_NE(combo, nullptr);
    combo->setEditText(QStringLiteral("SNOP"));
    ByText<QPushButton>(view, QStringLiteral("Send"))->click();
    QWidget* memory = MemoryView(window);
    ByText<QPushButton>(memory, QStringLiteral("Read RAM"))->click();
    ByText<QPushButton>(memory, QStringLiteral("Read RX FIFO"))->click();
    clock_->Advance(1000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(board->Requests().empty());
    EXPECT_EQ(script_->Messages(), QStringList());
    window->close();
    ASSERT_TRUE(Pump([&] { return calc->pDialog == nullptr; }));
}

// Packet RX and TX between two QX6592 windows on one simulated air, the simulator's time held by
// the test.
class Qx6592PacketStudioTest : public Qx6592StudioTest {
protected:
    struct Side {
        std::shared_ptr<vnt::sim::SimBoard> board;
        vnt_dlg_data_t* record = nullptr;
        QWidget* window = nullptr;
        QWidget* panel = nullptr;
        QPushButton* Button(const char* text) const { return ByText<QPushButton>(panel, QString::fromLatin1(text)); }
        QString Status(const char* name) const
        {
            return panel->findChild<QPlainTextEdit*>(QString::fromLatin1(name))->toPlainText();
        }
    };
    void TearDown() override
    {
        vnt::sim::clock::HoldTime(false);
        Qx6592StudioTest::TearDown();
    }
    // The board's window on test tab 1 (Packet RX) or 2 (Packet TX).
    Side OpenOn(const BoardKind& kind, std::uint16_t did, int tab)
    {
        Side s;
        s.board = Add(kind, did);
        s.record = Listed(did);
        s.window = StartFrom(s.record);
        auto* tabs = s.window->findChild<CTabCtrlEx*>(QStringLiteral("testTabs6029"));
        tabs->setCurrentIndex(tab);
        s.panel = tabs->currentWidget();
        return s;
    }
    // Moves the held simulator time on in steps, letting the receiver empty its FIFO after each.
    // With `paced` workers pacing themselves on the held clock (the sender), each step waits until
    // they are back in a wait, so that a worker the machine is slow to run misses no step.
    bool RunAir(const Side& rx, const std::function<bool()>& done, int paced = 0, int steps = 2000)
    {
        for (int i = 0; i < steps && !done(); ++i) {
            if (!Pump([&] { return done() || vnt::sim::clock::HeldWaitsAhead() >= paced; }))
                return false;
            if (done())
                break;
            vnt::sim::clock::Advance(25);
            Pump([&] { return !rx.board || Chip(rx.board).Core().RxFifo().empty(); });
            Pump([] { return false; }, 1);
        }
        return done();
    }
};

TEST_F(Qx6592PacketStudioTest, FramesCountedWithDropsAndCrcErrors)
{
    Side rx = OpenOn(kBoards[1], 1, 1);
    Side tx = OpenOn(kBoards[0], 2, 2);
    vnt::sim::clock::HoldTime(true);
    // 100 frames sent with a sequence number; 3 dropped on the air and 4 corrupted
    tx.panel->findChild<QLineEdit*>(QStringLiteral("txCount6142"))->setText(QStringLiteral("100"));
    ByText<QCheckBox>(tx.panel, QStringLiteral("Add sequence number"))->setChecked(true);
    rx.Button("Start packet RX")->click();
    EXPECT_EQ(rx.Status("rxStatus6083"), QStringLiteral("Waiting..."));
    // Send is refused while the test owns the FIFOs
    CRegisterViewPage* view = ShowRegisterView(rx.window);
    ASSERT_NE(view, nullptr);
    const int beeps = script_->Beeps();
    ByText<QPushButton>(view, QStringLiteral("Send"))->click();
    EXPECT_EQ(script_->Beeps(), beeps + 1);
    // the receiver listens once its power-up pause has passed
    ASSERT_TRUE(RunAir(rx, [&] { return Chip(rx.board).Core().State() == vnt::sim::ieee802154::RadioState::Rx; }));
    Chip(tx.board).Core().Air().DropNext(3);
    Chip(tx.board).Core().Air().CorruptNext(4);
    tx.Button("Start packet TX")->click();
    ASSERT_TRUE(RunAir(
        rx, [&] { return tx.Button("Start packet TX")->isEnabled(); }, 1))
        << tx.Status("txStatus6083").toStdString();
    EXPECT_EQ(tx.Status("txStatus6083"), QStringLiteral("Transmitted 00100 of 00100 packets"));
    RunAir(rx, [&] { return rx.Status("rxStatus6083").startsWith(QStringLiteral("Received 97 packets")); });
    // 93 good, 4 CRC errors, 3 lost of the 100 expected: the run still waits for good frames
    EXPECT_TRUE(rx.Status("rxStatus6083")
                    .startsWith(QStringLiteral("Received 97 packets\nLost 3 packets\nCRC errors: 4\nPacket error "
                                               "rate: 7.00 %\n")))
        << rx.Status("rxStatus6083").toStdString();
    rx.Button("Stop RX")->click();
    ASSERT_TRUE(RunAir({}, [&] { return rx.Button("Start packet RX")->isEnabled(); }));
    EXPECT_EQ(Chip(rx.board).Strobes().back(), 0x45); // SRFOFF
    for (const Side* s : {&rx, &tx}) {
        s->window->close();
        ASSERT_TRUE(Pump([&] { return s->record->pDialog == nullptr; }));
    }
}

// On two busy cores, a thousand frames at 2450 MHz (not the chip's reset 2405 MHz) all arrive, each
// window's start having written the frequency; while the sender is 5 MHz above none does.
TEST_F(Qx6592PacketStudioTest, AThousandFramesOnAnotherChannelArriveAndNoneFromTheNextChannel)
{
    vnt::test::BusyTwoCores busy;
    Side rx = OpenOn(kBoards[1], 1, 1);
    Side tx = OpenOn(kBoards[0], 2, 2);
    auto frequency = [](const Side& s, const QString& mhz) {
        auto* edit = s.window->findChild<QLineEdit*>(QStringLiteral("frequency6037"));
        edit->setText(mhz);
        Q_EMIT edit->textEdited(mhz);
    };
    auto count = [](const Side& s, const char* name, const QString& n) {
        s.panel->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(n);
    };
    frequency(rx, QStringLiteral("2450"));
    frequency(tx, QStringLiteral("2455"));
    count(rx, "rxCount6094", QStringLiteral("1000"));
    count(tx, "txCount6142", QStringLiteral("5"));
    vnt::sim::clock::HoldTime(true);
    auto& rxRadio = Chip(rx.board).Core();
    auto fifoTaken = [&] { return rxRadio.RxFifo().empty(); };
    auto txIdle = [&] { return tx.Button("Start packet TX")->isEnabled(); };
    rx.Button("Start packet RX")->click();
    ASSERT_TRUE(vnt::test::RunHeldExchange([&] { return rxRadio.State() == vnt::sim::ieee802154::RadioState::Rx; },
                                           fifoTaken, 0));
    EXPECT_EQ(rxRadio.FrequencyMhz(), 2450);
    tx.Button("Start packet TX")->click();
    ASSERT_TRUE(vnt::test::RunHeldExchange(txIdle, fifoTaken, 1));
    EXPECT_EQ(Chip(tx.board).Core().FrequencyMhz(), 2455);
    EXPECT_EQ(rx.Status("rxStatus6083"), QStringLiteral("Waiting..."));

    frequency(tx, QStringLiteral("2450"));
    count(tx, "txCount6142", QStringLiteral("1000"));
    tx.Button("Start packet TX")->click();
    ASSERT_TRUE(
        vnt::test::RunHeldExchange([&] { return txIdle() && rx.Button("Start packet RX")->isEnabled(); }, fifoTaken, 1))
        << rx.Status("rxStatus6083").toStdString();
    const QString stats = rx.Status("rxStatus6083");
    EXPECT_TRUE(stats.startsWith(
        QStringLiteral("Received 1000 packets\nLost 0 packets\nCRC errors: 0\nPacket error rate: 0.00 %")))
        << stats.toStdString();
}

// "Manual init" leaves the chip as the user set it up; unchecked, each start powers the chip up and
// writes its test's registers (the receiver leaves TXPOWER, ADCTEST1, ADCTEST2 and EXTCLOCK at their
// reset values; the sender sets FSCTRL to 0x15 after the Normal View's value).
TEST_F(Qx6592PacketStudioTest, ManualInitKeepsTheUsersRegistersElseTheStartWritesTheTestsOwn)
{
    // The Normal View's defaults: 2405 MHz, 0 dBm, no extender.
    constexpr std::size_t kRegisters = 15;
    const std::uint8_t addresses[kRegisters] = {0x2E, 0x30, 0x46, 0x47, 0x00, 0x36, 0x4A, 0x4C,
                                                0x4F, 0x53, 0x56, 0x57, 0x58, 0x44, 0x23};
    const struct {
        const char* what;
        int tab;
        bool manual;
        std::uint8_t values[kRegisters];
    } cases[] = {
        {"RX", 1, false, {0x0B, 0x06, 0x85, 0x14, 0x0C, 0xF8, 0x3F, 0x5A, 0x03, 0x11, 0x10, 0x0A, 0x05, 0x20, 0x09}},
        {"TX", 2, false, {0x0B, 0x32, 0x85, 0x14, 0x0D, 0xE0, 0x3F, 0x15, 0x03, 0x11, 0x10, 0x0E, 0x03, 0x00, 0x29}},
        {"RX manual", 1, true, {}},
        {"TX manual", 2, true, {}},
    };
    std::uint16_t did = 1;
    vnt::sim::clock::HoldTime(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Side side = OpenOn(kBoards[did % 2], did, c.tab);
        ++did;
        // What the user set up before: none of it a reset value or a test's value.
        std::uint8_t user[kRegisters];
        for (std::size_t i = 0; i < kRegisters; ++i) {
            user[i] = static_cast<std::uint8_t>(0xC7 - 9 * i);
            Chip(side.board).SetMemory(addresses[i], user[i]);
        }
        ByText<QCheckBox>(side.panel, QStringLiteral("Manual init"))->setChecked(c.manual);
        if (c.tab == 2)
            side.panel->findChild<QLineEdit*>(QStringLiteral("txCount6142"))->setText(QStringLiteral("1"));
        QPushButton* start = side.Button(c.tab == 1 ? "Start packet RX" : "Start packet TX");
        const auto strobes = Chip(side.board).Strobes().size();
        start->click();
        // The receiver is listening, or the one frame sent.
        const std::uint8_t last = c.tab == 1 ? 0x42 : 0x43;
        ASSERT_TRUE(RunAir(
            side,
            [&] {
                const auto s = Chip(side.board).Strobes();
                return s.size() > strobes && s.back() == last;
            },
            c.tab == 2 ? 1 : 0));
        for (std::size_t i = 0; i < kRegisters; ++i)
            EXPECT_EQ(Chip(side.board).Memory(addresses[i]), c.manual ? user[i] : c.values[i])
                << std::hex << int(addresses[i]);
        if (c.tab == 1)
            side.Button("Stop RX")->click();
        ASSERT_TRUE(RunAir(
            {}, [&] { return start->isEnabled(); }, c.tab == 2 ? 1 : 0));
        side.window->close();
        ASSERT_TRUE(Pump([&] { return side.record->pDialog == nullptr; }));
    }
}

// The end of a run turns the radio off on the window's job: a board that keeps it waiting holds no
// thread but the job's, and the test returns to idle once the strobe is through.
TEST_F(Qx6592PacketStudioTest, TheRadioOffAtTheEndOfARunWaitsOnTheWindowJob)
{
    Side tx = OpenOn(kBoards[0], 1, 2);
    auto* dlg = dynamic_cast<CPluginMainDlg*>(tx.window);
    ASSERT_NE(dlg, nullptr);
    tx.panel->findChild<QLineEdit*>(QStringLiteral("txCount6142"))->setText(QStringLiteral("1"));
    vnt::sim::clock::HoldTime(true);
    QPushButton* start = tx.Button("Start packet TX");
    start->click();
    // The one frame is sent; the sender waits out its pause on the held clock.
    ASSERT_TRUE(Pump([&] {
        const auto s = Chip(tx.board).Strobes();
        return !s.empty() && s.back() == 0x43 && vnt::sim::clock::HeldWaitsAhead() >= 1;
    }));
    {
        vnt::test::BoardHolder board(dlg->GetChipAccess());
        ASSERT_TRUE(Pump([&] {
            if (dlg->Job()->Running() || start->isEnabled())
                return true;
            if (vnt::sim::clock::HeldWaitsAhead() >= 1)
                vnt::sim::clock::Advance(25);
            return false;
        }));
        EXPECT_TRUE(board.Holding()) << "the run's end waited for the board on the GUI thread";
        EXPECT_TRUE(dlg->Job()->Running());
        EXPECT_FALSE(start->isEnabled());
    }
    ASSERT_TRUE(Pump([&] { return start->isEnabled(); }));
    EXPECT_EQ(Chip(tx.board).Strobes().back(), 0x45); // SRFOFF
    tx.window->close();
    ASSERT_TRUE(Pump([&] { return tx.record->pDialog == nullptr; }));
}

TEST_F(Qx6592PacketStudioTest, BoardUnpluggedMidRxLeavesStateZeroWithoutAStrobe)
{
    Side rx = OpenOn(kBoards[1], 1, 1);
    Side tx = OpenOn(kBoards[1], 2, 2);
    vnt::sim::clock::HoldTime(true);
    rx.Button("Start packet RX")->click();
    ASSERT_TRUE(RunAir(rx, [&] { return Chip(rx.board).Core().State() == vnt::sim::ieee802154::RadioState::Rx; }));
    tx.Button("Start packet TX")->click();
    ASSERT_TRUE(RunAir(
        rx, [&] { return rx.Status("rxStatus6083").startsWith(QStringLiteral("Received 5 packets")); }, 1));
    const auto strobes = Chip(rx.board).Strobes().size();
    rx.board->Unplug();
    ASSERT_TRUE(Pump([&] { return rx.record->state.load() == VNT_STATE_LOST; }));
    ASSERT_TRUE(Pump([&] { return !rx.Button("Stop RX")->isEnabled(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(rx.Button("Start packet RX")->isEnabled()); // state 0, not 1
    EXPECT_EQ(Chip(rx.board).Strobes().size(), strobes);
    tx.Button("Stop packet TX")->click();
    ASSERT_TRUE(RunAir({}, [&] { return tx.Button("Start packet TX")->isEnabled(); }));
    for (const Side* s : {&rx, &tx}) {
        s->window->close();
        ASSERT_TRUE(Pump([&] { return s->record->pDialog == nullptr; }));
    }
}

// A board that stops answering during a receive run: the run notices the unanswered reads and
// ends with the communication message, and the window closes.
TEST_F(Qx6592PacketStudioTest, BoardSilentMidRxEndsTheTestWithTheCommunicationMessage)
{
    for (const BoardKind& kind : kBoards) {
        SCOPED_TRACE(kind.name);
        script_->Clear();
        Side rx = OpenOn(kind, kind.type == 0x0005 ? 3 : 4, 1);
        vnt::sim::clock::HoldTime(true);
        rx.Button("Start packet RX")->click();
        ASSERT_TRUE(RunAir(rx, [&] { return Chip(rx.board).Core().State() == vnt::sim::ieee802154::RadioState::Rx; }));
        ASSERT_EQ(rx.Status("rxStatus6083"), QStringLiteral("Waiting..."));
        vnt::sim::SimFault silent;
        silent.where = vnt::sim::FaultWhere::Control;
        silent.times = -1;
        silent.action = vnt::sim::FaultAction::Timeout;
        rx.board->AddFault(silent);
        ASSERT_TRUE(Pump([&] { return rx.record->pDialog == nullptr; }));
        ASSERT_FALSE(script_->Messages().isEmpty());
        EXPECT_EQ(script_->Messages().back(),
                  QStringLiteral("Problem with communication between PC and %1!\nRestart %1!.\nSee user manual for "
                                 "detailed description.")
                      .arg(QString::fromLatin1(kind.name)));
        EXPECT_EQ(rx.record->pEb, nullptr);
        vnt::sim::clock::HoldTime(false);
    }
}

} // namespace

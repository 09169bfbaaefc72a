// The QX6546 plug-in window end to end: the device manager's EZ-USB page opens the real
// VNTS6546.so on simulated boards; what the user does reaches the boards.
#include <QComboBox>
#include <QStatusBar>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "framework/controls/listctrlex.h"
#include "framework/registers/registerrow.h"
#include "framework/registers/registerviewpage.h"
#include "sim/chips/chipmodels.h"
#include "sim/ezusb/fhnetwork.h"
#include "sim/simclock.h"
#include "tests/support/ezusbwindowtest.h"
#include "tests/support/testenv.h"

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
        return panel;
    }
    void SendTo(QWidget* panel, int node, const std::filesystem::path& file)
    {
        script_->AnswerFile(QString::fromStdString(file.string()));
        NodeList(panel)->SetCurSel(node);
        Q_EMIT NodeList(panel)->notification(CListCtrlEx::kLeftDoubleClick);
    }
    // The window takes input again once its job (a board sequence with pauses) has ended.
    static bool Settled(QWidget* window)
    {
        return Pump([&] {
            const QObject* job = window->findChild<QObject*>(QStringLiteral("windowJob"));
            return job && !job->property("inputBlocked").toBool() && window->isEnabled();
        });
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
    EXPECT_EQ(board->Memory(0x300D), 0x20);
    EXPECT_EQ(board->Memory(0x3008), 0x00);
    CRegisterRow* bar = view->Bar(0);
    ASSERT_EQ(bar->GetSelectedHeader()->hi, 0x00u);
    board->SetRegister(0x00, 0x0000);
    bar->WriteButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(board->Register(0x00), 0x8000);
    clock_->Advance(100);
    EXPECT_EQ(PaneText(window, QStringLiteral("Last executed command")),
              QStringLiteral("Last executed command: Write MAIN (0x00) = 0x8000"));

    // Strobes by the command panel: the state readout follows, the strobe names itself.
    for (const char* s : {"SXOSCON", "SFSON", "SRX"})
        Button(page, QString::fromLatin1(s))->click();
    // The state is polled on a worker, the command pane shown on the status bar's timer.
    Run([&] {
        return Named<QLabel>(window, "state6066")->text() == QStringLiteral("FSM state:\n(16) STROBE RX") &&
               PaneText(window, QStringLiteral("Last executed command")).endsWith(QStringLiteral("SRX"));
    });
    EXPECT_EQ(Named<QLabel>(window, "state6066")->text(), QStringLiteral("FSM state:\n(16) STROBE RX"));
    EXPECT_TRUE(Box(window, QStringLiteral("Lock"))->isChecked());
    EXPECT_EQ(PaneText(window, QStringLiteral("Last executed command")), QStringLiteral("Last executed command: SRX"));
    board->SetRegister(0x06, 0x8000);
    board->SetRegister(0x07, 0xFF00);
    Run([&] { return Named<QLabel>(window, "afc6062")->text() == QStringLiteral("AFC: -5.2 kHz"); });
    EXPECT_EQ(Named<QLabel>(window, "rssi6064")->text(), QStringLiteral("RSSI: -182 dBm"));
    EXPECT_EQ(Named<QLabel>(window, "afc6062")->text(), QStringLiteral("AFC: -5.2 kHz"));

    // Pins, evaluation module and SPI divider.
    Box(page, QStringLiteral("RX pin"))->click();
    EXPECT_EQ(board->Memory(0x300D), 0x28);
    MenuItem(window, QStringLiteral("5"))->trigger();
    EXPECT_EQ(board->Memory(0x3000), 5);
    MenuItem(window, QStringLiteral("CLK / 20"))->trigger();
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
    QCoreApplication::processEvents();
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
    EXPECT_EQ(board->Memory(0x300E), 20);
    EXPECT_EQ(board->Qx6546FifoBytes(), 0u);
    length->setText(QStringLiteral("34"));
    Button(page, QStringLiteral("Read FIFO"))->click();
    EXPECT_EQ(script_->Beeps(), beeps + 2);
    window->close();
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

    auto run = [&](int rxCount) {
        Named(rx, "count6079")->setText(QString::number(rxCount));
        Button(rx, QStringLiteral("Start buffered RX"))->click();
        EXPECT_TRUE(Settled(b));
        Button(tx, QStringLiteral("Start buffered TX"))->click();
        EXPECT_TRUE(Settled(a));
        return Run([&] { return Button(tx, QStringLiteral("Start buffered TX"))->isEnabled(); });
    };
    ASSERT_TRUE(run(100));
    ASSERT_TRUE(Run([&] { return Button(rx, QStringLiteral("Start buffered RX"))->isEnabled(); }));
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
    ASSERT_TRUE(Run([&] { return Button(rx, QStringLiteral("Start buffered RX"))->isEnabled(); }));
    EXPECT_TRUE(Text(rx, "preview6082").contains(QStringLiteral("CRC errors: 00003\nPacket error rate: 30 %")))
        << Text(rx, "preview6082").toStdString();
    const std::string second = ReadText(dir / "second.txt");
    EXPECT_EQ(Count(second, "CRC error "), 3u);
    EXPECT_EQ(Count(second, "CRC ok "), 7u);

    // Two lost: the test waits for the count until it is stopped.
    vnt::sim::DefaultAir().DropNext(2);
    ASSERT_TRUE(run(10));
    clock_->Advance(200);
    ASSERT_TRUE(Button(rx, QStringLiteral("Stop RX"))->isEnabled());
    Button(rx, QStringLiteral("Stop RX"))->click();
    EXPECT_TRUE(Text(rx, "preview6082").startsWith(QStringLiteral("Received 00008 packets")));
    EXPECT_EQ(boardB->Qx6546Strobes().back(), 0x61);
    a->close();
    b->close();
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
    clock_->Advance(100);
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
    ASSERT_TRUE(Pump([&] { return generate->isEnabled(); }));
    const QString table = Text(hop, "output6082");
    EXPECT_TRUE(table.startsWith(QStringLiteral("0x000:"))) << table.toStdString();
    EXPECT_EQ(table.split(QLatin1Char(' ')).size(), 5);
    EXPECT_EQ(board->Register(0x24), 0x0850);

    // Order 12: 4,096 hops in 256 rows.
    order->setCurrentIndex(10);
    Q_EMIT order->activated(10);
    generate->click();
    ASSERT_TRUE(Pump([&] { return generate->isEnabled(); }));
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
    EXPECT_TRUE(Page()->isEnabled());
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
    EXPECT_EQ(board->Qx6546Strobes().back(), 0x61);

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
    window->close();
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
    clock_->Advance(500);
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
        bool finished = false;
        EXPECT_TRUE(Run(
            [&] {
                finished = finished || NodeList(from)->GetItemText(own).contains(QStringLiteral("TX finished"));
                return finished && std::filesystem::exists(folder / name);
            },
            100))
            << size;
        EXPECT_EQ(ReadText(folder / name), data) << size;
    };
    for (const std::size_t size : {0u, 1u, 61u, 3904u, 3905u, 12000u})
        send(fa, 1, root / "b", size);
    send(fb, 0, root / "a", 5000);

    // An unreadable file is said so and puts nothing on the pipe.
    SendTo(fa, 1, root / "missing.bin");
    ASSERT_FALSE(script_->Messages().isEmpty());
    EXPECT_EQ(script_->Messages().back(), QStringLiteral("Could not open the specified file for read access!"));
    clock_->Advance(500);
    EXPECT_TRUE(NodeList(fa)->GetItemText(0).contains(QStringLiteral("ONLINE")));

    // A send held by the firmware ends when the board goes off line; both workers are joined.
    boardA->HoldPipe(4, true);
    std::ofstream(root / "out" / "held.bin") << std::string(500, 'h');
    SendTo(fa, 1, root / "out" / "held.bin");
    ASSERT_TRUE(Pump([&] { return boardA->PendingWrites() == 1; }));
    Box(fa, QStringLiteral("Enable"))->click();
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
    ASSERT_TRUE(Run([&] { return NodeList(panel)->GetItemText(3).contains(QStringLiteral("RX aborted")); }, 100));
    EXPECT_FALSE(std::filesystem::exists(root / "x"));
    EXPECT_TRUE(std::filesystem::is_empty(root / "in"));
    vnt::sim::SimFhNetwork::Instance().Offline(9);
    Box(panel, QStringLiteral("Enable"))->click();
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
    ASSERT_TRUE(Run(
        [&] {
            for (const Send& s : sends)
                if (!std::filesystem::exists(s.arrives) ||
                    !NodeList(panels[s.from])->GetItemText(s.from).contains(QStringLiteral("ONLINE")))
                    return false;
            return true;
        },
        100));
    for (const Send& s : sends)
        EXPECT_EQ(ReadText(s.arrives), s.data) << s.from << " to " << s.to;
    // Nothing else arrived: node 1 received nothing, no temporary file is left anywhere.
    EXPECT_TRUE(std::filesystem::is_empty(root / "1"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "2"), {}), 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "0"), {}), 1);

    for (int n = 0; n < 3; ++n) {
        Box(panels[n], QStringLiteral("Enable"))->click();
        EXPECT_EQ(boards[n]->PendingReads(), 0);
        windows[n]->close();
    }
}

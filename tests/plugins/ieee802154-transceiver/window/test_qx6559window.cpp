// The QX6559 plug-in window end to end: the device manager's EZ-USB page opens the real
// VNTS6559.so on simulated boards; what the user does reaches the boards.
#include <QComboBox>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "codeexport/codeexport.h"
#include "devmgr/devicerecord.h"
#include "framework/controls/hexeditctrl.h"
#include "framework/registers/registerrow.h"
#include "framework/registers/registerviewpage.h"
#include "platform/fileio.h"
#include "platform/messages.h"
#include "plugins/ieee802154/core/capture.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/windowjob.h"
#include "sim/chips/chipmodels.h"
#include "sim/ieee802154/radio154.h"
#include "tests/plugins/ieee802154-transceiver/window/qx6559fixture.h"
#include "tests/support/boardholder.h"
#include "tests/support/busycores.h"
#include "tests/support/codeexportcapture.h"
#include "tests/support/familyfiles.h"
#include "tests/support/heldboard.h"
#include "tests/support/heldexchange.h"
#include "tests/support/registerrows.h"
#include "tests/support/testenv.h"
#include "tests/support/windowjobs.h"

using vnt::test::Qx6559WindowTest;

namespace {

const QString kProduct = QStringLiteral(" - Vantrel\u00AE Studio");

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The three capture records of one frame of PHY length l (l - 2 bytes of payload and packet
// number, then the RSSI byte and the status byte).
std::vector<std::vector<std::uint8_t>> CaptureRecords(int l, std::int8_t rssi, bool crcOk, std::uint8_t fill)
{
    std::vector<std::uint8_t> block(vnt::ieee802154::kCaptureBlockSize, 0);
    block[4] = static_cast<std::uint8_t>(l);
    for (int i = 0; i < l - 2; ++i)
        block[static_cast<std::size_t>(5 + i)] = static_cast<std::uint8_t>(fill + i);
    block[static_cast<std::size_t>(3 + l)] = static_cast<std::uint8_t>(rssi);
    block[static_cast<std::size_t>(4 + l)] = crcOk ? 0x80 : 0x00;
    std::vector<std::vector<std::uint8_t>> records;
    for (std::uint8_t s = 0; s < 3; ++s) {
        std::vector<std::uint8_t> r(block.begin() + s * 44, block.begin() + (s + 1) * 44);
        r.push_back(s);
        records.push_back(r);
    }
    return records;
}

// Where two files first differ; npos when they are the same.
std::size_t FirstDifference(const std::string& a, const std::string& b)
{
    const auto m = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return m.first == a.end() && m.second == b.end() ? std::string::npos
                                                     : static_cast<std::size_t>(m.first - a.begin());
}

CPluginMainDlg* MainDialog(QWidget* window)
{
    return dynamic_cast<CPluginMainDlg*>(window);
}

void Push(vnt::sim::SimEzUsbBoard& board, const std::vector<std::vector<std::uint8_t>>& records)
{
    for (const auto& r : records)
        board.PushBulkIn(4, r);
}

} // namespace

TEST_F(Qx6559WindowTest, OpensFromThePageDrivesItsBoardAndFollowsLossAndReattach)
{
    MakeDialog();
    auto board = AddBoard(1);
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->chipId, 1u);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("1 - QX6559") + kProduct);
    EXPECT_EQ(PaneText(window, QStringLiteral("Device ID")), QStringLiteral("Device ID: 0001"));
    // The board's first settings: module 0, divider 4 with both pins on.
    EXPECT_EQ(board->Memory(0x3000), 0x08);
    EXPECT_EQ(board->Memory(0x300E), 0xC4);

    // A register written from the Register View reaches the chip and names itself.
    auto* view = window->findChild<CRegisterViewPage*>();
    ASSERT_NE(view, nullptr);
    ShowTab(window, QStringLiteral("Register View"));
    CRegisterRow* bar = view->Bar(0);
    for (int i = 0; i < bar->GetRegisterCount() && bar->GetSelectedHeader()->hi != 0x18; ++i)
        bar->SelectRegister(i);
    ASSERT_EQ(bar->GetSelectedHeader()->hi, 0x18u);
    bar->WriteButton()->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(board->Register(0x18), 0x4165);
    clock_->Advance(100);
    EXPECT_EQ(PaneText(window, QStringLiteral("Last executed command")),
              QStringLiteral("Last executed command: Write FSCTRL (0x18) = 0x4165"));

    // The pins and the evaluation module follow their controls.
    ASSERT_TRUE(ClickAndWait(Box(view, QStringLiteral("RESET_N pin"))));
    EXPECT_EQ(board->Memory(0x300E), 0x84);
    MenuItem(window, QStringLiteral("5"))->trigger();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(board->Memory(0x3000), 0x0D);
    MenuItem(window, QStringLiteral("CLK / 20"))->trigger();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(board->Memory(0x300E), 0xD4);

    std::filesystem::create_directories(vnt::test::OutputDir());
    window->grab().save(QString::fromStdString((vnt::test::OutputDir() / "qx6559_register_view.png").string()));
    ShowTab(window, QStringLiteral("Normal View"));
    window->grab().save(QString::fromStdString((vnt::test::OutputDir() / "qx6559_window.png").string()));

    // Unplugged: the window says so and stops using the board.
    QPushButton* strobe = Button(view, QStringLiteral("SRFOFF"));
    ASSERT_TRUE(strobe->isEnabled());
    vnt::sim::SimEzUsbBus::Instance().Remove(1);
    ASSERT_TRUE(Pump([&] { return window->windowTitle() == QStringLiteral("Lost Device - QX6559") + kProduct; }));
    EXPECT_EQ(r->state.load(), VNT_STATE_LOST);
    EXPECT_FALSE(strobe->isEnabled());

    // Re-attached to another board number: the window drives that board.
    auto other = AddBoard(3);
    vnt_dlg_data_t* fresh = Listed(3);
    Page()->List()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnListRightDoubleClick();
    Page()->List()->SetCurSel(Page()->RowOfRecord(fresh));
    Page()->OnListLeftDoubleClick();
    ASSERT_TRUE(Pump([&] { return window->windowTitle() == QStringLiteral("3 - QX6559") + kProduct; }));
    ASSERT_TRUE(strobe->isEnabled());
    bar->WriteButton()->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(other->Register(0x18), 0x4165);

    // Closed: the page is told once and the record is free again.
    window->close();
    ASSERT_TRUE(Pump([&] { return r->pDialog == nullptr && r->state.load() == VNT_STATE_CLOSED; }));
}

TEST_F(Qx6559WindowTest, CalculationWindowReachesNoBoard)
{
    MakeDialog();
    auto board = AddBoard(0);
    ASSERT_NE(Listed(0), nullptr);
    const std::uint8_t em = board->Memory(0x3000);
    const std::uint8_t control = board->Memory(0x300E);
    vnt_dlg_data_t* calc = CalculationEntry();
    ASSERT_NE(calc, nullptr);
    QWidget* window = Start(calc);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calculation Window - QX6559") + kProduct);
    EXPECT_EQ(PaneText(window, QStringLiteral("Device ID")), QStringLiteral("Device ID: Not Connected"));
    EXPECT_FALSE(Button(window, QStringLiteral("Start TX test"))->isEnabled());
    MenuItem(window, QStringLiteral("3"))->trigger();
    MenuItem(window, QStringLiteral("CLK / 20"))->trigger();
    EXPECT_EQ(board->Memory(0x3000), em);
    EXPECT_EQ(board->Memory(0x300E), control);
    EXPECT_TRUE(board->Commands().empty());

    // About names the chip, not the page's plug-in kind the record carries as its chip id.
    const QString about = AboutText(window);
    EXPECT_TRUE(about.contains(QStringLiteral("Vantrel Studio for QX6559\n"))) << about.toStdString();
    window->close();
}

TEST_F(Qx6559WindowTest, TxTestModeWritesItsSequenceAndStopsWithSrfoff)
{
    MakeDialog();
    auto board = AddBoard(1);
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    QWidget* panel = ShowTab(window, QStringLiteral("TX Test modes"));
    ASSERT_NE(panel, nullptr);
    auto* preview = window->findChild<QPlainTextEdit*>(QStringLiteral("preview6094"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->toPlainText().contains(QStringLiteral("DACTST = 0x1800")));
    board->SetRegister(0x2E, 0);
    const auto& radio = board->Qx6559()->Core();
    ASSERT_TRUE(ClickAndWait(Button(panel, QStringLiteral("Start TX test"))));
    ASSERT_TRUE(Run([&] { return radio.State() == vnt::sim::ieee802154::RadioState::TxEndless; }));
    EXPECT_EQ(board->Register(0x10), 0xF800);
    EXPECT_EQ(board->Register(0x18), 0x4565); // and LOCK_STATUS: the synthesizer runs for the carrier
    EXPECT_EQ(board->Register(0x15), 0xA0FF);
    EXPECT_EQ(board->Register(0x12), 0x000C);
    EXPECT_EQ(board->Register(0x2E), 0x1800);
    QPushButton* stop = Button(panel, QStringLiteral("Stop TX test"));
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_FALSE(Button(panel, QStringLiteral("Start TX test"))->isEnabled());
    ASSERT_TRUE(ClickAndWait(stop));
    // SRFOFF reached the chip: the carrier is off.
    ASSERT_TRUE(Run([&] { return radio.State() == vnt::sim::ieee802154::RadioState::Idle; }));
    EXPECT_TRUE(Button(panel, QStringLiteral("Start TX test"))->isEnabled());
    window->close();
}

TEST_F(Qx6559WindowTest, PacketRxCountsCapturedFramesDumpsThemAndStopsAtTheCount)
{
    MakeDialog();
    auto board = AddBoard(1);
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    QWidget* panel = ShowTab(window, QStringLiteral("Packet RX"));
    ASSERT_NE(panel, nullptr);
    const auto dump = vnt::test::FreshDir("qx6559_rx") / "dump.txt";
    panel->findChild<QLineEdit*>(QStringLiteral("count6091"))->setText(QStringLiteral("4"));
    panel->findChild<QLineEdit*>(QStringLiteral("dumpFile6100"))->setText(QString::fromStdString(dump.string()));
    auto* status = panel->findChild<QPlainTextEdit*>(QStringLiteral("status6094"));

    Button(panel, QStringLiteral("Start packet RX"))->click();
    ASSERT_TRUE(Pump([&] { return !board->Commands().empty(); }));
    EXPECT_EQ(board->Commands()[0].request, 0xCB);
    EXPECT_EQ(board->Commands()[0].data, (std::vector<std::uint8_t>{11, 0}));
    EXPECT_EQ(board->Register(0x11), 0x02E2);
    EXPECT_EQ(board->Register(0x12), 0x0500);

    // Two good frames, one with a CRC error, a frame whose third record is out of step (dropped),
    // then a good one.
    Push(*board, CaptureRecords(20, -50, true, 0x41));
    Push(*board, CaptureRecords(20, -70, true, 0x61));
    Push(*board, CaptureRecords(10, -60, false, 0x30));
    auto broken = CaptureRecords(20, -10, true, 0x20);
    broken[2].back() = 1;
    Push(*board, broken);
    Push(*board, CaptureRecords(8, -60, true, 0x31));

    ASSERT_TRUE(Run([&] { return Button(panel, QStringLiteral("Start packet RX"))->isEnabled(); }));
    EXPECT_EQ(
        status->toPlainText().remove(QLatin1Char('\r')),
        QStringLiteral("Received 00004 packets\nLost 00000 packets\nCRC errors: 1\nPacket error rate: 25 %\nRSSI: "
                       "-60.00"));
    ASSERT_TRUE(Pump([&] { return board->Commands().size() >= 2; }));
    EXPECT_EQ(board->Commands().back().request, 0xCC);
    // One line per frame: good ones marked, the CRC error repeating the last good payload.
    const std::string text = ReadText(dump);
    EXPECT_EQ(text, "CRC ok 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 \n"
                    "CRC ok 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 \n"
                    "61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 \n"
                    "CRC ok 31 32 33 34 \n");
    window->close();
}

TEST_F(Qx6559WindowTest, BoardLostDuringPacketRxClosesTheDumpAndLeavesNoDevice)
{
    MakeDialog();
    auto board = AddBoard(1);
    vnt_dlg_data_t* r = Listed(1);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    QWidget* panel = ShowTab(window, QStringLiteral("Packet RX"));
    const auto dump = vnt::test::FreshDir("qx6559_rx_lost") / "dump.txt";
    panel->findChild<QLineEdit*>(QStringLiteral("dumpFile6100"))->setText(QString::fromStdString(dump.string()));
    Button(panel, QStringLiteral("Start packet RX"))->click();
    Push(*board, CaptureRecords(20, -50, true, 0x41));
    ASSERT_TRUE(Run([&] {
        return panel->findChild<QPlainTextEdit*>(QStringLiteral("status6094"))
            ->toPlainText()
            .startsWith(QStringLiteral("Received 00001"));
    }));

    vnt::sim::SimEzUsbBus::Instance().Remove(1);
    ASSERT_TRUE(Run([&] { return r->state.load() == VNT_STATE_LOST; }));
    ASSERT_TRUE(Run([&] { return !Button(panel, QStringLiteral("Stop RX"))->isEnabled(); }));
    EXPECT_FALSE(Button(panel, QStringLiteral("Start packet RX"))->isEnabled());
    const std::string before = ReadText(dump);
    EXPECT_EQ(before, "CRC ok 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 \n");
    clock_->Advance(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(ReadText(dump), before);
    window->close();
}

TEST_F(Qx6559WindowTest, PacketTxSendsTheCountOnTheWindowsClock)
{
    MakeDialog();
    auto board = AddBoard(1);
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    QWidget* panel = ShowTab(window, QStringLiteral("Packet TX"));
    ASSERT_NE(panel, nullptr);
    panel->findChild<QLineEdit*>(QStringLiteral("count6151"))->setText(QStringLiteral("3"));
    auto* status = panel->findChild<QPlainTextEdit*>(QStringLiteral("status6094"));
    QPushButton* start = Button(panel, QStringLiteral("Start packet TX"));
    start->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(board->Register(0x18), 0x4165);
    EXPECT_EQ(board->Register(0x15), 0xA0FF);

    // One frame a packet interval (100 ms); each is counted after its pause of L / 2 = 17 ms.
    clock_->Advance(100);
    EXPECT_FALSE(status->toPlainText().startsWith(QStringLiteral("Transmitted")));
    clock_->Advance(17);
    EXPECT_EQ(status->toPlainText(), QStringLiteral("Transmitted 00001 of 00003 packets"));
    clock_->Advance(200);
    EXPECT_EQ(status->toPlainText(), QStringLiteral("Transmitted 00003 of 00003 packets"));
    EXPECT_FALSE(start->isEnabled());
    clock_->Advance(10);
    EXPECT_TRUE(start->isEnabled());
    clock_->Advance(1000);
    EXPECT_EQ(status->toPlainText(), QStringLiteral("Transmitted 00003 of 00003 packets"));
    window->close();
}

TEST_F(Qx6559WindowTest, FilesFollowTheFamilysFigures)
{
    MakeDialog();
    auto board = AddBoard(1);
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    vnt::test::FamilyFileFigures f;
    f.chip = QStringLiteral("QX6559");
    f.configExtension = QStringLiteral("VNTS6559");
    f.stateExtension = QStringLiteral("stat6559");
    f.stateSaveKind = QStringLiteral("configuration");
    f.configSize = 34261;
    f.notesOffset = 1493;
    f.configWords = {{4, 100}, {8, 2405}, {28, 123}, {44, 30}, {188 + 1092, 1}, {188 + 1096, 1}};
    f.stateWords = 128;
    f.stateWordBytes = 2;
    f.valueMask = 0xFFFF;
    // Word n holds register n; MAIN (0x10, whose writes reset the chip) keeps its own value.
    f.stateRegisters = {{0x10, 0x10, false, false}, {0x11, 0x11}, {0x14, 0x14}, {0x18, 0x18}, {0x2E, 0x2E}};
    vnt::test::CheckFamilyFiles(
        window, *script_, f,
        {[board](std::uint32_t a, std::uint32_t v) {
             board->SetRegister(static_cast<std::uint8_t>(a), static_cast<std::uint16_t>(v));
         },
         [board](std::uint32_t a) { return std::uint32_t{board->Register(static_cast<std::uint8_t>(a))}; }},
        vnt::test::FreshDir("qx6559_figures"), [] { Pump([] { return vnt::test::WindowJobsIdle(); }); });
    window->close();
}

TEST_F(Qx6559WindowTest, ConfigurationStateAndRegisterFiles)
{
    MakeDialog();
    auto board = AddBoard(1);
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    const auto dir = vnt::test::FreshDir("qx6559_files");
    const auto first = dir / "a.VNTS6559";
    const auto second = dir / "b.VNTS6559";

    // The Register View has been laid out once, so its scroll position is a real one.
    ShowTab(window, QStringLiteral("Register View"));

    // The defaults, record by record at their offsets.
    script_->AnswerFile(QString::fromStdString((dir / "defaults.VNTS6559").string()));
    MenuItem(window, QStringLiteral("Save configuration..."))->trigger();
    const std::string defaults = ReadText(dir / "defaults.VNTS6559");
    ASSERT_EQ(defaults.size(), 34261u);
    auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<std::uint8_t>(defaults[at + static_cast<std::size_t>(i)]);
        return v;
    };
    EXPECT_EQ(word(0), 100u);                      // packet interval
    EXPECT_EQ(word(4), 100u);                      // polling interval
    EXPECT_EQ(word(8), 2405u);                     // RF frequency
    EXPECT_EQ(word(16), 1u);                       // channel item "0B"
    EXPECT_EQ(word(24), 0u);                       // TX test mode
    EXPECT_EQ(word(28), 123u);                     // packet RX payload
    EXPECT_EQ(word(36), 1u);                       // hexadecimal view
    EXPECT_EQ(word(44), 30u);                      // packet TX payload size
    EXPECT_EQ(word(48), 100u);                     // packet TX count
    EXPECT_EQ(word(188 + 48 + 0x18 * 4), 0x4165u); // FSCTRL's edited value
    EXPECT_EQ(word(188 + 1092), 1u);               // RESET_N
    EXPECT_EQ(word(188 + 1096), 1u);               // VREG_EN
    EXPECT_EQ(defaults[1288], '\0');               // Memory View text
    // The Memory View's text, a packet TX text record and the pins go into the file.
    auto* txFifo = window->findChild<QPlainTextEdit*>(QStringLiteral("txFifo6123"));
    txFifo->setPlainText(QStringLiteral("01 02 03"));
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("length6124"))->text(), QStringLiteral("3"));
    QWidget* tx = ShowTab(window, QStringLiteral("Packet TX"));
    for (QAbstractButton* b : tx->findChildren<QAbstractButton*>())
        if (b->text() == QStringLiteral("Text:"))
            b->click();
    tx->findChild<QLineEdit*>(QStringLiteral("payload6048"))->setText(QStringLiteral("Hello"));
    EXPECT_EQ(tx->findChild<QLineEdit*>(QStringLiteral("size6150"))->text(), QStringLiteral("5"));
    ASSERT_TRUE(ClickAndWait(Box(window, QStringLiteral("VREG_EN pin"))));

    script_->AnswerFile(QString::fromStdString(first.string()));
    MenuItem(window, QStringLiteral("Save configuration..."))->trigger();
    ASSERT_EQ(std::filesystem::file_size(first), 34261u);
    ASSERT_FALSE(script_->shown().empty());
    EXPECT_EQ(script_->shown().back().caption,
              QStringLiteral("Vantrel\u00AE Studio configuration for QX6559 (*.VNTS6559);;All files (*)"));

    // Everything changed back to defaults, then the file opened: the same bytes come out again.
    script_->AnswerMessage(vnt::ui::IDNO);
    MenuItem(window, QStringLiteral("Reset configuration..."))->trigger();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(txFifo->toPlainText(), QString());
    EXPECT_TRUE(Box(window, QStringLiteral("VREG_EN pin"))->isChecked());
    script_->AnswerFile(QString::fromStdString(first.string()));
    MenuItem(window, QStringLiteral("Open configuration..."))->trigger();
    EXPECT_EQ(txFifo->toPlainText(), QStringLiteral("01 02 03"));
    EXPECT_EQ(tx->findChild<QLineEdit*>(QStringLiteral("size6150"))->text(), QStringLiteral("5"));
    EXPECT_EQ(tx->findChild<QLineEdit*>(QStringLiteral("payload6048"))->text(), QStringLiteral("Hello"));
    EXPECT_FALSE(Box(window, QStringLiteral("VREG_EN pin"))->isChecked());
    script_->AnswerFile(QString::fromStdString(second.string()));
    MenuItem(window, QStringLiteral("Save configuration..."))->trigger();
    EXPECT_EQ(FirstDifference(ReadText(first), ReadText(second)), std::string::npos);

    // A cut file is refused whole.
    const std::string whole = ReadText(first);
    std::ofstream(dir / "cut.VNTS6559", std::ios::binary) << whole.substr(0, 34000);
    script_->AnswerFile(QString::fromStdString((dir / "cut.VNTS6559").string()));
    txFifo->setPlainText(QStringLiteral("AA"));
    MenuItem(window, QStringLiteral("Open configuration..."))->trigger();
    EXPECT_EQ(txFifo->toPlainText(), QStringLiteral("AA"));
    EXPECT_EQ(script_->Messages().back(), QStringLiteral("Could not open the specified file for read access!"));

    // The state file holds registers 0x00-0x7F as 16-bit words. VREG_EN low held the chip: on again.
    ASSERT_TRUE(ClickAndWait(Box(window, QStringLiteral("VREG_EN pin"))));
    board->SetRegister(0x18, 0x4170);
    board->SetRegister(0x20, 0x7A95);
    script_->AnswerFile(QString::fromStdString((dir / "s.stat6559").string()));
    MenuItem(window, QStringLiteral("Save QX6559 state..."))->trigger();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    const std::string state = ReadText(dir / "s.stat6559");
    ASSERT_EQ(state.size(), 256u);
    EXPECT_EQ(static_cast<std::uint8_t>(state[0x30]), 0x70);
    EXPECT_EQ(static_cast<std::uint8_t>(state[0x31]), 0x41);
    EXPECT_EQ(static_cast<std::uint8_t>(state[0x40]), 0x95);
    // A board that does not answer leaves no state file: a beep, nothing written.
    board->SetAnswering(false);
    const int beeps = script_->Beeps();
    script_->AnswerFile(QString::fromStdString((dir / "t.stat6559").string()));
    MenuItem(window, QStringLiteral("Save QX6559 state..."))->trigger();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_FALSE(std::filesystem::exists(dir / "t.stat6559"));
    EXPECT_EQ(script_->Beeps(), beeps + 1);
    board->SetAnswering(true);
    board->SetRegister(0x20, 0x7A94);
    script_->AnswerFile(QString::fromStdString((dir / "s.stat6559").string()));
    MenuItem(window, QStringLiteral("Load QX6559 state..."))->trigger();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(board->Register(0x20), 0x7A95);

    // Register text: FSCTRL marked as a register the settings set; an import line takes effect.
    ShowTab(window, QStringLiteral("Normal View"));
    script_->AnswerFile(QString::fromStdString((dir / "r.txt").string()));
    MenuItem(window, QStringLiteral("Export QX6559 registers..."))->trigger();
    const std::string text = ReadText(dir / "r.txt");
    EXPECT_EQ(text.substr(0, 36), "\r\n:Reg:Data\tName (x = non-default)\r\n");
    EXPECT_NE(text.find("\r\n:18:4165\tFSCTRL (x)\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n:10:F800\tMAIN\r\n"), std::string::npos);
    std::ofstream(dir / "i.txt", std::ios::binary) << "\r\n:Reg:Data\r\n:18:4170\tFSCTRL\r\n";
    script_->AnswerFile(QString::fromStdString((dir / "i.txt").string()));
    MenuItem(window, QStringLiteral("Import QX6559 registers..."))->trigger();
    auto* view = window->findChild<CRegisterViewPage*>();
    CRegisterViewSettings record;
    view->SaveSettings(record);
    EXPECT_EQ(record.edited[0x18], 0x4170u);
    window->close();
}

TEST_F(Qx6559WindowTest, MemoryViewReadRamFailureShowsNothing)
{
    MakeDialog();
    auto board = AddBoard(1);
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    QWidget* page = ShowTab(window, QStringLiteral("Memory View"));
    ASSERT_NE(page, nullptr);
    auto* hex = page->findChild<CHexEditCtrl*>();
    ASSERT_NE(hex, nullptr);
    EXPECT_TRUE(hex->GetLineText(22).endsWith(QStringLiteral("IEEEADDR:PAN:SHORT")));
    std::uint8_t ram[368];
    for (int i = 0; i < 368; ++i)
        ram[i] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(ClickAndWait(Button(page, QStringLiteral("SXOSCON"))));
    ASSERT_TRUE(board->WriteRam(ram));
    ASSERT_TRUE(ClickAndWait(Button(page, QStringLiteral("Read RAM"))));
    std::uint8_t shown[368] = {};
    hex->GetBytes(shown, 0, 368);
    EXPECT_EQ(shown[0x161], 0x61);

    board->SetAnswering(false);
    const int beeps = script_->Beeps();
    ASSERT_TRUE(ClickAndWait(Button(page, QStringLiteral("Read RAM"))));
    EXPECT_EQ(script_->Beeps(), beeps + 1);
    hex->GetBytes(shown, 0, 368);
    EXPECT_EQ(shown[0x161], 0x61);
    board->SetAnswering(true);
    window->close();
}

TEST_F(Qx6559WindowTest, FpgaLoadDuringPacketRxEndsTheTestAndTheWindowResumes)
{
    MakeDialog();
    auto board = AddBoard(1);
    vnt_dlg_data_t* r = Listed(1);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    QWidget* panel = ShowTab(window, QStringLiteral("Packet RX"));
    Button(panel, QStringLiteral("Start packet RX"))->click();
    ASSERT_TRUE(Pump([&] { return board->PendingReads() == 1; }));

    const auto image = vnt::test::FreshDir("qx6559_fpga") / "fpga.bin";
    std::ofstream(image, std::ios::binary) << std::string(64, '\x5A');
    script_->AnswerFile(QString::fromStdString(image.string()));
    Page()->List()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnLoadFpgaConfiguration();
    // The window stops using the board during the pause before the load.
    ASSERT_TRUE(
        Pump([&] { return board->PendingReads() == 0 && !Button(panel, QStringLiteral("Stop RX"))->isEnabled(); }));
    EXPECT_FALSE(Page()->isEnabled());
    clock_->Advance(500);
    // The load runs on the page's worker; the page takes input again once it has ended.
    ASSERT_TRUE(Pump([&] { return Page()->isEnabled(); }));
    EXPECT_EQ(board->Commands().back().request, 0xCC);
    ASSERT_TRUE(Pump([&] { return Button(panel, QStringLiteral("Start packet RX"))->isEnabled(); }));
    EXPECT_FALSE(Button(panel, QStringLiteral("Stop RX"))->isEnabled());
    window->close();
}

TEST_F(Qx6559WindowTest, ClosingDuringPacketRxJoinsTheWorker)
{
    MakeDialog();
    auto board = AddBoard(1);
    vnt_dlg_data_t* r = Listed(1);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    QWidget* panel = ShowTab(window, QStringLiteral("Packet RX"));
    Button(panel, QStringLiteral("Start packet RX"))->click();
    ASSERT_TRUE(Pump([&] { return board->PendingReads() == 1; }));
    window->close();
    ASSERT_TRUE(Pump([&] { return r->pDialog == nullptr; }));
    EXPECT_EQ(board->PendingReads(), 0);
    EXPECT_EQ(board->Commands().back().request, 0xCC);
}

// Packet RX's start (its register writes, the pause and SRXON) and its stop run on the test's worker:
// while this window's board keeps them waiting another window still takes its clicks, and the test
// ends once the worker has sent the board its stop.
TEST_F(Qx6559WindowTest, PacketRxStartAndStopWaitForTheBoardWhileAnotherWindowTakesInput)
{
    MakeDialog();
    auto board = AddBoard(1);
    auto otherBoard = AddBoard(2);
    QWidget* window = Start(Listed(1));
    QWidget* other = Start(Listed(2));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(other, nullptr);
    CPluginMainDlg* dlg = MainDialog(window);
    const vnt::test::WorkingWindow working{
        other, Box(ShowTab(other, QStringLiteral("Register View")), QStringLiteral("RESET_N pin")), otherBoard.get(),
        0x300E};
    QWidget* panel = ShowTab(window, QStringLiteral("Packet RX"));
    QPushButton* start = Button(panel, QStringLiteral("Start packet RX"));
    QPushButton* stop = Button(panel, QStringLiteral("Stop RX"));
    const auto& radio = board->Qx6559()->Core();
    board->SetRegister(0x11, 0x0A5C);
    board->SetRegister(0x12, 0x0C3B);
    ASSERT_TRUE(vnt::test::RunWithBoardHeld(
        dlg->GetChipAccess(), window, working, [&] { QTest::mouseClick(start, Qt::LeftButton); },
        [&] { return vnt::test::DropsInput(window) && board->Register(0x11) == 0x0A5C && board->Commands().empty(); },
        [&] { return board->PendingReads() == 1; }));
    EXPECT_EQ(board->Register(0x11), 0x02E2);
    EXPECT_EQ(board->Register(0x12), 0x0500);
    EXPECT_EQ(radio.State(), vnt::sim::ieee802154::RadioState::Rx);
    ASSERT_EQ(board->Commands().size(), 1u);
    EXPECT_EQ(board->Commands()[0].request, 0xCB);

    // The test ends with its worker.
    ASSERT_TRUE(vnt::test::RunWithBoardHeld(
        dlg->GetChipAccess(), window, working, [&] { QTest::mouseClick(stop, Qt::LeftButton); },
        [&] { return !start->isEnabled() && board->Commands().size() == 1; }, [&] { return start->isEnabled(); }));
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_EQ(board->Commands().back().request, 0xCC);
    EXPECT_EQ(board->PendingReads(), 0);
    window->close();
    other->close();
}

TEST_F(Qx6559WindowTest, CodeExportGetsFsctrlAndTxctrlWithTwoValueBytes)
{
    MakeDialog();
    auto board = AddBoard(1);
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    QWidget* normal = ShowTab(window, QStringLiteral("Normal View"));
    auto* frequency = normal->findChild<QLineEdit*>(QStringLiteral("frequency6037"));
    frequency->setText(QStringLiteral("2480"));
    Q_EMIT frequency->textEdited(frequency->text());
    board->SetRegister(0x18, 0);

    // The chip's set-up and read-back run on the window job: a board that keeps them waiting holds
    // only this window, and the dialog opens once they are done.
    CPluginMainDlg* dlg = MainDialog(window);
    ASSERT_NE(dlg, nullptr);
    const vnt::test::CodeExportCapture exported = vnt::test::CaptureCodeExport([&] {
        vnt::test::BoardHolder held(dlg->GetChipAccess());
        MenuItem(window, QStringLiteral("Export QX6559 code..."))->trigger();
        EXPECT_TRUE(held.Holding()) << "the export returned while the board was busy";
        EXPECT_TRUE(dlg->Job()->InputBlocked());
    });
    EXPECT_TRUE(exported.opened);
    const std::vector<CodeExportRegister>& seen = exported.registers;
    // The Normal View's settings were written to the chip and read back first.
    EXPECT_EQ(board->Register(0x18), 0x41B0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, "FSCTRL");
    EXPECT_EQ(seen[0].address, 0x18u);
    EXPECT_EQ(seen[0].addressBytes, 1);
    EXPECT_EQ(seen[0].value, 0x41B0u);
    EXPECT_EQ(seen[0].valueBytes, 2);
    EXPECT_EQ(seen[1].name, "TXCTRL");
    EXPECT_EQ(seen[1].value, 0xA0FFu);
    EXPECT_EQ(exported.chipType, "6559");
    window->close();
}

TEST_F(Qx6559WindowTest, InputsOffTheChannelGridRefuseTheTests)
{
    MakeDialog();
    auto board = AddBoard(1);
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    QWidget* normal = ShowTab(window, QStringLiteral("Normal View"));
    auto* frequency = normal->findChild<QLineEdit*>(QStringLiteral("frequency6037"));
    auto* registers = normal->findChild<QPlainTextEdit*>(QStringLiteral("registers6094"));

    // 2406 MHz is a valid frequency but no 802.15.4 channel: packet RX refuses with its text.
    frequency->setText(QStringLiteral("2406"));
    Q_EMIT frequency->textEdited(frequency->text());
    EXPECT_TRUE(registers->toPlainText().startsWith(QStringLiteral("FSCTRL = 0x4166")));
    QWidget* rx = ShowTab(window, QStringLiteral("Packet RX"));
    const int beeps = script_->Beeps();
    Button(rx, QStringLiteral("Start packet RX"))->click();
    EXPECT_EQ(script_->Beeps(), beeps + 1);
    EXPECT_TRUE(board->Commands().empty());
    EXPECT_TRUE(rx->findChild<QPlainTextEdit*>(QStringLiteral("status6094"))
                    ->toPlainText()
                    .startsWith(QStringLiteral("RF frequency does not support IEEE 802.15.4:")));
    EXPECT_TRUE(Button(rx, QStringLiteral("Start packet RX"))->isEnabled());

    // 2501 MHz leaves no register block: a TX test mode start refuses but keeps its state until
    // "Stop TX test".
    frequency->setText(QStringLiteral("2501"));
    Q_EMIT frequency->textEdited(frequency->text());
    EXPECT_EQ(registers->toPlainText(), QStringLiteral("RF frequency: Min=2400, Max=2500"));
    QWidget* modes = ShowTab(window, QStringLiteral("TX Test modes"));
    Button(modes, QStringLiteral("Start TX test"))->click();
    EXPECT_EQ(script_->Beeps(), beeps + 2);
    EXPECT_TRUE(Button(modes, QStringLiteral("Stop TX test"))->isEnabled());
    ASSERT_TRUE(ClickAndWait(Button(modes, QStringLiteral("Stop TX test"))));
    EXPECT_TRUE(Button(modes, QStringLiteral("Start TX test"))->isEnabled());
    window->close();
}

// ---- two windows on simulated QX6559 chips sharing one air ----

namespace {

QString StatusOf(QWidget* panel)
{
    return panel->findChild<QPlainTextEdit*>(QStringLiteral("status6094"))->toPlainText().remove(QLatin1Char('\r'));
}

} // namespace

TEST_F(Qx6559WindowTest, StatusPanelFollowsTheChipsState)
{
    MakeDialog();
    auto board = AddBoard(1);
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    auto* state = window->findChild<QLabel*>(QStringLiteral("state6067"));
    // The poll reads on its worker; what it read comes back as a queued call.
    Run([&] { return state->text() == QStringLiteral("FSM state:\n( 0) PD"); });
    EXPECT_EQ(state->text(), QStringLiteral("FSM state:\n( 0) PD"));
    ShowTab(window, QStringLiteral("Register View"));
    auto* view = window->findChild<CRegisterViewPage*>();

    // Polling "Never": the readouts keep their last values though a strobe refreshes the registers.
    MenuItem(window, QStringLiteral("Never"))->trigger();
    ASSERT_TRUE(ClickAndWait(Button(view, QStringLiteral("SXOSCON"))));
    // A read the refresh started would show within a poll's time; none may show.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2000 && state->text() == QStringLiteral("FSM state:\n( 0) PD")) {
        clock_->Advance(5);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    EXPECT_EQ(state->text(), QStringLiteral("FSM state:\n( 0) PD"));

    // Polled again, they follow the chip.
    MenuItem(window, QStringLiteral("100 milliseconds"))->trigger();
    Run([&] { return state->text() == QStringLiteral("FSM state:\n( 1) IDLE"); });
    EXPECT_EQ(state->text(), QStringLiteral("FSM state:\n( 1) IDLE"));
    window->close();
}

// The status poll reads the board under its lock: a poll that falls due while another exchange has
// the board waits for its end and shows the state the exchange left, not one it passed through.
TEST_F(Qx6559WindowTest, StatusPollWaitsForAnExchangeThatHasTheBoard)
{
    MakeDialog();
    auto board = AddBoard(1);
    auto otherBoard = AddBoard(2);
    QWidget* window = Start(Listed(1));
    QWidget* other = Start(Listed(2));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(other, nullptr);
    const vnt::test::WorkingWindow working{
        other, Box(ShowTab(other, QStringLiteral("Register View")), QStringLiteral("RESET_N pin")), otherBoard.get(),
        0x300E};
    CChipStatusPanel* status = MainDialog(window)->StatusPanel();
    auto* state = window->findChild<QLabel*>(QStringLiteral("state6067"));
    ASSERT_TRUE(Run([&] { return state->text() == QStringLiteral("FSM state:\n( 0) PD"); }));
    ASSERT_TRUE(Pump([&] { return !status->PollRunning(); }));
    auto& radio = board->Qx6559()->Core();
    {
        vnt::test::BoardHolder held(MainDialog(window)->GetChipAccess());
        ASSERT_TRUE(radio.Strobe(0x01)); // SXOSCON: idle, halfway through the exchange
        clock_->Advance(100);
        EXPECT_TRUE(status->PollRunning());
        EXPECT_TRUE(vnt::test::TakesAClick(working));
        EXPECT_TRUE(status->PollRunning()) << "the poll read the board while another exchange had it";
        ASSERT_TRUE(radio.Strobe(0x03)); // SRXON: receiving, the exchange's end
    }
    ASSERT_TRUE(Pump([&] { return !status->PollRunning(); }));
    EXPECT_EQ(state->text(), QStringLiteral("FSM state:\n( 6) RX_SFD_SEARCH"));
    window->close();
    other->close();
}

TEST_F(Qx6559WindowTest, FramesSentByOneWindowAreCountedByTheOther)
{
    MakeDialog();
    auto boardA = AddBoard(1);
    auto boardB = AddBoard(2);
    vnt::sim::DefaultAir().SetLevelDbm(-60);
    QWidget* a = Start(Listed(1));
    QWidget* b = Start(Listed(2));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    QWidget* tx = ShowTab(a, QStringLiteral("Packet TX"));
    QWidget* rx = ShowTab(b, QStringLiteral("Packet RX"));
    tx->findChild<QLineEdit*>(QStringLiteral("count6151"))->setText(QStringLiteral("20"));
    rx->findChild<QLineEdit*>(QStringLiteral("count6091"))->setText(QStringLiteral("20"));
    const auto dir = vnt::test::FreshDir("qx6559_air");
    rx->findChild<QLineEdit*>(QStringLiteral("dumpFile6100"))
        ->setText(QString::fromStdString((dir / "first.txt").string()));

    auto run = [&] {
        Button(rx, QStringLiteral("Start packet RX"))->click();
        EXPECT_TRUE(Pump([&] { return boardB->PendingReads() == 1; }));
        Button(tx, QStringLiteral("Start packet TX"))->click();
        return Run([&] {
            return Button(tx, QStringLiteral("Start packet TX"))->isEnabled() &&
                   Button(rx, QStringLiteral("Start packet RX"))->isEnabled();
        });
    };
    ASSERT_TRUE(run());
    EXPECT_EQ(boardB->Commands().front().request, 0xCB);
    EXPECT_EQ(boardB->Commands().front().data, (std::vector<std::uint8_t>{11, 0}));
    const QStringList lines = StatusOf(rx).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Received 00020 packets"));
    EXPECT_EQ(lines[1], QStringLiteral("Lost 00000 packets"));
    EXPECT_EQ(lines[2], QStringLiteral("CRC errors: 0"));
    // The raw RSSI the chip reports for the air's level (-60 dBm less the chip's offset of -45 dB).
    EXPECT_EQ(lines[4], QStringLiteral("RSSI: -15.00"));
    EXPECT_EQ(StatusOf(tx), QStringLiteral("Transmitted 00020 of 00020 packets"));

    // Three frames spoiled on the way: counted as CRC errors, dumped without the mark.
    vnt::sim::DefaultAir().CorruptNext(3);
    rx->findChild<QLineEdit*>(QStringLiteral("dumpFile6100"))
        ->setText(QString::fromStdString((dir / "second.txt").string()));
    ASSERT_TRUE(run());
    EXPECT_TRUE(StatusOf(rx).contains(QStringLiteral("CRC errors: 3"))) << StatusOf(rx).toStdString();
    const std::string dump = ReadText(dir / "second.txt");
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 20);
    std::size_t marked = 0;
    for (std::size_t at = dump.find("CRC ok "); at != std::string::npos; at = dump.find("CRC ok ", at + 1))
        ++marked;
    EXPECT_EQ(marked, 17u);
    a->close();
    b->close();
}

// A step of the held clock is taken once readiness has held, though it lapses before the clock
// moves (a receiver told to stop leaves its read); the exchange then goes on to its end.
TEST(HeldClockSteps, AStepIsTakenWhenReadinessLapsesRightAfterItHeld)
{
    int asked = 0;
    std::uint32_t moved = 0;
    // Ready when first asked after each move, no longer when asked again.
    const bool ended = vnt::test::StepHeldClock([&] { return moved >= 30; }, [&] { return asked++ == 0; },
                                                [&](std::uint32_t ms) {
                                                    moved += ms;
                                                    asked = 0;
                                                });
    EXPECT_TRUE(ended);
    EXPECT_EQ(moved, 30u);
}

// On two busy cores, a thousand frames on channel 18 (2440 MHz, not the chip's reset 2405 MHz) all
// arrive, each window's start having written FSCTRL; from a sender on channel 19 none does. Frames
// spoiled and lost on the way count exactly. The windows' clock moves only once the receiver has
// taken every frame sent so far, so a receiver the machine leaves unscheduled cannot fall behind.
// The cores are made busy once the windows stand: building two windows on a share of two cores
// that every test of this kind running beside it also takes can outlast any wait's limit, and
// proves nothing about the exchange.
TEST_F(Qx6559WindowTest, AThousandFramesOnAnotherChannelArriveAndNoneFromTheNextChannel)
{
    MakeDialog();
    auto boardA = AddBoard(1);
    auto boardB = AddBoard(2);
    QWidget* a = Start(Listed(1));
    QWidget* b = Start(Listed(2));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    auto tune = [&](QWidget* window, const char* mhz) {
        QWidget* normal = ShowTab(window, QStringLiteral("Normal View"));
        auto* frequency = normal->findChild<QLineEdit*>(QStringLiteral("frequency6037"));
        frequency->setText(QString::fromLatin1(mhz));
        Q_EMIT frequency->textEdited(frequency->text());
    };
    tune(a, "2445");
    tune(b, "2440");
    QWidget* tx = ShowTab(a, QStringLiteral("Packet TX"));
    QWidget* rx = ShowTab(b, QStringLiteral("Packet RX"));
    auto* txCount = tx->findChild<QLineEdit*>(QStringLiteral("count6151"));
    auto* rxCount = rx->findChild<QLineEdit*>(QStringLiteral("count6091"));
    QPushButton* txStart = Button(tx, QStringLiteral("Start packet TX"));
    QPushButton* rxStart = Button(rx, QStringLiteral("Start packet RX"));
    // Taken: no capture record waits on the pipe and the receiver is back in its read (or ended).
    auto taken = [&] {
        return boardB->BulkInWaiting(vnt::sim::kQx6559CapturePipe) == 0 &&
               (boardB->PendingReads() == 1 || rxStart->isEnabled());
    };
    auto exchange = [&](const std::function<bool()>& done) {
        return vnt::test::StepHeldClock(done, taken, [&](std::uint32_t ms) { clock_->Advance(static_cast<int>(ms)); });
    };
    // FSCTRL's FREQ[9:0] of channel k is 357 + 5 (k - 11).
    auto freq = [](const std::shared_ptr<vnt::sim::SimEzUsbBoard>& board) {
        return board->Qx6559()->Core().ReadRegister(0x18) & 0x3FF;
    };

    vnt::test::BusyTwoCores busy;
    rxCount->setText(QStringLiteral("1000"));
    txCount->setText(QStringLiteral("5"));
    rxStart->click();
    ASSERT_TRUE(Pump([&] { return boardB->PendingReads() == 1; }));
    txStart->click();
    ASSERT_TRUE(exchange([&] { return txStart->isEnabled(); }));
    EXPECT_EQ(freq(boardA), 357 + 5 * 8);
    EXPECT_EQ(freq(boardB), 357 + 5 * 7);
    EXPECT_FALSE(StatusOf(rx).startsWith(QStringLiteral("Received"))) << StatusOf(rx).toStdString();

    tune(a, "2440");
    tx = ShowTab(a, QStringLiteral("Packet TX"));
    txCount->setText(QStringLiteral("1000"));
    txStart->click();
    ASSERT_TRUE(exchange([&] { return txStart->isEnabled() && rxStart->isEnabled(); })) << StatusOf(rx).toStdString();
    QStringList lines = StatusOf(rx).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Received 01000 packets"));
    EXPECT_EQ(lines[1], QStringLiteral("Lost 00000 packets"));
    EXPECT_EQ(lines[2], QStringLiteral("CRC errors: 0"));
    EXPECT_EQ(StatusOf(tx), QStringLiteral("Transmitted 01000 of 01000 packets"));

    // Of 30 more, 4 lost and 3 spoiled: 26 arrive, 3 of them with CRC errors.
    rxCount->setText(QStringLiteral("30"));
    txCount->setText(QStringLiteral("30"));
    rxStart->click();
    ASSERT_TRUE(Pump([&] { return boardB->PendingReads() == 1; }));
    vnt::sim::DefaultAir().DropNext(4);
    vnt::sim::DefaultAir().CorruptNext(3);
    txStart->click();
    ASSERT_TRUE(exchange([&] {
        return txStart->isEnabled() && StatusOf(rx).startsWith(QStringLiteral("Received 00026 packets"));
    })) << StatusOf(rx).toStdString();
    lines = StatusOf(rx).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], QStringLiteral("Lost 00004 packets"));
    EXPECT_EQ(lines[2], QStringLiteral("CRC errors: 3"));
    Button(rx, QStringLiteral("Stop RX"))->click();
    ASSERT_TRUE(Run([&] { return rxStart->isEnabled(); }));
    a->close();
    b->close();
}

TEST_F(Qx6559WindowTest, CarrierOfATxTestModeIsHeardByTheOtherWindow)
{
    MakeDialog();
    auto boardA = AddBoard(1);
    auto boardB = AddBoard(2);
    vnt::sim::DefaultAir().SetLevelDbm(-60);
    QWidget* a = Start(Listed(1));
    QWidget* b = Start(Listed(2));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // B listens on 2405 MHz.
    ShowTab(b, QStringLiteral("Register View"));
    auto* viewB = b->findChild<CRegisterViewPage*>();
    ASSERT_TRUE(ClickAndWait(Button(viewB, QStringLiteral("SXOSCON"))));
    ASSERT_TRUE(ClickAndWait(Button(viewB, QStringLiteral("SRXON"))));

    QWidget* modes = ShowTab(a, QStringLiteral("TX Test modes"));
    ASSERT_TRUE(ClickAndWait(Button(modes, QStringLiteral("Start TX test"))));
    Run([&] { return b->findChild<QLabel*>(QStringLiteral("rssi6065"))->text() == QStringLiteral("RSSI: -15 dBm"); });
    EXPECT_EQ(b->findChild<QLabel*>(QStringLiteral("rssi6065"))->text(), QStringLiteral("RSSI: -15 dBm"));
    EXPECT_FALSE(Box(b, QStringLiteral("CCA"))->isChecked());
    ASSERT_TRUE(ClickAndWait(Button(modes, QStringLiteral("Stop TX test"))));
    Run([&] { return Box(b, QStringLiteral("CCA"))->isChecked(); });
    EXPECT_TRUE(Box(b, QStringLiteral("CCA"))->isChecked());
    a->close();
    b->close();
}

TEST_F(Qx6559WindowTest, MemoryViewWritesAFrameThatTheOtherWindowReadsFromItsRxFifo)
{
    MakeDialog();
    auto boardA = AddBoard(1);
    auto boardB = AddBoard(2);
    QWidget* a = Start(Listed(1));
    QWidget* b = Start(Listed(2));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    QWidget* memA = ShowTab(a, QStringLiteral("Memory View"));
    QWidget* memB = ShowTab(b, QStringLiteral("Memory View"));
    ASSERT_TRUE(ClickAndWait(Button(memB, QStringLiteral("SXOSCON"))));
    ASSERT_TRUE(ClickAndWait(Button(memB, QStringLiteral("SRXON"))));
    ASSERT_TRUE(ClickAndWait(Button(memA, QStringLiteral("SXOSCON"))));

    // A broadcast data frame, which B takes with address decoding on as it is from reset.
    a->findChild<QPlainTextEdit*>(QStringLiteral("txFifo6123"))
        ->setPlainText(QStringLiteral("41 88 01 FF FF FF FF 2A 00"));
    ASSERT_TRUE(ClickAndWait(Button(memA, QStringLiteral("Write TX FIFO"))));
    ASSERT_TRUE(ClickAndWait(Button(memA, QStringLiteral("Read RAM"))));
    std::uint8_t ram[368] = {};
    memA->findChild<CHexEditCtrl*>()->GetBytes(ram, 0, 368);
    EXPECT_EQ((std::vector<std::uint8_t>(ram, ram + 4)), (std::vector<std::uint8_t>{11, 0x41, 0x88, 1}));

    ASSERT_TRUE(ClickAndWait(Button(memA, QStringLiteral("STXON"))));
    ASSERT_TRUE(ClickAndWait(Button(memB, QStringLiteral("Read RAM"))));
    memB->findChild<CHexEditCtrl*>()->GetBytes(ram, 0, 368);
    EXPECT_EQ((std::vector<std::uint8_t>(ram + 0x80, ram + 0x84)), (std::vector<std::uint8_t>{11, 0x41, 0x88, 1}));
    ASSERT_TRUE(ClickAndWait(Button(memB, QStringLiteral("Read RX FIFO"))));
    EXPECT_TRUE(b->findChild<QPlainTextEdit*>(QStringLiteral("rxFifo6153"))
                    ->toPlainText()
                    .startsWith(QStringLiteral("0B 41 88 01 ")));
    EXPECT_TRUE(boardB->Qx6559()->Core().RxFifo().empty());
    a->close();
    b->close();
}

// Address decoding, on from the chip's reset: B listens with its reset settings on PAN 0x5A3C and
// short address 0x7E21 (its RAM from 0x168) and takes only frames for them and broadcasts; with
// decoding off, as its packet RX test starts, it takes a frame for another address too.
TEST_F(Qx6559WindowTest, AddressDecodingTakesOnlyFramesForTheChipsOwnAddress)
{
    MakeDialog();
    auto boardA = AddBoard(1);
    auto boardB = AddBoard(2);
    QWidget* a = Start(Listed(1));
    QWidget* b = Start(Listed(2));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    QWidget* memB = ShowTab(b, QStringLiteral("Memory View"));
    ASSERT_TRUE(ClickAndWait(Button(memB, QStringLiteral("SXOSCON"))));
    auto& chipB = boardB->Qx6559()->Core();
    const std::pair<std::uint16_t, std::uint8_t> address[] = {
        {0x168, 0x3C}, {0x169, 0x5A}, {0x16A, 0x21}, {0x16B, 0x7E}};
    for (const auto& [at, value] : address)
        chipB.SetRam(at, value);
    ASSERT_TRUE(ClickAndWait(Button(memB, QStringLiteral("SRXON"))));

    // A sends one compliant frame a run: a data frame with a short destination, PAN compression and
    // a short source address 0x0001, one payload byte.
    QWidget* tx = ShowTab(a, QStringLiteral("Packet TX"));
    tx->findChild<QLineEdit*>(QStringLiteral("count6151"))->setText(QStringLiteral("1"));
    Box(tx, QStringLiteral("IEEE 802.15.4 compliant (hex mode only)"))->setChecked(true);
    for (QRadioButton* r : tx->findChildren<QRadioButton*>())
        if (r->text() == QStringLiteral("Hex:"))
            r->click();
    QPushButton* txStart = Button(tx, QStringLiteral("Start packet TX"));
    auto send = [&](const char* header) {
        tx->findChild<QLineEdit*>(QStringLiteral("payload6048"))->setText(QString::fromLatin1(header) + " AB");
        txStart->click();
        return Run([&] { return txStart->isEnabled(); });
    };
    const struct {
        const char* what;
        const char* header;
        bool taken;
    } cases[] = {
        {"its short address", "41 88 07 3C 5A 21 7E 01 00", true},
        {"another short address", "41 88 07 3C 5A 22 7E 01 00", false},
        {"another PAN", "41 88 07 3D 5A 21 7E 01 00", false},
        {"broadcast in its PAN", "41 88 07 3C 5A FF FF 01 00", true},
        {"a test payload, no MAC header", "55 55 55", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(send(c.header));
        const std::vector<std::uint8_t> fifo = chipB.RxFifo();
        EXPECT_EQ(!fifo.empty(), c.taken);
        if (c.taken && fifo.size() > 3) {
            EXPECT_EQ(fifo[0], 12); // the header, the payload byte and the check bytes
            EXPECT_EQ(fifo[3], 0x07);
        }
        chipB.Run(vnt::sim::ieee802154::Command::FlushRx);
    }

    // B's packet RX test turns decoding off: the frame for another address is counted.
    QWidget* rx = ShowTab(b, QStringLiteral("Packet RX"));
    rx->findChild<QLineEdit*>(QStringLiteral("count6091"))->setText(QStringLiteral("1"));
    Button(rx, QStringLiteral("Start packet RX"))->click();
    ASSERT_TRUE(Pump([&] { return boardB->PendingReads() == 1; }));
    ASSERT_TRUE(send(cases[1].header));
    ASSERT_TRUE(Run([&] { return Button(rx, QStringLiteral("Start packet RX"))->isEnabled(); }))
        << StatusOf(rx).toStdString();
    EXPECT_TRUE(StatusOf(rx).startsWith(QStringLiteral("Received 00001 packets"))) << StatusOf(rx).toStdString();
    a->close();
    b->close();
}

TEST_F(Qx6559WindowTest, FramesReachAQx6583OnTheSameAir)
{
    MakeDialog();
    auto board = AddBoard(1);
    vnt::sim::ieee802154::SimIeee802154Radio soc(vnt::sim::ieee802154::Qx6583Profile(), &vnt::sim::DefaultAir());
    soc.Run(vnt::sim::ieee802154::Command::XoscOn);
    soc.WriteRegister(0x02, 0x02); // MDMCTRL0H: no address filtering, as its packet RX test sets it
    soc.Run(vnt::sim::ieee802154::Command::RxOn);
    ASSERT_EQ(soc.FrequencyMhz(), 2405);
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    QWidget* tx = ShowTab(window, QStringLiteral("Packet TX"));
    tx->findChild<QLineEdit*>(QStringLiteral("count6151"))->setText(QStringLiteral("1"));
    Button(tx, QStringLiteral("Start packet TX"))->click();
    ASSERT_TRUE(Run([&] { return Button(tx, QStringLiteral("Start packet TX"))->isEnabled(); }));
    const std::vector<std::uint8_t> fifo = soc.RxFifo();
    ASSERT_GE(fifo.size(), 34u);
    EXPECT_EQ(fifo[0], 34); // length byte: 30 payload bytes, the packet number and the check bytes
    EXPECT_EQ(fifo[1], 0);
    EXPECT_EQ(fifo[30], 29);
    window->close();
}

// ---- commands on the window job ----

namespace {

// 368 RAM bytes, no two neighbours equal and none 0 (the RAM after a reset).
std::array<std::uint8_t, 368> RamPattern(int step)
{
    std::array<std::uint8_t, 368> ram{};
    for (std::size_t i = 0; i < ram.size(); ++i)
        ram[i] = static_cast<std::uint8_t>(1 + (i * static_cast<std::size_t>(step)) % 255);
    return ram;
}

std::array<std::uint8_t, 368> ChipRam(vnt::sim::SimEzUsbBoard& board)
{
    std::array<std::uint8_t, 368> ram{};
    board.ReadRam(ram.data());
    return ram;
}

void TypeKeys(QWidget* widget, const QString& keys)
{
    for (QChar c : keys)
        QTest::keyClick(widget, c.toLatin1());
}

} // namespace

// "Write RAM" writes the hex editor's 368 bytes, as the user typed them, to the chip's RAM at the
// editor's addresses: KEY0 at 0x100, IEEEADDR at 0x160.
TEST_F(Qx6559WindowTest, WriteRamPutsWhatTheUserTypedIntoTheChipsRam)
{
    MakeDialog();
    auto board = AddBoard(1);
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    QWidget* page = ShowTab(window, QStringLiteral("Memory View"));
    auto* hex = page->findChild<CHexEditCtrl*>();
    ASSERT_NE(hex, nullptr);
    QTest::mouseClick(Button(page, QStringLiteral("SXOSCON")), Qt::LeftButton);
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    const auto before = RamPattern(37);
    ASSERT_TRUE(board->WriteRam(before.data()));
    QTest::mouseClick(Button(page, QStringLiteral("Read RAM")), Qt::LeftButton);
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));

    // Home, 16 lines down: KEY0; six lines further: two bytes into IEEEADDR; End: the last nibble.
    hex->setFocus();
    QTest::keyClick(hex, Qt::Key_Home);
    for (int i = 0; i < 16; ++i)
        QTest::keyClick(hex, Qt::Key_Down);
    TypeKeys(hex, QStringLiteral("C3D4"));
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(hex, Qt::Key_Down);
    TypeKeys(hex, QStringLiteral("E5F6"));
    QTest::keyClick(hex, Qt::Key_End);
    TypeKeys(hex, QStringLiteral("7"));
    auto expected = before;
    expected[0x100] = 0xC3;
    expected[0x101] = 0xD4;
    expected[0x162] = 0xE5;
    expected[0x163] = 0xF6;
    expected[0x16F] = static_cast<std::uint8_t>((before[0x16F] & 0xF0) | 0x07);
    ASSERT_NE(expected, before);
    ASSERT_EQ(ChipRam(*board), before);

    QTest::mouseClick(Button(page, QStringLiteral("Write RAM")), Qt::LeftButton);
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(ChipRam(*board), expected);
    window->close();
}

// "Reset QX6559" writes MAIN 0x0000, then 0xF800: every register is back at its reset value and the
// Register View shows it; the board's 0x3002 is cleared and 0x3000 holds the chosen module again.
TEST_F(Qx6559WindowTest, ResetPutsTheChipBackToItsResetValuesAndTheWindowShowsThem)
{
    MakeDialog();
    auto board = AddBoard(1);
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    CPluginMainDlg* dlg = MainDialog(window);
    ASSERT_NE(dlg, nullptr);
    MenuItem(window, QStringLiteral("5"))->trigger();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    QWidget* view = ShowTab(window, QStringLiteral("Register View"));
    ASSERT_NE(view, nullptr);
    const struct {
        std::uint8_t address;
        std::uint16_t changed;
        std::uint16_t reset; // the register table's reset value
    } registers[] = {
        {0x11, 0x0B13, 0x0AE2}, {0x12, 0x0624, 0x0500}, {0x14, 0x5A3C, 0xA70F},
        {0x15, 0x60E7, 0xA0FF}, {0x16, 0x23D1, 0x12E5}, {0x1C, 0x0075, 0x0040},
        {0x20, 0x1B2C, 0x7A94}, {0x24, 0x4D5E, 0x3649}, {0x2E, 0x1800, 0x0000},
    };
    for (const auto& r : registers)
        board->SetRegister(r.address, r.changed);
    board->SetMemory(0x3000, 0x0A);
    board->SetMemory(0x3002, 0x5A);
    dlg->OnCommand(ID_READ_REGISTERS);
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    auto* rows = window->findChild<CRegisterViewPage*>();
    ASSERT_NE(rows, nullptr);
    CRegisterRow* syncword = rows->Bar(4);
    ASSERT_EQ(syncword->GetSelectedHeader()->hi, 0x14u);
    ASSERT_EQ(syncword->ReadValueText()->text(), QStringLiteral("Read value: 0x5A3C"));

    QTest::mouseClick(Button(view, QStringLiteral("Reset QX6559")), Qt::LeftButton);
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(board->Register(0x10), 0xF800);
    for (const auto& r : registers) {
        SCOPED_TRACE(r.address);
        EXPECT_EQ(board->Register(r.address), r.reset);
        EXPECT_EQ(dlg->readValues[r.address], r.reset);
    }
    EXPECT_EQ(syncword->ReadValueText()->text(), QStringLiteral("Read value: 0xA70F"));
    EXPECT_EQ(rows->Bar(1)->ReadValueText()->text(), QStringLiteral("Read value: 0x0AE2"));
    EXPECT_EQ(board->Memory(0x3002), 0x00);
    EXPECT_EQ(board->Memory(0x3000), 0x0D);
    clock_->Advance(100);
    EXPECT_EQ(PaneText(window, QStringLiteral("Last executed command")),
              QStringLiteral("Last executed command: Reset QX6559"));
    window->close();
}

// "Copy settings to Register View" at 2450 MHz and -10 dBm: the Register View's bars show FSCTRL
// 0x4192 (FREQ = 2450 - 2048 with LOCK_THR 1) and TXCTRL 0xA0EB (PA_LEVEL 11), neither the chip's
// reset values nor the window's start; the chip keeps its registers until they are written.
TEST_F(Qx6559WindowTest, CopySettingsShowsTheNormalViewsValuesAndLeavesTheChip)
{
    MakeDialog();
    auto board = AddBoard(1);
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    QWidget* normal = SetNormalView(window, QStringLiteral("2450"), QStringLiteral("-10"));
    ASSERT_NE(normal, nullptr);
    std::array<std::uint16_t, 0x21> chip{};
    for (std::uint8_t a = 0; a < chip.size(); ++a)
        chip[a] = board->Register(static_cast<std::uint8_t>(0x10 + a));

    ASSERT_TRUE(ClickAndWait(Button(normal, QStringLiteral("Copy settings to Register View"))));
    ASSERT_NE(ShowTab(window, QStringLiteral("Register View")), nullptr);
    EXPECT_EQ(vnt::test::EditedValueShown(window, 0x18), QStringLiteral("4192"));
    EXPECT_EQ(vnt::test::EditedValueShown(window, 0x15), QStringLiteral("A0EB"));
    for (std::uint8_t a = 0; a < chip.size(); ++a)
        EXPECT_EQ(board->Register(static_cast<std::uint8_t>(0x10 + a)), chip[a]) << std::hex << 0x10 + a;
    window->close();
}

// "Manual init" runs a packet test on the registers the user wrote: the start turns the oscillator
// on and neither resets the chip, which would clear them, nor writes the test's registers. Without
// it the chip is reset (SYNCWORD back to 0xA70F) and the test's registers written: Packet RX
// MDMCTRL0 0x02E2, MDMCTRL1 0x0500 and FSCTRL, Packet TX FSCTRL and TXCTRL, at 2450 MHz and -10 dBm
// FSCTRL 0x4192 and TXCTRL 0xA0EB.
TEST_F(Qx6559WindowTest, PacketTestsWithManualInitKeepTheUsersRegisters)
{
    MakeDialog();
    auto board = AddBoard(1);
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(SetNormalView(window, QStringLiteral("2450"), QStringLiteral("-10")), nullptr);
    using Values = std::vector<std::pair<std::uint8_t, std::uint16_t>>;
    const Values user = {{0x11, 0x0AF3}, {0x12, 0x0524}, {0x14, 0x5A3C}, {0x15, 0xA0F3}, {0x18, 0x4170}};
    struct Case {
        const char* tab;
        const char* start;
        const char* stop;
        Values written;
    };
    const Case cases[] = {
        {"Packet RX", "Start packet RX", "Stop RX", {{0x11, 0x02E2}, {0x12, 0x0500}, {0x14, 0xA70F}, {0x18, 0x4192}}},
        {"Packet TX", "Start packet TX", "Stop packet TX", {{0x14, 0xA70F}, {0x15, 0xA0EB}, {0x18, 0x4192}}},
    };
    for (const Case& c : cases) {
        for (bool manual : {false, true}) {
            SCOPED_TRACE(std::string(c.start) + (manual ? " with manual init" : ""));
            QWidget* panel = ShowTab(window, QString::fromLatin1(c.tab));
            ASSERT_NE(panel, nullptr);
            Box(panel, QStringLiteral("Manual init"))->setChecked(manual);
            for (const auto& [address, value] : user)
                board->SetRegister(address, value);
            ASSERT_TRUE(ClickAndWait(Button(panel, QString::fromLatin1(c.start))));
            // FSCTRL's bits 13:10 are the synthesizer's status.
            for (const auto& [address, value] : manual ? user : c.written) {
                const std::uint16_t mask = address == 0x18 ? 0xC3FF : 0xFFFF;
                EXPECT_EQ(board->Register(address) & mask, value & mask) << std::hex << int{address};
            }
            ASSERT_TRUE(ClickAndWait(Button(panel, QString::fromLatin1(c.stop))));
            ASSERT_TRUE(Pump([&] { return Button(panel, QString::fromLatin1(c.start))->isEnabled(); }));
        }
    }
    window->close();
}

// The window's state rule asks whether the board answers: while a job waits on a busy board, a state
// change (the host's word that the board may be used again, a test's end) goes by the board's last
// answer instead of waiting with the thread every window shares, and the revision read the host's
// word asks for follows the job instead of being refused.
TEST_F(Qx6559WindowTest, StateChangesDoNotWaitForABusyBoard)
{
    MakeDialog();
    auto board = AddBoard(1);
    auto otherBoard = AddBoard(2);
    QWidget* window = Start(Listed(1));
    QWidget* other = Start(Listed(2));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(other, nullptr);
    CPluginMainDlg* dlg = MainDialog(window);
    const vnt::test::WorkingWindow working{
        other, Box(ShowTab(other, QStringLiteral("Register View")), QStringLiteral("RESET_N pin")), otherBoard.get(),
        0x300E};
    QPushButton* strobe = Button(ShowTab(window, QStringLiteral("Register View")), QStringLiteral("SXOSCON"));
    const int beeps = script_->Beeps();
    std::vector<int> states;
    ASSERT_TRUE(vnt::test::RunWithBoardHeld(dlg->GetChipAccess(), window, working, [&] {
        QTest::mouseClick(strobe, Qt::LeftButton);
        vnt::PostMessage(window, UWM_DEVICE_STATE, 1, 0);
        QCoreApplication::sendPostedEvents(window);
        states.push_back(dlg->GetUIState());
        dlg->SetUIState(UI_STATE_PACKET_TEST);
        states.push_back(dlg->GetUIState());
        dlg->SetUIState(UI_STATE_IDLE);
    }));
    EXPECT_EQ(states, (std::vector<int>{UI_STATE_IDLE, UI_STATE_PACKET_TEST}));
    EXPECT_EQ(script_->Beeps(), beeps);
    EXPECT_EQ(board->Qx6559()->Core().State(), vnt::sim::ieee802154::RadioState::Idle);

    // A board that no longer answers leaves the window without a device at the next state change.
    board->SetAnswering(false);
    dlg->SetUIState(UI_STATE_IDLE);
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_NO_DEVICE);
    board->SetAnswering(true);
    dlg->SetUIState(UI_STATE_IDLE);
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_IDLE);
    window->close();
    other->close();
}

// The host's FPGA load comes while a command waits for the board: the window takes the host's word to
// stop using the board without waiting for the board on the thread every window shares, the host's
// pause and load follow as ever, the command never reaches the chip, and once the board is free the
// window, told meanwhile that it may use the board again, is back in use.
TEST_F(Qx6559WindowTest, StopUsingTheBoardDoesNotWaitForACommandOnABusyBoard)
{
    MakeDialog();
    auto board = AddBoard(1);
    auto otherBoard = AddBoard(2);
    vnt_dlg_data_t* r = Listed(1);
    QWidget* window = Start(r);
    QWidget* other = Start(Listed(2));
    CPluginMainDlg* dlg = MainDialog(window);
    ASSERT_NE(dlg, nullptr);
    const vnt::test::WorkingWindow working{
        other, Box(ShowTab(other, QStringLiteral("Register View")), QStringLiteral("RESET_N pin")), otherBoard.get(),
        0x300E};
    const auto image = vnt::test::FreshDir("qx6559_letgo") / "fpga.bin";
    std::ofstream(image, std::ios::binary) << std::string(64, '\x3C');
    board->SetRegister(0x17, 0x1357);
    ASSERT_TRUE(vnt::test::RunWithBoardHeld(
        dlg->GetChipAccess(), window, working,
        [&] {
            QTest::mouseClick(Button(ShowTab(window, QStringLiteral("Normal View")),
                                     QStringLiteral("Reset QX6559 and write settings")),
                              Qt::LeftButton);
            script_->AnswerFile(QString::fromStdString(image.string()));
            Page()->List()->SetCurSel(Page()->RowOfRecord(r));
            Page()->OnLoadFpgaConfiguration();
            QCoreApplication::sendPostedEvents(window);
            EXPECT_EQ(dlg->GetUIState(), UI_STATE_NO_DEVICE);
            // A loaded board's row is refreshed, which writes the board number's byte at 0x300B.
            board->SetMemory(0x300B, 0x0E);
            clock_->Advance(500);
            EXPECT_TRUE(Pump([&] { return Page()->isEnabled(); }));
            EXPECT_EQ(board->Memory(0x300B), 0x01) << "the host's load did not follow its pause";
            QCoreApplication::sendPostedEvents(window);
        },
        // The command has not reached the chip (its worker may already have ended without the
        // board, when the host's word came before the worker took the board's lock).
        [&] { return board->Register(0x17) == 0x1357; }));
    EXPECT_EQ(board->Register(0x17), 0x1357) << "the command reached the board after the host's word";
    ASSERT_TRUE(Pump([&] { return dlg->GetUIState() == UI_STATE_IDLE && vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(board->Register(0x17), 0x1357);
    EXPECT_TRUE(vnt::test::TakesAClick(
        {window, Box(ShowTab(window, QStringLiteral("Register View")), QStringLiteral("RESET_N pin")), board.get(),
         0x300E}));
    window->close();
    other->close();
}

// Every command of the window runs its board exchanges on the window job: while this window's board
// keeps them waiting, the window takes no input and another window still takes its clicks; what the
// command does reaches the chip once the board is free.
TEST_F(Qx6559WindowTest, CommandsWaitForTheBoardWhileAnotherWindowTakesInput)
{
    MakeDialog();
    auto board = AddBoard(1);
    auto otherBoard = AddBoard(2);
    QWidget* window = Start(Listed(1));
    QWidget* other = Start(Listed(2));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(other, nullptr);
    CPluginMainDlg* dlg = MainDialog(window);
    ASSERT_NE(dlg, nullptr);
    QWidget* otherView = ShowTab(other, QStringLiteral("Register View"));
    const vnt::test::WorkingWindow working{other, Box(otherView, QStringLiteral("RESET_N pin")), otherBoard.get(),
                                           0x300E};
    const auto& radio = board->Qx6559()->Core();
    using vnt::sim::ieee802154::RadioState;
    QWidget* memory = nullptr;
    QWidget* modes = nullptr;
    const auto ram = RamPattern(53);
    const auto stateFile = vnt::test::FreshDir("qx6559_held") / "held.stat6559";
    const struct {
        const char* what;
        std::function<void()> command; // while the board is held
        std::function<void()> done;    // checked once the board is free
        std::function<void()> before = {};
    } cases[] = {
        {"strobe",
         [&] {
             QTest::mouseClick(Button(ShowTab(window, QStringLiteral("Register View")), QStringLiteral("SXOSCON")),
                               Qt::LeftButton);
         },
         [&] { EXPECT_EQ(radio.State(), RadioState::Idle); }},
        {"reset",
         [&] {
             board->SetRegister(0x14, 0x5A3C);
             QTest::mouseClick(Button(ShowTab(window, QStringLiteral("Register View")), QStringLiteral("Reset QX6559")),
                               Qt::LeftButton);
         },
         [&] { EXPECT_EQ(board->Register(0x14), 0xA70F); }},
        {"write RAM",
         [&] {
             memory->findChild<CHexEditCtrl*>()->SetBytes(ram.data(), 0, 368);
             QTest::mouseClick(Button(memory, QStringLiteral("Write RAM")), Qt::LeftButton);
         },
         [&] { EXPECT_EQ(ChipRam(*board), ram); },
         [&] {
             // The RAM answers once the oscillator runs (the reset stopped it).
             ASSERT_TRUE(
                 ClickAndWait(Button(ShowTab(window, QStringLiteral("Register View")), QStringLiteral("SXOSCON"))));
             memory = ShowTab(window, QStringLiteral("Memory View"));
         }},
        {"read RAM",
         [&] {
             const auto changed = RamPattern(29);
             board->WriteRam(changed.data());
             QTest::mouseClick(Button(memory, QStringLiteral("Read RAM")), Qt::LeftButton);
         },
         [&] {
             std::uint8_t shown[368] = {};
             memory->findChild<CHexEditCtrl*>()->GetBytes(shown, 0, 368);
             EXPECT_EQ(shown[0x161], RamPattern(29)[0x161]);
         }},
        {"write TX FIFO",
         [&] {
             memory->findChild<QPlainTextEdit*>(QStringLiteral("txFifo6123"))->setPlainText(QStringLiteral("0A 1B 2C"));
             QTest::mouseClick(Button(memory, QStringLiteral("Write TX FIFO")), Qt::LeftButton);
         },
         [&] {
             EXPECT_EQ(radio.TxFifo(), (std::vector<std::uint8_t>{5, 0x0A, 0x1B, 0x2C}));
         }},
        {"read RX FIFO", [&] { QTest::mouseClick(Button(memory, QStringLiteral("Read RX FIFO")), Qt::LeftButton); },
         [&] {
             EXPECT_EQ(memory->findChild<QPlainTextEdit*>(QStringLiteral("rxFifo6153"))->toPlainText().size(), 128 * 3);
         }},
        {"reset and write settings",
         [&] {
             board->SetRegister(0x17, 0x1357);
             QTest::mouseClick(Button(ShowTab(window, QStringLiteral("Normal View")),
                                      QStringLiteral("Reset QX6559 and write settings")),
                               Qt::LeftButton);
         },
         [&] { EXPECT_EQ(board->Register(0x17), 0x2A56); }},
        {"start TX test",
         [&] {
             modes = ShowTab(window, QStringLiteral("TX Test modes"));
             QTest::mouseClick(Button(modes, QStringLiteral("Start TX test")), Qt::LeftButton);
         },
         [&] { EXPECT_EQ(radio.State(), RadioState::TxEndless); }},
        {"stop TX test", [&] { QTest::mouseClick(Button(modes, QStringLiteral("Stop TX test")), Qt::LeftButton); },
         [&] {
             EXPECT_EQ(radio.State(), RadioState::Idle);
             EXPECT_TRUE(Button(modes, QStringLiteral("Start TX test"))->isEnabled());
         }},
        {"save state",
         [&] {
             board->SetRegister(0x1C, 0x0075);
             script_->AnswerFile(QString::fromStdString(stateFile.string()));
             MenuItem(window, QStringLiteral("Save QX6559 state..."))->trigger();
         },
         [&] {
             const std::string state = ReadText(stateFile);
             ASSERT_EQ(state.size(), 256u);
             EXPECT_EQ(static_cast<std::uint8_t>(state[0x38]), 0x75);
         }},
        {"select module", [&] { MenuItem(window, QStringLiteral("3"))->trigger(); },
         [&] { EXPECT_EQ(board->Memory(0x3000), 0x0B); }},
        {"SPI divider", [&] { MenuItem(window, QStringLiteral("CLK / 20"))->trigger(); },
         [&] { EXPECT_EQ(board->Memory(0x300E), 0xD4); }},
        // Last: VREG_EN low holds the chip.
        {"pin", [&] { QTest::mouseClick(Box(window, QStringLiteral("VREG_EN pin")), Qt::LeftButton); },
         [&] { EXPECT_EQ(board->Memory(0x300E), 0x54); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before)
            c.before();
        ASSERT_TRUE(vnt::test::RunWithBoardHeld(dlg->GetChipAccess(), window, working, c.command));
        c.done();
    }
    window->close();
    other->close();
}

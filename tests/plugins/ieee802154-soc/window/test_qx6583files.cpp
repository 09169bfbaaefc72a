// The QX6583 window's files and code export through the device manager and the real module: the
// configuration file (34,272 bytes, every page restored, a cut file refused), the state file
// (64 words; loading writes only what the file holds), the register text and its import, and what
// the code export hands the library in a calculation window and with a board.
#include "framework/controls/tabctrlex.h"
#include "platform/fileio.h"
#include "tests/plugins/ieee802154-soc/window/qx6583fixture.h"
#include "tests/support/familyfiles.h"
#include "tests/support/testenv.h"

namespace vnt::test {
namespace {

class Qx6583FilesTest : public Qx6583WindowTest {
protected:
    QWidget* OpenBoard()
    {
        board_ = AddBoard(0x6583, 0x6583, 1);
        MakeDialog();
        return Start(Listed(1));
    }
    QWidget* OpenCalculation()
    {
        MakeDialog();
        return Start(CalculationEntry(0x6583));
    }
    std::vector<CodeExportRegister> Export(QWidget* window, std::string* chip = nullptr)
    {
        return ExportCode(window, "Export QX6583 code...", chip);
    }

    std::shared_ptr<sim::SimBoard> board_;
};

TEST_F(Qx6583FilesTest, ConfigurationRoundTripAndCutFileRefused)
{
    QWidget* window = OpenCalculation();
    ASSERT_NE(window, nullptr);
    const auto dir = FreshDir("qx6583_configuration");
    Trigger(window, "Save configuration...", dir / "defaults.vnts6583");
    const std::string defaults = ReadFile(dir / "defaults.vnts6583");
    ASSERT_EQ(defaults.size(), 34272u);
    // Main window, Normal View, TX test modes, Packet RX and Packet TX as the defaults put them.
    const std::pair<std::size_t, std::uint32_t> words[] = {
        {0, 100},  {4, 100}, {8, 2405}, {12, 5}, {16, 1}, {20, 0},  {24, 1},   {28, 1}, {32, 0},  {36, 0}, {40, 123},
        {44, 100}, {48, 1},  {52, 0},   {56, 0}, {60, 0}, {64, 30}, {68, 100}, {72, 0}, {200, 0}, {204, 0}};
    for (const auto& [at, value] : words)
        EXPECT_EQ(U32At(defaults, at), value) << at;

    // Changed pages come back from the file after a reset.
    auto* rxCount = Named<QLineEdit>(window, "rxCount6094");
    auto* txPayload = Named<QLineEdit>(window, "txPayload6061");
    rxCount->setText("7");
    ByText<QRadioButton>(window, "Hex:")->click();
    txPayload->setText("AA BB CC");
    EXPECT_EQ(Named<QLineEdit>(window, "txSize6170")->text(), "3");
    Trigger(window, "Save configuration...", dir / "changed.vnts6583");
    const std::string changed = ReadFile(dir / "changed.vnts6583");
    EXPECT_EQ(U32At(changed, 44), 7u);
    EXPECT_EQ(U32At(changed, 64), 3u);
    EXPECT_EQ(U32At(changed, 72), 2u);
    EXPECT_EQ(changed.substr(76, 9), std::string("AA BB CC\0", 9));

    script_->AnswerMessage(ui::IDNO); // reset without saving first
    MenuItem(window, "Reset configuration...")->trigger();
    ASSERT_TRUE(Idle(window));
    EXPECT_EQ(rxCount->text(), "100");
    EXPECT_TRUE(ByText<QRadioButton>(window, "Random:")->isChecked());
    Trigger(window, "Open configuration...", dir / "changed.vnts6583");
    EXPECT_EQ(rxCount->text(), "7");
    // The source is set before the text: the hex text is read as hex bytes.
    EXPECT_TRUE(ByText<QRadioButton>(window, "Hex:")->isChecked());
    EXPECT_EQ(txPayload->text(), "AA BB CC");
    EXPECT_EQ(Named<QLineEdit>(window, "txSize6170")->text(), "3");

    // A cut file: the read-access text and nothing applied.
    io::WriteFileAtomic(dir / "cut.vnts6583", defaults.substr(0, 34000));
    script_->Clear();
    Trigger(window, "Open configuration...", dir / "cut.vnts6583");
    EXPECT_EQ(script_->Messages(), QStringList{"Could not open the specified file for read access!"});
    EXPECT_EQ(rxCount->text(), "7");
    window->close();
}

TEST_F(Qx6583FilesTest, FilesFollowTheFamilysFigures)
{
    for (const std::uint16_t chip : {0x6583, 0x6586}) {
        board_ = AddBoard(0x6583, chip, chip == 0x6583 ? 1 : 2);
        MakeDialog();
        QWidget* window = Start(Listed(chip == 0x6583 ? 1 : 2));
        ASSERT_NE(window, nullptr);
        const QString id = QString::number(chip, 16);
        FamilyFileFigures f;
        f.chip = QStringLiteral("QX") + id;
        f.configExtension = QStringLiteral("vnts") + id;
        f.stateExtension = QStringLiteral("stat") + id;
        f.configSize = 34272;
        f.notesOffset = 1504;
        f.configWords = {{4, 100}, {8, 2405}, {32, 0}, {40, 123}, {64, 30}, {208 + 1288, 1}, {208 + 1292, 1}};
        f.stateWords = 64;
        // 0xDF02 + i in word i; the radio's registers past the 64th are not stored.
        f.stateRegisters = {{0, 0xDF02}, {0x0F, 0xDF11}, {63, 0xDF41}};
        f.unstoredRegisters = {0xDF42};
        sim::SimSoc& soc = Soc(board_);
        CheckFamilyFiles(window, *script_, f,
                         {[&soc](std::uint32_t a, std::uint32_t v) {
                              soc.SetXdata(static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(v));
                          },
                          [&soc](std::uint32_t a) { return soc.Xdata(static_cast<std::uint16_t>(a)); }},
                         FreshDir("qx6583_figures_" + id.toStdString()), [&] { Idle(window); });
        window->close();
        dlg_.reset();
    }
}

// The Register View record keeps the hidden RESET_N and VREG_EN boxes: a file with them off opens
// with them off and saves them so again.
TEST_F(Qx6583FilesTest, HiddenPinBoxesAreSavedAndLoaded)
{
    QWidget* window = OpenCalculation();
    ASSERT_NE(window, nullptr);
    const auto dir = FreshDir("qx6583_pins");
    Trigger(window, "Save configuration...", dir / "on.vnts6583");
    std::string config = ReadFile(dir / "on.vnts6583");
    ASSERT_EQ(config.size(), 34272u);
    constexpr std::size_t kResetN = 208 + 1288, kVregEn = 208 + 1292;
    EXPECT_EQ(U32At(config, kResetN), 1u);
    EXPECT_EQ(U32At(config, kVregEn), 1u);
    config[kResetN] = 0;
    config[kVregEn] = 0;
    io::WriteFileAtomic(dir / "off.vnts6583", config);
    Trigger(window, "Open configuration...", dir / "off.vnts6583");
    Trigger(window, "Save configuration...", dir / "again.vnts6583");
    const std::string again = ReadFile(dir / "again.vnts6583");
    EXPECT_EQ(U32At(again, kResetN), 0u);
    EXPECT_EQ(U32At(again, kVregEn), 0u);
    // Only RESET_N back on: each box keeps its own word.
    config[kResetN] = 1;
    io::WriteFileAtomic(dir / "one.vnts6583", config);
    Trigger(window, "Open configuration...", dir / "one.vnts6583");
    Trigger(window, "Save configuration...", dir / "one_again.vnts6583");
    const std::string one = ReadFile(dir / "one_again.vnts6583");
    EXPECT_EQ(U32At(one, kResetN), 1u);
    EXPECT_EQ(U32At(one, kVregEn), 0u);
    window->close();
}

TEST_F(Qx6583FilesTest, StateFileHoldsTheFirst64RegistersAndLoadsOnlyThose)
{
    QWidget* window = OpenBoard();
    ASSERT_NE(window, nullptr);
    const auto dir = FreshDir("qx6583_state");
    sim::SimSoc& soc = Soc(board_);
    soc.SetXdata(0xDF11, 0x7B);
    Trigger(window, "Save QX6583 state...", dir / "chip.stat6583");
    std::string state = ReadFile(dir / "chip.stat6583");
    ASSERT_EQ(state.size(), 256u);
    EXPECT_EQ(U32At(state, 0), soc.Xdata(0xDF02));
    EXPECT_EQ(U32At(state, 4 * 0x0F), 0x7Bu);

    // Loading writes 0xDF02-0xDF41 from the file and leaves the registers after them alone.
    state[4 * 0x0F] = 0x66;
    io::WriteFileAtomic(dir / "edited.stat6583", state);
    soc.SetXdata(0xDF50, 0x5A);
    soc.SetXdata(0xDF4F, 0x3C);
    Trigger(window, "Load QX6583 state...", dir / "edited.stat6583");
    EXPECT_EQ(soc.Xdata(0xDF11), 0x66);
    EXPECT_EQ(soc.Xdata(0xDF50), 0x5A);
    EXPECT_EQ(soc.Xdata(0xDF4F), 0x3C);
    window->close();
}

TEST_F(Qx6583FilesTest, RegisterTextMarksTheSettingsAndImportsBack)
{
    QWidget* window = OpenCalculation();
    ASSERT_NE(window, nullptr);
    const auto dir = FreshDir("qx6583_registers");
    Trigger(window, "Export QX6583 registers...", dir / "registers.txt");
    const std::string text = ReadFile(dir / "registers.txt");
    const std::string head = "\r\n:Reg:Data\tName (x = non-default)\r\n:DF02:0A\tMDMCTRL0H\r\n:DF03:E2\t";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The Normal View's registers and the TX test modes' are marked; the copy made before the
    // export holds the Normal View's values.
    EXPECT_NE(text.find(":DF11:65\tFSCTRLL (x)\r\n"), std::string::npos);
    EXPECT_NE(text.find(":DF0B:5F\tTXCTRLL (x)\r\n"), std::string::npos);
    EXPECT_NE(text.find(":DF3C:18\tDACTSTH (x)\r\n"), std::string::npos);
    EXPECT_NE(text.find(":DF54:29\tFSMTC1 (x)\r\n"), std::string::npos);
    EXPECT_NE(text.back(), '\n');

    // Import: lines of the form taken (up to the record's last value, 0xE101), others skipped,
    // registers the file does not name kept. Exported again from the Register View, so that no
    // copy from the Normal View comes between.
    io::WriteFileAtomic(dir / "import.txt", std::string("header\r\n:DF50:70\tIOCFG1\r\n:XY11:70\r\n:E102:55\r\n"
                                                        ":DF03:E7\r\n:DF5\r\n"));
    Trigger(window, "Import QX6583 registers...", dir / "import.txt");
    Named<QTabWidget>(window, "tab6023")->setCurrentIndex(1);
    Trigger(window, "Export QX6583 registers...", dir / "after.txt");
    const std::string after = ReadFile(dir / "after.txt");
    EXPECT_NE(after.find(":DF50:70\tIOCFG1\r\n"), std::string::npos);
    EXPECT_NE(after.find(":DF03:E7\tMDMCTRL0L\r\n"), std::string::npos);
    EXPECT_NE(after.find(":DF02:0A\tMDMCTRL0H\r\n"), std::string::npos);
    EXPECT_NE(after.find(":DF11:65\tFSCTRLL (x)\r\n"), std::string::npos);
    window->close();
}

TEST_F(Qx6583FilesTest, CodeExportInACalculationWindowTakesTheBlocks)
{
    QWidget* window = OpenCalculation();
    ASSERT_NE(window, nullptr);
    std::string chip;
    const auto seen = Export(window, &chip);
    ASSERT_EQ(seen.size(), 15u);
    const std::pair<const char*, std::uint32_t> first[] = {{"FSCTRLH", 0x41}, {"FSCTRLL", 0x65}, {"TXCTRLL", 0x5F}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].name, first[i].first);
        EXPECT_EQ(seen[i].value, first[i].second);
        EXPECT_EQ(seen[i].addressBytes, 1);
    }
    EXPECT_EQ(seen[10].name, "MDMCTRL1H");
    EXPECT_EQ(seen[12].name, "DACTSTH");
    EXPECT_EQ(seen[12].value, 0x18u);
    EXPECT_EQ(seen[14].name, "FSMTC1");
    EXPECT_EQ(chip, "6583");

    // An invalid frequency leaves no block: a beep and no dialog.
    auto* frequency = Named<QLineEdit>(window, "frequency6037");
    frequency->setText("2600");
    Q_EMIT frequency->textEdited(frequency->text());
    const int beeps = script_->Beeps();
    MenuItem(window, "Export QX6583 code...")->trigger();
    EXPECT_EQ(script_->Beeps(), beeps + 1);
    window->close();
}

TEST_F(Qx6583FilesTest, CodeExportWithABoardWritesThenReadsBackWithTheExtenderPort)
{
    QWidget* window = OpenBoard();
    ASSERT_NE(window, nullptr);
    ByText<QRadioButton>(window, "QX7386")->click();
    Named<CTabCtrlEx>(window, "testTabs6029")->setCurrentIndex(1);
    ASSERT_TRUE(Idle(window));
    Soc(board_).SetXdata(0xDF0C, 0x00);
    const auto seen = Export(window);
    ASSERT_EQ(seen.size(), 19u);
    EXPECT_EQ(seen[2].name, "TXCTRLL");
    EXPECT_EQ(seen[2].value, Soc(board_).Xdata(0xDF0B));
    // The Packet RX registers, written by the reset-and-write and read back.
    EXPECT_EQ(seen[14].name, "RXCTRL0H");
    EXPECT_EQ(seen[14].value, 0x32u);
    EXPECT_EQ(seen[17].name, "P1DIR");
    EXPECT_EQ(seen[17].address, 0xFEu);
    EXPECT_EQ(seen[17].value, Soc(board_).Sfr(0xFE));
    EXPECT_EQ(seen[18].name, "P1");
    EXPECT_EQ(seen[18].value, Soc(board_).Sfr(0x90));
    window->close();
}

} // namespace
} // namespace vnt::test

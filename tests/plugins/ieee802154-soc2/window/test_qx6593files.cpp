// The QX6593 window's files and code export through the device manager and the real module: the
// configuration file (34,272 bytes, the pages restored, a cut file refused), the state file (64
// words; TXFILTCFG neither saved nor loaded; a short file refused), the register text against its
// golden file and its import, and what the code export hands the library.
#include "platform/fileio.h"
#include "tests/plugins/ieee802154-soc2/window/qx6593fixture.h"
#include "tests/support/familyfiles.h"
#include "tests/support/testenv.h"

namespace vnt::test {
namespace {

class Qx6593FilesTest : public Qx6593WindowTest {
protected:
    QWidget* OpenCalculation()
    {
        AddChip(0x6593, 1);
        MakeDialog();
        EXPECT_NE(Listed(1), nullptr);
        return Start(CalculationEntry(0x6593));
    }
    std::vector<CodeExportRegister> Export(QWidget* window, std::string* chip = nullptr)
    {
        return ExportCode(window, "Export QX6593 code...", chip);
    }
};

TEST_F(Qx6593FilesTest, FilesFollowTheFamilysFigures)
{
    for (const std::uint16_t chip : {0x6593, 0x6597}) {
        const std::uint16_t did = chip == 0x6593 ? 1 : 2;
        QWidget* window = Open(chip, did);
        ASSERT_NE(window, nullptr);
        const QString id = QString::number(chip, 16);
        FamilyFileFigures f;
        f.chip = QStringLiteral("QX") + id;
        f.configExtension = QStringLiteral("vnts") + id;
        f.stateExtension = QStringLiteral("stat") + id;
        f.configSize = 34272;
        f.notesOffset = 1504;
        f.configWords = {{4, 100}, {32, 0}, {40, 123}, {64, 30}, {208 + 1288, 1}, {208 + 1292, 1}};
        f.stateWords = 64;
        // 0x6180 + i in word i; TXFILTCFG, the second range, is neither saved nor loaded.
        f.stateRegisters = {{0, 0x6180}, {0x10, 0x6190}, {63, 0x61BF}};
        f.unstoredRegisters = {0x61FA};
        auto board = board_[did];
        CheckFamilyFiles(window, *script_, f,
                         {[board](std::uint32_t a, std::uint32_t v) {
                              Soc(board).SetXdata(static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(v));
                          },
                          [board](std::uint32_t a) { return Soc(board).Xdata(static_cast<std::uint16_t>(a)); }},
                         FreshDir("qx6593_figures_" + id.toStdString()), [&] { Idle(window); });
        window->close();
    }
}

TEST_F(Qx6593FilesTest, ConfigurationRoundTripAndCutFileRefused)
{
    QWidget* window = OpenCalculation();
    ASSERT_NE(window, nullptr);
    const auto dir = FreshDir("qx6593_configuration");
    Trigger(window, "Save configuration...", dir / "defaults.vnts6593");
    const std::string defaults = ReadFile(dir / "defaults.vnts6593");
    ASSERT_EQ(defaults.size(), 34272u);
    // Main window, Normal View, TX test modes, Packet RX and Packet TX as the defaults put them; the
    // Register View record ends with "Insert length" off and the RESET_N and VREG_EN boxes on.
    const std::pair<std::size_t, std::uint32_t> words[] = {
        {0, 100}, {4, 100},  {8, 2405}, {12, 2},   {16, 1},   {20, 0},  {24, 0}, {28, 1},
        {32, 0},  {36, 0},   {40, 123}, {44, 100}, {48, 1},   {52, 0},  {56, 0}, {60, 0},
        {64, 30}, {68, 100}, {72, 0},   {1492, 0}, {1496, 1}, {1500, 1}};
    for (const auto& [at, value] : words)
        EXPECT_EQ(U32At(defaults, at), value) << at;
    // The Register View's edited values hold the table's reset values: TXPOWER 0x06 at offset 0x10.
    EXPECT_EQ(U32At(defaults, 208 + 48 + 4 * 0x10), 0x06u);

    // Changed pages come back from the file after a reset.
    auto* power = Named<QComboBox>(window, "power6134");
    Named<QCheckBox>(window, "extender6322")->click();
    power->setCurrentIndex(7);
    Q_EMIT power->activated(7);
    Named<QTabWidget>(window, "testTabs6029")->setCurrentIndex(1);
    power->setCurrentIndex(7);
    Q_EMIT power->activated(7);
    Named<QLineEdit>(window, "rxCount6094")->setText("7");
    Trigger(window, "Save configuration...", dir / "changed.vnts6593");
    const std::string changed = ReadFile(dir / "changed.vnts6593");
    EXPECT_EQ(U32At(changed, 12), 7u);
    EXPECT_EQ(U32At(changed, 20), 1u);
    EXPECT_EQ(U32At(changed, 24), 1u);
    EXPECT_EQ(U32At(changed, 44), 7u);

    script_->AnswerMessage(ui::IDNO); // reset without saving first
    MenuItem(window, "Reset configuration...")->trigger();
    ASSERT_TRUE(Idle(window));
    EXPECT_EQ(power->currentText(), "1");
    Trigger(window, "Open configuration...", dir / "changed.vnts6593");
    EXPECT_TRUE(Named<QCheckBox>(window, "extender6322")->isChecked());
    // The stored position in the extender's list: "13" dBm, TXPOWER 0x85.
    EXPECT_EQ(power->currentText(), "13");
    EXPECT_TRUE(RegisterText(window).contains("TXPOWER = 0x85"));
    EXPECT_EQ(Named<QLineEdit>(window, "rxCount6094")->text(), "7");

    // A cut file: the read-access text and nothing applied.
    io::WriteFileAtomic(dir / "cut.vnts6593", defaults.substr(0, 34271));
    script_->Clear();
    Trigger(window, "Open configuration...", dir / "cut.vnts6593");
    EXPECT_EQ(script_->Messages(), QStringList{"Could not open the specified file for read access!"});
    EXPECT_EQ(power->currentText(), "13");
    window->close();
}

TEST_F(Qx6593FilesTest, StateFileHoldsTheRadioRegistersWithoutTxfiltcfg)
{
    auto board = AddChip(0x6593, 1);
    MakeDialog();
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    const auto dir = FreshDir("qx6593_state");
    sim::SimSoc& soc = Soc(board);
    soc.SetXdata(0x6190, 0x7B);
    Trigger(window, "Save QX6593 state...", dir / "chip.stat6593");
    std::string state = ReadFile(dir / "chip.stat6593");
    ASSERT_EQ(state.size(), 256u);
    EXPECT_EQ(U32At(state, 4 * 0x10), 0x7Bu);

    state[4 * 0x10] = 0x66;
    io::WriteFileAtomic(dir / "edited.stat6593", state);
    soc.SetXdata(0x61FA, 0x0C);
    Trigger(window, "Load QX6593 state...", dir / "edited.stat6593");
    EXPECT_EQ(soc.Xdata(0x6190), 0x66);
    EXPECT_EQ(soc.Xdata(0x61FA), 0x0C);

    // A file shorter than 256 bytes: the read-access text and the chip not written.
    io::WriteFileAtomic(dir / "short.stat6593", state.substr(0, 255));
    script_->Clear();
    Trigger(window, "Load QX6593 state...", dir / "short.stat6593");
    EXPECT_EQ(script_->Messages(), QStringList{"Could not open the specified file for read access!"});
    EXPECT_EQ(soc.Xdata(0x6190), 0x66);
    window->close();
}

TEST_F(Qx6593FilesTest, RegisterTextMatchesItsGoldenFileAndImportsBack)
{
    QWidget* window = OpenCalculation();
    ASSERT_NE(window, nullptr);
    const auto dir = FreshDir("qx6593_registers");
    // Packet RX selected: FRMFILT0 is the test's register.
    Named<QTabWidget>(window, "testTabs6029")->setCurrentIndex(1);
    Trigger(window, "Export QX6593 registers...", dir / "registers.txt");
    EXPECT_EQ(ReadFile(dir / "registers.txt"), ReadFile(VANTREL_QX6593_GOLDEN_DIR "/registers_qx6593.txt"));

    // Import: a line naming 6190 is taken, one naming 8000 (past the record's last value) is not.
    io::WriteFileAtomic(dir / "import.txt", std::string("header\r\n:6190:F5\tTXPOWER\r\n:8000:55\r\n:61AB:2A\r\n"));
    Trigger(window, "Import QX6593 registers...", dir / "import.txt");
    Named<QTabWidget>(window, "tab6023")->setCurrentIndex(1);
    Trigger(window, "Export QX6593 registers...", dir / "after.txt");
    const std::string after = ReadFile(dir / "after.txt");
    EXPECT_NE(after.find(":6190:F5\tTXPOWER (x)\r\n"), std::string::npos);
    EXPECT_NE(after.find(":61AB:2A\tRXCTRL\r\n"), std::string::npos);
    EXPECT_NE(after.find(":6180:0C\tFRMFILT0 (x)\r\n"), std::string::npos);
    window->close();
}

TEST_F(Qx6593FilesTest, CodeExportInACalculationWindowWithTheExtender)
{
    QWidget* window = OpenCalculation();
    ASSERT_NE(window, nullptr);
    std::string chip;
    auto seen = Export(window, &chip);
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(chip, "6593");
    EXPECT_EQ(seen[0].name, "FREQCTRL");
    EXPECT_EQ(seen[0].value, 0x0Bu);
    EXPECT_EQ(seen[4].name, "TXFILTCFG");
    EXPECT_EQ(seen[4].address, 0x61FAu);
    EXPECT_EQ(seen[7].name, "MDMTEST1");

    Named<QCheckBox>(window, "extender6322")->click();
    Named<QTabWidget>(window, "testTabs6029")->setCurrentIndex(1);
    seen = Export(window);
    ASSERT_EQ(seen.size(), 10u);
    const std::pair<const char*, std::uint32_t> ports[] = {
        {"P0", 0x80}, {"P0DIR", 0x80}, {"P1", 0x10}, {"P1DIR", 0x12}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[5 + i].name, ports[i].first);
        EXPECT_EQ(seen[5 + i].value, ports[i].second);
    }
    EXPECT_EQ(seen[9].name, "FRMFILT0");
    EXPECT_EQ(seen[9].value, 0x0Cu);

    // An invalid packet count leaves the test without registers: a beep and no dialog.
    Named<QLineEdit>(window, "rxCount6094")->setText("0");
    const int beeps = script_->Beeps();
    MenuItem(window, "Export QX6593 code...")->trigger();
    EXPECT_EQ(script_->Beeps(), beeps + 1);
    window->close();
}

TEST_F(Qx6593FilesTest, CodeExportWithABoardWritesThenReadsBack)
{
    auto board = AddChip(0x6593, 1);
    MakeDialog();
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    Soc(board).SetXdata(0x61FA, 0x00);
    const auto seen = Export(window);
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(Soc(board).Xdata(0x61FA), 0x09);
    EXPECT_EQ(seen[4].value, 0x09u);
    EXPECT_EQ(seen[5].name, "FRMCTRL0");
    EXPECT_EQ(seen[5].value, Soc(board).Xdata(0x6189));
    window->close();
}

} // namespace
} // namespace vnt::test

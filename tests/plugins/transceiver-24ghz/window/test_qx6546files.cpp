// The QX6546 window's File menu end to end: configuration, state and register text files and the
// code export, on the real VNTS6546.so opened by the device manager on a simulated board.
#include <QComboBox>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "framework/registers/registerviewpage.h"
#include "framework/registers/regviewsettings.h"
#include "tests/support/codeexportcapture.h"
#include "tests/support/ezusbwindowtest.h"
#include "tests/support/familyfiles.h"
#include "tests/support/testenv.h"
#include "tests/support/windowjobs.h"

namespace {

// Drives the window's menu commands the way a user would and judges them by the bytes written, the
// widgets and the simulated chip's registers. A test first gets a window, from Open for a board or
// from the calculation entry, and then changes widgets or registers. Command queues the file
// dialog's answer, triggers the menu item and waits for the window's jobs, so files and registers
// can be inspected as soon as it returns. The refusal tests set up a value that a partial load
// would overwrite, then check that it survived.
constexpr std::size_t kConfigurationSize = 34812;
// Offsets of the records in the configuration file.
constexpr std::size_t kNormalViewAt = 8;
// The terms add up to 424. The first two step over the 8 leading bytes and the Normal View's ten
// 4-byte words, so a change in the size of an earlier record moves this offset.
constexpr std::size_t kFhNetworkAt = 8 + 40 + 8 + 24 + 328 + 16;
// The notes take the last 32768 bytes, so they begin at 34812 - 32768 = 2044, the same figure the
// family check below is given as notesOffset.
constexpr std::size_t kNotesAt = kConfigurationSize - 32768;

// The helpers dereference window_ without a check, so a test has to assert that its window exists
// before it uses them.
class Qx6546FilesTest : public vnt::test::EzUsbWindowTest {
protected:
    Qx6546FilesTest() : EzUsbWindowTest(vnt::sim::kEzUsbKindQx6546, "QX6546") {}

    // Lists a simulated board under the given number and starts the window on that list entry. The
    // tests check the result for null before going on. The directory comes from FreshDir under one
    // shared name, so tests must not count on files left by another test.
    QWidget* Open(int boardNumber)
    {
        MakeDialog();
        board_ = AddBoard(boardNumber);
        window_ = Start(Listed(static_cast<std::uint32_t>(boardNumber)));
        dir_ = vnt::test::FreshDir("qx6546_files");
        return window_;
    }
    // The file answer has to be queued before the trigger, because the menu item asks for its file
    // while it is being handled. A failed ASSERT here leaves only this helper; the calling test
    // records the failure and carries on.
    void Command(const char* item, const std::filesystem::path& file)
    {
        script_->AnswerFile(QString::fromStdString(file.string()));
        MenuItem(window_, QString::fromLatin1(item))->trigger();
        // The state commands reach the chip on the window's job.
        ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    }
    CColorEdit* Frequency() const { return window_->findChild<CColorEdit*>(QStringLiteral("frequency6037")); }
    // QLineEdit's setText does not emit textEdited, which stands for typing by the user, so the
    // signal is emitted by hand. Without it the window would not be told of an edit.
    void SetFrequency(const QString& text) const
    {
        Frequency()->setText(text);
        Q_EMIT Frequency()->textEdited(text);
    }
    // Identifies the box by its content: exactly two entries, the second being GFSK. Changing that
    // list makes this return null, and the callers use the result unchecked.
    QComboBox* Modulation() const
    {
        for (QComboBox* c : window_->findChildren<QComboBox*>())
            if (c->count() == 2 && c->itemText(1) == QStringLiteral("GFSK"))
                return c;
        return nullptr;
    }
    // Takes a snapshot of the Register View's settings through the page's own save method, so
    // states before and after an import can be compared as values.
    CRegisterViewSettings RegisterViewRecord() const
    {
        CRegisterViewSettings record;
        window_->findChild<CRegisterViewPage*>()->SaveSettings(record);
        return record;
    }

    std::shared_ptr<vnt::sim::SimEzUsbBoard> board_;
    QWidget* window_ = nullptr;
    std::filesystem::path dir_;
};

// Binary mode keeps line ends and zero bytes as stored, which the size and byte comparisons rely
// on. A file that cannot be opened reads as an empty string.
std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads four bytes as a little-endian number, starting from the highest: 81 09 00 00 gives 0x0981
// = 2433. The cast to an unsigned byte keeps 0x81 from being sign-extended over the upper bits.
// The caller must make sure that at + 3 lies inside the string.
std::uint32_t Word(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

} // namespace

TEST_F(Qx6546FilesTest, ConfigurationRoundTripsWholeAndAShortFileChangesNothing)
{
    ASSERT_NE(Open(2), nullptr);
    ShowTab(window_, QStringLiteral("Register View"));

    // The defaults: nine records, 34,812 bytes; the Normal View's and the FH network's at their offsets.
    Command("Save configuration...", dir_ / "defaults.vnts6546");
    const std::string defaults = Read(dir_ / "defaults.vnts6546");
    // An ASSERT, because the word reads below index into the string without a range check.
    ASSERT_EQ(defaults.size(), kConfigurationSize);
    const std::uint32_t normalView[10] = {20, 2433, 0, 0, 0, 0, 1, 60, 11, 0};
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(Word(defaults, kNormalViewAt + 4 * i), normalView[i]) << i;
    EXPECT_EQ(Word(defaults, kFhNetworkAt), 2u); // the board's number is the own node
    EXPECT_EQ(defaults[kFhNetworkAt + 4], '\0');

    // Settings of several records changed, saved, reset, opened again: the same bytes come out.
    SetFrequency(QStringLiteral("2450"));
    Modulation()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, the signal of a user's choice, so it is sent by
    // hand.
    Q_EMIT Modulation()->activated(1);
    QWidget* fh = ShowTab(window_, QStringLiteral("FH Network"));
    script_->AnswerFile(QString::fromStdString((dir_ / "in").string()));
    Button(fh, QStringLiteral("Set destination folder:"))->click();
    window_->findChild<QWidget*>(QStringLiteral("CNotesPage"))
        ->findChild<QPlainTextEdit*>()
        ->setPlainText(QStringLiteral("bench 4"));
    Command("Save configuration...", dir_ / "first.vnts6546");
    const std::string first = Read(dir_ / "first.vnts6546");
    ASSERT_EQ(first.size(), kConfigurationSize);
    EXPECT_EQ(Word(first, kNormalViewAt + 4), 2450u);
    // The folder is stored with a slash added and a terminating zero, hence the size plus 2. The
    // explicit length of 2 keeps that zero in the expected string.
    EXPECT_EQ(first.substr(kFhNetworkAt + 4, (dir_ / "in").string().size() + 2),
              (dir_ / "in").string() + std::string("/\0", 2));

    // Queued before the reset asks its question. Answering No still ends in the defaults, as the
    // checks after the reset show.
    script_->AnswerMessage(vnt::ui::IDNO);
    MenuItem(window_, QStringLiteral("Reset configuration..."))->trigger();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(Frequency()->text(), QStringLiteral("2433"));
    EXPECT_EQ(Modulation()->currentIndex(), 0);
    Command("Open configuration...", dir_ / "first.vnts6546");
    EXPECT_EQ(Frequency()->text(), QStringLiteral("2450"));
    EXPECT_EQ(Modulation()->currentIndex(), 1);
    Command("Save configuration...", dir_ / "second.vnts6546");
    // Comparing whole files also covers settings that no widget check here looks at.
    EXPECT_EQ(Read(dir_ / "second.vnts6546"), first);
    EXPECT_EQ(first.substr(kNotesAt, 8), std::string("bench 4\0", 8));

    // One byte short: refused before any record applies.
    std::ofstream(dir_ / "short.vnts6546", std::ios::binary) << first.substr(0, kConfigurationSize - 1);
    // 2440 is neither the default 2433 nor the 2450 in the file, so both a reset and a partial
    // load would show.
    SetFrequency(QStringLiteral("2440"));
    Command("Open configuration...", dir_ / "short.vnts6546");
    EXPECT_EQ(script_->Messages().back(), QStringLiteral("Could not open the specified file for read access!"));
    EXPECT_EQ(Frequency()->text(), QStringLiteral("2440"));
    window_->close();
}

TEST_F(Qx6546FilesTest, FilesFollowTheFamilysFigures)
{
    ASSERT_NE(Open(3), nullptr);
    vnt::test::FamilyFileFigures f;
    f.chip = QStringLiteral("QX6546");
    f.configExtension = QStringLiteral("vnts6546");
    f.stateExtension = QStringLiteral("stat6546");
    f.stateSaveKind = QStringLiteral("configuration");
    f.configSize = 34812;
    f.notesOffset = 2044;
    // The Normal View's defaults: crystal accuracy 20, 2433 MHz, ..., 60 and 11 in its last words.
    f.configWords = {{4, 100}, {8, 20}, {12, 2433}, {36, 60}, {40, 11}};
    f.stateWords = 128;
    f.stateWordBytes = 2;
    f.valueMask = 0xFFFF;
    // Word n holds register n; MAIN (a write with RESET_N low resets the chip) keeps its own value.
    f.stateRegisters = {{0x00, 0x00, false, false}, {0x02, 0x02}, {0x2D, 0x2D}, {0x3F, 0x3F}};
    // A local copy of the shared pointer lets the two lambdas capture the board by value and keep
    // it alive without going through the fixture.
    auto board = board_;
    vnt::test::CheckFamilyFiles(
        window_, *script_, f,
        {[board](std::uint32_t a, std::uint32_t v) {
             board->SetRegister(static_cast<std::uint8_t>(a), static_cast<std::uint16_t>(v));
         },
         [board](std::uint32_t a) { return std::uint32_t{board->Register(static_cast<std::uint8_t>(a))}; }},
        dir_);
}

TEST_F(Qx6546FilesTest, StateFileHoldsTheRegistersAsWordsAndAShortOneIsRefused)
{
    ASSERT_NE(Open(0), nullptr);
    board_->SetRegister(0x02, 0x1234);
    board_->SetRegister(0x2D, 0xBEEF);
    Command("Save QX6546 state...", dir_ / "s.stat6546");
    const std::string state = Read(dir_ / "s.stat6546");
    ASSERT_EQ(state.size(), 256u);
    // Registers are two bytes wide, low byte first: register 0x02 sits at offset 4 and 0x2D at
    // 0x5A. The test values have two different bytes, so swapped order would fail.
    EXPECT_EQ(state.substr(4, 2), "\x34\x12");
    EXPECT_EQ(state.substr(0x5A, 2), "\xEF\xBE");

    // Cleared so that only the load can bring the saved values back.
    board_->SetRegister(0x02, 0);
    board_->SetRegister(0x2D, 0);
    Command("Load QX6546 state...", dir_ / "s.stat6546");
    EXPECT_EQ(board_->Register(0x02), 0x1234);
    EXPECT_EQ(board_->Register(0x2D), 0xBEEF);

    // 255 bytes: refused, the chip untouched.
    std::ofstream(dir_ / "short.stat6546", std::ios::binary) << std::string(255, '\0');
    Command("Load QX6546 state...", dir_ / "short.stat6546");
    EXPECT_EQ(script_->Messages().back(), QStringLiteral("Could not open the specified file for read access!"));
    // The short file is all zeros, so applying even its first words would have cleared this
    // register.
    EXPECT_EQ(board_->Register(0x02), 0x1234);
    window_->close();
}

TEST_F(Qx6546FilesTest, RegisterTextMarksTheSelectedTestsRegistersAndImportsBack)
{
    ASSERT_NE(Open(0), nullptr);
    ShowTab(window_, QStringLiteral("Simple RX"));
    ShowTab(window_, QStringLiteral("Normal View"));
    Command("Export QX6546 registers...", dir_ / "r.txt");
    const std::string text = Read(dir_ / "r.txt");
    EXPECT_EQ(text, Read(VANTREL_QX6546_GOLDEN_DIR "/registers_qx6546.txt"));

    // Import: the header and the names after the values are skipped; lines without a hex digit
    // after their first ':' are skipped.
    const CRegisterViewSettings before = RegisterViewRecord();
    // The last line has no line end, so the import must also accept an unterminated line.
    std::ofstream(dir_ / "i.txt", std::ios::binary) << "\r\n:Reg:Data\tName (x = non-default)\r\n"
                                                       ":02:1234\tFSDIV (x)\r\n"
                                                       ":XY:5555\r\n"
                                                       ":21:00AB\tGRDEC";
    Command("Import QX6546 registers...", dir_ / "i.txt");
    CRegisterViewSettings after = RegisterViewRecord();
    EXPECT_EQ(after.edited[0x02], 0x1234u);
    EXPECT_EQ(after.edited[0x21], 0x00ABu);
    // With the two imported registers put back, the whole array must equal the earlier snapshot,
    // which proves that no other register was changed.
    after.edited[0x02] = before.edited[0x02];
    after.edited[0x21] = before.edited[0x21];
    EXPECT_EQ(after.edited, before.edited);

    // The file exported before gives every value back.
    Command("Import QX6546 registers...", dir_ / "r.txt");
    EXPECT_EQ(RegisterViewRecord().edited, before.edited);
    window_->close();
}

TEST_F(Qx6546FilesTest, CodeExportHandsOverTheElevenRegistersAndTheSummary)
{
    ASSERT_NE(Open(0), nullptr);
    ShowTab(window_, QStringLiteral("Normal View"));
    Modulation()->setCurrentIndex(1);
    Q_EMIT Modulation()->activated(1);
    // Cleared so that the FSDIV value checked later has to come from the export's own writes.
    board_->SetRegister(0x02, 0);

    const vnt::test::CodeExportCapture exported = vnt::test::CaptureCodeExport(
        [&] { MenuItem(window_, QStringLiteral("Export QX6546 code..."))->trigger(); }, true);
    const std::vector<CodeExportRegister>& seen = exported.registers;
    // The Normal View's settings went to the chip and were read back.
    EXPECT_EQ(board_->Register(0x02), 0x0980);
    // The expected hand-over order, which does not follow the addresses; the loop compares
    // position by position.
    const std::pair<const char*, std::uint32_t> order[] = {
        {"FSDIV", 0x02}, {"MANAND", 0x0D}, {"MDMCTRL", 0x03}, {"MDMTST0", 0x14}, {"MDMTST1", 0x15}, {"FSMTC", 0x0B},
        {"FREND", 0x05}, {"IOCFG", 0x08},  {"GRMDM", 0x20},   {"GRDEC", 0x21},   {"LMTST", 0x12}};
    ASSERT_EQ(seen.size(), 11u);
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(seen[i].name, order[i].first) << i;
        EXPECT_EQ(seen[i].address, order[i].second) << i;
        EXPECT_EQ(seen[i].addressBytes, 1);
        EXPECT_EQ(seen[i].valueBytes, 2);
        EXPECT_EQ(seen[i].value, board_->Register(static_cast<std::uint8_t>(order[i].second))) << i;
    }
    // 0x0800 | (2432 & 0x3FF) = 0x0980: the divider is set 1 MHz below the 2433 MHz that the
    // summary reports.
    EXPECT_EQ(seen[0].value, 0x0980u);
    EXPECT_EQ(exported.chipType, "6546");
    for (const char* line : {"Product = QX6546", "Crystal accuracy = 20 ppm", "RF frequency = 2433 MHz",
                             "RF output power = 0.0 dBm", "RF modulation = GFSK"})
        EXPECT_NE(exported.output.find(line), std::string::npos) << line << "\n" << exported.output;
    window_->close();
}

TEST_F(Qx6546FilesTest, CodeExportOfACalculationWindowWithInvalidInputsOnlyBeeps)
{
    // Open is not used, since this window belongs to no board; board_ and dir_ stay empty here.
    MakeDialog();
    AddBoard(0);
    ASSERT_NE(Listed(0), nullptr);
    window_ = Start(CalculationEntry());
    ASSERT_NE(window_, nullptr);
    // 2600 lies above the 2500 MHz upper limit, which makes the inputs invalid.
    SetFrequency(QStringLiteral("2600"));
    // Counted just before the export, so earlier beeps do not matter and exactly one more is
    // required.
    const int beeps = script_->Beeps();
    EXPECT_FALSE(vnt::test::CaptureCodeExport([&] {
                     MenuItem(window_, QStringLiteral("Export QX6546 code..."))->trigger();
                 }).opened);
    EXPECT_EQ(script_->Beeps(), beeps + 1);
    window_->close();
}

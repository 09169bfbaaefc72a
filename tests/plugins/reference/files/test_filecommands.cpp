// The File menu's configuration, state and register text commands in a plug-in window, on a
// calculation window and on a simulated board, with scripted file dialogs.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPointer>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

#include "framework/registers/regviewsettings.h"
#include "platform/fileio.h"
#include "plugins/kit/files/configurationfile.h"
#include "plugins/kit/files/filecommands.h"
#include "plugins/kit/shell/viewtabdlg.h"
#include "plugins/reference/ui/shell/referencefiles.h"
#include "sim/chips/chipmodels.h"
#include "tests/plugins/reference/files/fakefamily.h"
#include "tests/plugins/reference/shell/shellfixture.h"
#include "tests/support/familyfiles.h"
#include "tests/support/testenv.h"

namespace fs = std::filesystem;
using vnt::io::Bytes;

namespace vnt::test {
namespace {

const QString kWriteFailure = QStringLiteral("Could not open the specified file for write access!");
const QString kReadFailure = QStringLiteral("Could not open the specified file for read access!");

Bytes Read(const fs::path& p)
{
    auto b = vnt::io::ReadFile(p);
    return b ? *b : Bytes{};
}

void WriteRaw(const fs::path& p, const std::string& s)
{
    std::ofstream out(p, std::ios::binary);
    out << s;
}

class FileCommandsTest : public PluginWindowTest {
protected:
    void SetUp() override
    {
        PluginWindowTest::SetUp();
        dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override
    {
        delete dlg.data();
        PluginWindowTest::TearDown();
    }

    CPluginMainDlg* Open(vnt_dlg_data_t* r)
    {
        rec = r;
        dlg = new CPluginMainDlg(rec, family);
        CallLog().clear();
        return dlg;
    }

    // Runs a File menu command with the given answer to its file dialog.
    void Run(int command, const fs::path& path)
    {
        script->AnswerFile(QString::fromStdString(path.string()));
        dlg->OnCommand(command);
        // The state commands reach the chip on the window's job.
        ASSERT_TRUE(WaitForJob(dlg));
    }

    FakeNormalView* View() { return FakeView(dlg); }
    std::uint32_t ChipRegister(std::uint32_t a) { return dlg->GetChipAccess()->ReadRegister(a); }

    FakeFamily family;
    vnt_dlg_data_t* rec = nullptr;
    QPointer<CPluginMainDlg> dlg;
    fs::path dir;
};

// Everything the user set comes back from a saved configuration, in the parts' order.
TEST_F(FileCommandsTest, ConfigurationSavesEveryRecordAndReopensItInOrder)
{
    Open(CalcRecord(0x7302));
    dlg->SetPollingInterval(5000);
    dlg->SetPacketTxSpeed(1);
    View()->entered.rfFrequency = 2450.5;
    View()->entered.testTab = 3;
    for (int tab = 0; tab < TEST_TAB_COUNT; ++tab) {
        Bytes& r = View()->Panel(tab)->record;
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = static_cast<std::uint8_t>(tab * 40 + i);
    }
    dlg->editedValues[0x0D] = 0x33;
    dlg->editedValues[0x3F] = 0x44;
    const QString notes(32767, QLatin1Char('n')); // the edit's limit
    dlg->ViewTabs()->Notes()->Edit()->setPlainText(notes);

    const fs::path file = dir / "setup.vntsQX7302";
    Run(ID_FILE_SAVE_CONFIG, file);
    ASSERT_EQ(script->shown().size(), 1u);
    EXPECT_EQ(script->shown()[0].kind, ui::Shown::SaveFile);
    EXPECT_EQ(script->shown()[0].caption,
              QStringLiteral("Vantrel\u00AE Studio configuration for QX7302 (*.vntsQX7302);;All files (*)"));

    const Bytes bytes = Read(file);
    ASSERT_EQ(bytes.size(), 34732u);
    EXPECT_EQ((Bytes{bytes.begin(), bytes.begin() + 8}), (Bytes{1, 0, 0, 0, 0x88, 0x13, 0, 0}));
    Bytes nv(CNormalViewSettings::kSize);
    View()->entered.Encode(nv.data());
    EXPECT_EQ((Bytes{bytes.begin() + 8, bytes.begin() + 128}), nv);
    EXPECT_EQ((Bytes{bytes.begin() + 196, bytes.begin() + 540}), View()->Panel(TEST_TAB_PACKET_TX)->record);
    EXPECT_EQ(bytes[576 + 48 + 4 * 0x0D], 0x33);
    EXPECT_EQ(bytes[576 + 48 + 4 * 0x3F], 0x44);
    EXPECT_EQ(bytes[1964], 'n');
    EXPECT_EQ(bytes[1964 + 32766], 'n');
    EXPECT_EQ(bytes[1964 + 32767], 0);

    // Change everything, then open the file again.
    const CNormalViewSettings saved = View()->entered;
    std::vector<Bytes> panels;
    for (int tab = 0; tab < TEST_TAB_COUNT; ++tab) {
        panels.push_back(View()->Panel(tab)->record);
        std::fill(View()->Panel(tab)->record.begin(), View()->Panel(tab)->record.end(), 0);
    }
    dlg->SetPollingInterval(100);
    dlg->SetPacketTxSpeed(0);
    View()->entered = CNormalViewSettings{};
    dlg->editedValues[0x0D] = 0;
    dlg->ViewTabs()->Notes()->Edit()->setPlainText(QString());
    CallLog().clear();
    script->Clear();

    Run(ID_FILE_OPEN_CONFIG, file);
    EXPECT_EQ(script->Messages(), QStringList());
    EXPECT_EQ(dlg->GetPollingInterval(), 5000u);
    EXPECT_EQ(dlg->GetPacketTxSpeed(), 1u);
    EXPECT_EQ(View()->entered, saved);
    for (int tab = 0; tab < TEST_TAB_COUNT; ++tab)
        EXPECT_EQ(View()->Panel(tab)->record, panels[static_cast<std::size_t>(tab)]) << tab;
    EXPECT_EQ(dlg->editedValues[0x0D], 0x33u);
    EXPECT_EQ(dlg->editedValues[0x3F], 0x44u);
    EXPECT_EQ(dlg->ViewTabs()->Notes()->Edit()->toPlainText(), notes);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"normal view load", "simple RX load", "simple TX load",
                                                   "packet RX load", "packet TX load", "PER test load"}));
}

// A file cut short is refused whole: nothing of it is applied.
TEST_F(FileCommandsTest, ConfigurationCutShortIsRefusedBeforeAnythingIsApplied)
{
    Open(CalcRecord(0x7302));
    const fs::path file = dir / "cut.vntsQX7302";
    dlg->SetPollingInterval(5000);
    Run(ID_FILE_SAVE_CONFIG, file);
    Bytes bytes = Read(file);
    bytes.pop_back(); // the notes' last byte is missing
    ASSERT_TRUE(vnt::io::WriteFileAtomic(file, bytes));

    dlg->SetPollingInterval(1000);
    dlg->editedValues[0x0A] = 0x12;
    CallLog().clear();
    script->Clear();
    Run(ID_FILE_OPEN_CONFIG, file);
    EXPECT_EQ(script->Messages(), QStringList{kReadFailure});
    EXPECT_TRUE(CallLog().empty());
    EXPECT_EQ(dlg->GetPollingInterval(), 1000u);
    EXPECT_EQ(dlg->editedValues[0x0A], 0x12u);
}

// A configuration of another chip of the family loads without a word; the notes block is cut at
// its last byte when a file written elsewhere has no NUL there.
TEST_F(FileCommandsTest, ConfigurationOfAnotherChipAndUnterminatedNotesLoad)
{
    Open(CalcRecord(0x7302));
    const fs::path file = dir / "other.vntsQX7302";
    Run(ID_FILE_SAVE_CONFIG, file);
    Bytes bytes = Read(file);
    std::fill(bytes.begin() + 1964, bytes.end(), 'z');
    ASSERT_TRUE(vnt::io::WriteFileAtomic(file, bytes));
    delete dlg.data();

    Open(CalcRecord(0x8203));
    script->Clear();
    Run(ID_FILE_OPEN_CONFIG, file);
    EXPECT_EQ(script->Messages(), QStringList());
    EXPECT_EQ(dlg->ViewTabs()->Notes()->Edit()->toPlainText(), QString(32767, QLatin1Char('z')));
}

// The chip's registers go to the state file and come back from it; a short file loads as far as
// it goes and zeros the rest of the range.
TEST_F(FileCommandsTest, StateFileCarriesTheChipRegisters)
{
    Open(BoardRecord(0x7302, 3));
    ASSERT_NE(dlg->GetChipAccess(), nullptr);
    dlg->GetChipAccess()->WriteRegister(0x0A, 0x07);
    dlg->GetChipAccess()->WriteRegister(0x0D, 0x5D);

    const fs::path file = dir / "chip.statQX7302";
    Run(ID_FILE_SAVE_STATE, file);
    EXPECT_EQ(script->shown()[0].caption,
              QStringLiteral("Vantrel\u00AE Studio setup files for QX7302 (*.statQX7302);;All files (*)"));
    const Bytes bytes = Read(file);
    ASSERT_EQ(bytes.size(), 256u);
    for (std::uint32_t a = 0; a < 64; ++a) {
        vnt::io::RecordReader r(bytes.data() + 4 * a, 4);
        std::uint32_t word = 0;
        ASSERT_TRUE(r.U32(word));
        EXPECT_EQ(word, a < 0x3C ? ChipRegister(a) : 0u) << a;
    }
    EXPECT_EQ(bytes[4 * 0x0A], 0x07);
    EXPECT_EQ(bytes[4 * 0x0D], 0x5D);

    // Load a changed image: the chip takes it and the window shows it.
    Bytes changed = bytes;
    changed[4 * 0x0A] = 0x11;
    changed[4 * 0x20] = 0xF0;
    ASSERT_TRUE(vnt::io::WriteFileAtomic(file, changed));
    Run(ID_FILE_LOAD_STATE, file);
    EXPECT_EQ(ChipRegister(0x0A), 0x11u);
    EXPECT_EQ(ChipRegister(0x20), 0xF0u);
    EXPECT_EQ(dlg->readValues[0x0A], 0x11u) << "the registers are read back";

    // 100 bytes: registers 0x00-0x18 from the file, zeros for the rest of the range.
    changed.resize(100);
    ASSERT_TRUE(vnt::io::WriteFileAtomic(file, changed));
    Run(ID_FILE_LOAD_STATE, file);
    EXPECT_EQ(ChipRegister(0x0A), 0x11u);
    EXPECT_EQ(ChipRegister(0x20), 0u);
    EXPECT_EQ(script->Messages(), QStringList());
}

TEST_F(FileCommandsTest, StateFileWithoutAChipIsZerosAndLoadingOnlyRefreshes)
{
    Open(CalcRecord(0x7302));
    const fs::path file = dir / "calc.statQX7302";
    Run(ID_FILE_SAVE_STATE, file);
    EXPECT_EQ(Read(file), Bytes(256, 0));
    WriteRaw(file, std::string(256, '\x55'));
    Run(ID_FILE_LOAD_STATE, file);
    EXPECT_EQ(script->Messages(), QStringList());
    EXPECT_EQ(dlg->readValues[0x0A], 0u);
}

// From the Normal View tab the export first copies the Normal View's values; the registers of the
// Normal View block and of the selected test are marked, no other.
TEST_F(FileCommandsTest, RegisterExportMarksTheSettingsRegisters)
{
    Open(CalcRecord(0x7302));
    View()->entered.testTab = TEST_TAB_PACKET_TX;
    View()->Panel(TEST_TAB_PACKET_TX)->addresses = {0x12, 0x13, 0x07, 0x08, 0x06};
    const fs::path file = dir / "regs.txt";
    ASSERT_EQ(dlg->ViewTabs()->CurrentTab(), VIEW_TAB_NORMAL);
    Run(ID_FILE_EXPORT_REGISTERS, file);
    EXPECT_EQ(script->shown()[0].caption,
              QStringLiteral("Vantrel\u00AE Studio register for QX7302 (*.txt);;All files (*)"));
    EXPECT_EQ(CallLog(), std::vector<std::string>{"copy to register view"});

    const Bytes bytes = Read(file);
    const std::string text(bytes.begin(), bytes.end());
    const std::string head = "\r\n:Reg:Data\tName (x = non-default)\r\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    const auto lines = vnt::io::SplitLines(text);
    ASSERT_EQ(lines.size(), 63u); // empty line, header, 61 register headers
    const std::set<std::uint32_t> packetTx = {0x12, 0x13, 0x07, 0x08, 0x06};
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::uint32_t a = std::stoul(lines[i].substr(1, 2), nullptr, 16);
        const bool marked = !View()->IsOutsideRegisterBlock(a) || packetTx.count(a);
        EXPECT_EQ(lines[i].ends_with(" (x)"), marked) << lines[i];
    }
    EXPECT_NE(text.find("\r\n:0D:80\t\tFREQ2 (x)\r\n"), std::string::npos) << "the Normal View's FREQ2";

    // From the Register View tab nothing is copied first.
    dlg->ViewTabs()->SelectTab(VIEW_TAB_REGISTER);
    CallLog().clear();
    Run(ID_FILE_EXPORT_REGISTERS, file);
    EXPECT_TRUE(CallLog().empty());
}

// Import sets the Register View's values, from CR LF or LF files, without touching the chip.
TEST_F(FileCommandsTest, RegisterImportSetsEditedValuesOnly)
{
    Open(BoardRecord(0x7302, 4));
    const std::uint32_t chipBefore = ChipRegister(0x0A);
    const fs::path file = dir / "in.txt";
    const char* texts[] = {"\r\n:Reg:Data\tName (x = non-default)\r\n:0A:05\t\tCHANNR\r\n:0D:5G\t\tFREQ2",
                           "\n:Reg:Data\tName (x = non-default)\n:0A:05\t\tCHANNR\n:0D:5G\t\tFREQ2\n"};
    for (const char* text : texts) {
        dlg->editedValues[0x0A] = 0;
        dlg->editedValues[0x0D] = 0x21;
        WriteRaw(file, text);
        Run(ID_FILE_IMPORT_REGISTERS, file);
        EXPECT_EQ(dlg->editedValues[0x0A], 0x05u);
        EXPECT_EQ(dlg->editedValues[0x0D], 0x21u) << "not hexadecimal: ignored";
    }
    EXPECT_EQ(ChipRegister(0x0A), chipBefore);
    EXPECT_EQ(script->Messages(), QStringList());

    // What is exported imports back unchanged.
    dlg->ViewTabs()->SelectTab(VIEW_TAB_REGISTER);
    for (std::uint32_t a = 0; a < 0x2F; ++a)
        dlg->editedValues[a] = (a * 7 + 1) & 0xFF;
    CRegisterViewSettings before;
    dlg->RegisterView()->SaveSettings(before);
    Run(ID_FILE_EXPORT_REGISTERS, file);
    for (std::uint32_t a = 0; a < 0x2F; ++a)
        dlg->editedValues[a] = 0;
    Run(ID_FILE_IMPORT_REGISTERS, file);
    for (std::uint32_t a = 0; a < 0x2F; ++a)
        EXPECT_EQ(dlg->editedValues[a], before.edited[a]) << a;
}

// Cancelled dialogs do nothing; files that cannot be read give the read text.
TEST_F(FileCommandsTest, CancelDoesNothingAndUnreadableFilesAreReported)
{
    Open(BoardRecord(0x7302, 6));
    dlg->GetChipAccess()->WriteRegister(0x0A, 0x09);
    const int commands[] = {ID_FILE_SAVE_CONFIG, ID_FILE_OPEN_CONFIG,      ID_FILE_SAVE_STATE,
                            ID_FILE_LOAD_STATE,  ID_FILE_EXPORT_REGISTERS, ID_FILE_IMPORT_REGISTERS};
    for (int command : commands) {
        script->Clear();
        script->AnswerFile(std::nullopt);
        dlg->OnCommand(command);
        script->AnswerFile(QString());
        dlg->OnCommand(command);
        EXPECT_EQ(script->Messages(), QStringList()) << command;
    }
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(ChipRegister(0x0A), 0x09u);

    for (int command : {ID_FILE_OPEN_CONFIG, ID_FILE_LOAD_STATE, ID_FILE_IMPORT_REGISTERS}) {
        for (const fs::path& p : {dir / "missing", dir}) {
            script->Clear();
            Run(command, p);
            EXPECT_EQ(script->Messages(), QStringList{kReadFailure}) << command << " " << p;
        }
    }
    EXPECT_EQ(ChipRegister(0x0A), 0x09u) << "a state that could not be read is not loaded";
}

// A save that cannot be written whole says so and leaves the previous file as it was.
TEST_F(FileCommandsTest, FailedSaveKeepsThePreviousFile)
{
    Open(CalcRecord(0x7302));
    const fs::path file = dir / "keep.bin";
    for (int command : {ID_FILE_SAVE_CONFIG, ID_FILE_SAVE_STATE, ID_FILE_EXPORT_REGISTERS}) {
        WriteRaw(file, "previous");
        script->Clear();
        // The disk takes no more than 64 bytes per file.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 64;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        Run(command, file);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_EQ(script->Messages(), QStringList{kWriteFailure}) << command;
        const Bytes kept = Read(file);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "previous") << command;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary left";
    }
    // A folder that does not exist cannot take the file either.
    script->Clear();
    Run(ID_FILE_SAVE_CONFIG, dir / "no" / "such.vntsQX7302");
    EXPECT_EQ(script->Messages(), QStringList{kWriteFailure});
}

// While a packet or PER test runs, the window's thread keeps off the chip and the settings the
// test reads: those commands only beep; saving the configuration and the register text still work.
TEST_F(FileCommandsTest, ChipAndSettingsCommandsWaitForARunningPacketTest)
{
    Open(BoardRecord(0x7302, 7));
    dlg->GetChipAccess()->WriteRegister(0x0A, 0x09);
    const fs::path state = dir / "s.statQX7302";
    WriteRaw(state, std::string(256, '\x01'));
    dlg->SetUIState(UI_STATE_PACKET_TEST);
    ASSERT_EQ(dlg->GetUIState(), UI_STATE_PACKET_TEST);
    for (int command : {ID_FILE_OPEN_CONFIG, ID_FILE_SAVE_STATE, ID_FILE_LOAD_STATE, ID_FILE_EXPORT_CODE}) {
        script->Clear();
        script->AnswerFile(QString::fromStdString(state.string()));
        dlg->OnCommand(command);
        EXPECT_EQ(script->Beeps(), 1) << command;
        EXPECT_EQ(script->shown().size(), 1u) << "no file dialog for " << command;
        script->TakeFile(false, {}, {}, nullptr); // the unused answer
    }
    EXPECT_EQ(ChipRegister(0x0A), 0x09u);
    EXPECT_EQ(CallLog(), std::vector<std::string>{});

    script->Clear();
    Run(ID_FILE_SAVE_CONFIG, dir / "during.vntsQX7302");
    Run(ID_FILE_EXPORT_REGISTERS, dir / "during.txt");
    EXPECT_EQ(script->Beeps(), 0);
    EXPECT_TRUE(fs::exists(dir / "during.vntsQX7302"));
    EXPECT_TRUE(fs::exists(dir / "during.txt"));

    dlg->SetUIState(UI_STATE_IDLE);
    Run(ID_FILE_LOAD_STATE, state);
    EXPECT_EQ(ChipRegister(0x0A), 0x01u) << "after the test the state loads";
}

// "Reset configuration..." answered Yes saves the configuration first, then loads the defaults.
TEST_F(FileCommandsTest, ResetConfigurationSavesFirstWhenAsked)
{
    Open(CalcRecord(0x7302));
    dlg->SetPollingInterval(5000);
    const fs::path file = dir / "before-reset.vntsQX7302";
    script->AnswerMessage(ui::IDYES);
    Run(ID_FILE_RESET_CONFIG, file);
    const Bytes bytes = Read(file);
    ASSERT_EQ(bytes.size(), 34732u);
    EXPECT_EQ(bytes[4], 0x88); // 5000 ms as it was before the reset
    EXPECT_EQ(dlg->GetPollingInterval(), 100u);
}

// The dialogs name the window's chip: QX8203E for 0x8209.
// The reference family's window against its figures: files named after the chip's name, register
// n in state word n, the records at their offsets.
TEST_F(FileCommandsTest, FilesFollowTheFamilysFigures)
{
    rec = BoardRecord(0x7302, 9);
    dlg = new CPluginMainDlg(rec, CReferenceFamily::Instance());
    dlg->show();
    Pump();
    FamilyFileFigures f;
    f.chip = QStringLiteral("QX7302");
    f.configExtension = QStringLiteral("vntsQX7302");
    f.stateExtension = QStringLiteral("statQX7302");
    f.configSize = 34732;
    f.notesOffset = 1964;
    f.configWords = {{4, 100}};
    f.stateWords = 64;
    // The status registers up to 0x3B are held too: TXBYTES counts five bytes in the TX FIFO.
    f.stateRegisters = {{0x00, 0x00}, {0x0D, 0x0D}, {0x2E, 0x2E}, {0x3A, 0x3A, false, false}};
    auto& radio = dynamic_cast<sim::SimPacketRadioModel&>(*sim->SpiDevice()).Radio();
    const std::uint8_t five[5] = {1, 2, 3, 4, 5};
    radio.WriteTxFifo(five, sizeof five);
    CheckFamilyFiles(
        dlg, *script, f,
        {[&radio](std::uint32_t a, std::uint32_t v) {
             radio.SetRegister(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(v));
         },
         [&radio](std::uint32_t a) { return std::uint32_t{radio.Register(static_cast<std::uint8_t>(a))}; }},
        dir);
}

TEST_F(FileCommandsTest, FiltersNameTheWindowsChip)
{
    Open(CalcRecord(0x8209));
    const struct {
        int command;
        const char* filter;
    } cases[] = {
        {ID_FILE_OPEN_CONFIG, "Vantrel\u00AE Studio configuration for QX8203E (*.vntsQX8203E);;All files (*)"},
        {ID_FILE_LOAD_STATE, "Vantrel\u00AE Studio setup files for QX8203E (*.statQX8203E);;All files (*)"},
        {ID_FILE_IMPORT_REGISTERS, "Vantrel\u00AE Studio register for QX8203E (*.txt);;All files (*)"},
    };
    for (const auto& c : cases) {
        script->Clear();
        script->AnswerFile(std::nullopt);
        dlg->OnCommand(c.command);
        ASSERT_EQ(script->shown().size(), 1u);
        EXPECT_EQ(script->shown()[0].kind, ui::Shown::OpenFile);
        EXPECT_EQ(script->shown()[0].caption, QString::fromUtf8(c.filter));
    }
}

// The real family's window: every part's record comes back byte for byte from a saved
// configuration, and the register export marks the selected test's registers as its panel says.
TEST_F(FileCommandsTest, ReferenceFamilyWindowRoundTripsEveryRecord)
{
    rec = CalcRecord(0x7302);
    dlg = new CPluginMainDlg(rec, CReferenceFamily::Instance());
    // Shown, so that the Register View has sized its bars and holds a scroll position.
    dlg->resize(1200, 900);
    dlg->show();
    dlg->ViewTabs()->SelectTab(VIEW_TAB_REGISTER);
    Pump();
    CNormalViewBase* nv = ReferenceNormalView(dlg);
    ASSERT_NE(nv, nullptr);
    CNormalViewSettings s;
    nv->SaveSettings(s, false);
    s.testTab = TEST_TAB_PACKET_TX;
    s.channelNumber = 5;
    nv->LoadSettings(s);
    dlg->SetPollingInterval(1000);
    dlg->ViewTabs()->Notes()->Edit()->setPlainText(QStringLiteral("line 1\nline 2"));

    auto snapshot = [&] {
        std::vector<Bytes> parts{dlg->SaveSettings(), nv->SaveSettings()};
        for (int tab = 0; tab < TEST_TAB_COUNT; ++tab)
            parts.push_back(nv->GetTestPanel(tab) ? nv->GetTestPanel(tab)->SaveSettings() : Bytes{});
        CRegisterViewSettings rv;
        dlg->RegisterView()->SaveSettings(rv);
        parts.push_back(rv.ToBytes());
        parts.push_back(dlg->ViewTabs()->Notes()->SaveSettings());
        return parts;
    };
    const std::vector<Bytes> before = snapshot();
    const fs::path file = dir / "real.vntsQX7302";
    Run(ID_FILE_SAVE_CONFIG, file);
    const Bytes bytes = Read(file);
    ASSERT_EQ(bytes.size(), 34732u);
    EXPECT_EQ(bytes, vnt::pluginfiles::EncodeConfiguration(vnt::pluginfiles::kReferenceConfigLayout, before));

    dlg->LoadDefaults(false);
    ASSERT_NE(snapshot(), before);
    Run(ID_FILE_OPEN_CONFIG, file);
    const std::vector<Bytes> after = snapshot();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        for (std::size_t b = 0; b < std::min(after[i].size(), before[i].size()); ++b)
            ASSERT_EQ(after[i][b], before[i][b]) << "part " << i << " byte " << b;
        EXPECT_EQ(after[i].size(), before[i].size()) << "part " << i;
    }
    EXPECT_EQ(script->Messages(), QStringList());

    // Packet TX selected: the Normal View's block and the packet TX panel's registers are marked.
    const fs::path text = dir / "real.txt";
    Run(ID_FILE_EXPORT_REGISTERS, text);
    const Bytes exported = Read(text);
    std::set<std::uint32_t> marked;
    for (const std::string& line : vnt::io::SplitLines(std::string(exported.begin(), exported.end())))
        if (line.ends_with(" (x)"))
            marked.insert(static_cast<std::uint32_t>(std::stoul(line.substr(1, 2), nullptr, 16)));
    std::set<std::uint32_t> expected = {0x12, 0x13, 0x07, 0x08, 0x06};
    for (std::uint8_t a : vnt::rf::GetReferenceProfile(0x7302)->blockAddress)
        expected.insert(a);
    EXPECT_EQ(marked, expected);
}

} // namespace
} // namespace vnt::test

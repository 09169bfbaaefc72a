// The radio-SoC window's files: the configuration file round trip and its refusals, the chip state
// file, the register text file against a golden file and its import, and the commands a running
// packet test keeps away from the chip.
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

#include "plugins/kit/shell/viewtabdlg.h"
#include "tests/plugins/radio-soc/window/windowfixture.h"

namespace vnt::test {
namespace {

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// vector, so callers check the size or emptiness before they compare.
std::vector<std::uint8_t> ReadAll(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content. The file is closed on return, so a command can read it straight
// away.
void WriteAll(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads the little-endian 32-bit word number i. `i` counts words, so a byte offset is divided by 4
// first; bytes 64 00 00 00 give 100. The top byte is made unsigned before its shift, since a value
// of 0x80 or more would not fit in an int. Callers check the size first, as nothing here does.
std::uint32_t WordAt(const std::vector<std::uint8_t>& b, std::size_t i)
{
    return static_cast<std::uint32_t>(b[4 * i] | b[4 * i + 1] << 8 | b[4 * i + 2] << 16) |
           static_cast<std::uint32_t>(b[4 * i + 3]) << 24;
}

const QString kReadFailure = QStringLiteral("Could not open the specified file for read access!");
const QString kWriteFailure = QStringLiteral("Could not open the specified file for write access!");

class RadioSocFilesTest : public RadioSocWindowTest {
protected:
    void Command(CPluginMainDlg* w, int id, const QString& path)
    {
        // The answer to the file dialog has to be queued first, because the command asks for the
        // path while it runs.
        script->AnswerFile(path);
        w->OnCommand(id);
        // The state commands reach the chip on the window's job.
        ASSERT_TRUE(WaitForJob(w));
    }
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // Each test has its own fixture and so its own folder, which is removed with its files when
    // the fixture goes.
    QTemporaryDir dir_;
};

// Window a saves a configuration, window b loads it and saves it again, and the two files must be
// equal byte for byte. One value each from the register view, the notes and a test panel proves
// that all three parts travel with the file.
TEST_F(RadioSocFilesTest, AConfigurationComesBackByteForByteAndAShortOneIsRefused)
{
    CPluginMainDlg* a = Open(BoardRecord(0x7318, 1));
    a->ViewTabs()->SelectTab(VIEW_TAB_REGISTER); // the page lays out its bars
    a->editedValues[0x09] = 0x33;
    a->ViewTabs()->Notes()->Edit()->setPlainText(QStringLiteral("bench 3, antenna B"));
    std::vector<std::uint8_t> rx(44, 0);
    rx[20] = 61; // packet length
    // Tab 2 takes a 44-byte record. It starts at byte 148 of the file, so its byte 20 is looked up
    // at 168 below.
    NormalView(a).GetTestPanel(2)->LoadSettings(rx.data(), rx.size());
    Command(a, ID_FILE_SAVE_CONFIG, Path("a.vnts7318"));
    EXPECT_EQ(script->shown().back().caption,
              QStringLiteral("Vantrel\u00AE Studio configuration for QX7318 (*.vnts7318);;All files (*)"));
    const auto saved = ReadAll(Path("a.vnts7318"));
    ASSERT_EQ(saved.size(), 34728u);
    EXPECT_EQ(WordAt(saved, 0), 100u);           // packet interval
    EXPECT_EQ(WordAt(saved, 1), 100u);           // polling interval
    // The Normal View's record follows the two interval words, so it starts at byte 8; the
    // revision is 112 bytes into it, which makes word 30.
    EXPECT_EQ(WordAt(saved, (8 + 112) / 4), 4u); // revision E read from VERSION
    EXPECT_EQ(saved[148 + 20], 61);
    // Word 155 holds the edited value of register 0, so register 0x09 is word 164.
    EXPECT_EQ(WordAt(saved, (572 + 48) / 4 + 0x09), 0x33u);

    CPluginMainDlg* b = Open(BoardRecord(0x7318, 2));
    b->ViewTabs()->SelectTab(VIEW_TAB_REGISTER);
    Command(b, ID_FILE_OPEN_CONFIG, Path("a.vnts7318"));
    EXPECT_EQ(b->editedValues[0x09], 0x33u);
    EXPECT_EQ(b->ViewTabs()->Notes()->Edit()->toPlainText(), QStringLiteral("bench 3, antenna B"));
    Command(b, ID_FILE_SAVE_CONFIG, Path("b.vnts7318"));
    {
        const auto again = ReadAll(Path("b.vnts7318"));
        ASSERT_EQ(again.size(), saved.size());
        // Stops at the first difference and reports its offset, which leads to the field that was
        // lost.
        for (std::size_t i = 0; i < saved.size(); ++i)
            ASSERT_EQ(again[i], saved[i]) << "offset " << i;
    }

    // One byte short: refused before anything is applied.
    auto cut = saved;
    cut.pop_back();
    // Puts 0x77 in the edited value of register 0x09, at byte 656. A load that applied values
    // before checking the length would leave it in the window, where 0x33 is expected.
    cut[572 + 48 + 4 * 0x09] = 0x77;
    WriteAll(Path("cut.vnts7318"), cut);
    Command(b, ID_FILE_OPEN_CONFIG, Path("cut.vnts7318"));
    EXPECT_EQ(script->Messages(), QStringList{kReadFailure});
    EXPECT_EQ(b->editedValues[0x09], 0x33u);

    // A save that cannot be written says so.
    Command(b, ID_FILE_SAVE_CONFIG, Path("missing/folder/c.vnts7318"));
    EXPECT_EQ(script->Messages(), (QStringList{kReadFailure, kWriteFailure}));
    a->close();
    b->close();
}

// Saves the chip's registers to a file, then loads a made-up file into the chip. Configuration
// registers take the file's values and status registers keep their own.
TEST_F(RadioSocFilesTest, TheStateFileHoldsTheRadioBlockAndLoadsItBack)
{
    CPluginMainDlg* w = Open(BoardRecord(0x7318));
    // Changed behind the window's back: finding 0x21 in the file proves that the save reads the
    // chip and not the values the window already had.
    Soc().SetXdata(0xDF09, 0x21);
    Command(w, ID_FILE_SAVE_STATE, Path("s.stat7318"));
    ASSERT_FALSE(script->shown().empty());
    EXPECT_EQ(script->shown().back().caption,
              QStringLiteral("Vantrel\u00AE Studio setup files for QX7318 (*.stat7318);;All files (*)"));
    const auto saved = ReadAll(Path("s.stat7318"));
    // 64 words: 62 for the registers from 0xDF00 to 0xDF3D, and two more that stay zero.
    ASSERT_EQ(saved.size(), 256u);
    for (std::size_t i = 0; i < 62; ++i)
        EXPECT_EQ(WordAt(saved, i), Soc().Xdata(static_cast<std::uint16_t>(0xDF00 + i))) << i;
    EXPECT_EQ(WordAt(saved, 0x09), 0x21u);
    EXPECT_EQ(WordAt(saved, 0x37), 0x04u); // VERSION
    EXPECT_EQ(WordAt(saved, 62), 0u);
    EXPECT_EQ(WordAt(saved, 63), 0u);

    // Every configuration register of the file goes to the chip; the view shows them.
    std::vector<std::uint8_t> file(256, 0);
    // The 50 registers get the values 0x80 to 0xB1, all different, so a shifted write cannot pass.
    for (std::size_t i = 0; i < 0x32; ++i)
        file[4 * i] = static_cast<std::uint8_t>(0x80 + i);
    WriteAll(Path("t.stat7318"), file);
    Command(w, ID_FILE_LOAD_STATE, Path("t.stat7318"));
    for (std::uint16_t i = 0; i < 0x32; ++i)
        EXPECT_EQ(Soc().Xdata(static_cast<std::uint16_t>(0xDF00 + i)), 0x80 + i) << i;
    EXPECT_EQ(w->readValues[0x2E], 0x80u + 0x2E);
    // The file has 0 in this word, so 0x04 shows that the load did not write it.
    EXPECT_EQ(Soc().Xdata(0xDF37), 0x04); // status registers stay the chip's
    w->close();

    // Without a chip the state saved is all zeros.
    CPluginMainDlg* calc = Open(CalcRecord(0x7318));
    Command(calc, ID_FILE_SAVE_STATE, Path("z.stat7318"));
    EXPECT_EQ(ReadAll(Path("z.stat7318")), std::vector<std::uint8_t>(256, 0));
    calc->close();
}

TEST_F(RadioSocFilesTest, RegisterTextMatchesTheGoldenFileAndAnImportChangesOnlyWhatItNames)
{
    CPluginMainDlg* w = Open(CalcRecord(0x7318));
    Command(w, ID_FILE_EXPORT_REGISTERS, Path("r.txt"));
    const auto text = ReadAll(Path("r.txt"));
    const auto golden = ReadAll(QStringLiteral(RADIOSOC_GOLDEN_DIR "/registers_qx7318.txt"));
    // A golden file that is missing would read as empty and could match an empty export.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(std::string(text.begin(), text.end()), std::string(golden.begin(), golden.end()));

    const auto before = w->editedValues;
    // Three lines, of which only ":DF09:5F" may take effect. ":E000:12" lies outside the radio
    // block and ":DFZZ:12" has no hexadecimal address; both are passed over without a message. The
    // last line has no line end.
    WriteAll(Path("i.txt"), {':', 'D', 'F', '0', '9',  ':',  '5', 'F', '\r', '\n', ':', 'E', '0', '0',
                             '0', ':', '1', '2', '\r', '\n', ':', 'D', 'F',  'Z',  'Z', ':', '1', '2'});
    Command(w, ID_FILE_IMPORT_REGISTERS, Path("i.txt"));
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(w->editedValues[i], i == 0x09 ? 0x5Fu : before[i]) << i;
    EXPECT_EQ(script->Messages(), QStringList());
    w->close();
}

// Only the window's state is set; no packet test really runs. Each of the four commands must beep
// once, and because `shown` counts the beeps too, a size of 4 also rules out a file dialog.
TEST_F(RadioSocFilesTest, WhileAPacketTestRunsTheCommandsThatReachTheChipOnlyBeep)
{
    CPluginMainDlg* w = Open(BoardRecord(0x7318));
    w->SetUIState(UI_STATE_PACKET_TEST);
    for (int id : {ID_FILE_OPEN_CONFIG, ID_FILE_LOAD_STATE, ID_FILE_SAVE_STATE, ID_FILE_EXPORT_CODE})
        w->OnCommand(id);
    EXPECT_EQ(script->Beeps(), 4);
    EXPECT_TRUE(script->shown().size() == 4u); // the beeps and nothing else
    w->SetUIState(UI_STATE_IDLE);
    w->close();
}

} // namespace
} // namespace vnt::test

// The QX6592 window's files and code export: the configuration round trip of every page, a cut
// configuration, the state file offline and a short one, the register text against its golden
// file with the owned registers marked, import, and the code export's registers.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "codeexport/codeexport.h"
#include "framework/registers/regviewsettings.h"
#include "platform/fileio.h"
#include "plugins/ieee802154-transceiver2/core/calc/normalviewcalc.h"
#include "plugins/ieee802154-transceiver2/core/calc/testregisters.h"
#include "tests/plugins/ieee802154-transceiver2/window/qx6592fixture.h"
#include "tests/support/codeexportcapture.h"
#include "tests/support/familyfiles.h"

using namespace vnt::qx6592;

namespace vnt::test {
namespace {

// Each test gets its own temporary directory and drives the file commands as a user would, with
// the script answering the file prompt. Results are checked as raw bytes on disk and as values in
// the window or the simulated chip.
class Qx6592FilesTest : public Qx6592WindowTest {
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void Run(int command, const QString& path)
    {
        // The path is queued before the command runs, so the answer is ready when the command asks
        // for a file.
        script->AnswerFile(path);
        dlg->OnCommand(command);
        Pump();
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, so a save that wrote nothing fails the size
        // or content check that follows.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // A failed assertion leaves only this helper, not the calling test. The file is closed
        // when f goes out of scope, so the bytes are on disk before the next command reads them.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(Qx6592FilesTest, FilesFollowTheFamilysFigures)
{
    Open();
    FamilyFileFigures f;
    f.chip = QStringLiteral("QX6592");
    f.configExtension = QStringLiteral("vnts6592");
    f.stateExtension = QStringLiteral("stat6592");
    // The notes run from offset 1705 to the end of the file: 34473 - 1705 = 32768 bytes.
    f.configSize = 34473;
    f.notesOffset = 1705;
    f.configWords = {{4, 100}, {36, 123}, {40, 100}, {60, 30}, {204 + 1288, 1}, {204 + 1292, 1}};
    // 128 words of four bytes make the 512-byte state file that the state test below expects.
    f.stateWords = 128;
    // Word n holds register n: 0x00-0x62 and the second range 0x7A-0x7E.
    f.stateRegisters = {{0x00, 0x00}, {0x2E, 0x2E}, {0x62, 0x62}, {0x7A, 0x7A}, {0x7E, 0x7E}};
    // 0x70 lies in the gap between the two stored ranges, 0x63 to 0x79.
    f.unstoredRegisters = {0x70};
    auto& core = Radio().Core();
    // The two callbacks let the shared check write and read chip registers directly, past the
    // window. They hold a reference to the core, so the model must outlive the call.
    CheckFamilyFiles(
        dlg, *script, f,
        {[&core](std::uint32_t a, std::uint32_t v) {
             core.WriteRegister(static_cast<std::uint8_t>(a), static_cast<std::uint16_t>(v));
         },
         [&core](std::uint32_t a) { return std::uint32_t{core.ReadRegister(static_cast<std::uint8_t>(a))}; }},
        dir.path().toStdString(), [] { Pump(); });
}

TEST_F(Qx6592FilesTest, ConfigurationGoesRoundWithEveryPage)
{
    Open();
    dlg->ViewTabs()->SelectTab(VIEW_TAB_REGISTER); // the Register View has a scroll position once laid out
    Pump();
    CQx6592NormalView* nv = Normal();
    // The values differ from the defaults, such as 2451 MHz against 2405, so a load that restores
    // nothing cannot pass the checks further down.
    nv->LoadSettings(Encode(NormalViewRecord{2451, 8, 0, TEST_TAB_PACKET_TX, 1, 0}));
    TxTest()->Controls().ModeList()->setCurrentIndex(1);
    vnt::io::Bytes rx = nv->GetTestPanel(TEST_TAB_PACKET_RX)->SaveSettings();
    // Changing one byte of the panel's own saved settings and loading them back leaves its other
    // fields as they were.
    rx[0] = 50;
    nv->GetTestPanel(TEST_TAB_PACKET_RX)->LoadSettings(rx);
    vnt::io::Bytes tx = nv->GetTestPanel(TEST_TAB_PACKET_TX)->SaveSettings();
    tx[12] = 'A';
    nv->GetTestPanel(TEST_TAB_PACKET_TX)->LoadSettings(tx);
    Panel()->ResetNBox()->setChecked(false);
    Memory()->TxData()->setPlainText(QStringLiteral("01 02 03"));
    dlg->ViewTabs()->Notes()->Edit()->setPlainText(QStringLiteral("notes"));
    dlg->editedValues[0x2F] = 0x0A;
    dlg->OnCommand(ID_POLL_5S);

    Run(ID_FILE_SAVE_CONFIG, Path("a.vnts6592"));
    const QByteArray saved = Read(Path("a.vnts6592"));
    ASSERT_EQ(saved.size(), 34473);

    // back to the defaults, then the file
    script->AnswerMessage(vnt::ui::IDNO);
    // The defaults are checked before the file is opened; otherwise the values left over from the
    // setup would satisfy the later checks without any load.
    dlg->OnCommand(ID_FILE_RESET_CONFIG);
    Pump();
    EXPECT_TRUE(Panel()->ResetNBox()->isChecked());
    EXPECT_EQ(Memory()->TxData()->toPlainText(), QString());
    EXPECT_EQ(nv->FrequencyEdit()->text(), QStringLiteral("2405"));
    Run(ID_FILE_OPEN_CONFIG, Path("a.vnts6592"));
    EXPECT_EQ(nv->FrequencyEdit()->text(), QStringLiteral("2451"));
    EXPECT_TRUE(nv->ExtenderBox()->isChecked());
    EXPECT_EQ(nv->PowerList()->currentText(), QStringLiteral("17"));
    EXPECT_EQ(nv->GetTestTab(), TEST_TAB_PACKET_TX);
    EXPECT_FALSE(nv->HighGainBox()->isChecked());
    EXPECT_EQ(TxTest()->Controls().ModeList()->currentIndex(), 1);
    EXPECT_EQ(nv->GetTestPanel(TEST_TAB_PACKET_RX)->SaveSettings()[0], 50);
    EXPECT_EQ(nv->GetTestPanel(TEST_TAB_PACKET_TX)->SaveSettings()[12], 'A');
    EXPECT_FALSE(Panel()->ResetNBox()->isChecked());
    EXPECT_TRUE(Panel()->VregEnBox()->isChecked());
    EXPECT_EQ(Memory()->TxData()->toPlainText(), QStringLiteral("01 02 03"));
    EXPECT_EQ(dlg->ViewTabs()->Notes()->Edit()->toPlainText(), QStringLiteral("notes"));
    EXPECT_EQ(dlg->editedValues[0x2F], 0x0Au);
    Run(ID_FILE_SAVE_CONFIG, Path("b.vnts6592"));
    const QByteArray again = Read(Path("b.vnts6592"));
    ASSERT_EQ(again.size(), saved.size());
    // Comparing the second save byte by byte also covers settings that have no check of their own
    // above, and a failure names the offset.
    for (int i = 0; i < saved.size(); ++i)
        ASSERT_EQ(again[i], saved[i]) << "at " << i;

    // a cut file changes nothing
    Write(Path("cut.vnts6592"), saved.left(34472));
    // The cut file lacks only its last byte and still holds 2451 MHz near its start. With the view
    // back at 2405, a load that applied the part it could read would show.
    nv->LoadSettings(Encode(NormalViewRecord{}));
    Run(ID_FILE_OPEN_CONFIG, Path("cut.vnts6592"));
    EXPECT_EQ(script->Messages().back(), QStringLiteral("Could not open the specified file for read access!"));
    EXPECT_EQ(nv->FrequencyEdit()->text(), QStringLiteral("2405"));
}

TEST_F(Qx6592FilesTest, StateFileOfflineAndShort)
{
    OpenCalculation();
    Run(ID_FILE_SAVE_STATE, Path("s.stat6592"));
    // A calculation window has no chip to read, so the state file has its full size but holds only
    // zeros.
    EXPECT_EQ(Read(Path("s.stat6592")), QByteArray(512, '\0'));
    // Open points dlg at a new window, so this one is closed while the fixture can still reach it.
    dlg->close();
    Pump();

    Open();
    Radio().SetMemory(0x2E, 0x20);
    Run(ID_FILE_SAVE_STATE, Path("b.stat6592"));
    const QByteArray state = Read(Path("b.stat6592"));
    ASSERT_EQ(state.size(), 512);
    // Register 0x2E is word 0x2E, which starts at byte 46 * 4 = 184, low byte first.
    EXPECT_EQ(static_cast<std::uint8_t>(state[0x2E * 4]), 0x20);
    // a short state file is refused and the chip keeps its values
    Write(Path("short.stat6592"), state.left(511));
    // The chip now differs from the file: 0x30 remains if the short file is refused, and 0x20
    // returns once the full one is loaded.
    Radio().SetMemory(0x2E, 0x30);
    Run(ID_FILE_LOAD_STATE, Path("short.stat6592"));
    EXPECT_EQ(script->Messages().back(), QStringLiteral("Could not open the specified file for read access!"));
    EXPECT_EQ(Radio().Memory(0x2E), 0x30);
    Run(ID_FILE_LOAD_STATE, Path("b.stat6592"));
    EXPECT_EQ(Radio().Memory(0x2E), 0x20);
}

TEST_F(Qx6592FilesTest, RegisterTextGoldenImportAndSkippedLines)
{
    OpenCalculation();
    dlg->ViewTabs()->SelectTab(VIEW_TAB_REGISTER);
    Run(ID_FILE_EXPORT_REGISTERS, Path("r.txt"));
    const QByteArray text = Read(Path("r.txt"));
    EXPECT_EQ(text, Read(QStringLiteral(VANTREL_QX6592_GOLDEN_DIR "/registers_qx6592.txt")));
    // A line holds a four-digit hex address, the value, a tab and the name. Line ends are CR LF
    // between lines, with none after the last.
    EXPECT_TRUE(text.contains("\r\n:0000:0D\tFRMFILT0 (x)\r\n"));
    EXPECT_FALSE(text.endsWith("\n"));

    // import gives back the same values; lines past the record or with no hex digits are skipped
    const auto before = dlg->editedValues;
    // Clearing one value makes the import prove itself. The edit bypasses the view, so the rows
    // are refreshed to match it.
    dlg->editedValues[0x2E] = 0;
    dlg->RegisterView()->RefreshRows();
    Run(ID_FILE_IMPORT_REGISTERS, Path("r.txt"));
    EXPECT_EQ(dlg->editedValues, before);
    // An address 0x0100 cut to its low byte, or 00ZZ read as 0, would land in register 0x00, which
    // is why that register is checked below. The last line has no line end and must still be
    // taken.
    Write(Path("odd.txt"), QByteArray(":0100:55\tX\r\n:00ZZ:44\tY\r\n:002E:12\tFREQCTRL"));
    Run(ID_FILE_IMPORT_REGISTERS, Path("odd.txt"));
    EXPECT_EQ(dlg->editedValues[0x2E], 0x12u);
    EXPECT_EQ(dlg->editedValues[0x00], before[0x00]);
    EXPECT_EQ(dlg->editedValues[0x01], before[0x01]);
}

TEST_F(Qx6592FilesTest, CodeExportListsTheExtenderAndPacketRxRegisters)
{
    OpenCalculation();
    CQx6592NormalView* nv = Normal();
    nv->LoadSettings(Encode(NormalViewRecord{2450, 1, 10, TEST_TAB_PACKET_RX, 1, 1}));
    const vnt::test::CodeExportCapture exported =
        vnt::test::CaptureCodeExport([&] { dlg->OnCommand(ID_FILE_EXPORT_CODE); });
    const std::vector<CodeExportRegister>& seen = exported.registers;
    ASSERT_EQ(seen.size(), 20u);
    EXPECT_EQ(seen[0].name, "FREQCTRL");
    // 2450 MHz gives 2450 - 2394 = 56, which is 0x38.
    EXPECT_EQ(seen[0].value, 0x38u);
    EXPECT_EQ(seen[12].name, "GPIOCTRL3");
    EXPECT_EQ(seen[12].value, 0x7Fu);
    // GPIOCTRL3 appears twice, at 12 and 18, with the same value; the count of 20 includes both
    // entries.
    EXPECT_EQ(seen[18].name, "GPIOCTRL3");
    EXPECT_EQ(seen[18].value, 0x7Fu);
    EXPECT_EQ(seen[19].name, "CCACTRL0");
    EXPECT_EQ(exported.chipType, "6592");

    // no register list in a calculation window: only a beep
    nv->FrequencyEdit()->setText(QStringLiteral("2600"));
    // The typed text reaches the view through this signal; 2600 MHz yields no register list, so
    // the export has nothing to show.
    Q_EMIT nv->FrequencyEdit()->textEdited(QStringLiteral("2600"));
    EXPECT_FALSE(vnt::test::CaptureCodeExport([&] { dlg->OnCommand(ID_FILE_EXPORT_CODE); }).opened);
    EXPECT_EQ(script->Beeps(), 1);
}

} // namespace
} // namespace vnt::test

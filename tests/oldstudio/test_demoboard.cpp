// The demonstration-board programmer: its buffers and files byte for byte, and the dialog on a
// simulated word-chip port with the board's microcontroller: the EEPROM written and read back, the
// flash programmed with the calibration byte in the last word, a missing board and a wrong part.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "oldstudio/app/demoboarddlg.h"
#include "oldstudio/core/config.h"
#include "oldstudio/core/demoboardfiles.h"
#include "sim/pport/simdemoboard.h"
#include "tests/oldstudio/studiotest.h"
#include "tests/support/testenv.h"

namespace {

// A view without ownership: the string has to outlive it. A temporary passed in a call lasts until
// that full expression ends, which is long enough for the readers below.
std::span<const std::uint8_t> Bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A generic hex file of 505 lines: word k at address k, `line3` in place of line 3.
std::string FlashFile(const char* line3 = nullptr)
{
    std::string text;
    char line[32];
    for (unsigned k = 0; k < 505; ++k) {
        // Each line is 13 bytes, 505 lines make 6565. From k = 256 the product needs five digits,
        // so the mask keeps the length fixed: 504 x 0x0101 is 0x1F9F8 and is written as F9F8.
        std::snprintf(line, sizeof line, "%06X:%04X\r\n", k, (k * 0x0101u) & 0xFFFFu);
        // A replacement needs 11 characters, as in "000003:C0FF", for the file to keep its length.
        text += (k == 3 && line3) ? std::string(line3) + "\r\n" : std::string(line);
    }
    return text;
}

} // namespace

TEST(OldStudioDemoBoardFiles, EepromFileSavedAndReadBack)
{
    const DemoEeprom defaults = *DemoBoardDefaults(4.0);
    const std::string text = DemoEepromText(defaults);
    // 44 bytes with one line of 9 characters each, so the line of byte n starts at 9 x n.
    ASSERT_EQ(text.size(), 396u);
    EXPECT_EQ(text.substr(0, 9), "0000:08\r\n");
    EXPECT_EQ(text.substr(0x0A * 9, 9), "000a:ba\r\n");
    EXPECT_EQ(text.substr(43 * 9), "002b:f2\r\n");
    EXPECT_EQ(ReadDemoEepromFile(Bytes(text)), defaults);
    EXPECT_EQ((*DemoBoardDefaults(9.0))[1], 0x6Au);
    // Code 11 has no demonstration board, so there is no default buffer for it.
    EXPECT_FALSE(DemoBoardDefaults(11.0));

    // Bytes 38-43 come back fixed whatever the file holds; 340 bytes hold the 38 values.
    std::string changed = text;
    // The value follows the four address digits and the colon, hence the 5 in front of the line
    // offset.
    changed.replace(5 + 9 * 40, 2, "77");
    changed.replace(5 + 9 * 37, 2, "5C");
    // 37 full lines are 333 bytes, and "0025:5C" adds 7. The file may stop right after the last
    // digit of byte 37, while 339 bytes cut that digit off and are refused.
    const auto back = ReadDemoEepromFile(Bytes(changed.substr(0, 340)));
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[37], 0x5Cu);
    EXPECT_EQ((*ReadDemoEepromFile(Bytes(changed)))[40], 0u);
    EXPECT_EQ((*back)[43], 0xF2u);
    EXPECT_FALSE(ReadDemoEepromFile(Bytes(text.substr(0, 339))));
    // Here the address has to match the line's position: a first line naming byte 1 is refused.
    // The flash reader below goes by the address instead.
    EXPECT_FALSE(ReadDemoEepromFile(Bytes("0001:08\r\n" + text.substr(9))));
}

TEST(OldStudioDemoBoardFiles, FlashFileByWordAddress)
{
    const auto words = ReadDemoFlashFile(Bytes(FlashFile("000003:C0FF")));
    ASSERT_TRUE(words);
    // For k below 256 the two bytes of the generated word are equal, so only a replaced word like
    // 0xC0FF can show swapped bytes.
    EXPECT_EQ((*words)[3], 0xC0FFu);
    EXPECT_EQ((*words)[4], 0x0404u);
    EXPECT_EQ((*words)[504], (504u * 0x0101u) & 0xFFFFu);
    for (std::size_t a = 505; a < 512; ++a)
        EXPECT_EQ((*words)[a], 0xFFFFu) << a;
    // The address is the line's own: a line naming word 511 fills it.
    const auto named = ReadDemoFlashFile(Bytes(FlashFile("0001FF:1234")));
    ASSERT_TRUE(named);
    EXPECT_EQ((*named)[511], 0x1234u);
    EXPECT_EQ((*named)[3], 0xFFFFu);
    // One byte short of the 6565 of a full file.
    EXPECT_FALSE(ReadDemoFlashFile(Bytes(FlashFile().substr(0, 6564))));
}

namespace {

// Chip and board are attached before the program starts, and the dialog is built on the program's
// document and frame. TearDown therefore goes backwards: wait for the port job, destroy the
// dialog, then let the base class close the rest.
class DemoBoardTest : public StudioTest {
protected:
    void StartOn(int device, const char* model, bool withBoard = true)
    {
        vnt::sim::AttachOlderChip(lpt1, vnt::sim::OlderChipModel(model));
        if (withBoard)
            board = lpt1->Attach(std::make_unique<vnt::sim::SimDemoBoard>(lpt1->Time()));
        Start(device);
        dlg = std::make_unique<CDemoBoardProgramDlg>(doc(), frame());
        dlg->show();
        // Drops what starting up has recorded, so the tests count messages from zero.
        script.Clear();
    }
    void Click(int id)
    {
        // Controls are found by their numeric id as object name. A transfer goes on as a job after
        // click() returns, so the helper waits for it. A timeout ends this helper but not the
        // calling test.
        dlg->findChild<QAbstractButton*>(QString::number(id))->click();
        ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
    }
    bool Enabled(int id) const { return dlg->findChild<QWidget*>(QString::number(id))->isEnabled(); }
    QString StatusText(int id) const { return dlg->findChild<QLabel*>(QString::number(id))->text(); }
    void TearDown() override
    {
        WaitFor([] { return !PortJobRunning(); });
        dlg.reset();
        StudioTest::TearDown();
    }
    vnt::sim::SimDemoBoard* board = nullptr;
    std::unique_ptr<CDemoBoardProgramDlg> dlg;
    QTemporaryDir dir;
};

} // namespace

TEST_F(DemoBoardTest, DefaultsProgrammedAndReadBack)
{
    StartOn(kQX847, "847");
    // 1170 loads a file into the buffer, 1171 saves the buffer, 1172 reads the board and 1173
    // writes it. 1175 loads the flash file and 1177 programs it. Choosing a data source with 1165,
    // 1166 or 1167 enables the buttons that fit it.
    for (int id : {1170, 1171, 1172, 1173, 1177})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(1175));
    dlg->findChild<QRadioButton*>(QStringLiteral("1165"))->click();
    EXPECT_EQ(StatusText(1168), QStringLiteral("Default data in buffer for QX847DB"));
    ASSERT_TRUE(Enabled(1173));

    // Clicked directly, because Click() would wait until the job is over and miss the disabled
    // dialog.
    dlg->findChild<QPushButton*>(QStringLiteral("1173"))->click();
    EXPECT_FALSE(dlg->isEnabled()); // the transfer runs as a job with the dialog disabled
    ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
    EXPECT_TRUE(dlg->isEnabled());
    const DemoEeprom defaults = *DemoBoardDefaults(4.0);
    for (std::size_t i = 0; i < defaults.size(); ++i)
        EXPECT_EQ(board->eeprom[i], defaults[i]) << i;
    EXPECT_EQ(board->lost, 0);
    // Writing the EEPROM does not erase the chip, so the flash contents survive.
    EXPECT_EQ(board->erases, 0);
    EXPECT_TRUE(script.Messages().isEmpty());

    // Emptied first, so a match afterwards can only come from the board.
    dlg->eepromBuffer.fill(0);
    dlg->findChild<QRadioButton*>(QStringLiteral("1167"))->click();
    Click(1172);
    EXPECT_EQ(dlg->eepromBuffer, defaults);
    EXPECT_EQ(StatusText(1168), QStringLiteral("Demostration Board read to buffer"));

    const QString path = dir.filePath(QStringLiteral("board.eep"));
    // The answer is set before the click because the file dialog opens while the click is being
    // handled.
    script.AnswerFile(path);
    Click(1171);
    EXPECT_EQ(ReadAll(path), DemoEepromText(defaults));
    EXPECT_EQ(StatusText(1168), QStringLiteral("Buffer saved to %1").arg(path));

    const auto out = vnt::test::OutputDir() / "oldstudio_demoboard.png";
    EXPECT_TRUE(dlg->grab().save(QString::fromStdString(out.string())));
}

TEST_F(DemoBoardTest, PrintoutOfTheNormalViewLoadsAtItsOffsets)
{
    StartOn(kQX691, "691");
    const QString printout = dir.filePath(QStringLiteral("regs.txt"));
    script.AnswerFile(printout);
    Command(ID_PRINT_REGISTERS);
    const std::string text = ReadAll(printout);
    // The frames by block and letter, read from the printout's own lines.
    auto frame = [&text](const char* block, char letter) {
        const std::size_t at = text.find(block);
        // Searches from the block's heading for the letter at a line start. Adding 4 skips CR, LF,
        // the letter and the tab, which leaves the four hex digits.
        const std::size_t line = text.find(std::string("\r\n") + letter + "\t", at);
        return static_cast<std::uint32_t>(std::stoul(text.substr(line + 4, 4), nullptr, 16));
    };
    dlg->findChild<QRadioButton*>(QStringLiteral("1166"))->click();
    script.AnswerFile(printout);
    Click(1170);
    ASSERT_TRUE(script.Messages().isEmpty()) << script.Messages().join(u'|').toStdString();
    EXPECT_EQ(StatusText(1168), QStringLiteral("File %1 in the Buffer").arg(printout));
    const DemoEeprom& b = dlg->eepromBuffer;
    // Frames are stored high byte first: TX A to H in bytes 0-15, RX H in 16-17, RX precharge A to
    // H in 18-33, then A and C of the oscillator-off mode in 34-37.
    for (int j = 0; j < 8; ++j) {
        const char letter = static_cast<char>('A' + j);
        EXPECT_EQ((b[2 * j] << 8) | b[2 * j + 1], frame("TX mode:", letter)) << letter;
        EXPECT_EQ((b[18 + 2 * j] << 8) | b[19 + 2 * j], frame("RX Precharge mode:", letter)) << letter;
    }
    EXPECT_EQ((b[16] << 8) | b[17], frame("RX mode:", 'H'));
    EXPECT_EQ((b[34] << 8) | b[35], frame("PD osc. off mode:", 'A'));
    EXPECT_EQ((b[36] << 8) | b[37], frame("PD osc. off mode:", 'C'));
    EXPECT_EQ(b[41], 0x80u);

    // Neither format: the message, the buffer as it was.
    const DemoEeprom before = b;
    // 487 bytes would be enough for an EEPROM file, which needs 340, but the text does not begin
    // with an address line, and as a printout it is cut short.
    ASSERT_TRUE(vnt::io::WriteFileAtomic(dir.filePath(QStringLiteral("x.txt")).toStdString(), text.substr(0, 487)));
    script.AnswerFile(dir.filePath(QStringLiteral("x.txt")));
    Click(1170);
    EXPECT_EQ(script.Messages().size(), 1);
    EXPECT_EQ(dlg->eepromBuffer, before);
}

TEST_F(DemoBoardTest, FlashProgrammedWithTheCalibrationByte)
{
    StartOn(kQX847, "847");
    board->eeprom.fill(0x11);
    // 0x0000 differs from the 0xFFFF of erased flash, so a skipped erase would show in the words
    // the file does not name.
    board->flash.fill(0x0000); // an erase must come first
    const QString path = dir.filePath(QStringLiteral("prog.hex"));
    ASSERT_TRUE(vnt::io::WriteFileAtomic(path.toStdString(), FlashFile("000003:C0FF")));
    script.AnswerFile(path);
    Click(1175);
    ASSERT_TRUE(Enabled(1177));
    EXPECT_EQ(StatusText(1169), QStringLiteral("File %1 in the Buffer").arg(path));
    const std::int64_t t0 = backend->VirtualTime().Now();
    Click(1177);
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_EQ(board->erases, 1);
    EXPECT_EQ(board->lost, 0);
    EXPECT_EQ(board->flash[3], 0xC0FFu);
    EXPECT_EQ(board->flash[504], (504u * 0x0101u) & 0xFFFFu);
    EXPECT_EQ(board->flash[505], 0xFFFFu);
    // The file leaves this word at 0xFFFF and the programmer puts the part's calibration byte
    // there. It is read before the erase, as the instruction order below shows.
    EXPECT_EQ(board->flash[511], board->calibration);
    EXPECT_EQ(board->eeprom[0], 0xFFu);                        // erased with the flash
    // Nanoseconds on the virtual clock: the test itself does not wait 15 s.
    EXPECT_GT(backend->VirtualTime().Now() - t0, 15000000000); // about 16 s of serial programming
    // Enable, then signature and calibration before the erase.
    const auto ins = board->Instructions();
    ASSERT_GE(ins.size(), 4u);
    EXPECT_EQ(ins[0][0], 0xAC);
    EXPECT_EQ(ins[1][0], 0x30);
    EXPECT_EQ(ins[2][0], 0x38);
    EXPECT_EQ(ins[3][0], 0xAC);
    EXPECT_EQ(ins[3][1], 0x80);
}

TEST_F(DemoBoardTest, NoBoardOrWrongPartChangesNothing)
{
    StartOn(kQX847, "847");
    board->present = false;
    dlg->findChild<QRadioButton*>(QStringLiteral("1165"))->click();
    Click(1173);
    ASSERT_EQ(script.Messages().size(), 1);
    EXPECT_TRUE(script.Messages()[0].startsWith(QStringLiteral("Vantrel Studio are unable to detect")));
    EXPECT_TRUE(board->Instructions().empty());

    board->present = true;
    board->signature = 0x1F;
    // A recognisable filling, so that any erase or write would show.
    board->flash.fill(0x1234);
    script.Clear();
    const QString path = dir.filePath(QStringLiteral("prog.hex"));
    ASSERT_TRUE(vnt::io::WriteFileAtomic(path.toStdString(), FlashFile()));
    script.AnswerFile(path);
    Click(1175);
    Click(1177);
    ASSERT_EQ(script.Messages().size(), 1);
    EXPECT_TRUE(script.Messages()[0].startsWith(QStringLiteral("The microcontroller in the demonstrator is not")));
    EXPECT_EQ(board->erases, 0);
    EXPECT_EQ(board->flash[0], 0x1234u);
    // The programmer stops after three instructions. With the right part the fourth is the erase.
    EXPECT_EQ(board->Instructions().size(), 3u);
}

TEST_F(DemoBoardTest, ToolsProgrammingOpensTheDialogForTheWordChipsOnly)
{
    StartOn(kQX691, "691");
    // Closes the fixture's own dialog, so the one found below is the one the command opened.
    dlg.reset();
    EXPECT_TRUE(frame()->UpdateCommand(ID_PROGRAMMING).enabled);
    bool seen = false;
    QTimer poll;
    // RouteCommand does not return while the modal dialog is open. The timer fires inside the
    // dialog's own event loop, does the checks there and closes it with reject(), so it has to be
    // started before the command.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* d = dynamic_cast<CDemoBoardProgramDlg*>(QApplication::activeModalWidget())) {
            seen = true;
            d->findChild<QRadioButton*>(QStringLiteral("1165"))->click();
            EXPECT_EQ(d->eepromBuffer[1], 0x6Au);
            d->reject();
        }
    });
    poll.start(5);
    frame()->RouteCommand(ID_PROGRAMMING);
    EXPECT_TRUE(seen);
    // Changing the device at run time is enough to disable the command, without a restart.
    app->SelectDevice(kQX9356);
    EXPECT_FALSE(frame()->UpdateCommand(ID_PROGRAMMING).enabled);
}

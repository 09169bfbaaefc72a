// The word-chip normal view in the studio on simulated QX847 and QX691 chips: Update Device, the
// current in the dialog bar, a refused power, a document of another chip, the printouts.
#include <QLineEdit>
#include <QTemporaryDir>

#include "oldstudio/bus/portjob.h"
#include "oldstudio/core/config.h"
#include "oldstudio/core/stdiofile.h"
#include "oldstudio/views/wordchipview.h"
#include "platform/fileio.h"
#include "sim/pport/simolderchips.h"
#include "tests/oldstudio/studiotest.h"

namespace {

// The fixture works like the one for the three-wire views, but the simulated chip records 16-bit
// frames, and the log is emptied after start-up.
class WordChipViewTest : public StudioTest {
protected:
    vnt::sim::SimOlderChip* StartOn(int device)
    {
        // Only kQX847 selects the 0x847 model; every other device number gets the 0x691.
        auto* chip = vnt::sim::AttachOlderChip(lpt1, device == kQX847 ? 0x847 : 0x691);
        Start(device);
        // Whatever start-up sent is dropped, so the tests see only the frames of their own
        // commands.
        chip->ClearFrames();
        return chip;
    }
    CConfigView* View() const { return dynamic_cast<CConfigView*>(frame()->GetActiveView()); }
    void SetText(int id, const char* text)
    {
        View()->findChild<QLineEdit*>(QString::number(id))->setText(QString::fromLatin1(text));
    }
    QTemporaryDir dir;
};

// Collects the frames as sent. The register number is in bits 15-13 and the word in the 13 bits
// below: 0x330B is register 1 (B) with the word 0x130B, and 0xE040 is register 7 (H) with the word
// 0x0040.
std::vector<std::uint32_t> Headers(const vnt::sim::SimOlderChip* chip)
{
    std::vector<std::uint32_t> h;
    for (const auto& f : chip->Frames())
        h.push_back(f.header);
    return h;
}

} // namespace

TEST_F(WordChipViewTest, DefaultsReachTheChipAndTheDialogBar)
{
    struct {
        int device;
        std::vector<std::uint32_t> frames;
        const char* current;
    } const cases[] = {
        {kQX847, {0x002A, 0x330B, 0x4141, 0x66E1, 0x8A00, 0xBA3B, 0xCB6C, 0xE040}, "18.00000"},
        {kQX691, {0x006A, 0x2B0B, 0x4041, 0x719A, 0x8B00, 0xBA03, 0xCB6C, 0xE072}, "23.00000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        auto* chip = StartOn(c.device);
        ASSERT_NE(View(), nullptr);
        Command(ID_UPDATE_DEVICE);
        EXPECT_EQ(Headers(chip), c.frames);
        EXPECT_TRUE(script.Messages().isEmpty());
        clock.Advance(500);
        EXPECT_EQ(CurrentText(), QString::fromLatin1(c.current));
        // Port and application are freed here, as the next case starts the studio again with the
        // other chip on the same port.
        chip->absent = true;
        app->ExitInstance();
        app.reset();
    }
}

TEST_F(WordChipViewTest, RefusedPowerSendsNothing)
{
    auto* chip = StartOn(kQX691);
    SetText(1018, "5"); // class C ends at 4 dBm
    Command(ID_UPDATE_DEVICE);
    EXPECT_EQ(script.Messages(), QStringList{QString::fromLatin1(kMsgIllegalPower)});
    EXPECT_TRUE(chip->Frames().empty());
    // The refused value must not get into the configuration either: it still holds 0, not the 5
    // left in the field.
    EXPECT_EQ(doc()->m_pConfig->wordOutputPowerDbm, 0);
}

TEST_F(WordChipViewTest, DocumentOfAnotherChipKeepsTheViewsChecks)
{
    auto* chip = StartOn(kQX847);
    // A QX9356 document: its device code switches no check of this view off.
    CConfig other;
    other.deviceCode = 12;
    other.SetDefaults();
    const auto bytes = other.Serialize();
    // The document goes through a real file, so it is loaded the way a user would open it while
    // the QX847 view is active.
    const QString path = dir.filePath(QStringLiteral("qx9356.vnt"));
    ASSERT_TRUE(vnt::io::WriteFileAtomic(path.toStdString(), bytes.data(), bytes.size()));
    ASSERT_TRUE(app->OpenDocumentFile(path));
    script.Clear();
    // 0 lies outside the 4 to 13 MHz range named in the message. The check must still run although
    // the loaded document carries another chip's device code.
    SetText(1000, "0");
    Command(ID_UPDATE_DEVICE);
    ASSERT_EQ(script.Messages().size(), 1);
    EXPECT_TRUE(script.Messages()[0].contains(QStringLiteral("4.000000 and 13.000000 MHz")));
    EXPECT_TRUE(chip->Frames().empty());
    // And the QX847's own rules: 434 MHz is its band.
    SetText(1000, "12");
    // Field 1000 is valid again by now, so the single message can come only from 869, which lies
    // outside the band.
    SetText(1004, "869");
    script.Clear();
    Command(ID_UPDATE_DEVICE);
    EXPECT_EQ(script.Messages().size(), 1);
    EXPECT_TRUE(chip->Frames().empty());
}

TEST_F(WordChipViewTest, PrintoutsByteForByte)
{
    StartOn(kQX847);
    const QString regs = dir.filePath(QStringLiteral("regs.txt"));
    script.AnswerFile(regs);
    // No Update Device runs in this test, so the words are calculated before they are printed.
    // They match the default frames of the first test.
    Command(ID_RECALCULATE);
    Command(ID_PRINT_REGISTERS);
    const std::string text = ReadAll(regs);
    // Five blocks, one per mode. Each has a 17-byte heading, eight rows of 8 bytes and an empty
    // line of 2, so 83 bytes, and 5 x 83 = 415. The titles with their line ends add 10 + 10 + 18 +
    // 19 + 20 = 77, which makes 492. The first block is 10 + 83 = 93 bytes long.
    ASSERT_EQ(text.size(), 492u);
    EXPECT_EQ(text.substr(0, 93), "RX mode:\r\nFrame\tAddr/Data\r\nA\t002A\r\nB\t330B\r\nC\t4141\r\nD\t66E1\r\n"
                                  "E\t8A00\r\nF\tBA3B\r\nG\tCB6C\r\nH\tE040\r\n\r\n");
    // For the other four modes only the titles are looked for; their words are covered by the
    // total length alone.
    for (const char* title :
         {"TX mode:\r\n", "PD osc. on mode:\r\n", "PD osc. off mode:\r\n", "RX Precharge mode:\r\n"})
        EXPECT_NE(text.find(title), std::string::npos) << title;

    const QString settings = dir.filePath(QStringLiteral("settings.txt"));
    script.AnswerFile(settings);
    Command(ID_PRINT_SETTINGS);
    CStdioFile summary({});
    doc()->m_pConfig->WriteSummaryWordChips(summary);
    EXPECT_EQ(ReadAll(settings), summary.Text() +
                                     "\r\nComponent values, PLL loop filter:\r\nC121 = 33.00 nF\r\nC122 = 1500 pF\r\n"
                                     "C123 = 330.0 pF\r\nR121 = 5.6 k Ohm\r\nR122 =  27 k Ohm\r\nR123 =  22 k Ohm\r\n"
                                     "\r\nComponent values, Input/output match:\r\nC51 = 220 pF\r\nL51 =  33 nH\r\n"
                                     "L61 = 8.2 nH\r\nC61 =  18 pF\r\n");
    // The expected text above comes from the same summary function, so one piece of its content is
    // checked independently.
    EXPECT_NE(summary.Text().find("Class B"), std::string::npos);
}

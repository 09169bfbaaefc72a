// The word chips' register view on a simulated QX847: a bit click changes the image and the
// frame text, Update Device sends all eight frames, `.eep` files saved and loaded back, a word
// above 13 bits cut so that it cannot address another register, a short file refused.
#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>

#include "oldstudio/core/regedit.h"
#include "oldstudio/views/wordregview.h"
#include "platform/fileio.h"
#include "sim/pport/simolderchips.h"
#include "tests/oldstudio/studiotest.h"
#include "tests/support/testenv.h"

namespace {

// The fixture opens the register view on a QX847 and offers three sides to compare: the image
// (Words), the text on screen (FrameText) and the frames the chip received (Headers).
class WordRegViewTest : public StudioTest {
protected:
    void StartOnRegisterView()
    {
        chip = vnt::sim::AttachOlderChip(lpt1, 0x847);
        Start(kQX847);
        // The studio starts in its normal view, so the register view is opened by command.
        // Messages and frames up to this point are then dropped.
        frame()->RouteCommand(ID_VIEW_REGISTER);
        script.Clear();
        chip->ClearFrames();
    }
    CRegisterView* View() const { return dynamic_cast<CRegisterView*>(frame()->GetActiveView()); }
    QString FrameText(int word) const
    {
        return View()->findChild<QLabel*>(QString::number(CRegisterView::FrameId(word)))->text();
    }
    std::vector<std::uint32_t> Headers() const
    {
        std::vector<std::uint32_t> h;
        for (const auto& f : chip->Frames())
            h.push_back(f.header);
        return h;
    }
    // Returns a copy, so a "before" value taken by a test does not change when the image does.
    std::array<std::uint32_t, 8> Words() const
    {
        std::array<std::uint32_t, 8> w{};
        for (int i = 0; i < 8; ++i)
            w[static_cast<std::size_t>(i)] = doc()->m_pRegister->GetWord(i);
        return w;
    }
    // Null until StartOnRegisterView has run, so Headers() must not be called earlier.
    vnt::sim::SimOlderChip* chip = nullptr;
    QTemporaryDir dir;
};

} // namespace

TEST_F(WordRegViewTest, BitClickChangesTheFrameAndUpdateDeviceSendsAllWords)
{
    StartOnRegisterView();
    ASSERT_NE(View(), nullptr);
    const auto before = Words();
    // The label shows the complete frame as four upper-case hex digits, with the register number
    // above the 13-bit word. For word 1 holding 0x130B that is 0x2000 + 0x130B = 330B.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(FrameText(i), QStringLiteral("%1")
                                    .arg((i << 13) + before[static_cast<std::size_t>(i)], 4, 16, QLatin1Char('0'))
                                    .toUpper());
    doc()->m_pRegister->WriteToChip(0); // flags cleared: the click must set word 0's
    chip->ClearFrames();
    auto* a00 = View()->findChild<QCheckBox*>(QStringLiteral("1047"));
    ASSERT_NE(a00, nullptr);
    EXPECT_EQ(a00->text(), QStringLiteral("A00"));
    const bool wasSet = a00->isChecked();
    a00->click();
    // The expected value is toggled by exclusive or, so the test holds whether A00 was set or
    // clear at the start.
    EXPECT_EQ(doc()->m_pRegister->GetWord(0), before[0] ^ 1u);
    EXPECT_TRUE(doc()->m_pRegister->IsDirty(0));
    // Only the word that was clicked may be marked; word 1 stands for the untouched ones.
    EXPECT_FALSE(doc()->m_pRegister->IsDirty(1));
    EXPECT_EQ(a00->isChecked(), !wasSet);
    EXPECT_EQ(FrameText(0), QStringLiteral("%1").arg(before[0] ^ 1u, 4, 16, QLatin1Char('0')).toUpper());
    EXPECT_TRUE(chip->Frames().empty()); // a click sends nothing

    // Word 0 is the only one known to be marked as changed, yet all eight frames must go out, in
    // register order.
    Command(ID_UPDATE_DEVICE);
    std::vector<std::uint32_t> expect;
    for (int i = 0; i < 8; ++i)
        expect.push_back((static_cast<std::uint32_t>(i) << 13) | Words()[static_cast<std::size_t>(i)]);
    EXPECT_EQ(Headers(), expect);
    EXPECT_EQ(chip->Frames().size(), 8u);
    // The register view decides these two commands: loading a register file is possible while it
    // is active, and opening a recent document is not.
    EXPECT_TRUE(frame()->UpdateCommand(ID_LOAD_REGISTERS).enabled);
    EXPECT_FALSE(frame()->UpdateCommand(ID_FILE_MRU_FIRST).enabled);

    const auto out = vnt::test::OutputDir() / "oldstudio_wordregister.png";
    EXPECT_TRUE(frame()->grab().save(QString::fromStdString(out.string())));
}

TEST_F(WordRegViewTest, FilesSavedAndLoadedBack)
{
    StartOnRegisterView();
    const auto before = Words();
    const QString path = dir.filePath(QStringLiteral("regs.eep"));
    script.AnswerFile(path);
    Command(ID_PRINT_REGISTERS);
    EXPECT_EQ(ReadAll(path), WordEepText(before));
    // Eight rows of nine bytes: "00:FFFF" is seven characters, and the line end takes two.
    ASSERT_EQ(ReadAll(path).size(), 72u);

    // Clears the changed flags, so that the flags seen after loading can come only from the load.
    // The file holds the same values as the image, which shows that loading marks every word,
    // whereas setting a bit that is already set marks nothing.
    doc()->m_pRegister->WriteToChip(0);
    chip->ClearFrames();
    script.AnswerFile(path);
    Command(ID_LOAD_REGISTERS);
    EXPECT_EQ(Words(), before);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(doc()->m_pRegister->IsDirty(i)) << i;
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_TRUE(chip->Frames().empty()); // nothing sent until Update Device

    // "00:FFFF" is word A's 13 bits, never a frame for register H.
    std::string text = ReadAll(path);
    // Offset 3 skips "00:" and overwrites the four digits of word A. Uncut, 0xFFFF would have 7 in
    // its top three bits and so address register H; cut to 13 bits it becomes 0x1FFF, which has
    // register number 0.
    text.replace(3, 4, "FFFF");
    ASSERT_TRUE(vnt::io::WriteFileAtomic(path.toStdString(), text));
    script.AnswerFile(path);
    Command(ID_LOAD_REGISTERS);
    EXPECT_EQ(doc()->m_pRegister->GetWord(0), 0x1FFFu);
    EXPECT_EQ(FrameText(0), QStringLiteral("1FFF"));
    Command(ID_UPDATE_DEVICE);
    ASSERT_EQ(chip->Frames().size(), 8u);
    EXPECT_EQ(chip->Frames()[0].header, 0x1FFFu);
    // The last frame must still carry H's own word, so the oversized value has not leaked into it.
    EXPECT_EQ(chip->Frames()[7].header, 0xE000u | before[7]);
}

TEST_F(WordRegViewTest, ShortOrMissingFileChangesNothing)
{
    StartOnRegisterView();
    // With all flags cleared, a load that fails halfway would show up as a marked word.
    doc()->m_pRegister->WriteToChip(0);
    const auto before = Words();
    const QString path = dir.filePath(QStringLiteral("short.eep"));
    // The full text has 72 bytes. Cutting it to 69 removes the last line end and the final digit
    // of word H, so seven rows are complete and the eighth is not. Even these seven must not reach
    // the image.
    ASSERT_TRUE(
        vnt::io::WriteFileAtomic(path.toStdString(), WordEepText(std::array<std::uint32_t, 8>{}).substr(0, 69)));
    script.AnswerFile(path);
    Command(ID_LOAD_REGISTERS);
    EXPECT_EQ(script.Messages().size(), 1);
    EXPECT_EQ(Words(), before);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(doc()->m_pRegister->IsDirty(i)) << i;

    // The earlier message is removed, so that the check below concerns the missing file alone.
    script.Clear();
    script.AnswerFile(dir.filePath(QStringLiteral("none.eep")));
    Command(ID_LOAD_REGISTERS);
    EXPECT_TRUE(script.Messages().isEmpty()); // cannot be opened: silently nothing
    EXPECT_EQ(Words(), before);
}

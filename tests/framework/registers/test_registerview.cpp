/*
 * Runs the whole register page against the fake host, with twelve bars scrolled over the register
 * list. After scrolling, a bar shows the first entry plus its own index, limited to the last
 * entry, and bars on the same register stay equal through the host's edited array. The page learns
 * from a resize event how many bars fit, so the fixture's tests call `Size` first. Two tests check
 * the saved bytes without any window.
 */
#include <QComboBox>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <cstring>
#include <gtest/gtest.h>

#include "framework/registers/registerviewpage.h"
#include "tests/framework/registers/fakehost.h"
#include "tests/support/testenv.h"

namespace {

// The page inside a dialog standing for the plug-in's main window.
struct PageFixture : ::testing::Test {
    // Declared before the dialog and therefore destroyed after it: the dialog deletes the page
    // while the host it points to still exists.
    vnt::test::FakeHost host;
    QDialog dialog;
    CRegisterViewPage* page = nullptr;

    void SetUp() override
    {
        dialog.resize(1000, 1200);
        page = new CRegisterViewPage(&host, &dialog);
    }
    void Size(int height)
    {
        page->resize(1000, height);
        // A hidden page gets its resize event when shown; send it now.
        QResizeEvent e(page->size(), QSize());
        QApplication::sendEvent(page, &e);
    }
    std::vector<int> Selections() const
    {
        std::vector<int> s;
        for (int i = 0; i < CRegisterViewPage::kBars; ++i)
            s.push_back(page->Bar(i)->GetSelectedRegister());
        return s;
    }
};

// The expected entries, one for each bar, held at `last`: Range(44, 48) gives 44 to 48 and then 48
// for the remaining bars.
std::vector<int> Range(int from, int last)
{
    std::vector<int> v;
    for (int i = 0; i < CRegisterViewPage::kBars; ++i)
        v.push_back(std::min(from + i, last));
    return v;
}

} // namespace

TEST_F(PageFixture, SizingShowsTheBarsThatFitAndScrollsByThem)
{
    Size(600); // room for five bars
    EXPECT_EQ(page->GetVisibleBarCount(), 5);
    EXPECT_EQ(Selections(), Range(0, 48));
    for (int i = 0; i < CRegisterViewPage::kBars; ++i)
        EXPECT_EQ(page->Bar(i)->isHidden(), i >= 5) << i;
    QScrollBar* sb = page->ScrollBar();
    EXPECT_EQ(sb->maximum(), 49 - 5); // the last visible bar shows the last register

    // A page step is as long as the number of visible bars, here five, and a single step moves by
    // one.
    sb->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(page->GetFirstShown(), 5);
    EXPECT_EQ(Selections(), Range(5, 48));
    sb->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(Selections(), Range(4, 48));

    sb->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(page->GetFirstShown(), 44);
    EXPECT_EQ(page->Bar(4)->GetSelectedRegister(), 48);
    EXPECT_EQ(page->Bar(11)->GetSelectedRegister(), 48); // hidden bars past the end show the last entry

    // Dragging moves the bars once, on release.
    sb->setSliderDown(true);
    sb->setValue(10);
    sb->setValue(12);
    // While the slider is held the bars keep entry 44; of the two positions passed, 12 alone takes
    // effect.
    EXPECT_EQ(page->Bar(0)->GetSelectedRegister(), 44);
    sb->setSliderDown(false);
    EXPECT_EQ(Selections(), Range(12, 48));

    Size(1200); // everything fits
    EXPECT_EQ(page->GetVisibleBarCount(), 12);
    EXPECT_EQ(sb->maximum(), 49 - 12);
}

TEST_F(PageFixture, TheWheelScrollsTheBarsAndLeavesTheFieldsAlone)
{
    Size(1200);
    dialog.show();
    // Returns whether `w` took the turn (one not taken goes on to the parents, up to the page).
    auto wheel = [](QWidget* w) {
        // The angle of -120 is one notch of a usual wheel, turned down.
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent e(at, QPointF(w->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
        return e.isAccepted();
    };
    const QList<QComboBox*> combos = page->Bar(0)->findChildren<QComboBox*>();
    ASSERT_FALSE(combos.isEmpty());
    // The array is indexed by address, not by entry. Bar 0 shows entry 0, whose address is 0x00 as
    // well, so the entry number serves for both.
    const std::uint32_t pending = host.edited[page->Bar(0)->GetSelectedRegister()];
    for (QComboBox* combo : combos) {
        const int index = combo->currentIndex();
        // A combo box normally takes the wheel and changes its selection, which here would alter
        // the pending value while the user scrolls the page.
        EXPECT_FALSE(wheel(combo));
        EXPECT_EQ(combo->currentIndex(), index);
    }
    EXPECT_EQ(host.edited[page->Bar(0)->GetSelectedRegister()], pending);
    EXPECT_FALSE(wheel(page->Bar(3)));
    EXPECT_TRUE(wheel(page));
    EXPECT_GT(page->ScrollBar()->value(), 0);
}

TEST_F(PageFixture, WriteGoesThroughTheMainDialogAndNamesTheFirstHeader)
{
    Size(1200);
    CRegisterRow* bar = page->Bar(4);
    // Entries 2 to 4 are three views of address 0x02. The command text takes the name of the first
    // one, whichever of them the bar shows.
    ASSERT_STREQ(bar->GetSelectedHeader()->name, "IOCFG0A2");
    bar->WriteButton()->click();
    ASSERT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(host.writes[0], std::make_pair(0x02u, 0x3Fu));
    EXPECT_EQ(host.lastCommand, "Write IOCFG0D (0x02) = 0x3F");
    // The host counts direct refresh requests alone, so this one comes from the page in addition
    // to the write.
    EXPECT_EQ(host.refreshes, 1);
}

TEST_F(PageFixture, EnterWritesOnceAndEscNeverClosesTheWindow)
{
    Size(1200);
    dialog.show();
    CRegisterRow* bar = page->Bar(8); // PKTLEN
    bar->ValueEdit()->setFocus();
    bar->ValueEdit()->setText("20");
    // In a QDialog an unhandled Enter goes on to the default button and an unhandled Escape closes
    // the dialog, so both keys must stop inside the page.
    QTest::keyClick(bar->ValueEdit(), Qt::Key_Return);
    ASSERT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(host.writes[0], std::make_pair(0x06u, 0x20u));
    QTest::keyClick(bar->ValueEdit(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // Esc brings back the reset value 0xFF, not the 0x20 written just before.
    EXPECT_EQ(host.edited[0x06], 0xFFu);
    EXPECT_EQ(host.writes.size(), 1u);
    // The key goes to the page itself this time, without an edit that could take it first.
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PageFixture, AnEditRefreshesTheOtherBarsShowingTheRegister)
{
    Size(1200);
    // Now bars 0 and 3 show the same entry, so an edit in one has to appear in the other, in its
    // value edit as well as in its fields.
    page->Bar(3)->SelectRegister(0);
    page->Bar(0)->ValueEdit()->setText("2A");
    EXPECT_EQ(host.edited[0x00], 0x2Au);
    EXPECT_EQ(page->Bar(3)->GetCurrentValue(), 0x2Au);
    EXPECT_EQ(page->Bar(3)->ValueEdit()->text(), "2A");
    EXPECT_EQ(page->Bar(3)->FieldOptions(1)->currentText(), "(42) PWR_STABLE");

    // A read refreshes the read-value texts.
    host.read[0x00] = 0x11;
    // The test changed the array behind the page's back, so the page has to be told to show it
    // again.
    page->RefreshRows();
    EXPECT_EQ(page->Bar(0)->ReadValueText()->text(), "Read value: 0x11");
}

TEST_F(PageFixture, UiStateAndShowing)
{
    Size(1200);
    for (int state : {0, 1, 2, 3}) {
        page->SetUIState(state);
        // State 1 is the one in which bars may write; the panel receives each state unchanged.
        for (int i = 0; i < CRegisterViewPage::kBars; ++i)
            EXPECT_EQ(page->Bar(i)->IsOnline(), state == 1);
        EXPECT_EQ(host.panel->lastState, state);
    }
    dialog.show(); // the first show leaves the board alone
    EXPECT_TRUE(host.boardModes.empty());
    page->hide();
    page->show();
    // Each later show asks for board mode 1 if the host has board access. Without access the third
    // show adds nothing, so the count stays at 1.
    EXPECT_EQ(host.boardModes, std::vector<int>{1});
    host.boardAccess = false;
    page->hide();
    page->show();
    EXPECT_EQ(host.boardModes.size(), 1u);
}

TEST_F(PageFixture, SettingsRoundTripAndPanelOnlyLoad)
{
    Size(600);
    page->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // After one page step of five, bar 3 shows entry 5 + 3 = 8.
    page->Bar(3)->ValueEdit()->setText("77"); // PKTLEN
    host.panel->tx = "01 02 03";
    host.panel->length = "3";
    host.panel->pa = {1, 2, 3, 4, 5, 6, 7, 8};
    host.panel->insert = 1;
    CRegisterViewSettings saved;
    page->SaveSettings(saved);
    EXPECT_EQ(saved.firstShown, 5);
    EXPECT_EQ(saved.selected[0], 5u);
    // Hidden bars are saved as well: bar 11 stands at 5 + 11 = 16.
    EXPECT_EQ(saved.selected[11], 16u);
    EXPECT_EQ(saved.edited[0x06], 0x77u);
    EXPECT_EQ(saved.edited[0x00], 0x29u);
    EXPECT_EQ(saved.txFifoText, "01 02 03");

    // Through the bytes of the configuration file into a fresh window.
    CRegisterViewSettings loaded;
    ASSERT_TRUE(loaded.FromBytes(saved.ToBytes()));
    vnt::test::FakeHost other;
    QDialog otherDialog;
    auto* otherPage = new CRegisterViewPage(&other, &otherDialog);
    otherPage->resize(1000, 600);
    QResizeEvent e(otherPage->size(), QSize());
    QApplication::sendEvent(otherPage, &e);

    // With `true` the panel alone is loaded: the bars stay at entry 0 and the edited values keep
    // their resets.
    otherPage->LoadSettings(loaded, true);
    EXPECT_EQ(other.panel->tx, "01 02 03");
    EXPECT_EQ(other.panel->insert, 1u);
    EXPECT_EQ(otherPage->Bar(0)->GetSelectedRegister(), 0);
    EXPECT_EQ(other.edited[0x06], 0xFFu);

    otherPage->LoadSettings(loaded, false);
    EXPECT_EQ(otherPage->GetFirstShown(), 5);
    EXPECT_EQ(otherPage->ScrollBar()->value(), 5);
    for (int i = 0; i < CRegisterViewPage::kBars; ++i)
        EXPECT_EQ(otherPage->Bar(i)->GetSelectedRegister(), page->Bar(i)->GetSelectedRegister());
    EXPECT_EQ(other.edited[0x06], 0x77u);
    EXPECT_EQ(otherPage->Bar(3)->ValueEdit()->text(), "77");
    EXPECT_EQ(other.panel->pa, host.panel->pa);

    // Values out of range from a damaged file stay inside the lists.
    CRegisterViewSettings damaged = loaded;
    // The first entry is limited to 49 - 5 = 44, and each bar's selection separately to 48. The
    // selection has to be treated as a large unsigned number: taken as -1 it would end at entry 0.
    damaged.firstShown = 1000;
    damaged.selected.fill(0xFFFFFFFF);
    otherPage->LoadSettings(damaged, false);
    EXPECT_EQ(otherPage->GetFirstShown(), 44);
    EXPECT_EQ(otherPage->Bar(0)->GetSelectedRegister(), 48);
}

TEST(RegisterViewRecord, BytesAreExactBothWays)
{
    CRegisterViewSettings r;
    for (int i = 0; i < 12; ++i)
        r.selected[i] = static_cast<std::uint32_t>(0x100 + i);
    for (int a = 0; a < 64; ++a)
        r.edited[a] = 0xA0000000u | static_cast<std::uint32_t>(a);
    // A negative number is stored in two's complement, so -2 becomes 0xFFFFFFFE below.
    r.firstShown = -2;
    r.txFifoText = "0A FF";
    r.lengthText = "2";
    r.paTable = {0x12, 0x0E, 0x1D, 0x34, 0x60, 0x84, 0xC8, 0xC0};
    r.insertLength = 1;

    // The expected record is built by hand at fixed offsets, so a change in the order or size of
    // the members shows up here. Twelve selections take 4 * 12 = 48 bytes, and the 64 edited
    // values then end at 48 + 256 = 304.
    vnt::io::Bytes expect(1388, 0);
    // Stores the lowest byte first, whatever the byte order of the machine.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int b = 0; b < 4; ++b)
            expect[at + b] = static_cast<std::uint8_t>(v >> (8 * b));
    };
    for (int i = 0; i < 12; ++i)
        put32(4 * i, 0x100 + i);
    for (int a = 0; a < 64; ++a)
        put32(48 + 4 * a, 0xA0000000u | a);
    put32(1072, 0xFFFFFFFE);
    std::memcpy(&expect[1076], "0A FF", 5);
    expect[1276] = '2';
    // Offset 1281 follows the five bytes of the length text directly, with no padding between
    // them.
    std::memcpy(&expect[1281], r.paTable.data(), 8);
    put32(1384, 1);
    EXPECT_EQ(r.ToBytes(), expect);

    // Unused bytes are ignored when reading.
    vnt::io::Bytes dirty = expect;
    for (std::size_t i = 304; i < 1072; ++i)
        dirty[i] = 0x5A;
    for (std::size_t i = 1289; i < 1384; ++i)
        dirty[i] = 0x5A;
    CRegisterViewSettings back;
    ASSERT_TRUE(back.FromBytes(dirty));
    // Writing the record again gives zeros in the unused ranges, so the filler bytes are not
    // carried along.
    EXPECT_EQ(back.ToBytes(), expect);
}

TEST(RegisterViewRecord, TextsFromAFileAreBoundedAndShortRecordsRefused)
{
    vnt::io::Bytes bytes(1388, 0);
    // The text fields hold 200 and 5 bytes including the terminator. Full fields are therefore cut
    // to 199 and 4 characters, and reading must not run on into the bytes that follow.
    std::memset(&bytes[1076], 'A', 200); // no terminator anywhere in the field
    std::memset(&bytes[1276], '7', 5);
    bytes[1281] = 0x99; // the byte after the length text
    CRegisterViewSettings r;
    ASSERT_TRUE(r.FromBytes(bytes));
    EXPECT_EQ(r.txFifoText, std::string(199, 'A'));
    EXPECT_EQ(r.lengthText, "7777");
    EXPECT_EQ(r.paTable[0], 0x99);
    const vnt::io::Bytes again = r.ToBytes();
    // The last byte of each field is a terminator again when the record is written.
    EXPECT_EQ(again[1076 + 199], 0);
    EXPECT_EQ(again[1276 + 4], 0);

    CRegisterViewSettings keep;
    keep.firstShown = 7;
    // One byte too few is enough to refuse the record, and the object keeps what it held before. A
    // null pointer is refused even with the right size.
    EXPECT_FALSE(keep.FromBytes(bytes.data(), 1387));
    EXPECT_EQ(keep.firstShown, 7);
    EXPECT_FALSE(keep.FromBytes(nullptr, 1388));
}

TEST_F(PageFixture, RenderToPng)
{
    Size(1200);
    page->resize(1000, 1200);
    page->Bar(2)->SelectRegister(10); // PKTCTRL0, with the chip's bit 3
    // A read value for the register shown in bar 2, so the picture has a number there as well as
    // dashes elsewhere.
    host.read[0x08] = 0x45;
    page->RefreshRows();
    dialog.show();
    const QString path = QString::fromStdString((vnt::test::OutputDir() / "register_view.png").string());
    ASSERT_TRUE(page->grab().save(path));
}

/*
 * Drives the studio's main dialog as a whole: the rule that decides what a record's new state
 * means, the tab pages, keyboard handling, hover tips, and how the dialog ends. The first test
 * calls the rule directly on a record built by hand; the others go through the DevMgrTest fixture,
 * which makes the dialog and plugs in simulated boards. Much of the work finishes in the event
 * loop, so a test either pumps until a condition holds or sends the event directly. Boards added
 * before MakeDialog are already listed when it returns.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include "devmgr/devicerecord.h"
#include "devmgr/ezusbboardpage.h"
#include "devmgr/hovertips.h"
#include "devmgr/legacypages.h"
#include "devmgr/probeboardpage.h"
#include "framework/controls/tabctrlex.h"
#include "framework/controls/tooltipctrlex.h"
#include "framework/controls/uiclock.h"
#include "platform/messages.h"
#include "tests/devmgr/devmgrfixture.h"
#include "tests/support/cursor.h"

using vnt::test::DevMgrTest;

namespace {

// A plug-in window stand-in that keeps the messages the host posts to it.
class Receiver : public QWidget {
public:
    Receiver() { vnt::RegisterMessageTarget(this); }
    std::vector<unsigned> messages;

protected:
    // Takes window messages out before QWidget sees them and notes their numbers in order of
    // arrival; every other event goes on to the base class.
    bool event(QEvent* e) override
    {
        if (const vnt::WindowMessageEvent* m = vnt::AsWindowMessage(e)) {
            messages.push_back(m->msg);
            return true;
        }
        return QWidget::event(e);
    }
};

} // namespace

// Each case gets a fresh window and record, so a message posted in one case cannot show up in the
// next. A record going from 2 to 1 has lost its board while its window is open, so the row stays
// and the window is told; from 0 to 1 there is no window left to serve and the record is to be
// removed.
TEST(DeviceRecordRule, StateChanges)
{
    using vnt::devmgr::StateChangeResult;
    constexpr auto Remove = StateChangeResult::RemoveRecord;
    constexpr auto Rewrite = StateChangeResult::RewriteRow;
    struct Case {
        bool calc;
        std::uint32_t from, to;
        StateChangeResult result;
        // Compared only when the result is RewriteRow; in the removal cases the value is not
        // checked.
        std::uint32_t state; // after a rewrite
        bool lostPosted;
    };
    const Case cases[] = {
        {false, 0, 2, Rewrite, 2, false},                                  // started
        {false, 2, 3, Rewrite, 3, false},                                  // window closed
        {false, 3, 3, Rewrite, 3, false},                                  // closed twice
        {false, 3, 2, Rewrite, 2, false},                                  // started again
        {false, 2, 1, Rewrite, 1, true},                                   // board gone while its window is open
        {false, 0, 1, Remove, 0, false},                                   // board gone, no window
        {false, 3, 1, Remove, 3, false},  {false, 1, 3, Remove, 1, false}, // window of a lost board closed
        {false, 1, 1, Rewrite, 1, false}, // reported lost again: its window is still open
        {false, 1, 2, Rewrite, 2, false}, // re-attached
        {true, 2, 3, Rewrite, 0, false},  // calculation window closed: listed again
        {true, 0, 2, Rewrite, 2, false},
    };
    for (const Case& c : cases) {
        Receiver window;
        vnt_dlg_data_t r;
        r.calcOnly = c.calc;
        r.state = c.from;
        r.deviceNumber = 7;
        r.pDialog = &window;
        const auto result = vnt::devmgr::ApplyStateChange(&r, c.to);
        // The lost message is posted, not sent, so it reaches the window only when the event loop
        // runs. Without this call the 2->1 case would find no message.
        QCoreApplication::processEvents();
        const std::string name = std::to_string(c.calc) + ":" + std::to_string(c.from) + "->" + std::to_string(c.to);
        EXPECT_EQ(result, c.result) << name;
        if (result == Rewrite) {
            EXPECT_EQ(r.state.load(), c.state) << name;
        }
        // True only when exactly one message arrived and it is UWM_DEVICE_LOST.
        EXPECT_EQ(window.messages == std::vector<unsigned>{UWM_DEVICE_LOST}, c.lostPosted) << name;
        // The number 7 is given up together with the lost message. A record that is to be removed,
        // as in 0->1, still has its 7.
        EXPECT_EQ(r.deviceNumber, c.lostPosted ? VNT_NO_DEVICE_NUMBER : 7u) << name;
    }
}

TEST_F(DevMgrTest, ActivePanelIsRestoredAndKept)
{
    struct Case {
        std::uint32_t stored;
        int tab;
    };
    // The setting has to be stored before the dialog is made, because the dialog picks its first
    // tab from it. A stored 9 matches no tab: the dialog falls back to tab 0 and writes 0 back.
    for (const Case c : {Case{4, 4}, Case{0, 0}, Case{5, 5}, Case{9, 0}}) {
        vnt::settings::SetDword("activePanel", c.stored);
        auto* dlg = MakeDialog();
        dlg->show();
        EXPECT_EQ(dlg->Tab()->currentIndex(), c.tab) << c.stored;
        EXPECT_EQ(vnt::settings::GetDword("activePanel", 99), static_cast<std::uint32_t>(c.tab)) << c.stored;
        // Tabs 3 and 4 share one page object, which shows a different list for each of them.
        EXPECT_EQ(Page()->isVisible(), c.tab == 3 || c.tab == 4) << c.stored;
        EXPECT_EQ(dlg->LegacyDk01Page()->isVisible(), c.tab == 0) << c.stored;
        EXPECT_EQ(dlg->ProbeBoardPage()->isVisible(), c.tab == 5) << c.stored;
        if (c.tab == 4) {
            EXPECT_EQ(Page()->ActiveList(), Page()->List05());
            EXPECT_TRUE(Page()->List05()->isVisible());
            EXPECT_FALSE(Page()->List04()->isVisible());
            EXPECT_FALSE(Page()->LoadMcuFirmwareButton()->isVisible());
        }
    }
    // dlg_ is the dialog of the last case, standing on tab 0. Changing the tab stores the new
    // index at once, without closing the dialog.
    dlg_->Tab()->setCurrentIndex(2);
    EXPECT_EQ(vnt::settings::GetDword("activePanel", 99), 2u);
    EXPECT_TRUE(dlg_->EzUsbBoardPage()->isVisible());
    EXPECT_FALSE(Page()->isVisible());
}

// Escape closes a Qt dialog by default; here it must do nothing, and OnCancel is what closes it.
TEST_F(DevMgrTest, EscapeDoesNotCloseTheDialog)
{
    auto* dlg = MakeDialog();
    dlg->show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dlg, &esc);
    EXPECT_TRUE(dlg->isVisible());
    dlg->OnCancel();
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(DevMgrTest, EnterOnADeviceRowStartsIt)
{
    auto* dlg = MakeDialog();
    dlg->show();
    CListCtrlEx* list = Page()->List04();
    const int row = FindRow(list, "Calculation Window - QX8255");
    ASSERT_GE(row, 0);
    vnt_dlg_data_t* r = Page()->RecordOfRow(list, row);
    list->SetCurSel(row);
    list->setFocus();
    // Return is handled by the widget with the focus first, so the list must have it for the test
    // to mean anything.
    ASSERT_EQ(dlg->focusWidget(), list);
    // The dialog's default button (File versions) must not be pressed; if it is, its dialog is
    // closed again so that the test goes on.
    bool versionsPressed = false;
    QObject::connect(dlg->FileVersionsButton(), &QPushButton::pressed, [&versionsPressed] {
        versionsPressed = true;
        // Runs from the event loop, by which time the dialog opened by the button is the active
        // modal one and can be closed.
        QTimer::singleShot(0, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
    });
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent returns after the key has been handled, so versionsPressed is final on the next
    // line, while the window itself opens later and has to be pumped for.
    QCoreApplication::sendEvent(list, &enter);
    EXPECT_FALSE(versionsPressed);
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_OPEN; }));
    r->pDialog->close();
    ASSERT_TRUE(Pump([&] { return !r->pDialog; }));
}

TEST_F(DevMgrTest, TabTipsNameTheKitsChips)
{
    EXPECT_EQ(CDeviceManagerDlg::TabTip(4), "Vantrel\u00AE 05 Development Kit:\r\n\r\nQX6592\r\nQX6593");
    EXPECT_EQ(CDeviceManagerDlg::TabTip(0), "Vantrel\u00AE 01 Development Kit:\r\nQX847\r\nQX691");
    EXPECT_TRUE(CDeviceManagerDlg::TabTip(6).isEmpty());
}

// Bit n of the mask stands for slot n, whose kind is in kinds[n]: 0b101001 sets slots 0, 3 and 5.
// The second mask, 0b100001, drops slot 3, and its record goes although kinds[3] is unchanged.
TEST_F(DevMgrTest, EzUsbBoardsComeAndGoWithThePresenceMask)
{
    auto* dlg = MakeDialog();
    CEzUsbBoardPage* ez = dlg->EzUsbBoardPage();
    std::uint16_t kinds[32] = {};
    kinds[0] = 0x6546;
    kinds[3] = 0x6559;
    kinds[5] = 0x1234; // another kind: no row
    dlg->ApplyEzUsbPresence(0b101001, kinds);
    ASSERT_NE(ez->FindRecord(0), nullptr);
    EXPECT_EQ(ez->FindRecord(0)->chipId, 0u);
    ASSERT_NE(ez->FindRecord(3), nullptr);
    EXPECT_EQ(ez->FindRecord(3)->chipId, 1u);
    EXPECT_EQ(ez->FindRecord(5), nullptr);
    dlg->ApplyEzUsbPresence(0b100001, kinds);
    EXPECT_NE(ez->FindRecord(0), nullptr);
    EXPECT_EQ(ez->FindRecord(3), nullptr);
}

// The studio ends while a discovery pass waits for a board that does not answer: the dialog waits
// for the pass, and what the pass found reaches no page once the dialog is gone.
TEST_F(DevMgrTest, EndingWhileAPassWaitsForABoard)
{
    auto board = AddBoard(0x7302, 0x7302, 1, 0x0400, 5);
    auto* dlg = MakeDialog();
    ASSERT_NE(Page()->FindRecord(1), nullptr);
    // Holding the board makes the pass started below block inside a call to it; HeldCalls() above
    // zero shows that it got that far.
    board->Hold(true);
    dlg->OnDeviceChange();
    ASSERT_TRUE(Pump([&] { return board->HeldCalls() > 0; }));
    EXPECT_FALSE(dlg->DiscoveryIdle());
    // Must come before the reset: the dialog waits for the pass as it ends, and a board still held
    // would keep both waiting.
    board->Hold(false);
    dlg_.reset();
    EXPECT_EQ(board->HeldCalls(), 0);
    // The condition is never true, so the event loop runs for the whole time limit and anything
    // still posted for the dead dialog would be delivered here.
    Pump([] { return false; }, 50);
}

// Saves a picture of the main dialog to the output folder. It is not compared with anything; the
// test checks only that the row is there and that saving works.
TEST_F(DevMgrTest, RendersWithSimulatedBoards)
{
    AddBoard(0x7302, 0x7302, 1, 0x0400, 5);
    AddBoard(0x0004, 0x8203, 2, 0x0400, 1);
    AddBoard(0x6583, 0x6583, 3, 0x0400, 1);
    auto* dlg = MakeDialog();
    dlg->resize(900, 480);
    dlg->show();
    ASSERT_GE(FindRow(Page()->List04(), "QX7302 - new device"), 0);
    QCoreApplication::processEvents();
    const auto out = vnt::test::OutputDir() / "devmgr_main.png";
    ASSERT_TRUE(dlg->grab().save(QString::fromStdString(out.string())));
}

TEST_F(DevMgrTest, HoveringATabOrAButtonShowsItsHelpAfterTheDelay)
{
    // Time moves only through Advance, so the limit is tested exactly: nothing after 749, the tip
    // after 749 + 1 = 750.
    vnt::ui::ManualClock clock;
    auto* dlg = MakeDialog();
    dlg->show();
    auto hover = [&clock](QWidget* w, QPoint local) { vnt::test::MoveCursorOver(w, clock, local); };
    QTabBar* bar = dlg->Tab()->tabBar();
    hover(bar, bar->tabRect(4).center());
    clock.Advance(749);
    EXPECT_FALSE(dlg->Tips()->Tip()->isVisible());
    clock.Advance(1);
    ASSERT_TRUE(dlg->Tips()->Tip()->isVisible());
    EXPECT_EQ(dlg->Tips()->Tip()->GetText(), CDeviceManagerDlg::TabTip(4));
    // Hidden by hand so that the last check cannot see the tab's tip still standing.
    dlg->Tips()->Hide();

    QPushButton* start = Page()->StartButton();
    hover(start, QPoint(5, 5));
    clock.Advance(750);
    EXPECT_FALSE(dlg->Tips()->Tip()->isVisible()); // the page has a tooltip window of its own
}

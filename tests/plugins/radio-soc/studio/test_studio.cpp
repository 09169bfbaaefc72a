// The radio-SoC plug-in through the device manager, on the boards a simulated kit
// "1005#1,7302/8238#2" gives: a QX Debugger with a QX7318 and a Vantrel04EB with a QX8238. Each
// opens its window, a QX7318 and a sub-GHz one; a debug interface unplugged at its reset is
// reported and the window closes; a lost board comes back to its window.
#include <QTabWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "sim/soc/simsoc.h"
#include "tests/e2e/studiofixture.h"
#include "tests/support/windowjobs.h"

using vnt::test::StudioTest;

namespace {

const QString kTail = QStringLiteral(" - Vantrel\u00AE Studio");

class RadioSocStudioTest : public StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        MakeDialog()->show();
        debugger_ = AddBoard(0x1005, 0x7318, 1, 0x0500, 1);
        subGhz_ = AddBoard(0x7302, 0x8238, 2, 0x0400, 1);
    }

    // Starts the record's window from the list its board is on.
    QWidget* StartFrom(vnt_dlg_data_t* r)
    {
        const bool on05 = r->ebInfo.ebType == 0x1005;
        Page()->ShowList(on05 ? Page()->m_tab05 : Page()->m_tab04);
        CListCtrlEx* list = on05 ? Page()->List05() : Page()->List04();
        list->SetCurSel(Page()->RowOfRecord(r));
        Page()->OnStart();
        Pump([&] { return r->pDialog != nullptr && r->pDialog->isVisible(); });
        // The radio's clock start (two set-ups of 700 ms) passes; the window takes input again.
        clock_->Advance(1400);
        return r->pDialog;
    }

    static vnt::sim::SimSoc& Soc(const std::shared_ptr<vnt::sim::SimBoard>& board)
    {
        return dynamic_cast<vnt::sim::SimSoc&>(*board->SpiDevice());
    }

    std::shared_ptr<vnt::sim::SimBoard> debugger_;
    std::shared_ptr<vnt::sim::SimBoard> subGhz_;
};

TEST_F(RadioSocStudioTest, BothBoardsOpenTheirChipsWindowsAndTheRegisterViewReachesTheChip)
{
    vnt_dlg_data_t* a = Listed(1);
    vnt_dlg_data_t* b = Listed(2);
    ASSERT_TRUE(a && b);
    QWidget* ghz = StartFrom(a);
    QWidget* sub = StartFrom(b);
    ASSERT_TRUE(ghz && sub);
    EXPECT_EQ(ghz->windowTitle(), QStringLiteral("0x0001 - QX7318") + kTail);
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("0x0002 - QX8238") + kTail);
    EXPECT_EQ(Soc(debugger_).DebugResets(), 1);
    EXPECT_EQ(Soc(subGhz_).DebugResets(), 1);

    // The sub-GHz window lists the whole PATABLE, the QX7318's only PA_TABLE0.
    CRegisterViewPage* ghzView = ShowRegisterView(ghz);
    CRegisterViewPage* subView = ShowRegisterView(sub);
    ASSERT_TRUE(ghzView && subView);
    EXPECT_EQ(subView->Bar(0)->GetRegisterCount() - ghzView->Bar(0)->GetRegisterCount(), 7);

    CRegisterRow* bar = subView->Bar(0);
    ASSERT_EQ(bar->GetSelectedHeader()->hi, 0xDF00u); // SYNC1
    bar->ValueEdit()->setText(QStringLiteral("A7"));
    bar->WriteButton()->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(Soc(subGhz_).Xdata(0xDF00), 0xA7);
    EXPECT_EQ(Soc(debugger_).Xdata(0xDF00), 0xD3);
    EXPECT_EQ(script_->Messages(), QStringList());

    ghz->close();
    sub->close();
    ASSERT_TRUE(Pump([&] { return !a->pDialog && !b->pDialog; }));
}

TEST_F(RadioSocStudioTest, ADebugInterfaceUnpluggedAtItsResetIsReportedAndTheWindowCloses)
{
    vnt_dlg_data_t* a = Listed(1);
    ASSERT_NE(a, nullptr);
    debugger_->AddFault({vnt::sim::FaultWhere::Control, 0xC9, 0, 1, vnt::sim::FaultAction::Unplug});
    Page()->ShowList(Page()->m_tab05);
    Page()->List05()->SetCurSel(Page()->RowOfRecord(a));
    Page()->OnStart();
    ASSERT_TRUE(Pump([&] { return !script_->Messages().isEmpty(); }));
    EXPECT_EQ(script_->Messages().front(),
              QStringLiteral("Problem with communication between PC and Vantrel05EB!\nRestart Vantrel05EB!.\nSee user "
                             "manual for detailed description."));
    // The host saw the window open and close. The board is gone, so a discovery pass that follows
    // the close frees the record: it is only read while the page still has it.
    ASSERT_TRUE(Pump([&] {
        const std::vector<vnt_dlg_data_t*> records = Page()->Records();
        if (std::find(records.begin(), records.end(), a) == records.end())
            return true;
        return a->state.load() != VNT_STATE_OPEN && a->pDialog == nullptr;
    }));
}

TEST_F(RadioSocStudioTest, ALostBoardComesBackToItsWindow)
{
    vnt_dlg_data_t* b = Listed(2);
    ASSERT_NE(b, nullptr);
    QWidget* window = StartFrom(b);
    ASSERT_NE(window, nullptr);
    subGhz_->Unplug();
    ASSERT_TRUE(Pump([&] {
        return b->state.load() == VNT_STATE_LOST && window->windowTitle().startsWith(QStringLiteral("Lost Device"));
    }));
    Page()->ShowList(Page()->m_tab04);
    Page()->List04()->SetCurSel(Page()->RowOfRecord(b));
    Page()->OnListRightDoubleClick();
    subGhz_->Plug();
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(2) != nullptr; }));
    vnt_dlg_data_t* fresh = Page()->FindRecord(2);
    Page()->List04()->SetCurSel(Page()->RowOfRecord(fresh));
    Page()->OnListLeftDoubleClick();
    ASSERT_TRUE(Pump([&] {
        return b->state.load() == VNT_STATE_OPEN && window->windowTitle() == QStringLiteral("0x0002 - QX8238") + kTail;
    }));
    // The re-attach reset the chip into debug mode again and the window writes to it.
    CRegisterViewPage* view = ShowRegisterView(window);
    ASSERT_NE(view, nullptr);
    // The window reads the chip's revision on its job once the board may be used again.
    ASSERT_TRUE(Pump([&] { return view->Bar(0)->WriteButton()->isEnabled() && vnt::test::WindowJobsIdle(); }));
    view->Bar(0)->ValueEdit()->setText(QStringLiteral("5C"));
    view->Bar(0)->WriteButton()->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(Soc(subGhz_).Xdata(0xDF00), 0x5C);
    window->close();
    ASSERT_TRUE(Pump([&] { return b->state.load() == VNT_STATE_CLOSED && !b->pDialog; }));
}

} // namespace

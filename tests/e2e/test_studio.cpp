// The studio end to end: the device manager discovers simulated boards and opens the real reference
// plug-in's windows on them; what a user does in a window reaches the simulated chips.
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "boards/koraleb.h"
#include "framework/controls/coloredit.h"
#include "platform/devicechange.h"
#include "platform/paths.h"
#include "plugins/subghz/ui/packettests/packetrxpanel.h"
#include "plugins/subghz/ui/packettests/packettxpanel.h"
#include "tests/e2e/studiofixture.h"
#include "tests/support/windowjobs.h"

using vnt::test::StudioTest;

namespace {

const QString kOpened = QStringLiteral("QX7302 - Vantrel\u00AE Studio opened\t0x0001\t0x0400 (0x0001)");

void SaveImage(QWidget* w, const char* name)
{
    std::filesystem::create_directories(vnt::test::OutputDir());
    w->grab().save(QString::fromStdString((vnt::test::OutputDir() / name).string()));
}

} // namespace

TEST_F(StudioTest, BoardWindowFromStartThroughLossAndReattachToClose)
{
    auto* dlg = MakeDialog();
    dlg->show();
    auto board = AddBoard(0x7302, 0x7302, 1, 0x0400, 1);
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(r->state.load(), VNT_STATE_OPEN);
    ASSERT_NE(r->pEb, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("0x0001 - QX7302 - Vantrel\u00AE Studio"));
    EXPECT_EQ(Page()->List04()->GetItemText(Page()->RowOfRecord(r)), kOpened);

    // A register edited in the Register View reaches the chip.
    CRegisterViewPage* view = ShowRegisterView(window);
    ASSERT_NE(view, nullptr);
    CRegisterRow* bar = view->Bar(0);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetSelectedHeader(), nullptr);
    const auto address = static_cast<std::uint8_t>(bar->GetSelectedHeader()->hi);
    bar->ValueEdit()->setText(QStringLiteral("5A"));
    ASSERT_TRUE(bar->WriteButton()->isEnabled());
    bar->WriteButton()->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(Radio(board).Register(address), 0x5A);
    clock_->Advance(1000);
    ASSERT_TRUE(Polled(window));
    SaveImage(dlg, "e2e_devmgr_with_window.png");
    SaveImage(window, "e2e_plugin_window.png");

    // Unplugged: the row and the window say so; the window no longer writes.
    board->Unplug();
    ASSERT_TRUE(Pump([&] {
        return r->state.load() == VNT_STATE_LOST && window->windowTitle().startsWith(QStringLiteral("Lost Device"));
    }));
    EXPECT_EQ(Page()->List04()->GetItemText(Page()->RowOfRecord(r)),
              QStringLiteral("QX7302 - Lost Device\t0xFFFFFFFF\t0x0400 (0x0001)"));
    EXPECT_FALSE(bar->WriteButton()->isEnabled());
    // Polling goes on without a board and neither complains nor closes the window.
    clock_->Advance(5000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());

    // Back: the lost row is marked, the new row double-clicked; the window takes the new board.
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnListRightDoubleClick();
    board->Plug();
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    vnt_dlg_data_t* fresh = Page()->FindRecord(1);
    Page()->List04()->SetCurSel(Page()->RowOfRecord(fresh));
    Page()->OnListLeftDoubleClick();
    ASSERT_TRUE(Pump([&] {
        return r->state.load() == VNT_STATE_OPEN && window->windowTitle().startsWith(QStringLiteral("0x0001 - "));
    }));
    EXPECT_EQ(Page()->List04()->GetItemText(Page()->RowOfRecord(r)), kOpened);
    // The window reads the chip's revision on its job once the board may be used again.
    ASSERT_TRUE(Pump([&] { return bar->WriteButton()->isEnabled() && vnt::test::WindowJobsIdle(); }));
    bar->ValueEdit()->setText(QStringLiteral("A5"));
    bar->WriteButton()->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(Radio(board).Register(address), 0xA5);
    clock_->Advance(5000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(script_->Messages(), QStringList());

    // Closed: the record is closed, its board object gone and the board free to open again.
    window->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
    EXPECT_EQ(r->pEb, nullptr);
    EXPECT_EQ(Page()->List04()->GetItemText(Page()->RowOfRecord(r)),
              QStringLiteral("QX7302 - Vantrel\u00AE Studio closed\t0x0001\t0x0400 (0x0001)"));
    CKoralEbInfo info = r->ebInfo;
    std::unique_ptr<CKoralEb> again(KoralOpenEb(&info, 0));
    EXPECT_NE(again, nullptr);
    again.reset();
    QWidget* second = Start(r);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(r->state.load(), VNT_STATE_OPEN);
    second->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
    dlg->OnCancel();
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(StudioTest, CalculationEntryOpensACalculationWindow)
{
    MakeDialog();
    const int row = FindRow(Page()->List04(), QStringLiteral("Calculation Window - QX8214"));
    ASSERT_GE(row, 0);
    vnt_dlg_data_t* r = Page()->RecordOfRow(Page()->List04(), row);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_OPEN; }));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calculation Window - QX8214 - Vantrel\u00AE Studio"));
    EXPECT_EQ(Page()->List04()->GetItemText(row), QStringLiteral("Calculation Window - opened - QX8214"));
    CRegisterViewPage* view = ShowRegisterView(window);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->Bar(0)->WriteButton()->isEnabled()); // no board to write to

    window->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_LISTED && !r->pDialog; }));
    EXPECT_EQ(Page()->List04()->GetItemText(row), QStringLiteral("Calculation Window - QX8214"));
}

// Two boards on one simulated channel: the packet TX test in one window sends what the packet RX
// test in the other counts.
TEST_F(StudioTest, PacketsSentFromOneWindowAreCountedInTheOther)
{
    MakeDialog();
    auto rxBoard = AddBoard(0x7302, 0x8214, 1, 0x0400, 1);
    AddBoard(0x7302, 0x8214, 2, 0x0400, 1);
    vnt_dlg_data_t* rxRec = Listed(1);
    vnt_dlg_data_t* txRec = Listed(2);
    ASSERT_TRUE(rxRec && txRec);
    QWidget* rxWindow = Start(rxRec);
    QWidget* txWindow = Start(txRec);
    ASSERT_TRUE(rxWindow && txWindow);
    auto* rx = ChildOfClass<CPacketRxPanel>(rxWindow, "CPacketRxPanel");
    auto* tx = ChildOfClass<CPacketTxPanel>(txWindow, "CPacketTxPanel");
    ASSERT_TRUE(rx && tx);

    rx->PacketCountEdit()->setText(QStringLiteral("10"));
    rxBoard->ClearLog();
    rx->StartButton()->click();
    // The receiving board has armed reception before anything is sent.
    ASSERT_TRUE(Pump([&] {
        for (const auto& request : rxBoard->Requests())
            if (request.request == 0xCD)
                return true;
        return false;
    }));
    tx->PacketCountEdit()->setText(QStringLiteral("10"));
    tx->StartButton()->click();
    // Both end by themselves; their ends reach the windows after the last counts (Start is back).
    ASSERT_TRUE(Pump([&] {
        return rx->IsStopped() && tx->IsStopped() && rx->StartButton()->isEnabled() && tx->StartButton()->isEnabled();
    })) << tx->StatusBox()->toPlainText().toStdString()
        << " / " << rx->StatisticsBox()->toPlainText().toStdString();
    EXPECT_EQ(tx->StatusBox()->toPlainText(), QStringLiteral("Transmitted 10 of 10 packets"));
    EXPECT_TRUE(rx->StatisticsBox()->toPlainText().startsWith(
        QStringLiteral("Received 10 packets\nLost 0 packets\nCRC errors: 0\n")))
        << rx->StatisticsBox()->toPlainText().toStdString();

    rxWindow->close();
    txWindow->close();
    EXPECT_TRUE(Pump([&] { return rxRec->state.load() == VNT_STATE_CLOSED && !rxRec->pDialog; }));
    EXPECT_TRUE(Pump([&] { return txRec->state.load() == VNT_STATE_CLOSED && !txRec->pDialog; }));
}

TEST_F(StudioTest, OutdatedBoardIsUpdatedAndThenOpens)
{
    MakeDialog();
    auto board = AddBoard(0x7302, 0x7302, 1, 0x0400, 0);
    board->SetFirmwareAfterUpdate(0x0400, 1);
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    script_->AnswerMessage(vnt::ui::IDYES);
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnStart();
    EXPECT_EQ(script_->Messages().size(), 1);
    Page()->WaitForUpdates();
    EXPECT_EQ(script_->Messages().size(), 1) << script_->Messages().join('|').toStdString();
    EXPECT_FALSE(board->WrittenPages().empty());

    ASSERT_TRUE(Pump([&] {
        const vnt_dlg_data_t* rec = Page()->FindRecord(1);
        return rec && rec->ebInfo.fwRev == 1;
    }));
    r = Page()->FindRecord(1);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(script_->Messages().size(), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("0x0001 - QX7302 - Vantrel\u00AE Studio"));
    window->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
}

// The program ends with a board window open: the window goes first and lets go of its board.
TEST_F(StudioTest, EndingTheStudioWithAWindowOpenFreesTheBoard)
{
    MakeDialog();
    auto board = AddBoard(0x7302, 0x8203, 1, 0x0400, 1);
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QPointer<QWidget> window = Start(r);
    ASSERT_NE(window, nullptr);
    const CKoralEbInfo info = r->ebInfo;
    dlg_.reset();
    EXPECT_TRUE(window.isNull());
    CKoralEbInfo again = info;
    std::unique_ptr<CKoralEb> eb(KoralOpenEb(&again, 0));
    EXPECT_NE(eb, nullptr);
}

// A board that stops answering keeps only the discovery pass waiting: a device change returns at
// once, the device list takes a click, another board's window writes its chip, and what the pass
// found shows once the board answers again.
TEST_F(StudioTest, ABoardThatDoesNotAnswerHoldsNoWindowDuringDiscovery)
{
    auto* dlg = MakeDialog();
    dlg->show();
    auto silent = AddBoard(0x7302, 0x7302, 1, 0x0400, 1);
    auto working = AddBoard(0x7302, 0x8203, 2, 0x0400, 1);
    vnt_dlg_data_t* held = Listed(1);
    vnt_dlg_data_t* other = Listed(2);
    ASSERT_TRUE(held && other);
    QWidget* heldWindow = Start(held);
    QWidget* window = Start(other);
    ASSERT_TRUE(heldWindow && window);
    CRegisterViewPage* view = ShowRegisterView(window);
    ASSERT_NE(view, nullptr);
    CRegisterRow* bar = view->Bar(0);
    ASSERT_TRUE(bar && bar->GetSelectedHeader());
    const auto address = static_cast<std::uint8_t>(bar->GetSelectedHeader()->hi);
    ASSERT_TRUE(Pump([&] { return dlg->DiscoveryIdle(); }));

    Page()->List04()->SetCurSel(Page()->RowOfRecord(held));
    silent->Hold(true);
    // A failed step still lets the board answer, so the dialog's end does not wait for it.
    const std::unique_ptr<void, std::function<void(void*)>> answerAgain(silent.get(),
                                                                        [&](void*) { silent->Hold(false); });
    const std::uint32_t passes = dlg->DiscoveryPassesStarted();
    auto added = AddBoard(0x7302, 0x7302, 3, 0x0400, 1);
    dlg->OnDeviceChange();
    ASSERT_TRUE(Pump([&] { return silent->HeldCalls() > 0; })) << "the pass asked the board on the GUI thread";
    // Changes seen meanwhile are taken by one more pass.
    dlg->OnDeviceChange();
    dlg->OnDeviceChange();

    CListCtrlEx* list = Page()->List04();
    const int row = Page()->RowOfRecord(other);
    ASSERT_NE(list->GetCurSel(), row);
    const QPointF at = list->CellRect(row, 0).center();
    const QPointF global = list->viewport()->mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &click);
    }
    EXPECT_EQ(list->GetCurSel(), row);

    bar->ValueEdit()->setText(QStringLiteral("C3"));
    bar->WriteButton()->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(Radio(working).Register(address), 0xC3);
    EXPECT_GT(silent->HeldCalls(), 0);
    EXPECT_EQ(Page()->FindRecord(3), nullptr);

    silent->Hold(false);
    ASSERT_TRUE(Pump([&] { return dlg->DiscoveryPassesApplied() > passes && dlg->DiscoveryIdle(); }));
    vnt_dlg_data_t* fresh = Page()->FindRecord(3);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(list->GetItemText(Page()->RowOfRecord(fresh)), "QX7302 - new device\t0x0003\t0x0400 (0x0001)");
    EXPECT_EQ(dlg->DiscoveryPassesStarted(), passes + 2);
    EXPECT_EQ(held->state.load(), VNT_STATE_OPEN);
    EXPECT_EQ(script_->Messages(), QStringList());

    heldWindow->close();
    window->close();
    ASSERT_TRUE(Pump([&] { return !held->pDialog && !other->pDialog; }));
}

// A board pulled out while its window's receive test waits: the test ends, the window shows no
// device; re-attached, the same window runs the test on the board again.
TEST_F(StudioTest, BoardLostDuringAReceiveTestAndReattached)
{
    MakeDialog();
    auto board = AddBoard(0x7302, 0x8214, 1, 0x0400, 1);
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    auto* rx = ChildOfClass<CPacketRxPanel>(window, "CPacketRxPanel");
    ASSERT_NE(rx, nullptr);
    auto armed = [&] {
        for (const auto& request : board->Requests())
            if (request.request == 0xCD)
                return true;
        return false;
    };
    board->ClearLog();
    rx->StartButton()->click();
    ASSERT_TRUE(Pump(armed));

    board->Unplug();
    ASSERT_TRUE(Pump([&] {
        return r->state.load() == VNT_STATE_LOST && rx->IsStopped() &&
               window->windowTitle().startsWith(QStringLiteral("Lost Device"));
    }));
    EXPECT_FALSE(rx->StartButton()->isEnabled());

    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnListRightDoubleClick();
    board->Plug();
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    Page()->List04()->SetCurSel(Page()->RowOfRecord(Page()->FindRecord(1)));
    Page()->OnListLeftDoubleClick();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_OPEN && rx->StartButton()->isEnabled(); }));
    board->ClearLog();
    rx->StartButton()->click();
    ASSERT_TRUE(Pump(armed));
    rx->StopButton()->click();
    ASSERT_TRUE(Pump([&] { return rx->IsStopped() && rx->StartButton()->isEnabled(); }));
    window->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
}

// A board whose window is open is updated: it restarts and the window has lost it; re-attached
// once it is back, the window works on the board again.
TEST_F(StudioTest, UpdatingABoardWithItsWindowOpen)
{
    MakeDialog();
    auto board = AddBoard(0x7302, 0x7302, 1, 0x0400, 1);
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    clock_->Advance(1000);
    ASSERT_TRUE(Polled(window)); // the window has polled its board
    script_->AnswerFile(
        QString::fromStdString((vnt::paths::ShareDir() / "firmware/Vnt04Eb/vnt04eb_fwid0400.hex").string()));
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnLoadUsbFirmware();
    // The program runs on meanwhile: discovery sees the board leave for its boot loader.
    ASSERT_TRUE(Pump([&] { return Page()->UpdatesRunning() == 0; }));
    EXPECT_FALSE(board->WrittenPages().empty());
    ASSERT_TRUE(Pump([&] {
        return r->state.load() == VNT_STATE_LOST && window->windowTitle().startsWith(QStringLiteral("Lost Device"));
    }));

    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnListRightDoubleClick();
    Page()->List04()->SetCurSel(Page()->RowOfRecord(Page()->FindRecord(1)));
    Page()->OnListLeftDoubleClick();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_OPEN; }));
    clock_->Advance(3000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(script_->Messages(), QStringList());
    CRegisterViewPage* view = ShowRegisterView(window);
    ASSERT_NE(view, nullptr);
    // The window reads the chip's revision on its job once the board may be used again.
    ASSERT_TRUE(Pump([&] { return view->Bar(0)->WriteButton()->isEnabled() && vnt::test::WindowJobsIdle(); }));
    view->Bar(0)->ValueEdit()->setText(QStringLiteral("11"));
    view->Bar(0)->WriteButton()->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(Radio(board).Register(static_cast<std::uint8_t>(view->Bar(0)->GetSelectedHeader()->hi)), 0x11);
}

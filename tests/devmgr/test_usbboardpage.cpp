/*
 * Follows boards and calculation entries through the USB board page: listed, started, opened,
 * lost, re-attached, updated and closed. Plugging or unplugging a simulated board leads to a
 * discovery pass that changes the records and rows; a test pumps until the effect shows, or raises
 * a pass itself and waits for it. Starting and re-attaching work on the selected row, so SetCurSel
 * comes before each such call. Records belong to the page, and a pointer to one is good only while
 * the page keeps it. A vnt::ui::Script collects the message boxes and gives the answers.
 */
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

#include "boards/koraleb.h"
#include "devmgr/devicerecord.h"
#include "platform/devicechange.h"
#include "platform/userdialogs.h"
#include "tests/devmgr/devmgrfixture.h"

using vnt::test::DevMgrTest;

namespace {

// One string per row, with the columns joined by tabs.
QStringList Rows(CListCtrlEx* list)
{
    QStringList rows;
    for (int i = 0; i < list->GetItemCount(); ++i)
        rows << list->GetItemText(i);
    return rows;
}

// The test plug-in's window keeps what the host told it in a property, oldest first. The list is
// empty while the record has no window.
QStringList Received(vnt_dlg_data_t* r)
{
    return r->pDialog ? r->pDialog->property("received").toStringList() : QStringList();
}

} // namespace

// Without boards the page holds 12 entries in one list and 3 in the other, 15 records in all.
// Later tests count from these numbers.
TEST_F(DevMgrTest, CalculationEntriesAloneWithoutBoards)
{
    MakeDialog();
    const QStringList rows04 = Rows(Page()->List04());
    ASSERT_EQ(rows04.size(), 12);
    EXPECT_EQ(rows04.front(), "Calculation Window - QX8203");
    EXPECT_EQ(rows04.back(), "Calculation Window - QX7372");
    EXPECT_EQ(Rows(Page()->List05()), QStringList({"Calculation Window - QX6597", "Calculation Window - QX6593",
                                                   "Calculation Window - QX6592"}));
}

TEST_F(DevMgrTest, BoardsComeAndGoWithDeviceChanges)
{
    MakeDialog();
    auto b04 = AddBoard(0x7302, 0x7302, 1, 0x0400, 5);
    auto b05 = AddBoard(0x0005, 0x6593, 2, 0x0500, 1);
    auto dongle = AddBoard(0x6597, 0x6597, 3, 0x0500, 1);
    // One board more in each list: 12 + 1 and 3 + 1. A new board goes in at row 0, above the
    // calculation entries.
    ASSERT_TRUE(Pump([&] { return Page()->List04()->GetItemCount() == 13 && Page()->List05()->GetItemCount() == 4; }));
    // The columns are the name with its status, the device number, and the firmware id with its
    // revision in brackets.
    EXPECT_EQ(Page()->List04()->GetItemText(0), "QX7302 - new device\t0x0001\t0x0400 (0x0005)");
    EXPECT_EQ(Page()->List05()->GetItemText(0), "QX6593 - new device\t0x0002\t0x0500 (0x0001)");
    // The dongle is known to the page but listed nowhere.
    ASSERT_NE(Page()->FindRecord(3), nullptr);
    EXPECT_EQ(Page()->RowOfRecord(Page()->FindRecord(3)), -1);

    // Two boards without windows gone before one pass: both rows and records go.
    b04->Unplug();
    b05->Unplug();
    ASSERT_TRUE(Pump([&] { return Page()->List04()->GetItemCount() == 12 && Page()->List05()->GetItemCount() == 3; }));
    EXPECT_EQ(Page()->FindRecord(1), nullptr);
    EXPECT_EQ(Page()->FindRecord(2), nullptr);
}

// Takes one record through its whole life: listed, open, lost, open again with a new board object,
// closed. The record r stays the same throughout, because the window belongs to it.
TEST_F(DevMgrTest, BoardWindowOpensIsLostReattachedAndCloses)
{
    auto* dlg = MakeDialog();
    auto board = AddBoard(0x7302, 0x7302, 1, 0x0400, 1);
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    vnt_dlg_data_t* r = Page()->FindRecord(1);
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnStart();
    // For a board the state changes within OnStart itself; the window follows later from the event
    // loop, hence the wait for pDialog.
    EXPECT_EQ(r->state.load(), VNT_STATE_OPEN);
    ASSERT_NE(r->pEb, nullptr);
    ASSERT_TRUE(Pump([&] { return r->pDialog != nullptr; }));
    EXPECT_EQ(Page()->List04()->GetItemText(0), "QX7302 - Vantrel\u00AE Studio opened\t0x0001\t0x0400 (0x0001)");

    // A window in state 2 keeps the main dialog open.
    vnt::ui::Script script;
    dlg->show();
    dlg->OnCancel();
    EXPECT_TRUE(dlg->isVisible());
    // The refusal is a beep only; the dialog stays up.
    EXPECT_EQ(script.Beeps(), 1);

    // Starting it again only raises the window.
    Page()->OnStart();
    // Still 12 + 1 rows: the second start made no new record.
    EXPECT_EQ(Page()->List04()->GetItemCount(), 13);

    board->Unplug();
    // Waits for both halves, since the state changes before the posted message has reached the
    // window.
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_LOST && Received(r).contains("lost"); }));
    EXPECT_EQ(Page()->List04()->GetItemText(0), "QX7302 - Lost Device\t0xFFFFFFFF\t0x0400 (0x0001)");

    // Mark the lost row (before the board is back, so its row moves down), then double-click the
    // new row: the window gets a new board object.
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    // The right double-click marks the lost row as one side of the re-attachment; the left
    // double-click further down names the other side and carries it out.
    Page()->OnListRightDoubleClick();
    board->Plug();
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    vnt_dlg_data_t* fresh = Page()->FindRecord(1);
    // Until the two are joined the board has two rows, the lost one and this new one at the top.
    EXPECT_EQ(Page()->RowOfRecord(fresh), 0);
    EXPECT_EQ(Page()->List04()->GetItemText(0), "QX7302 - new device\t0x0001\t0x0400 (0x0001)");
    Page()->List04()->SetCurSel(Page()->RowOfRecord(fresh));
    Page()->OnListLeftDoubleClick();
    // The window's own record takes over the board object and the device number.
    EXPECT_EQ(r->state.load(), VNT_STATE_OPEN);
    EXPECT_EQ(r->deviceNumber, 1u);
    ASSERT_NE(r->pEb, nullptr);
    // The new row was absorbed: 14 rows before, 13 now. From here on fresh no longer stands for a
    // row and must not be used.
    EXPECT_EQ(Page()->List04()->GetItemCount(), 13);
    EXPECT_EQ(Page()->List04()->GetItemText(Page()->RowOfRecord(r)),
              "QX7302 - Vantrel\u00AE Studio opened\t0x0001\t0x0400 (0x0001)");
    ASSERT_TRUE(Pump([&] { return Received(r).contains("state 1"); }));
    // The order matters to the plug-in: it hears of the loss, then of the new board, then that it
    // may go on.
    EXPECT_EQ(Received(r), QStringList({"lost", "notify 0", "state 1"}));

    // Closed: the row says so and the main dialog may close.
    r->pDialog->close();
    // A closed window leaves its board listed with a status of its own, unlike a lost one, whose
    // row goes when the window is closed.
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED; }));
    EXPECT_EQ(Page()->List04()->GetItemText(Page()->RowOfRecord(r)),
              "QX7302 - Vantrel\u00AE Studio closed\t0x0001\t0x0400 (0x0001)");
    dlg->OnCancel();
    EXPECT_FALSE(dlg->isVisible());
}

// A lost window has no board to protect, so the main dialog may close over it. Closing the window
// first takes the record away too.
TEST_F(DevMgrTest, LostWindowDoesNotHoldTheDialogAndClosingItRemovesTheRow)
{
    auto* dlg = MakeDialog();
    auto board = AddBoard(0x7302, 0x8214, 1, 0x0400, 1);
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    vnt_dlg_data_t* r = Page()->FindRecord(1);
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnStart();
    ASSERT_TRUE(Pump([&] { return r->pDialog != nullptr; }));
    board->Unplug();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_LOST; }));
    EXPECT_TRUE(Page()->CanClose());

    r->pDialog->close();
    ASSERT_TRUE(Pump([&] { return Page()->List04()->GetItemCount() == 12; }));
    // Back to the 12 + 3 calculation entries. r has left the page's records, so it is not read
    // after this point.
    EXPECT_EQ(Page()->Records().size(), 15u);
    dlg->show();
    dlg->OnCancel();
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(DevMgrTest, BoardInUseIsNotOpened)
{
    MakeDialog();
    AddBoard(0x7302, 0x7302, 1, 0x0400, 1);
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    vnt_dlg_data_t* r = Page()->FindRecord(1);
    CKoralEbInfo info = r->ebInfo;
    // Opens the board ahead of the page and keeps it open until the test ends. It works on a copy
    // of the board's data, so the record stays as the pass left it.
    std::unique_ptr<CKoralEb> holder(KoralOpenEb(&info, 0));
    ASSERT_NE(holder, nullptr);

    vnt::ui::Script script;
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnStart();
    EXPECT_EQ(script.Messages(),
              QStringList("Not able to open window for QX7302\nCheck if Evaluation Board is already in use."));
    // A failed start leaves the record as it was, ready to be started again.
    EXPECT_EQ(r->state.load(), VNT_STATE_LISTED);
    EXPECT_EQ(r->pEb, nullptr);
}

// A board whose device node this user may not open is listed as such and says why when started,
// instead of being absent; once its access rules are in place it is an ordinary board.
TEST_F(DevMgrTest, BoardWithoutPermissionIsListedAsSuchAndSaysWhy)
{
    MakeDialog();
    auto board = AddBoard(0x7302, 0x7302, 1);
    AddBoard(0x7302, 0x7302, 2);
    board->AddFault({vnt::sim::FaultWhere::Open, -1, 0, -1, vnt::sim::FaultAction::Error, vnt::usb::kErrAccessDenied});
    // A pass may have read the board before the fault was set; this one is sure to meet it.
    ASSERT_TRUE(DeviceChangeNotifierRaiseAndWait());
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) && Page()->FindRecord(2); }));
    vnt_dlg_data_t* r = Page()->FindRecord(1);
    // Nothing could be read from the board, so the row shows the board's name instead of a chip
    // and a dash instead of the firmware. The second board shows that one refusal does not disturb
    // the others.
    EXPECT_EQ(Page()->List04()->GetItemText(Page()->RowOfRecord(r)),
              "Vantrel04EB - No permission to open the board\t0x0001\t-");
    EXPECT_EQ(Page()->List04()->GetItemText(Page()->RowOfRecord(Page()->FindRecord(2))),
              "QX7302 - new device\t0x0002\t0x0400 (0x0001)");

    vnt::ui::Script script;
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnStart();
    EXPECT_EQ(script.Messages(),
              QStringList(QString::fromStdString(
                  "Not able to open Vantrel04EB 0x0001: no permission to open its USB device " + board->DevicePath() +
                  ".\nInstall the board access rules (run boardsetup as root), then plug the board in again.")));
    EXPECT_EQ(r->state.load(), VNT_STATE_LISTED);
    EXPECT_EQ(r->pEb, nullptr);
    EXPECT_TRUE(board->Requests().empty()) << "nothing was asked of a board that cannot be opened";

    // The rules are installed and the board plugged in again.
    board->ClearFaults();
    board->Unplug();
    board->Plug();
    // Waiting for the record alone would not do: the one from the refused pass may still be there.
    // Only a chip id of 0x7302 shows that the board has been read.
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) && Page()->FindRecord(1)->chipId == 0x7302; }));
    // Fetched again, since the old record may have gone with the unplugged board.
    r = Page()->FindRecord(1);
    EXPECT_EQ(Page()->List04()->GetItemText(Page()->RowOfRecord(r)), "QX7302 - new device\t0x0001\t0x0400 (0x0001)");
    // Drops the earlier refusal, so that an empty list below means that this start said nothing.
    script.Clear();
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnStart();
    EXPECT_EQ(script.Messages(), QStringList());
    EXPECT_EQ(r->state.load(), VNT_STATE_OPEN);
    EXPECT_NE(r->pEb, nullptr);
    ASSERT_TRUE(Pump([&] { return r->pDialog != nullptr; }));
}

// A calculation entry opens in two steps: OnStart loads the plug-in and leaves the state alone,
// and the plug-in's own notification sets it to open. Closing the window puts the entry back to
// listed, so it is not removed and can be started again.
TEST_F(DevMgrTest, CalculationWindowOpensOnItsNotifyAndReturnsToListed)
{
    MakeDialog();
    const int row = FindRow(Page()->List04(), "Calculation Window - QX8255");
    ASSERT_GE(row, 0);
    vnt_dlg_data_t* r = Page()->RecordOfRow(Page()->List04(), row);
    Page()->List04()->SetCurSel(row);
    Page()->OnStart();
    EXPECT_EQ(r->state.load(), VNT_STATE_LISTED); // until the plug-in says its window is open
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_OPEN; }));
    EXPECT_EQ(Page()->List04()->GetItemText(row), "Calculation Window - opened - QX8255");
    // There is no board behind this window, so no board object is made.
    EXPECT_EQ(r->pEb, nullptr);

    r->pDialog->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_LISTED && !r->pDialog; }));
    EXPECT_EQ(Page()->List04()->GetItemText(row), "Calculation Window - QX8255");
}

// Several chips share a library, so the message names a file that differs from the chip: QX7319
// needs VNTS7318.so and QX6586 needs VNTS6583.so. The first is absent, the second is there but is
// no usable plug-in.
TEST_F(DevMgrTest, MissingOrInvalidPluginLibraryIsReported)
{
    MakeDialog();
    struct Case {
        const char* row;
        const char* message;
    };
    const Case cases[] = {
        {"Calculation Window - QX7319",
         "File error: Cannot find VNTS7318.so Please (re-)install Vantrel\u00AE Studio!"},
        {"Calculation Window - QX6586",
         "File error: VNTS6583.so is not valid. Please re-install Vantrel\u00AE Studio!"},
    };
    for (const Case& c : cases) {
        vnt::ui::Script script;
        const int row = FindRow(Page()->List04(), c.row);
        ASSERT_GE(row, 0) << c.row;
        Page()->List04()->SetCurSel(row);
        Page()->OnStart();
        EXPECT_EQ(script.Messages(), QStringList(QString::fromUtf8(c.message))) << c.row;
        // The entry can be tried again once the file is in place.
        EXPECT_EQ(Page()->RecordOfRow(Page()->List04(), row)->state.load(), VNT_STATE_LISTED);
    }
}

// CheckFirmware returns 1 when the caller may go on to open the board and 0 when it may not.
// Answering No to the update question still gives 1, as the old firmware may be used; an unknown
// board type or a lack of images gives 0. A high revision alone is not enough: 0x0005 with id
// 0x0400 and revision 9 is asked about, while 0x1005 with id 0x0500 and revision 1 is not.
TEST_F(DevMgrTest, FirmwareCheck)
{
    MakeDialog();
    const QString image04 = "Board is running an unknown firmware or an outdated version of the standard\n"
                            "Vantrel04EB firmware. Update firmware to most recent?";
    const QString image05 = "Board is running an unknown firmware or an outdated version of the standard\n"
                            "Vantrel05EB firmware. Update firmware to most recent?";
    const QString noImage = "Unable to find newest firmware hex file.\nCannot confirm/upgrade firmware on board!";
    struct Case {
        std::uint16_t type, fwId, fwRev;
        int answer;         // to the update question
        const char* folder; // "" none, "-" the shipped images, else a folder below the test's own
        int result;
        QString message;
    };
    const Case cases[] = {
        {0x7302, 0x0400, 1, vnt::ui::IDNO, "-", 1, {}},
        {0x0004, 0x0400, 7, vnt::ui::IDNO, "-", 1, {}},
        {0x7302, 0x0400, 0, vnt::ui::IDNO, "-", 1, image04},
        {0x6583, 0x0400, 0xBAAD, vnt::ui::IDNO, "-", 1, image04},
        {0x0005, 0x0400, 9, vnt::ui::IDNO, "-", 1, image05},
        {0x1005, 0x0500, 1, vnt::ui::IDNO, "-", 1, {}},
        {0x8241, 0x0500, 1, vnt::ui::IDNO, "-", 0,
         "Unknown Device.\nCannot Comfirm/Upgrade firmware on board!\nUse the Corvane Flash Programmer to upgrade "
         "Firmware."},
        {0x7302, 0x0400, 1, vnt::ui::IDNO, "empty", 0, noImage},
        {0x7302, 0x0400, 1, vnt::ui::IDNO, "", 0,
         "Unable to find the directory of \"Program Files\".\nCannot Comfirm/Upgrade firmware on board!\nUse the "
         "Corvane Flash Programmer to upgrade Firmware."},
    };
    // Read before the loop, because each case replaces the folder and the "-" cases need the real
    // one back.
    const QString shipped = Page()->FirmwareFolder();
    // A folder that exists but holds no hex file, as opposed to no folder at all.
    std::filesystem::create_directories(pluginDir_ / "empty");
    for (const Case& c : cases) {
        vnt::ui::Script script;
        script.AnswerMessage(c.answer);
        // "-" gives the shipped folder, a name gives one below pluginDir_, and an empty text gives
        // an empty QString, which the page reports as a directory it cannot find.
        const QString folder = QString(c.folder) == "-" ? shipped
                               : *c.folder              ? QString::fromStdString((pluginDir_ / c.folder).string())
                                                        : QString();
        Page()->SetFirmwareFolder(folder);
        // The check needs only the three board fields, so the record need not belong to the page.
        vnt_dlg_data_t record;
        record.ebInfo.ebType = c.type;
        record.ebInfo.fwId = c.fwId;
        record.ebInfo.fwRev = c.fwRev;
        EXPECT_EQ(Page()->CheckFirmware(&record), c.result) << std::hex << c.type << " " << c.fwRev;
        EXPECT_EQ(script.Messages(), c.message.isEmpty() ? QStringList() : QStringList(c.message))
            << std::hex << c.type << " " << c.fwRev;
    }
}

TEST_F(DevMgrTest, OutdatedBoardIsUpdatedInsteadOfOpened)
{
    MakeDialog();
    auto board = AddBoard(0x7302, 0x7302, 1, 0x0400, 0);
    // The revision the board will report after it has been written, which lets the second half of
    // the test see a board that is up to date.
    board->SetFirmwareAfterUpdate(0x0400, 1);
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    vnt_dlg_data_t* r = Page()->FindRecord(1);

    // Every progress report the page takes is shown as a bar in the board's "FW ID" cell.
    struct ProgressSpy : QObject {
        CUsbBoardPage* page = nullptr;
        QStringList cells;
        bool reentered = false;
        // Passes each progress report on to the page itself and then reads the row. The nested
        // sendEvent comes through this same filter, so the flag lets it pass; without it the
        // filter would call itself without end. Returning true afterwards keeps the page from
        // taking the same report twice.
        bool eventFilter(QObject*, QEvent* e) override
        {
            const vnt::WindowMessageEvent* m = vnt::AsWindowMessage(e);
            if (!m || m->msg != CUsbBoardPage::UWM_FWUPD_PROGRESS || reentered)
                return false;
            // Let the page take the report, then look at the row it wrote.
            reentered = true;
            QCoreApplication::sendEvent(page, e);
            reentered = false;
            vnt_dlg_data_t* rec = page->FindRecord(1);
            const int row = rec ? page->RowOfRecord(rec) : -1;
            if (row >= 0) {
                // Section 2 is the third column, where the firmware id normally stands.
                cells << page->List04()->GetItemText(row).section('\t', 2);
                if (cells.size() == 3)
                    page->grab().save(QString::fromStdString((vnt::test::OutputDir() / "devmgr_update.png").string()));
            }
            return true;
        }
    } spy;
    spy.page = Page();
    Page()->installEventFilter(&spy);

    vnt::ui::Script script;
    script.AnswerMessage(vnt::ui::IDYES);
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnStart();
    // Just the update question, answered with Yes.
    EXPECT_EQ(script.Messages().size(), 1);
    // Starting turned into an update, so no window is opened, and while the update runs the page
    // is disabled and refuses to close.
    EXPECT_EQ(r->state.load(), VNT_STATE_LISTED);
    EXPECT_FALSE(Page()->isEnabled());
    EXPECT_FALSE(Page()->CanClose());
    Page()->WaitForUpdates();
    EXPECT_TRUE(Page()->isEnabled());
    EXPECT_EQ(script.Messages().size(), 1); // no failure reported
    // A growing bar: one report per page written.
    ASSERT_GE(spy.cells.size(), 3) << spy.cells.join(' ').toStdString();
    // Starts below zero so that a first report of 0 percent still counts as growth.
    int last = -1;
    for (const QString& cell : spy.cells) {
        int percent = -1;
        EXPECT_TRUE(cell.endsWith('%') && CListCtrlEx::ParseBar(cell, &percent)) << cell.toStdString();
        EXPECT_GT(percent, last) << spy.cells.join(' ').toStdString();
        last = percent;
    }
    EXPECT_FALSE(board->WrittenPages().empty());

    // Back with its new firmware, the board is listed anew and opens without a question.
    ASSERT_TRUE(Pump([&] {
        // The old record with revision 0 may still be listed when the wait begins, so the revision
        // is part of the condition.
        const vnt_dlg_data_t* rec = Page()->FindRecord(1);
        return rec && rec->ebInfo.fwRev == 1;
    }));
    // The board left and came back, so its record is looked up anew.
    r = Page()->FindRecord(1);
    EXPECT_EQ(Page()->List04()->GetItemText(Page()->RowOfRecord(r)), "QX7302 - new device\t0x0001\t0x0400 (0x0001)");
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnStart();
    EXPECT_EQ(r->state.load(), VNT_STATE_OPEN);
    // Still the one question from the first start: revision 1 raises none.
    EXPECT_EQ(script.Messages().size(), 1);
    // The window is up before the dialog (and the record) go.
    ASSERT_TRUE(Pump([&] { return r->pDialog != nullptr; }));
}

// Declining the update is no refusal to work: the window opens on revision 0 and nothing is
// written.
TEST_F(DevMgrTest, AnsweringNoOpensTheWindowOnTheOldFirmware)
{
    MakeDialog();
    AddBoard(0x7302, 0x7302, 1, 0x0400, 0);
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    vnt_dlg_data_t* r = Page()->FindRecord(1);
    vnt::ui::Script script;
    script.AnswerMessage(vnt::ui::IDNO);
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnStart();
    EXPECT_EQ(r->state.load(), VNT_STATE_OPEN);
    EXPECT_EQ(Page()->UpdatesRunning(), 0);
    // The window is up before the dialog (and the record) go.
    ASSERT_TRUE(Pump([&] { return r->pDialog != nullptr; }));
}

// The update is started by its button, not by the check at start, so it runs even on a board whose
// revision 1 is current, and no question comes first.
TEST_F(DevMgrTest, FailedUpdateIsReported)
{
    MakeDialog();
    auto board = AddBoard(0x7302, 0x7302, 1, 0x0400, 1);
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    board->SetFlashStuckLow(4, 0x01); // the first page of the image reads back wrong
    vnt_dlg_data_t* r = Page()->FindRecord(1);
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    // The firmware buttons follow the last click in the list. Selecting a row from code does not
    // enable them, so the mouse release is played here.
    Page()->OnListLeftButtonUp();
    ASSERT_TRUE(Page()->LoadMcuFirmwareButton()->isEnabled());
    vnt::ui::Script script;
    Page()->OnLoadMcuPrototypeFirmware();
    Page()->WaitForUpdates();
    // Read after WaitForUpdates, because the failure is known only once the write has been tried.
    // Exactly one box is shown.
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text,
              "Firmware update failed!\nRemember to remove the EM before downloading new firmware.");
    EXPECT_EQ(script.shown()[0].caption, "Error");
}

// Only a board can take firmware: clicking its row enables the buttons and clicking a calculation
// entry disables them again, even one for the same chip.
TEST_F(DevMgrTest, FirmwareButtonsFollowTheClickedRow)
{
    MakeDialog();
    AddBoard(0x7302, 0x7302, 1, 0x0400, 1);
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    auto* list = Page()->List04();
    list->SetCurSel(Page()->RowOfRecord(Page()->FindRecord(1)));
    Page()->OnListLeftButtonUp();
    EXPECT_TRUE(Page()->LoadUsbFirmwareButton()->isEnabled());
    list->SetCurSel(FindRow(list, "Calculation Window - QX7302"));
    Page()->OnListLeftButtonUp();
    EXPECT_FALSE(Page()->LoadUsbFirmwareButton()->isEnabled());
    EXPECT_FALSE(Page()->LoadMcuFirmwareButton()->isEnabled());
}

TEST_F(DevMgrTest, ClosingTheProgramClosesOpenWindowsBeforeFreeingTheirRecords)
{
    MakeDialog();
    AddBoard(0x7302, 0x7302, 1, 0x0400, 1);
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    vnt_dlg_data_t* r = Page()->FindRecord(1);
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnStart();
    const int calcRow = FindRow(Page()->List04(), "Calculation Window - QX7372");
    vnt_dlg_data_t* calc = Page()->RecordOfRow(Page()->List04(), calcRow);
    Page()->List04()->SetCurSel(calcRow);
    Page()->OnStart();
    ASSERT_TRUE(Pump([&] { return r->pDialog && calc->pDialog; }));
    // A QPointer turns null when its widget is destroyed, so both can be checked after the dialog
    // is gone. The records r and calc go with the dialog and must not be touched after the reset.
    QPointer<QWidget> boardWindow = r->pDialog;
    QPointer<QWidget> calcWindow = calc->pDialog;
    // Each window writes its record and deletes its board object as it goes.
    dlg_.reset();
    EXPECT_TRUE(boardWindow.isNull());
    EXPECT_TRUE(calcWindow.isNull());
    // The board's in-use claim went with its board object.
    CKoralEbInfo info;
    info.ebType = 0x7302;
    info.deviceId = 1;
    // Would fail like the start in BoardInUseIsNotOpened if the closed window had left its board
    // object alive. Type and device id are enough to name the board.
    std::unique_ptr<CKoralEb> again(KoralOpenEb(&info, 0));
    EXPECT_NE(again, nullptr);
}

// A lost window is joined to its own board, but the board cannot be used: once because opening
// fails, once because the user chooses to update it. Both times the window must stay lost and hold
// no board object, so that it can be tried again.
TEST_F(DevMgrTest, ReattachThatCannotOpenTheBoardLeavesTheWindowLost)
{
    MakeDialog();
    auto board = AddBoard(0x7302, 0x7302, 1, 0x0400, 1);
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    vnt_dlg_data_t* r = Page()->FindRecord(1);
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnStart();
    ASSERT_TRUE(Pump([&] { return r->pDialog != nullptr; }));
    board->Unplug();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_LOST; }));
    board->Plug();
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));

    struct Case {
        const char* what;
        bool openFails;      // the board cannot be opened
        std::uint16_t fwRev; // the firmware the board comes back with
        int answer;          // to the update question
        bool updated;
    };
    const Case cases[] = {
        {"cannot be opened", true, 1, vnt::ui::IDNO, false},
        {"outdated, updated", false, 0, vnt::ui::IDYES, true},
    };
    for (const Case& c : cases) {
        board->SetFirmware(0x0400, c.fwRev);
        board->ClearLog();
        // The pass reads the new revision into the listed record, which the firmware check then
        // goes by.
        ASSERT_TRUE(DeviceChangeNotifierRaiseAndWait());
        vnt_dlg_data_t* fresh = Page()->FindRecord(1);
        ASSERT_NE(fresh, nullptr) << c.what;
        vnt::ui::Script script;
        script.AnswerMessage(c.answer);
        Page()->List04()->SetCurSel(Page()->RowOfRecord(fresh));
        // Here the new row is marked first and the lost row is double-clicked, the reverse of the
        // other tests: the two rows may be named in either order.
        Page()->OnListRightDoubleClick();
        Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
        if (c.openFails)
            board->AddFault({vnt::sim::FaultWhere::Open, -1, 0, 1, vnt::sim::FaultAction::Error});
        Page()->OnListLeftDoubleClick();
        // In the first case the report that the board could not be opened, in the second the
        // update question.
        EXPECT_EQ(script.Messages().size(), 1) << c.what;
        EXPECT_EQ(r->state.load(), VNT_STATE_LOST) << c.what;
        EXPECT_EQ(r->pEb, nullptr) << c.what;
        EXPECT_EQ(r->deviceNumber, VNT_NO_DEVICE_NUMBER) << c.what;
        // The lost row shows the revision the board came back with, 0x0001 in the first case and
        // 0x0000 in the second, though the re-attachment did not go through.
        EXPECT_EQ(Page()->List04()->GetItemText(Page()->RowOfRecord(r)),
                  QString::asprintf("QX7302 - Lost Device\t0xFFFFFFFF\t0x0400 (0x%04X)", unsigned{c.fwRev}))
            << c.what;
        Page()->WaitForUpdates();
        // The log was cleared at the start of the round, so any page found here was written by
        // this case's update.
        EXPECT_EQ(!board->WrittenPages().empty(), c.updated) << c.what;
        // An updated board restarts and may be away for a while; the next round needs it present
        // and listed again.
        ASSERT_TRUE(Pump([&] { return board->IsPresent(); }));
        ASSERT_TRUE(DeviceChangeNotifierRaiseAndWait());
    }
    // The window was never told to go on without a board.
    EXPECT_EQ(Received(r), QStringList({"lost"}));
}

// A lost window is re-attached only to its own board: a row of another board, even of the same
// type, is refused with a message, and neither the window nor the other board's row changes.
TEST_F(DevMgrTest, ReattachRefusesABoardOtherThanTheWindowsOwn)
{
    MakeDialog();
    auto board = AddBoard(0x7302, 0x7302, 1, 0x0400, 1);
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    vnt_dlg_data_t* r = Page()->FindRecord(1);
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnStart();
    ASSERT_TRUE(Pump([&] { return r->pDialog != nullptr; }));
    board->Unplug();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_LOST; }));
    // Kept for comparison only. A refusal must come before the window's board data is touched, so
    // the pointer has to be unchanged afterwards.
    CKoralEb* const lostBoard = r->pEb;

    struct Case {
        const char* what;
        std::uint16_t type, chip, did;
    };
    const Case cases[] = {
        {"another board carrying another chip", 0x7302, 0x8203, 2},
        {"another board carrying the same chip", 0x7302, 0x7302, 3},
        {"another board type", 0x0004, 0x7302, 4},
    };
    for (const Case& c : cases) {
        auto other = AddBoard(c.type, c.chip, c.did, 0x0400, 1);
        ASSERT_TRUE(Pump([&] { return Page()->FindRecord(c.did) != nullptr; })) << c.what;
        vnt_dlg_data_t* fresh = Page()->FindRecord(c.did);
        // Text of the row before the attempt, compared with the text after it.
        const QString freshRow = Page()->List04()->GetItemText(Page()->RowOfRecord(fresh));
        // Empties the log, so that what it holds later comes from the attempt alone and not from
        // the discovery pass.
        other->ClearLog();
        vnt::ui::Script script;
        Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
        Page()->OnListRightDoubleClick();
        Page()->List04()->SetCurSel(Page()->RowOfRecord(fresh));
        Page()->OnListLeftDoubleClick();
        ASSERT_EQ(script.Messages().size(), 1) << c.what;
        EXPECT_TRUE(script.Messages()[0].startsWith("Not able to re-attach the window for QX7302")) << c.what;
        EXPECT_EQ(r->state.load(), VNT_STATE_LOST) << c.what;
        EXPECT_EQ(r->pEb, lostBoard) << c.what;
        EXPECT_EQ(r->deviceNumber, VNT_NO_DEVICE_NUMBER) << c.what;
        EXPECT_EQ(r->ebInfo.deviceId, 1) << c.what;
        // The same record, not one listed anew.
        ASSERT_EQ(Page()->FindRecord(c.did), fresh) << c.what;
        EXPECT_EQ(Page()->List04()->GetItemText(Page()->RowOfRecord(fresh)), freshRow) << c.what;
        // The other board was never opened.
        EXPECT_TRUE(other->ConfigLog().empty()) << c.what;
        // Leaves the bus free of this board before the next case adds another.
        other->Unplug();
        ASSERT_TRUE(Pump([&] { return Page()->FindRecord(c.did) == nullptr; })) << c.what;
    }
    // Its own board is taken.
    board->Plug();
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnListRightDoubleClick();
    Page()->List04()->SetCurSel(Page()->RowOfRecord(Page()->FindRecord(1)));
    Page()->OnListLeftDoubleClick();
    // The refused attempts did not spoil the window: it still accepts its own board. The messages
    // below hold a single "lost" and nothing from the attempts in between.
    EXPECT_EQ(r->state.load(), VNT_STATE_OPEN);
    EXPECT_NE(r->pEb, nullptr);
    EXPECT_EQ(r->deviceNumber, 1u);
    ASSERT_TRUE(Pump([&] { return Received(r).contains("state 1"); }));
    EXPECT_EQ(Received(r), QStringList({"lost", "notify 0", "state 1"}));
}

// A pass finds a board answering as another chip than the last pass did (it restarted in between,
// into or out of its boot loader): a listed row shows the chip the board carries now; an open
// window keeps the chip it was opened for, so that it is re-attached to its board once it is back.
TEST_F(DevMgrTest, BoardAnsweringAsAnotherChipBetweenTwoPasses)
{
    MakeDialog();
    auto board = AddBoard(0x7302, 0, 1, 0x0400, 1);
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    vnt_dlg_data_t* r = Page()->FindRecord(1);
    EXPECT_EQ(Page()->List04()->GetItemText(Page()->RowOfRecord(r)), "No chip - new device\t0x0001\t0x0400 (0x0001)");
    board->SetChipId(0x7302);
    ASSERT_TRUE(DeviceChangeNotifierRaiseAndWait());
    // The same record as before, updated in place, since the device number did not change.
    EXPECT_EQ(Page()->List04()->GetItemText(Page()->RowOfRecord(r)), "QX7302 - new device\t0x0001\t0x0400 (0x0001)");

    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnStart();
    ASSERT_TRUE(Pump([&] { return r->pDialog != nullptr; }));
    // The board now answers without a chip while its window is open. If the record followed, the
    // window could no longer be matched with its board later.
    board->SetChipId(0);
    ASSERT_TRUE(DeviceChangeNotifierRaiseAndWait());
    EXPECT_EQ(r->state.load(), VNT_STATE_OPEN);
    EXPECT_EQ(r->ebInfo.chipId, 0x7302);
    EXPECT_EQ(Page()->List04()->GetItemText(Page()->RowOfRecord(r)),
              "QX7302 - Vantrel\u00AE Studio opened\t0x0001\t0x0400 (0x0001)");

    // Set before unplugging, so that the board comes back as the chip the window was opened for.
    board->SetChipId(0x7302);
    board->Unplug();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_LOST; }));
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnListRightDoubleClick();
    board->Plug();
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    vnt::ui::Script script;
    Page()->List04()->SetCurSel(Page()->RowOfRecord(Page()->FindRecord(1)));
    Page()->OnListLeftDoubleClick();
    // No message means that the board was accepted as the window's own.
    EXPECT_EQ(script.Messages(), QStringList());
    EXPECT_EQ(r->state.load(), VNT_STATE_OPEN);
    EXPECT_EQ(r->deviceNumber, 1u);
}

// Without a chip there is no plug-in window to open, so a start goes no further than the firmware
// check. Revision 0 raises the update question, and after a No the record stays listed without a
// board object.
TEST_F(DevMgrTest, BoardWithoutChipOnlyHasItsFirmwareChecked)
{
    MakeDialog();
    AddBoard(0x7302, 0, 1, 0x0400, 0);
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr; }));
    vnt_dlg_data_t* r = Page()->FindRecord(1);
    EXPECT_EQ(Page()->List04()->GetItemText(Page()->RowOfRecord(r)), "No chip - new device\t0x0001\t0x0400 (0x0000)");
    vnt::ui::Script script;
    script.AnswerMessage(vnt::ui::IDNO);
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnStart();
    EXPECT_EQ(script.Messages().size(), 1); // the update question
    EXPECT_EQ(r->state.load(), VNT_STATE_LISTED);
    EXPECT_EQ(r->pEb, nullptr);
}

TEST_F(DevMgrTest, DoubleClickingARowStartsIt)
{
    auto* dlg = MakeDialog();
    dlg->show();
    CListCtrlEx* list = Page()->List04();
    const int row = FindRow(list, "Calculation Window - QX7302");
    vnt_dlg_data_t* r = Page()->RecordOfRow(list, row);
    const QPoint at = list->CellRect(row, 0).center();
    // The order in which Qt delivers a double-click: press, release, double-click, release. The
    // first pair also counts as a plain click on the row.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // Sent to the viewport, which is where an item view gets its mouse events. On a release
        // the button is no longer held, hence NoButton in the state of the buttons.
        QMouseEvent e(type, QPointF(at), QPointF(list->viewport()->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &e);
    }
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_OPEN; }));
    // The clicks landed on a calculation entry, which takes no firmware.
    EXPECT_FALSE(Page()->LoadUsbFirmwareButton()->isEnabled());
}

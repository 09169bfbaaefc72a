// The EZ-USB board page against simulated EZ-USB boards and a stand-in plug-in.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <fstream>

#include "devmgr/devicemanagerdlg.h"
#include "devmgr/ezusbboardpage.h"
#include "framework/controls/listctrlex.h"
#include "framework/controls/tabctrlex.h"
#include "platform/userdialogs.h"
#include "sim/ezusb/ezusbboard.h"
#include "sim/simbus.h"
#include "standin/qxezusb/qxezusb.h"
#include "tests/support/heldboard.h"
#include "tests/support/testenv.h"

namespace {

using vnt::sim::EzUsbStage;
using vnt::sim::SimEzUsbBus;

// A plug-in window: takes the host's messages.
class FakeWindow : public QWidget {
public:
    // A window enters itself as a message target before a record refers to it through OpenWindow,
    // so what the page posts can reach it.
    FakeWindow() { vnt::RegisterMessageTarget(this); }
    std::vector<std::pair<unsigned, vnt::WPARAM>> messages;

protected:
    // Window messages arrive as Qt events. They are kept in order of arrival and reported as
    // handled; the rest goes to QWidget, so the widget still behaves normally. A test sees a
    // posted message here after the event queue has been run.
    bool event(QEvent* e) override
    {
        if (const auto* m = vnt::AsWindowMessage(e)) {
            messages.emplace_back(m->msg, m->wParam);
            return true;
        }
        return QWidget::event(e);
    }
};

QStringList Cells(const CEzUsbBoardPage& page, int row)
{
    // The list gives a row as one tab-separated text. "0 - New Device -
    // QX6546\t0x6546\t0x42\t0x06546033" becomes four cells: 0 the name or what to load, 1 the USB
    // id, 2 the FPGA id, 3 the manufacturer id.
    return page.List()->GetItemText(row).split(QLatin1Char('\t'));
}

template <typename Pred>
bool WaitFor(Pred done)
{
    QElapsedTimer t;
    t.start();
    // Events have to run here, because results from worker threads and posted messages are handled
    // on this thread. After 30 seconds the loop gives up, and the last call of done() decides the
    // result, so a timeout fails the caller's assertion instead of hanging the run.
    while (!done() && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

// A discovery pass started after the `passes`th has been taken by the pages, and none follows.
bool PassTaken(const CDeviceManagerDlg& dlg, std::uint32_t passes)
{
    // Take `passes` from DiscoveryPassesStarted() before causing the device change. If 1 pass had
    // started by then, the applied count must reach 2, so the result of an older pass cannot
    // satisfy the wait. A fresh dialog is waited for with 0.
    return WaitFor([&] { return dlg.DiscoveryPassesApplied() > passes && dlg.DiscoveryIdle(); });
}

std::string WriteFile(const std::string& name, const std::string& content)
{
    // The directory is named after the file, so files with different names in one test do not
    // share a directory.
    const auto path = vnt::test::FreshDir("ezusbpage_" + name) / name;
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the path is handed out. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

// Another window on the GUI thread whose check box writes board 9's memory map: it must keep
// taking input and reaching its own board while the page waits for a board that does not answer.
struct OtherBoardWindow {
    OtherBoardWindow()
    {
        // Checked and unchecked write different values, 0x5A and 0xA5, so a click in either
        // direction changes the byte at 0x3010. The last argument picks board 9, which must be on
        // the simulated bus when the box is clicked.
        QObject::connect(box, &QCheckBox::clicked, [b = box] {
            const std::uint8_t value = b->isChecked() ? 0x5A : 0xA5;
            QX6546WriteMemMap(&value, 0x3010, 1, 9);
        });
        window.show();
    }
    // Declared before `box`, because the check box is created with this window as its parent. The
    // parent also deletes it, so the raw pointer needs no cleanup.
    QWidget window;
    QCheckBox* box = new QCheckBox(QStringLiteral("other"), &window);
};

class EzUsbPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bus is one instance shared by the whole process, so boards left by another test
        // would otherwise still be found here. The page has already been built at this point, as
        // it is a fixture member.
        SimEzUsbBus::Instance().Clear();
        page.SetPluginFolder(EZUSB_FAKE_PLUGIN_DIR);
        page.resize(520, 260);
    }
    void TearDown() override { SimEzUsbBus::Instance().Clear(); }

    std::shared_ptr<vnt::sim::SimEzUsbBoard> Board(int number, std::uint16_t kind, EzUsbStage stage = EzUsbStage::Ready)
    {
        // The caller can keep the returned pointer to hold, change or inspect the board while the
        // page works with it. The bus keeps the board too, so dropping the pointer does not unplug
        // it.
        return SimEzUsbBus::Instance().Add({number, kind, stage});
    }
    // A board's record as discovery adds it.
    vnt_dlg_data_t* Add(int number, std::uint16_t kind, EzUsbStage stage = EzUsbStage::Ready)
    {
        // The board has to be on the bus first, because AddDevice reads its ids and writes its
        // memory map. The last argument of AddDevice is the chip index: 0 for QX6546, 1 for
        // QX6559.
        Board(number, kind, stage);
        return page.AddDevice(static_cast<std::uint32_t>(number), 0, kind == 0x6546 ? 0 : 1);
    }
    // Goes through the record because row numbers shift when boards are added or removed. This
    // selects without a click; tests that need the click call the list handler themselves.
    void Select(vnt_dlg_data_t* r) { page.List()->SetCurSel(page.RowOfRecord(r)); }
    // Opens a window for a record as a plug-in would.
    void OpenWindow(vnt_dlg_data_t* r, FakeWindow* w)
    {
        // Sets both things the page goes by: the open state and the window to be told of changes.
        // The window stays owned by the test, so the record has to be freed or its pDialog cleared
        // before the window goes out of scope.
        page.SetDeviceState(r, VNT_STATE_OPEN);
        r->pDialog = w;
    }

    // Declared before `page`, so the scripted dialog answers exist before the page is built and
    // until after it is destroyed.
    vnt::ui::Script script;
    CEzUsbBoardPage page;
    // Passes the pause before an FPGA load: the page takes no input and has not loaded until it
    // has passed; other windows' events are handled meanwhile.
    void PassFpgaPause(const std::function<void()>& during = {})
    {
        // Runs what the load call has queued, such as the message telling the window to stop. The
        // pause is measured on the manual clock, so the test does not really wait.
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(page.isEnabled());
        // 499 and 1 add up to a pause of 500. At 499 the page must still be disabled, which
        // catches a shorter pause; the last step lets the load start. `during` runs just before
        // that, the latest moment at which something can still happen ahead of the load.
        clock.Advance(499);
        if (during)
            during();
        EXPECT_FALSE(page.isEnabled());
        clock.Advance(1);
    }
    // A load runs on the page's worker: the page takes input again once its result is shown.
    bool LoadEnded()
    {
        // Both conditions are needed: the worker may have finished while its result still waits to
        // be shown on the GUI thread, and the page is enabled again only after that.
        return WaitFor([this] { return !page.LoadRunning() && page.isEnabled(); });
    }
    vnt::ui::ManualClock clock;
};

TEST_F(EzUsbPageTest, ListsCalculationEntriesAndBoardsByNumber)
{
    ASSERT_EQ(page.List()->GetItemCount(), 2);
    EXPECT_EQ(page.List()->GetItemText(0), QStringLiteral("Calculation Window - QX6546"));
    EXPECT_EQ(Cells(page, 1)[0], QStringLiteral("Calculation Window - QX6559"));
    // Calculation records have no board, so they carry VNT_NO_DEVICE_NUMBER in place of a number.
    EXPECT_EQ(page.FindRecord(VNT_NO_DEVICE_NUMBER)->calcOnly, 1u);

    // Board 0 goes before the calculation rows, board 7 past the end.
    auto board0 = Board(0, 0x6546);
    // Filled with ones before the page sees the board, so the check below can tell which bits the
    // setup clears.
    board0->SetMemory(0x300D, 0xFF);
    auto board7 = Board(7, 0x6559);
    // Added in reverse order, so the rows come out right only if the page places them by number
    // and not by arrival.
    page.AddDevice(7, 0, 1);
    page.AddDevice(0, 0, 0);
    ASSERT_EQ(page.List()->GetItemCount(), 4);
    EXPECT_EQ(Cells(page, 0), (QStringList{QStringLiteral("0 - New Device - QX6546"), QStringLiteral("0x6546"),
                                           QStringLiteral("0x42"), QStringLiteral("0x06546033")}));
    EXPECT_EQ(Cells(page, 3), (QStringList{QStringLiteral("7 - New Device - QX6559"), QStringLiteral("0x6559"),
                                           QStringLiteral("0x42"), QStringLiteral("0x00002033")}));
    EXPECT_EQ(page.FindRecord(7)->chipId, 1u);

    // The memory map each kind is set up with.
    EXPECT_EQ(board0->Memory(0x3000), 0x00);
    // The setup changes just the top two bits of 0x300D: QX6546 clears them, so 0xFF becomes 0x3F,
    // and QX6559 sets them, giving 0xC0. 0x300B receives the board number.
    EXPECT_EQ(board0->Memory(0x300D), 0x3F);
    EXPECT_EQ(board0->Memory(0x300B), 0);
    EXPECT_EQ(board7->Memory(0x3000), 0x08);
    EXPECT_EQ(board7->Memory(0x300D), 0xC0);
    EXPECT_EQ(board7->Memory(0x300B), 7);
}

// What a board's row shows for each state of the board.
TEST_F(EzUsbPageTest, BoardCellsTellWhatToLoad)
{
    // The status follows from what can be read, not from the stage itself. The last case is a
    // fully loaded board that does not answer: no id can be read, so it shows the same advice as a
    // bare one, with dashes in place of the USB id.
    struct Case {
        EzUsbStage stage;
        bool answers;
        const char* status;
        const char* usbId;
        const char* fpgaId;
        const char* manfId;
    } cases[] = {
        {EzUsbStage::Bare, true, "Load USB firmware!", "0x0E00", "0x - -", "0x00000000"},
        {EzUsbStage::FirmwareRunning, true, "Load FPGA config!", "0x6546", "0x - -", "0x00000000"},
        {EzUsbStage::Ready, false, "Load USB firmware!", "0x - - - -", "0x - -", "0x00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        auto board = Board(18, 0x6546, c.stage);
        // Set before AddDevice, since the cells are filled from what the board answers during that
        // call.
        board->SetAnswering(c.answers);
        vnt_dlg_data_t* r = page.AddDevice(18, 0, 0);
        EXPECT_EQ(Cells(page, page.RowOfRecord(r)),
                  (QStringList{QString::fromUtf8(c.status), QString::fromUtf8(c.usbId), QString::fromUtf8(c.fpgaId),
                               QString::fromUtf8(c.manfId)}));
        // Takes the row away again, so the next case lists board 18 anew.
        page.RemoveDevice(r);
    }
}

TEST_F(EzUsbPageTest, GoneBoardsLeaveOrTurnLost)
{
    vnt_dlg_data_t* idle = Add(1, 0x6546);
    // Without an open window nothing needs the record any longer, so the loss removes it together
    // with its row. `idle` must not be used after this call.
    page.SetDeviceState(idle, VNT_STATE_LOST);
    EXPECT_EQ(page.FindRecord(1), nullptr);
    EXPECT_EQ(page.List()->GetItemCount(), 2);

    FakeWindow window;
    vnt_dlg_data_t* open = Add(2, 0x6559);
    OpenWindow(open, &window);
    EXPECT_EQ(Cells(page, page.RowOfRecord(open))[0], QString::fromUtf8("2 - Vantrel\u00AE Studio opened - QX6559"));
    // An open window keeps the page from closing. Once its board is lost it no longer does, as
    // checked further down.
    EXPECT_FALSE(page.CanClose());
    SimEzUsbBus::Instance().Remove(2);
    page.SetDeviceState(open, VNT_STATE_LOST);
    // The record survives for the sake of its window but gives up its number, so board 2 could be
    // listed again under a new record.
    EXPECT_EQ(open->deviceNumber, VNT_NO_DEVICE_NUMBER);
    EXPECT_EQ(Cells(page, page.RowOfRecord(open)),
              (QStringList{QStringLiteral("Lost Device - QX6559"), QStringLiteral("0x - - - -"),
                           QStringLiteral("0x - -"), QStringLiteral("0x00000000")}));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].first, UWM_DEVICE_LOST);
    EXPECT_TRUE(page.CanClose());

    // The plug-in's close of a lost window frees the record and its row.
    vnt::PostMessage(&page, UWM_PLUGIN_NOTIFY, RecordToWParam(open), 3);
    QCoreApplication::sendPostedEvents();
    // The two calculation records are left. Only counts are checked here, because `open` now
    // points to a freed record.
    EXPECT_EQ(page.Records().size(), 2u);
    EXPECT_EQ(page.List()->GetItemCount(), 2);
}

TEST_F(EzUsbPageTest, FpgaLoadStopsAndResumesTheOpenWindow)
{
    const auto image = WriteFile("fpga.bin", std::string(256, '\x11'));
    auto board = Board(0, 0x6546, EzUsbStage::FirmwareRunning);
    vnt_dlg_data_t* r = page.AddDevice(0, 0, 0);
    FakeWindow window;
    OpenWindow(r, &window);
    Select(r);

    // The refused load comes first because it leaves the board at FirmwareRunning, so the same
    // board can still be loaded in the second round. The other order would start the second round
    // with a board that is already Ready.
    for (bool refuse : {true, false}) {
        SCOPED_TRACE(refuse);
        board->SetFpgaRefuses(refuse);
        window.messages.clear();
        script.Clear();
        // The answer has to be queued before the load is asked for, as the file dialog opens
        // inside that call.
        script.AnswerFile(QString::fromStdString(image));
        std::size_t messagesDuringWait = 0;
        // Starts with a value the check below rejects, so a hook that was never run cannot pass as
        // a board left alone during the pause.
        EzUsbStage stageDuringWait = EzUsbStage::Ready;
        // Returns while the pause is still running; the file is loaded only after the clock has
        // been moved on.
        page.OnLoadFpgaConfiguration();
        PassFpgaPause([&] {
            messagesDuringWait = window.messages.size();
            stageDuringWait = board->Stage();
        });
        ASSERT_TRUE(LoadEnded());
        QCoreApplication::sendPostedEvents();
        // 0 reached the window before the load, 1 after it, whether or not it loaded.
        EXPECT_EQ(messagesDuringWait, 1u);
        EXPECT_EQ(stageDuringWait, EzUsbStage::FirmwareRunning);
        ASSERT_EQ(window.messages.size(), 2u);
        EXPECT_EQ(window.messages[0], std::make_pair(UWM_DEVICE_STATE, vnt::WPARAM{0}));
        EXPECT_EQ(window.messages[1], std::make_pair(UWM_DEVICE_STATE, vnt::WPARAM{1}));
        // The file dialog counts as shown, and a refused load adds the error box: 2 entries when
        // refused, 1 when loaded.
        ASSERT_EQ(script.shown().size(), refuse ? 2u : 1u);
        EXPECT_EQ(script.shown()[0].caption, QStringLiteral("Bin files (*.bin);;All files (*)"));
        if (refuse) {
            EXPECT_EQ(script.shown()[1].text,
                      QStringLiteral("Could not load FPGA configuration! Please unplug the device."));
            EXPECT_EQ(script.shown()[1].caption, QStringLiteral("ERROR!"));
            EXPECT_EQ(script.shown()[1].type, vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
            EXPECT_EQ(Cells(page, 0)[2], QStringLiteral("0x - -"));
        } else {
            EXPECT_EQ(Cells(page, 0)[0], QString::fromUtf8("0 - Vantrel\u00AE Studio opened - QX6546"));
            EXPECT_EQ(Cells(page, 0)[2], QStringLiteral("0x42"));
            EXPECT_EQ(Cells(page, 0)[3], QStringLiteral("0x06546033"));
        }
    }

    // Cancelling the file dialog tells the window nothing.
    window.messages.clear();
    // An empty answer stands for Cancel. The load ends before the pause, so there is no clock to
    // advance here.
    script.AnswerFile(std::nullopt);
    page.OnLoadFpgaConfiguration();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(window.messages.empty());
}

// A board lost during the pause is not loaded; one lost while it loads is shown lost. Its window,
// told of the loss, is never told to use the board again.
TEST_F(EzUsbPageTest, BoardLostDuringAnFpgaLoadIsNotResumed)
{
    const auto image = WriteFile("fpga.bin", "x");
    for (bool duringLoad : {false, true}) {
        SCOPED_TRACE(duringLoad);
        auto board = Board(3, 0x6559, EzUsbStage::FirmwareRunning);
        vnt_dlg_data_t* r = page.AddDevice(3, 0, 1);
        FakeWindow window;
        OpenWindow(r, &window);
        Select(r);
        script.Clear();
        script.AnswerFile(QString::fromStdString(image));
        // Held only in the second round, where the load must stop inside the board call so that
        // the loss can arrive in the middle of it.
        board->Hold(duringLoad);
        page.OnLoadFpgaConfiguration();
        if (duringLoad) {
            PassFpgaPause();
            // Shows that the worker is really inside the board before the loss is reported.
            // Without this wait the loss could come before the load and test the first case again.
            ASSERT_TRUE(WaitFor([&] { return board->HeldCalls() == 1; }));
            page.SetDeviceState(r, VNT_STATE_LOST);
            // Let go only after the loss is recorded. The load then completes on the board, but
            // its result must not overwrite the lost state.
            board->Hold(false);
        } else {
            PassFpgaPause([&] { page.SetDeviceState(r, VNT_STATE_LOST); });
        }
        ASSERT_TRUE(LoadEnded());
        QCoreApplication::sendPostedEvents();
        // The first message is the stop sent before the pause, the second the loss. A third would
        // be the resume that must not come.
        ASSERT_EQ(window.messages.size(), 2u);
        EXPECT_EQ(window.messages[1].first, UWM_DEVICE_LOST);
        // The stage tells whether the board was touched: a loss in the pause leaves it at
        // FirmwareRunning, while a load already under way still brings it to Ready.
        EXPECT_EQ(board->Stage(), duringLoad ? EzUsbStage::Ready : EzUsbStage::FirmwareRunning);
        EXPECT_EQ(Cells(page, page.RowOfRecord(r))[0], QStringLiteral("Lost Device - QX6559"));
        EXPECT_EQ(script.Messages().size(), 0);
        // The window's close frees the lost record.
        vnt::PostMessage(&page, UWM_PLUGIN_NOTIFY, RecordToWParam(r), 3);
        // Has to run before `window` goes out of scope, since the record points to it until it is
        // freed. It also clears the list for the next round.
        QCoreApplication::sendPostedEvents();
    }
}

// A load waits for a board that does not answer on the page's worker: the page takes no input
// meanwhile, another window on the GUI thread still takes a click and reaches its own board, and
// the row shows the result once the board has answered.
TEST_F(EzUsbPageTest, LoadsWaitForTheirBoardOffTheGuiThread)
{
    auto otherBoard = Board(9, 0x6546);
    OtherBoardWindow other;
    // Bundles the second window, its check box, its board and the address the box writes, so a
    // click can be followed through to board 9's memory.
    const vnt::test::WorkingWindow working{&other.window, other.box, otherBoard.get(), 0x3010};

    // The FPGA case has an open window and so must also send stop and resume; the firmware case
    // has none. The rows differ accordingly: an open record shows its window state after the load,
    // the other shows the next thing to load.
    struct Case {
        bool fpga;
        EzUsbStage before;
        EzUsbStage after;
        std::string file;
        const char* status;
    } cases[] = {
        {true, EzUsbStage::FirmwareRunning, EzUsbStage::Ready, WriteFile("held.bin", std::string(64, '\x5A')),
         "2 - Vantrel\u00AE Studio opened - QX6559"},
        {false, EzUsbStage::Bare, EzUsbStage::FirmwareRunning, WriteFile("held.hex", ":0100000002FD\n:00000001FF\n"),
         "Load FPGA config!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fpga ? "FPGA" : "USB firmware");
        auto board = Board(2, 0x6559, c.before);
        vnt_dlg_data_t* r = page.AddDevice(2, 0, 1);
        FakeWindow window;
        if (c.fpga)
            OpenWindow(r, &window);
        Select(r);
        script.Clear();
        script.AnswerFile(QString::fromStdString(c.file));
        // Held after AddDevice, which itself talks to the board and would otherwise block this
        // thread.
        board->Hold(true);
        if (c.fpga) {
            page.OnLoadFpgaConfiguration();
            PassFpgaPause();
        } else {
            // Starts at once: a firmware load has no pause, so the clock is not advanced.
            page.OnLoadUsbFirmware();
        }
        ASSERT_TRUE(WaitFor([&] { return board->HeldCalls() == 1; })) << "the load ran on the GUI thread";
        EXPECT_FALSE(page.isEnabled());
        EXPECT_TRUE(vnt::test::TakesAClick(working));
        // Still 1 after the click: the page's own board was waiting all along, so the other window
        // did work during the load and not after it.
        EXPECT_EQ(board->HeldCalls(), 1);
        EXPECT_EQ(board->Stage(), c.before);

        board->Hold(false);
        ASSERT_TRUE(LoadEnded());
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(board->Stage(), c.after);
        EXPECT_EQ(Cells(page, page.RowOfRecord(r))[0], QString::fromUtf8(c.status));
        EXPECT_EQ(Cells(page, page.RowOfRecord(r))[1], QStringLiteral("0x6559"));
        EXPECT_TRUE(script.Messages().isEmpty());
        if (c.fpga) {
            ASSERT_EQ(window.messages.size(), 2u);
            EXPECT_EQ(window.messages[0], std::make_pair(UWM_DEVICE_STATE, vnt::WPARAM{0}));
            EXPECT_EQ(window.messages[1], std::make_pair(UWM_DEVICE_STATE, vnt::WPARAM{1}));
            // `window` ends with this round, so the record is taken out of the open state and its
            // pointer cleared before it is removed.
            page.SetDeviceState(r, VNT_STATE_CLOSED);
            r->pDialog = nullptr;
        }
        page.RemoveDevice(r);
    }
}

TEST_F(EzUsbPageTest, UsbFirmwareLoad)
{
    auto board = Board(4, 0x6559, EzUsbStage::Bare);
    vnt_dlg_data_t* r = page.AddDevice(4, 0, 1);
    Select(r);
    const int row = page.RowOfRecord(r);
    EXPECT_EQ(Cells(page, row)[0], QStringLiteral("Load USB firmware!"));

    // An end record whose checksum is wrong: the bytes of an Intel HEX record must add up to 0
    // modulo 256, but 01 + FE gives FF.
    script.AnswerFile(QString::fromStdString(WriteFile("bad.hex", ":00000001FE\n")));
    page.OnLoadUsbFirmware();
    ASSERT_TRUE(LoadEnded());
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("Could not load USB firmware! Please unplug the device.")});
    // The failed load leaves the row and the board as they were, so the same selection can be
    // tried again below.
    EXPECT_EQ(Cells(page, row)[0], QStringLiteral("Load USB firmware!"));

    script.Clear();
    // One data byte 02 at address 0, then the end record. The checksum is the two's complement of
    // the sum: 01 + 00 + 00 + 00 + 02 = 03, so FD.
    script.AnswerFile(QString::fromStdString(WriteFile("fw.hex", ":0100000002FD\n:00000001FF\n")));
    page.OnLoadUsbFirmware();
    ASSERT_TRUE(LoadEnded());
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_EQ(board->Stage(), EzUsbStage::FirmwareRunning);
    EXPECT_EQ(Cells(page, row)[0], QStringLiteral("Load FPGA config!"));
    // The USB id now tells the kind of board; a bare board reports 0x0E00 whatever its kind.
    EXPECT_EQ(Cells(page, row)[1], QStringLiteral("0x6559"));
}

TEST_F(EzUsbPageTest, LoadsNeedABoardRow)
{
    vnt_dlg_data_t* board = Add(5, 0x6546);
    auto click = [this](vnt_dlg_data_t* r) {
        Select(r);
        // The buttons are brought up to date by the list's mouse handler, so the click has to be
        // passed on after the selection changes.
        page.OnListLeftButtonUp();
    };
    EXPECT_TRUE(page.LoadFpgaButton()->isEnabled());
    // Row 0 is a calculation entry here, because board 5 is placed after both of them.
    click(page.RecordOfRow(0));
    EXPECT_FALSE(page.LoadFpgaButton()->isEnabled());
    EXPECT_FALSE(page.LoadUsbFirmwareButton()->isEnabled());
    click(board);
    EXPECT_TRUE(page.LoadFpgaButton()->isEnabled());
    EXPECT_TRUE(page.LoadUsbFirmwareButton()->isEnabled());

    // A calculation row selected without a click still loads nothing.
    page.List()->SetCurSel(0);
    page.OnLoadFpgaConfiguration();
    page.OnLoadUsbFirmware();
    // Not even the file dialog came up, so the handlers check the selected record themselves and
    // do not rely on the buttons being disabled.
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(EzUsbPageTest, StartsCalculationAndBoardWindows)
{
    vnt_dlg_data_t* calc = page.RecordOfRow(1);
    ASSERT_EQ(calc->chipId, 1u);
    Select(calc);
    page.OnStart();
    // Opened at once, before the plug-in says so.
    EXPECT_EQ(calc->state.load(), VNT_STATE_OPEN);
    EXPECT_EQ(Cells(page, 1)[0], QStringLiteral("Calculation Window - opened - QX6559"));
    // The plug-in reports its window later, so the pointer has to be waited for before it is used.
    ASSERT_TRUE(WaitFor([calc] { return calc->pDialog != nullptr; }));
    QWidget* window = calc->pDialog;
    page.OnStart(); // raises, does not start a second window
    EXPECT_EQ(calc->pDialog, window);
    EXPECT_FALSE(page.CanClose());
    window->close();
    // A closed calculation entry goes back to LISTED and its first text, while a closed board
    // below becomes CLOSED and says so in its row.
    ASSERT_TRUE(WaitFor([calc] { return calc->state.load() == VNT_STATE_LISTED; }));
    EXPECT_EQ(Cells(page, 1)[0], QStringLiteral("Calculation Window - QX6559"));

    vnt_dlg_data_t* board = Add(9, 0x6559);
    Select(board);
    page.OnStart();
    ASSERT_TRUE(WaitFor([board] { return board->pDialog != nullptr; }));
    EXPECT_EQ(board->deviceNumber, 9u);
    board->pDialog->close();
    ASSERT_TRUE(WaitFor([board] { return board->state.load() == VNT_STATE_CLOSED; }));
    EXPECT_EQ(Cells(page, page.RowOfRecord(board))[0], QString::fromUtf8("9 - Vantrel\u00AE Studio closed - QX6559"));
    EXPECT_TRUE(page.CanClose());
}

TEST_F(EzUsbPageTest, MissingOrInvalidPlugInIsReported)
{
    // Both cases start row 0, the QX6546 calculation entry, so both messages name VNTS6546.so. An
    // empty folder gives the missing file; the fixture's own folder gives a file by that name that
    // is not accepted as a plug-in.
    const std::string empty = vnt::test::FreshDir("ezusb_noplugins").string();
    struct Case {
        std::string folder;
        const char* message;
    } cases[] = {
        {empty, "File error: Cannot find VNTS6546.so. Please (re-)install Vantrel\u00AE Studio!"},
        {EZUSB_FAKE_PLUGIN_DIR, "File error: VNTS6546.so is not valid. Please re-install Vantrel\u00AE Studio!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A new page for each case, so nothing kept from an earlier attempt to load the plug-in
        // can affect the result.
        CEzUsbBoardPage fresh;
        fresh.SetPluginFolder(c.folder);
        script.Clear();
        fresh.List()->SetCurSel(0);
        fresh.OnStart();
        EXPECT_EQ(script.Messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(script.shown()[0].caption, QStringLiteral("Vantrel Studio"));
        // The open state set at the start must be taken back when the plug-in fails, or the entry
        // could never be started again.
        EXPECT_EQ(fresh.RecordOfRow(0)->state.load(), VNT_STATE_LISTED);
    }
}

TEST_F(EzUsbPageTest, ReattachesALostWindowToABoardOfItsKind)
{
    FakeWindow window;
    vnt_dlg_data_t* lost = Add(1, 0x6546);
    OpenWindow(lost, &window);
    SimEzUsbBus::Instance().Remove(1);
    page.SetDeviceState(lost, VNT_STATE_LOST);
    vnt_dlg_data_t* other = Add(6, 0x6559);
    vnt_dlg_data_t* back = Add(4, 0x6546, EzUsbStage::FirmwareRunning);
    // Delivers and drops the loss message, so that the checks below see just what reattaching
    // sends.
    QCoreApplication::sendPostedEvents();
    window.messages.clear();

    // Reattaching takes two steps: a right double click marks one row, a left double click on
    // another joins the two. It works from either side: below, the lost window is marked first in
    // one case and the board in the other.
    auto gesture = [this](vnt_dlg_data_t* marked, vnt_dlg_data_t* selected) {
        Select(marked);
        page.OnListRightDoubleClick();
        Select(selected);
        page.OnListLeftDoubleClick();
        QCoreApplication::sendPostedEvents();
    };
    // A QX6546 window cannot take a QX6559 board.
    gesture(lost, other);
    EXPECT_EQ(lost->state.load(), VNT_STATE_LOST);
    EXPECT_NE(page.RowOfRecord(other), -1);
    EXPECT_TRUE(window.messages.empty());

    // The row's refresh waits for a board that does not answer off the GUI thread; the window is
    // told it may use the board once the refresh has run.
    SimEzUsbBus::Instance().Find(4)->Hold(true);
    gesture(back, lost);
    ASSERT_TRUE(WaitFor([] { return SimEzUsbBus::Instance().Find(4)->HeldCalls() == 1; }))
        << "the refresh ran on the GUI thread";
    EXPECT_FALSE(page.isEnabled());
    EXPECT_TRUE(window.messages.empty());
    SimEzUsbBus::Instance().Find(4)->Hold(false);
    // The refresh runs on the same worker as the loads and disables the page in the same way, so
    // the same wait serves here.
    ASSERT_TRUE(LoadEnded());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(lost->deviceNumber, 4u);
    EXPECT_EQ(lost->state.load(), VNT_STATE_OPEN);
    // There were five records: two calculation entries, the lost window and boards 6 and 4. The
    // lost record takes over number 4 and board 4's own record goes, which leaves four; `back` is
    // no longer valid.
    EXPECT_EQ(page.Records().size(), 4u);
    EXPECT_EQ(page.FindRecord(4), lost);
    const QStringList cells = Cells(page, page.RowOfRecord(lost));
    EXPECT_EQ(cells[0], QString::fromUtf8("4 - Vantrel\u00AE Studio opened - QX6546"));
    EXPECT_EQ(cells[1], QStringLiteral("0x6546"));
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0], std::make_pair(UWM_DEVICE_STATE, vnt::WPARAM{1}));
    vnt::COLORREF color = 0;
    // No row colour is left on the joined record.
    EXPECT_FALSE(page.List()->GetItemColor(page.RowOfRecord(lost), &color));
}

TEST_F(EzUsbPageTest, DiscoveryOfTheMainDialogFollowsTheBoards)
{
    vnt::sim::SimBus::Instance().Clear();
    // Switched on before the dialog is created, so its first discovery pass already looks at the
    // simulated boards.
    vnt::sim::UseSimulator(true);
    Board(0, 0x6546);
    Board(3, 0x6559, EzUsbStage::Bare);
    Board(5, 0x6559, EzUsbStage::FirmwareRunning);
    {
        CDeviceManagerDlg dlg;
        // The dialog has a page of its own; the fixture's `page` plays no part here.
        CEzUsbBoardPage* ez = dlg.EzUsbBoardPage();
        ASSERT_TRUE(PassTaken(dlg, 0));
        // Two calculation rows and three boards. Board 0 stands before the calculation rows, so
        // boards 3 and 5 are found in rows 3 and 4.
        ASSERT_EQ(ez->List()->GetItemCount(), 5);
        EXPECT_EQ(Cells(*ez, 0)[0], QStringLiteral("0 - New Device - QX6546"));
        EXPECT_EQ(Cells(*ez, 3)[0], QStringLiteral("Load USB firmware!"));
        EXPECT_EQ(Cells(*ez, 4)[0], QStringLiteral("Load FPGA config!"));

        dlg.Tab()->setCurrentIndex(2);
        dlg.resize(760, 440);
        dlg.show();
        ez->List()->SetCurSel(1);
        QCoreApplication::processEvents();
        dlg.grab().save(QString::fromStdString((vnt::test::OutputDir() / "devmgr_ezusb_page.png").string()));
        dlg.hide();

        SimEzUsbBus::Instance().Remove(0);
        // Read before the change is reported. Read afterwards, it could already include the new
        // pass, and PassTaken would wait for one that never comes.
        const std::uint32_t passes = dlg.DiscoveryPassesStarted();
        dlg.OnDeviceChange();
        ASSERT_TRUE(PassTaken(dlg, passes));
        EXPECT_EQ(ez->List()->GetItemCount(), 4);
        EXPECT_EQ(ez->FindRecord(0), nullptr);
    }
    vnt::sim::UseSimulator(false);
}

// A new board that does not answer keeps only the discovery pass waiting: a device change returns
// at once, another window still takes a click and reaches its own board, and the board's row shows
// what its preparation read once it answers.
TEST_F(EzUsbPageTest, DiscoveryWaitsForANewBoardOffTheGuiThread)
{
    vnt::sim::SimBus::Instance().Clear();
    vnt::sim::UseSimulator(true);
    auto otherBoard = Board(9, 0x6546);
    OtherBoardWindow other;
    const vnt::test::WorkingWindow working{&other.window, other.box, otherBoard.get(), 0x3010};
    {
        CDeviceManagerDlg dlg;
        CEzUsbBoardPage* ez = dlg.EzUsbBoardPage();
        // Lets the first pass finish with board 9 listed, so the next one has just board 6 to
        // prepare.
        ASSERT_TRUE(PassTaken(dlg, 0));
        ASSERT_NE(ez->FindRecord(9), nullptr);

        auto board = Board(6, 0x6559);
        // A start value with bits in both halves shows that the setup keeps the others: 0x11 with
        // the top two bits set gives 0xD1.
        board->SetMemory(0x300D, 0x11);
        board->Hold(true);
        const std::uint32_t passes = dlg.DiscoveryPassesStarted();
        dlg.OnDeviceChange();
        ASSERT_TRUE(WaitFor([&] { return board->HeldCalls() == 1; })) << "the pass ran on the GUI thread";
        EXPECT_TRUE(vnt::test::TakesAClick(working));
        EXPECT_EQ(board->HeldCalls(), 1);
        // The board is not listed until its preparation is over, so no half-filled row is seen.
        EXPECT_EQ(ez->FindRecord(6), nullptr);

        // Must come before the wait below: the pass cannot end while the board is held.
        board->Hold(false);
        ASSERT_TRUE(PassTaken(dlg, passes));
        const vnt_dlg_data_t* r = ez->FindRecord(6);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->chipId, CEzUsbBoardPage::kKindQx6559);
        EXPECT_EQ(Cells(*ez, ez->RowOfRecord(r)),
                  QStringList({"6 - New Device - QX6559", "0x6559", "0x42", "0x00002033"}));
        // The memory map set up for its kind.
        EXPECT_EQ(board->Memory(0x3000), 0x08);
        EXPECT_EQ(board->Memory(0x300D), 0xD1);
        EXPECT_EQ(board->Memory(0x300B), 6);
    }
    vnt::sim::UseSimulator(false);
}

} // namespace

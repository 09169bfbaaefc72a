// The plug-in module started through its exports, as the device manager and the probe launcher
// start it, on simulated boards.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/pluginthread.h"
#include "tests/plugins/reference/shell/shellfixture.h"

namespace vnt::test {
namespace {

using StartFn = PluginStartFn; // the exports take the record as void*

class PluginExportsTest : public PluginWindowTest {
protected:
    void SetUp() override
    {
        PluginWindowTest::SetUp();
        std::string error;
        library = PluginLibrary::Load("VNTS7302.so", &error);
        ASSERT_NE(library, nullptr) << error;
        start = reinterpret_cast<StartFn>(library->Symbol("StartVNTS7302"));
        ASSERT_NE(start, nullptr);
    }

    std::unique_ptr<PluginLibrary> library;
    StartFn start = nullptr;
};

// The window opens on its board, tells the host, and on close deletes the board object, tells the
// host it closes and then that its thread has ended, each once.
TEST_F(PluginExportsTest, WindowOnBoardOpensReportsAndLetsGoOfItsBoard)
{
    vnt_dlg_data_t* rec = BoardRecord(0x7302, 5);
    ASSERT_NE(rec->pEb, nullptr);
    start(rec);
    EXPECT_EQ(rec->pDialog, nullptr) << "the start export returns before the window exists";
    ASSERT_TRUE(PumpUntil([&] { return CountMessages(UWM_PLUGIN_NOTIFY, 2) == 1; }));
    ASSERT_NE(rec->pDialog, nullptr);
    EXPECT_EQ(host.messages.front(), (HostMessage{UWM_PLUGIN_NOTIFY, RecordToWParam(rec), 2}));
    EXPECT_EQ(rec->pDialog->windowTitle(), QString::fromUtf8("0x0005 - QX7302 - Vantrel\u00AE Studio"));

    rec->pDialog->close();
    ASSERT_TRUE(PumpUntil([&] { return CountMessages(UWM_PLUGIN_EXITED, 0) == 1; }));
    Pump();
    EXPECT_EQ(rec->pDialog, nullptr);
    EXPECT_EQ(rec->pEb, nullptr);
    EXPECT_EQ(sim::SimBus::Instance().OpenHandles(), 0) << "the board object was deleted";
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 1);
    EXPECT_EQ(CountMessages(UWM_PLUGIN_EXITED, 0), 1);
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(host.messages[1].lParam, 3) << "closing comes before the thread's end";
}

// The device manager frees the record of a lost board's window as soon as the window says it
// closes (here the record is overwritten instead); the thread's end still reaches the host.
TEST_F(PluginExportsTest, ThreadEndDoesNotNeedTheRecordAfterTheWindowClosed)
{
    vnt_dlg_data_t* rec = BoardRecord(0x7302, 5);
    start(rec);
    ASSERT_TRUE(PumpUntil([&] { return rec->pDialog != nullptr; }));
    rec->state = VNT_STATE_LOST;
    host.onMessage = [rec](const HostMessage& m) {
        if (m.msg == UWM_PLUGIN_NOTIFY && m.lParam == 3)
            rec->hHostWnd = nullptr;
    };
    rec->pDialog->close();
    ASSERT_TRUE(PumpUntil([&] { return CountMessages(UWM_PLUGIN_EXITED, 0) == 1; }));
    host.onMessage = nullptr;
}

// A host that goes while its window is still being opened (the device manager closed at once)
// has freed the record: no window is built on it, and the thread ends.
TEST_F(PluginExportsTest, NoWindowIsBuiltOnceItsHostHasGone)
{
    vnt_dlg_data_t* rec = CalcRecord(0x8217);
    rec->keepThread = 1;
    {
        RecordingHost leaving;
        rec->hHostWnd = &leaving;
        start(rec);
    }
    ASSERT_NE(rec->pThread, nullptr);
    ASSERT_TRUE(rec->pThread->Wait(30000));
    EXPECT_EQ(rec->pDialog, nullptr);
    EXPECT_EQ(rec->pThread->Window(), nullptr);
    delete rec->pThread;
}

// The probe launcher keeps the thread object: it is there as soon as the start export returns and
// stays valid after the window has gone.
TEST_F(PluginExportsTest, KeptThreadOutlivesTheWindow)
{
    vnt_dlg_data_t* rec = CalcRecord(0x8217);
    rec->keepThread = 1;
    start(rec);
    ASSERT_NE(rec->pThread, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return rec->pDialog != nullptr; }));
    EXPECT_EQ(rec->pDialog->windowTitle(), QString::fromUtf8("Calculation Window -  - Vantrel® Studio"))
        << "a QX583 calculation window is named by the record's device name, empty here";
    EXPECT_FALSE(rec->pThread->IsFinished());
    rec->pDialog->close();
    ASSERT_TRUE(rec->pThread->Wait(30000));
    Pump();
    EXPECT_FALSE(rec->pThread->AutoDelete());
    EXPECT_TRUE(rec->pThread->IsFinished()) << "still a valid object";
    EXPECT_EQ(CountMessages(UWM_PLUGIN_EXITED, 0), 1);
    delete rec->pThread;
}

// Two boards of the family run two windows; closing one leaves the other.
TEST_F(PluginExportsTest, TwoWindowsRunSideBySide)
{
    vnt_dlg_data_t* a = BoardRecord(0x7302, 1);
    vnt_dlg_data_t* b = BoardRecord(0x8214, 2);
    start(a);
    start(b);
    ASSERT_TRUE(PumpUntil([&] { return a->pDialog && b->pDialog; }));
    EXPECT_EQ(a->pThread, nullptr);
    a->pDialog->close();
    ASSERT_TRUE(PumpUntil([&] { return CountMessages(UWM_PLUGIN_EXITED, 0) == 1; }));
    Pump();
    EXPECT_EQ(a->pDialog, nullptr);
    ASSERT_NE(b->pDialog, nullptr);
    EXPECT_TRUE(b->pDialog->isVisible());
    EXPECT_EQ(b->pDialog->windowTitle(), QString::fromUtf8("0x0002 - QX8214 - Vantrel® Studio"));
    b->pDialog->close();
    ASSERT_TRUE(PumpUntil([&] { return CountMessages(UWM_PLUGIN_EXITED, 0) == 2; }));
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 2);
}

// The thread procedure's export builds the window at once and reports its end.
TEST_F(PluginExportsTest, ThreadProcedureExportRunsOneWindow)
{
    auto secThread = reinterpret_cast<StartFn>(library->Symbol("StartVNTS7302SecThread"));
    ASSERT_NE(secThread, nullptr);
    vnt_dlg_data_t* rec = CalcRecord(0x8203);
    secThread(rec);
    ASSERT_NE(rec->pDialog, nullptr);
    rec->pDialog->close();
    ASSERT_TRUE(PumpUntil([&] { return CountMessages(UWM_PLUGIN_EXITED, 0) == 1; }));
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 2), 1);
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 1);
}

} // namespace
} // namespace vnt::test

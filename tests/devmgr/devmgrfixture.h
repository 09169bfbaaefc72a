#pragma once
// The device manager against simulated boards: the stand-in plug-in installed under the chip
// family names in a folder of its own, firmware updates waiting on the simulator's clock, and
// helpers that run the event loop until something has happened.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "boards/firmware/updatefirmware.h"
#include "devmgr/devicemanagerdlg.h"
#include "devmgr/usbboardpage.h"
#include "framework/controls/listctrlex.h"
#include "platform/devicechange.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "tests/boards/simfixture.h"
#include "tests/support/testenv.h"

namespace vnt::test {

class DevMgrTest : public SimBoardsTest {
protected:
    void SetUp() override
    {
        SimBoardsTest::SetUp();
        SetFirmwareUpdateWait([](std::uint32_t ms) { sim::clock::Sleep(ms); });
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        pluginDir_ = FreshDir(std::string(info->test_suite_name()) + "_" + info->name());
        const fs::path plugin = paths::ProgramDir() / "VNTSDEVMGRTEST.so";
        // 6583 has no start export of its name: an invalid library.
        for (const char* name : {"VNTS7302.so", "VNTS7372.so", "VNTS6583.so"})
            fs::copy_file(plugin, pluginDir_ / name, fs::copy_options::overwrite_existing);
        settings::SetDword(QStringLiteral("activePanel"), 3);
    }
    void TearDown() override
    {
        dlg_.reset();
        Pump([] { return false; }, 50);
        SetFirmwareUpdateWait(nullptr);
        SimBoardsTest::TearDown();
    }

    // The dialog once the pages have taken its first discovery pass.
    CDeviceManagerDlg* MakeDialog()
    {
        dlg_ = std::make_unique<CDeviceManagerDlg>();
        Page()->SetPluginFolder(pluginDir_.string());
        EXPECT_TRUE(DiscoveryTaken(0));
        return dlg_.get();
    }
    CUsbBoardPage* Page() const { return dlg_->UsbBoardPage(); }

    // Runs the event loop until a discovery pass started after the `passes`th has been taken by the
    // pages and no other is under way or asked for.
    bool DiscoveryTaken(std::uint32_t passes) const
    {
        return Pump([&] { return dlg_->DiscoveryPassesApplied() > passes && dlg_->DiscoveryIdle(); });
    }
    // Raises a device change and waits until a pass that began after it has been taken.
    bool DeviceChangeNotifierRaiseAndWait() const
    {
        const std::uint32_t passes = dlg_->DiscoveryPassesStarted();
        DeviceChangeNotifier::Raise();
        return DiscoveryTaken(passes);
    }

    // Runs the event loop until `done` holds (at most `maxMs` of wall time, generous for a loaded
    // machine); returns `done()`.
    static bool Pump(const std::function<bool()>& done, int maxMs = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < maxMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        return done();
    }

    // The row of a list whose text starts with `prefix`, or -1.
    static int FindRow(CListCtrlEx* list, const QString& prefix)
    {
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemText(row).startsWith(prefix))
                return row;
        return -1;
    }

    std::filesystem::path pluginDir_;
    std::unique_ptr<CDeviceManagerDlg> dlg_;
};

} // namespace vnt::test

#pragma once
// The device manager's main dialog over simulated boards, opening the real reference plug-in from
// the program folder. The plug-in's widgets are reached through Qt (object names, class names) and
// the shared framework controls, as a user reaches them; the window's timers run on a manual clock.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "boards/firmware/updatefirmware.h"
#include "devmgr/devicemanagerdlg.h"
#include "devmgr/devicerecord.h"
#include "devmgr/usbboardpage.h"
#include "framework/controls/listctrlex.h"
#include "framework/controls/uiclock.h"
#include "framework/registers/registerrow.h"
#include "framework/registers/registerviewpage.h"
#include "platform/settings.h"
#include "platform/userdialogs.h"
#include "sim/chips/chipmodels.h"
#include "tests/boards/simfixture.h"
#include "tests/support/testenv.h"
#include "tests/support/windowjobs.h"

namespace vnt::test {

class StudioTest : public SimBoardsTest {
protected:
    void SetUp() override
    {
        SimBoardsTest::SetUp();
        SetFirmwareUpdateWait([](std::uint32_t ms) { sim::clock::Sleep(ms); });
        settings::SetDword(QStringLiteral("activePanel"), 3);
        clock_ = std::make_unique<ui::ManualClock>();
        script_ = std::make_unique<ui::Script>();
    }
    void TearDown() override
    {
        dlg_.reset();
        Pump([] { return false; }, 50);
        script_.reset();
        clock_.reset();
        SetFirmwareUpdateWait(nullptr);
        SimBoardsTest::TearDown();
    }

    CDeviceManagerDlg* MakeDialog()
    {
        dlg_ = std::make_unique<CDeviceManagerDlg>();
        return dlg_.get();
    }
    CUsbBoardPage* Page() const { return dlg_->UsbBoardPage(); }

    // Runs the event loop until `done` holds, with a limit generous enough for a loaded machine.
    static bool Pump(const std::function<bool()>& done, int maxMs = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < maxMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        return done();
    }

    static int FindRow(CListCtrlEx* list, const QString& prefix)
    {
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemText(row).startsWith(prefix))
                return row;
        return -1;
    }

    // Discovery has listed the board of the device id and no pass runs or is asked for (a pass asks
    // every board); its record.
    vnt_dlg_data_t* Listed(std::uint32_t deviceId)
    {
        EXPECT_TRUE(Pump([&] { return Page()->FindRecord(deviceId) != nullptr && dlg_->DiscoveryIdle(); }));
        return Page()->FindRecord(deviceId);
    }

    // The user marks the record's row and presses Start; the plug-in's window comes up.
    QWidget* Start(vnt_dlg_data_t* r)
    {
        Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
        Page()->OnStart();
        EXPECT_TRUE(Pump([&] { return r->pDialog != nullptr && r->pDialog->isVisible(); }));
        return r->pDialog;
    }

    // Runs the window's clock until its status panel shows a radio state read from the chip: polls
    // read on a worker and what they read comes back as a queued call.
    bool Polled(QWidget* window)
    {
        return Pump([&] {
            for (QLabel* label : window->findChildren<QLabel*>())
                if (label->text().startsWith(QStringLiteral("MARCSTATE:\n")))
                    return true;
            clock_->Advance(10);
            return false;
        });
    }

    // The window's child of the class name (the plug-in's own classes are not shared with the test).
    template <class T = QWidget>
    static T* ChildOfClass(QObject* window, const char* className)
    {
        for (QObject* o : window->findChildren<QObject*>())
            if (qstrcmp(o->metaObject()->className(), className) == 0)
                return static_cast<T*>(o);
        return nullptr;
    }

    // Shows the Register View tab of a plug-in window and gives its page.
    static CRegisterViewPage* ShowRegisterView(QWidget* window)
    {
        auto* page = window->findChild<CRegisterViewPage*>();
        auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tab6023"));
        if (!page || !tabs)
            return nullptr;
        tabs->setCurrentIndex(tabs->indexOf(page));
        QCoreApplication::processEvents();
        // The tab's board mode is set on the window's job.
        Pump([] { return WindowJobsIdle(); });
        return page;
    }

    static sim::SimPacketRadio& Radio(const std::shared_ptr<sim::SimBoard>& board)
    {
        return dynamic_cast<sim::SimPacketRadioModel&>(*board->SpiDevice()).Radio();
    }

    std::unique_ptr<CDeviceManagerDlg> dlg_;
    std::unique_ptr<ui::ManualClock> clock_;
    std::unique_ptr<ui::Script> script_;
};

} // namespace vnt::test

#pragma once
// Plug-in windows on simulated boards: a host that records the messages a window posts to it,
// device records made the way the device manager makes them, and virtual time for the window's
// timers.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "boards/koraleb.h"
#include "boards/koralebinfo.h"
#include "devmgr/devicerecord.h"
#include "framework/controls/uiclock.h"
#include "platform/messages.h"
#include "platform/userdialogs.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/pluginwindow.h"
#include "plugins/kit/shell/windowjob.h"
#include "sim/simboard.h"
#include "tests/boards/simfixture.h"

namespace vnt::test {

struct HostMessage {
    unsigned msg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const HostMessage&) const = default;
};

class RecordingHost : public QObject {
public:
    RecordingHost() { RegisterMessageTarget(this); }
    std::vector<HostMessage> messages;
    // Runs on every message after it was recorded, as a host's reaction to it.
    std::function<void(const HostMessage&)> onMessage;

protected:
    bool event(QEvent* e) override
    {
        if (const WindowMessageEvent* m = AsWindowMessage(e)) {
            messages.push_back({m->msg, m->wParam, m->lParam});
            if (onMessage)
                onMessage(messages.back());
            return true;
        }
        return QObject::event(e);
    }
};

// Runs the event loop until pred holds; the generous limit only matters when something is broken
// (a loaded machine can take seconds to build a window).
template <class Pred>
bool PumpUntil(Pred pred)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Delivers what is posted, closed windows' deletions included.
// Waits until the window has no status poll under way, so that one that fell due has shown what it
// read: polls read the chip on a worker and what they read comes back as a queued call.
inline bool WaitForStatusPoll(const IPluginWindow* window)
{
    CChipStatusPanel* panel = window->StatusPanel();
    return !panel || PumpUntil([panel] { return !panel->PollRunning(); });
}

// Waits until the window's job (a chip sequence off the window's thread) has ended and the window
// takes input again.
inline bool WaitForJob(const IPluginWindow* window)
{
    return PumpUntil([window] { return !window->Job()->InputBlocked(); });
}

// Runs what is posted and deletes what was closed. The status polls and window jobs under way in
// the plug-in windows end first: they work on a worker and post what they read, and a close waits
// for them.
inline void Pump()
{
    PumpUntil([] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            const auto* window = dynamic_cast<const IPluginWindow*>(widget);
            if (window && window->StatusPanel() && window->StatusPanel()->PollRunning())
                return false;
            if (window && window->Job() && window->Job()->Running())
                return false;
        }
        return true;
    });
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class PluginWindowTest : public SimBoardsTest {
protected:
    void SetUp() override
    {
        SimBoardsTest::SetUp();
        clock = std::make_unique<ui::ManualClock>();
        script = std::make_unique<ui::Script>();
    }
    void TearDown() override
    {
        Pump();
        script.reset();
        clock.reset();
        SimBoardsTest::TearDown();
    }

    // A record for a simulated board of the chip, with its board object opened. Records live
    // until the test's end, after its windows.
    vnt_dlg_data_t* BoardRecord(std::uint16_t chipId, std::uint16_t deviceId = 1,
                                std::uint16_t boardType = KORAL_EBTYPE_VANTREL04EB)
    {
        sim = AddBoard(boardType, chipId, deviceId);
        vnt_dlg_data_t* rec = records.emplace_back(std::make_unique<vnt_dlg_data_t>()).get();
        OpenBoardObject(rec, deviceId, boardType);
        rec->chipId = chipId;
        rec->hHostWnd = &host;
        return rec;
    }

    // The host re-attaches the record to a new simulated board of its chip, the old one unplugged:
    // the old board object goes and the new board's is opened. The window is told next.
    std::shared_ptr<sim::SimBoard> AttachNewBoard(vnt_dlg_data_t* rec, std::uint16_t deviceId,
                                                  std::uint16_t boardType = KORAL_EBTYPE_VANTREL04EB)
    {
        auto board = AddBoard(boardType, rec->chipId, deviceId);
        delete rec->pEb;
        rec->pEb = nullptr;
        OpenBoardObject(rec, deviceId, boardType);
        EXPECT_NE(rec->pEb, nullptr) << "no board " << deviceId << " to attach";
        return board;
    }

    // The record with the board object of simulated board `deviceId` open, as the host lists it.
    static void OpenBoardObject(vnt_dlg_data_t* rec, std::uint16_t deviceId, std::uint16_t boardType)
    {
        CKoralEbInfo infos[16];
        int count = 16;
        KoralEnumEbs(infos, &count, boardType);
        for (int i = 0; i < count; ++i) {
            if (infos[i].deviceId == deviceId) {
                rec->ebInfo = infos[i];
                rec->pEb = KoralOpenEb(&infos[i], 0);
                rec->listIndex = i;
            }
        }
        rec->deviceNumber = deviceId;
        rec->state = VNT_STATE_OPEN;
    }

    // A calculation entry's record.
    vnt_dlg_data_t* CalcRecord(std::uint16_t chipId)
    {
        vnt_dlg_data_t* rec = records.emplace_back(std::make_unique<vnt_dlg_data_t>()).get();
        rec->deviceNumber = 0xFFFF;
        rec->calcOnly = 1;
        rec->chipId = chipId;
        rec->ebInfo.chipId = chipId;
        rec->ebInfo.deviceId = 0xFFFF;
        rec->listIndex = -1;
        rec->hHostWnd = &host;
        return rec;
    }

    // From now on every control request of the board times out: it has stopped answering.
    void SilenceBoard()
    {
        sim::SimFault silent;
        silent.where = sim::FaultWhere::Control;
        silent.times = -1;
        silent.action = sim::FaultAction::Timeout;
        sim->AddFault(silent);
    }
    // From now on every SPI read request (0xCB) of the board fails.
    void FailEverySpiRead()
    {
        sim::SimFault fault;
        fault.where = sim::FaultWhere::Control;
        fault.request = 0xCB;
        fault.times = -1;
        sim->AddFault(fault);
    }

    // A command (`command`, which starts it) on a board that stops answering: every control request
    // times out. Its job ends with the window usable again, and the window's next poll closes it
    // with the communication message naming `board`.
    template <class Window>
    void ExpectSilentBoardCommandCloses(const QPointer<Window>& window, const std::function<void()>& command,
                                        const char* board)
    {
        const int closes = CountMessages(UWM_PLUGIN_NOTIFY, 3);
        const auto messages = script->Messages().size();
        SilenceBoard();
        command();
        ASSERT_TRUE(PumpUntil([&] { return !window->Job()->Running(); }));
        EXPECT_TRUE(window->isEnabled());
        clock->Advance(100);
        EXPECT_TRUE(PumpUntil([&] {
            Pump();
            return window.isNull() && CountMessages(UWM_PLUGIN_NOTIFY, 3) > closes;
        }));
        ASSERT_EQ(script->Messages().size(), messages + 1);
        EXPECT_TRUE(script->Messages().back().startsWith(
            QStringLiteral("Problem with communication between PC and %1").arg(QString::fromLatin1(board))));
    }

    int CountMessages(unsigned msg, LPARAM lParam) const
    {
        int n = 0;
        for (const HostMessage& m : host.messages)
            n += m.msg == msg && m.lParam == lParam;
        return n;
    }

    std::vector<std::unique_ptr<vnt_dlg_data_t>> records;
    RecordingHost host;
    std::shared_ptr<sim::SimBoard> sim;
    std::unique_ptr<ui::ManualClock> clock;
    std::unique_ptr<ui::Script> script;
};

} // namespace vnt::test

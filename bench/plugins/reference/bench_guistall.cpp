// The longest stall of the GUI thread that every plug-in window shares. Eight reference windows on
// simulated boards, opened one after another, poll their status every 100 ms; the first, on a
// QX8203 set to revision 1, runs a simple TX test (whose start calibrates the VCO), stops it, runs a
// packet RX test, stops it and closes at once. Each simulated board spends a wall-clock
// millisecond on every request, as a full-speed board does, so a chip sequence costs the thread
// that runs it what it costs with real boards. A 1 ms timer on the GUI thread measures the gaps
// between its ticks; the counters give the longest gap in all and in each step (milliseconds), and
// `one_poll_ms` how long one window's status poll takes on its worker, start to shown. Each event the
// GUI thread handles is also timed by itself: `event_cpu_ms` is the most CPU time the thread spent in
// one event (its own CPU clock, which other processes on a loaded machine do not inflate), per step
// as `cpu <step>`, and `event_wall_ms` the longest one event took in wall time. `polling:0` runs the
// same scenario with every window's polling off. A run fails when the scenario does not reach its end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/support/eventloop.h"
#include "boards/koraleb.h"
#include "boards/koralebinfo.h"
#include "devmgr/devicerecord.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "platform/userdialogs.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/windowjob.h"
#include "plugins/reference/ui/shell/referencefamily.h"
#include "plugins/subghz/ui/normalview/normalviewpage.h"
#include "plugins/subghz/ui/packettests/packetrxpanel.h"
#include "plugins/subghz/ui/simpletests/simpletestpanel.h"
#include "sim/simboard.h"
#include "sim/simbus.h"

namespace fs = std::filesystem;

namespace {

using vnt::bench::SpinFor;
using vnt::bench::SpinUntil;

constexpr int kWindows = 8;
constexpr auto kTransferTime = std::chrono::microseconds(1000);

double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The GUI thread's time in each event it handles (outermost deliveries only: an event handled
// inside another counts with it), the longest kept per step of the scenario.
class EventMeter {
public:
    void Start(const std::string& step)
    {
        longestCpu_.clear();
        longestWall_.clear();
        step_ = step;
    }
    void Step(const std::string& step) { step_ = step; }
    void Stop() { step_.clear(); }
    void Enter()
    {
        if (depth_++ == 0) {
            cpu_ = ThreadCpuMs();
            wall_.start();
        }
    }
    void Leave()
    {
        if (--depth_ != 0 || step_.empty())
            return;
        double& cpu = longestCpu_[step_];
        cpu = std::max(cpu, ThreadCpuMs() - cpu_);
        double& wall = longestWall_[step_];
        wall = std::max(wall, static_cast<double>(wall_.nsecsElapsed()) / 1e6);
    }
    const std::map<std::string, double>& LongestCpu() const { return longestCpu_; }
    const std::map<std::string, double>& LongestWall() const { return longestWall_; }

private:
    int depth_ = 0;
    double cpu_ = 0;
    QElapsedTimer wall_;
    std::string step_;
    std::map<std::string, double> longestCpu_;
    std::map<std::string, double> longestWall_;
};

EventMeter g_events;

class MeteredApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        g_events.Enter();
        const bool handled = QApplication::notify(receiver, event);
        g_events.Leave();
        return handled;
    }
};

// Gaps between the ticks of a 1 ms timer, the longest kept per step of the scenario.
class StallMeter : public QObject {
public:
    StallMeter()
    {
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.setInterval(1);
        connect(&tick_, &QTimer::timeout, this, [this] { Tick(); });
    }
    void Start(const std::string& step)
    {
        step_ = step;
        g_events.Start(step);
        clock_.start();
        last_ = 0;
        tick_.start();
    }
    void Step(const std::string& step)
    {
        Tick();
        step_ = step;
        g_events.Step(step);
    }
    void Stop()
    {
        Tick();
        tick_.stop();
        g_events.Stop();
    }
    const std::map<std::string, double>& Longest() const { return longest_; }

private:
    void Tick()
    {
        const qint64 now = clock_.nsecsElapsed();
        const double gapMs = static_cast<double>(now - last_) / 1e6;
        last_ = now;
        double& worst = longest_[step_];
        worst = std::max(worst, gapMs);
    }

    QTimer tick_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    std::string step_;
    std::map<std::string, double> longest_;
};

struct Window {
    std::unique_ptr<vnt_dlg_data_t> record;
    QPointer<CPluginMainDlg> dlg;
};

class Scene {
public:
    Scene()
    {
        vnt::sim::clock::UseVirtualTime(false);
        vnt::sim::SimBus::Instance().Clear();
        vnt::sim::UseSimulator(true);
        const std::uint16_t chips[] = {0x8203, 0x7302, 0x8214};
        for (int i = 0; i < kWindows; ++i) {
            vnt::sim::SimBoardConfig c;
            c.boardType = KORAL_EBTYPE_VANTREL04EB;
            c.chipId = chips[i % 3];
            c.deviceId = static_cast<std::uint16_t>(i + 1);
            auto board = vnt::sim::SimBus::Instance().Add(c);
            board->SetLogging(false);
            board->SetTransferTime(kTransferTime);
            boards_.push_back(board);
        }
        CKoralEbInfo infos[16];
        int count = 16;
        KoralEnumEbs(infos, &count, KORAL_EBTYPE_VANTREL04EB);
        for (int i = 0; i < count; ++i) {
            Window& w = windows_.emplace_back();
            w.record = std::make_unique<vnt_dlg_data_t>();
            vnt_dlg_data_t* r = w.record.get();
            r->ebInfo = infos[i];
            r->pEb = KoralOpenEb(&infos[i], 0);
            r->listIndex = i;
            r->deviceNumber = infos[i].deviceId;
            r->chipId = infos[i].chipId;
            r->hHostWnd = &host_;
            r->state = VNT_STATE_OPEN;
            w.dlg = new CPluginMainDlg(r, CReferenceFamily::Instance());
            w.dlg->show();
            // Opened one after another, as a user opens them, not all within one polling period.
            SpinFor(130);
        }
    }
    ~Scene()
    {
        for (Window& w : windows_)
            if (w.dlg)
                w.dlg->close();
        // Closed windows are deleted later, by the outermost loop that is not running here.
        SpinUntil([this] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return AllClosed();
        });
        vnt::sim::SimBus::Instance().Clear();
        vnt::sim::UseSimulator(false);
    }
    bool AllClosed() const
    {
        for (const Window& w : windows_)
            if (w.dlg)
                return false;
        return true;
    }
    std::vector<Window>& Windows() { return windows_; }

private:
    QObject host_;
    std::vector<std::shared_ptr<vnt::sim::SimBoard>> boards_;
    std::vector<Window> windows_;
};

void BM_GuiStallWhileEightWindowsPoll(benchmark::State& state)
{
    vnt::ui::Script dialogs; // no modal box may stop the scene; beeps are counted
    std::map<std::string, double> worst;
    std::map<std::string, double> worstCpu;
    double worstWall = 0;
    double onePoll = 0;
    for (auto _ : state) {
        Scene scene;
        if (static_cast<int>(scene.Windows().size()) != kWindows) {
            state.SkipWithError("the simulated boards were not all found");
            return;
        }
        CPluginMainDlg* dlg = scene.Windows()[0].dlg;
        auto* page = dynamic_cast<CNormalViewPage*>(dlg->NormalView());
        auto* simpleTx = page ? dynamic_cast<CSimpleTxPanel*>(page->GetTestPanel(TEST_TAB_SIMPLE_TX)) : nullptr;
        auto* packetRx = page ? dynamic_cast<CPacketRxPanel*>(page->GetTestPanel(TEST_TAB_PACKET_RX)) : nullptr;
        if (!simpleTx || !packetRx) {
            state.SkipWithError("the first window has no test panels");
            return;
        }
        // The simulated QX8203 reports a later revision; the calibration runs for revision 1.
        page->SetChipRevision(1);
        if (state.range(0) == 0) {
            for (Window& w : scene.Windows())
                if (CChipStatusPanel* status = w.dlg->StatusPanel())
                    status->SetPollInterval(0);
        }
        SpinFor(500); // every window open and polling

        StallMeter meter;
        meter.Start("polling");
        SpinFor(1000);
        meter.Step("simple TX start with VCO calibration");
        simpleTx->OnStart();
        const bool started = SpinUntil([dlg] { return !dlg->Job()->InputBlocked() && dlg->isEnabled(); });
        SpinFor(300);
        meter.Step("simple TX stop");
        simpleTx->OnStop();
        SpinFor(300);
        meter.Step("packet RX start");
        packetRx->OnStart();
        SpinFor(500);
        meter.Step("packet RX stop and close");
        packetRx->OnStop();
        dlg->close();
        const bool closed = SpinUntil([&] { return scene.Windows()[0].record->pDialog == nullptr; });
        meter.Step("polling after");
        SpinFor(500);
        meter.Stop();
        if (!started || !closed) {
            const std::string why =
                (!started ? std::string("the simple TX start did not end") : std::string("the window did not close")) +
                " (beeps " + std::to_string(dialogs.Beeps()) + ", messages " +
                dialogs.Messages().join(QStringLiteral(" | ")).toStdString() + ")";
            state.SkipWithError(why.c_str());
            return;
        }
        for (const auto& [step, ms] : meter.Longest())
            worst[step] = std::max(worst[step], ms);
        for (const auto& [step, ms] : g_events.LongestCpu())
            worstCpu[step] = std::max(worstCpu[step], ms);
        for (const auto& [step, ms] : g_events.LongestWall())
            worstWall = std::max(worstWall, ms);
        // How long one window's status poll reads the chip on its worker, start to shown.
        if (CChipStatusPanel* status = scene.Windows()[1].dlg->StatusPanel()) {
            status->SetPollInterval(0);
            SpinUntil([status] { return !status->PollRunning(); });
            for (int i = 0; i < 10; ++i) {
                QElapsedTimer t;
                t.start();
                status->ReadStatusValues();
                SpinUntil([status] { return !status->PollRunning(); });
                onePoll = std::max(onePoll, static_cast<double>(t.nsecsElapsed()) / 1e6);
            }
        }
    }
    double all = 0;
    for (const auto& [step, ms] : worst) {
        state.counters[step] = ms;
        all = std::max(all, ms);
    }
    state.counters["max_stall_ms"] = all;
    double cpu = 0;
    for (const auto& [step, ms] : worstCpu) {
        state.counters["cpu " + step] = ms;
        cpu = std::max(cpu, ms);
    }
    state.counters["event_cpu_ms"] = cpu;
    state.counters["event_wall_ms"] = worstWall;
    state.counters["one_poll_ms"] = onePoll;
}

} // namespace

BENCHMARK(BM_GuiStallWhileEightWindowsPoll)
    ->ArgName("polling")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    const fs::path root = fs::temp_directory_path() / ("vantrel-bench-stall-" + std::to_string(::getpid()));
    for (const char* var : {"XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        const fs::path p = root / var;
        fs::create_directories(p);
        fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace);
        ::setenv(var, p.c_str(), 1);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    {
        MeteredApplication app(argc, argv);
        vnt::settings::SetStoreDirectory(QString::fromStdString((root / "settings").string()));
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}

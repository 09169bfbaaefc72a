// The 802.15.4 SoC windows on a simulated kit as the studio runs it (VANTREL_SIM: boards that take a
// wall-clock millisecond per exchange, request logs off), in real time:
// - `BM_PacketRxWait`: one QX6583 window waits in a packet RX test for frames that never come;
//   `cpu_percent` is the process's CPU time over the wait in percent of one core, `heap_growth_kb`
//   what the heap in use grew by.
// - `BM_EightWindowsPolling`: eight windows (QX6583, QX6586, QX6593) poll their status; the heap in
//   use and the resident set are compared after a warm-up and at the end.
// - `BM_Exchange`: a QX6586 window sends frames to a QX6583 window, each set up as a person does
//   (its test tab chosen, "Start" clicked once the window takes input); `delivered` of `sent`, and
//   `cpu_percent` over the run.
// The argument is the wait in seconds (the frame count for the exchange); the defaults are 60 s,
// ten minutes and 200 frames, and `--seconds=N` shortens the two waits.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/support/eventloop.h"
#include "boards/koraleb.h"
#include "boards/koralebinfo.h"
#include "devmgr/devicerecord.h"
#include "platform/settings.h"
#include "platform/userdialogs.h"
#include "plugins/ieee802154-soc/ui/family/qx6583family.h"
#include "plugins/ieee802154-soc/ui/pages/socpackettests.h"
#include "plugins/ieee802154-soc2/ui/family/qx6593family.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "sim/simbus.h"
#include "tests/support/windowjobs.h"

namespace fs = std::filesystem;

namespace {

// The receive wait is checked every 5 ms, so the check itself costs the waiting program little.
bool SpinUntil(const std::function<bool()>& pred, int limitMs = 30000)
{
    return vnt::bench::SpinUntil(pred, limitMs, 5);
}
using vnt::bench::SpinFor;

constexpr char kKit[] = "6583/6583#1,6583/6586#2,6583/6583#3,6583/6586#4,5/6593#5,5/6593#6,5/6593#7,5/6593#8";
constexpr int kRxTab = 1;
constexpr int kTxTab = 2;
int g_seconds = 0; // 0: each benchmark's own argument

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double HeapInUseKb()
{
    return static_cast<double>(mallinfo2().uordblks) / 1024.0;
}

double ResidentKb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

struct Window {
    std::unique_ptr<vnt_dlg_data_t> record;
    QPointer<CPluginMainDlg> dlg;
};

// Boards of the kit with these chips (each chip id as often as wanted), each in a window of its
// family, opened one after another in the order given. A window is ready once it takes input: its
// opening clock start-up runs on the window's job, and a test started before that ends would
// interleave its own start-up with it on the chip.
class Scene {
public:
    explicit Scene(std::vector<std::uint16_t> chips)
    {
        CKoralEbInfo infos[16];
        int count = 16;
        KoralEnumEbs(infos, &count, KORAL_EBTYPE_ALL);
        std::vector<bool> taken(static_cast<std::size_t>(count));
        for (const std::uint16_t chip : chips) {
            int i = 0;
            while (i < count && (taken[static_cast<std::size_t>(i)] || infos[i].chipId != chip))
                ++i;
            if (i == count)
                return;
            taken[static_cast<std::size_t>(i)] = true;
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
            const CPluginFamily& family =
                infos[i].chipId == 0x6593 ? static_cast<const CPluginFamily&>(vnt::qx6593::CQx6593Family::Instance())
                                          : static_cast<const CPluginFamily&>(vnt::qx6583::CQx6583Family::Instance());
            w.dlg = new CPluginMainDlg(r, family);
            w.dlg->show();
            SpinUntil([&w] { return w.dlg && vnt::test::WindowJobsIdle(); });
        }
    }
    ~Scene()
    {
        for (Window& w : windows_)
            if (w.dlg)
                w.dlg->close();
        SpinUntil([this] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (const Window& w : windows_)
                if (w.dlg)
                    return false;
            return true;
        });
    }
    std::size_t Size() const { return windows_.size(); }
    // The window's test panel on that tab, the tab chosen as a person chooses it.
    template <class Panel>
    Panel* TestPanel(std::size_t window, int tab) const
    {
        if (window >= windows_.size() || !windows_[window].dlg)
            return nullptr;
        auto* tabs = windows_[window].dlg->findChild<QTabWidget*>(QStringLiteral("testTabs6029"));
        CKitNormalView* page = windows_[window].dlg->NormalView();
        if (!tabs || !page)
            return nullptr;
        tabs->setCurrentIndex(tab);
        return dynamic_cast<Panel*>(page->GetTestPanel(tab));
    }

private:
    QObject host_;
    std::vector<Window> windows_;
};

int Seconds(const benchmark::State& state)
{
    return g_seconds > 0 ? g_seconds : static_cast<int>(state.range(0));
}

void BM_PacketRxWait(benchmark::State& state)
{
    vnt::ui::Script dialogs;
    for (auto _ : state) {
        Scene scene({0x6583});
        auto* rx = scene.TestPanel<vnt::ieee802154soc::CSocPacketRxPanel>(0, kRxTab);
        if (!rx) {
            state.SkipWithError("no QX6583 window");
            return;
        }
        rx->StartButton()->click();
        // The start sequence (its 700 ms clock wait included) is over once the loop polls.
        SpinFor(2000);
        const double heap = HeapInUseKb();
        const double cpu = CpuSeconds();
        const double wall = WallSeconds();
        SpinFor(Seconds(state) * 1000);
        state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpu) / (WallSeconds() - wall);
        state.counters["heap_growth_kb"] = HeapInUseKb() - heap;
        rx->OnStop();
        SpinUntil([rx] { return rx->IsStopped(); });
    }
}

void BM_EightWindowsPolling(benchmark::State& state)
{
    vnt::ui::Script dialogs;
    for (auto _ : state) {
        Scene scene({0x6583, 0x6586, 0x6583, 0x6586, 0x6593, 0x6593, 0x6593, 0x6593});
        if (scene.Size() != 8) {
            state.SkipWithError("the kit's boards were not all found");
            return;
        }
        SpinFor(5000);
        const double heap = HeapInUseKb();
        const double resident = ResidentKb();
        const double cpu = CpuSeconds();
        const double wall = WallSeconds();
        SpinFor(Seconds(state) * 1000);
        state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpu) / (WallSeconds() - wall);
        state.counters["heap_growth_kb"] = HeapInUseKb() - heap;
        state.counters["resident_growth_kb"] = ResidentKb() - resident;
    }
}

void BM_Exchange(benchmark::State& state)
{
    vnt::ui::Script dialogs;
    const int frames = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Scene scene({0x6583, 0x6586});
        auto* rx = scene.TestPanel<vnt::ieee802154soc::CSocPacketRxPanel>(0, kRxTab);
        auto* tx = scene.TestPanel<vnt::ieee802154soc::CSocPacketTxPanel>(1, kTxTab);
        if (!rx || !tx) {
            state.SkipWithError("no QX6583 and QX6586 windows");
            return;
        }
        rx->CountEdit()->setText(QString::number(frames));
        tx->CountEdit()->setText(QString::number(frames));
        const double cpu = CpuSeconds();
        const double wall = WallSeconds();
        rx->StartButton()->click();
        SpinFor(2000);
        tx->StartButton()->click();
        const bool ended = SpinUntil([&] { return tx->IsStopped(); }, frames * 300 + 30000);
        // The receiver ends by itself once it has them all.
        SpinUntil([rx] { return rx->IsStopped(); }, 2000);
        state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpu) / (WallSeconds() - wall);
        const QString stats = rx->StatusBox()->toPlainText();
        rx->StopButton()->click();
        SpinUntil([rx] { return rx->IsStopped(); });
        if (!ended) {
            state.SkipWithError("the send run did not end");
            return;
        }
        int delivered = 0;
        std::sscanf(stats.toLatin1().constData(), "Received %d", &delivered);
        state.counters["sent"] = frames;
        state.counters["delivered"] = delivered;
        state.counters["overflow"] = stats.contains(QStringLiteral("OVERFLOW")) ? 1 : 0;
    }
}

} // namespace

BENCHMARK(BM_PacketRxWait)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_EightWindowsPolling)->Arg(600)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Exchange)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    const fs::path root = fs::temp_directory_path() / ("vantrel-bench-packetwait-" + std::to_string(::getpid()));
    for (const char* var : {"XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        const fs::path p = root / var;
        fs::create_directories(p);
        fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace);
        ::setenv(var, p.c_str(), 1);
    }
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            g_seconds = std::atoi(argv[i] + 10);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("VANTREL_SIM", kKit, 1);
    {
        QApplication app(argc, argv);
        vnt::settings::SetStoreDirectory(QString::fromStdString((root / "settings").string()));
        if (!vnt::sim::InstallFromEnvironment())
            return 1;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}

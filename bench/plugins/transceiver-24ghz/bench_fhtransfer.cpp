// What a file transfer over the frequency-hopping network costs the host: one simulated QX6546
// board on line as node 0 streams a file into pipe 4 with the panel's sender while a second, node
// 1, takes the frames from pipe 5 into the panel's receiver, which writes the file. The network
// moves frames as fast as the boards take them (no slot timing), so the time is what the transfer
// takes on the simulated network. Counters give that time per MiB (s_per_mib), the host CPU all
// threads spent per MiB (cpu_s_per_mib: sender, slot thread, receiver), the receiver's write()
// calls per MiB, and how much the process's peak resident memory grew during a transfer, which
// must not grow with the file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "plugins/ezusb/ezusbaccess.h"
#include "plugins/transceiver-24ghz/core/net/fhreceiver.h"
#include "plugins/transceiver-24ghz/core/net/fhsender.h"
#include "sim/ezusb/ezusbboard.h"
#include "sim/ezusb/fhnetwork.h"
#include "tests/support/procio.h"

namespace {

namespace fh = vnt::qx6546::fh;
using vnt::ezusb::CEzUsbAccess;

constexpr std::uint32_t kSendPipe = 4;
constexpr std::uint32_t kReceivePipe = 5;
constexpr int kSender = 0;
constexpr int kReceiver = 1;

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS").
long StatusKib(const char* field)
{
    std::ifstream in("/proc/self/status");
    const std::string key = std::string(field) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

// The CPU time of the whole process, every thread, in seconds.
double ProcessCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Lets the peak resident size start again from the current one.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Network {
    explicit Network(std::uint64_t size)
    {
        auto& bus = vnt::sim::SimEzUsbBus::Instance();
        bus.Clear();
        vnt::sim::SimFhNetwork::Instance().SetSlotMs(0);
        bus.Add({kSender, vnt::sim::kEzUsbKindQx6546});
        bus.Add({kReceiver, vnt::sim::kEzUsbKindQx6546});
        root = std::filesystem::temp_directory_path() / ("vantrel_bench_fh_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "in");
        source = root / "source.bin";
        std::ofstream out(source, std::ios::binary);
        std::string block(1 << 16, '\0');
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 131 + 7);
        for (std::uint64_t left = size; left > 0;) {
            const auto n = static_cast<std::streamsize>(std::min<std::uint64_t>(left, block.size()));
            out.write(block.data(), n);
            left -= static_cast<std::uint64_t>(n);
        }
        ok = out.good() && send.Execute(vnt::sim::kQx6546NetworkOnline, false, nullptr, 0, 0, 0) != 0 &&
             receive.Execute(vnt::sim::kQx6546NetworkOnline, false, nullptr, 0, 1, 0) != 0;
    }
    ~Network()
    {
        vnt::sim::SimEzUsbBus::Instance().Clear();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // One file from node 0 to node 1; true when it arrived whole.
    bool Transfer(std::uint64_t size)
    {
        std::FILE* file = std::fopen(source.c_str(), "rb");
        if (!file)
            return false;
        std::thread sender([&] {
            fh::FhSender frames(file, size, source.string(), 0, 1);
            while (auto frame = frames.Next())
                if (send.WriteBulk(kSendPipe, frame->data(), fh::kFrameSize, 1) != fh::kFrameSize)
                    break;
        });
        fh::FhReceiver receiver(root / "in", 1);
        fh::Frame frame{};
        fh::NodeState state = fh::NODE_IDLE;
        while (state != fh::NODE_FINISHED && state != fh::NODE_ABORTED) {
            if (receive.ReadBulk(kReceivePipe, frame.data(), fh::kFrameSize, 1) != fh::kFrameSize)
                break;
            if (receiver.OnFrame(frame) == 0)
                state = receiver.Record(0).state;
        }
        sender.join();
        std::fclose(file);
        return state == fh::NODE_FINISHED && std::filesystem::file_size(root / "in" / "source.bin") == size;
    }

    CEzUsbAccess send = CEzUsbAccess::ForBoard(kSender);
    CEzUsbAccess receive = CEzUsbAccess::ForBoard(kReceiver);
    std::filesystem::path root;
    std::filesystem::path source;
    bool ok = false;
};

void BM_FhFileTransfer(benchmark::State& state)
{
    const auto size = static_cast<std::uint64_t>(state.range(0)) << 20;
    Network net(size);
    if (!net.ok) {
        state.SkipWithError("no simulated network");
        return;
    }
    long growth = 0;
    double cpu = 0;
    long long writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long before = StatusKib("VmRSS");
        ResetPeak();
        const long long writesBefore = vnt::test::WriteCalls();
        const double cpuBefore = ProcessCpuSeconds();
        state.ResumeTiming();
        if (!net.Transfer(size)) {
            state.SkipWithError("the file did not arrive whole");
            return;
        }
        state.PauseTiming();
        cpu += ProcessCpuSeconds() - cpuBefore;
        writes += vnt::test::WriteCalls() - writesBefore;
        growth = std::max(growth, StatusKib("VmHWM") - before);
        state.ResumeTiming();
    }
    const double mib = static_cast<double>(state.iterations()) * static_cast<double>(state.range(0));
    state.counters["cpu_s_per_mib"] = cpu / mib;
    state.counters["writes_per_mib"] = static_cast<double>(writes) / mib;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
    state.counters["peak_rss_growth_kib"] = static_cast<double>(growth);
    state.counters["s_per_mib"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FhFileTransfer)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FhFileTransfer)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();

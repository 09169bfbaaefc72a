// What the radio-SoC window costs the board per poll, through the QX7318 chip class on a simulated
// board: one register refresh (the 62 radio registers in one XDATA range read, after every command
// of the window) and one receive poll of a packet test (the DMA arm bit read while nothing has come,
// every millisecond). Counters give the bulk transfers each needs; the time is the host's cost
// through the USB layer and the simulator.
#include <benchmark/benchmark.h>

#include <memory>

#include "boards/debug/koraldebugif.h"
#include "boards/koralchip.h"
#include "boards/koraleb.h"
#include "boards/koralebinfo.h"
#include "platform/clock.h"
#include "sim/simbus.h"

namespace {

struct Session {
    Session()
    {
        vnt::sim::clock::UseVirtualTime(true);
        vnt::sim::SimBus::Instance().Clear();
        vnt::sim::UseSimulator(true);
        vnt::sim::SimBoardConfig c;
        c.boardType = KORAL_EBTYPE_QXDEBUGGER;
        c.chipId = 0x7318;
        c.fwId = 0x0500;
        sim = vnt::sim::SimBus::Instance().Add(c);
        CKoralEbInfo infos[16];
        int count = 16;
        KoralEnumEbs(infos, &count, KORAL_EBTYPE_QXDEBUGGER);
        if (count == 1)
            board.reset(KoralOpenEb(&infos[0], 0));
        chip = board ? board->GetChip() : nullptr;
        auto* dbg = dynamic_cast<CKoralDebugIf*>(chip);
        if (!dbg || !dbg->Reset(1))
            chip = nullptr;
    }
    ~Session()
    {
        board.reset();
        vnt::sim::SimBus::Instance().Clear();
        vnt::sim::UseSimulator(false);
    }

    // Bulk transfers one call of `work` makes.
    template <class Work>
    double TransfersOf(Work work)
    {
        sim->SetLogging(true);
        sim->ClearLog();
        work();
        const double n = static_cast<double>(sim->BulkLog().size());
        sim->SetLogging(false);
        sim->ClearLog();
        return n;
    }

    std::shared_ptr<vnt::sim::SimBoard> sim;
    std::unique_ptr<CKoralEb> board;
    CKoralChip* chip = nullptr;
};

void BM_RegisterRefresh(benchmark::State& state)
{
    Session s;
    if (!s.chip) {
        state.SkipWithError("no simulated board");
        return;
    }
    std::uint32_t values[256] = {};
    auto refresh = [&] { s.chip->ReadRegisterRange(0xDF00, 0xDF3D, values); };
    state.counters["transfers"] = s.TransfersOf(refresh);
    for (auto _ : state) {
        refresh();
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_RegisterRefresh);

void BM_ReceivePoll(benchmark::State& state)
{
    Session s;
    if (!s.chip) {
        state.SkipWithError("no simulated board");
        return;
    }
    std::uint32_t length = 0;
    s.chip->ReadRxFifo(nullptr, &length); // armed; no packet comes
    std::uint8_t buffer[258];
    auto poll = [&] {
        std::uint32_t n = sizeof buffer;
        s.chip->ReadRxFifo(buffer, &n);
        benchmark::DoNotOptimize(n);
    };
    state.counters["transfers"] = s.TransfersOf(poll);
    for (auto _ : state)
        poll();
}
BENCHMARK(BM_ReceivePoll);

} // namespace

BENCHMARK_MAIN();

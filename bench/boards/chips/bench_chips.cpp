// Chip access through the board access library on simulated boards: one full register refresh of
// the reference chip (0x00-0x3B with the status registers) and one packet round trip between two
// boards. Counters give the control and bulk transfers each takes; the time is the host's cost
// through the whole USB layer and the simulator.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "boards/koralchip.h"
#include "boards/koraleb.h"
#include "boards/koralebinfo.h"
#include "platform/clock.h"
#include "sim/simbus.h"

namespace {

struct Bench {
    std::shared_ptr<vnt::sim::SimBoard> sim;
    std::unique_ptr<CKoralEb> board;
};

Bench Open(std::uint16_t deviceId)
{
    vnt::sim::SimBoardConfig c;
    c.boardType = KORAL_EBTYPE_VANTREL04EB;
    c.chipId = 0x7302;
    c.deviceId = deviceId;
    Bench b;
    b.sim = vnt::sim::SimBus::Instance().Add(c);
    CKoralEbInfo infos[16];
    int count = 16;
    KoralEnumEbs(infos, &count, KORAL_EBTYPE_VANTREL04EB);
    for (int i = 0; i < count; ++i)
        if (infos[i].deviceId == deviceId)
            b.board.reset(KoralOpenEb(&infos[i], 0));
    return b;
}

struct SimSession {
    SimSession()
    {
        vnt::sim::clock::UseVirtualTime(true);
        vnt::sim::SimBus::Instance().Clear();
        vnt::sim::UseSimulator(true);
    }
    ~SimSession()
    {
        vnt::sim::SimBus::Instance().Clear();
        vnt::sim::UseSimulator(false);
    }
};

void BM_FullRegisterRefresh(benchmark::State& state)
{
    SimSession session;
    auto b = Open(1);
    if (!b.board || !b.board->GetChip()) {
        state.SkipWithError("no simulated board");
        return;
    }
    CKoralChip* chip = b.board->GetChip();
    std::uint32_t values[0x3C];
    b.sim->ClearLog();
    chip->ReadRegisterRange(0x00, 0x3B, values);
    const auto transfers = b.sim->Requests().size();
    for (auto _ : state) {
        b.sim->ClearLog(); // the simulator logs every request; keep the log from growing
        chip->ReadRegisterRange(0x00, 0x3B, values);
        benchmark::DoNotOptimize(values);
    }
    state.counters["control_transfers"] = static_cast<double>(transfers);
    state.counters["registers"] = 0x3C;
}
BENCHMARK(BM_FullRegisterRefresh);

void BM_PacketRoundTrip(benchmark::State& state)
{
    SimSession session;
    auto a = Open(1);
    auto b = Open(2);
    if (!a.board || !b.board) {
        state.SkipWithError("no simulated boards");
        return;
    }
    CKoralChip* ca = a.board->GetChip();
    CKoralChip* cb = b.board->GetChip();
    a.board->SetEbMode(1);
    b.board->SetEbMode(1);
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 0x5A);
    std::uint8_t buffer[256];
    std::uint8_t status = 0;
    auto roundTrip = [&] {
        std::uint32_t n = static_cast<std::uint32_t>(payload.size());
        cb->StartPacketRx(0, 1);
        ca->TransmitPacket(payload.data(), &n, 0, 0, 0);
        std::uint32_t length = sizeof buffer;
        int r1 = cb->ReceivePacket(buffer, &length, 100, &status);
        ca->StartPacketRx(0, 1);
        cb->TransmitPacket(buffer, &length, 0, 0, 0);
        length = sizeof buffer;
        int r2 = ca->ReceivePacket(buffer, &length, 100, &status);
        return r1 == 3 && r2 == 3;
    };
    a.sim->ClearLog();
    b.sim->ClearLog();
    if (!roundTrip()) {
        state.SkipWithError("packet lost");
        return;
    }
    const auto control = a.sim->Requests().size() + b.sim->Requests().size();
    const auto bulk = a.sim->BulkLog().size() + b.sim->BulkLog().size();
    const auto before = vnt::sim::clock::NowMs();
    std::int64_t lost = 0;
    for (auto _ : state) {
        a.sim->ClearLog();
        b.sim->ClearLog();
        if (!roundTrip())
            ++lost;
    }
    state.counters["control_transfers"] = static_cast<double>(control);
    state.counters["bulk_transfers"] = static_cast<double>(bulk);
    state.counters["lost"] = static_cast<double>(lost);
    // Simulated time passes only in waits; a round trip that finds its packets waits for nothing.
    state.counters["simulated_ms"] =
        benchmark::Counter(static_cast<double>(vnt::sim::clock::NowMs() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PacketRoundTrip)->Arg(10)->Arg(61)->Arg(255);

} // namespace

BENCHMARK_MAIN();

// What one round of the QX6583 packet RX loop costs, through the chip class on a simulated board:
// RFSTATUS (the overflow test), RXFIFOCNT, then the 35 bytes of a frame with a 30-byte payload
// from the RX FIFO. The loop polls without a pause, so these round trips set its pace. Counters
// give the bulk transfers of a round with a frame and of an empty poll (RFSTATUS and RXFIFOCNT
// only); the time is the host's cost through the USB layer and the simulator.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "boards/debug/koraldebugif.h"
#include "boards/koralchip.h"
#include "boards/koraleb.h"
#include "boards/koralebinfo.h"
#include "platform/clock.h"
#include "sim/chips/air.h"
#include "sim/ieee802154/radio154.h"
#include "sim/ieee802154/socradio154.h"
#include "sim/simbus.h"
#include "sim/soc/simsoc.h"

namespace {

constexpr std::uint32_t RFSTATUS = 0xDF62, RXFIFOCNT = 0xDF53;
constexpr std::uint8_t SRXON = 0xE2;

struct Session {
    Session()
    {
        vnt::sim::clock::UseVirtualTime(true);
        vnt::sim::SimBus::Instance().Clear();
        vnt::sim::UseSimulator(true);
        vnt::sim::SimBoardConfig c;
        c.boardType = 0x6583;
        c.chipId = 0x6583;
        c.fwId = 0x0400;
        sim = vnt::sim::SimBus::Instance().Add(c);
        CKoralEbInfo infos[16];
        int count = 16;
        KoralEnumEbs(infos, &count, 0x6583);
        if (count == 1)
            board.reset(KoralOpenEb(&infos[0], 0));
        chip = board ? board->GetChip() : nullptr;
        auto* dbg = dynamic_cast<CKoralDebugIf*>(chip);
        if (!dbg || !dbg->Reset(1)) {
            chip = nullptr;
            return;
        }
        chip->Strobe(SRXON);
        auto& soc = dynamic_cast<vnt::sim::SimSoc&>(*sim->SpiDevice());
        radio = &dynamic_cast<vnt::sim::ieee802154::SimSoc154Radio&>(*soc.Radio()).Radio();
        sim->SetLogging(false);
    }
    ~Session()
    {
        board.reset();
        vnt::sim::SimBus::Instance().Clear();
        vnt::sim::UseSimulator(false);
    }

    // A frame of 30 payload bytes and the 2-byte packet number heard on the radio's frequency:
    // 35 bytes in the RX FIFO with the RSSI and status bytes.
    void Hear() const
    {
        vnt::sim::AirPacket p;
        p.phy = vnt::sim::AirPhy::Ieee802154;
        p.frequencyMhz = radio->FrequencyMhz();
        p.bytes.assign(35, 0x5A);
        p.bytes[0] = 34;
        p.crcOk = true;
        radio->OnAirPacket(p, 0);
    }

    // One round of the loop; returns the bytes read.
    std::uint32_t Round(std::vector<std::uint8_t>& buffer) const
    {
        if ((chip->ReadRegister(RFSTATUS) & 0x0C) == 0x04)
            return 0;
        std::uint32_t n = chip->ReadRegister(RXFIFOCNT) & 0xFF;
        if (n != 0)
            chip->ReadRxFifo(buffer.data(), &n);
        return n;
    }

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
    vnt::sim::ieee802154::SimIeee802154Radio* radio = nullptr;
};

void BM_ReceiveRoundWithFrame(benchmark::State& state)
{
    Session s;
    if (!s.chip) {
        state.SkipWithError("no simulated board");
        return;
    }
    std::vector<std::uint8_t> buffer(260);
    s.Hear();
    state.counters["transfers"] = s.TransfersOf([&] { s.Round(buffer); });
    state.counters["empty_poll_transfers"] = s.TransfersOf([&] { s.Round(buffer); });
    std::uint32_t read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.Hear();
        state.ResumeTiming();
        read = s.Round(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    if (read != 35)
        state.SkipWithError("the frame was not read whole");
}
BENCHMARK(BM_ReceiveRoundWithFrame);

void BM_ReceiveEmptyPoll(benchmark::State& state)
{
    Session s;
    if (!s.chip) {
        state.SkipWithError("no simulated board");
        return;
    }
    std::vector<std::uint8_t> buffer(260);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.Round(buffer));
}
BENCHMARK(BM_ReceiveEmptyPoll);

} // namespace

BENCHMARK_MAIN();

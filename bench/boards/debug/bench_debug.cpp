// Flash work through the 8051 debug interface on a simulated board: programming and verifying a
// full 32 KB image page by page, and a 4 KB XDATA read. The time is the host's cost through the
// USB layer and the simulator (its waits run on virtual time).
#include <benchmark/benchmark.h>

#include <memory>

#include "boards/debug/koraldebugifv1.h"
#include "boards/firmware/heximage.h"
#include "boards/koraleb.h"
#include "boards/koralebinfo.h"
#include "platform/clock.h"
#include "sim/simbus.h"

namespace {

// Gives the base class its board and flash geometry: 32 pages of 1 << 10 bytes make 32768
// (0x8000), the size of the image built in Session. The board pointer is borrowed, so the board
// must outlive this object.
class BenchDebugIf : public CKoralDebugIfV1 {
public:
    explicit BenchDebugIf(CKoralEb* eb) : eb_(eb) {}
    CKoralEb* GetEb() override { return eb_; }
    int GetHwBrkPointCount() override { return 4; }
    int GetFlashPageShift() override { return 10; }
    int GetFlashPageCount() override { return 32; }
    int GetFlashWordSize() override { return 2; }
    // The first argument is ignored, so every call gets the same timing byte.
    BOOL GetFlashWriteTiming(std::uint8_t, std::uint8_t* t) override
    {
        *t = 0x23;
        return 1;
    }

private:
    CKoralEb* eb_;
};

// A failed step leaves `dbg` null, the one thing the benchmarks test before they start.
struct Session {
    Session()
    {
        vnt::sim::clock::UseVirtualTime(true);
        vnt::sim::SimBus::Instance().Clear();
        vnt::sim::UseSimulator(true);
        vnt::sim::SimBoardConfig c;
        c.boardType = KORAL_EBTYPE_VANTREL04EB;
        c.chipId = 0x7318;
        sim = vnt::sim::SimBus::Instance().Add(c);
        // Programming sends many requests; logging them would add to the measured time and memory.
        sim->SetLogging(false);
        CKoralEbInfo infos[16];
        int count = 16;
        KoralEnumEbs(infos, &count, KORAL_EBTYPE_VANTREL04EB);
        // The bus was cleared and given one board, so another count means that the enumeration
        // went wrong.
        if (count == 1)
            board.reset(KoralOpenEb(&infos[0], 0));
        if (board) {
            dbg = std::make_unique<BenchDebugIf>(board.get());
            if (!dbg->Reset(1))
                dbg.reset();
        }
        image.reset(CHexImage::Create(10));
        // 31 * 256 is a multiple of 256, so the first term alone would repeat every 256 bytes.
        // Adding the high address byte sets the blocks apart: address 0x0000 gets 0x00, 0x0100
        // gets 0x01.
        for (std::uint32_t a = 0; a < 0x8000; ++a)
            image->SetByte(a, static_cast<std::uint8_t>(a * 31 + (a >> 8)));
    }
    ~Session()
    {
        // `dbg` points into the board, so it goes first, and both go while the simulator is still
        // in use.
        dbg.reset();
        board.reset();
        vnt::sim::SimBus::Instance().Clear();
        vnt::sim::UseSimulator(false);
    }
    std::shared_ptr<vnt::sim::SimBoard> sim;
    std::unique_ptr<CKoralEb> board;
    std::unique_ptr<BenchDebugIf> dbg;
    std::unique_ptr<CHexImage> image;
};

void BM_ProgramFlash32K(benchmark::State& state)
{
    Session s;
    if (!s.dbg) {
        state.SkipWithError("no simulated board");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass programs freshly erased flash, with the erase kept out of the measured time.
        s.dbg->EraseFlash();
        state.ResumeTiming();
        if (s.dbg->ProgramFlash(s.image.get(), nullptr, 0) != DBGERR_SUCCESS)
            state.SkipWithError("programming failed");
    }
    state.SetBytesProcessed(state.iterations() * 0x8000);
}
BENCHMARK(BM_ProgramFlash32K)->Unit(benchmark::kMillisecond);

void BM_VerifyFlash32K(benchmark::State& state)
{
    Session s;
    // Programmed once, untimed, so that the loop compares flash already holding the image.
    if (!s.dbg || s.dbg->ProgramFlash(s.image.get(), nullptr, 0) != DBGERR_SUCCESS) {
        state.SkipWithError("no simulated board");
        return;
    }
    for (auto _ : state)
        if (s.dbg->VerifyFlash(s.image.get(), nullptr) != DBGERR_SUCCESS)
            state.SkipWithError("verify failed");
    state.SetBytesProcessed(state.iterations() * 0x8000);
}
BENCHMARK(BM_VerifyFlash32K)->Unit(benchmark::kMillisecond);

void BM_ReadXdata4K(benchmark::State& state)
{
    Session s;
    if (!s.dbg) {
        state.SkipWithError("no simulated board");
        return;
    }
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[4096]);
    // The range ends at 0xEFFF; a count below 4096 is a failed read.
    for (auto _ : state)
        if (s.dbg->ReadXdataMemory(0xE000, 4096, buffer.get(), nullptr) != 4096)
            state.SkipWithError("read failed");
    state.SetBytesProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_ReadXdata4K)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

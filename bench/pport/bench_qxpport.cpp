// Host time of whole-flash sessions bit-banged through a simulated port (32768 read words of 32
// bits each, about four register accesses a bit), and of writing and reading a full HEX image.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/portio/parallelport.h"
#include "pport/qxpport.h"
#include "sim/pport/simpport.h"

namespace {

void BM_ReadWholeFlash(benchmark::State& state)
{
    // The backend goes in before qxpportInit and comes out only after qxpportRelease, so the
    // simulated port is present for the whole session.
    auto backend = std::make_shared<vnt::sim::SimPortBackend>();
    backend->AddPort(1)->AttachQx9345();
    vnt::portio::InstallBackend(backend);
    qxpportInit();
    // Mem8051Init fills in raw memory and Mem8051Destroy leaves the struct itself allocated, hence
    // the separate malloc and free around them.
    auto* mem = static_cast<Mem8051*>(std::malloc(sizeof(Mem8051)));
    Mem8051Init(mem, 7);
    for (auto _ : state) {
        // 0x378 is the customary base address of the first parallel port. Each pass reads into the
        // same image.
        const auto r =
            qxpportQX9345SPItransaction(mem, 0x378, 14745600.0f, 300000, QXPPORT_ACTION_READ, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(r);
    }
    Mem8051Destroy(mem);
    std::free(mem);
    qxpportRelease();
    vnt::portio::InstallBackend(nullptr);
}
BENCHMARK(BM_ReadWholeFlash)->Unit(benchmark::kMillisecond);

void BM_HexRoundTrip(benchmark::State& state)
{
    auto* mem = static_cast<Mem8051*>(std::malloc(sizeof(Mem8051)));
    Mem8051Init(mem, 7);
    std::vector<uint8_t> data(0x8000);
    // Since 7 is odd, the pattern takes all 256 byte values before it repeats; index 37 gives 259,
    // stored as 3.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    qxpportWriteTo8051Mem(mem, data.data(), 0, static_cast<int>(data.size()));
    const auto path = (std::filesystem::temp_directory_path() / "bench_qxpport.hex").string();
    for (auto _ : state) {
        qxpportWriteHexFile(mem, path.c_str());
        // Every read returns a new heap image, so releasing it is part of the timed pass.
        Mem8051* back = qxpportReadHexFile(path.c_str(), 7);
        Mem8051Destroy(back);
        std::free(back);
    }
    std::filesystem::remove(path);
    Mem8051Destroy(mem);
    std::free(mem);
}
BENCHMARK(BM_HexRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Board discovery and vendor requests against the simulator: the cost of the board access
// library and the USB layer themselves, with no device behind them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "boards/koraleb.h"
#include "platform/usb/usbdevice.h"
#include "sim/simbus.h"

namespace {

using namespace vnt::sim;

void Attach(int boards)
{
    SimBus::Instance().Clear();
    UseSimulator(true);
    const std::uint16_t types[] = {0x7302, 0x0005, 0x8241, 0x6583};
    for (int i = 0; i < boards; ++i) {
        SimBoardConfig c;
        c.boardType = types[i % 4];
        c.chipId = 0x0001;
        c.deviceId = static_cast<std::uint16_t>(i + 1);
        SimBus::Instance().Add(c)->SetLogging(false);
    }
}

void BM_EnumerateSixteenBoards(benchmark::State& state)
{
    Attach(16);
    CKoralEbInfo infos[16];
    for (auto _ : state) {
        int count = 16;
        KoralEnumEbs(infos, &count, KORAL_EBTYPE_ALL);
        benchmark::DoNotOptimize(count);
    }
    SimBus::Instance().Clear();
}
BENCHMARK(BM_EnumerateSixteenBoards);

// Requests per second through the USB layer alone.
void BM_VendorRequestThroughUsbDevice(benchmark::State& state)
{
    Attach(1);
    auto list = vnt::usb::Backend().CreateDeviceList({{0x5654, 0x7302}});
    auto device = list->Open(0);
    std::uint8_t mode = 0;
    for (auto _ : state) {
        std::uint32_t n = 1;
        device->VendorRequest(vnt::usb::Direction::In, 0xC6, 0, 0, &mode, &n);
        benchmark::DoNotOptimize(mode);
    }
    state.SetItemsProcessed(state.iterations());
    device.reset();
    SimBus::Instance().Clear();
}
BENCHMARK(BM_VendorRequestThroughUsbDevice);

// The same through a board object, as the chip classes send them.
void BM_SpiWriteThroughBoard(benchmark::State& state)
{
    Attach(1);
    CKoralEbInfo info;
    info.ebType = 0x7302;
    info.deviceId = 1;
    info.chipId = 0x0001;
    CKoralEb* board = KoralOpenEb(&info, 0);
    const std::uint8_t bytes[2] = {0x0D, 0x42};
    for (auto _ : state)
        benchmark::DoNotOptimize(board->SpiWrite(bytes, 1, 5));
    state.SetItemsProcessed(state.iterations());
    delete board;
    SimBus::Instance().Clear();
}
BENCHMARK(BM_SpiWriteThroughBoard);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

/*
 * Supplies the real clock, the process-wide choice of port backend and byte access by I/O address.
 * The installed backend and the ppdev one, made on first need and then kept, are both guarded by
 * g_mutex. Address access finds the port through PortOf, which turns the address into a register
 * offset.
 */
#include "platform/portio/parallelport.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace vnt::portio {
namespace {

class MonotonicTime final : public TimeSource {
public:
    std::int64_t Frequency() override { return 1000000000; }
    std::int64_t Now() override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void SpinUntil(std::int64_t tick) override
    {
        while (Now() < tick) {
        }
    }
    void CountLoop(std::int64_t rounds) override
    {
        // volatile makes the compiler carry out each store, so the empty loop is not optimised
        // away.
        volatile std::int64_t sink = 0;
        for (std::int64_t i = 0; i < rounds; ++i)
            sink = i;
        (void)sink;
    }
    void SleepMs(std::uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

std::mutex g_mutex;
std::shared_ptr<PortBackend> g_installed;
std::shared_ptr<PortBackend> g_ppdev;

// Finds the first port whose three registers cover the address. With a base of 0x378, address
// 0x37A gives offset 2, while 0x37B matches nothing there and leaves *offset as it was.
ParallelPort* PortOf(PortBackend& backend, std::uint16_t address, int* offset)
{
    for (ParallelPort* p : backend.Ports()) {
        const int d = static_cast<int>(address) - static_cast<int>(p->BaseAddress());
        if (d >= 0 && d <= 2) {
            *offset = d;
            return p;
        }
    }
    return nullptr;
}

} // namespace

TimeSource& SystemTime()
{
    static MonotonicTime time;
    return time;
}

std::shared_ptr<PortBackend> CurrentBackend()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_installed)
        return g_installed;
    if (!g_ppdev)
        g_ppdev = MakePpdevBackend();
    return g_ppdev;
}

// Takes effect for later CurrentBackend calls; a caller still holding the previous backend keeps
// it alive through its own shared_ptr.
void InstallBackend(std::shared_ptr<PortBackend> backend)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_installed = std::move(backend);
}

std::uint8_t ReadAddress(PortBackend& backend, std::uint16_t address)
{
    int offset = 0;
    ParallelPort* p = PortOf(backend, address, &offset);
    if (!p)
        return 0xFF;
    switch (offset) {
    case 0: return p->ReadData();
    case 1: return p->ReadStatus();
    default: return p->ReadControl();
    }
}

void WriteAddress(PortBackend& backend, std::uint16_t address, std::uint8_t value)
{
    int offset = 0;
    ParallelPort* p = PortOf(backend, address, &offset);
    if (!p)
        return;
    if (offset == 0)
        p->WriteData(value);
    else if (offset == 2)
        p->WriteControl(value);
    // The status register is read-only.
}

} // namespace vnt::portio

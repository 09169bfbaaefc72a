#pragma once
// The one parallel port of the older studio: its data, status and control registers by I/O
// address (data at the base, status at base + 1, control at base + 2) on the open port backend.
// An address no port answers reads 0xFF and drops writes.
#include <atomic>
#include <cstdint>

namespace vnt::old {

class CParallelPort {
public:
    explicit CParallelPort(std::uint16_t base) : base(base) {}
    std::uint8_t ReadStatus();
    void WriteData(std::uint8_t value);
    void WriteControl(std::uint8_t value);
    // The sleep and busy wait of the frames, on the backend's time source.
    void SleepMs(std::uint32_t ms);
    void WaitAtLeastUs(std::uint32_t us);

    std::atomic<std::uint16_t> base;
};

} // namespace vnt::old

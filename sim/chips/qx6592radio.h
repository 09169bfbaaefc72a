#pragma once
// Simulated QX6592 behind its instruction interface: a 12-bit memory space holding the registers
// and RAM (MEMRD 0x1a aa, MEMWR 0x2a aa), the RX and TX buffers (RXBUF 0x30, TXBUF 0x3A), reset
// (SRES 0x0F) and single-byte command strobes, which are recorded.
#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "sim/chips/spislave.h"

namespace vnt::sim {

class SimQx6592Radio : public SimSpiSlave {
public:
    static constexpr std::size_t kMemorySize = 0x1000;
    static constexpr std::size_t kBufferSize = 128;

    SimQx6592Radio() = default;

    void Select() override;
    std::uint8_t Exchange(std::uint8_t mosi) override;
    void Deselect() override;

    std::uint8_t Memory(std::uint16_t address) const;
    void SetMemory(std::uint16_t address, std::uint8_t value);
    std::vector<std::uint8_t> TxBuffer() const;
    void LoadRxBuffer(const std::vector<std::uint8_t>& bytes);
    // Instructions that took no operand (strobes), oldest first.
    std::vector<std::uint8_t> Strobes() const;
    unsigned ResetCount() const;

private:
    enum class Op { None, MemRead, MemWrite, RxBuf, TxBuf, Ignore };

    std::uint8_t StatusByte() const;

    mutable std::mutex lock_;
    std::array<std::uint8_t, kMemorySize> memory_{};
    std::deque<std::uint8_t> rx_, tx_;
    std::vector<std::uint8_t> strobes_;
    unsigned resets_ = 0;
    Op op_ = Op::None;
    int frameByte_ = 0;
    std::uint8_t opcode_ = 0;
    std::uint16_t address_ = 0;
};

} // namespace vnt::sim

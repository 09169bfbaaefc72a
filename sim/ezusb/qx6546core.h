#pragma once
// The QX6546 radio on its EZ-USB board as the board's register calls reach it: 256 16-bit registers
// with the chip's reset values, the radio state machine driven by the command strobes (a write of 0
// to 0x60-0x69), MAIN with RESET_N low resetting registers and state, LOCK_STATUS while the
// synthesizer runs, the data FIFO at 0x70 in 16-bit words (first byte high) and the pseudo-random
// hop generator (each SHOPSTRB puts the next channel in the high byte of 0x27). Not thread-safe:
// the board calls it under its own lock.
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "sim/boundedlog.h"

namespace vnt::sim {

class SimQx6546Core {
public:
    // Radio states as FSMSTATE's FSM_CUR_STATE shows them.
    enum : std::uint8_t {
        STATE_OFF = 0,
        STATE_IDLE = 1,
        STATE_FS_ON = 15,
        STATE_RX = 16,
        STATE_TX = 17,
    };
    static constexpr std::uint8_t kFifoAddress = 0x70;
    static constexpr std::size_t kFifoBytes = 32;

    SimQx6546Core();

    // Register calls of the host.
    std::uint16_t Read(std::uint8_t address);
    void Write(std::uint8_t address, std::uint16_t value);
    // The whole image (word i = address i); the strobe and FIFO addresses 0x60-0x7F are left
    // alone: they read 0 and take no write, so a refresh fires no strobe and keeps the FIFO.
    void ReadImage(std::uint16_t* words);
    void WriteImage(const std::uint16_t* words);

    // For tests and the board: the stored value with no side effect, and a forced value (status
    // registers such as RSSI, FREQEST and PKTSTATUS included).
    std::uint16_t Peek(std::uint8_t address) const { return regs_[address]; }
    void Poke(std::uint8_t address, std::uint16_t value) { regs_[address] = value; }
    std::uint8_t State() const { return state_; }
    // Strobe addresses in the order the host wrote them.
    std::vector<std::uint8_t> Strobes() const { return strobes_.Entries(); }
    const std::deque<std::uint8_t>& Fifo() const { return fifo_; }

    static bool IsActing(std::uint8_t address) { return address >= 0x60 && address <= 0x7F; }

private:
    void Reset();
    void Strobe(std::uint8_t address);
    void SetState(std::uint8_t state);
    void Hop();

    std::array<std::uint16_t, 256> regs_{};
    std::uint8_t state_ = STATE_OFF;
    std::deque<std::uint8_t> fifo_;
    BoundedLog<std::uint8_t> strobes_{true};
    std::uint16_t prng_ = 0;
};

} // namespace vnt::sim

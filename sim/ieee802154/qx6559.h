#pragma once
// The simulated QX6559 as its board's FPGA reaches it, on the 802.15.4 radio core: 16-bit
// registers by SPI address; a write to 0x01-0x0E is that command strobe; the TX FIFO takes writes
// of 0x3E (two bytes, the high one first) and the single byte of a write of 0x3E00 | byte to
// address 0x00; a read of 0x3F takes two bytes of the RX FIFO (high byte first); MAIN written with
// RESETn clear resets the chip.
#include <cstdint>

#include "sim/ieee802154/radio154.h"

namespace vnt::sim::ieee802154 {

class SimQx6559 {
public:
    static constexpr std::uint8_t kMain = 0x10;
    static constexpr std::uint8_t kTxFifo = 0x3E;
    static constexpr std::uint8_t kRxFifo = 0x3F;
    static constexpr std::size_t kRamSize = 368;

    // air null: DefaultAir().
    explicit SimQx6559(SimAir* air = nullptr);

    SimIeee802154Radio& Core() { return core_; }
    const SimIeee802154Radio& Core() const { return core_; }

    std::uint16_t ReadRegister(std::uint8_t address);
    void WriteRegister(std::uint8_t address, std::uint16_t value);
    // Addresses whose access acts (strobes, FIFOs): a whole register image leaves them alone.
    static bool Acts(std::uint8_t address);

private:
    SimIeee802154Radio core_;
};

} // namespace vnt::sim::ieee802154

/*
 * Turns each 16-bit register access into a core call chosen by address, so the core never sees the
 * board's packing. The FIFO addresses and 0x00 are tested before the strobe range, because Acts
 * covers them too.
 */
#include "sim/ieee802154/qx6559.h"

#include "sim/chips/chipmodels.h"

namespace vnt::sim::ieee802154 {

SimQx6559::SimQx6559(SimAir* air) : core_(Qx6559Profile(), air != nullptr ? air : &DefaultAir()) {}

bool SimQx6559::Acts(std::uint8_t address)
{
    return address < kMain || address == kTxFifo || address == kRxFifo;
}

std::uint16_t SimQx6559::ReadRegister(std::uint8_t address)
{
    if (address == kRxFifo) {
        // With one byte left, say 0x41, the read gives 0x4100.
        std::uint8_t b[2] = {};
        core_.ReadRxFifo(b, 2);
        return static_cast<std::uint16_t>(b[0] << 8 | b[1]);
    }
    if (Acts(address))
        return 0;
    return core_.ReadRegister(address);
}

void SimQx6559::WriteRegister(std::uint8_t address, std::uint16_t value)
{
    if (address == 0x00) {
        // A lone TX FIFO byte travels as the FIFO's address followed by the byte.
        if ((value & 0xFF00) == kTxFifo << 8) {
            const auto b = static_cast<std::uint8_t>(value);
            core_.WriteTxFifo(&b, 1);
        }
        return;
    }
    if (address == kTxFifo) {
        const std::uint8_t b[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
        core_.WriteTxFifo(b, 2);
        return;
    }
    if (Acts(address)) {
        core_.Strobe(address);
        return;
    }
    // The value itself is dropped: MAIN then reads its reset value, and the chip runs on rather
    // than staying held.
    if (address == kMain && (value & 0x8000) == 0) {
        core_.Reset();
        return;
    }
    core_.WriteRegister(address, value);
}

} // namespace vnt::sim::ieee802154

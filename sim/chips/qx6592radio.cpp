/*
 * Turns SPI bytes into operations on an 802.15.4 radio core. The first byte after Select chooses
 * an instruction and returns the status; later bytes are handled according to that choice, with
 * address_ moving on after each register or memory byte. Memory accesses are split between the
 * core's registers, its RAM and a local array. Exchange calls Memory and SetMemory while it holds
 * the air's lock, and they take it again, so that lock must allow nesting within one thread.
 */
#include "sim/chips/qx6592radio.h"

#include <algorithm>

namespace vnt::sim {

namespace {
constexpr std::uint8_t SRES = 0x0F;
constexpr std::uint8_t RXBUF = 0x30;
constexpr std::uint8_t TXBUF = 0x3A;
// Where the registers and the RAM sit in the memory space.
constexpr std::uint16_t kRegistersEnd = 0x080;
constexpr std::uint16_t kRamStart = 0x100;
constexpr std::uint16_t kRamEnd = 0x400;
} // namespace

SimQx6592Radio::SimQx6592Radio(SimAir* air) : core_(ieee802154::Qx6592Profile(), air), memory_(kMemorySize, 0) {}

std::uint8_t SimQx6592Radio::StatusByte() const
{
    // Bit 7 the oscillator running, bits 0-1 whether the FIFOs hold data.
    const auto pins = core_.PinLevels();
    return static_cast<std::uint8_t>((core_.OscillatorRunning() ? 0x80 : 0) | (pins.fifo ? 1 : 0) |
                                     (core_.TxFifo().empty() ? 0 : 2));
}

void SimQx6592Radio::Select()
{
    std::lock_guard g(core_.Air().Lock());
    op_ = Op::None;
    frameByte_ = 0;
}

void SimQx6592Radio::Deselect()
{
    std::lock_guard g(core_.Air().Lock());
    op_ = Op::None;
    frameByte_ = 0;
}

std::uint8_t SimQx6592Radio::Memory(std::uint16_t address) const
{
    std::lock_guard g(core_.Air().Lock());
    address &= 0x0FFF;
    if (address < kRegistersEnd)
        return static_cast<std::uint8_t>(core_.ReadRegister(static_cast<std::uint8_t>(address)));
    // The local array has cells at these addresses too, but the core's RAM is what counts, so
    // memory accesses see the same bytes as the core.
    if (address >= kRamStart && address < kRamEnd)
        return core_.Ram(address - kRamStart);
    return memory_[address];
}

void SimQx6592Radio::SetMemory(std::uint16_t address, std::uint8_t value)
{
    std::lock_guard g(core_.Air().Lock());
    address &= 0x0FFF;
    if (address < kRegistersEnd)
        core_.WriteRegister(static_cast<std::uint8_t>(address), value);
    else if (address >= kRamStart && address < kRamEnd)
        core_.SetRam(address - kRamStart, value);
    else
        memory_[address] = value;
}

std::uint8_t SimQx6592Radio::Exchange(std::uint8_t mosi)
{
    std::lock_guard g(core_.Air().Lock());
    const int at = frameByte_++;
    if (at == 0) {
        // Sampled before the instruction runs, so a strobe or reset returns the status from before
        // its own effect.
        const std::uint8_t status = StatusByte();
        if ((mosi & 0xF0) == 0x10 || (mosi & 0xF0) == 0x20) {
            op_ = (mosi & 0xF0) == 0x10 ? Op::MemRead : Op::MemWrite;
            // The header gives address bits 8-11 and the second byte the rest: 0x12 then 0x34
            // reads from 0x234. Data starts with the third byte.
            address_ = static_cast<std::uint16_t>((mosi & 0x0F) << 8);
        } else if ((mosi & 0xC0) == 0x80 || (mosi & 0xC0) == 0xC0) {
            op_ = (mosi & 0xC0) == 0x80 ? Op::RegRead : Op::RegWrite;
            address_ = mosi & 0x3F;
        } else if (mosi == RXBUF) {
            op_ = Op::RxBuf;
        } else if (mosi == TXBUF) {
            op_ = Op::TxBuf;
        } else if (mosi == SRES) {
            op_ = Op::Ignore; // its operand byte is a don't-care
            core_.Reset();
            // The core's reset does not reach the local array, so it is cleared here. The strobe
            // log is kept across resets.
            std::fill(memory_.begin(), memory_.end(), 0);
            ++resets_;
        } else {
            op_ = Op::Ignore;
            // Only codes the core accepts enter the log.
            if (core_.Strobe(mosi))
                strobes_.Add(mosi);
        }
        return status;
    }
    switch (op_) {
    case Op::MemRead:
    case Op::MemWrite: {
        if (at == 1) {
            address_ = static_cast<std::uint16_t>(address_ | mosi);
            return StatusByte();
        }
        std::uint8_t out = 0;
        if (op_ == Op::MemRead)
            out = Memory(address_);
        else
            SetMemory(address_, mosi);
        address_ = (address_ + 1) & 0x0FFF;
        return out;
    }
    case Op::RegRead:
    case Op::RegWrite: {
        std::uint8_t out = 0;
        if (op_ == Op::RegRead)
            out = static_cast<std::uint8_t>(core_.ReadRegister(static_cast<std::uint8_t>(address_)));
        else
            core_.WriteRegister(static_cast<std::uint8_t>(address_), mosi);
        // Seven bits, although the header carries six: a burst begun at 0x3F runs on into 0x40,
        // and 0x7F wraps to 0x00.
        address_ = static_cast<std::uint16_t>((address_ + 1) & 0x7F);
        return out;
    }
    case Op::RxBuf: {
        std::uint8_t v = 0;
        core_.ReadRxFifo(&v, 1);
        return v;
    }
    case Op::TxBuf: core_.WriteTxFifo(&mosi, 1); return 0;
    default: return 0;
    }
}

std::vector<std::uint8_t> SimQx6592Radio::Strobes() const
{
    std::lock_guard g(core_.Air().Lock());
    return strobes_.Entries();
}

unsigned SimQx6592Radio::ResetCount() const
{
    std::lock_guard g(core_.Air().Lock());
    return resets_;
}

} // namespace vnt::sim

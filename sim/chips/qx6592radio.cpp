#include "sim/chips/qx6592radio.h"

namespace vnt::sim {

namespace {
constexpr std::uint8_t SRES = 0x0F;
constexpr std::uint8_t RXBUF = 0x30;
constexpr std::uint8_t TXBUF = 0x3A;
} // namespace

std::uint8_t SimQx6592Radio::StatusByte() const
{
    // Bit 7 "chip running", bits 0-1 whether the buffers hold data.
    return static_cast<std::uint8_t>(0x80 | (rx_.empty() ? 0 : 1) | (tx_.empty() ? 0 : 2));
}

void SimQx6592Radio::Select()
{
    std::lock_guard g(lock_);
    op_ = Op::None;
    frameByte_ = 0;
}

void SimQx6592Radio::Deselect()
{
    std::lock_guard g(lock_);
    if (frameByte_ == 1 && op_ == Op::Ignore)
        strobes_.push_back(opcode_);
    op_ = Op::None;
    frameByte_ = 0;
}

std::uint8_t SimQx6592Radio::Exchange(std::uint8_t mosi)
{
    std::lock_guard g(lock_);
    const int at = frameByte_++;
    if (at == 0) {
        const std::uint8_t status = StatusByte();
        opcode_ = mosi;
        if ((mosi & 0xF0) == 0x10) {
            op_ = Op::MemRead;
            address_ = static_cast<std::uint16_t>((mosi & 0x0F) << 8);
        } else if ((mosi & 0xF0) == 0x20) {
            op_ = Op::MemWrite;
            address_ = static_cast<std::uint16_t>((mosi & 0x0F) << 8);
        } else if (mosi == RXBUF) {
            op_ = Op::RxBuf;
        } else if (mosi == TXBUF) {
            op_ = Op::TxBuf;
        } else if (mosi == SRES) {
            op_ = Op::Ignore;
            memory_.fill(0);
            rx_.clear();
            tx_.clear();
            ++resets_;
            frameByte_ = 2; // its operand byte is a don't-care, and it is no strobe
        } else {
            op_ = Op::Ignore;
        }
        return status;
    }
    switch (op_) {
    case Op::MemRead:
    case Op::MemWrite:
        if (at == 1) {
            address_ = static_cast<std::uint16_t>(address_ | mosi);
            return StatusByte();
        }
        if (op_ == Op::MemRead) {
            const std::uint8_t v = memory_[address_];
            address_ = (address_ + 1) & 0x0FFF;
            return v;
        }
        memory_[address_] = mosi;
        address_ = (address_ + 1) & 0x0FFF;
        return 0;
    case Op::RxBuf: {
        if (rx_.empty())
            return 0;
        const std::uint8_t v = rx_.front();
        rx_.pop_front();
        return v;
    }
    case Op::TxBuf:
        if (tx_.size() < kBufferSize)
            tx_.push_back(mosi);
        return 0;
    default: return 0;
    }
}

std::uint8_t SimQx6592Radio::Memory(std::uint16_t address) const
{
    std::lock_guard g(lock_);
    return memory_[address & 0x0FFF];
}

void SimQx6592Radio::SetMemory(std::uint16_t address, std::uint8_t value)
{
    std::lock_guard g(lock_);
    memory_[address & 0x0FFF] = value;
}

std::vector<std::uint8_t> SimQx6592Radio::TxBuffer() const
{
    std::lock_guard g(lock_);
    return {tx_.begin(), tx_.end()};
}

void SimQx6592Radio::LoadRxBuffer(const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard g(lock_);
    rx_.assign(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> SimQx6592Radio::Strobes() const
{
    std::lock_guard g(lock_);
    return strobes_;
}

unsigned SimQx6592Radio::ResetCount() const
{
    std::lock_guard g(lock_);
    return resets_;
}

} // namespace vnt::sim

/*
 * Models a serially programmed microcontroller by watching a parallel port's data lines. OnLines
 * finds reset and clock edges, shifts bits in and out, and hands each complete four-byte
 * instruction to Execute. Reads are answered in OnLines after the third byte, so that the fourth
 * can carry the result; writes and erases wait for Execute. Busy time is virtual, taken from the
 * port's clock. The mutex guards only the instruction log.
 */
#include "sim/pport/simdemoboard.h"

namespace vnt::sim {

SimDemoBoard::SimDemoBoard(SimPortTime* time) : time_(time)
{
    // Erased state is all ones; flash programming can only clear bits from there.
    flash.fill(0xFFFF);
    eeprom.fill(0xFF);
}

std::uint8_t SimDemoBoard::DrivenBits() const
{
    // Both lines are inverted on the way: a 1 data bit reads as status bit 5 clear.
    return static_cast<std::uint8_t>(0x80 | (outBit_ ? 0x00 : 0x20));
}

std::vector<std::array<std::uint8_t, 4>> SimDemoBoard::Instructions() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return instructions_;
}

void SimDemoBoard::OnLines(std::uint8_t data, std::uint8_t)
{
    const std::uint8_t before = last_;
    // Kept up to date even with no board present, so plugging one in does not produce an edge from
    // an old line state.
    last_ = data;
    if (!present)
        return;
    const bool reset = data & 0x40;
    if (reset && !inReset_) {
        // Entering programming mode: the serial interface starts afresh, not yet enabled.
        enabled_ = false;
        // Restarting the count puts the host and the part back in step after a broken instruction.
        bits_ = 0;
        out_ = 0xFF;
        outBit_ = true;
    }
    inReset_ = reset;
    if (!reset)
        return;
    const bool sckRise = (before & 0x10) && !(data & 0x10);
    const bool sckFall = !(before & 0x10) && (data & 0x10);
    if (sckFall) {
        // The next output bit appears after the clock's falling edge.
        outBit_ = (out_ & 0x80) != 0;
        // Ones are shifted in behind the data, so the output rests high once the byte is out.
        out_ = static_cast<std::uint8_t>((out_ << 1) | 1u);
        return;
    }
    if (!sckRise)
        return;
    // bits_ is 0 to 31 here because it is cleared at 32, so the index stays within the four bytes.
    const std::size_t byte = static_cast<std::size_t>(bits_ / 8);
    in_[byte] = static_cast<std::uint8_t>((in_[byte] << 1) | ((data & 0x20) ? 0u : 1u));
    ++bits_;
    if (bits_ == 16 && in_[0] == 0xAC && in_[1] == 0x53) {
        out_ = 0x53; // the echo that shows the interface is in step
        enabled_ = true;
    }
    if (bits_ == 24 && enabled_ && !Busy()) {
        // Nine address bits cover the 512 words: bytes 0x01, 0x10 select word 0x110. Commands 0x20
        // and 0x28 read its low and high byte.
        const std::uint32_t address = (static_cast<std::uint32_t>(in_[1] & 0x01) << 8) | in_[2];
        switch (in_[0]) {
        case 0x30: out_ = in_[2] == 0 ? signature : in_[2] == 1 ? 0x90 : 0x05; break;
        case 0x38: out_ = calibration; break;
        case 0xA0: out_ = eeprom[in_[2] % kEepromBytes]; break;
        case 0x20: out_ = static_cast<std::uint8_t>(flash[address] & 0xFF); break;
        case 0x28: out_ = static_cast<std::uint8_t>(flash[address] >> 8); break;
        default: break;
        }
    }
    if (bits_ == 32) {
        Execute();
        bits_ = 0;
        in_ = {};
    }
}

void SimDemoBoard::Execute()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Logged before the checks below, so ignored and lost instructions appear as well.
        instructions_.push_back(in_);
    }
    // Programming enable was already handled in OnLines; leaving here keeps it from being counted
    // as lost while the part is busy.
    if (!enabled_ || (in_[0] == 0xAC && in_[1] == 0x53))
        return;
    if (Busy()) {
        ++lost;
        return;
    }
    const std::uint32_t address = (static_cast<std::uint32_t>(in_[1] & 0x01) << 8) | in_[2];
    switch (in_[0]) {
    case 0xAC:
        // Only the top three bits are compared, so 0x80 to 0x9F all erase.
        if ((in_[1] & 0xE0) == 0x80) {
            flash.fill(0xFFFF);
            eeprom.fill(0xFF);
            ++erases;
            busyUntil_ = time_->Now() + kEraseBusyNs;
        }
        break;
    case 0x40: // programming only clears bits
        // The half not addressed is ANDed with ones and survives. From 0xFFFF, 0x40 with 0x12
        // gives 0xFF12, then 0x48 with 0x34 gives 0x3412.
        flash[address] &= static_cast<std::uint16_t>(0xFF00 | in_[3]);
        busyUntil_ = time_->Now() + kFlashBusyNs;
        break;
    case 0x48:
        flash[address] &= static_cast<std::uint16_t>((in_[3] << 8) | 0x00FF);
        busyUntil_ = time_->Now() + kFlashBusyNs;
        break;
    case 0xC0:
        // Unlike flash, the EEPROM byte is replaced outright and needs no erase first. The index
        // wraps at 64, so 0x41 reaches byte 1.
        eeprom[in_[2] % kEepromBytes] = in_[3];
        busyUntil_ = time_->Now() + kEepromBusyNs;
        break;
    default: break;
    }
}

} // namespace vnt::sim

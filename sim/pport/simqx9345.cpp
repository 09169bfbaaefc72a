/*
 * Models the chip as a shift register driven by line changes. OnData follows power and reset, then
 * shifts one bit in on each rising clock edge; DataOut picks the matching answer bit by the same
 * bit counter. Answer prepares the reply byte after 24 bits, and Execute carries out the whole
 * word after 32. Erase and page write finish at once in memory, and busyUntil_ on the virtual
 * clock stands for the time they take.
 */
#include "sim/pport/simpport.h"

namespace vnt::sim {

SimQx9345::SimQx9345(SimPortTime* time) : time_(time)
{
    flash.fill(0xFF);
    page_.fill(0xFF);
}

void SimQx9345::StickBit(std::uint32_t address, std::uint8_t mask, bool value)
{
    stuck_ = true;
    stuckAddress_ = address;
    stuckMask_ = mask;
    stuckValue_ = value;
}

bool SimQx9345::Busy() const
{
    return time_->Now() < busyUntil_;
}

void SimQx9345::OnData(std::uint8_t value, std::uint8_t control)
{
    // Stored before any early return, so the next call compares against the true previous line
    // state even while the chip is off or in reset.
    const std::uint8_t previous = last_;
    last_ = value;
    if (absent)
        return;
    if ((value & 0x80) || !(control & 0x02)) {
        // Adapter off or unpowered: the chip runs its program.
        programming_ = false;
        resetSeen_ = false;
        return;
    }
    if (!(value & 0x40)) {
        resetSeen_ = true;
        programming_ = false;
        return;
    }
    if (!programming_) {
        if (!resetSeen_)
            return;
        // The write that releases reset only starts programming; a clock edge in that same write
        // is not counted.
        ++resets;
        programming_ = true;
        resetSeen_ = false;
        // With a slip of 3 the first word is complete after 29 edges instead of 32.
        bits_ = alignmentSlip % 32;
        in_ = 0;
        out_ = 0;
        return;
    }
    if ((previous & 0x10) || !(value & 0x10))
        return; // not a rising clock edge
    in_ = (in_ << 1) | ((value >> 5) & 1u);
    ++bits_;
    if (bits_ == 16) {
        // Only the 0xAC instructions echo their second byte; as the pattern 0xAC is found at no
        // other bit position of the enable word, the echo shows the word alignment.
        if (((in_ >> 8) & 0xFFu) == 0xAC)
            out_ = (out_ & 0xFFFF00FFu) | ((in_ & 0xFFu) << 8);
    } else if (bits_ == 24) {
        out_ = (out_ & 0xFFFFFF00u) | Answer(in_ & 0xFFFFFFu);
        answerAt_ = time_->Now() + kReadAccessNs;
    } else if (bits_ == 32) {
        Execute(in_);
        bits_ = 0;
        in_ = 0;
        out_ = 0;
    }
}

bool SimQx9345::DataOut() const
{
    if (absent || !programming_)
        return true;
    if (bits_ == 24 && time_->Now() < answerAt_)
        return false; // the read's data is not on the line yet
    // The answer leaves highest bit first: after 16 bits this reads bit 15, the start of the
    // echoed byte, and after 24 bits it reads bit 7, the start of Answer's byte.
    return (out_ >> (31 - bits_)) & 1u;
}

std::uint8_t SimQx9345::ReadFlash(std::uint32_t address) const
{
    std::uint8_t v = flash[address % kFlashSize];
    if (stuck_ && address == stuckAddress_)
        v = static_cast<std::uint8_t>(stuckValue_ ? v | stuckMask_ : v & ~stuckMask_);
    return v;
}

std::uint8_t SimQx9345::Answer(std::uint32_t top24) const
{
    // Puts the 24 bits where they will stand in the full word, so the masks here match those in
    // Execute.
    const std::uint32_t word = top24 << 8;
    if (Busy())
        return 0xFF;
    if ((word & 0xF7000000u) == 0x20000000u) {
        // Bit 27 selects the odd byte and bits 10-23 the word, so the highest address is 1 + 2 *
        // 0x3FFF = 0x7FFF, the last byte of the flash.
        const std::uint32_t address = ((word >> 27) & 1u) + 2 * ((word >> 10) & 0x3FFFu);
        // The lock bits are stored inverted, so a cleared bit 0 means locked, and reads then give
        // 0.
        return (~lockStore & 0x01) ? 0x00 : ReadFlash(address);
    }
    if ((word >> 24) == 0x58)
        return static_cast<std::uint8_t>(0xE0 | lockStore);
    if ((word >> 24) == 0x30)
        return signature;
    return 0x00;
}

void SimQx9345::Execute(std::uint32_t word)
{
    if (Busy())
        return;
    // Logged after the busy check, so words lost to a busy chip do not appear in the list.
    words.push_back(word);
    if ((word >> 16) == 0xAC53)
        return;
    if ((word >> 16) == 0xAC5D) {
        flashTiming = static_cast<std::uint8_t>(word & 0x3F);
    } else if ((word & 0xFFE00000u) == 0xAC800000u) {
        flash.fill(0xFF);
        lockStore = 0x1F;
        ++erases;
        busyUntil_ = time_->Now() + kEraseBusyNs;
    } else if ((word & 0xF7000000u) == 0x40000000u) {
        const std::uint32_t offset = ((word >> 27) & 1u) + 2 * ((word >> 10) & 0x3Fu);
        page_[offset] = static_cast<std::uint8_t>(word);
        pageLoaded_ = true;
    } else if ((word >> 24) == 0x4C && pageLoaded_) {
        // Programming only clears bits; a chip without flash timing does not program.
        const std::uint32_t base = ((word >> 16) & 0xFFu) * kPageSize;
        if (flashTiming != 0)
            for (std::uint32_t i = 0; i < kPageSize; ++i)
                flash[base + i] &= page_[i];
        // The buffer is emptied and the busy time starts even when flashTiming is 0 and nothing
        // was programmed.
        page_.fill(0xFF);
        pageLoaded_ = false;
        ++pageWrites;
        busyUntil_ = time_->Now() + kPageBusyNs;
    } else if ((word & 0xFFE00000u) == 0xACE00000u) {
        // The AND can only clear stored bits; an erase sets them back to 0x1F.
        lockStore = static_cast<std::uint8_t>(lockStore & word & 0x1F);
    }
}

} // namespace vnt::sim

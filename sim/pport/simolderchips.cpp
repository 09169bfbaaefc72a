/*
 * Decodes bit-banged serial frames for several chip interfaces. A chip's OnLines gets the whole
 * line state on each call, compares it with the state it kept from the last one to find edges, and
 * moves its shift register and phase on. Finished frames change the register arrays and go to the
 * shared log, while read data waits in out_ until the port asks for DrivenBits. The new line state
 * is stored before any early return, so a chip that was absent sees no false edge later. The mutex
 * covers the frame log only, not the registers or the test knobs.
 */
#include "sim/pport/simolderchips.h"

#include "sim/pport/simadapterimage.h"

#include <algorithm>

namespace vnt::sim {

namespace {

bool Rose(std::uint8_t before, std::uint8_t now, std::uint8_t mask)
{
    return !(before & mask) && (now & mask);
}
bool Fell(std::uint8_t before, std::uint8_t now, std::uint8_t mask)
{
    return (before & mask) && !(now & mask);
}
std::uint32_t DataBit(std::uint8_t data)
{
    return (data >> 2) & 1u;
}

} // namespace

std::vector<SimFrame> SimOlderChip::Frames() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
}

void SimOlderChip::ClearFrames()
{
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.clear();
}

// A chip with a DataMask of 0 shows only its lock output. The level is put on the data bit alone,
// so it cannot disturb the lock bit.
std::uint8_t SimOlderChip::DrivenBits() const
{
    std::uint8_t v = locked ? 0x00 : 0x10;
    if (DataLevel())
        v = static_cast<std::uint8_t>(v | DataMask());
    return v;
}

void SimOlderChip::Log(SimFrame::Kind kind, std::uint32_t header, std::uint32_t address, std::uint32_t value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.push_back(SimFrame{time_->Now(), kind, header, address, value});
}

void SimWordChip::OnLines(std::uint8_t data, std::uint8_t)
{
    const std::uint8_t before = last_;
    last_ = data;
    if (absent)
        return;
    if (Fell(before, data, 0x02)) {
        // Just the last 16 bits are kept, so a longer frame loses its earliest bits.
        shift_ = ((shift_ << 1) | DataBit(data)) & 0xFFFFu;
        ++bits_;
    }
    if (Rose(before, data, 0x08)) {
        // A strobe after fewer than 16 bits is dropped without a log entry. Frame 0x6005 sets
        // words[3] to 5.
        if (bits_ >= 16) {
            const std::uint32_t index = shift_ >> 13;
            words[index] = shift_ & 0x1FFFu;
            Log(SimFrame::Write, shift_, index, shift_ & 0x1FFFu);
        }
        bits_ = 0;
        shift_ = 0;
    }
}

void SimThreeWireChip::OnLines(std::uint8_t data, std::uint8_t)
{
    const std::uint8_t before = last_;
    last_ = data;
    if (absent)
        return;
    // The latch is handled before the clock, so a clock edge in the same call belongs to the phase
    // the latch has just started.
    if (Fell(before, data, 0x08)) {
        phase_ = Address;
        bits_ = 0;
        shift_ = 0;
    }
    if (Rose(before, data, 0x08) && phase_ == Address) {
        header_ = shift_;
        const bool complete = bits_ == 8;
        bits_ = 0;
        shift_ = 0;
        // Exactly 8 address bits are needed; otherwise clocks are ignored until the latch next
        // falls. Header 0x15 is a write to register 0x0A.
        phase_ = !complete ? Idle : (header_ & 1u) ? WriteData : ReadData;
        // The answer is captured once here, so a register changed during the read does not mix old
        // and new bits.
        answer_ = registers[(header_ >> 1) & 0x7Fu];
    }
    if (!Fell(before, data, 0x02))
        return;
    switch (phase_) {
    case Address:
        shift_ = (shift_ << 1) | DataBit(data);
        ++bits_;
        break;
    case WriteData:
        shift_ = (shift_ << 1) | DataBit(data);
        if (++bits_ == 8) {
            registers[(header_ >> 1) & 0x7Fu] = static_cast<std::uint8_t>(shift_);
            Log(SimFrame::Write, header_, (header_ >> 1) & 0x7Fu, shift_ & 0xFFu);
            phase_ = Idle;
        }
        break;
    case ReadData:
        // bits_ counts from 0, so the first falling edge shows bit 7 and the eighth shows bit 0.
        out_ = (answer_ >> (7 - bits_)) & 1u;
        if (++bits_ == 8) {
            Log(SimFrame::Read, header_, (header_ >> 1) & 0x7Fu, answer_);
            phase_ = Idle;
        }
        break;
    case Idle: break;
    }
}

// Produces the value for a read and may consume a sample, so it must be called once per read
// frame. A queued sample comes first, then the image tone for 0x42, then the register as it
// stands. The first two are stored in the register, which is how the last sample is held when the
// queue runs out.
std::uint8_t SimFourWireChip::Answer(std::uint32_t address)
{
    // RSS, AFC and GAUSS_FILTER give their queued samples first, then hold the last one.
    if (address >= 0x42 && address <= 0x44) {
        auto& queue = samples[address - 0x42];
        if (!queue.empty()) {
            registers[address] = queue.front();
            queue.pop_front();
        } else if (address == 0x42 && imageTone.on) {
            // The compensation registers are signed: 0xFE counts as -2. With distances 8 and 4 and
            // a floor of 20, the result is 20 + (64 + 16) / 16 = 25.
            const int dp = static_cast<std::int8_t>(registers[0x1E]) - imageTone.phase;
            const int dg = static_cast<std::int8_t>(registers[0x1F]) - imageTone.gain;
            registers[address] = static_cast<std::uint8_t>(std::min(255, imageTone.floor + (dp * dp + dg * dg) / 16));
        }
    }
    return registers[address];
}

void SimFourWireChip::OnLines(std::uint8_t data, std::uint8_t control)
{
    const std::uint8_t before = last_;
    const std::uint8_t controlBefore = lastControl_;
    last_ = data;
    lastControl_ = control;
    if (absent)
        return;
    if (Fell(controlBefore, control, 0x01))
        resetLow_ = true;
    // A rise counts only after a fall has been seen. lastControl_ starts at 0, so without this the
    // first raising of the line would be logged as a reset.
    if (Rose(controlBefore, control, 0x01) && resetLow_) {
        resetLow_ = false;
        Log(SimFrame::ResetPulse, 0, 0, 0);
    }
    if (Fell(before, data, 0x08)) {
        phase_ = Address;
        bits_ = 0;
        edges_ = 0;
        shift_ = 0;
    }
    if (Rose(before, data, 0x08)) {
        // Select went low and high again with no clock edge between. A frame cut short after some
        // edges is dropped without a log entry.
        if (phase_ != Idle && edges_ == 0)
            Log(SimFrame::SelectPulse, 0, 0, 0);
        phase_ = Idle;
    }
    if (!(data & 0x08) && Rose(before, data, 0x02)) {
        ++edges_;
        switch (phase_) {
        case Address:
            shift_ = (shift_ << 1) | DataBit(data);
            if (++bits_ == 8) {
                header_ = shift_;
                bits_ = 0;
                shift_ = 0;
                if (header_ & 1u) {
                    phase_ = WriteData;
                } else {
                    phase_ = ReadData;
                    answer_ = Answer((header_ >> 1) & 0x7Fu);
                    // Bit 7 is put out as soon as the address is complete, because the host
                    // samples it before the next rising edge.
                    out_ = (answer_ >> 7) & 1u;
                }
            }
            break;
        case WriteData:
            shift_ = (shift_ << 1) | DataBit(data);
            if (++bits_ == 8) {
                registers[(header_ >> 1) & 0x7Fu] = static_cast<std::uint8_t>(shift_);
                Log(SimFrame::Write, header_, (header_ >> 1) & 0x7Fu, shift_ & 0xFFu);
                // Done ignores further clocks until select rises, so one select period carries a
                // single data byte.
                phase_ = Done;
            }
            break;
        case ReadData:
            if (++bits_ == 8) {
                Log(SimFrame::Read, header_, (header_ >> 1) & 0x7Fu, answer_);
                phase_ = Done;
            } else {
                // bits_ has already been counted up: after the first data edge it is 1 and bit 6
                // appears.
                out_ = (answer_ >> (7 - bits_)) & 1u;
            }
            break;
        case Idle:
        case Done: break;
        }
    }
}

// With a chip attached, its flash is compared again on each call, so programming or erasing the
// image takes effect at once.
bool SimQx9345Adapter::Running() const
{
    return !chip_ || (!chip_->InProgramming() && HoldsSimAdapter(chip_->flash));
}

// Drops a frame in progress and clears the output and two SFRs; the other SFRs keep their values.
void SimQx9345Adapter::Restart()
{
    framing_ = false;
    out_ = false;
    sfr[0xB4] = 0;
    sfr[0xB7] = 0;
}

// Lays the test knobs over the stored bytes. Frames can write to the error count SFRs, but reads
// still give errorCount. For the lock SFR only bit 0 is replaced.
std::uint8_t SimQx9345Adapter::Sfr(std::uint32_t address) const
{
    if ((address & 0xFFu) == kErrCntHSfr)
        return static_cast<std::uint8_t>(errorCount >> 8);
    if ((address & 0xFFu) == kErrCntLSfr)
        return static_cast<std::uint8_t>(errorCount & 0xFFu);
    std::uint8_t v = sfr[address & 0xFFu];
    if ((address & 0xFFu) == kLockSfr)
        v = static_cast<std::uint8_t>((v & ~1u) | (locked ? 1u : 0u));
    return v;
}

void SimQx9345Adapter::OnLines(std::uint8_t data, std::uint8_t control)
{
    const std::uint8_t controlBefore = lastControl_;
    lastControl_ = control;
    if (absent)
        return;
    // Without the image (or while the flash is being programmed) there is no program to answer.
    const bool running = Running();
    // Both starting and stopping restart the program. wasRunning_ begins false, so the first call
    // with a running program also passes through here.
    if (running != wasRunning_)
        Restart();
    wasRunning_ = running;
    if (!running)
        return;
    // The 8051 is held in reset while data bit 6 is low; the adapter program starts afresh after it.
    if (!(data & 0x40)) {
        // Logs once per reset, however many line changes arrive while it is held.
        if (!inReset_)
            Log(SimFrame::AdapterReset, 0, 0, 0);
        inReset_ = true;
        Restart();
        return;
    }
    inReset_ = false;
    const bool free = (data & 0x80) || !(control & 0x02);
    if (!free || !Rose(controlBefore, control, 0x01))
        return;
    // The marker starts a new frame even in the middle of another. There is no return, as the same
    // edge also carries the first address bit.
    if (data & 0x02) {
        framing_ = true;
        bits_ = 0;
        shift_ = 0;
    }
    if (!framing_)
        return;
    ++bits_;
    if (bits_ <= 8) {
        shift_ = (shift_ << 1) | DataBit(data);
        if (bits_ == 8) {
            header_ = shift_;
            shift_ = 0;
            // Fetched as soon as the address is complete, for writes too, where it goes unused.
            // ORing in 0x80 maps both forms to one SFR: 0x64 reads 0xE4 and header 0xE4 writes it.
            answer_ = Sfr(0x80u | header_);
        }
        return;
    }
    const std::uint32_t address = 0x80u | (header_ & 0x7Fu);
    if (header_ & 0x80u) {
        shift_ = (shift_ << 1) | DataBit(data);
        if (bits_ == 16) {
            sfr[address] = static_cast<std::uint8_t>(shift_);
            Log(SimFrame::Write, header_, address, shift_ & 0xFFu);
            framing_ = false;
        }
    } else {
        // bits_ runs from 9 to 16 here, giving shifts 7 down to 0.
        out_ = (answer_ >> (16 - bits_)) & 1u;
        if (bits_ == 16) {
            Log(SimFrame::Read, header_, address, answer_);
            framing_ = false;
        }
    }
}

int OlderChipModel(std::string_view name)
{
    // Model numbers spell their decimal names in hex digits, so each nibble becomes one character.
    // Leading zeros are skipped: 0x847 yields "847", and "0847" does not match.
    for (int model : {0x847, 0x691, 0x9327, 0x9372, 0x9356, 0x9361, 0x9383}) {
        char text[8];
        int n = 0;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const int digit = (model >> shift) & 0xF;
            if (n > 0 || digit != 0)
                text[n++] = static_cast<char>('0' + digit);
        }
        if (name == std::string_view(text, static_cast<std::size_t>(n)))
            return model;
    }
    return 0;
}

// Ownership of the new chip moves to the port; the caller must not delete the pointer it gets
// back.
SimOlderChip* AttachOlderChip(SimParallelPort* port, int model)
{
    switch (model) {
    case 0x847:
    case 0x691: return port->Attach(std::make_unique<SimWordChip>(port->Time()));
    case 0x9327:
    case 0x9372: return port->Attach(std::make_unique<SimThreeWireChip>(port->Time()));
    case 0x9356:
    case 0x9361:
    case 0x9383: {
        auto chip = std::make_unique<SimFourWireChip>(port->Time());
        // 2 << 5 is 0x40, so bits 7-5 read back as version 2. It has to be set before the chip is
        // moved into the port.
        chip->registers[0x46] = 2 << 5; // a chip version the studio supports
        return port->Attach(std::move(chip));
    }
    default: return nullptr;
    }
}

} // namespace vnt::sim

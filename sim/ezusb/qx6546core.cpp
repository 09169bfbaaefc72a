#include "sim/ezusb/qx6546core.h"

#include "sim/chips/qx6546radio.h"

namespace vnt::sim {

namespace {

constexpr std::uint8_t MAIN = 0x00;
constexpr std::uint8_t FSCTRL = 0x01;
constexpr std::uint8_t RSSI = 0x06;
constexpr std::uint8_t FSMSTATE = 0x0E;
constexpr std::uint8_t FHPRNG = 0x24;
constexpr std::uint8_t FHPRNGV = 0x25;
constexpr std::uint8_t HOPCHANNEL = 0x27;
constexpr std::uint16_t RESET_N = 0x8000;
constexpr std::uint16_t LOCK_STATUS = 0x0001;

// Feedback masks of maximal-length Galois generators of order 2 to 12 (period 2^order - 1).
constexpr std::uint16_t kPrngTaps[13] = {0, 0, 0x3, 0x6, 0xC, 0x14, 0x30, 0x60, 0xB8, 0x110, 0x240, 0x500, 0xE08};

} // namespace

SimQx6546Core::SimQx6546Core()
{
    Reset();
}

void SimQx6546Core::Reset()
{
    for (std::size_t a = 0; a < regs_.size(); ++a)
        regs_[a] = a < 0x80 ? SimQx6546Radio::ResetValue(static_cast<std::uint8_t>(a)) : 0;
    fifo_.clear();
    prng_ = 0;
    state_ = STATE_OFF;
}

void SimQx6546Core::SetState(std::uint8_t state)
{
    state_ = state;
    regs_[FSMSTATE] = static_cast<std::uint16_t>((regs_[FSMSTATE] & ~0x1Fu) | state);
    // The synthesizer runs (and reports lock) in FS_ON, RX and TX.
    if (state >= STATE_FS_ON)
        regs_[FSCTRL] |= LOCK_STATUS;
    else
        regs_[FSCTRL] &= static_cast<std::uint16_t>(~LOCK_STATUS);
}

std::uint16_t SimQx6546Core::Read(std::uint8_t address)
{
    if (address == kFifoAddress) {
        std::uint16_t word = 0;
        for (int i = 0; i < 2; ++i) {
            std::uint8_t b = 0;
            if (!fifo_.empty()) {
                b = fifo_.front();
                fifo_.pop_front();
            }
            word = static_cast<std::uint16_t>(word << 8 | b);
        }
        return word;
    }
    if (IsActing(address))
        return 0;
    return regs_[address];
}

void SimQx6546Core::Write(std::uint8_t address, std::uint16_t value)
{
    if (address == kFifoAddress) {
        for (std::uint8_t b : {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)})
            if (fifo_.size() < kFifoBytes)
                fifo_.push_back(b);
        return;
    }
    if (IsActing(address)) {
        Strobe(address);
        return;
    }
    if (SimQx6546Radio::IsStatus(address))
        return;
    switch (address) {
    case MAIN:
        if ((value & RESET_N) == 0) {
            Reset(); // RESET_N low holds every register and the state machine at reset
            regs_[MAIN] = value;
            return;
        }
        break;
    case FSCTRL: // CAL_DONE, CAL_RUNNING and LOCK_STATUS are the chip's
        value = static_cast<std::uint16_t>((value & ~0x000Du) | (regs_[FSCTRL] & 0x000D));
        break;
    case RSSI: // RSSI_VAL is measured
        value = static_cast<std::uint16_t>((regs_[RSSI] & 0xFF00) | (value & 0x00FF));
        break;
    case FSMSTATE: // the current state is the chip's
        value = static_cast<std::uint16_t>((value & ~0x1Fu) | state_);
        break;
    case FHPRNGV: prng_ = value; break;
    default: break;
    }
    regs_[address] = value;
}

void SimQx6546Core::Strobe(std::uint8_t address)
{
    strobes_.Add(address);
    switch (address) {
    case 0x60: // SXOSCON
        if (state_ == STATE_OFF)
            SetState(STATE_IDLE);
        break;
    case 0x61: // SFSON
        if (state_ != STATE_OFF)
            SetState(STATE_FS_ON);
        break;
    case 0x62: // SRX: only with the synthesizer running
        if (state_ >= STATE_FS_ON)
            SetState(STATE_RX);
        break;
    case 0x63: // STX
        if (state_ >= STATE_FS_ON)
            SetState(STATE_TX);
        break;
    case 0x64: // SRFOFF
        if (state_ != STATE_OFF)
            SetState(STATE_IDLE);
        break;
    case 0x65: // SXOSCOFF
        SetState(STATE_OFF);
        break;
    case 0x67: // SHOPSTRB
        Hop();
        break;
    default: // SWOR, SWOROFF and unused strobes change nothing here
        break;
    }
}

void SimQx6546Core::Hop()
{
    const std::uint16_t settings = regs_[FHPRNG];
    // PRNG_MOD 0 stands for all 128 channels (a count of 128 also sets PRNG_MUL's low bit).
    const unsigned count = (settings & 0x7F) != 0 ? settings & 0x7F : 128;
    const unsigned spacing = ((settings >> 7) & 7) + 1;
    unsigned order = (settings >> 10) & 0xF;
    if (order < 2)
        order = 2;
    if (order > 12)
        order = 12;
    const std::uint16_t mask = static_cast<std::uint16_t>((1u << order) - 1);
    prng_ &= mask;
    // A start value of 0 stays 0: every hop lands on channel 0.
    if (prng_ != 0) {
        const bool out = (prng_ & 1) != 0;
        prng_ = static_cast<std::uint16_t>(prng_ >> 1);
        if (out)
            prng_ ^= kPrngTaps[order];
    }
    const unsigned channel = (prng_ % count) * spacing;
    regs_[HOPCHANNEL] = static_cast<std::uint16_t>((channel & 0xFF) << 8);
}

void SimQx6546Core::ReadImage(std::uint16_t* words)
{
    for (std::size_t a = 0; a < regs_.size(); ++a)
        words[a] = IsActing(static_cast<std::uint8_t>(a)) ? 0 : regs_[a];
}

void SimQx6546Core::WriteImage(const std::uint16_t* words)
{
    for (std::size_t a = 0; a < regs_.size(); ++a)
        if (!IsActing(static_cast<std::uint8_t>(a)))
            Write(static_cast<std::uint8_t>(a), words[a]);
}

} // namespace vnt::sim

#pragma once
// DMA channel 0 of the first-generation systems-on-chip as the radio FIFO transfers use it: its
// SFRs, the 8-byte descriptor (addresses high byte first) and the radio's data register. The chip
// classes write descriptors with these facts and the simulated chip reads them back.
#include <cstdint>

namespace vnt::soc::v1dma {

// Channel 0: descriptor address (low, high), arm bits, manual request bits.
inline constexpr std::uint8_t kCfgLowSfr = 0xD4;
inline constexpr std::uint8_t kCfgHighSfr = 0xD5;
inline constexpr std::uint8_t kArmSfr = 0xD6;
inline constexpr std::uint8_t kRequestSfr = 0xD7;
inline constexpr std::uint8_t kChannel0 = 0x01;

// Triggers (low five bits of descriptor byte 6).
inline constexpr std::uint8_t kTriggerMask = 0x1F;
inline constexpr std::uint8_t kTriggerManual = 0x00;
inline constexpr std::uint8_t kTriggerFlash = 0x12;
inline constexpr std::uint8_t kTriggerRadio = 0x13;

// The radio data register: SFR 0xD9, seen in XDATA at 0xDFD9.
inline constexpr std::uint16_t kRadioData = 0xDFD9;

// Descriptor byte 7: source increment in bits 7:6, destination increment in bits 5:4.
// RAM to the data register, and the data register to RAM.
inline constexpr std::uint8_t kTxIncrements = 0x42;
inline constexpr std::uint8_t kRxIncrements = 0x12;

// Descriptor byte 4: the length mode in bits 7:5 and the count's bits 12:8.
enum class LengthMode : std::uint8_t {
    Fixed = 0,      // the count
    FirstPlus1 = 1, // the first byte moved + 1
    First = 2,      // the first byte moved
    FirstPlus2 = 3, // the first byte moved + 2
    FirstPlus3 = 4, // the first byte moved + 3: length byte, payload, RSSI and LQI of a packet
};
// A variable-length reception takes at most a 255-byte payload with its length and status bytes.
inline constexpr std::uint16_t kMaxVariableReceive = 258;

struct Descriptor {
    std::uint16_t source = 0;
    std::uint16_t destination = 0;
    std::uint16_t count = 0; // 13 bits; with a variable length mode, the most that moves
    LengthMode mode = LengthMode::Fixed;
    std::uint8_t trigger = kTriggerManual;
    std::uint8_t increments = 0;

    void Encode(std::uint8_t out[8]) const
    {
        out[0] = static_cast<std::uint8_t>(source >> 8);
        out[1] = static_cast<std::uint8_t>(source);
        out[2] = static_cast<std::uint8_t>(destination >> 8);
        out[3] = static_cast<std::uint8_t>(destination);
        out[4] = static_cast<std::uint8_t>(static_cast<unsigned>(mode) << 5 | (count >> 8 & 0x1F));
        out[5] = static_cast<std::uint8_t>(count);
        out[6] = trigger;
        out[7] = increments;
    }

    static Descriptor Decode(const std::uint8_t in[8])
    {
        Descriptor d;
        d.source = static_cast<std::uint16_t>(in[0] << 8 | in[1]);
        d.destination = static_cast<std::uint16_t>(in[2] << 8 | in[3]);
        d.count = static_cast<std::uint16_t>((in[4] & 0x1F) << 8 | in[5]);
        d.mode = static_cast<LengthMode>(in[4] >> 5);
        d.trigger = static_cast<std::uint8_t>(in[6] & kTriggerMask);
        d.increments = in[7];
        return d;
    }

    int SourceIncrement() const { return increments >> 6 & 3; }
    int DestinationIncrement() const { return increments >> 4 & 3; }

    // How many bytes the transfer moves once its first byte is known; never more than `count`.
    // Modes 5 to 7 are reserved and move the count.
    std::uint16_t TransferCount(std::uint8_t first) const
    {
        unsigned n = count;
        switch (mode) {
        case LengthMode::Fixed: break;
        case LengthMode::FirstPlus1: n = first + 1u; break;
        case LengthMode::First: n = first; break;
        case LengthMode::FirstPlus2: n = first + 2u; break;
        case LengthMode::FirstPlus3: n = first + 3u; break;
        default: break;
        }
        return static_cast<std::uint16_t>(n < count ? n : count);
    }
};

} // namespace vnt::soc::v1dma

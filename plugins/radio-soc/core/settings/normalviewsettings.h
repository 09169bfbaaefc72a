#pragma once
// The radio-SoC Normal View's settings record (120 bytes little-endian, the Normal View block of
// the configuration file), its defaults per chip, the RSSI offset rule and the registers the
// Normal View calculates.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vnt::radiosoc {

struct CNormalViewSettings {
    static constexpr std::size_t kSize = 120;

    std::int32_t xtalAccuracy = 0;  // ppm (offset 0)
    double xtalFrequency = 0.0;     // MHz: the radio's reference, 24.0 on the chips with USB (8)
    double rfFrequency = 0.0;       // MHz, channel 0 (16)
    double deviation = 0.0;         // kHz (24)
    double channelSpacing = 0.0;    // kHz (32)
    std::int32_t channelNumber = 0; // (40)
    double dataRate = 0.0;          // kBaud (48)
    std::int32_t outputPower = 0;   // output power entry (56)
    double rxFilterBandwidth = 0.0; // kHz (64)
    std::int32_t modulation = 0;    // 0 2-FSK, 1 GFSK, 3 ASK/OOK (sub-GHz), 7 MSK (72)
    std::int32_t manchester = 0;    // (76)
    std::int32_t paRamping = 0;     // sub-GHz chips only (80)
    double ifFrequency = 0.0;       // kHz (88)
    std::int32_t testTab = 0;       // 0 simple RX, 1 simple TX, 2 packet RX, 3 packet TX (96)
    std::int32_t sideTab = 0;       // 0 register, 1 components (100)
    std::int32_t mskPhase = 0;      // (104)
    std::int32_t preset = 0;        // preferred-settings row (108)
    std::int32_t revision = 0;      // chip revision, 0 = A .. 4 = E (112)
    std::int32_t rssiOffset = 0;    // dB, 71..77 (116)

    // Field by field; the reserved words at 4, 44, 60 and 84 are written as zeros.
    std::array<std::uint8_t, kSize> Encode() const;
    // False when fewer than kSize bytes are given (the record is then left as it was); the
    // reserved words are ignored.
    bool Decode(const std::uint8_t* in, std::size_t size);

    bool operator==(const CNormalViewSettings&) const = default;
};

// The chip revision without a VERSION read: D (3) for the sub-GHz chips with and without USB,
// E (4) for every other chip id.
int DefaultRevision(std::uint32_t chipId);

// The output power entry a reset selects: entry 16 of the 2.4 GHz band, entry 6 of sub-GHz band 1.
int DefaultOutputPower(std::uint32_t chipId);

// RSSI offset in dB for the entered data rate (kBaud) and, on the sub-GHz chips, RF frequency (MHz):
// RSSI in dBm = RSSI register (signed) / 2 - offset.
int RssiOffset(std::uint32_t chipId, double dataRate, double rfFrequency);

// The record "Reset configuration" loads, with the given chip revision.
CNormalViewSettings DefaultNormalViewSettings(std::uint32_t chipId, int revision);

// The 27 registers the Normal View calculates, in block order.
inline constexpr std::array<std::uint16_t, 27> kNormalViewRegisters = {
    0xDF09, 0xDF0A, 0xDF0B, 0xDF07, 0xDF08, 0xDF0C, 0xDF0D, 0xDF0E, 0xDF0F, 0xDF10, 0xDF06, 0xDF11, 0xDF1A, 0xDF1B,
    0xDF14, 0xDF15, 0xDF16, 0xDF17, 0xDF18, 0xDF19, 0xDF1C, 0xDF1D, 0xDF1E, 0xDF1F, 0xDF23, 0xDF24, 0xDF25,
};

// 1 when the Normal View does not calculate the register at this (full 16-bit) address, else 0.
int IsRegisterFree(std::uint32_t address);

} // namespace vnt::radiosoc

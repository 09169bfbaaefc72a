#pragma once
// The Normal View's settings record: the values as entered (and, in a second copy, the values the
// computed registers really give). It is also the Normal View block of the configuration file,
// 120 bytes little-endian with each field aligned to its size.
#include <cstddef>
#include <cstdint>

namespace vnt::rf {
struct RfChipProfile;
}

struct CNormalViewSettings {
    static constexpr std::size_t kSize = 120;

    std::int32_t xtalAccuracy = 0; // ppm
    std::uint32_t reserved0 = 0;
    double xtalFrequency = 0.0;  // MHz
    double rfFrequency = 0.0;    // MHz, the frequency of channel 0
    double deviation = 0.0;      // kHz
    double channelSpacing = 0.0; // kHz
    std::int32_t channelNumber = 0;
    std::uint32_t reserved1 = 0;
    double dataRate = 0.0;        // kBaud
    std::int32_t outputPower = 0; // index into the output-power list
    std::uint32_t reserved2 = 0;
    double rxFilterBandwidth = 0.0; // kHz
    std::int32_t modulation = 0;    // MOD_FORMAT: 0 2-FSK, 1 GFSK, 3 ASK/OOK, 7 MSK
    std::int32_t manchester = 0;
    std::int32_t paRamping = 0;
    std::uint32_t reserved3 = 0;
    double ifFrequency = 0.0;  // kHz; shown and stored only
    std::int32_t testTab = 0;  // 0..4, -1 none
    std::int32_t sideTab = 0;  // 0..1, -1 none
    std::int32_t mskPhase = 0; // DEVIATN value for MSK
    std::int32_t preset = 0;   // preferred-settings row, -1 none
    std::int32_t revision = 0; // chip revision, 1-based
    std::uint32_t reserved4 = 0;

    // Field by field, little-endian; the reserved words are written as they stand.
    void Encode(std::uint8_t out[kSize]) const;
    // False when fewer than kSize bytes are given (the record is then left as it was).
    bool Decode(const std::uint8_t* in, std::size_t size);

    bool operator==(const CNormalViewSettings&) const = default;
};

namespace vnt::rf {

// The record the reset-to-defaults loads for the chip, with the given revision.
CNormalViewSettings DefaultNormalViewSettings(const RfChipProfile& profile, int revision);

// What loading a record does to the entered one: copies the fields in, clamping what a file may
// carry out of range (RF frequency to the chip's range, crystal accuracy 0..100, output power
// 0..18, modulation 0..7) and bringing the other numbers into a range no calculation overflows in
// (the other real values within +-1e9, NaN as 0; the revision within +-255). For modulation 7 only the MSK phase is
// taken, otherwise only the deviation; the other of the two keeps its value. The reserved words of entered are kept.
void LoadNormalViewSettings(CNormalViewSettings& entered, const CNormalViewSettings& in, const RfChipProfile& profile);

// Which fields the actual record carries: with actual the RF frequency, deviation, channel
// spacing, data rate, RX filter bandwidth, IF frequency and MSK phase come from it.
void SaveNormalViewSettings(CNormalViewSettings& out, const CNormalViewSettings& entered,
                            const CNormalViewSettings* actual);

} // namespace vnt::rf

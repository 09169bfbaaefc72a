/*
 * Turns the Normal View's settings into a fixed little-endian record and back, and supplies the
 * values a reset loads for a chip. Encoding and decoding walk one shared offset table, so both
 * directions agree on the layout by construction. The defaults branch on the chip's band and on
 * whether it has USB, and the RSSI offset is then derived from the default data rate and
 * frequency.
 */
#include "plugins/radio-soc/core/settings/normalviewsettings.h"

#include <algorithm>
#include <bit>
#include <type_traits>
#include <variant>

#include "plugins/radio-soc/core/regtable/regtable.h"

namespace vnt::radiosoc {
namespace {

using S = CNormalViewSettings;
using Member = std::variant<std::int32_t S::*, double S::*>;

// Offset of every field in the record; the bytes between them are reserved.
struct Place {
    std::size_t offset;
    Member member;
};
// The member pointer's type also sets the stored width: 8 bytes for a double, 4 for an int32.
// Entries must not overlap, and the last one ends at 116 + 4 = 120, exactly kSize.
const Place kPlaces[] = {
    {0, &S::xtalAccuracy},       {8, &S::xtalFrequency},  {16, &S::rfFrequency}, {24, &S::deviation},
    {32, &S::channelSpacing},    {40, &S::channelNumber}, {48, &S::dataRate},    {56, &S::outputPower},
    {64, &S::rxFilterBandwidth}, {72, &S::modulation},    {76, &S::manchester},  {80, &S::paRamping},
    {88, &S::ifFrequency},       {96, &S::testTab},       {100, &S::sideTab},    {104, &S::mskPhase},
    {108, &S::preset},           {112, &S::revision},     {116, &S::rssiOffset},
};

void PutLe(std::uint8_t* at, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint64_t GetLe(const std::uint8_t* at, int bytes)
{
    std::uint64_t v = 0;
    // Each byte is widened to 64 bits before the shift, since a double's top byte moves by 56, too
    // far for a promoted int.
    for (int i = 0; i < bytes; ++i)
        v |= std::uint64_t{at[i]} << (8 * i);
    return v;
}

bool IsUsbChip(std::uint32_t chipId)
{
    return chipId == 0x7319 || chipId == 0x8241;
}

} // namespace

std::array<std::uint8_t, CNormalViewSettings::kSize> CNormalViewSettings::Encode() const
{
    // Zero-filling here is what makes the reserved bytes come out as zeros.
    std::array<std::uint8_t, kSize> out{};
    for (const auto& p : kPlaces) {
        std::visit(
            [&](auto member) {
                const auto v = this->*member;
                if constexpr (std::is_same_v<decltype(v), const double>)
                    PutLe(out.data() + p.offset, std::bit_cast<std::uint64_t>(v), 8);
                else
                    PutLe(out.data() + p.offset, static_cast<std::uint32_t>(v), 4);
            },
            p.member);
    }
    return out;
}

bool CNormalViewSettings::Decode(const std::uint8_t* in, std::size_t size)
{
    // This single check covers every read below, so a rejected record leaves no field half
    // updated.
    if (in == nullptr || size < kSize)
        return false;
    for (const auto& p : kPlaces) {
        std::visit(
            [&](auto member) {
                auto& v = this->*member;
                // `v` is a reference here, so its type must be stripped before the comparison;
                // otherwise doubles would take the 4-byte branch.
                if constexpr (std::is_same_v<std::remove_reference_t<decltype(v)>, double>)
                    v = std::bit_cast<double>(GetLe(in + p.offset, 8));
                else
                    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetLe(in + p.offset, 4)));
            },
            p.member);
    }
    return true;
}

int DefaultRevision(std::uint32_t chipId)
{
    return chipId == 0x8238 || chipId == 0x8241 ? 3 : 4;
}

int DefaultOutputPower(std::uint32_t chipId)
{
    return Is24GHz(chipId) ? 16 : 6;
}

int RssiOffset(std::uint32_t chipId, double dataRate, double rfFrequency)
{
    if (Is24GHz(chipId))
        return dataRate < 100.0 ? 74 : dataRate < 350.0 ? 71 : 72;
    // Columns: below 372 MHz, 372 up to below 730 MHz, 730 MHz and above.
    static constexpr int kSubGhz[3][3] = {{74, 75, 73}, {73, 74, 73}, {74, 73, 77}};
    // Limits belong to the upper row or column: 1.2 kBaud at 868.3 MHz gives row 0, column 2, so
    // 73, while exactly 20 kBaud gives row 1.
    const int row = dataRate < 20.0 ? 0 : dataRate < 100.0 ? 1 : 2;
    const int column = rfFrequency < 372.0 ? 0 : rfFrequency < 730.0 ? 1 : 2;
    return kSubGhz[row][column];
}

CNormalViewSettings DefaultNormalViewSettings(std::uint32_t chipId, int revision)
{
    const bool ghz = Is24GHz(chipId);
    CNormalViewSettings s;
    s.xtalAccuracy = 10;
    s.xtalFrequency = IsUsbChip(chipId) ? 24.0 : 26.0;
    s.rfFrequency = ghz ? 2433.0 : 868.3;
    s.deviation = ghz ? 38.0 : 5.2;
    s.channelSpacing = 199.95;
    s.channelNumber = 0;
    s.dataRate = ghz ? 2.4 : 1.2;
    s.outputPower = DefaultOutputPower(chipId);
    s.rxFilterBandwidth = ghz ? 203.0 : 58.0;
    s.ifFrequency = 254.0;
    s.testTab = 2;
    s.sideTab = 0;
    s.mskPhase = 1;
    s.preset = 0;
    s.revision = revision;
    // Must follow the data rate and frequency assignments, which it reads.
    s.rssiOffset = RssiOffset(chipId, s.dataRate, s.rfFrequency);
    return s;
}

int IsRegisterFree(std::uint32_t address)
{
    // The whole address is compared, so 0xDF09 gives 0 but a bare 0x09 gives 1.
    return std::find(kNormalViewRegisters.begin(), kNormalViewRegisters.end(), address) == kNormalViewRegisters.end()
               ? 1
               : 0;
}

} // namespace vnt::radiosoc

/*
 * Turns the settings record into its 120-byte form and back, and moves settings between an entered
 * record and a stored one. Encode and Decode carry bytes and judge no values;
 * LoadNormalViewSettings is the step that fits a decoded record to a chip profile.
 * SaveNormalViewSettings goes the other way and can mix entered and actual values, while
 * DefaultNormalViewSettings builds a fresh record from the profile. The byte layout is set by the
 * order of calls in Encode and Decode, so the two must change together.
 */
#include "plugins/subghz/core/settings/normalviewsettings.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "plugins/subghz/core/power/outputpowertable.h"
#include "plugins/subghz/core/profile/rfprofile.h"

namespace {

// Writes at a pointer that moves on with each value. It knows no end, so the caller provides room
// for everything it writes.
class LeWriter {
public:
    explicit LeWriter(std::uint8_t* p) : p_(p) {}
    void U32(std::uint32_t v)
    {
        // Shifting instead of copying memory gives the same bytes on any host: 0x12345678 is
        // stored as 78 56 34 12.
        for (int i = 0; i < 4; ++i) {
            *p_++ = static_cast<std::uint8_t>(v >> (8 * i));
        }
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F64(double v)
    {
        // The bit pattern is kept exactly, NaN included, and goes out low word first: 26.0 is
        // 0x403A000000000000 and ends in the bytes 3A 40.
        const auto bits = std::bit_cast<std::uint64_t>(v);
        U32(static_cast<std::uint32_t>(bits));
        U32(static_cast<std::uint32_t>(bits >> 32));
    }

private:
    std::uint8_t* p_;
};

// Mirror of LeWriter, also without an end check; Decode tests the size before it creates one.
class LeReader {
public:
    explicit LeReader(const std::uint8_t* p) : p_(p) {}
    std::uint32_t U32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            // The byte is widened to unsigned before the shift; as a plain int, a byte of 0x80 or
            // more shifted by 24 would reach the sign bit.
            v |= static_cast<std::uint32_t>(*p_++) << (8 * i);
        }
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    double F64()
    {
        // Two separate statements fix the order of the reads. Within one expression the compiler
        // could call the second U32 first and swap the halves.
        const std::uint64_t lo = U32();
        const std::uint64_t hi = U32();
        return std::bit_cast<double>(lo | (hi << 32));
    }

private:
    const std::uint8_t* p_;
};

} // namespace

// The fields add up to kSize with no padding calls, because the reserved words fill the gaps: each
// one follows an odd run of 32-bit fields, so the next double starts at a multiple of 8. A new
// field has to keep that sum and alignment.
void CNormalViewSettings::Encode(std::uint8_t out[kSize]) const
{
    LeWriter w(out);
    w.I32(xtalAccuracy);
    w.U32(reserved0);
    w.F64(xtalFrequency);
    w.F64(rfFrequency);
    w.F64(deviation);
    w.F64(channelSpacing);
    w.I32(channelNumber);
    w.U32(reserved1);
    w.F64(dataRate);
    w.I32(outputPower);
    w.U32(reserved2);
    w.F64(rxFilterBandwidth);
    w.I32(modulation);
    w.I32(manchester);
    w.I32(paRamping);
    w.U32(reserved3);
    w.F64(ifFrequency);
    w.I32(testTab);
    w.I32(sideTab);
    w.I32(mskPhase);
    w.I32(preset);
    w.I32(revision);
    w.U32(reserved4);
}

bool CNormalViewSettings::Decode(const std::uint8_t* in, std::size_t size)
{
    // Checked before the first assignment, so a refused buffer changes nothing. A longer buffer is
    // accepted and the bytes after kSize are ignored.
    if (in == nullptr || size < kSize) {
        return false;
    }
    LeReader r(in);
    xtalAccuracy = r.I32();
    reserved0 = r.U32();
    xtalFrequency = r.F64();
    rfFrequency = r.F64();
    deviation = r.F64();
    channelSpacing = r.F64();
    channelNumber = r.I32();
    reserved1 = r.U32();
    dataRate = r.F64();
    outputPower = r.I32();
    reserved2 = r.U32();
    rxFilterBandwidth = r.F64();
    modulation = r.I32();
    manchester = r.I32();
    paRamping = r.I32();
    reserved3 = r.U32();
    ifFrequency = r.F64();
    testTab = r.I32();
    sideTab = r.I32();
    mskPhase = r.I32();
    preset = r.I32();
    revision = r.I32();
    reserved4 = r.U32();
    return true;
}

namespace vnt::rf {
namespace {

// Values from a file are brought into a range in which every calculation stays finite, far beyond
// anything a chip can use so that no real setting changes; NaN counts as 0.
constexpr double kLoadLimit = 1e9;
constexpr int kRevisionLimit = 255; // what a VERSION register, less a profile's offset, can give

// NaN needs its own test because its comparisons are all false and std::clamp would return it
// unchanged. Infinities need none: they become plus or minus 1e9.
double Bounded(double v)
{
    return std::isnan(v) ? 0.0 : std::clamp(v, -kLoadLimit, kLoadLimit);
}

} // namespace

// Fields not assigned here, the reserved words, stay 0 from the member initialisers. The profile
// must have a power table, and the revision is taken as given, without a clamp.
CNormalViewSettings DefaultNormalViewSettings(const RfChipProfile& profile, int revision)
{
    const NormalViewDefaults& d = profile.defaults;
    CNormalViewSettings s;
    s.xtalAccuracy = 10;
    s.xtalFrequency = d.xtalFrequency;
    s.rfFrequency = d.rfFrequency;
    s.deviation = d.deviation;
    s.channelSpacing = 199.95;
    s.channelNumber = 0;
    s.dataRate = d.dataRate;
    s.outputPower = profile.power->GetDefault(profile.listBand);
    s.rxFilterBandwidth = d.rxFilterBandwidth;
    s.modulation = d.modulation;
    s.manchester = 0;
    s.paRamping = 0;
    s.ifFrequency = 254.0;
    s.testTab = 2;
    s.sideTab = 0;
    s.mskPhase = d.mskPhase;
    s.preset = d.preset;
    s.revision = revision;
    return s;
}

void LoadNormalViewSettings(CNormalViewSettings& entered, const CNormalViewSettings& in, const RfChipProfile& profile)
{
    entered.preset = in.preset;
    entered.channelSpacing = Bounded(in.channelSpacing);
    entered.channelNumber = in.channelNumber;
    // A NaN from a damaged file would pass through a clamp; it takes the range's low end.
    entered.rfFrequency =
        std::isnan(in.rfFrequency) ? profile.rfMin : std::clamp(in.rfFrequency, profile.rfMin, profile.rfMax);
    entered.xtalAccuracy = std::clamp(in.xtalAccuracy, 0, 100);
    entered.rxFilterBandwidth = Bounded(in.rxFilterBandwidth);
    entered.dataRate = Bounded(in.dataRate);
    // Negative revisions are let through because a VERSION register value less the profile's
    // offset can be below zero.
    entered.revision = std::clamp(in.revision, -kRevisionLimit, kRevisionLimit);
    entered.xtalFrequency = Bounded(in.xtalFrequency);
    // With clampPowerToList the limit follows the list band's table: 8 entries give a last index
    // of 7, so a stored 12 becomes 7.
    const int lastPower = profile.clampPowerToList ? profile.power->GetCount(profile.listBand) - 1 : 18;
    // An empty list would give a last index of -1; std::max raises it to 0, since std::clamp
    // requires an upper bound not below the lower one.
    entered.outputPower = std::clamp(in.outputPower, 0, std::max(lastPower, 0));
    entered.modulation = std::clamp(in.modulation, 0, 7);
    entered.manchester = in.manchester != 0 ? 1 : 0;
    entered.paRamping = in.paRamping != 0 && !profile.noPaRamping ? 1 : 0;
    // Tests the clamped modulation, not the stored one: a stored 9 has become 7 by now and takes
    // the MSK branch.
    if (entered.modulation == 7) {
        entered.mskPhase = in.mskPhase;
    } else {
        entered.deviation = Bounded(in.deviation);
    }
    entered.ifFrequency = Bounded(in.ifFrequency);
    entered.testTab = in.testTab;
    entered.sideTab = in.sideTab;
}

// Unlike loading, this writes both deviation and MSK phase whatever the modulation. The reserved
// words of out are not touched, so those it already holds survive.
void SaveNormalViewSettings(CNormalViewSettings& out, const CNormalViewSettings& entered,
                            const CNormalViewSettings* actual)
{
    // Without an actual record the reference falls back to entered, and all fields then come from
    // that one record.
    const CNormalViewSettings& a = actual != nullptr ? *actual : entered;
    out.xtalAccuracy = entered.xtalAccuracy;
    out.xtalFrequency = entered.xtalFrequency;
    out.rfFrequency = a.rfFrequency;
    out.deviation = a.deviation;
    out.channelSpacing = a.channelSpacing;
    out.channelNumber = entered.channelNumber;
    out.dataRate = a.dataRate;
    out.outputPower = entered.outputPower;
    out.rxFilterBandwidth = a.rxFilterBandwidth;
    out.modulation = entered.modulation;
    out.manchester = entered.manchester;
    out.paRamping = entered.paRamping;
    out.ifFrequency = a.ifFrequency;
    out.testTab = entered.testTab;
    out.sideTab = entered.sideTab;
    out.mskPhase = a.mskPhase;
    out.preset = entered.preset;
    out.revision = entered.revision;
}

} // namespace vnt::rf

/*
 * Pins the behaviour of CNormalViewSettings and the vnt::rf functions that fill, load and save it.
 * The layout tests encode a record to bytes and decode it again; the others start from per-chip
 * defaults or hand-filled records and pass them through loading or saving. Loading merges an
 * incoming record into the entered one, using the chip's profile for limits, and register
 * calculation then works from that entered record. Saving goes the other way, from the entered
 * values, optionally replaced by the closest achievable ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "plugins/subghz/core/calc/rfcalc.h"
#include "plugins/subghz/core/presets/presets.h"
#include "plugins/subghz/core/profile/rfprofile.h"
#include "plugins/subghz/core/settings/normalviewsettings.h"

namespace {

using vnt::rf::GetReferenceProfile;

TEST(NormalViewSettingsRecord, FieldsSitAtTheirOffsetsLittleEndian)
{
    // Nearly every value is distinct, so two swapped fields would show up. The negative numbers
    // and the reserved words with their top bit set also exercise the sign bit.
    CNormalViewSettings s;
    s.xtalAccuracy = 0x11223344;
    s.reserved0 = 0xA0A0A0A0;
    s.xtalFrequency = 26.0;
    s.rfFrequency = 868.3;
    s.channelNumber = -2;
    s.dataRate = 38.4;
    s.outputPower = 5;
    s.modulation = 7;
    s.paRamping = 1;
    s.ifFrequency = 254.0;
    s.testTab = -1;
    s.preset = 9;
    s.revision = 3;
    s.reserved4 = 0xB4B4B4B4;

    std::uint8_t b[CNormalViewSettings::kSize];
    s.Encode(b);
    // The top byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted
    // left by 24 does not fit a signed int; 0xA0A0A0A0 is such a case.
    auto i32 = [&](int off) {
        return static_cast<std::int32_t>(b[off] | b[off + 1] << 8 | b[off + 2] << 16 |
                                         static_cast<std::uint32_t>(b[off + 3]) << 24);
    };
    // Starts at the highest byte, so b[off] ends up lowest. memcpy then reinterprets the 64 bits
    // as a double, where a cast would convert the integer's value.
    auto f64 = [&](int off) {
        std::uint64_t v = 0;
        for (int k = 7; k >= 0; --k) {
            v = v << 8 | b[off + k];
        }
        double d;
        std::memcpy(&d, &v, 8);
        return d;
    };
    EXPECT_EQ(b[0], 0x44);
    EXPECT_EQ(i32(0), 0x11223344);
    EXPECT_EQ(static_cast<std::uint32_t>(i32(4)), 0xA0A0A0A0u);
    EXPECT_EQ(f64(8), 26.0);
    EXPECT_EQ(f64(16), 868.3);
    EXPECT_EQ(i32(40), -2);
    EXPECT_EQ(f64(48), 38.4);
    EXPECT_EQ(i32(56), 5);
    EXPECT_EQ(i32(72), 7);
    EXPECT_EQ(i32(80), 1);
    EXPECT_EQ(f64(88), 254.0);
    EXPECT_EQ(i32(96), -1);
    EXPECT_EQ(i32(108), 9);
    EXPECT_EQ(i32(112), 3);
    EXPECT_EQ(static_cast<std::uint32_t>(i32(116)), 0xB4B4B4B4u);

    // The round trip also covers fields without an offset check above, as far as operator==
    // compares them.
    CNormalViewSettings back;
    ASSERT_TRUE(back.Decode(b, sizeof b));
    EXPECT_EQ(back, s);
}

TEST(NormalViewSettingsRecord, ShortBlockIsRefused)
{
    std::uint8_t b[CNormalViewSettings::kSize] = {};
    CNormalViewSettings s;
    s.preset = 4;
    // One missing byte is enough to refuse the block. The block is all zeros, so a partial decode
    // reaching preset would have changed the 4 to 0.
    EXPECT_FALSE(s.Decode(b, sizeof b - 1));
    EXPECT_FALSE(s.Decode(nullptr, sizeof b));
    EXPECT_EQ(s.preset, 4);
}

TEST(NormalViewSettingsRecord, DefaultsPerChip)
{
    struct Case {
        std::uint32_t chip;
        double rf, deviation, rate, bandwidth;
        int modulation, preset, outputPower;
    } cases[] = {
        {0x7302, 2433.0, 38.0, 2.4, 203.0, 0, 0, 16}, {0x8203, 868.3, 5.2, 1.2, 58.0, 0, 0, 6},
        {0x8209, 480.0, 20.0, 38.4, 100.0, 1, 9, 8},  {0x8214, 868.3, 5.2, 1.2, 58.0, 1, 0, 5},
        {0x8217, 868.3, 5.2, 1.2, 58.0, 1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.chip);
        // The second argument is the revision to store. The profile pointer is dereferenced at
        // once, so every chip listed here needs a reference profile.
        const CNormalViewSettings s = vnt::rf::DefaultNormalViewSettings(*GetReferenceProfile(c.chip), 2);
        EXPECT_EQ(s.xtalAccuracy, 10);
        EXPECT_EQ(s.xtalFrequency, 26.0);
        EXPECT_EQ(s.rfFrequency, c.rf);
        EXPECT_EQ(s.deviation, c.deviation);
        // Compared exactly, so a default must be the nearest double to 199.95, not a calculated
        // value with rounding error.
        EXPECT_EQ(s.channelSpacing, 199.95);
        EXPECT_EQ(s.dataRate, c.rate);
        EXPECT_EQ(s.outputPower, c.outputPower);
        EXPECT_EQ(s.rxFilterBandwidth, c.bandwidth);
        EXPECT_EQ(s.modulation, c.modulation);
        EXPECT_EQ(s.ifFrequency, 254.0);
        EXPECT_EQ(s.testTab, 2);
        EXPECT_EQ(s.sideTab, 0);
        EXPECT_EQ(s.preset, c.preset);
        EXPECT_EQ(s.revision, 2);
    }
}

TEST(NormalViewSettingsRecord, LoadingClampsWhatAFileMayCarry)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The limits depend on the chip: 2400 to 2483.5 for 0x7302, 464.9 to 960 for 0x8209, and 300
    // to 928 for the others here. NaN compares false with both limits, so a plain clamp would let
    // it through; it must become the lower limit.
    struct Case {
        std::uint32_t chip;
        double rfIn, rfLoaded;
    } rf[] = {
        {0x7302, 2399.9, 2400.0}, {0x7302, 2483.6, 2483.5}, {0x7302, 2440.0, 2440.0}, {0x8209, 464.8, 464.9},
        {0x8209, 960.1, 960.0},   {0x8203, 299.0, 300.0},   {0x8214, 928.1, 928.0},   {0x8217, -inf, 300.0},
        {0x8203, inf, 928.0},     {0x8203, nan, 300.0},
    };
    for (const Case& c : rf) {
        CNormalViewSettings in, entered;
        in.rfFrequency = c.rfIn;
        vnt::rf::LoadNormalViewSettings(entered, in, *GetReferenceProfile(c.chip));
        EXPECT_EQ(entered.rfFrequency, c.rfLoaded) << std::hex << c.chip << std::dec << " " << c.rfIn;
    }

    // Out-of-range integers move to the nearest limit: accuracy 250 becomes 100 and modulation -3
    // becomes 0.
    const vnt::rf::RfChipProfile& p = *GetReferenceProfile(0x8203);
    CNormalViewSettings entered, in;
    in.xtalAccuracy = 250;
    in.outputPower = 40;
    in.modulation = -3;
    in.manchester = 5;
    in.preset = 25;
    in.revision = 9;
    vnt::rf::LoadNormalViewSettings(entered, in, p);
    EXPECT_EQ(entered.xtalAccuracy, 100);
    EXPECT_EQ(entered.outputPower, 18);
    EXPECT_EQ(entered.modulation, 0);
    EXPECT_EQ(entered.manchester, 1);
    EXPECT_EQ(entered.preset, 25); // the list shows its last row; the record keeps the value
    EXPECT_EQ(entered.revision, 9);

    in.xtalAccuracy = -4;
    in.outputPower = -1;
    in.modulation = 12;
    vnt::rf::LoadNormalViewSettings(entered, in, p);
    EXPECT_EQ(entered.xtalAccuracy, 0);
    EXPECT_EQ(entered.outputPower, 0);
    EXPECT_EQ(entered.modulation, 7);
}

// Numbers a damaged file may carry are brought into range as the record is loaded, before any
// calculation: every closest value stays finite and the revision lookup cannot overflow.
TEST(NormalViewSettingsRecord, LoadingBringsExtremeNumbersIntoRangeBeforeAnyArithmetic)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Finite, yet a later scaling by a million would give 1e309, beyond the largest double.
    // Rejecting only infinities and NaN would therefore not be enough.
    const double big = 1e303;
    struct Case {
        double value;
        int modulation, revision;
    } cases[] = {
        {big, 0, std::numeric_limits<int>::min()},
        {-big, 1, std::numeric_limits<int>::max()},
        {inf, 3, -1},
        {-inf, 7, 1},
        {nan, 0, 2},
    };
    for (const std::uint32_t chip : {0x7302u, 0x8203u, 0x8214u, 0x8209u, 0x8217u}) {
        const vnt::rf::RfChipProfile& p = *GetReferenceProfile(chip);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << chip << std::dec << " " << c.value << " " << c.revision);
            // Starting from the defaults keeps rfFrequency sensible, so a non-finite result comes
            // from the fields set below.
            CNormalViewSettings in = vnt::rf::DefaultNormalViewSettings(p, 1);
            in.xtalFrequency = c.value;
            in.channelSpacing = c.value;
            in.dataRate = c.value;
            in.rxFilterBandwidth = c.value;
            in.deviation = c.value;
            in.ifFrequency = c.value;
            in.modulation = c.modulation;
            in.revision = c.revision;
            CNormalViewSettings entered;
            vnt::rf::LoadNormalViewSettings(entered, in, p);
            for (const double v : {entered.xtalFrequency, entered.channelSpacing, entered.dataRate,
                                   entered.rxFilterBandwidth, entered.deviation, entered.ifFrequency})
                EXPECT_TRUE(std::isfinite(v)) << v;
            EXPECT_LE(std::abs(entered.revision), 255);
            // Even a revision the chip's list does not contain must give a valid index into
            // p.revisions.
            const int row = vnt::rf::RevisionListIndex(p, entered.revision);
            EXPECT_TRUE(row >= 0 && row < static_cast<int>(p.revisions.size())) << row;
            vnt::rf::RfCalcState state;
            vnt::rf::CalculateRegisters(entered, p, true, state, nullptr);
            const CNormalViewSettings& a = state.actual;
            for (const double v :
                 {a.rfFrequency, a.deviation, a.channelSpacing, a.dataRate, a.rxFilterBandwidth, a.ifFrequency})
                EXPECT_TRUE(std::isfinite(v)) << v;
        }
    }
}

TEST(NormalViewSettingsRecord, LoadingTakesEitherDeviationOrMskPhase)
{
    const vnt::rf::RfChipProfile& p = *GetReferenceProfile(0x7302);
    CNormalViewSettings entered;
    entered.deviation = 38.0;
    entered.mskPhase = 3;
    entered.reserved2 = 77;

    // Modulation 7 takes mskPhase from the incoming record and ignores its deviation, so 99.0 must
    // not replace 38.0.
    CNormalViewSettings msk;
    msk.modulation = 7;
    msk.deviation = 99.0;
    msk.mskPhase = 5;
    vnt::rf::LoadNormalViewSettings(entered, msk, p);
    EXPECT_EQ(entered.deviation, 38.0);
    EXPECT_EQ(entered.mskPhase, 5);

    CNormalViewSettings fsk;
    fsk.modulation = 1;
    fsk.deviation = 20.0;
    fsk.mskPhase = 9;
    vnt::rf::LoadNormalViewSettings(entered, fsk, p);
    EXPECT_EQ(entered.deviation, 20.0);
    // Still the 5 from the previous load, since modulation 1 takes the deviation and leaves the
    // phase alone.
    EXPECT_EQ(entered.mskPhase, 5);
    // The incoming records never set reserved2, so the 77 shows that loading keeps the
    // destination's own value.
    EXPECT_EQ(entered.reserved2, 77u);
}

TEST(NormalViewSettingsRecord, SavingTakesTheClosestValuesOnlyWhenAsked)
{
    CNormalViewSettings entered, actual, out;
    entered.rfFrequency = 868.3;
    entered.dataRate = 2.4;
    entered.channelNumber = 4;
    entered.mskPhase = 1;
    actual.rfFrequency = 869.1;
    actual.dataRate = 2.39;
    actual.channelNumber = 99;
    actual.mskPhase = 2;
    out.reserved1 = 0x55;

    // Without a record of closest values, everything comes from what was entered.
    vnt::rf::SaveNormalViewSettings(out, entered, nullptr);
    EXPECT_EQ(out.rfFrequency, 868.3);
    EXPECT_EQ(out.mskPhase, 1);

    vnt::rf::SaveNormalViewSettings(out, entered, &actual);
    EXPECT_EQ(out.rfFrequency, 869.1);
    EXPECT_EQ(out.dataRate, 2.39);
    EXPECT_EQ(out.mskPhase, 2);
    EXPECT_EQ(out.channelNumber, 4); // not one of the closest values
    // Neither save touches reserved1, so an existing record can be updated without losing it.
    EXPECT_EQ(out.reserved1, 0x55u);
}

} // namespace

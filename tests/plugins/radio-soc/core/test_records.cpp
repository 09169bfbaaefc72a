// The radio-SoC family's records: the Normal View record's defaults and the RSSI offset rule over
// the chips' profiles, the test panels' default records and the PER record's load and save rules.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugins/radio-soc/core/profile/socprofiles.h"
#include "plugins/radio-soc/core/settings/panelrecords.h"
#include "plugins/subghz/core/calc/rfcalc.h"

namespace vnt::radiosoc {
namespace {

// Compares whole records byte for byte with expected values written as numbers. Words turns such a
// list into the stored form, four bytes per value with the lowest first, and the panel and PER
// tests compare its result with the default or saved record. The Normal View tests check fields
// instead, and the RSSI offset, which is calculated from the settings and the chip's profile.
std::vector<std::uint8_t> Words(const std::vector<std::int32_t>& words)
{
    std::vector<std::uint8_t> out(words.size() * 4);
    // The cast to unsigned makes the shift work on the bit pattern, so -1 becomes four 0xFF bytes.
    for (std::size_t i = 0; i < words.size(); ++i)
        for (int b = 0; b < 4; ++b)
            out[4 * i + static_cast<std::size_t>(b)] =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(words[i]) >> (8 * b));
    return out;
}

// The member order is the column order of the cases below. rssiOffset is compared with a
// calculated value, not with a field of the settings.
struct DefaultCase {
    std::uint32_t chip;
    double xtal, rf, deviation, dataRate, bandwidth;
    int power, revision, rssiOffset;
};

// The record "Reset configuration" loads: the profile's defaults, with the RSSI offset the page
// keeps in the record's word at 116.
TEST(RadioSocNormalViewRecord, DefaultsPerChip)
{
    const DefaultCase cases[] = {
        {0x7318, 26.0, 2433.0, 38.0, 2.4, 203.0, 16, 4, 74},
        {0x7319, 24.0, 2433.0, 38.0, 2.4, 203.0, 16, 4, 74},
        {0x8238, 26.0, 868.3, 5.2, 1.2, 58.0, 6, 3, 73},
        {0x8241, 24.0, 868.3, 5.2, 1.2, 58.0, 6, 3, 73},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chip);
        const vnt::rf::RfChipProfile& profile = GetSocProfile(c.chip);
        EXPECT_EQ(profile.revisionWithoutDevice, c.revision);
        const auto s = vnt::rf::DefaultNormalViewSettings(profile, profile.revisionWithoutDevice);
        EXPECT_EQ(s.xtalAccuracy, 10);
        // Exact comparison of doubles works here because the defaults are expected to be these
        // very literals, with no rounding from a calculation.
        EXPECT_EQ(s.xtalFrequency, c.xtal);
        EXPECT_EQ(s.rfFrequency, c.rf);
        EXPECT_EQ(s.deviation, c.deviation);
        EXPECT_EQ(s.channelSpacing, 199.95);
        EXPECT_EQ(s.dataRate, c.dataRate);
        EXPECT_EQ(s.outputPower, c.power);
        EXPECT_EQ(s.rxFilterBandwidth, c.bandwidth);
        EXPECT_EQ(s.modulation, 0);
        EXPECT_EQ(s.ifFrequency, 254.0);
        EXPECT_EQ(s.testTab, 2);
        EXPECT_EQ(s.sideTab, 0);
        EXPECT_EQ(s.mskPhase, 1);
        EXPECT_EQ(s.preset, 0);
        EXPECT_EQ(s.revision, c.revision);
        EXPECT_EQ(vnt::rf::GetRssiOffset(s, profile), c.rssiOffset);
    }
    // A chip number outside the cases above still gets a profile, with the same revision as
    // 0x7318.
    EXPECT_EQ(GetSocProfile(0x1234).revisionWithoutDevice, 4);
}

TEST(RadioSocNormalViewRecord, RssiOffsetByDataRateAndBand)
{
    struct Case {
        std::uint32_t chip;
        double rate, rf;
        int offset;
    };
    // Pairs sit on both sides of a limit, and the limit itself belongs to the upper range: at 2433
    // MHz, 99.9 gives 74 and 100.0 gives 71. For 0x8238 the frequency counts too: at 19.9, 371.9
    // MHz gives 74 and 372.0 gives 75.
    const Case cases[] = {
        {0x7318, 99.9, 2433.0, 74},  {0x7318, 100.0, 2433.0, 71}, {0x7319, 349.9, 2433.0, 71},
        {0x7318, 350.0, 2433.0, 72}, {0x8238, 19.9, 371.9, 74},   {0x8238, 19.9, 372.0, 75},
        {0x8241, 19.9, 730.0, 73},   {0x8238, 20.0, 371.9, 73},   {0x8238, 99.9, 729.9, 74},
        {0x8238, 99.9, 868.0, 73},   {0x8238, 100.0, 315.0, 74},  {0x8241, 100.0, 433.0, 73},
        {0x8238, 500.0, 915.0, 77},
    };
    for (const auto& c : cases) {
        CNormalViewSettings s;
        s.dataRate = c.rate;
        s.rfFrequency = c.rf;
        EXPECT_EQ(vnt::rf::GetRssiOffset(s, GetSocProfile(c.chip)), c.offset) << c.chip << " " << c.rate << " " << c.rf;
    }
}

TEST(RadioSocPanelRecords, DefaultsAndTheConfigurationSize)
{
    EXPECT_EQ(DefaultSimpleRxRecord(), Words({0, 0}));
    EXPECT_EQ(DefaultSimpleTxRecord(), Words({1, 0, 0}));
    EXPECT_EQ(DefaultPacketRxRecord(), Words({3, 1, 0, 0, 0, 255, 200, 1, 0, 1, 0}));
    // The eleven words fill 44 bytes; the other 300 of the 344 must be zero.
    auto tx = Words({2, 1, 1, 0, 0, 0, 1, 0, 10, 200, 0});
    tx.resize(344, 0);
    EXPECT_EQ(DefaultPacketTxRecord(), tx);
    EXPECT_EQ(DefaultPerRecord(), Words({0, 2, 11, 1, 3, 1, 0, 1, 0}));
    // Changing the size of one record moves this sum, even for the register view and notes, whose
    // contents are not compared here.
    EXPECT_EQ(kMainRecordSize + ::CNormalViewSettings::kSize + kSimpleRxRecordSize + kSimpleTxRecordSize +
                  kPacketRxRecordSize + kPacketTxRecordSize + kPerRecordSize + kRegisterViewRecordSize +
                  kNotesRecordSize,
              34728u);
}

TEST(RadioSocPerRecord, LoadClampsAndSaveGivesWhatTheListsShow)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> loaded, saved;
    };
    // Words 0 to 4 are clamped to 0 and to 1, 4, 20, 7 and 7. Word 5 keeps 0 and 1, turns a
    // negative value into 0 and saves -1 for a larger one. The last three save 1 for any nonzero
    // value.
    const Case cases[] = {
        {"inside every list", {1, 4, 20, 7, 7, 1, 0, 1, 1}, {1, 4, 20, 7, 7, 1, 0, 1, 1}},
        {"defaults", {0, 2, 11, 1, 3, 1, 0, 1, 0}, {0, 2, 11, 1, 3, 1, 0, 1, 0}},
        {"above the ranges", {5, 9, 40, 8, 100, 9, 1, 0, 0}, {1, 4, 20, 7, 7, -1, 1, 0, 0}},
        {"below the ranges", {-1, -7, -3, -1, -2, -1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"sync word the list cannot show", {0, 0, 0, 0, 0, 2, 0, 0, 0}, {0, 0, 0, 0, 0, -1, 0, 0, 0}},
        {"boxes checked by any nonzero word", {0, 0, 0, 0, 0, 0, 7, -1, 2}, {0, 0, 0, 0, 0, 0, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPerTestRecord r;
        const auto in = Words(c.loaded);
        r.Load(in.data(), in.size());
        const auto out = r.Save();
        EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()), Words(c.saved));
    }
    // A short record changes nothing; a new holder holds the defaults.
    CPerTestRecord r;
    // Eight words are one short of the nine in a record. They differ from the defaults, so a
    // partial load would show in the comparison.
    const auto in = Words({1, 1, 1, 1, 1, 1, 1, 1});
    r.Load(in.data(), in.size());
    const auto out = r.Save();
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()), DefaultPerRecord());
}

} // namespace
} // namespace vnt::radiosoc

// The radio-SoC family's records: the Normal View record's layout and defaults, the RSSI offset
// rule, the Normal View's registers, the test panels' default records and the PER record's load
// and save rules.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "plugins/radio-soc/core/settings/normalviewsettings.h"
#include "plugins/radio-soc/core/settings/panelrecords.h"

namespace vnt::radiosoc {
namespace {

std::uint32_t U32At(const std::uint8_t* p, std::size_t at)
{
    return static_cast<std::uint32_t>(p[at] | p[at + 1] << 8 | p[at + 2] << 16) | static_cast<std::uint32_t>(p[at + 3])
                                                                                      << 24;
}

double F64At(const std::uint8_t* p, std::size_t at)
{
    return std::bit_cast<double>(std::uint64_t{U32At(p, at)} | std::uint64_t{U32At(p, at + 4)} << 32);
}

std::vector<std::uint8_t> Words(const std::vector<std::int32_t>& words)
{
    std::vector<std::uint8_t> out(words.size() * 4);
    for (std::size_t i = 0; i < words.size(); ++i)
        for (int b = 0; b < 4; ++b)
            out[4 * i + static_cast<std::size_t>(b)] =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(words[i]) >> (8 * b));
    return out;
}

TEST(RadioSocNormalViewRecord, FieldsLieAtTheirOffsetsAndComeBack)
{
    CNormalViewSettings s = DefaultNormalViewSettings(0x8241, 2);
    s.channelNumber = -5;
    s.modulation = 7;
    s.manchester = 1;
    s.paRamping = 1;
    s.sideTab = 1;
    s.mskPhase = 3;
    s.preset = 7;
    const auto bytes = s.Encode();
    EXPECT_EQ(U32At(bytes.data(), 0), 10u);
    EXPECT_EQ(F64At(bytes.data(), 8), 24.0);
    EXPECT_EQ(F64At(bytes.data(), 16), 868.3);
    EXPECT_EQ(F64At(bytes.data(), 24), 5.2);
    EXPECT_EQ(F64At(bytes.data(), 32), 199.95);
    EXPECT_EQ(static_cast<std::int32_t>(U32At(bytes.data(), 40)), -5);
    EXPECT_EQ(F64At(bytes.data(), 48), 1.2);
    EXPECT_EQ(U32At(bytes.data(), 56), 6u);
    EXPECT_EQ(F64At(bytes.data(), 64), 58.0);
    EXPECT_EQ(U32At(bytes.data(), 72), 7u);
    EXPECT_EQ(U32At(bytes.data(), 76), 1u);
    EXPECT_EQ(U32At(bytes.data(), 80), 1u);
    EXPECT_EQ(F64At(bytes.data(), 88), 254.0);
    EXPECT_EQ(U32At(bytes.data(), 96), 2u);
    EXPECT_EQ(U32At(bytes.data(), 100), 1u);
    EXPECT_EQ(U32At(bytes.data(), 104), 3u);
    EXPECT_EQ(U32At(bytes.data(), 108), 7u);
    EXPECT_EQ(U32At(bytes.data(), 112), 2u);
    EXPECT_EQ(U32At(bytes.data(), 116), 73u);
    for (std::size_t reserved : {4u, 44u, 60u, 84u})
        EXPECT_EQ(U32At(bytes.data(), reserved), 0u) << reserved;

    auto withReserved = bytes;
    withReserved[4] = 0xAA; // reserved words are ignored
    CNormalViewSettings back;
    ASSERT_TRUE(back.Decode(withReserved.data(), withReserved.size()));
    EXPECT_EQ(back, s);
    CNormalViewSettings untouched;
    EXPECT_FALSE(untouched.Decode(bytes.data(), bytes.size() - 1));
    EXPECT_EQ(untouched, CNormalViewSettings{});
}

struct DefaultCase {
    std::uint32_t chip;
    double xtal, rf, deviation, dataRate, bandwidth;
    int power, revision, rssiOffset;
};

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
        EXPECT_EQ(DefaultRevision(c.chip), c.revision);
        const auto s = DefaultNormalViewSettings(c.chip, DefaultRevision(c.chip));
        EXPECT_EQ(s.xtalAccuracy, 10);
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
        EXPECT_EQ(s.rssiOffset, c.rssiOffset);
    }
    EXPECT_EQ(DefaultRevision(0x1234), 4);
}

TEST(RadioSocNormalViewRecord, RssiOffsetByDataRateAndBand)
{
    struct Case {
        std::uint32_t chip;
        double rate, rf;
        int offset;
    };
    const Case cases[] = {
        {0x7318, 99.9, 2433.0, 74},  {0x7318, 100.0, 2433.0, 71}, {0x7319, 349.9, 2433.0, 71},
        {0x7318, 350.0, 2433.0, 72}, {0x8238, 19.9, 371.9, 74},   {0x8238, 19.9, 372.0, 75},
        {0x8241, 19.9, 730.0, 73},   {0x8238, 20.0, 371.9, 73},   {0x8238, 99.9, 729.9, 74},
        {0x8238, 99.9, 868.0, 73},   {0x8238, 100.0, 315.0, 74},  {0x8241, 100.0, 433.0, 73},
        {0x8238, 500.0, 915.0, 77},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RssiOffset(c.chip, c.rate, c.rf), c.offset) << c.chip << " " << c.rate << " " << c.rf;
}

TEST(RadioSocNormalViewRecord, RegistersTheNormalViewCalculates)
{
    EXPECT_EQ(IsRegisterFree(0xDF25), 0); // TEST0
    EXPECT_EQ(IsRegisterFree(0xDF09), 0); // FREQ2
    EXPECT_EQ(IsRegisterFree(0xDF04), 1); // PKTCTRL0: the test panels set it
    EXPECT_EQ(IsRegisterFree(0xDF2E), 1); // PA_TABLE0
    EXPECT_EQ(IsRegisterFree(0x0025), 1); // the whole address counts
}

TEST(RadioSocPanelRecords, DefaultsAndTheConfigurationSize)
{
    EXPECT_EQ(DefaultSimpleRxRecord(), Words({0, 0}));
    EXPECT_EQ(DefaultSimpleTxRecord(), Words({1, 0, 0}));
    EXPECT_EQ(DefaultPacketRxRecord(), Words({3, 1, 0, 0, 0, 255, 200, 1, 0, 1, 0}));
    auto tx = Words({2, 1, 1, 0, 0, 0, 1, 0, 10, 200, 0});
    tx.resize(344, 0);
    EXPECT_EQ(DefaultPacketTxRecord(), tx);
    EXPECT_EQ(DefaultPerRecord(), Words({0, 2, 11, 1, 3, 1, 0, 1, 0}));
    EXPECT_EQ(kMainRecordSize + CNormalViewSettings::kSize + kSimpleRxRecordSize + kSimpleTxRecordSize +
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
    const auto in = Words({1, 1, 1, 1, 1, 1, 1, 1});
    r.Load(in.data(), in.size());
    const auto out = r.Save();
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()), DefaultPerRecord());
}

} // namespace
} // namespace vnt::radiosoc

// The radio-SoC chips' profiles over the reference calculation: the worked values of the register
// calculation, the optimised values by revision, data rate and frequency, the TEST rules after the
// test panel's merge, the output-power bands, and what loading a record clamps.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "plugins/radio-soc/core/power/socpatables.h"
#include "plugins/radio-soc/core/profile/socprofiles.h"
#include "plugins/subghz/core/calc/rfcalc.h"
#include "plugins/subghz/core/presets/presets.h"

namespace vnt::radiosoc {
namespace {

using namespace vnt::rf;

CNormalViewSettings Defaults(std::uint32_t chip, int revision)
{
    return DefaultNormalViewSettings(GetSocProfile(chip), revision);
}

RfCalcState Calculate(const CNormalViewSettings& s, std::uint32_t chip, bool optimize = true,
                      const TestPanelRegisters* panel = nullptr)
{
    RfCalcState state;
    state.block.value[reg::TEST0] = 0x0B; // the block a page starts from
    CalculateRegisters(s, GetSocProfile(chip), optimize, state, panel);
    return state;
}

TEST(SocCalculation, WorkedFrequencySpacingRateAndBandwidth)
{
    CNormalViewSettings s = Defaults(0x7318, 4);
    s.rfFrequency = 2433.0;
    s.channelSpacing = 199.95;
    s.dataRate = 2.4;
    s.rxFilterBandwidth = 203.0;
    RfCalcState st = Calculate(s, 0x7318);
    const std::uint8_t* r = st.block.value;
    EXPECT_EQ(r[reg::FREQ2], 0x5D);
    EXPECT_EQ(r[reg::FREQ1], 0x93);
    EXPECT_EQ(r[reg::FREQ0], 0xB1);
    EXPECT_EQ(r[reg::MDMCFG1] & 0x03, 2);
    EXPECT_EQ(r[reg::MDMCFG0], 0xF8);
    EXPECT_NEAR(st.actual.channelSpacing, 199.951172, 1e-6);
    EXPECT_NEAR(st.actual.rfFrequency, 2432.999908, 1e-6);
    EXPECT_EQ(r[reg::MDMCFG3], 131);
    EXPECT_EQ(r[reg::MDMCFG4] & 0x0F, 6);
    EXPECT_NEAR(st.actual.dataRate, 2.398968, 1e-6);
    EXPECT_EQ(r[reg::MDMCFG4] >> 4, 0x8);
    EXPECT_NEAR(st.actual.rxFilterBandwidth, 203.125, 1e-9);

    // Channel 5: the same frequency word, the channel's own actual frequency.
    s.channelNumber = 5;
    st = Calculate(s, 0x7318);
    EXPECT_EQ(st.block.value[reg::FREQ0], 0xB1);
    EXPECT_NEAR(st.actual.rfFrequency, 2433.999664, 1e-6);
}

TEST(SocCalculation, OptimisedValuesByRevisionRateAndPreset)
{
    struct Case {
        std::uint32_t chip;
        int revision;
        int preset;
        double rate;
        double rf;
        int fsctrl1;
        int mcsm0;
        int test0; // -1: not set by the optimisation (the start value 0x0B stays)
    };
    const Case cases[] = {
        {0x7318, 0, 0, 2.4, 2433.0, 0x08, 0x10, 0x0B},   // A: the A-C set
        {0x7318, 2, 0, 2.4, 2433.0, 0x08, 0x10, 0x0B},   // C
        {0x7318, 3, 0, 2.4, 2433.0, 0x0A, 0x14, 0x09},   // D
        {0x7318, 4, 0, 2.4, 2433.0, 0x0A, 0x14, 0x09},   // E, sensitivity row
        {0x7318, 4, 1, 2.4, 2433.0, 0x0D, 0x14, 0x09},   // E, current row
        {0x7319, 7, 1, 150.0, 2433.0, 0x0E, 0x14, 0x09}, // beyond E: the E set
        {0x8238, 0, 0, 1.2, 868.3, 0x08, 0x10, -1},
        {0x8238, 3, 2, 10.0, 868.3, 0x06, 0x18, -1},   // D below 50 kBaud, sensitivity
        {0x8238, 3, 3, 10.0, 868.3, 0x08, 0x18, -1},   // current
        {0x8238, 3, 0, 100.0, 433.92, 0x0C, 0x18, -1}, // D, 50..260 kBaud below 730 MHz, sensitivity
        {0x8238, 3, 1, 100.0, 433.92, 0x12, 0x18, -1}, // current
        {0x8241, 3, 0, 100.0, 868.3, 0x12, 0x18, -1},  // from 730 MHz on whatever the row
    };
    for (const Case& c : cases) {
        CNormalViewSettings s = Defaults(c.chip, c.revision);
        s.preset = c.preset;
        s.dataRate = c.rate;
        s.rfFrequency = c.rf;
        s.testTab = -1;
        const RfCalcState st = Calculate(s, c.chip);
        SCOPED_TRACE(testing::Message() << std::hex << c.chip << " rev " << c.revision << " row " << c.preset);
        EXPECT_EQ(st.block.value[reg::FSCTRL1], c.fsctrl1);
        EXPECT_EQ(st.block.value[reg::MCSM0], c.mcsm0);
        if (c.test0 >= 0) {
            EXPECT_EQ(st.block.value[reg::TEST0], c.test0);
        }
    }
}

TEST(SocCalculation, SubGhzCalibrationFromRevisionC)
{
    struct Case {
        int revision;
        double rf;
        int fscal2;
        int test0;
    };
    const Case cases[] = {
        {2, 433.92, 0x2A, 0x09}, {2, 315.0, 0x2A, 0x0B},  {2, 868.3, 0x2A, 0x09},
        {3, 800.0, 0x2A, 0x0B},  {0, 433.92, 0x0A, 0x0B}, // A: the optimised FSCAL2, TEST0 as it was
    };
    for (const Case& c : cases) {
        CNormalViewSettings s = Defaults(0x8238, c.revision);
        s.rfFrequency = c.rf;
        const RfCalcState st = Calculate(s, 0x8238);
        SCOPED_TRACE(testing::Message() << "rev " << c.revision << " at " << c.rf);
        EXPECT_EQ(st.block.value[reg::FSCAL2], c.fscal2);
        EXPECT_EQ(st.block.value[reg::TEST0], c.test0);
    }
}

TEST(SocCalculation, TestRegistersFollowTheTabAfterTheMerge)
{
    // Sub-GHz: TEST2/TEST1 by tab and rate, with or without the panel's list and optimisation.
    struct Case {
        int tab;
        double rate;
        int test2;
        int test1;
    };
    for (const Case c : {Case{0, 1.2, 0x81, 0x35}, Case{1, 1.2, 0x88, 0x31}, Case{2, 1.2, 0x81, 0x35},
                         Case{2, 100.0, 0x88, 0x31}, Case{3, 1.2, 0x88, 0x31}}) {
        CNormalViewSettings s = Defaults(0x8238, 0);
        s.testTab = c.tab;
        s.dataRate = c.rate;
        const RfCalcState st = Calculate(s, 0x8238, false);
        EXPECT_EQ(st.block.value[reg::TEST2], c.test2) << "tab " << c.tab << " at " << c.rate;
        EXPECT_EQ(st.block.value[reg::TEST1], c.test1) << "tab " << c.tab << " at " << c.rate;
    }
    // 2.4 GHz: the optimised pair stays.
    CNormalViewSettings s = Defaults(0x7318, 0);
    s.testTab = 1;
    EXPECT_EQ(Calculate(s, 0x7318).block.value[reg::TEST2], 0x81);

    // The simple tests' lists carry the sync bits at 2 (RX) and 1 (TX), the carrier's DEVIATN at 2.
    const std::uint8_t rx[] = {0x12, 0x00, 0x05};
    TestPanelRegisters panel{0, rx, 3, false};
    s.testTab = 0;
    EXPECT_EQ(Calculate(s, 0x7318, false, &panel).block.value[reg::MDMCFG2] & 0x07, 5);
    const std::uint8_t tx[] = {0x12, 0x30, 0x00};
    panel = {1, tx, 3, true};
    s.testTab = 1;
    const RfCalcState st = Calculate(s, 0x7318, false, &panel);
    EXPECT_EQ(st.block.value[reg::DEVIATN], 0x00);
    EXPECT_EQ(st.block.value[reg::MDMCFG2] & 0x77, 0x30);
}

TEST(SocCalculation, OutputPowerRampingAndOok)
{
    // Sub-GHz band 1 "-5" with ramping: the ramp to index 6.
    CNormalViewSettings s = Defaults(0x8238, 3);
    s.outputPower = 4;
    s.paRamping = 1;
    RfCalcState st = Calculate(s, 0x8238);
    EXPECT_EQ(st.powerBand, 1);
    EXPECT_EQ((std::array<std::uint8_t, 8>{0x00, 0x03, 0x0E, 0x1E, 0x25, 0x6D, 0x8F, 0x00}), std::to_array(st.paTable));
    EXPECT_EQ(st.block.value[reg::FREND0] & 0x07, 6);

    // ASK/OOK without ramping: off level first, PA_POWER 1, FOC_LIMIT 0.
    s.paRamping = 0;
    s.modulation = 3;
    st = Calculate(s, 0x8238);
    EXPECT_EQ(st.paTable[0], 0x00);
    EXPECT_EQ(st.paTable[1], 0x8F);
    EXPECT_EQ(st.block.value[reg::FREND0] & 0x07, 1);
    EXPECT_EQ(st.block.value[reg::FOCCFG] & 0x03, 0);

    // 2.4 GHz "+1": never ramped.
    s = Defaults(0x7318, 4);
    s.outputPower = 17;
    st = Calculate(s, 0x7318);
    EXPECT_EQ(st.paTable[0], 0xFF);
    EXPECT_EQ(st.paTable[1], 0x00);
    EXPECT_EQ(st.block.value[reg::FREND0] & 0x07, 0);

    // Ramping is limited to -1 dBm: "+10" asks, and Yes selects "-1".
    const PaRampingLimitDecision d = CheckPaRampingLimit(GetSocProfile(0x8238), 9, -1);
    EXPECT_TRUE(d.ask);
    EXPECT_EQ(d.indexOnYes, 5);
    EXPECT_FALSE(CheckPaRampingLimit(GetSocProfile(0x8238), 5, -1).ask);
}

TEST(SocPowerTable, Bands)
{
    const CSocPaRampTable table;
    std::uint8_t out[8] = {};
    ASSERT_TRUE(table.GetPaTable(9, 0, true, out));
    EXPECT_EQ((std::array<std::uint8_t, 8>{0x00, 0x03, 0x0D, 0x26, 0x8E, 0xC5, 0xC1, 0xC0}), std::to_array(out));
    EXPECT_EQ(table.GetFinalIndex(9, 0), 7);
    ASSERT_TRUE(table.GetPaTable(9, 0, false, out));
    EXPECT_EQ((std::array<std::uint8_t, 8>{0xC0, 0, 0, 0, 0, 0, 0, 0}), std::to_array(out));
    for (bool ramping : {false, true}) {
        std::uint8_t zero[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        std::fill(std::begin(zero), std::end(zero), 0);
        ASSERT_TRUE(table.GetPaTable(0, 4, ramping, zero));
        EXPECT_EQ((std::array<std::uint8_t, 8>{}), std::to_array(zero));
    }
    std::uint8_t untouched[8] = {};
    EXPECT_FALSE(table.GetPaTable(10, 2, false, untouched));
    EXPECT_EQ((std::array<std::uint8_t, 8>{}), std::to_array(untouched));
    EXPECT_EQ(table.GetCount(1), 10);
    EXPECT_EQ(table.GetCount(4), 18);
    EXPECT_EQ(table.GetDefault(1), 6);
    EXPECT_EQ(table.GetDefault(4), 16);
    EXPECT_EQ(table.GetFinalIndex(9, 3), 0); // band 3 never ramps above -1 dBm
    EXPECT_EQ(table.GetEntry(-1, 4), nullptr);
}

TEST(SocProfiles, LoadClampsDefaultsRevisionsAndPresets)
{
    CNormalViewSettings in = Defaults(0x8238, 3);
    in.outputPower = 30;
    in.modulation = 9;
    in.manchester = 5;
    in.rfFrequency = 100.0;
    CNormalViewSettings entered;
    LoadNormalViewSettings(entered, in, GetSocProfile(0x8238));
    EXPECT_EQ(entered.outputPower, 9);
    EXPECT_EQ(entered.modulation, 7);
    EXPECT_EQ(entered.manchester, 1);
    EXPECT_DOUBLE_EQ(entered.rfFrequency, 300.0);
    in.outputPower = 30;
    in.paRamping = 1;
    in.rfFrequency = 100.0;
    LoadNormalViewSettings(entered, in, GetSocProfile(0x7318));
    EXPECT_EQ(entered.outputPower, 17);
    EXPECT_EQ(entered.paRamping, 0);
    EXPECT_DOUBLE_EQ(entered.rfFrequency, 2300.0);

    EXPECT_DOUBLE_EQ(Defaults(0x7319, 4).xtalFrequency, 24.0);
    EXPECT_DOUBLE_EQ(Defaults(0x7318, 4).xtalFrequency, 26.0);
    EXPECT_EQ(Defaults(0x8241, 3).mskPhase, 1);
    EXPECT_EQ(Defaults(0x8241, 3).outputPower, 6);
    EXPECT_EQ(Defaults(0x7318, 4).outputPower, 16);

    // The revision list is 0-based; a revision the list lacks selects nothing.
    EXPECT_EQ(RevisionListIndex(GetSocProfile(0x8238), 4), -1);
    EXPECT_EQ(RevisionListIndex(GetSocProfile(0x8238), 3), 3);
    EXPECT_EQ(RevisionListIndex(GetSocProfile(0x7318), 4), 4);

    // Sub-GHz rows 4 and 5 read 20 kHz and enter 21 kHz.
    CNormalViewSettings p = Defaults(0x8238, 3);
    ApplyPreset(p, GetSocProfile(0x8238), 5);
    EXPECT_DOUBLE_EQ(p.deviation, 21.0);
    EXPECT_FALSE(IsSensitivityPreset(p, GetSocProfile(0x8238)));
    EXPECT_EQ(GetSocProfile(0x7318).presets.size(), 6u);
    EXPECT_EQ(GetSocProfile(0x8241).presets.size(), 8u);
}

} // namespace
} // namespace vnt::radiosoc

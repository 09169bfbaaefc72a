// The transmitters' calculations: the reference engine over the transmitter profiles, checked
// against the chips' worked values, and the output-power bands.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "plugins/subghz/core/calc/rfcalc.h"
#include "plugins/subghz/core/presets/presets.h"
#include "plugins/transmitter/core/power/txpatables.h"
#include "plugins/transmitter/core/profile/txprofiles.h"
#include "plugins/transmitter/core/settings/txsettings.h"
#include "tests/support/spacedhex.h"

namespace {

namespace reg = vnt::rf::reg;
using vnt::rf::RfChipProfile;
using vnt::transmitter::GetTransmitterProfile;

using vnt::test::SpacedHex;

// A Normal View's calculation for a chip, from its defaults and initial block.
struct Calc {
    // The settings are derived from the profile, so the profile member has to stay declared first:
    // members initialise in declaration order. The chip id must have a profile, since the returned
    // pointer is dereferenced.
    explicit Calc(std::uint32_t chipId, int revision = 0)
        : profile(*GetTransmitterProfile(chipId)),
          entered(vnt::transmitter::DefaultTxNormalViewSettings(profile, revision))
    {
        state.block = vnt::transmitter::MakeInitialRegisterBlock(profile);
    }
    // The block in state survives from one call to the next, so a second run starts from the
    // registers the first one left. The assertion returns from this function only; the calling
    // test carries on after a failure.
    void Run(bool optimize = false, const vnt::rf::TestPanelRegisters* panel = nullptr)
    {
        ASSERT_TRUE(vnt::rf::CalculateRegisters(entered, profile, optimize, state, panel));
    }
    // Returns a copy for reading; tests that prepare a register write to state.block.value
    // instead.
    std::uint8_t operator[](int r) const { return state.block.value[r]; }

    const RfChipProfile& profile;
    CNormalViewSettings entered;
    vnt::rf::RfCalcState state;
};

// The three bytes from FREQ2 on form one number with a step of about 396.73 Hz. 0x21656A is
// 2188650 steps, or 868.299866 MHz, the last step not above 868.3. The 315 MHz row shows the
// rounding down: its result is 336 Hz low, although the next step would be only about 61 Hz high.
TEST(TxCalc, WorkedFrequencyWords)
{
    struct Case {
        std::uint32_t chip;
        double rf;
        const char* words;
        double closest;
    };
    for (const Case& c : {Case{0x7372, 2433.0, "5D 93 B1", 2432.999908}, Case{0x8255, 868.3, "21 65 6A", 868.299866},
                          Case{0x8257, 315.0, "0C 1D 89", 314.999664}}) {
        Calc calc(c.chip);
        calc.entered.rfFrequency = c.rf;
        calc.Run();
        EXPECT_EQ(SpacedHex(&calc.state.block.value[reg::FREQ2], 3), c.words) << c.rf;
        // The tolerance is 5 Hz, far below one step of the word, so a word off by one would fail
        // here too.
        EXPECT_NEAR(calc.state.actual.rfFrequency, c.closest, 5e-6) << c.rf;
    }
}

TEST(TxCalc, WorkedRateDeviationAndSpacing)
{
    Calc calc(0x7372);
    struct Rate {
        double kbaud;
        std::uint8_t m;
        int e;
        double closest;
    };
    // The rate grows with (256 + m) times 2 to the power e. For 2.4 that is 387 * 64 = 24768, for
    // 250 it is 315 * 8192 = 2580480, and both give the listed closest rates with the same factor.
    for (const Rate& r : {Rate{2.4, 0x83, 6, 2.398968}, Rate{250.0, 0x3B, 13, 249.938965}, Rate{100.0, 0xF8, 11, 0}}) {
        calc.entered.dataRate = r.kbaud;
        calc.Run();
        EXPECT_EQ(calc[reg::MDMCFG3], r.m) << r.kbaud;
        EXPECT_EQ(calc[reg::MDMCFG4] & 0x0F, r.e) << r.kbaud;
        // No receiver: the filter-bandwidth bits keep the reset value's 0x8_.
        EXPECT_EQ(calc[reg::MDMCFG4] & 0xF0, 0x80) << r.kbaud;
        // Zero marks a row without a reference rate; only its register values are checked.
        if (r.closest != 0) {
            EXPECT_NEAR(calc.state.actual.dataRate, r.closest, 5e-7) << r.kbaud;
        }
    }
    struct Dev {
        double khz;
        std::uint8_t deviatn;
        double closest;
    };
    // The high digit of DEVIATN is a power of two and the low digit is added to 8. 0x44 means 12 *
    // 16 = 192 and 0x34 means 12 * 8 = 96, hence 19.042969 is half of 38.085938.
    for (const Dev& d : {Dev{38.0, 0x44, 38.085938}, Dev{21.0, 0x35, 20.629883}, Dev{20.0, 0x34, 19.042969}}) {
        calc.entered.deviation = d.khz;
        calc.Run();
        EXPECT_EQ(calc[reg::DEVIATN], d.deviatn) << d.khz;
        EXPECT_NEAR(calc.state.actual.deviation, d.closest, 5e-7) << d.khz;
    }
    calc.entered.channelSpacing = 199.95;
    calc.Run();
    EXPECT_EQ(calc[reg::MDMCFG0], 0xF8);
    // Only the low two bits belong to the spacing, as its exponent: (256 + 0xF8) * 4 = 2016 steps
    // give 199.951172. The upper bits of this register are filled from the packet tab.
    EXPECT_EQ(calc[reg::MDMCFG1] & 0x03, 2);
    EXPECT_NEAR(calc.state.actual.channelSpacing, 199.951172, 5e-7);
}

TEST(TxCalc, ModemBitsWithoutReceiver)
{
    Calc calc(0x8255, 4);
    // Bit 7 is planted before the run and cleared before the next one, so the pair shows that the
    // calculation neither clears nor sets it. Modulation 1 contributes 0x10 and Manchester 0x08.
    calc.state.block.value[reg::MDMCFG2] = 0x80;
    calc.entered.modulation = 1;
    calc.entered.manchester = 1;
    calc.Run();
    // Bit 7 is no DC-filter bit here: it keeps what the block held.
    EXPECT_EQ(calc[reg::MDMCFG2], 0x80 | 0x10 | 0x08);
    calc.state.block.value[reg::MDMCFG2] = 0x00;
    calc.Run();
    EXPECT_EQ(calc[reg::MDMCFG2], 0x18);
    EXPECT_TRUE(vnt::rf::IsOutsideRegisterBlock(calc.profile, 0x0B)); // FSCTRL1: absent
    EXPECT_TRUE(vnt::rf::IsOutsideRegisterBlock(calc.profile, vnt::rf::kNoRegister));
    EXPECT_FALSE(vnt::rf::IsOutsideRegisterBlock(calc.profile, 0x0C));
}

TEST(TxCalc, FrequencyRules)
{
    struct Case {
        std::uint32_t chip;
        int revision;
        double rf;
        int test0;  // -1: as before the calculation
        int fscal2; // -1: not checked
        // Checked only when fscal2 is given, so a row with fscal2 at -1 leaves this one unchecked
        // as well.
        int test1;
    };
    // clang-format off
    const Case cases[] = {
        {0x8255, 3, 433.92, 0x09, -1, -1},
        {0x8255, 3, 315.0, 0x0B, -1, -1},
        {0x8255, 3, 301.0, 0x0B, -1, -1},
        {0x8255, 2, 433.92, -1, -1, -1},  // from revision E on only
        {0x8257, 0, 380.0, -1, 0x2A, 0x33},
        {0x8257, 0, 380.1, -1, 0x0A, 0x31},
        {0x8257, 0, 348.0, -1, 0x2A, 0x31},
        {0x8257, 0, 330.0, -1, 0x0A, 0x31},
        {0x8257, 7, 360.0, -1, 0x2A, 0x33}, // whatever the revision
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new Calc for each row keeps registers written for one frequency from leaking into the
        // next.
        Calc calc(c.chip, c.revision);
        calc.entered.rfFrequency = c.rf;
        // The marker tells "not written" from "written": rows with test0 at -1 expect to find 0x5A
        // again.
        calc.state.block.value[reg::TEST0] = 0x5A;
        calc.Run();
        const std::string at = std::to_string(c.chip) + " @ " + std::to_string(c.rf);
        EXPECT_EQ(calc[reg::TEST0], c.test0 < 0 ? 0x5A : c.test0) << at;
        if (c.fscal2 >= 0) {
            EXPECT_EQ(calc[reg::FSCAL2], c.fscal2) << at;
            EXPECT_EQ(calc[reg::TEST1], c.test1) << at;
        }
    }
    // Below 300 MHz the QX8255's TEST0 is left alone (the RF clamp of loading keeps files above).
    Calc low(0x8255, 3);
    low.entered.rfFrequency = 290.0;
    low.state.block.value[reg::TEST0] = 0x5A;
    low.Run();
    EXPECT_EQ(low[reg::TEST0], 0x5A);
}

TEST(TxCalc, OptimisedSetsMatchRevisionsExactly)
{
    // Fills the ten registers with the marker, runs the optimised calculation and prints them in
    // the same order. The register list appears twice and both copies must match the column order
    // of the expected strings.
    auto optimised = [](std::uint32_t chip, int revision, double rate) {
        Calc calc(chip, revision);
        calc.entered.dataRate = rate;
        for (int r : {reg::MCSM0, reg::FSCAL3, reg::FSCAL2, reg::FSCAL1, reg::FSCAL0, reg::FSTEST, reg::TEST2,
                      reg::TEST1, reg::TEST0, reg::FIFOTHR}) {
            calc.state.block.value[r] = 0x5A;
        }
        calc.Run(true);
        std::string s;
        for (int r : {reg::MCSM0, reg::FSCAL3, reg::FSCAL2, reg::FSCAL1, reg::FSCAL0, reg::FSTEST, reg::TEST2,
                      reg::TEST1, reg::TEST0, reg::FIFOTHR}) {
            // Room for two hex digits, a space and the terminator; the space is why each expected
            // string ends in a blank.
            char b[4];
            std::snprintf(b, sizeof b, "%02X ", calc.state.block.value[r]);
            s += b;
        }
        return s;
    };
    // MCSM0 FSCAL3 FSCAL2 FSCAL1 FSCAL0 FSTEST TEST2 TEST1 TEST0 FIFOTHR; 5A = not set.
    EXPECT_EQ(optimised(0x7372, 1, 2.4), "18 A9 0A 5A 11 59 86 3D 09 07 ");
    // Against the 2.4 row only FSCAL3, TEST2 and TEST1 change: the data rate selects them, while
    // the rest follows the revision.
    EXPECT_EQ(optimised(0x7372, 1, 250), "18 EA 0A 5A 11 59 8E 31 09 07 ");
    EXPECT_EQ(optimised(0x7372, 2, 100), "18 A9 0A 5A 0D 57 00 21 0B 07 ");
    // Rate 100 still gets A9 in the row above and 101 gets EA here. This chip's limit thus lies
    // higher than the QX8255's, where 49 gives A9 and 50 gives EA.
    EXPECT_EQ(optimised(0x7372, 3, 101), "18 EA 0A 00 0D 57 00 21 0B 07 ");
    // Revision 0 has no optimised set for this chip, so all ten markers survive.
    EXPECT_EQ(optimised(0x7372, 0, 2.4), "5A 5A 5A 5A 5A 5A 5A 5A 5A 5A ");
    EXPECT_EQ(optimised(0x8255, 1, 49), "18 A9 2A 5A 0D 59 86 3D 09 07 ");
    EXPECT_EQ(optimised(0x8255, 2, 50), "18 EA 2A 5A 0D 59 8E 31 09 07 ");
    // Revision E: TEST0 comes from the frequency rule (868.3 MHz: 9), not the optimised set.
    EXPECT_EQ(optimised(0x8255, 3, 10), "18 A9 2A 00 11 59 81 35 09 07 ");
    EXPECT_EQ(optimised(0x8255, 3, 100), "18 EA 2A 00 11 59 88 31 09 07 ");
    // FSCAL0 has a further rate limit of its own: it is still 11 at 100 but 19 at 260, with the
    // other columns unchanged.
    EXPECT_EQ(optimised(0x8255, 3, 260), "18 EA 2A 00 19 59 88 31 09 07 ");
    EXPECT_EQ(optimised(0x8255, 4, 1.2), "18 E9 2A 00 1F 59 81 35 09 07 ");
    EXPECT_EQ(optimised(0x8255, 4, 500), "18 EA 2A 00 1F 59 88 31 09 07 ");
    // The QX8257's revision 0 is a revision of its own; 315 MHz gives FSCAL2 0x0A, TEST1 0x31.
    EXPECT_EQ(optimised(0x8257, 0, 1.2), "18 E9 0A 00 1F 59 88 31 09 07 ");
    EXPECT_EQ(optimised(0x8257, 0, 50), "18 EA 0A 00 1F 59 88 31 09 07 ");
    // Revision 1 has no set for this chip; the two values that do appear come from the frequency
    // rule, which ignores the revision.
    EXPECT_EQ(optimised(0x8257, 1, 1.2), "5A 5A 0A 5A 5A 5A 5A 31 5A 5A ");
}

TEST(TxCalc, OutputPowerAndOok)
{
    // QX7372 "+1": no ramping, PA_POWER 0.
    Calc q7372(0x7372, 2);
    // Index 17 is the last of the 18 entries in band 8, the one labelled "+1".
    q7372.entered.outputPower = 17;
    q7372.Run();
    EXPECT_EQ(SpacedHex(q7372.state.paTable, 8), "FF 00 00 00 00 00 00 00");
    EXPECT_EQ(q7372[reg::FREND0] & 7, 0);

    // Sub-GHz ramping: PA_POWER is the entry's final index.
    Calc ramp(0x8255, 4);
    ramp.entered.rfFrequency = 315.0;
    ramp.entered.outputPower = 2;
    ramp.entered.paRamping = 1;
    ramp.Run();
    EXPECT_EQ(ramp.state.powerBand, 3);
    EXPECT_EQ(SpacedHex(ramp.state.paTable, 8), "00 30 31 32 33 34 00 00");
    // The ramp occupies positions 0 to 5, from 00 up to 34, so the low three bits of FREND0 must
    // point at position 5.
    EXPECT_EQ(ramp[reg::FREND0] & 7, 5);

    // OOK without ramping: carrier off first, the power level second.
    Calc ook(0x8255, 4);
    ook.entered.modulation = 3;
    ook.Run();
    EXPECT_EQ(SpacedHex(ook.state.paTable, 8), "00 60 00 00 00 00 00 00");
    // PA_POWER 1 points at the second table entry, which holds the level 0x60; entry 0 is the
    // carrier-off value.
    EXPECT_EQ(ook[reg::FREND0] & 7, 1);
}

TEST(TxCalc, PowerIndexFollowsTheCalculationsBand)
{
    // A QX8257 configuration at 360 MHz with "+10" (index 9 of the 10-entry bands): the
    // calculation's band 6 has 9 entries, so the index is clamped to its "+9" and the PA stays on.
    Calc calc(0x8257);
    // The order matters: the first run determines the band, the index is clamped against that
    // band, and a second run builds the table from the clamped index.
    calc.entered.rfFrequency = 360.0;
    calc.entered.outputPower = 9;
    calc.Run();
    EXPECT_EQ(calc.state.powerBand, 6);
    EXPECT_EQ(SpacedHex(calc.state.paTable, 8), "00 00 00 00 00 00 00 00"); // unclamped: nothing copied
    calc.entered.outputPower =
        vnt::transmitter::ClampPowerIndex(calc.profile, calc.state.powerBand, calc.entered.outputPower);
    // Band 6 has nine entries, indices 0 to 8, so 9 becomes 8.
    EXPECT_EQ(calc.entered.outputPower, 8);
    calc.Run();
    EXPECT_EQ(calc.state.paTable[0], 0xC0);
}

TEST(TxCalc, PaRampingLimitOverTheShownBand)
{
    const RfChipProfile& p = *GetTransmitterProfile(0x8257);
    const auto d = vnt::rf::CheckPaRampingLimit(p, 5, -1, 6); // "0" in band 6
    EXPECT_TRUE(d.ask);
    EXPECT_EQ(d.indexOnYes, 4); // "-1"
    // The index proposed for Yes passes the same check, so accepting it does not raise the
    // question again.
    EXPECT_FALSE(vnt::rf::CheckPaRampingLimit(p, 4, -1, 6).ask);
}

TEST(TxCalc, SimpleAndPacketTabsMerge)
{
    Calc calc(0x8255, 4);
    const std::uint8_t simple[5] = {0x22, 0x2E, 0x0B, 0x30, 0x00};
    vnt::rf::TestPanelRegisters panel{vnt::transmitter::TX_TAB_SIMPLE, simple, 5, true};
    calc.Run(false, &panel);
    // The mask leaves out bit 3, which carries Manchester, and bit 7, which keeps the block's
    // value. What remains must be the tab's 0x30.
    EXPECT_EQ(calc[reg::MDMCFG2] & 0x77, 0x30);
    EXPECT_EQ(calc[reg::DEVIATN], 0x00);

    const std::uint8_t packet[5] = {0x03, 0x20, 0x05, 0x06, 0xFF};
    panel = {vnt::transmitter::TX_TAB_PACKET, packet, 5, false};
    calc.Run(false, &panel);
    // The simple tab left these three bits at zero, so the 3 can only come from the packet bytes.
    EXPECT_EQ(calc[reg::MDMCFG2] & 0x07, 0x03);
    EXPECT_EQ(calc[reg::MDMCFG1] & 0xF0, 0x20);

    panel = {2, packet, 5, false}; // no third tab
    // Clears the high digit that the previous run set to 0x20; left in place, it would look like a
    // merge from the unknown tab. The run still succeeds and ignores the packet bytes.
    calc.state.block.value[reg::MDMCFG1] = 0x02;
    calc.Run(false, &panel);
    EXPECT_EQ(calc[reg::MDMCFG1] & 0xF0, 0x00);
}

// The table is addressed by index first and band second, so (2, 3) is the third entry of band 3.
// Its final index 5 is the PA_POWER value that the ramping calculation above stores.
TEST(TxPower, Bands)
{
    const vnt::transmitter::CPaRampTable t;
    std::uint8_t out[8] = {};
    ASSERT_TRUE(t.GetPaTable(2, 3, true, out));
    EXPECT_EQ(SpacedHex(out, 8), "00 30 31 32 33 34 00 00");
    EXPECT_EQ(t.GetFinalIndex(2, 3), 5);
    ASSERT_TRUE(t.GetPaTable(2, 3, false, out));
    // The buffer still held the ramp from the call before, so the seven zeros show that all eight
    // bytes are rewritten.
    EXPECT_EQ(SpacedHex(out, 8), "26 00 00 00 00 00 00 00");
    // Indices past the band's last entry and negative ones are refused through the return value.
    EXPECT_FALSE(t.GetPaTable(12, 6, false, out));
    EXPECT_FALSE(t.GetPaTable(-1, 6, false, out));
    struct Count {
        int band;
        int count;
        int def;
        const char* last;
    };
    for (const Count& c : {Count{0, 9, 5, "+10"}, Count{4, 10, 5, "+10"}, Count{6, 9, 5, "+9"}, Count{7, 10, 5, "+10"},
                           Count{8, 18, 16, "+1"}}) {
        EXPECT_EQ(t.GetCount(c.band), c.count) << c.band;
        EXPECT_EQ(t.GetDefault(c.band), c.def) << c.band;
        // Looking up count - 1 ties the count to the entries: the last valid index must carry the
        // band's highest label.
        EXPECT_STREQ(t.GetEntry(c.count - 1, c.band)->dBm, c.last) << c.band;
    }
    // Bands run from 0 to 8; a band beyond them counts as empty.
    EXPECT_EQ(t.GetCount(9), 0);
    // "+7" ramps through entry 6 in every band but 4; "+9" in bands 5 and 7.
    EXPECT_EQ(t.GetEntry(7, 4)->ramp[6], 0x00);
    // Position 6 is the seventh ramp byte: zero means that the entry's ramp ends earlier, as with
    // "+7" in band 4.
    EXPECT_EQ(t.GetEntry(7, 6)->ramp[6], 0x30);
    EXPECT_EQ(t.GetEntry(8, 5)->ramp[6], 0x30);
    EXPECT_EQ(t.GetEntry(8, 6)->ramp[6], 0x00);

    // The list follows the entered frequency by the same rules as the calculation.
    const RfChipProfile& q8257 = *GetTransmitterProfile(0x8257);
    // 380.0 itself still belongs to band 6, and the band changes just above it, where the
    // calculation also switches FSCAL2 and TEST1.
    EXPECT_EQ(vnt::rf::SelectPowerBand(q8257, 380.0), 6);
    EXPECT_EQ(vnt::rf::SelectPowerBand(q8257, 380.5), 5);
    EXPECT_EQ(vnt::transmitter::ClampPowerIndex(q8257, 6, 9), 8);
    const RfChipProfile& q8255 = *GetTransmitterProfile(0x8255);
    // A frequency of zero still yields a band, so the list has entries whatever has been typed.
    EXPECT_EQ(vnt::rf::SelectPowerBand(q8255, 0.0), 3);
    EXPECT_EQ(vnt::rf::SelectPowerBand(q8255, 900.1), 0);
}

TEST(TxPresets, Rows)
{
    CNormalViewSettings s = vnt::transmitter::DefaultTxNormalViewSettings(*GetTransmitterProfile(0x8255), 4);
    // An unusual phase is planted to see which presets touch it: row 4 leaves the 5 alone, while
    // row 8 resets it to 0.
    s.mskPhase = 5;
    vnt::rf::ApplyPreset(s, *GetTransmitterProfile(0x8255), 4);
    EXPECT_EQ(s.dataRate, 38.4);
    EXPECT_EQ(s.deviation, 21.0);
    EXPECT_EQ(s.mskPhase, 5);
    vnt::rf::ApplyPreset(s, *GetTransmitterProfile(0x8255), 8);
    EXPECT_EQ(s.modulation, 7);
    EXPECT_EQ(s.mskPhase, 0);
    // Row 8 does not write the deviation; 21.0 is left over from row 4, so the order of these
    // calls matters.
    EXPECT_EQ(s.deviation, 21.0);
    // The same settings now take a row of another chip, whose preset sets the phase to 1 instead
    // of 0.
    vnt::rf::ApplyPreset(s, *GetTransmitterProfile(0x7372), 2);
    EXPECT_EQ(s.dataRate, 250.0);
    EXPECT_EQ(s.mskPhase, 1);
}

} // namespace

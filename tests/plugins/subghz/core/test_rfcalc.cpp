/*
 * Drives the register calculation for the RF settings and compares the resulting register block,
 * power table and closest reachable values with literals. The usual path builds a Calc, which
 * pairs a chip profile with default settings and a block of reset values, changes a few settings,
 * calls Run and then reads registers by block index. Settings and results persist in a Calc
 * between runs, and some tests rely on that to show which values a run leaves alone. Helper
 * functions such as SelectPowerBand and GetRssiOffset are also called directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plugins/reference/core/regtable/regtable.h"
#include "plugins/subghz/core/calc/rfcalc.h"
#include "plugins/subghz/core/power/outputpowertable.h"
#include "tests/support/spacedhex.h"

namespace {

namespace reg = vnt::rf::reg;
using vnt::rf::GetReferenceProfile;
using vnt::rf::RfChipProfile;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Binds the reference register table, so that the lookup has the one-argument form passed to
// MakeInitialRegisterBlock.
std::uint8_t ResetValue(std::uint8_t address)
{
    return GetResetValue(vnt::reference::kRegisterTable, address);
}

using vnt::test::SpacedHex;

// One Normal View's worth of calculation state for a chip, starting from its defaults.
struct Calc {
    // Initialising s reads p, which works because p is declared before s: members are initialised
    // in declaration order, not in the order of this list.
    explicit Calc(std::uint32_t chip, int revision = 3)
        : p(*GetReferenceProfile(chip)), s(vnt::rf::DefaultNormalViewSettings(p, revision))
    {
        st.block = vnt::rf::MakeInitialRegisterBlock(p, ResetValue);
    }
    // Recalculates in place from s into st. Returning the object allows chaining, and registers
    // that this run does not write keep the value of the run before.
    Calc& Run(bool optimize = false, const vnt::rf::TestPanelRegisters* panel = nullptr)
    {
        EXPECT_TRUE(vnt::rf::CalculateRegisters(s, p, optimize, st, panel));
        return *this;
    }
    // The index is a position in the block, one of the reg constants, not the register's address
    // on the chip.
    std::uint8_t operator[](int i) const { return st.block.value[i]; }
    // Reads three bytes from FREQ2 on, so it depends on the three frequency bytes lying together,
    // highest first.
    std::string Freq() const { return SpacedHex(st.block.value + reg::FREQ2, 3); }
    std::string PaTable() const { return SpacedHex(st.paTable, 8); }
    int PaPower() const { return st.block.value[reg::FREND0] & 7; }

    const RfChipProfile& p;
    CNormalViewSettings s;
    vnt::rf::RfCalcState st;
};

TEST(RfCalculation, WorkedExampleOf2433MHz)
{
    Calc c(0x7302);
    c.Run();
    // At a 26 MHz crystal one step is 26 MHz / 65536, about 396.7 Hz. 0x5D93B1 is 6132657 steps,
    // or 2432.9999084 MHz, which is the actual frequency expected below.
    EXPECT_EQ(c.Freq(), "5D 93 B1");
    EXPECT_EQ(c[reg::MDMCFG0], 248);
    EXPECT_EQ(c[reg::MDMCFG1], 0x22); // CHANSPC_E 2, bits 7:2 kept
    EXPECT_EQ(c[reg::MDMCFG3], 131);
    EXPECT_EQ(c[reg::MDMCFG4], 0x86); // CHANBW_E 2, CHANBW_M 0, DRATE_E 6
    EXPECT_EQ(c[reg::DEVIATN], 0x44);
    EXPECT_EQ(c[reg::CHANNR], 0);
    EXPECT_EQ(c[reg::FSCTRL0], 0);
    EXPECT_DOUBLE_EQ(c.st.actual.channelSpacing, 199.951171875);
    EXPECT_DOUBLE_EQ(c.st.actual.dataRate, 2.398967742919922);
    EXPECT_DOUBLE_EQ(c.st.actual.rxFilterBandwidth, 203.125);
    EXPECT_DOUBLE_EQ(c.st.actual.deviation, 38.0859375);
    EXPECT_DOUBLE_EQ(c.st.actual.rfFrequency, 2432.9999084472656);
    EXPECT_DOUBLE_EQ(c.st.actual.ifFrequency, 253.90625); // FSCTRL1 reset value 0x0A
}

TEST(RfCalculation, InitialBlockTakesTheTablesResetValues)
{
    const vnt::rf::RegisterBlock b = vnt::rf::MakeInitialRegisterBlock(*GetReferenceProfile(0x8203), ResetValue);
    EXPECT_EQ(SpacedHex(b.value, reg::kCount),
              "00 00 00 0A 00 8C 22 12 22 F8 00 47 00 10 00 00 00 00 00 00 00 00 00 00 00 "
              "00 00 00 00");
}

TEST(RfCalculation, RegisterBlockMembership)
{
    const RfChipProfile& p = *GetReferenceProfile(0x7302);
    int inside = 0;
    // The counter is an int because an eight-bit one would wrap from 0xFF to 0 and never reach
    // 0x100.
    for (int a = 0; a < 0x100; ++a) {
        inside += vnt::rf::IsOutsideRegisterBlock(p, static_cast<std::uint8_t>(a)) ? 0 : 1;
    }
    EXPECT_EQ(inside, reg::kCount);
    EXPECT_FALSE(vnt::rf::IsOutsideRegisterBlock(p, 0x03)); // FIFOTHR
    EXPECT_FALSE(vnt::rf::IsOutsideRegisterBlock(p, 0x2E)); // TEST0
    EXPECT_TRUE(vnt::rf::IsOutsideRegisterBlock(p, 0x00));  // IOCFG2 belongs to the test panels
    EXPECT_TRUE(vnt::rf::IsOutsideRegisterBlock(p, 0x2A));
}

TEST(RfCalculation, MantissaExponentFields)
{
    Calc c(0x7302);
    // Channel spacing, small exponents included.
    const struct {
        double kHz;
        int m, e;
        double actual;
    } spacing[] = {
        {25.0, 0, 0, 25.390625},          {50.0, 248, 0, 49.98779296875},  {100.0, 248, 1, 99.9755859375},
        {199.95, 248, 2, 199.951171875},  {300.0, 122, 3, 299.9267578125}, {405.0, 254, 3, 404.6630859375},
        {500.0, 255, 3, 405.45654296875},
    };
    // Spacing is (256 + M) * 2^E * 26 MHz / 2^18. 300 kHz asks for about 3024.7 units of 99.18 Hz;
    // divided by 2^3 this is about 378.1, hence M 122. 25 kHz needs only 252 units, below the
    // minimum of 256, and 500 kHz exceeds the top, so both end at the nearest limit.
    for (const auto& k : spacing) {
        c.s.channelSpacing = k.kHz;
        c.Run();
        EXPECT_EQ(c[reg::MDMCFG0], k.m) << k.kHz;
        EXPECT_EQ(c[reg::MDMCFG1] & 3, k.e) << k.kHz;
        EXPECT_DOUBLE_EQ(c.st.actual.channelSpacing, k.actual) << k.kHz;
    }
    const struct {
        double kBaud;
        int m, e;
        double actual;
    } rate[] = {
        {0.6, 131, 4, 0.5997419357299805}, {1.2, 131, 5, 1.199483871459961}, {38.4, 131, 10, 38.38348388671875},
        {250.0, 59, 13, 249.93896484375},  {500.0, 59, 14, 499.8779296875},  {1000.0, 59, 15, 999.755859375},
    };
    // Rate is (256 + M) * 2^E * 26 MHz / 2^28. For 38.4 kBaud, about 396459 units divided by 2^10
    // are 387.2, hence M 131 and E 10. Doubling the rate from 0.6 to 1.2 raises only the exponent.
    for (const auto& k : rate) {
        c.s.dataRate = k.kBaud;
        c.Run();
        EXPECT_EQ(c[reg::MDMCFG3], k.m) << k.kBaud;
        EXPECT_EQ(c[reg::MDMCFG4] & 0x0F, k.e) << k.kBaud;
        EXPECT_DOUBLE_EQ(c.st.actual.dataRate, k.actual) << k.kBaud;
    }
    const struct {
        double kHz;
        int m, e;
        double actual;
    } bandwidth[] = {
        {50.0, 3, 3, 58.035714285714285},  {100.0, 0, 3, 101.5625},
        {232.0, 3, 1, 232.14285714285714}, {325.0, 1, 1, 325.0},
        {540.0, 2, 0, 541.6666666666666},  {900.0, 0, 0, 812.5},
    };
    // Bandwidth is 26 MHz / (8 * (4 + M) * 2^E), so larger fields mean a narrower filter. 100 kHz
    // needs a divisor of 32.5, or 4.06 * 2^3, hence M 0 and E 3. 50 and 900 kHz lie beyond the
    // ends and take 58.04 and 812.5 kHz.
    for (const auto& k : bandwidth) {
        c.s.rxFilterBandwidth = k.kHz;
        c.Run();
        EXPECT_EQ((c[reg::MDMCFG4] >> 4) & 3, k.m) << k.kHz;
        EXPECT_EQ(c[reg::MDMCFG4] >> 6, k.e) << k.kHz;
        EXPECT_DOUBLE_EQ(c.st.actual.rxFilterBandwidth, k.actual) << k.kHz;
    }
    const struct {
        double kHz;
        int m, e;
        double actual;
    } deviation[] = {
        {1.5, 0, 0, 1.5869140625}, {5.2, 5, 1, 5.157470703125}, {20.0, 4, 3, 19.04296875},
        {25.4, 0, 4, 25.390625},   {127.0, 2, 6, 126.953125},   {380.0, 7, 7, 380.859375},
    };
    // Deviation is (8 + M) * 2^E * 26 MHz / 2^17. M 4 and E 3 make 96 units of 198.36 Hz, the
    // 19.04 kHz listed for 20 kHz. 1.5 kHz lies below the smallest value, 8 units.
    for (const auto& k : deviation) {
        c.s.deviation = k.kHz;
        c.Run();
        EXPECT_EQ(c[reg::DEVIATN], (k.e << 4) | k.m) << k.kHz; // reserved bits 7 and 3 stay 0
        EXPECT_DOUBLE_EQ(c.st.actual.deviation, k.actual) << k.kHz;
    }
}

TEST(RfCalculation, ChannelNumberMovesTheActualFrequencyNotTheWord)
{
    Calc c(0x8203);
    // 300 does not fit the register: 300 & 0xFF is 0x2C. The closest frequency still uses the full
    // number, 868.29987 + 300 * 0.19995 = 928.28522 MHz.
    c.s.channelNumber = 300;
    c.Run();
    EXPECT_EQ(c[reg::CHANNR], 0x2C);
    EXPECT_EQ(c.Freq(), "21 65 6A"); // channel 0's word for 868.3 MHz
    EXPECT_DOUBLE_EQ(c.st.actual.rfFrequency, 928.2852172851562);

    // -1 goes one spacing down from channel 0, although the register reads 0xFF.
    c.s.channelNumber = -1;
    c.Run();
    EXPECT_EQ(c[reg::CHANNR], 0xFF);
    EXPECT_DOUBLE_EQ(c.st.actual.rfFrequency, 868.0999145507812);
}

TEST(RfCalculation, ModemConfigurationBits)
{
    Calc c(0x8203);
    c.st.block.value[reg::MDMCFG2] = 0x05; // sync bits belong to the test panels
    c.s.modulation = 1;
    c.s.manchester = 1;
    c.s.preset = 5; // "-" row, not a sensitivity row: DC filter off
    c.Run();
    // 0x80 is the DC filter switched off, 0x10 is modulation 1 shifted to bit 4, 0x08 is
    // Manchester coding and 0x05 the bits that were there before.
    EXPECT_EQ(c[reg::MDMCFG2], 0x80 | 0x10 | 0x08 | 0x05);
    // Row 0 is a sensitivity row, so the DC filter bit set by the run before has to be cleared
    // again.
    c.s.preset = 0;
    c.s.manchester = 0;
    c.s.modulation = 3;
    c.Run();
    EXPECT_EQ(c[reg::MDMCFG2], 0x30 | 0x05);
}

TEST(RfCalculation, MskPhaseAndNegativeModulation)
{
    Calc c(0x7302);
    // This first run stores the 38.0859 kHz deviation that the check after the MSK run expects to
    // find unchanged.
    c.Run();
    c.s.modulation = 7;
    // With MSK the register carries the phase instead of the deviation. Only the low byte fits,
    // 0xFE, while the closest values keep 0x1FE; the 99 kHz entered below is ignored.
    c.s.mskPhase = 0x1FE;
    c.s.deviation = 99.0;
    c.Run();
    EXPECT_EQ(c[reg::DEVIATN], 0xFE);
    EXPECT_EQ(c.st.actual.mskPhase, 0x1FE);
    EXPECT_DOUBLE_EQ(c.st.actual.deviation, 38.0859375); // from the earlier calculation

    // A negative modulation writes neither a deviation nor a phase, so the register and the phase
    // both stay as the MSK run left them.
    c.s.modulation = -1;
    c.s.mskPhase = 3;
    c.Run();
    EXPECT_EQ(c[reg::DEVIATN], 0xFE);
    EXPECT_EQ(c.st.actual.mskPhase, 0x1FE);
}

// The registers the optimisation may set, in this order, "EE" where a register was left alone.
std::string Optimised(const Calc& c)
{
    std::string s;
    // This order is the column order of every expected string below, so changing it means
    // reordering those strings.
    for (int r : {reg::FSCTRL1, reg::FREND1, reg::MCSM0, reg::FOCCFG, reg::BSCFG, reg::AGCCTRL2, reg::AGCCTRL1,
                  reg::AGCCTRL0, reg::FSCAL3, reg::FSCAL2, reg::FSCAL1, reg::FSCAL0, reg::FSTEST, reg::TEST2,
                  reg::TEST1, reg::TEST0, reg::FIFOTHR}) {
        s += SpacedHex(&c.st.block.value[r], 1) + (r == reg::FIFOTHR ? "" : " ");
    }
    return s;
}

TEST(RfCalculation, OptimisedValuesByChipRevisionRateAndPreset)
{
    struct Case {
        std::uint32_t chip;
        int revision;
        double rf;
        double rate;
        int preset;
        int modulation;
        const char* expect; // FSCTRL1 FREND1 MCSM0 FOCCFG BSCFG AGCCTRL2/1/0 FSCAL3..0 FSTEST TEST2/1/0 FIFOTHR
    } cases[] = {
        {0x7302, 1, 2433, 2.4, 0, 0, "0C 56 18 15 6C 03 EE 91 A9 0A EE 11 59 86 3D 09 07"},
        {0x7302, 1, 2433, 300, 0, 0, "17 56 18 15 6C C3 EE 91 EA 0A EE 11 59 8E 31 09 07"},
        {0x7302, 2, 2433, 5.99, 0, 0, "0A 56 18 16 6C 03 EE 91 A9 0A EE 11 59 88 31 0B 07"},
        {0x7302, 2, 2433, 6, 0, 0, "0A 56 18 16 6C 43 EE 91 A9 0A EE 11 59 88 31 0B 07"},
        {0x7302, 2, 2433, 260, 0, 0, "0C B6 18 1E 1C C7 EE B2 EA 0A EE 19 59 8F 21 0B 07"},
        {0x7302, 3, 2433, 2.4, 0, 0, "08 56 18 16 6C 03 40 91 A9 0A 00 11 59 88 31 0B 07"},
        {0x7302, 3, 2433, 2.4, 1, 0, "0B 56 18 16 6C 03 40 91 A9 0A 00 11 59 88 31 0B 07"},
        {0x7302, 0, 2433, 100, 2, 0, "06 56 18 16 6C 43 40 91 A9 0A 00 11 59 88 31 0B 07"},
        {0x7302, 3, 2433, 200, 4, 7, "0A B6 18 1D 1C C7 00 B0 EA 0A 00 11 59 88 31 0B 07"},
        {0x7302, 3, 2433, 500, 6, 7, "10 B6 18 1D 1C C7 40 B0 EA 0A 00 19 59 88 31 0B 07"},
        // Revision C of the QX8203 does not depend on the rate above 50 kBaud.
        {0x8203, 1, 868.3, 60, 0, 0, "12 56 18 15 6C 83 EE 91 EA 2A EE 0D 59 8E 31 09 07"},
        {0x8203, 1, 868.3, 400, 0, 0, "12 56 18 15 6C 83 EE 91 EA 2A EE 0D 59 8E 31 09 07"},
        {0x8203, 1, 868.3, 2.9, 0, 0, "0C 56 18 15 6C 03 EE 91 A9 2A EE 0D 59 86 3D 09 07"},
        {0x8203, 2, 868.3, 100, 0, 0, "08 B6 18 1D 1C C7 00 B2 EA 2A 00 11 59 81 35 09 07"},
        {0x8203, 2, 433.92, 200, 8, 7, "0B B6 18 1D 1C C7 00 B2 EA 2A 00 11 59 88 31 09 07"},
        {0x8203, 3, 315, 38.4, 5, 0, "08 56 18 16 6C 43 40 91 E9 2A 00 1F 59 81 35 0B 07"},
        {0x8203, 3, 250, 38.4, 0, 0, "06 56 18 16 6C 43 40 91 E9 2A 00 1F 59 81 35 EE 07"},
        // ASK/OOK below 1.5 kBaud: AGCCTRL0 0x92, FOCCFG bits 1:0 cleared.
        {0x8214, 1, 868, 1.2, 2, 3, "06 56 18 14 6C 03 40 92 E9 2A 00 1F 59 81 35 09 47"},
        {0x8214, 1, 868, 1.2, 0, 1, "06 56 18 16 6C 03 40 91 E9 2A 00 1F 59 81 35 09 47"},
        {0x8214, 1, 433.92, 200, 15, 1, "0C B6 18 1D 1C C7 00 B0 EA 2A 00 1F 59 88 31 09 07"},
        {0x8214, 1, 433.92, 200, 16, 1, "12 B6 18 1D 1C C7 00 B0 EA 2A 00 1F 59 88 31 09 07"},
        {0x8217, 1, 433.92, 200, 16, 1, "0C B6 18 1D 1C C7 00 B0 EA 2A 00 1F 59 88 31 09 07"},
        {0x8214, 1, 431.0, 10, 7, 1, "06 56 18 16 6C 43 40 91 E9 2A 00 1F 59 81 35 09 47"},
        {0x8217, 1, 431.0, 10, 7, 1, "06 56 18 16 6C 43 40 91 E9 2A 00 1F 59 81 35 0B 47"},
        {0x8209, 1, 480, 38.4, 9, 1, "06 56 18 16 6C 43 40 91 E9 0A 00 1F 59 81 35 09 47"},
        {0x8209, 1, 955, 100, 14, 1, "0C B6 18 1D 1C C7 00 B2 AA 2A 00 07 59 81 35 09 47"},
    };
    // Neighbouring rows isolate single rules. For revision 2 of 0x7302, going from 5.99 to 6 kBaud
    // changes only AGCCTRL2, from 03 to 43; for revision 3, going from preset 0 to 1 changes only
    // FSCTRL1, from 08 to 0B.
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.chip << std::dec << " rev " << k.revision << " " << k.rf
                                        << " MHz " << k.rate << " kBaud preset " << k.preset);
        Calc c(k.chip, k.revision);
        for (int r = reg::FSCTRL1; r < reg::kCount; ++r) {
            // The registers left out here belong to the normal calculation and keep their reset
            // values, so the optimisation is tested on an ordinary starting block. The others
            // become 0xEE, which marks a register that no rule wrote.
            if (r != reg::FSCTRL0 && r != reg::MDMCFG4 && r != reg::MDMCFG3 && r != reg::MDMCFG2 && r != reg::MDMCFG1 &&
                r != reg::MDMCFG0 && r != reg::CHANNR && r != reg::DEVIATN && r != reg::FREND0) {
                c.st.block.value[r] = 0xEE;
            }
        }
        c.s.rfFrequency = k.rf;
        c.s.dataRate = k.rate;
        c.s.preset = k.preset;
        c.s.modulation = k.modulation;
        c.Run(true);
        EXPECT_EQ(Optimised(c), k.expect);
    }
}

TEST(RfCalculation, WithoutOptimisationOnlyTheFrequencyRulesTouchCalibration)
{
    Calc qx7302(0x7302);
    std::fill(std::begin(qx7302.st.block.value), std::end(qx7302.st.block.value), 0xEE);
    qx7302.Run(false);
    // 0x7302 has no frequency rule, so without optimisation all of these registers keep the mark.
    EXPECT_EQ(Optimised(qx7302), "EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE");
    EXPECT_DOUBLE_EQ(qx7302.st.actual.ifFrequency, 14 * 26e6 / 1024 / 1000); // FSCTRL1 0xEE: FREQ_IF 14
}

TEST(RfCalculation, CalibrationValuesAtTheirFrequencyLimits)
{
    // Frequencies sit just either side of each limit. On 0x8203 revision 2, TEST0 switches to 0x09
    // around 322.875, 430.5 and 861 MHz, and back to 0x0B around 400 and 800 MHz.
    struct Case {
        std::uint32_t chip;
        int revision;
        double rf;
        double rate;
        int test0, fscal2, fscal3, fscal0; // -1: left as it was (0xEE)
    } cases[] = {
        // clang-format off
        {0x8203, 2, 299.99, 1.2, -1, -1, -1, -1},
        {0x8203, 2, 300.01, 1.2, 0x0B, -1, -1, -1},
        {0x8203, 2, 322.874, 1.2, 0x0B, -1, -1, -1},
        {0x8203, 2, 322.876, 1.2, 0x09, -1, -1, -1},
        {0x8203, 2, 399.99, 1.2, 0x09, -1, -1, -1},
        {0x8203, 2, 400.01, 1.2, 0x0B, -1, -1, -1},
        {0x8203, 2, 430.49, 1.2, 0x0B, -1, -1, -1},
        {0x8203, 2, 430.51, 1.2, 0x09, -1, -1, -1},
        {0x8203, 2, 799.99, 1.2, 0x09, -1, -1, -1},
        {0x8203, 2, 800.01, 1.2, 0x0B, -1, -1, -1},
        {0x8203, 2, 860.99, 1.2, 0x0B, -1, -1, -1},
        {0x8203, 2, 861.01, 1.2, 0x09, -1, -1, -1},
        {0x8203, 1, 861.01, 1.2, -1, -1, -1, -1}, // revision C: no frequency rule
        {0x8214, 1, 299.99, 49.99, -1, 0x2A, 0xE9, 0x1F},
        {0x8214, 1, 371.99, 50.0, 0x09, 0x2A, 0xEA, 0x1F},
        {0x8214, 1, 372.01, 50.0, 0x0B, 0x2A, 0xEA, 0x1F},
        {0x8214, 1, 729.99, 50.0, 0x09, 0x2A, 0xEA, 0x1F},
        {0x8214, 1, 730.01, 50.0, 0x0B, 0x2A, 0xEA, 0x1F},
        {0x8214, 1, 861.01, 50.0, 0x09, 0x2A, 0xEA, 0x1F},
        // No revision condition: a VERSION register below 3 gives the QX8214 a revision of 0 or less.
        {0x8214, -3, 861.01, 50.0, 0x09, 0x2A, 0xEA, 0x1F},
        {0x8214, 0, 322.87, 50.0, 0x0B, 0x2A, 0xEA, 0x1F},
        {0x8217, -1, 863.01, 1.2, 0x09, 0x2A, 0xE9, 0x1F},
        {0x8217, 1, 323.62, 1.2, 0x0B, 0x2A, 0xE9, 0x1F},
        {0x8217, 1, 323.63, 1.2, 0x09, 0x2A, 0xE9, 0x1F},
        {0x8217, 1, 431.49, 1.2, 0x0B, 0x2A, 0xE9, 0x1F},
        {0x8217, 1, 431.51, 1.2, 0x09, 0x2A, 0xE9, 0x1F},
        {0x8217, 1, 862.99, 1.2, 0x0B, 0x2A, 0xE9, 0x1F},
        {0x8217, 1, 863.01, 1.2, 0x09, 0x2A, 0xE9, 0x1F},
        {0x8209, 1, 482.49, 1.2, 0x09, 0x0A, 0xE9, 0x1F},
        {0x8209, 1, 482.51, 1.2, 0x09, 0x2A, 0xE9, 0x1F},
        {0x8209, 1, 699.99, 100, 0x09, 0x2A, 0xEA, 0x1F},
        {0x8209, 1, 700.01, 100, 0x09, 0x0A, 0xAA, 0x07},
        {0x8209, 1, 861.01, 1.2, 0x09, 0x2A, 0xAA, 0x07},
        {0x7302, 3, 2433, 300, -1, -1, -1, -1},
        // clang-format on
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.chip << std::dec << " rev " << k.revision << " " << k.rf
                                        << " MHz " << k.rate << " kBaud");
        Calc c(k.chip, k.revision);
        // Marked before the run so that a register without a matching rule shows 0xEE, the value
        // expect() puts in place of -1.
        for (int r : {reg::TEST0, reg::FSCAL2, reg::FSCAL3, reg::FSCAL0}) {
            c.st.block.value[r] = 0xEE;
        }
        c.s.rfFrequency = k.rf;
        c.s.dataRate = k.rate;
        c.Run(false);
        auto expect = [](int v) { return v < 0 ? 0xEE : v; };
        EXPECT_EQ(c[reg::TEST0], expect(k.test0));
        EXPECT_EQ(c[reg::FSCAL2], expect(k.fscal2));
        EXPECT_EQ(c[reg::FSCAL3], expect(k.fscal3));
        EXPECT_EQ(c[reg::FSCAL0], expect(k.fscal0));
    }
}

TEST(RfCalculation, PowerBandAtItsFrequencyLimits)
{
    struct Case {
        std::uint32_t chip;
        double f;
        int band;
    } cases[] = {
        {0x8203, 900.01, 0}, {0x8203, 900.0, 1},  {0x8203, 750.01, 1}, {0x8203, 750.0, 4},  {0x8203, 400.01, 4},
        {0x8203, 400.0, 5},  {0x8203, 0.0, 5},    {0x8214, 900.01, 6}, {0x8214, 900.0, 7},  {0x8214, 750.0, 8},
        {0x8214, 400.0, 9},  {0x8217, 915.0, 6},  {0x8217, 900.0, 10}, {0x8217, 750.0, 11}, {0x8217, 400.0, 12},
        {0x8209, 960.0, 2},  {0x8209, 750.01, 2}, {0x8209, 750.0, 3},  {0x8209, 470.0, 3},  {0x7302, 2433.0, 13},
        {0x7302, 0.0, 13},   {0x7302, kNaN, 13},  {0x8203, kNaN, 5},
    };
    // A limit itself belongs to the range below it: 900.0 on 0x8203 is still band 1 and 900.01 is
    // band 0. NaN is above no limit and ends in the band for the lowest frequencies, 5.
    for (const Case& k : cases) {
        EXPECT_EQ(vnt::rf::SelectPowerBand(*GetReferenceProfile(k.chip), k.f), k.band)
            << std::hex << k.chip << std::dec << " " << k.f;
    }
}

TEST(RfCalculation, OutputPowerFromTheBandOfTheActualFrequency)
{
    Calc c(0x8203);
    c.s.rfFrequency = 868.0;
    c.s.outputPower = 5; // "-1"
    c.s.paRamping = 1;
    c.Run();
    // 868 MHz lies between 750 and 900 MHz, which is band 1. Its entry 5 ends its ramp at index 7,
    // so PA_POWER becomes 7; without ramping it is 0 and the power byte 3F moves to the front.
    EXPECT_EQ(c.st.powerBand, 1);
    EXPECT_EQ(c.PaTable(), "00 32 34 36 38 3A 3C 3F");
    EXPECT_EQ(c.PaPower(), 7);
    c.s.paRamping = 0;
    c.Run();
    EXPECT_EQ(c.PaTable(), "3F 00 00 00 00 00 00 00");
    EXPECT_EQ(c.PaPower(), 0);
    EXPECT_EQ(c[reg::FREND0] & 0xF8, 0x10); // LODIV_BUF_CURR_TX kept

    // Entry 6 has final index 0 and a ramp of the single byte 00, so ramping yields zeros although
    // the same entry without ramping holds 8E.
    c.s.outputPower = 6; // "0": no ramp steps
    c.s.paRamping = 1;
    c.Run();
    EXPECT_EQ(c.PaTable(), "00 00 00 00 00 00 00 00");
    EXPECT_EQ(c.PaPower(), 0);

    // On-off keying without ramping: entry 0 off, entry 1 the power.
    c.s.outputPower = 5;
    c.s.paRamping = 0;
    c.s.modulation = 3;
    c.Run();
    EXPECT_EQ(c.PaTable(), "00 3F 00 00 00 00 00 00");
    EXPECT_EQ(c.PaPower(), 1);
    // With ramping the ramp itself starts from 0: nothing is shifted.
    c.s.paRamping = 1;
    c.Run();
    EXPECT_EQ(c.PaTable(), "00 32 34 36 38 3A 3C 3F");
    EXPECT_EQ(c.PaPower(), 7);

    // The QX583 parts above 900 MHz take band 6, the QX8214's.
    Calc q(0x8217);
    q.s.rfFrequency = 915.0;
    // The index is applied to the band chosen from the frequency: entry 3 of band 6 is "-10", byte
    // 27, although the same index means "+10" in band 10.
    q.s.outputPower = 3; // "+10" in band 10's list
    q.Run();
    EXPECT_EQ(q.st.powerBand, 6);
    EXPECT_EQ(q.PaTable(), "27 00 00 00 00 00 00 00");

    // QX7302: PA_POWER is always 0; its ramps end at index 0, so ramping gives all zero.
    Calc r(0x7302);
    r.s.outputPower = 17;
    r.Run();
    EXPECT_EQ(r.PaTable(), "FF 00 00 00 00 00 00 00");
    r.s.paRamping = 1;
    r.Run();
    EXPECT_EQ(r.PaTable(), "00 00 00 00 00 00 00 00");
    EXPECT_EQ(r.PaPower(), 0);
}

TEST(RfCalculation, OutputPowerIndexOutsideTheBandGivesNoPower)
{
    // Bands 6 to 9, which the QX8214 uses, have nine entries each, so 9 is the first index past
    // the end.
    for (int index : {-1, 9, 18, 1 << 30}) {
        SCOPED_TRACE(index);
        Calc c(0x8214);
        c.s.outputPower = index;
        c.s.paRamping = 1;
        // The run still succeeds; a bad index falls back to all-zero power bytes and PA_POWER 0,
        // even though ramping is on.
        c.Run();
        EXPECT_EQ(c.PaTable(), "00 00 00 00 00 00 00 00");
        EXPECT_EQ(c.PaPower(), 0);
    }
}

// Any entered value gives registers without a fault and closest values that are finite numbers.
void ExpectFiniteActuals(const Calc& c)
{
    const CNormalViewSettings& a = c.st.actual;
    for (double v : {a.rfFrequency, a.channelSpacing, a.dataRate, a.rxFilterBandwidth, a.deviation, a.ifFrequency}) {
        EXPECT_TRUE(std::isfinite(v)) << v;
    }
}

TEST(RfCalculation, UnusableCrystalLeavesCrystalFieldsZero)
{
    for (double xtal : {0.0, -26.0, kNaN, kInf, -kInf}) {
        SCOPED_TRACE(xtal);
        Calc c(0x8203);
        c.s.xtalFrequency = xtal;
        // A nonzero channel makes sure that the spacing, too, is 0 without a usable crystal;
        // otherwise the closest frequency would not be exactly 0.
        c.s.channelNumber = 10;
        c.Run(true);
        ExpectFiniteActuals(c);
        EXPECT_EQ(c.Freq(), "00 00 00");
        EXPECT_EQ(c[reg::MDMCFG0], 0);
        EXPECT_EQ(c[reg::MDMCFG3], 0);
        EXPECT_EQ(c[reg::MDMCFG4], 0x00);
        EXPECT_EQ(c[reg::DEVIATN], 0x00);
        // The closest RF frequency, 0, lies outside every band, so the settings check reports it.
        EXPECT_EQ(c.st.actual.rfFrequency, 0.0);
        EXPECT_EQ(c.st.actual.dataRate, 0.0);
        EXPECT_EQ(c.st.actual.rxFilterBandwidth, 0.0);
        EXPECT_EQ(c.st.actual.ifFrequency, 0.0);
    }
}

TEST(RfCalculation, ZeroAndOutOfRangeInputs)
{
    struct Case {
        const char* what;
        void (*set)(CNormalViewSettings&);
        void (*check)(const Calc&);
    } cases[] = {
        {"data rate 0: the lowest rate", [](CNormalViewSettings& s) { s.dataRate = 0.0; },
         [](const Calc& c) {
             EXPECT_EQ(c[reg::MDMCFG3], 0);
             EXPECT_EQ(c[reg::MDMCFG4] & 0x0F, 0);
             // 256 * 26 MHz / 2^28 is about 0.0248 kBaud, the rate with mantissa and exponent both
             // 0.
             EXPECT_DOUBLE_EQ(c.st.actual.dataRate, 256 * 26e6 / 268435456.0 / 1000);
         }},
        {"negative data rate: the lowest rate", [](CNormalViewSettings& s) { s.dataRate = -38.4; },
         [](const Calc& c) { EXPECT_EQ(c[reg::MDMCFG3], 0); }},
        {"huge data rate: the highest rate", [](CNormalViewSettings& s) { s.dataRate = 1e12; },
         [](const Calc& c) {
             EXPECT_EQ(c[reg::MDMCFG3], 255);
             EXPECT_EQ(c[reg::MDMCFG4] & 0x0F, 15);
             EXPECT_GT(c.st.actual.dataRate, 505.0);
         }},
        {"infinite and NaN data rates", [](CNormalViewSettings& s) { s.dataRate = kInf; },
         [](const Calc& c) { EXPECT_EQ(c[reg::MDMCFG3], 255); }},
        {"NaN data rate", [](CNormalViewSettings& s) { s.dataRate = kNaN; },
         [](const Calc& c) { EXPECT_EQ(c[reg::MDMCFG3], 0); }},
        {"channel spacing 0", [](CNormalViewSettings& s) { s.channelSpacing = 0.0; },
         [](const Calc& c) {
             EXPECT_EQ(c[reg::MDMCFG0], 0);
             EXPECT_EQ(c[reg::MDMCFG1] & 3, 0);
         }},
        {"bandwidth 0: the widest filter", [](CNormalViewSettings& s) { s.rxFilterBandwidth = 0.0; },
         [](const Calc& c) {
             // 0 does not continue the trend of small values: 1e-300 takes the narrowest filter
             // with both fields at 3, while 0, negative numbers and NaN take the widest.
             EXPECT_EQ(c[reg::MDMCFG4] >> 4, 0);
             EXPECT_DOUBLE_EQ(c.st.actual.rxFilterBandwidth, 812.5);
         }},
        {"negative bandwidth", [](CNormalViewSettings& s) { s.rxFilterBandwidth = -100.0; },
         [](const Calc& c) { EXPECT_EQ(c[reg::MDMCFG4] >> 4, 0); }},
        {"NaN bandwidth", [](CNormalViewSettings& s) { s.rxFilterBandwidth = kNaN; },
         [](const Calc& c) { EXPECT_EQ(c[reg::MDMCFG4] >> 4, 0); }},
        {"tiny bandwidth: the narrowest filter", [](CNormalViewSettings& s) { s.rxFilterBandwidth = 1e-300; },
         [](const Calc& c) { EXPECT_EQ(c[reg::MDMCFG4] >> 4, 0x0F); }},
        {"RF frequency beyond the word: saturated, outside every band",
         [](CNormalViewSettings& s) { s.rfFrequency = 1e15; },
         [](const Calc& c) {
             EXPECT_EQ(c.Freq(), "FF FF FF");
             // Three bytes reach only about 6656 MHz at a 26 MHz crystal, so a result above 1e5
             // MHz shows that the closest frequency is taken from a wider number and not from the
             // bytes.
             EXPECT_GT(c.st.actual.rfFrequency, 1e5);
         }},
        {"negative RF frequency", [](CNormalViewSettings& s) { s.rfFrequency = -5.0; },
         [](const Calc& c) { EXPECT_LT(c.st.actual.rfFrequency, 0.0); }},
        {"NaN RF frequency", [](CNormalViewSettings& s) { s.rfFrequency = kNaN; },
         [](const Calc& c) {
             EXPECT_EQ(c.Freq(), "00 00 00");
             EXPECT_EQ(c.st.actual.rfFrequency, 0.0);
         }},
        {"huge deviation", [](CNormalViewSettings& s) { s.deviation = kInf; },
         [](const Calc& c) { EXPECT_EQ(c[reg::DEVIATN], 0x77); }},
        {"huge channel number", [](CNormalViewSettings& s) { s.channelNumber = 0x7FFFFFFF; },
         [](const Calc& c) {
             EXPECT_EQ(c[reg::CHANNR], 0xFF);
             // 2147483647 channels at about 0.2 MHz come to some 4.3e8 MHz, so the product has to
             // be formed in floating point.
             EXPECT_GT(c.st.actual.rfFrequency, 1e8);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Calc c(0x8203);
        k.set(c.s);
        c.Run(true);
        ExpectFiniteActuals(c);
        k.check(c);
    }
}

TEST(RfCalculation, TruncationIsDefinedForEveryDouble)
{
    // Converting a NaN or an out-of-range double to int is undefined in C++, so the function has
    // to sort these out before the cast. NaN gives 0, and values too large in either direction
    // stop at the int limits.
    EXPECT_EQ(vnt::rf::TruncToInt32(2015.99), 2015);
    EXPECT_EQ(vnt::rf::TruncToInt32(-2.7), -2);
    EXPECT_EQ(vnt::rf::TruncToInt32(kNaN), 0);
    EXPECT_EQ(vnt::rf::TruncToInt32(kInf), 2147483647);
    EXPECT_EQ(vnt::rf::TruncToInt32(-kInf), -2147483647 - 1);
    EXPECT_EQ(vnt::rf::TruncToInt32(3e9), 2147483647);
    EXPECT_EQ(vnt::rf::TruncToInt32(2147483647.5), 2147483647);
}

TEST(RfCalculation, TestPanelRegistersMergeIntoTheBlock)
{
    // Tabs 0 and 1 take the sync bits from byte 3 of this list, and byte 4, 0x99, goes to DEVIATN
    // when the signal is unmodulated.
    const std::uint8_t simple[] = {0x00, 0x0D, 0x06, 0x03, 0x99};
    // Tabs 2 to 4 take the sync bits from byte 0. Byte 1, 0x40, replaces the upper bits of MDMCFG1
    // while the channel spacing exponent 2 stays, giving 0x42.
    const std::uint8_t packet[] = {0x03, 0x40, 0x04, 0x05, 0x06, 0x00, 0x3D, 0x00};
    struct Case {
        int tab;
        const std::uint8_t* list;
        std::size_t size;
        bool unmodulated;
        int mdmcfg2, mdmcfg1, deviatn;
    } cases[] = {
        {0, simple, 4, false, 0x83, 0x22, 0x44},
        {1, simple, 5, false, 0x83, 0x22, 0x44},
        {1, simple, 5, true, 0x83, 0x22, 0x99},
        {2, packet, 8, false, 0x83, 0x42, 0x44},
        {3, packet, 8, false, 0x83, 0x42, 0x44},
        {4, packet, 8, false, 0x83, 0x42, 0x44},
        {2, nullptr, 0, false, 0x80, 0x22, 0x44},
        {1, simple, 4, true, 0x80, 0x22, 0x44}, // too short for the unmodulated bytes
        {-1, packet, 8, false, 0x80, 0x22, 0x44},
    };
    // Rows with a null list, a list too short for the unmodulated case or tab -1 leave the block
    // unmerged: the sync bits stay 0 and DEVIATN keeps 0x44.
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << k.tab << " unmodulated " << k.unmodulated);
        Calc c(0x7302);
        c.st.block.value[reg::MDMCFG2] = 0x00;
        c.s.preset = 1; // a current row: DEM_DCFILT_OFF set
        const vnt::rf::TestPanelRegisters panel{k.tab, k.list, k.size, k.unmodulated};
        c.Run(false, &panel);
        EXPECT_EQ(c[reg::MDMCFG2], k.mdmcfg2);
        EXPECT_EQ(c[reg::MDMCFG1], k.mdmcfg1);
        EXPECT_EQ(c[reg::DEVIATN], k.deviatn);
    }
}

// The last rows: a typed "nan1" or "inf1" reads as a frequency that is not a number or infinite;
// chips whose offset does not depend on the frequency still go by the rate, the QX8203 takes its
// upper range.
TEST(RfCalculation, RssiOffsetByChipFrequencyAndRate)
{
    struct Case {
        std::uint32_t chip;
        double rf, rate;
        int offset;
    } cases[] = {
        {0x7302, 2433, 2.4, 71}, {0x7302, 2433, 2.41, 69}, {0x7302, 2433, 10, 69},   {0x7302, 2433, 10.01, 72},
        {0x8203, 433, 64.9, 75}, {0x8203, 433, 65, 76},    {0x8203, 433, 115, 77},   {0x8203, 433, 165, 78},
        {0x8203, 433, 215, 79},  {0x8203, 433, 500, 79},   {0x8203, 749.9, 1.2, 75}, {0x8203, 750, 1.2, 74},
        {0x8203, 868, 65, 75},   {0x8203, 868, 165, 77},   {0x8203, 868, 215, 78},   {0x8203, 868, 374.9, 78},
        {0x8203, 868, 375, 77},  {0x8209, 480, 64.9, 75},  {0x8209, 955, 65, 79},    {0x8214, 315, 500, 74},
        {0x8217, 868, 1.2, 74},  {0x7302, kNaN, 2.4, 71},  {0x7302, kInf, 2.4, 71},  {0x8209, kNaN, 1.2, 75},
        {0x8203, kNaN, 1.2, 74},
    };
    // The limits differ by chip: on 0x7302 a rate of exactly 2.4 or 10 still belongs to the lower
    // range, while on 0x8203 exactly 65 already starts the next one.
    for (const Case& k : cases) {
        CNormalViewSettings s;
        s.rfFrequency = k.rf;
        s.dataRate = k.rate;
        EXPECT_EQ(vnt::rf::GetRssiOffset(s, *GetReferenceProfile(k.chip)), k.offset)
            << std::hex << k.chip << std::dec << " " << k.rf << " MHz " << k.rate << " kBaud";
    }
}

TEST(RfCalculation, PaRampingLimitDecision)
{
    const RfChipProfile& qx8203 = *GetReferenceProfile(0x8203);
    CNormalViewSettings s;
    s.paRamping = 1;
    // Ramping alone does not trigger the check; the chip must call for it too, and 0x8214 does
    // not.
    EXPECT_TRUE(vnt::rf::NeedsPaRampingLimitCheck(s, qx8203));
    EXPECT_FALSE(vnt::rf::NeedsPaRampingLimitCheck(s, *GetReferenceProfile(0x8214)));
    s.paRamping = 0;
    EXPECT_FALSE(vnt::rf::NeedsPaRampingLimitCheck(s, qx8203));

    struct Case {
        int selected, limit;
        bool ask;
        // Meaningful only when ask is true; otherwise it is -1.
        int indexOnYes;
    } cases[] = {
        {5, -1, false, -1},                   // "-1" is not above the limit
        {0, -1, false, -1}, {6, -1, true, 5}, // "0": keep ramping at "-1"
        {9, -1, true, 5},                     // "+10"
        {9, -12, true, 2},                    // the next entry at or below the limit, "-15"
        {9, -30, true, 0},                    // found only when the search wraps round to entry 0
        {9, -100, true, 6},                   // nothing at or below the limit: the entry "0"
        {-1, -1, true, 5},                    // no selection reads as 0 dBm
        {40, -1, true, 5},
    };
    for (const Case& k : cases) {
        // No band is passed in. Bands 0, 1, 4 and 5, which 0x8203 uses, carry the same labels, so
        // an index means the same level in each. With entry 9, +10, selected and a limit of -12,
        // the entry -10 is still too high and -15 at index 2 is taken.
        const vnt::rf::PaRampingLimitDecision d = vnt::rf::CheckPaRampingLimit(qx8203, k.selected, k.limit);
        EXPECT_EQ(d.ask, k.ask) << k.selected << " " << k.limit;
        EXPECT_EQ(d.indexOnYes, k.indexOnYes) << k.selected << " " << k.limit;
    }
}

} // namespace

// The four-wire calculation against worked examples: frequency words, data rates, deviation and
// pull-in, the band tables, the checks, the components, the wideband and transmitter differences,
// and the diagnose averages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "oldstudio/calc/fourwire.h"

namespace vnt::old {
namespace {

// Checks the four-wire calculation, which takes settings, a register array and the previous
// current, and returns messages, component texts, enable flags, corrected settings and a current
// estimate. A test starts from the Base settings, changes a few fields, runs the calculation and
// compares registers by address. The register array is input as well as output: what a chip does
// not calculate stays in it, so tests seed it with a marker where that matters. Corrections come
// back in the outcome and leave the caller's settings as they were.
bool Shown(const FourWireOutcome& o, const char* text)
{
    return std::find(o.messages.begin(), o.messages.end(), text) != o.messages.end();
}

// Gives "?" for an id without an entry, so an expected part that is absent fails as a plain text
// mismatch.
std::string Component(const FourWireOutcome& o, int id)
{
    for (const auto& c : o.components)
        if (c.id == id)
            return c.text;
    return "?";
}

// An id without an entry counts as enabled, so EXPECT_FALSE passes only on an explicit entry that
// switches the control off. If an id were listed twice, the first entry would decide.
bool Enabled(const FourWireOutcome& o, int id)
{
    for (const auto& [cid, on] : o.enable)
        if (cid == id)
            return on;
    return true;
}

// 868 MHz GFSK transceiver at 14.7456 MHz, 4.8 kBaud, 4.95 kHz, 25 kHz spacing.
FourWireSettings Base(FourWireChip chip = FourWireChip::QX9356)
{
    // Fields not set here, among them xtalMHz, mode and outputPowerDbm, keep the defaults of
    // FourWireSettings. A change of those defaults shifts expected values below.
    FourWireSettings s;
    s.chip = chip;
    s.rfAMHz = s.rfBMHz = 869.3125;
    s.rfATx = 1;
    s.rfBTx = 0;
    s.freqSepKHz = 4.95;
    s.dataRateKBaud = 4.8;
    s.modulation = kFwGfsk;
    s.accurate = 1;
    // An index, not a width in kHz: it picks a receive bandwidth on the QX9361, where the tests
    // use 0 to 3, and a channel spacing on the others, where 2 is the 25 kHz named above.
    s.spacing = chip == FourWireChip::QX9361 ? 0 : 2;
    s.xtalPpm = 5;
    return s;
}

FourWireOutcome Calc(const FourWireSettings& s, FourWireRegs& regs)
{
    // The previous current is 0 here, so tests that look at the current call CalcFourWire directly
    // with a recognisable value such as 3.25 or 99.
    return CalcFourWire(s, regs, 0);
}

// ifMHz works as a flag: zero makes frequency A a transmit frequency, another value makes it a
// receive frequency. f2, f1 and f0 are the bytes of the word from high to low.
struct WordCase {
    double rf, ifMHz;
    int dithering;
    std::uint32_t f2, f1, f0;
};

TEST(FourWireCalc, FrequencyWords)
{
    // 14.7456 / 48 = 0.3072 MHz. Receiving puts the word below the transmit word of the same
    // frequency: 0x3A343B - 0x3A2EE5 = 0x556 steps. The lowest bit follows the dithering, set in
    // the two cases with 1 and clear in the 433.92 MHz case.
    const double ifHz = 14.7456 / 48;
    const WordCase cases[] = {
        {869.3125, 0, 1, 0x3A, 0x34, 0x3B},
        {869.3125, ifHz, 1, 0x3A, 0x2E, 0xE5},
        {433.92, 0, 0, 0x3A, 0x1A, 0xAA},
    };
    for (const auto& c : cases) {
        FourWireSettings s = Base();
        s.rfAMHz = c.rf;
        s.rfATx = c.ifMHz == 0;
        s.dithering = c.dithering;
        FourWireRegs r{};
        Calc(s, r);
        EXPECT_EQ(r[0x04], c.f2) << c.rf;
        EXPECT_EQ(r[0x05], c.f1) << c.rf;
        EXPECT_EQ(r[0x06], c.f0) << c.rf;
    }
    // The transmitter has no IF even with the hidden role radios on receive.
    FourWireSettings t = Base(FourWireChip::QX9383);
    t.rfATx = 0;
    FourWireRegs r{};
    Calc(t, r);
    EXPECT_EQ(r[0x04], 0x3Au);
    EXPECT_EQ(r[0x05], 0x34u);
    EXPECT_EQ(r[0x06], 0x3Bu);
}

TEST(FourWireCalc, DataRateTablesAndSnapping)
{
    const std::size_t sizes[] = {27, 28, 28, 28, 28, 27, 26};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(DataRateTable(kPreferredCrystals[i]).size(), sizes[i]) << kPreferredCrystals[i];
    // The computed rates equal the decimals a user types.
    const std::vector<double> t = DataRateTable(14.7456);
    // Compared exactly, not within a tolerance: a rate that came out one rounding error away from
    // 4.8 would fail here.
    EXPECT_EQ(t.front(), 1.8);
    EXPECT_EQ(t[4], 4.8);
    EXPECT_EQ(t[7], 9.216);
    EXPECT_EQ(t.back(), 153.6);

    struct RateCase {
        double xtal, entered, shown;
        std::uint32_t clock;
    };
    // An entered rate snaps to the nearest one the crystal can make, so 5.0 becomes 4.8. For 13.56
    // MHz the nominal rates shrink by 13.56 / 14.7456: 122.88 turns into 113.0, which is 2.2 from
    // the entered 115.2, while 115.2 itself would turn into 105.94.
    const RateCase cases[] = {
        {14.7456, 4.8, 4.8, 0x3A},
        {14.7456, 5.0, 4.8, 0x3A},
        {4.9152, 153.6, 122.88, 0x20},
        {13.56, 4.8, 4.8 * 13.56 / 14.7456, 0x3A},
        // Snapped once to 122.88 kBaud of the nominal crystal: both channels take its divider.
        {13.56, 115.2, 122.88 * 13.56 / 14.7456, 0x2C},
    };
    for (const auto& c : cases) {
        FourWireSettings s = Base();
        s.xtalMHz = c.xtal;
        s.dataRateKBaud = c.entered;
        FourWireRegs r{};
        const FourWireOutcome o = Calc(s, r);
        EXPECT_DOUBLE_EQ(o.settings.dataRateKBaud, c.shown) << c.entered;
        EXPECT_EQ(r[0x07], c.clock) << c.entered;
        EXPECT_EQ(r[0x0B], c.clock) << c.entered;
    }
    EXPECT_EQ(DataRateDivider(22), 1536);
    EXPECT_EQ(CrystalClass(13.56), 5);
    EXPECT_EQ(CrystalClass(6.144), 2); // a boundary belongs to the upper class
    char buf[32];
    FourWireSettings s = Base();
    s.xtalMHz = 13.56;
    FourWireRegs r{};
    // 4.8 x 13.56 / 14.7456 = 4.4140625, which four decimals round up to 4.4141.
    std::snprintf(buf, sizeof buf, "%.4f", Calc(s, r).settings.dataRateKBaud);
    EXPECT_STREQ(buf, "4.4141");
}

TEST(FourWireCalc, DeviationAndPullIn)
{
    // The three calculations share r. Register 0x0E holds 0x8B after the first one, so the 0x00
    // expected after the second has to be written by the calculation, not left over from the
    // start.
    FourWireRegs r{};
    FourWireOutcome o = Calc(Base(), r);
    EXPECT_EQ(r[0x0E], 0x8Bu);
    EXPECT_EQ(r[0x0F], 0xC6u);
    EXPECT_DOUBLE_EQ(o.settings.freqSepKHz, 4.95);

    // No separation with FSK: no pull-in steps, and no undefined conversion on the way.
    FourWireSettings s = Base();
    s.modulation = kFwFsk;
    s.freqSepKHz = 0;
    o = Calc(s, r);
    EXPECT_EQ(r[0x0F], 0xC0u);
    EXPECT_EQ(r[0x0E], 0x00u);
    // Below the smallest step the separation quantises to 0 in the low band.
    s.rfAMHz = s.rfBMHz = 433.92;
    // FSK is still set from the step before. The corrected separation must be exactly 0, and
    // register 0x0F again carries no low-order steps.
    s.freqSepKHz = 0.1;
    s.accurate = 0;
    o = Calc(s, r);
    EXPECT_EQ(o.settings.freqSepKHz, 0);
    EXPECT_EQ(r[0x0F], 0x40u);
}

TEST(FourWireCalc, OokAtTopRate)
{
    FourWireSettings s = Base();
    s.modulation = kFwOok;
    s.dataRateKBaud = 115.2;
    FourWireRegs r{};
    const FourWireOutcome o = Calc(s, r);
    EXPECT_EQ(r[0x10], 0x80u);
    EXPECT_EQ(r[0x0F], 0x2Bu);
    EXPECT_EQ(r[0x13], 0x12u);
    EXPECT_EQ(r[0x14], 0x18u);
    EXPECT_EQ(r[0x0E], 0x00u);
    // Corrections for the next calculation: no separation, widest spacing, both disabled.
    EXPECT_EQ(o.settings.freqSepKHz, 0);
    // The widest choice depends on the chip: index 7 here, index 3 on the QX9361.
    EXPECT_EQ(o.settings.spacing, 7);
    EXPECT_FALSE(Enabled(o, kIdSpacingCombo));
    EXPECT_FALSE(Enabled(o, kIdSeparationEdit));
}

TEST(FourWireCalc, PowerAndPllBandwidth)
{
    struct PowerCase {
        FourWireChip chip;
        double rf, dbm;
        std::uint32_t pa;
        const char* warning;
    };
    // The limits depend on chip and band. The QX9356 warns at 7 dBm but not at 5 in the 868 MHz
    // band; the QX9383 warns at 9 dBm there, yet takes 9 dBm at 433.92 MHz without a message. A
    // null warning means that neither message may appear.
    const PowerCase cases[] = {
        {FourWireChip::QX9356, 868, 7, 0xF0, kMsgMaxPower5}, {FourWireChip::QX9356, 868, 5, 0xB0, nullptr},
        {FourWireChip::QX9383, 868, 9, 0xFF, kMsgMaxPower8}, {FourWireChip::QX9383, 433.92, 8, 0xFF, nullptr},
        {FourWireChip::QX9383, 433.92, 9, 0xE0, nullptr},
    };
    for (const auto& c : cases) {
        FourWireSettings s = Base(c.chip);
        s.rfAMHz = s.rfBMHz = c.rf;
        s.outputPowerDbm = c.dbm;
        FourWireRegs r{};
        const FourWireOutcome o = Calc(s, r);
        EXPECT_EQ(r[0x1C], c.pa) << c.dbm;
        EXPECT_EQ(Shown(o, kMsgMaxPower5) || Shown(o, kMsgMaxPower8), c.warning != nullptr);
        if (c.warning) {
            // The comparison above accepts either message, so this one pins down which limit was
            // reported.
            EXPECT_TRUE(Shown(o, c.warning));
        }
    }
    FourWireSettings s = Base();
    s.outputPowerDbm = 11; // outside the table: register and current kept
    // Transmit mode is chosen because its current estimate depends on the output power.
    s.mode = kFwTx;
    FourWireRegs r{};
    r[0x1C] = 0x5A;
    EXPECT_EQ(CalcFourWire(s, r, 3.25).currentMa, 3.25);
    EXPECT_EQ(r[0x1C], 0x5Au);

    // r is carried through these three calculations, and 0x1A goes from 174 to 146 to 0x9E (158),
    // so it is computed anew from chip and spacing on each call.
    Calc(Base(), r);
    EXPECT_EQ(r[0x1A], 174u);
    Calc(Base(FourWireChip::QX9383), r);
    EXPECT_EQ(r[0x1A], 146u);
    s = Base();
    s.spacing = 0;
    Calc(s, r);
    EXPECT_EQ(r[0x1A], 0x9Eu);
}

TEST(FourWireCalc, SpuriousAndUncertainty)
{
    struct Case {
        double rf, ppm;
        bool spurious, uncertainty;
    };
    // 59 x 14.7456 = 869.9904 MHz, so 869.99 MHz sits 0.4 kHz from a crystal harmonic and 870.1
    // MHz about 110 kHz away. The widths in Hz are separation plus rate plus twice the crystal
    // error: 4950 + 4800 + 2 x 4346.5625 = 18443.125 at 5 ppm. The limit for 25 kHz spacing lies
    // between that and the 10 ppm width.
    const Case cases[] = {
        {869.99, 0, true, false},
        {870.1, 0, false, false},
        {869.3125, 5, false, false}, // 18443.125 Hz
        {869.3125, 10, false, true}, // 27136.25 Hz
    };
    for (const auto& c : cases) {
        FourWireSettings s = Base();
        s.rfAMHz = s.rfBMHz = c.rf;
        s.xtalPpm = c.ppm;
        FourWireRegs r{};
        const FourWireOutcome o = Calc(s, r);
        EXPECT_EQ(Shown(o, kMsgFourWireSpurious), c.spurious) << c.rf;
        EXPECT_EQ(Shown(o, kMsgFourWireUncertainty), c.uncertainty) << c.ppm;
    }
    // 12.5 kHz selectivity above 500 MHz becomes sensitivity; TX disables DCLK squelch.
    FourWireSettings s = Base();
    s.rfAMHz = s.rfBMHz = 868;
    s.spacing = 0;
    s.mode = kFwTx;
    s.dclkSquelch = 1;
    FourWireRegs r{};
    const FourWireOutcome o = Calc(s, r);
    EXPECT_EQ(o.settings.spacing, 1);
    EXPECT_EQ(o.settings.dclkSquelch, 0);
    EXPECT_FALSE(Enabled(o, kIdDclkCheck));
}

TEST(FourWireCalc, LoopFilterAndComponents)
{
    struct Case {
        double rate;
        const char *c6, *c7, *c8, *r2, *r3;
    };
    // Doubling the rate takes the capacitors to the series values near half, 3900 to 2200 for
    // example, and raises the resistors by roughly the square root of two, 2.2 to 3.3.
    const Case cases[] = {
        {4.8, "100.0", "3900.0", "1000.0", "2.2", "6.8"},
        {9.6, "56.0", "2200.0", "560.0", "3.3", "10.0"},
    };
    for (const auto& c : cases) {
        FourWireSettings s = Base();
        s.dataRateKBaud = c.rate;
        FourWireRegs r{};
        const FourWireOutcome o = Calc(s, r);
        EXPECT_EQ(Component(o, 1067), c.c6);
        EXPECT_EQ(Component(o, 1066), c.c7);
        EXPECT_EQ(Component(o, 1065), c.c8);
        EXPECT_EQ(Component(o, 1410), c.r2);
        EXPECT_EQ(Component(o, 1411), c.r3);
    }
    // A slow crystal makes C7 far above the series: the largest part is shown.
    FourWireSettings s = Base();
    s.xtalMHz = 4.0;
    s.dataRateKBaud = 2.4;
    FourWireRegs r{};
    FourWireOutcome o = Calc(s, r);
    EXPECT_EQ(Component(o, 1066), "8200.0");
    s = Base();
    s.rfAMHz = s.rfBMHz = 433.92;
    o = Calc(s, r);
    EXPECT_EQ(Component(o, 1073), "DNM");
    EXPECT_EQ(Component(o, 1451), "nH");
    // The list has 15 entries in all, since unit texts such as "nH" are entries with ids of their
    // own.
    EXPECT_EQ(o.components.size(), 15u);
}

TEST(FourWireCalc, WidebandDifferences)
{
    struct Case {
        int bw;
        double rf;
        std::uint32_t filter, vga3, vga4, frontend;
    };
    // The filter and gain values change with the bandwidth index. The front end value depends on
    // both: 0x76 for the two 868 MHz cases, but 0xB0 and 0x78 for the two at 433.92 MHz.
    const Case cases[] = {
        {0, 868, 0x25, 0x2D, 0x29, 0x76},
        {1, 433.92, 0x22, 0x2F, 0x2F, 0xB0},
        {2, 868, 0x01, 0x30, 0x35, 0x76},
        {3, 433.92, 0x00, 0x33, 0x3D, 0x78},
    };
    for (const auto& c : cases) {
        FourWireSettings s = Base(FourWireChip::QX9361);
        s.rfAMHz = s.rfBMHz = c.rf;
        s.spacing = c.bw;
        FourWireRegs r{};
        const FourWireOutcome o = Calc(s, r);
        EXPECT_EQ(r[0x10], c.filter) << c.bw;
        EXPECT_EQ(r[0x13], c.vga3) << c.bw;
        EXPECT_EQ(r[0x14], c.vga4) << c.bw;
        EXPECT_EQ(r[0x16], c.frontend) << c.bw;
        EXPECT_EQ(r[0x1A], 174u) << c.bw;
        // Index 0 at 868 MHz stays 0 here, while on the QX9356 the same input is corrected to 1.
        EXPECT_EQ(o.settings.spacing, c.bw); // no 12.5 kHz rule
    }
    FourWireSettings s = Base(FourWireChip::QX9361);
    s.modulation = kFwOok;
    FourWireRegs r{};
    const FourWireOutcome o = Calc(s, r);
    EXPECT_EQ(o.settings.spacing, 3);
    EXPECT_EQ(o.settings.dataFormat, 1);
    EXPECT_EQ(o.settings.freqSepKHz, 0);
    EXPECT_FALSE(Enabled(o, kIdBandwidthCombo));
    EXPECT_FALSE(Enabled(o, kIdDataFormatCombo));
}

TEST(FourWireCalc, TransmitterRegisters)
{
    struct Case {
        int comboMode, rfSelect;
        std::uint32_t main;
    };
    // rfSelect 1 adds 0x40: 0x81 becomes 0xC1. Combo modes 0 and 1 give the same 0xC1. The combo
    // index is the transmitter's own numbering and has to pass through QX9383ModeToFourWire before
    // it goes into mode.
    const Case cases[] = {{0, 0, 0x81}, {0, 1, 0xC1}, {2, 0, 0x1F}, {1, 1, 0xC1}};
    for (const auto& c : cases) {
        FourWireSettings s = Base(FourWireChip::QX9383);
        s.mode = QX9383ModeToFourWire(c.comboMode);
        s.rfSelect = c.rfSelect;
        FourWireRegs r{};
        // A marker that differs from zero, so that a register set to 0 by mistake can be told from
        // one left alone.
        r.fill(0xEE);
        Calc(s, r);
        EXPECT_EQ(r[0x00], c.main);
        // Registers the transmitter does not calculate keep what the image holds.
        for (std::size_t a : {0x03, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x16, 0x1D, 0x1E, 0x1F})
            EXPECT_EQ(r[a], 0xEEu) << a;
        EXPECT_EQ(r[0x02], 0x2Du);
        EXPECT_EQ(r[0x1B], 0x3Cu);
    }
    FourWireSettings s = Base(FourWireChip::QX9383);
    s.modulation = kFwOok;
    s.lockIndicator = QX9383LockToFourWire(3);
    s.mode = QX9383ModeToFourWire(1);
    FourWireRegs r{};
    const FourWireOutcome o = Calc(s, r);
    EXPECT_EQ(r[0x0E], 0u);
    EXPECT_EQ(r[0x01], 0x4Au);
    EXPECT_EQ(r[0x0D], 0x04u);
    EXPECT_EQ(o.settings.dataFormat, 1);
    EXPECT_FALSE(Enabled(o, kIdSeparationEdit));
}

TEST(FourWireCalc, CurrentByMode)
{
    struct Case {
        FourWireChip chip;
        int mode;
        double xtal, ma;
    };
    // The oscillator current is tabulated per crystal: 14.7456 MHz has an entry for the QX9356,
    // 9.8304 MHz has none and reads 0.
    const Case cases[] = {
        {FourWireChip::QX9356, kFwRx, 14.7456, 19.9},        {FourWireChip::QX9356, kFwPowerDown, 14.7456, 0.0002},
        {FourWireChip::QX9356, kFwXoscCore, 14.7456, 0.077}, {FourWireChip::QX9356, kFwXoscCore, 9.8304, 0},
        {FourWireChip::QX9383, kFwXoscCore, 12.288, 0.18},   {FourWireChip::QX9356, kFwAutoPowerUp, 14.7456, 0},
        {FourWireChip::QX9356, kFwTx, 14.7456, 20.5},
    };
    for (const auto& c : cases) {
        FourWireSettings s = Base(c.chip);
        s.mode = c.mode;
        s.xtalMHz = c.xtal;
        FourWireRegs r{};
        // The 99 must never come back. A mode or crystal without a figure gives 0, unlike an
        // output power outside the table, which keeps the previous current.
        EXPECT_EQ(CalcFourWire(s, r, 99).currentMa, c.ma) << c.mode;
    }
}

TEST(FourWireCalc, DiagnoseAverages)
{
    FourWireSettings s = Base();
    s.rfAMHz = s.rfBMHz = 868;
    const std::uint8_t rss[5] = {20, 20, 20, 20, 22};
    // Signed bytes: -3 four times and -2 once, a mean of -2.8. Read as unsigned, 0xFD would be 253
    // and the frequency error would come out large and positive.
    const std::uint8_t afc[5] = {0xFD, 0xFD, 0xFD, 0xFD, 0xFE};
    const std::uint8_t gauss[5] = {4, 4, 4, 4, 4};
    const DiagnoseReading d = FourWireDiagnose(s, rss, afc, gauss);
    char buf[64];
    // Comparing the printed text checks the values to the decimals shown, two for the level and
    // three for the offsets.
    std::snprintf(buf, sizeof buf, "%3.2f %2.3f %2.3f", d.rssiDbm, d.afcKHz, d.ifOffsetKHz);
    EXPECT_STREQ(buf, "-110.50 -0.600 2.400");
}

} // namespace
} // namespace vnt::old

// The three-wire calculations against the worked examples: synthesizer words, the optimal receive
// frequency, the register sets of the QX9372 and QX9327, and the mended edge cases.
#include <gtest/gtest.h>

#include <algorithm>

#include "oldstudio/calc/snap.h"
#include "oldstudio/calc/threewire.h"
#include "oldstudio/core/config.h"

namespace vnt::old {
namespace {

// Checks the calculations behind two three-wire chips in layers. The first tests cover the shared
// synthesizer, where a frequency becomes a divider and a word and an optional search may move the
// receive frequency; the next cover the rate codes, and then the full register sets of the QX9372
// and QX9327 that build on both. The last test covers the snapping to component series. Register
// arrays are kept between calls where a value must survive.
bool Shown(const ThreeWireOutcome& o, const char* text)
{
    return std::find(o.messages.begin(), o.messages.end(), text) != o.messages.end();
}

ThreeWireSettings QX9327Defaults()
{
    CConfig c;
    c.deviceCode = 4; // any code: the QX9327 block is reset with every block
    c.SetDefaults();
    return QX9327Settings(c);
}

TEST(ThreeWireSynth, PlainDividerAndWords)
{
    // 868.3 MHz transmit, 64 kHz: dividers 2..5 exceed 2457600 Hz, 6 makes it exactly.
    const PlainDivider d = FindPlainDivider(14.7456e6, 868.3e6 - 32000, kQX9327Synth);
    EXPECT_EQ(d.divider, 6);
    EXPECT_NEAR(d.word, 5780261.33, 0.01);
    EXPECT_EQ(RoundWord(d.word), 0x583325u);
    EXPECT_EQ(PllValue(6, kQX9327Synth), 0x30u);
    // The fraction is cut off first: 17.9 becomes 17, 17 & 15 = 1, and 1 x 8 = 0x08.
    EXPECT_EQ(PllValue(17.9, kQX9327Synth), 0x08u); // divider & 15
}

struct OptimalCase {
    double rfMHz;
    bool lowLo;
    int divider;
    double frequencyMHz;
    std::uint32_t freqA;
};

TEST(ThreeWireSynth, OptimalFrequencyCases)
{
    // A receive word aims 150 kHz below the signal with lowLo and 150 kHz above it without. For
    // 433.92 MHz and divider 12 the comparison frequency is 1.2288 MHz, (433.9164 - 0.15) / 1.2288
    // = 353, and 353 x 16384 - 8192 = 5775360. The price can be a visible shift: divider 9 moves
    // the frequency up by 106 kHz.
    const OptimalCase cases[] = {
        {868.2972, true, 8, 868.2972, 7708672},
        {868.2972, false, 14, 868.2605142857, 13500416},
        {433.92, true, 12, 433.9164, 5775360},
        {433.92, false, 9, 434.026, 4333568},
    };
    for (const auto& c : cases) {
        ThreeWireFreqInput in;
        in.crystalHz = 14.7456e6;
        in.rfAHz = in.rfBHz = c.rfMHz * 1e6;
        in.separationHz = 64000;
        in.bTx = true;
        in.lowLo = c.lowLo;
        in.optimal = true;
        const ThreeWireFreqResult r = CalcThreeWireFrequencies(in, kQX9327Synth);
        SCOPED_TRACE(c.rfMHz);
        EXPECT_EQ(r.referenceDivider, c.divider);
        // True in the first case too, although the chosen frequency equals the entered one: moved
        // says that the search found a candidate, not that the number changed.
        EXPECT_TRUE(r.moved);
        EXPECT_NEAR(r.rfHz / 1e6, c.frequencyMHz, 1e-9);
        EXPECT_EQ(r.freqA, c.freqA);
        EXPECT_TRUE(r.messages.empty());
    }
}

TEST(ThreeWireSynth, DefaultsWithAndWithoutOptimal)
{
    ThreeWireFreqInput in;
    in.crystalHz = 14.7456e6;
    in.rfAHz = in.rfBHz = 868.2972e6;
    in.separationHz = 64000;
    in.bTx = true;
    in.lowLo = true;
    in.optimal = true;
    ThreeWireFreqResult r = CalcThreeWireFrequencies(in, kQX9327Synth);
    EXPECT_EQ(r.freqA, 0x75A000u);
    // Frequency B transmits, so it keeps divider 6 and its own offset while A uses divider 8. The
    // separation is also counted on divider 6: 64000 x 16384 / 2457600 = 426.67, rounded to 427 or
    // 0x01AB.
    EXPECT_EQ(r.freqB, 0x583313u);
    EXPECT_EQ(r.fsep, 0x01ABu);

    in.optimal = false;
    r = CalcThreeWireFrequencies(in, kQX9327Synth);
    // Without the search the receive frequency takes the plain divider as well: 868147200 x 16384
    // / 2457600 - 8192 = 5779456.
    EXPECT_EQ(r.referenceDivider, 6);
    EXPECT_EQ(r.freqA, 5779456u);
    EXPECT_FALSE(r.moved);

    // A transmit frequency A still moves the fields, but its word is the plain transmit word.
    in.optimal = true;
    in.aTx = true;
    r = CalcThreeWireFrequencies(in, kQX9327Synth);
    EXPECT_TRUE(r.moved);
    EXPECT_EQ(r.freqA, RoundWord(FindPlainDivider(14.7456e6, 868.2972e6 - 32000, kQX9327Synth).word));
}

TEST(ThreeWireSynth, ZeroErrorTakesTheFirstDividerFromTwo)
{
    // 250 Hz above an optimal frequency: the smallest error is 0, at k = 8 and k = 12.
    ThreeWireFreqInput in;
    in.crystalHz = 14.7456e6;
    in.rfAHz = in.rfBHz = 868297450;
    in.separationHz = 64000;
    in.bTx = true;
    in.lowLo = true;
    in.optimal = true;
    const ThreeWireFreqResult r = CalcThreeWireFrequencies(in, kQX9327Synth);
    // Both dividers suit the same frequency: 868147200 Hz is 471 times the comparison frequency
    // for 8 and 706.5 times that for 12. The lower divider wins, and the result is the optimal
    // frequency, 250 Hz below the entered one.
    EXPECT_EQ(r.referenceDivider, 8);
    EXPECT_DOUBLE_EQ(r.rfHz, 868297200);
}

TEST(ThreeWireSynth, NoUsableOptimalCandidateKeepsTheEnteredFrequency)
{
    // 3.6864 MHz and 310 MHz: every candidate lies outside the windows. The search must not move
    // the frequency to a divider it marked unusable (k = 4, 309.8076 MHz).
    ThreeWireFreqInput in;
    in.crystalHz = 3.6864e6;
    in.rfAHz = in.rfBHz = 310e6;
    in.separationHz = 64000;
    in.bTx = true;
    in.lowLo = true;
    in.optimal = true;
    const ThreeWireFreqResult r = CalcThreeWireFrequencies(in, kQX9327Synth);
    EXPECT_FALSE(r.moved);
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages[0], kMsgOptimalUnable);
    // The fallback is the plain receive calculation, with the oscillator 150 kHz below the entered
    // 310 MHz.
    const PlainDivider plain = FindPlainDivider(3.6864e6, 310e6 - 150000, kQX9327Synth);
    EXPECT_EQ(r.referenceDivider, plain.divider);
    EXPECT_EQ(r.freqA, RoundWord(plain.word));
}

TEST(ThreeWireSynth, LimitsOfFreqBAndSeparation)
{
    ThreeWireFreqInput in;
    in.crystalHz = 14.7456e6;
    in.rfAHz = 868.3e6;
    in.rfBHz = 300e6; // too low a word on A's divider
    in.separationHz = 200000;
    in.aTx = in.bTx = true;
    const ThreeWireFreqResult r = CalcThreeWireFrequencies(in, kQX9327Synth);
    // Frequency B has to use the divider found for A. On 2457600 Hz, 299.9 MHz gives a word of
    // about 1.99 million, and the result is left empty instead of holding an unusable word.
    EXPECT_FALSE(r.freqB);
    EXPECT_EQ(r.fsep, 1333u);
    in.crystalHz = 3.6864e6; // fref 1843200 Hz... still fine; a smaller comparison frequency overflows
    in.separationHz = 250000;
    in.rfBHz = 868.3e6;
    const ThreeWireFreqResult big = CalcThreeWireFrequencies(in, kQX9327Synth);
    // Divider 2 gives 1843200 Hz at most, and 250000 x 16384 / 1843200 = 2222 exceeds the 11-bit
    // field. The value is held at 2047 and the message is added after any others.
    EXPECT_EQ(big.fsep, 2047u);
    EXPECT_EQ(big.messages.back(), kMsgSeparationTooLarge);
}

TEST(ThreeWireModem, RateRule)
{
    // The second argument is the highest code allowed: 76.8 kBaud is code 7, but a limit of 5
    // returns 5. A rate between two steps takes the nearer one, so 1.0 becomes code 1, which is
    // 1.2 kBaud.
    EXPECT_EQ(BaudCode(0.6, 7), 0);
    EXPECT_EQ(BaudCode(1.0, 7), 1);
    EXPECT_EQ(BaudCode(2.4, 7), 2);
    EXPECT_EQ(BaudCode(76.8, 7), 7);
    EXPECT_EQ(BaudCode(76.8, 5), 5);
    EXPECT_EQ(CrystalCode(3.6864), 0);
    EXPECT_EQ(CrystalCode(12), 2);
    EXPECT_EQ(CrystalCode(14.7456), 3);
    // A crystal that belongs to no class gives an empty result, so callers must test it before
    // use.
    EXPECT_FALSE(CrystalCode(5));
    EXPECT_NEAR(ModemRate(1, 14.7456, 3), 1.2, 1e-12);
    // Codes double the rate from 0.6 kBaud upwards: 0.6 x 2^7 = 76.8.
    EXPECT_NEAR(ModemRate(7, 14.7456, 3), 76.8, 1e-12);
}

TEST(QX9372Calc, Defaults)
{
    CConfig c;
    c.SetDefaults();
    ThreeWireSettings s = QX9372Settings(c);
    QX9372Regs r{};
    const ThreeWireOutcome o = CalcQX9372(s, r, 0);
    EXPECT_TRUE(o.messages.empty());
    // The words are stored high byte first from index 1: 0x58, 0x33, 0x25 is 0x583325, the 868.3
    // MHz transmit word. A and B are equal here. Index 12 is the divider 6 times 8, and the upper
    // half of index 15 is rate code 2.
    const std::pair<int, std::uint32_t> want[] = {{0, 0x01},  {1, 0x58},  {2, 0x33},  {3, 0x25},  {4, 0x58},
                                                  {5, 0x33},  {6, 0x25},  {7, 0x01},  {8, 0xAB},  {9, 0xF3},
                                                  {10, 0x00}, {11, 0x50}, {12, 0x30}, {13, 0x10}, {14, 0x26},
                                                  {15, 0x27}, {16, 0x01}, {25, 0x40}, {28, 0x25}};
    for (auto [i, v] : want)
        EXPECT_EQ(r[i], v) << "index " << i;
    EXPECT_NEAR(o.rateKBaud, 2.4, 1e-12);
    EXPECT_NEAR(o.currentMa, 14.2, 1e-12);
    ASSERT_EQ(o.components.size(), 4u);
    EXPECT_EQ(o.components[0].value, "5.6");
    EXPECT_EQ(o.components[1].value, "2.5");
    EXPECT_EQ(o.components[2].value, "4.7");
    EXPECT_EQ(o.components[3].value, "5.6");

    s.rateKBaud = 1.0;
    CalcQX9372(s, r, 0);
    EXPECT_NEAR(CalcQX9372(s, r, 0).rateKBaud, 1.2, 1e-12);
    // The corrected 1.2 kBaud also reaches the register, as rate code 1 in the upper half.
    EXPECT_EQ(r[15] >> 4, 1u);

    // 500 MHz: CURRENT of the low band, power and current of the high band.
    s.rfAMHz = s.rfBMHz = 500;
    s.outputPowerDbm = 9.7;
    const ThreeWireOutcome b = CalcQX9372(s, r, 0);
    EXPECT_EQ(r[9], 0x81u);
    EXPECT_EQ(r[11], 0xFFu);
    EXPECT_NEAR(b.currentMa, 24.9, 1e-12);
    EXPECT_TRUE(Shown(b, "Max output power is 8 dBm for this frequency choice"));
    // Out of range: PA_POW and the estimate keep their values.
    s.outputPowerDbm = 13;
    // A marker in place of the 0xFF from the step before, so that a kept value can be told from
    // one that was calculated again.
    r[11] = 0x5A;
    EXPECT_EQ(CalcQX9372(s, r, 3.5).currentMa, 3.5);
    EXPECT_EQ(r[11], 0x5Au);
}

TEST(QX9372Calc, MainByMode)
{
    const std::uint32_t want[] = {0x01, 0x1F, 0x1B, 0x19, 0x11};
    for (int m = 0; m < 5; ++m) {
        EXPECT_EQ(QX9372Main(m, 0), want[m]);
        // The second argument sets bit 0x40, which is clear in all five mode values.
        EXPECT_EQ(QX9372Main(m, 1), want[m] | 0x40);
    }
}

TEST(QX9327Calc, Defaults)
{
    const ThreeWireSettings s = QX9327Defaults();
    QX9327Regs r{};
    const ThreeWireOutcome o = CalcQX9327(s, r, 0);
    EXPECT_TRUE(o.messages.empty());
    // Index 1 to 3 hold the moved receive word 0x75A000 and index 4 to 6 the transmit word
    // 0x583313. Index 11 is the receive divider 8 times 8; the transmit value 0x30 comes from
    // QX9327Pll with mode 1.
    const std::pair<int, std::uint32_t> want[] = {
        {0, 0x11},  {1, 0x75},  {2, 0xA0},  {3, 0x00},  {4, 0x58},  {5, 0x33},  {6, 0x13},  {7, 0x01},
        {8, 0xAB},  {9, 0x8C},  {10, 0x80}, {11, 0x40}, {12, 0x10}, {13, 0x26}, {14, 0x90}, {15, 0x6F},
        {16, 0x27}, {17, 0x10}, {18, 0x01}, {29, 0x25}, {34, 0x32}, {35, 0x00}};
    for (auto [i, v] : want)
        EXPECT_EQ(r[i], v) << "index " << i;
    EXPECT_EQ(o.referenceDivider, 8);
    EXPECT_EQ(o.txReferenceDivider, 6);
    EXPECT_NEAR(o.rfAMHz, 868.2972, 1e-9);
    EXPECT_NEAR(o.currentMa, 12.0, 1e-12);
    const char* parts[] = {"4.7", "120.0", "2.5", "10.0", "N.A", "4.7"};
    ASSERT_EQ(o.components.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(o.components[i].value, parts[i]);
    EXPECT_EQ(QX9327Pll(1, o.referenceDivider, o.txReferenceDivider), 0x30u);
}

TEST(QX9327Calc, MainAndCurrentByModeAndBand)
{
    const std::uint32_t main[] = {0x11, 0xA1, 0x3F, 0x3B, 0x39, 0x31};
    for (int m = 0; m < 6; ++m)
        EXPECT_EQ(QX9327Main(m, 1), main[m] | 0x40);
    struct {
        double rf;
        int mode;
        bool low;
        // Mode 1 ignores no band edge: 500 MHz still gives 0x81 and 500.1 MHz gives 0xF3. In
        // receive the side of the oscillator matters as well, 0x80 against 0x84 at 320 MHz.
        std::uint32_t v;
    } const cur[] = {{320, 1, false, 0x91}, {320, 0, true, 0x80},  {320, 0, false, 0x84},   {500, 1, false, 0x81},
                     {500, 0, true, 0x40},  {500, 2, false, 0x44}, {500.1, 1, false, 0xF3}, {868, 0, true, 0x88}};
    for (const auto& c : cur)
        EXPECT_EQ(QX9327Current(c.mode, c.rf, c.low), c.v) << c.rf;

    // 500 MHz exactly: CURRENT and FRONT_END low band; PA_POW, estimate and MATCH high band.
    ThreeWireSettings s = QX9327Defaults();
    // The search has to be off, since a move of a few kHz would leave the exact boundary.
    s.optimal = 0;
    s.rfAMHz = s.rfBMHz = 500;
    s.mode = 1;
    s.aTx = 1;
    QX9327Regs r{};
    const ThreeWireOutcome o = CalcQX9327(s, r, 0);
    EXPECT_EQ(r[9], 0x81u);
    EXPECT_EQ(r[34], 0x12u);
    EXPECT_EQ(r[10], 0x80u);
    EXPECT_EQ(r[17], 0x10u);
    EXPECT_NEAR(o.currentMa, 16.5, 1e-12);
}

TEST(QX9327Calc, Modem2KeepsItsValueWithoutAnIfWindow)
{
    // 750 MHz at 100 ppm leaves no IF window (L = 0), 800 MHz a negative one: no division by it.
    for (double rf : {750.0, 800.0}) {
        ThreeWireSettings s = QX9327Defaults();
        s.optimal = 0;
        s.rfAMHz = s.rfBMHz = rf;
        s.ppm = 100;
        QX9327Regs r{};
        // Differs from the 0x90 of the defaults, so a kept value is recognisable.
        r[14] = 0x9A;
        const ThreeWireOutcome o = CalcQX9327(s, r, 0);
        EXPECT_EQ(r[14], 0x9Au) << rf;
        EXPECT_TRUE(Shown(o, kMsgUncertainty));
    }
}

TEST(Snap, TiesEndsAndTables)
{
    // The series must be in ascending order, and a value outside it takes the nearest end: 0.5
    // gives 1.0 and 9.0 gives 4.0. 3.0 lies midway between 2.0 and 4.0 and goes to the lower one.
    const double t[] = {1.0, 2.0, 4.0};
    EXPECT_EQ(SnapToSeries(t, 3, 0.5), 1.0);
    EXPECT_EQ(SnapToSeries(t, 3, 1.5), 1.0); // tie to the lower
    EXPECT_EQ(SnapToSeries(t, 3, 1.6), 2.0);
    EXPECT_EQ(SnapToSeries(t, 3, 3.0), 2.0);
    EXPECT_EQ(SnapToSeries(t, 3, 9.0), 4.0);
    // A count of 0 still returns the first element, so the pointer must refer to at least one
    // value.
    EXPECT_EQ(SnapToSeries(t, 0, 9.0), 1.0);
    EXPECT_EQ(kSeriesR121.size(), 17u);
    EXPECT_EQ(kSeriesC121.size(), 25u);
    EXPECT_EQ(kSeriesR122.size(), 16u);
    EXPECT_EQ(kSeriesC122.size(), 25u);
    EXPECT_EQ(kSeriesC123.size(), 25u);
    EXPECT_EQ(kSeriesL51.size(), 7u);
    EXPECT_EQ(kSeriesC61.size(), 6u);
    // The series are in ohms and farads, so a computed value must be in base units before it is
    // snapped and scaled for display.
    EXPECT_DOUBLE_EQ(kSeriesR121.front(), 3.3e3);
    EXPECT_DOUBLE_EQ(kSeriesR121.back(), 68e3);
    EXPECT_DOUBLE_EQ(kSeriesC121.front(), 470e-12);
    EXPECT_DOUBLE_EQ(kSeriesC121.back(), 47e-9);
    EXPECT_DOUBLE_EQ(kSeriesC122.back(), 2.2e-9);
    EXPECT_DOUBLE_EQ(kSeriesC61.back(), 33e-12);
    EXPECT_TRUE(std::is_sorted(kSeriesC123.begin(), kSeriesC123.end()));
}

} // namespace
} // namespace vnt::old

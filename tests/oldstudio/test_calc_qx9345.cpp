// The QX9345 calculations against the worked examples: the synthesizer on the shared search, the
// modem, power and current tables, FSHAPE, the write list, the register source file and the BER
// readout, with the mended edge cases.
#include <gtest/gtest.h>

#include <algorithm>

#include "oldstudio/calc/qx9345.h"
#include "oldstudio/core/config.h"

namespace vnt::old {
namespace {

// Checks the QX9345 calculation from settings to chip writes. CalcQX9345 fills an indexed register
// array and returns messages, dividers, possibly moved frequencies, a current and components;
// QX9345Writes and QX9345RegisterText then turn that array into address and value pairs or source
// text, so both need a calculation first. Tests start from the configuration defaults given here
// and change single fields. The array also serves as input, since an index that cannot be
// calculated keeps its old value.
QX9345Settings Defaults()
{
    CConfig c;
    c.deviceCode = 11;
    c.SetDefaults();
    return QX9345SettingsOf(c);
}

bool Shown(const ThreeWireOutcome& o, const char* text)
{
    return std::find(o.messages.begin(), o.messages.end(), text) != o.messages.end();
}

TEST(QX9345Calc, DefaultsMatchTheWorkedExample)
{
    const QX9345Settings s = Defaults();
    QX9345Regs regs{};
    const ThreeWireOutcome o = CalcQX9345(s, regs, 0);
    EXPECT_TRUE(o.messages.empty());
    EXPECT_EQ(o.txReferenceDivider, 6);
    // The two dividers differ because the optimal search picks the receive one (8), while transmit
    // keeps the plain one (6). The PLL values are the divider times 8: 0x40 for receive and 0x30
    // for transmit.
    EXPECT_EQ(o.referenceDivider, 8);
    EXPECT_DOUBLE_EQ(o.rfAMHz, 868.2772);
    EXPECT_DOUBLE_EQ(o.rfBMHz, 868.2772);
    EXPECT_EQ(regs[13], 0x40u);
    EXPECT_EQ(QX9345Pll(1, o.referenceDivider, o.txReferenceDivider), 0x30u);
    // Rate code, data format and crystal code share this register: 2 x 32 + 1 x 8 + 3 = 0x4B.
    EXPECT_EQ(regs[9], 0x4Bu);
    EXPECT_EQ(regs[8], 0x2Fu);
    EXPECT_EQ(regs[0], 0x10u);
    EXPECT_EQ(regs[11], 0x6Cu);
    EXPECT_EQ(regs[12], 0xA0u); // 0 dBm, high band
    EXPECT_EQ(regs[14], 0u);
    EXPECT_EQ(regs[15], 0x26u);
    EXPECT_EQ(regs[10], 0x00u);
    EXPECT_EQ(regs[21], 0x32u); // high band + RSSI
    EXPECT_EQ(regs[35], 0x1Bu);
    EXPECT_EQ(regs[33], 0x25u);
    // A receive word on the divider-8 compare frequency: (868.2772 - 0.13) MHz / 1.8432 MHz.
    const std::uint32_t freqA = regs[3] << 16 | regs[2] << 8 | regs[1];
    // The high byte is at index 3. 868147200 / 1843200 is exactly 471, so the word is 471 x 16384
    // - 8192 = 7708672, or 0x75A000.
    EXPECT_EQ(freqA, static_cast<std::uint32_t>(868147200.0 * 16384 / 1843200 - 8192 + 0.5));
    EXPECT_DOUBLE_EQ(o.rateKBaud, 2.4);
    EXPECT_DOUBLE_EQ(o.currentMa, 27.0);
    ASSERT_EQ(o.components.size(), 6u);
    EXPECT_EQ(o.components[0].value, "3.3");
    EXPECT_EQ(o.components[4].value, "N.A");
    EXPECT_EQ(o.components[5].value, "10.0");
}

TEST(QX9345Calc, OptimalSearchWithHighSideLoMoves)
{
    QX9345Settings s = Defaults();
    s.lowLo = 0;
    QX9345Regs regs{};
    const ThreeWireOutcome o = CalcQX9345(s, regs, 0);
    // With the oscillator above the signal the best divider is 14. Both frequencies move together,
    // by 868.2805 - 868.2772 MHz, about 3.3 kHz.
    EXPECT_EQ(o.referenceDivider, 14);
    EXPECT_NEAR(o.rfAMHz, 868.2805142857, 1e-9);
    EXPECT_DOUBLE_EQ(o.rfBMHz, o.rfAMHz);
    EXPECT_EQ(regs[13], (14u & 0x1F) * 8);
}

TEST(QX9345Calc, OptimalSearchWithoutCandidateKeepsTheFrequency)
{
    // 3.6864 MHz at 310 MHz: no divider lands inside the windows.
    QX9345Settings s = Defaults();
    s.crystalMHz = 3.6864;
    s.rfAMHz = s.rfBMHz = 310;
    QX9345Regs regs{};
    const ThreeWireOutcome o = CalcQX9345(s, regs, 0);
    EXPECT_TRUE(Shown(o, kMsgOptimalUnable));
    EXPECT_DOUBLE_EQ(o.rfAMHz, 310);
    EXPECT_DOUBLE_EQ(o.rfBMHz, 310);
}

TEST(QX9345Calc, Modem2KeepsItsValueWithoutAnIfWindow)
{
    struct Case {
        double rfMHz, ppm;
        bool kept;
    };
    // The crystal error counts twice against the 130 kHz intermediate frequency. 2 x 650 MHz x 100
    // ppm = 130 kHz leaves nothing, 900 MHz leaves -50 kHz, and 868.2772 MHz at 20 ppm leaves
    // about 95 kHz, enough to calculate.
    const Case cases[] = {{650, 100, true}, {900, 100, true}, {868.2772, 20, false}};
    for (const auto& c : cases) {
        QX9345Settings s = Defaults();
        s.rfAMHz = s.rfBMHz = c.rfMHz;
        s.ppm = c.ppm;
        // With the search on, the frequency could move away from the value under test.
        s.optimal = 0;
        QX9345Regs regs{};
        // A marker for the old value: it has to survive when there is no window and be replaced
        // when there is one.
        regs[7] = 0x5A;
        CalcQX9345(s, regs, 0);
        EXPECT_EQ(regs[7] == 0x5A, c.kept) << c.rfMHz << " MHz " << c.ppm << " ppm";
    }
}

TEST(QX9345Calc, PowerAndCurrentTables)
{
    struct Case {
        double rfMHz, dbm;
        std::uint32_t pa;
        bool maxMessage;
        double txMa;
    };
    // 4 dBm is the top in the 868 MHz band; 5 dBm gives the same register value and current plus
    // the message. 500 MHz already uses the high band table (0x70 for -2 dBm), 499.9 MHz the low
    // one (0x0D).
    const Case cases[] = {
        {868.2772, 4, 0xFF, false, 38.5}, {868.2772, 5, 0xFF, true, 38.5}, {433.92, 10, 0xFF, false, 42.8},
        {433.92, -20, 0x02, false, 21.7}, {500, -2, 0x70, false, 30.5},    {499.9, -2, 0x0D, false, 24.5},
    };
    for (const auto& c : cases) {
        QX9345Settings s = Defaults();
        s.rfAMHz = s.rfBMHz = c.rfMHz;
        s.optimal = 0;
        // Mode 1 together with a transmitting frequency A makes currentMa the transmit figure.
        s.mode = 1;
        s.aTx = 1;
        s.outputPowerDbm = c.dbm;
        QX9345Regs regs{};
        const ThreeWireOutcome o = CalcQX9345(s, regs, 0);
        EXPECT_EQ(regs[12], c.pa) << c.rfMHz << " " << c.dbm;
        EXPECT_EQ(Shown(o, kMsgQX9345MaxPower), c.maxMessage) << c.rfMHz << " " << c.dbm;
        EXPECT_DOUBLE_EQ(o.currentMa, c.txMa) << c.rfMHz << " " << c.dbm;
    }
}

TEST(QX9345Calc, BandBoundaryAt500MHz)
{
    QX9345Settings s = Defaults();
    s.rfAMHz = s.rfBMHz = 500;
    s.optimal = 0;
    QX9345Regs regs{};
    CalcQX9345(s, regs, 0);
    EXPECT_EQ(regs[11], 0x44u);
    // The right side is 0: both band bits must be clear, where the 868 MHz default has them set in
    // 0x32. So 500 MHz is low band for this register and for the current setting at index 11.
    EXPECT_EQ(regs[21] & 0x30u, 0x08u & 0x30u);
    EXPECT_EQ(regs[12], 0xA0u); // PA_POWER already counts 500 MHz as the high band
    EXPECT_EQ(regs[10], 0x00u);
    s.mode = 1;
    s.aTx = 1;
    CalcQX9345(s, regs, 0);
    EXPECT_EQ(regs[11], 0x81u);
}

TEST(QX9345Calc, RateCorrectionByFormat)
{
    QX9345Settings s = Defaults();
    s.optimal = 0;
    s.rateKBaud = 1.0;
    s.dataFormat = 0;
    QX9345Regs regs{};
    EXPECT_NEAR(CalcQX9345(s, regs, 0).rateKBaud, 1.2, 1e-12);
    // The same 1.0 kBaud is corrected to 1.2 in format 0 but kept in format 3, so the format has
    // to be known before the rate is snapped.
    s.dataFormat = 3;
    EXPECT_DOUBLE_EQ(CalcQX9345(s, regs, 0).rateKBaud, 1.0);
    EXPECT_EQ(regs[9], 1u * 32 + 3 * 8 + 3);
}

TEST(QX9345Calc, SeparationAndShape)
{
    QX9345Settings s = Defaults();
    s.sepKHz = 100;
    s.modulationShape = 1;
    QX9345Regs regs{};
    const ThreeWireOutcome o = CalcQX9345(s, regs, 0);
    // Separation is counted on the transmit divider: 100000 x 16384 / (14.7456 MHz / 6) = 666.67,
    // rounded to 667 and split with the high byte at index 19.
    EXPECT_EQ(regs[19] << 8 | regs[18], 667u);
    EXPECT_TRUE(Shown(o, kMsgQX9345ShapeSeparation));
    // The products are 0.69 and 28.2 before rounding. The larger angle is at the lower index.
    EXPECT_EQ(regs[28], 1u);  // (1 - cos 12 deg) * 31.5
    EXPECT_EQ(regs[22], 28u); // (1 - cos 84 deg) * 31.5
    EXPECT_EQ(regs[20], 0x03u);
    s.modulationShape = 0;
    // The separation is still 100 kHz, so the message belongs to the combination with shaping, not
    // to the separation alone.
    EXPECT_FALSE(Shown(CalcQX9345(s, regs, 0), kMsgQX9345ShapeSeparation));
}

TEST(QX9345Calc, ChecksAndSigBer)
{
    QX9345Settings s = Defaults();
    s.ppm = 100;
    EXPECT_EQ(QX9345Checks(s), std::vector<std::string>{kMsgUncertainty});
    // The frequency uncertainty matters only while ifRssi is off its value 1; with 1 the same 100
    // ppm gives no message.
    s.ifRssi = 1;
    EXPECT_TRUE(QX9345Checks(s).empty());
    s = Defaults();
    s.berEnable = 1;
    s.rateKBaud = 9.6;
    EXPECT_EQ(QX9345Checks(s), std::vector<std::string>{kMsgQX9345BerRate});
    // In transmit mode the bit error check does not apply, so the rate message goes away.
    s.mode = 1;
    EXPECT_TRUE(QX9345Checks(s).empty());
    // 1 x 16 + 1 x 4 + 2 = 0x16. The last two arguments have two bits apiece: a 7 ends up as 3,
    // which gives 0x0F.
    EXPECT_EQ(QX9345SigBer(1, 1, 2), 0x16u);
    EXPECT_EQ(QX9345SigBer(0, 7, 7), 0x0Fu);
}

TEST(QX9345Calc, WriteListAndPowerDown)
{
    QX9345Settings s = Defaults();
    QX9345Regs regs{};
    CalcQX9345(s, regs, 0);
    auto w = QX9345Writes(0, regs);
    ASSERT_EQ(w.size(), 32u);
    // The sequence opens with a fixed 0x30 to 0xC8. The calculated main value from index 0 follows
    // at the very end, to 0xC8 and then 0xB7, after the other settings are in place.
    EXPECT_EQ(w[0], std::make_pair(std::uint8_t{0xC8}, std::uint8_t{0x30}));
    EXPECT_EQ(w[2].first, 0xCA);
    EXPECT_EQ(w[8].first, 0xD9);
    EXPECT_EQ(w[12].first, 0xE1);
    EXPECT_EQ(w[16].first, 0xE5);
    EXPECT_EQ(w[29].first, 0xB4);
    EXPECT_EQ(w[30], std::make_pair(std::uint8_t{0xC8}, static_cast<std::uint8_t>(regs[0])));
    EXPECT_EQ(w[31], std::make_pair(std::uint8_t{0xB7}, static_cast<std::uint8_t>(regs[0])));
    s.mode = 2;
    // The registers are calculated again because the write list takes its main value from them.
    // Mode 2 drops the second write to 0xC8, which makes the list one shorter.
    CalcQX9345(s, regs, 0);
    w = QX9345Writes(2, regs);
    ASSERT_EQ(w.size(), 31u);
    EXPECT_EQ(std::count_if(w.begin(), w.end(), [](auto p) { return p.first == 0xC8 && p.second != 0x30; }), 0);
    EXPECT_EQ(w.back(), std::make_pair(std::uint8_t{0xB7}, static_cast<std::uint8_t>(regs[0])));
}

TEST(QX9345Calc, RegisterSourceFileOfTheDefaults)
{
    const QX9345Settings s = Defaults();
    QX9345Regs regs{};
    const ThreeWireOutcome o = CalcQX9345(s, regs, 0);
    char freq[64];
    std::snprintf(freq, sizeof freq, "0x%02X, 0x%02X, 0x%02X", regs[3], regs[2], regs[1]);
    const std::string expected = std::string("\n// X-tal frequency: 14.745600 MHz\n"
                                             "// RF frequency A: 868.277200 MHz\tRx\n"
                                             "// RF frequency B: 868.277200 MHz\tTx\n"
                                             "// RX Mode: Low side LO\n"
                                             "// Frequency separation: 64 kHz\n"
                                             "// Data rate: 2.4 kBaud\n"
                                             "// Data Format: Manchester\n"
                                             "// RF output power: 0 dBm\n"
                                             "// IF/RSSI: RSSI Enabled\n\n"
                                             "RF_RXTXPAIR_SETTINGS code RF_SETTINGS = {\n") +
                                 "    0x4B, 0x2F, 0x" +
                                 [&] {
                                     // Taken from the calculated array, so this test checks where
                                     // the value is printed and not the value itself.
                                     char b[8];
                                     std::snprintf(b, sizeof b, "%02X", regs[7]);
                                     return std::string(b);
                                 }() +
                                 ",    // Modem 0, 1 and 2\n";
    const std::string text = QX9345RegisterText(s, regs, o.referenceDivider, o.txReferenceDivider);
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_NE(text.find(std::string("    ") + freq + ",    // Freq A\n"), std::string::npos);
    // The settings are in receive mode, yet the text holds both directions: 0x40 and 0x6C for
    // receive, 0x30 and 0xF3 for transmit. The transmit values are therefore worked out separately
    // from the array.
    EXPECT_NE(text.find("    0x40,                // PLL_RX\n    0x30,                // PLL_TX\n"
                        "    0x6C,                // CURRENT_RX\n    0xF3,                // CURRENT_TX\n"
                        "    0x32,                // FREND\n    0xA0,                // PA_POW\n"
                        "    0x00,                // MATCH\n    0x00,                // PRESCALER\n    };"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 6), "    };");
}

TEST(QX9345Calc, BerTexts)
{
    EXPECT_EQ(QX9345BerTexts(8, 1), std::make_pair(std::string(" 2.00"), std::string("    8")));
    // 0x8000 marks a missing signal: it is not shown as a number, and the second text is empty.
    EXPECT_EQ(QX9345BerTexts(0x8000, 1), std::make_pair(std::string("no signal"), std::string()));
    EXPECT_EQ(QX9345BerTexts(0, 3).first, " 0.00");
}

} // namespace
} // namespace vnt::old

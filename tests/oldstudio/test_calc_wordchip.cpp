// The word-chip calculation against the worked examples of the QX847 and QX691, the power table
// edges and the registers printout.
#include <gtest/gtest.h>

#include <algorithm>

#include "oldstudio/calc/wordchip.h"

namespace vnt::old {
namespace {

// Each call returns a new input by value, so a test can change one field and keep the rest at the
// worked example. Fields not named here, mode among them, stay as a default-constructed
// WordChipInput has them.
WordChipInput QX847Defaults()
{
    WordChipInput in;
    in.crystalHz = 12e6;
    // A fraction, not ppm: 50e-6 is 50 ppm.
    in.accuracy = 50e-6;
    in.rfHz = 433.92e6;
    in.ifStage = 1;
    in.separationHz = 10000;
    in.rateBps = 1200;
    in.paClass = 2;
    in.outputDbm = 10;
    return in;
}

WordChipInput QX691Defaults()
{
    WordChipInput in;
    in.qx691 = true;
    in.crystalHz = 12e6;
    in.accuracy = 10e-6;
    in.rfHz = 869e6;
    in.ifStage = 1;
    in.separationHz = 10000;
    in.rateBps = 1200;
    in.paClass = 3;
    in.outputDbm = 0;
    return in;
}

// Component values are compared as text, so padding and trailing zeros count: " 27" and "33.00"
// have to match to the character.
struct WorkedCase {
    const char* name;
    WordChipInput in;
    // The register contents without their address bits: frame B is 0x130B here but 330B in the
    // printout, which adds 1 << 13 = 0x2000.
    std::array<std::uint32_t, 8> words;
    const char *r121, *r122, *c121, *c122, *c123, *l51, *c61;
    double currentMa;
};

TEST(WordChipCalc, WorkedExamples)
{
    WordChipInput tx = QX691Defaults();
    tx.mode = 1;
    const WorkedCase cases[] = {
        {"QX847",
         QX847Defaults(),
         {0x002A, 0x130B, 0x0141, 0x06E1, 0x0A00, 0x1A3B, 0x0B6C, 0x0040},
         "5.6",
         " 27",
         "33.00",
         "1500",
         "330.0",
         " 33",
         " 18",
         18.0},
        {"QX691",
         QX691Defaults(),
         {0x006A, 0x0B0B, 0x0041, 0x119A, 0x0B00, 0x1A03, 0x0B6C, 0x0072},
         "8.2",
         " 39",
         "18.00",
         "1000",
         "180.0",
         " 12",
         "N.A.",
         23.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WordChipResult r = CalcWordChip(c.in);
        // A fatal check: it leaves the whole test, so a refused first example also ends the second
        // one and the TX checks below.
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(r.messages.empty());
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(r.reg.words[i], c.words[i]) << "frame " << char('A' + i);
        EXPECT_EQ(r.r121, c.r121);
        EXPECT_EQ(r.r122, c.r122);
        EXPECT_EQ(r.c121, c.c121);
        EXPECT_EQ(r.c122, c.c122);
        EXPECT_EQ(r.c123, c.c123);
        EXPECT_EQ(r.l51, c.l51);
        EXPECT_EQ(r.c61, c.c61);
        // The same value in both examples, hence not a column of the table.
        EXPECT_EQ(r.r123, " 22");
        EXPECT_DOUBLE_EQ(r.currentMa, c.currentMa);
    }
    // The QX847's passband and filter clock candidates.
    const WordChipResult r = CalcWordChip(QX847Defaults());
    // The edges lie 48392 Hz either side of 200 kHz. That equals twice 433.92 MHz x 50e-6, which
    // is 43392 Hz, plus half the 10 kHz separation, 5000 Hz.
    EXPECT_DOUBLE_EQ(r.passbandLowHz, 151608);
    EXPECT_DOUBLE_EQ(r.passbandHighHz, 248392);
    EXPECT_DOUBLE_EQ(r.comparisonFrequencyHz, 2e6);
    const auto t = FilterClockPeriods(QX847Defaults());
    // The expected periods are rounded to four decimals of a microsecond, and the tolerance of
    // 1e-10 s is one unit of that last decimal.
    EXPECT_NEAR(t[0], 4.0833e-6, 1e-10);
    EXPECT_NEAR(t[1], 3.8025e-6, 1e-10);
    EXPECT_NEAR(t[2], 3.7265e-6, 1e-10);

    // QX691 in TX: deviation 5, fraction 509.
    const WordChipResult t691 = CalcWordChip(tx);
    ASSERT_TRUE(t691.ok);
    // Against the RX words of the table, frame A gains bit 11 (0x006A to 0x086A), the low bits of
    // D become 0x1FD = 509 and the low bits of E become 5.
    EXPECT_EQ(t691.reg.words[0], 0x086Au);
    EXPECT_EQ(t691.reg.words[3], 0x11FDu);
    EXPECT_EQ(t691.reg.words[4], 0x0B05u);
}

// Rounding instead of truncating would turn 4.7 into 5, which class C refuses below, so the
// accepted 4.7 tells the two apart.
TEST(WordChipCalc, PowerIsTruncatedAndCheckedPerClass)
{
    WordChipInput in = QX691Defaults();
    in.mode = 1;
    in.outputDbm = 4.7; // class C: as 4 dBm, the last step
    WordChipResult r = CalcWordChip(in);
    ASSERT_TRUE(r.ok);
    EXPECT_DOUBLE_EQ(r.currentMa, 91);
    in.outputDbm = 5;
    r = CalcWordChip(in);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages.back(), kMsgIllegalPower);
}

TEST(WordChipCalc, IfChecksStopTheCalculation)
{
    struct {
        double accuracy;
        const char* message;
    } const cases[] = {
        {50e-6, kMsgIfBandwidth},    // 60 kHz: the passband fits a window but is too wide
        {100e-6, kMsgIfUncertainty}, // no window holds the passband
    };
    // By the arithmetic of the 200 kHz example the half width is 48392 Hz at 50 ppm, leaving the
    // lower edge above zero. At 100 ppm it is 91784 Hz, more than the 60 kHz centre itself.
    for (const auto& c : cases) {
        WordChipInput in = QX847Defaults();
        in.ifStage = 0;
        in.accuracy = c.accuracy;
        const WordChipResult r = CalcWordChip(in);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.messages.back(), c.message);
    }
}

TEST(WordChipCalc, RegisterPrintoutHoldsFiveModes)
{
    std::vector<std::string> messages;
    const std::string text = WordChipRegisterText(QX847Defaults(), messages);
    EXPECT_TRUE(messages.empty());
    // 492 bytes once each "\n" is CR LF.
    EXPECT_EQ(text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), 492u);
    EXPECT_EQ(text.substr(0, 38), "RX mode:\nFrame\tAddr/Data\nA\t002A\nB\t330B");
    // A failing calculation ends the printout: nothing is written for it.
    WordChipInput bad = QX691Defaults();
    bad.outputDbm = 5;
    messages.clear();
    EXPECT_EQ(WordChipRegisterText(bad, messages), "");
    EXPECT_EQ(messages, std::vector<std::string>{kMsgIllegalPower});
}

} // namespace
} // namespace vnt::old

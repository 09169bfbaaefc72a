// The parameter model: defaults per device code, the .vnt document (golden bytes, refusals) and
// the settings summaries byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "oldstudio/core/config.h"

using vnt::old::CConfig;
using vnt::old::CStdioFile;

namespace {

// Assembles the double from its most significant byte at offset + 7 downwards, so the document is
// read as little-endian whatever the host's byte order. at() throws if the offset runs past the
// end.
double F64At(const std::vector<std::uint8_t>& b, std::size_t at)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | b.at(at + static_cast<std::size_t>(i));
    double v;
    // Copies the bit pattern unchanged; a cast would convert the integer's numeric value.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The inverse of F64At. Going through the bit pattern lets the tests plant NaN and infinity in a
// document.
void PutF64(std::vector<std::uint8_t>& b, std::size_t at, double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof v);
    for (int i = 0; i < 8; ++i)
        b.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(bits >> (8 * i));
}

void PutI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v)
{
    // The cast to unsigned comes before the shift, so -1 is stored as four bytes of 0xFF.
    for (int i = 0; i < 4; ++i)
        b.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// The writer is passed as a pointer to member, so one helper runs each device's summary into an
// in-memory file. A writer returns 1 on success.
std::string Summary(const CConfig& c, int (CConfig::*write)(CStdioFile&) const)
{
    CStdioFile f({});
    EXPECT_EQ((c.*write)(f), 1);
    return f.Text();
}

} // namespace

TEST(OldStudioConfig, DocumentOfTheQx691HasItsValuesAtTheirOffsets)
{
    CConfig c;
    // The code picks which block SetDefaults resets, so it is set first. 9 is the QX691.
    c.deviceCode = 9;
    c.SetDefaults();
    const auto bytes = c.Serialize();
    ASSERT_EQ(bytes.size(), CConfig::kFileSize);
    // The word-chip block keeps its crystal in Hz, while the QX9345 block below keeps it in MHz.
    EXPECT_EQ(F64At(bytes, 0), 12000000.0);
    EXPECT_EQ(F64At(bytes, 72), 9.0);
    // An eight-byte double, so the next field starts at 596.
    EXPECT_EQ(F64At(bytes, 588), 0.0);     // qx9383OutputPowerDbm
    EXPECT_EQ(bytes[596], 0u);             // qx9361RxBandwidth, last
    EXPECT_EQ(F64At(bytes, 264), 14.7456); // the QX9345 block follows the QX9372's
    EXPECT_EQ(bytes[484], 2u);             // qx9356ChannelSpacing after the other block E fields

    CConfig other;
    ASSERT_TRUE(other.Deserialize(bytes));
    // Comparing the serialized bytes covers all stored fields in one check, including those that
    // no line here names.
    EXPECT_EQ(other.Serialize(), bytes);
    EXPECT_EQ(other.deviceCode, 9.0);
}

TEST(OldStudioConfig, RefusedDocumentsChangeNothing)
{
    CConfig source;
    source.deviceCode = 12;
    source.SetDefaults();
    // Differs from the default 869.3125 of this code, so the final checks can tell a loaded value
    // from a default one.
    source.qx9356RfAMHz = 433.5;
    const auto good = source.Serialize();

    struct Case {
        const char* what;
        // Takes the whole vector by reference, since some kinds of damage change its length and
        // others overwrite a field in place.
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // "4 of 4" means the value 4 where the choices run from 0 to 3, the first number past the end.
    // The fields sit at both ends of the document, so a reader that stored values while still
    // checking would leave a half-loaded target.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"one byte short", [](auto& b) { b.pop_back(); }},
        {"NaN crystal", [nan](auto& b) { PutF64(b, 0, nan); }},
        {"infinite device code", [inf](auto& b) { PutF64(b, 72, inf); }},
        {"NaN last double", [nan](auto& b) { PutF64(b, 588, nan); }},
        {"IF stage 4 of 4", [](auto& b) { PutI32(b, 24, 4); }},
        {"negative PA class", [](auto& b) { PutI32(b, 44, -1); }},
        {"QX9356 operator mode 9 of 9", [](auto& b) { PutI32(b, 468, 9); }},
        {"QX9361 bandwidth 4 of 4", [](auto& b) { PutI32(b, 596, 4); }},
        {"QX9383 lock 4 of 4", [](auto& b) { PutI32(b, 576, 4); }},
        // Radio groups of two buttons.
        {"QX9327 crystal external 7", [](auto& b) { PutI32(b, 160, 7); }},
        {"QX9327 frequency B TX -1", [](auto& b) { PutI32(b, 172, -1); }},
        {"QX9372 crystal external 2", [](auto& b) { PutI32(b, 256, 2); }},
        {"QX9345 accurate 2", [](auto& b) { PutI32(b, 360, 2); }},
        {"QX9356 frequency A TX 5", [](auto& b) { PutI32(b, 400, 5); }},
        {"QX9383 accurate -1", [](auto& b) { PutI32(b, 572, -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy for each case, so damage does not add up.
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        CConfig target; // defaults, code -1
        const auto before = target.Serialize();
        EXPECT_FALSE(target.Deserialize(bytes));
        EXPECT_EQ(target.Serialize(), before);
    }

    // Check boxes' flags take any value, bytes after the document are ignored.
    std::vector<std::uint8_t> bytes = good;
    // The same 7 that a radio group refuses is accepted for a check box.
    PutI32(bytes, 180, 7); // qx9327OptimalFreq
    PutI32(bytes, 160, 1); // qx9327XtalExternal, the second button
    // A document may be longer than its fixed size but not shorter: one byte less was refused
    // above.
    bytes.push_back(0xAB);
    CConfig target;
    ASSERT_TRUE(target.Deserialize(bytes));
    EXPECT_EQ(target.qx9327OptimalFreq, 7);
    EXPECT_EQ(target.qx9327XtalExternal, 1);
    EXPECT_EQ(target.qx9356RfAMHz, 433.5);
    EXPECT_EQ(target.deviceCode, 12.0);
}

// Each block's crystal is set to 1, a value none of the defaults uses. A crystal that is no longer
// 1 after SetDefaults shows that its block was reset.
TEST(OldStudioConfig, SetDefaultsResetsTheBlockOfTheCode)
{
    struct Case {
        double code;
        double codeAfter;
        // In order: the word chips, QX9327, QX9372, QX9345, QX9356 and QX9383.
        bool a, b, c, d, e, f; // which blocks are reset
    };
    // Codes 9 and 4 share the word-chip block. The codes 15, -1 and 3.5 belong to no block: they
    // reset all six and become -1.
    const Case cases[] = {
        {9, 9, true, false, false, false, false, false},   {4, 4, true, false, false, false, false, false},
        {11, 11, false, false, false, true, false, false}, {12, 12, false, false, false, false, true, false},
        {17, 17, false, false, false, false, false, true}, {15, -1, true, true, true, true, true, true},
        {-1, -1, true, true, true, true, true, true},      {3.5, -1, true, true, true, true, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        CConfig c;
        // The markers go in after construction, which has already filled all blocks.
        c.wordXtalHz = 1;
        c.qx9327XtalMHz = 1;
        c.qx9372XtalMHz = 1;
        c.qx9345XtalMHz = 1;
        c.qx9356XtalMHz = 1;
        c.qx9383XtalMHz = 1;
        c.deviceCode = k.code;
        c.SetDefaults();
        EXPECT_EQ(c.deviceCode, k.codeAfter);
        EXPECT_EQ(c.wordXtalHz != 1, k.a);
        EXPECT_EQ(c.qx9327XtalMHz != 1, k.b);
        EXPECT_EQ(c.qx9372XtalMHz != 1, k.c);
        EXPECT_EQ(c.qx9345XtalMHz != 1, k.d);
        EXPECT_EQ(c.qx9356XtalMHz != 1, k.e);
        EXPECT_EQ(c.qx9383XtalMHz != 1, k.f);
    }
    // The QX847's own values, and block E's frequencies by branch.
    CConfig c;
    c.deviceCode = 4;
    c.SetDefaults();
    EXPECT_EQ(c.wordXtalAccuracy, 5e-5);
    EXPECT_EQ(c.wordRfHz, 433920000.0);
    EXPECT_EQ(c.wordPaClass, 2);
    EXPECT_EQ(c.wordOutputPowerDbm, 10.0);
    // Code 4 leaves block E alone, so the field still has the value of a full reset. Code 12 gives
    // the same field 869.3125 instead.
    EXPECT_EQ(c.qx9356RfAMHz, 868.3); // from the construction's reset of all blocks
    c.deviceCode = 12;
    c.SetDefaults();
    EXPECT_EQ(c.qx9356RfAMHz, 869.3125);
    EXPECT_EQ(c.qx9356RfBMHz, 869.3125);
}

TEST(OldStudioConfig, SummariesByteForByte)
{
    CConfig c;
    c.deviceCode = 9;
    c.SetDefaults();
    // These texts are printed as they stand with the unit added, "200" becoming "200 kHz", so the
    // test supplies them itself.
    c.wordIfStageText = "200";
    c.wordPaClassText = "Class C";
    c.wordModeText = "RX";
    c.wordReceiverModeText = "Optimum sensitivity";
    c.wordLockText = "Continuous";
    c.wordVcoText = "000 (Maximum)";
    EXPECT_EQ(Summary(c, &CConfig::WriteSummaryWordChips),
              "Device: QX691\r\n\r\nSystem parameters:\r\nX-tal frequency: 12.000000 MHz\r\n"
              "X-tal accuracy: +/- 10 ppm\r\nRF frequency: 869.000 MHz\r\nIF stage: 200 kHz\r\n"
              "Frequency separation: 10 kHz\r\nData rate: 1.2 kbps\r\nPower amplifier class: Class C\r\n"
              "RF output power: 0 dBm\r\nMode: RX\r\nReceiver mode: Optimum sensitivity\r\n"
              "LOCK indicator: Continuous\r\nVCO gain: 000 (Maximum)\r\n");

    // The device code is still 9. This summary and the ones after it print their own device name,
    // and their blocks hold the values from construction.
    EXPECT_EQ(Summary(c, &CConfig::WriteSummaryQX9327),
              "Device: QX9327\r\n\r\nSystem parameters:\r\nX-tal frequency: 14.745600 MHz\tInternal\r\n"
              "X-tal accuracy: +/- 20 ppm\r\nRF frequency A: 868.297200 MHz\tActive  \tRx\r\n"
              "RF frequency B: 868.297200 MHz\tInactive\tTx\r\n"
              "RX Mode:  Low Current: no,\tOptimal frequency: yes,\tLow side LO\r\n"
              "Frequency separation: 64 kHz\r\nData rate: 2.4 kBaud\r\nData Format: Manchester\t\tAccurate\r\n"
              "RF output power: 0 dBm\r\nLOCK indicator: Continuous\r\nIF/RSSI: RSSI Enabled\r\n"
              "Operator Mode: Rx\r\n");

    // 1 prints as "Enable" and 2 as "Transparent", where the QX9327 text above has "Continuous"
    // and "Manchester".
    c.qx9345LockIndicator = 1;
    c.qx9345DataFormat = 2;
    EXPECT_EQ(Summary(c, &CConfig::WriteSummaryQX9345),
              "Device: QX9345\r\n\r\nSystem parameters:\r\nX-tal frequency: 14.745600 MHz\tInternal\r\n"
              "X-tal accuracy: +/- 20 ppm\r\nRF frequency A: 868.277200 MHz\tActive  \tRx\r\n"
              "RF frequency B: 868.277200 MHz\tInactive\tTx\r\n"
              "RX Mode:  Optimal frequency: yes,\tLow side LO\r\n"
              "Frequency separation: 64 kHz\r\nData rate: 2.4 kBaud\r\nData Format: Transparent\t\tAccurate\r\n"
              "RF output power: 0 dBm\r\nLOCK indicator: Enable\r\nIF/RSSI: RSSI Enabled\r\nOperator Mode: Rx\r\n");

    // Selecting B swaps the two states. "Active" is padded with two blanks to the width of
    // "Inactive", so the columns stay aligned.
    c.qx9372RfSelect = 1;
    EXPECT_EQ(Summary(c, &CConfig::WriteSummaryQX9372),
              "Device: QX9372\r\n\r\nSystem parameters:\r\nX-tal frequency: 14.745600 MHz\tInternal\r\n"
              "RF frequency A: 868.300000 MHz\tInactive\r\nRF frequency B: 868.300000 MHz\tActive  \r\n"
              "Frequency separation: 64 kHz\r\nData rate: 2.4 kBaud\r\nData Format: Manchester\r\n"
              "RF output power: 0 dBm\r\nLOCK indicator: Continuous\r\nMode: Tx\r\n");

    // 8 is the highest accepted mode, since 9 is refused on loading. Its line stands alone,
    // without the "Operator Mode:" label.
    c.qx9356OperatorMode = 8;
    EXPECT_EQ(Summary(c, &CConfig::WriteSummaryQX9356),
              "Device: QX9356\r\n\r\nSystem parameters:\r\nX-tal frequency: 14.745600 MHz\tInternal\r\n"
              "X-tal accuracy: +/-  5 ppm\r\nRF frequency A: 868.300000 MHz\tActive  \tRx\r\n"
              "RF frequency B: 868.300000 MHz\tInactive\tTx\r\n"
              "Frequency separation: 4.950 kHz\r\nData rate: 4.800 kBaud\r\nData Format: NRZ\t\tAccurate\r\n"
              "RF output power: 0 dBm\r\nChannel spacing: 25 kHz\r\nModulation: GFSK\t\tDithering enabled\r\n"
              "Lock: Continuous\r\nCarrier sense offset:   0 dBm\tDCLK squelch disabled\r\n"
              "Automatic power up sequence\r\n");
    // Checked at its start and around the bandwidth line, not byte for byte like the others.
    const std::string qx9361 = Summary(c, &CConfig::WriteSummaryQX9361);
    EXPECT_EQ(qx9361.substr(0, 16), "Device: QX9361\r\n");
    EXPECT_NE(qx9361.find("\r\nRx channel bandwidth: 51.2 kHz\r\nModulation: GFSK"), std::string::npos);

    // With frequency A active, B's text continues A's line.
    EXPECT_EQ(Summary(c, &CConfig::WriteSummaryQX9383),
              "Device: QX9383\r\n\r\nSystem parameters:\r\nX-tal frequency: 14.745600 MHz\tInternal\r\n"
              "RF frequency A: 869.312500 MHz\tActive  \tRF frequency B: 869.312500 MHz\tInactive\t"
              "Frequency separation: 4.950 kHz\r\nData rate: 4.800 kBaud\r\nData Format: NRZ\t\r\n"
              "RF output power: 0 dBm\r\nModulation: GFSK\t\tDithering enabled\r\nLock: Continuous\r\n"
              "Operator Mode: Tx\r\n");
}

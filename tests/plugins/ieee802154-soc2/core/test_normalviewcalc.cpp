// The QX6593/QX6597 Normal View calculation by tables: the frequency check and FREQCTRL on the
// channel grid, the power rows, the register text, the owner list and the record.
#include <gtest/gtest.h>

#include "plugins/ieee802154-soc2/core/calc/normalviewcalc.h"

namespace vnt::qx6593 {
namespace {

using Colour = ieee802154::InputColour;

// From 2405 to 2480 MHz, FREQCTRL is 11 plus 5 for each whole 5 MHz step, rounded down: 2479 holds
// 14 whole steps, so 11 + 70 = 81 = 0x51, the value for 2475, although 2480 is nearer. Elsewhere
// between 2400 and 2500 the text is still valid, but FREQCTRL is 0.
TEST(Qx6593NormalView, FrequencyCases)
{
    struct Case {
        const char* text;
        bool valid;
        int freqctrl;
        int channelItem; // -1: left as it is
        Colour colour;
        const char* hint;
    };
    const Case cases[] = {
        {"2405", true, 0x0B, 1, Colour::Normal, nullptr},
        {"2480", true, 0x56, 16, Colour::Normal, nullptr},
        {"2407", true, 0x0B, 0, Colour::Warning, nullptr},
        {"2479", true, 0x51, 0, Colour::Warning, nullptr},
        {"2400", true, 0x00, -1, Colour::Warning, nullptr},
        {"2404", true, 0x00, -1, Colour::Warning, nullptr},
        {"2481", true, 0x00, 0, Colour::Warning, nullptr},
        {"2484", true, 0x00, -1, Colour::Warning, nullptr},
        {"2500", true, 0x00, -1, Colour::Warning, nullptr},
        {"2501", false, 0, -1, Colour::Rejected, "RF frequency: Min=2400, Max=2500"},
        {"2399", false, 0, -1, Colour::Rejected, "RF frequency: Min=2400, Max=2500"},
        {"245", false, 0, 0, Colour::Normal, "RF frequency: 4 digits, Min=2400, Max=2500"},
        {"24050", false, 0, 0, Colour::Normal, "RF frequency: 4 digits, Min=2400, Max=2500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const NormalViewResult r = CalculateRegisters({c.text, 2});
        EXPECT_EQ(r.check.valid, c.valid);
        EXPECT_EQ(r.block.has_value(), c.valid);
        // The last four rows have no block to read, so their freqctrl of 0 is not compared.
        if (r.block) {
            EXPECT_EQ((*r.block)[BLOCK_FREQCTRL], c.freqctrl);
        }
        EXPECT_EQ(r.check.channelItem.value_or(-1), c.channelItem);
        EXPECT_EQ(r.check.frequencyColour, c.colour);
        EXPECT_EQ(r.check.registerBoxWarning, c.colour == Colour::Warning);
        // A null hint must become empty text before the comparison, so an absent hint and an empty
        // one pass alike.
        EXPECT_EQ(r.check.hint.value_or(""), c.hint ? c.hint : "");
    }
}

TEST(Qx6593NormalView, PowerRowsAndFixedRegisters)
{
    EXPECT_EQ(PowerTable().size(), 16u);
    EXPECT_STREQ(PowerText(false, DefaultPowerRow(false)), "1");
    EXPECT_STREQ(PowerText(true, DefaultPowerRow(true)), "20");
    EXPECT_STREQ(PowerText(true, 15), "-4");
    const auto r = CalculateRegisters({"2450", 0});
    ASSERT_TRUE(r.block);
    EXPECT_EQ((*r.block)[BLOCK_TXPOWER], 0xF5);
    EXPECT_EQ((*r.block)[BLOCK_FSCAL1], 0x00);
    EXPECT_EQ((*r.block)[BLOCK_AGCCTRL1], 0x15);
    EXPECT_EQ((*r.block)[BLOCK_TXFILTCFG], 0x09);
    EXPECT_EQ((*CalculateRegisters({"2450", 1}).block)[BLOCK_TXPOWER], 0xE5);
}

TEST(Qx6593NormalView, RegisterTextAndOwners)
{
    // The bytes stand in the order of the printed lines: five radio registers, then P0, P0DIR, P1
    // and P1DIR, which appear only when the flag is true.
    RegisterBlock b{0x0B, 0xD5, 0x00, 0x15, 0x09, 0x80, 0x80, 0x10, 0x12};
    EXPECT_EQ(RegisterText(b, false),
              "FREQCTRL = 0x0B\r\nTXPOWER = 0xD5\r\nFSCAL1 = 0x00\r\nAGCCTRL1 = 0x15\r\nTXFILTCFG = 0x09\r\n");
    EXPECT_TRUE(RegisterText(b, true).ends_with("P0 = 0x80\r\nP0DIR = 0x80\r\nP1 = 0x10\r\nP1DIR = 0x12\r\n"));
    for (std::uint32_t a : {0x618Fu, 0x6190u, 0x61AEu, 0x61B2u, 0x61FAu, 0x80u, 0xFDu, 0x90u, 0xFEu})
        EXPECT_FALSE(IsNotOwnRegister(a)) << a;
    EXPECT_TRUE(IsNotOwnRegister(0x6180));
    // Item 0 stands for no channel and gives 0xFF; item 16 gives 26, ten above its index, as the
    // 802.15.4 channels in this band start at 11.
    EXPECT_EQ(ChannelNumber(0), 0xFF);
    EXPECT_EQ(ChannelNumber(16), 26);
}

TEST(Qx6593NormalView, RecordRoundTripAndClamps)
{
    const NormalViewRecord r{2450, 15, 10, TEST_TAB_PACKET_RX, 1, 0};
    const auto bytes = Encode(r);
    ASSERT_EQ(bytes.size(), 24u);
    const auto back = DecodeNormalViewRecord(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->powerRow, 15);
    EXPECT_EQ(back->testTab, TEST_TAB_PACKET_RX);
    // A buffer one byte short is refused whole instead of giving a partly filled record.
    EXPECT_FALSE(DecodeNormalViewRecord(bytes.data(), 23));
    // Values past the end are lowered to the highest allowed one, not refused: row 40 becomes 15
    // and item 99 becomes 16. The temporary that Encode returns lives until the full expression
    // ends, so data() stays valid during the call.
    const auto wild = DecodeNormalViewRecord(Encode(NormalViewRecord{2405, 40, 99, 9, 5, 7}).data(), 24);
    ASSERT_TRUE(wild);
    EXPECT_EQ(wild->powerRow, 15);
    EXPECT_EQ(wild->channelItem, 16);
    EXPECT_EQ(wild->testTab, 2);
    EXPECT_EQ(wild->extender, 1);
}

} // namespace
} // namespace vnt::qx6593

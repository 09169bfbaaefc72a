// The command panel's byte handling: what the FIFO and PATABLE buttons send for a text.
#include <gtest/gtest.h>

#include "plugins/subghz/ui/commandpanel/commandpanellogic.h"

using namespace vnt::commandpanel;
using Bytes = std::vector<std::uint8_t>;

// Gives n valid tokens, each followed by a space. The trailing space adds no token, so
// HexBytes(63) counts as 63 bytes.
static std::string HexBytes(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "A5 ";
    return s;
}

// An empty result stands for a refused write as well as for a text with nothing to send.
TEST(CommandPanelLogic, TxFifoBytes)
{
    struct Case {
        std::string text;
        bool insertLength;
        Bytes sent;
    };
    // Space, comma and dot all separate tokens, and one digit is enough: "01,2.ff" gives 1, 2,
    // 0xFF. An empty first line sends nothing even if bytes follow. 64 data bytes are refused with
    // or without the length byte.
    const Case cases[] = {
        {"01 02 03", true, {3, 1, 2, 3}},
        {"01 02 03", false, {1, 2, 3}},
        {"01,2.ff", false, {1, 2, 0xFF}},
        {"01 02\r\n03 04", true, {2, 1, 2}}, // only the first line counts
        {"01 02\n03 04", false, {1, 2}},
        {"01 123 02", false, {}}, // a three-character token refuses the whole write
        {"01 0G", true, {}},
        {"", true, {}},
        {"\r\n01", false, {}},
        {HexBytes(64), false, {}},
        {HexBytes(64), true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TxFifoBytes(c.text, c.insertLength), c.sent) << c.text << " " << c.insertLength;

    // 63 data bytes are the limit; with the length byte in front they make 64.
    const Bytes full = TxFifoBytes(HexBytes(63), true);
    ASSERT_EQ(full.size(), 64u);
    EXPECT_EQ(full[0], 63);
    EXPECT_EQ(TxFifoBytes(HexBytes(63), false).size(), 63u);

    // Counting follows the same first-line and token rules but has no upper limit, so 70 is
    // reported as it is. One bad token makes the count 0.
    EXPECT_EQ(TxByteCount("01 02 03\r\n04"), 3);
    EXPECT_EQ(TxByteCount("01 xyz"), 0);
    EXPECT_EQ(TxByteCount(HexBytes(70)), 70);
}

// Valid lengths run from 1 to 63. A number too large for an integer must be rejected, not wrapped
// into the range.
TEST(CommandPanelLogic, LengthTextValidity)
{
    for (const char* ok : {"1", "63", "10"})
        EXPECT_TRUE(IsValidLengthText(ok)) << ok;
    for (const char* bad : {"0", "64", "", "x", "-1", "99999999999999999999"})
        EXPECT_FALSE(IsValidLengthText(bad)) << bad;
}

TEST(CommandPanelLogic, PaTableAndRxCount)
{
    // Filled with nines so that the zeros after the third byte prove the rest of the table was
    // written.
    std::uint8_t table[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(PaTableBytes("C0 C8 85", table));
    EXPECT_EQ(Bytes(table, table + 8), (Bytes{0xC0, 0xC8, 0x85, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(PaTableBytes("01 02 03 04 05 06 07 08 09", table));
    EXPECT_FALSE(PaTableBytes("", table));
    EXPECT_FALSE(PaTableBytes("100", table));
    EXPECT_EQ(table[0], 0xC0); // a refused text leaves the buffer alone

    // Counts up to 64 pass unchanged. With bit 0x80 set the low bits no longer matter: 0x85 gives
    // 64, not 5.
    EXPECT_EQ(RxReadCount(0), 0u);
    EXPECT_EQ(RxReadCount(12), 12u);
    EXPECT_EQ(RxReadCount(64), 64u);
    EXPECT_EQ(RxReadCount(0x80), 64u); // overflow flag set
    EXPECT_EQ(RxReadCount(0x85), 64u);
}

TEST(CommandPanelLogic, Texts)
{
    const std::uint8_t bytes[] = {3, 1, 2, 3};
    EXPECT_EQ(WrittenInfo("TX FIFO", bytes, 4),
              "Written to TX FIFO:\r\n\r\n03 01 02 03 \r\n\r\nPress mouse button to remove info.");
    // The ampersand is dropped wherever it stands, and a text without one comes back unchanged.
    EXPECT_EQ(CommandText("S&RES"), "SRES");
    EXPECT_EQ(CommandText("&SFRX"), "SFRX");
    EXPECT_EQ(CommandText("Write TX FIFO"), "Write TX FIFO");
    EXPECT_EQ(PollingQuestionText(PollingQuestion::None), "");
    EXPECT_EQ(PollingQuestionText(PollingQuestion::Sxoff),
              "Achieving the real intention of SXOFF implies status polling turned off!\nOtherwise the xosc will "
              "restart upon SPI access.\n\nDo you want Vantrel Studio to automatically turn off status polling?\n\n"
              "(Choose [Settings]->[Polling interval]->[100 milli...] to resume polling).");
    EXPECT_NE(PollingQuestionText(PollingQuestion::Spwd)
                  .find("SPWD implies status polling turned off!\nOtherwise the chip will exit power down state"),
              std::string::npos);
}

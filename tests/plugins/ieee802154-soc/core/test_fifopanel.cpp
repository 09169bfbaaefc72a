// The FIFO and strobe panel's bytes: first line only, length byte, the FIFO's limit, RX count.
#include <gtest/gtest.h>

#include <string>

#include "plugins/ieee802154-soc/core/calc/fifopanel.h"

namespace vnt::ieee802154soc {
namespace {

std::string HexBytes(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "5A ";
    return s;
}

TEST(SocFifoPanel, TxFifoBytes)
{
    using Bytes = std::vector<std::uint8_t>;
    const struct {
        std::string text;
        bool insert;
        std::optional<Bytes> want;
    } cases[] = {
        {"AA BB CC", true, Bytes{0x03, 0xAA, 0xBB, 0xCC}},
        {"AA BB CC", false, Bytes{0xAA, 0xBB, 0xCC}},
        {"AA BB\r\nCC DD", false, Bytes{0xAA, 0xBB}}, // only the first line
        {"AA BB\nCC", true, Bytes{0x02, 0xAA, 0xBB}},
        {"", false, std::nullopt},
        {"AA XYZ", false, std::nullopt},
        {"AA G1", true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxFifoBytes(c.text, c.insert), c.want) << c.text;

    // 127 data bytes fit with or without the length byte; 128 do not.
    for (bool insert : {false, true}) {
        const auto ok = TxFifoBytes(HexBytes(127), insert);
        ASSERT_TRUE(ok);
        EXPECT_EQ(ok->size(), insert ? 128u : 127u);
        if (insert) {
            EXPECT_EQ(ok->front(), 127);
            EXPECT_EQ(ok->back(), 0x5A); // the last data byte kept behind the length byte
        }
        EXPECT_FALSE(TxFifoBytes(HexBytes(128), insert));
    }
    EXPECT_EQ(TxFifoWrittenTip({0x03, 0xAA}),
              "Written to TX FIFO:\r\n\r\n03 AA \r\n\r\nPress mouse button to remove info.");
}

TEST(SocFifoPanel, CountsAndLength)
{
    EXPECT_EQ(TxFifoByteCount("AA BB CC\r\nDD"), 3);
    EXPECT_EQ(TxFifoByteCount("AA ZZZ"), 0);
    EXPECT_EQ(RxFifoReadCount(200), 128);
    EXPECT_EQ(RxFifoReadCount(35), 35);
    EXPECT_TRUE(LengthTextRejected("0"));
    EXPECT_TRUE(LengthTextRejected("129"));
    EXPECT_TRUE(LengthTextRejected(""));
    EXPECT_FALSE(LengthTextRejected("128"));
    EXPECT_FALSE(LengthTextRejected("1"));
}

} // namespace
} // namespace vnt::ieee802154soc

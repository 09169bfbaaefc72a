// The radio-SoC packet tests' calculations: the packet handed to the chip, the pause rule, the text
// limit of the packet TX record, a series that stops at the first packet not placed, and received
// frames decoded inside their length only.
#include <gtest/gtest.h>

#include <numeric>

#include "plugins/radio-soc/core/settings/panelrecords.h"
#include "plugins/radio-soc/ui/packettests/socpackets.h"

using namespace vnt::radiosoc;

namespace {

std::array<std::uint8_t, 256> Counting()
{
    std::array<std::uint8_t, 256> r{};
    std::iota(r.begin(), r.end(), 0);
    return r;
}

} // namespace

TEST(RadioSocPacketTx, PacketStartsWithItsLengthByte)
{
    CPacketTxSettings s = SocPacketTxSettings();
    s.payloadKind = 1;
    s.SetPayloadText("AB");
    s.addressEnable = 1;
    s.address = 7;
    s.packetLength = 3;
    EXPECT_EQ(SocTxPacket(s, Counting(), {}), (std::vector<std::uint8_t>{0x03, 0x07, 0x41, 0x42}));

    s.payloadKind = 0; // random: the first bytes of the random data
    s.addressEnable = 0;
    s.packetLength = 10;
    EXPECT_EQ(SocTxPacket(s, Counting(), {}), (std::vector<std::uint8_t>{10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    s.packetLength = 0;
    EXPECT_TRUE(SocTxPacket(s, Counting(), {}).empty());
}

TEST(RadioSocPacketTx, PauseByRateAndLength)
{
    struct Case {
        double rate;
        int length;
        int pause;
    } cases[] = {{250.0, 255, 300}, {38.4, 255, 800}, {2.4, 255, 2000}, {250.0, 10, 150},
                 {100.0, 255, 800}, {10.0, 255, 800}, {9.99, 18, 700}};
    for (const auto& c : cases)
        EXPECT_EQ(SocTxPauseMs(c.rate, c.length), c.pause) << c.rate << " kBaud, " << c.length << " bytes";
}

TEST(RadioSocPacketTx, TextKeeps253CharactersAndALoadedRecordEndsAtByte298)
{
    const std::string longText(300, 'x');
    CPacketTxSettings s = SocPacketTxSettings();
    s.SetPayloadText(longText);
    EXPECT_EQ(vnt::pkt::PayloadText(s).size(), 253u);

    std::vector<std::uint8_t> record = DefaultPacketTxRecord();
    ASSERT_EQ(record.size(), kPacketTxRecordSize);
    std::fill(record.begin() + 44, record.end(), 'y'); // no NUL anywhere in the text area
    CPacketTxSettings loaded;
    ASSERT_TRUE(LoadPacketTxRecord(record, loaded));
    EXPECT_EQ(loaded.textLimit, kTxTextLimit);
    EXPECT_EQ(vnt::pkt::PayloadText(loaded).size(), 254u); // record byte 298 cleared
    EXPECT_FALSE(LoadPacketTxRecord(std::span(record).first(343), loaded));
}

TEST(RadioSocPacketTx, SeriesCountsPlacedPacketsAndEndsAtTheFirstNotPlaced)
{
    struct Case {
        std::int32_t count;
        int placeable; // packets the chip takes before it refuses one
        int stopAfter; // stop asked after this many attempts (-1 never)
        std::int32_t sent;
    } cases[] = {{5, 99, -1, 5}, {5, 2, -1, 2}, {5, 0, -1, 0}, {5, 99, 3, 3}, {1, 99, -1, 1}};
    for (const auto& c : cases) {
        int attempts = 0;
        std::vector<std::int32_t> reported;
        const std::int32_t sent = RunTxSeries(
            c.count, [&] { return c.stopAfter >= 0 && attempts >= c.stopAfter; },
            [&] { return attempts++ < c.placeable; }, [&](std::int32_t n) { reported.push_back(n); });
        EXPECT_EQ(sent, c.sent) << c.count << "/" << c.placeable << "/" << c.stopAfter;
        EXPECT_EQ(reported.size(), static_cast<std::size_t>(c.sent));
        EXPECT_LE(attempts, c.sent + 1); // nothing tried after the first packet not placed
    }
}

TEST(RadioSocPacketRx, FrameDecodedInsideItsLength)
{
    // Length 3, address 7, "AB", RSSI byte -40 (half-dB steps), CRC OK with LQI 5.
    const std::uint8_t good[] = {0x03, 0x07, 0x41, 0x42, 0xD8, 0x85};
    RxFrame f = DecodeRxFrame(good, 6, 1, 74);
    EXPECT_TRUE(f.crcOk);
    EXPECT_DOUBLE_EQ(f.rssiDbm, -20.0 - 74);
    EXPECT_EQ(FormatRxFrame(f, 1), "41 42 ");
    EXPECT_EQ(FormatRxFrame(f, 0), "AB");
    EXPECT_EQ(FormatRxFrame(DecodeRxFrame(good, 6, 0, 74), 1), "07 41 42 ");

    const std::uint8_t badCrc[] = {0x03, 0x07, 0x41, 0x42, 0xD8, 0x05};
    f = DecodeRxFrame(badCrc, 6, 1, 74);
    EXPECT_FALSE(f.crcOk);
    EXPECT_DOUBLE_EQ(f.rssiDbm, 0.0);

    // A zero-length frame with address checking on: nothing after the length byte belongs to it.
    const std::uint8_t empty[] = {0x00, 0xD8, 0x85, 0x55, 0x66};
    f = DecodeRxFrame(empty, 3, 1, 74);
    EXPECT_TRUE(f.crcOk);
    EXPECT_TRUE(f.payload.empty());
    EXPECT_EQ(FormatRxFrame(f, 1), "");
    EXPECT_EQ(FormatRxFrame(f, 0), "");
}

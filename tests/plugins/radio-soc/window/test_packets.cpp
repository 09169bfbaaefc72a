// The radio-SoC packet tests' calculations: the packet handed to the chip, the pause rule, and
// received frames decoded inside their length only.
#include <gtest/gtest.h>

#include <numeric>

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

TEST(RadioSocPacketRx, FrameDecodedInsideItsLength)
{
    using vnt::pkt::FormatPacketLine;
    auto line = [](const RxFrame& f, int view, int addressConfig) {
        return FormatPacketLine(f.body.data(), static_cast<int>(f.body.size()), view, addressConfig);
    };
    // Length 3, address 7, "AB", RSSI byte -40 (half-dB steps), CRC OK with LQI 5.
    const std::uint8_t good[] = {0x03, 0x07, 0x41, 0x42, 0xD8, 0x85};
    RxFrame f = DecodeRxFrame(good, 6);
    EXPECT_TRUE(f.crcOk);
    EXPECT_EQ(f.rssi, 0xD8);
    EXPECT_EQ(line(f, 1, 1), "41 42 ");
    EXPECT_EQ(line(f, 0, 1), "AB");
    EXPECT_EQ(line(f, 1, 0), "07 41 42 ");

    const std::uint8_t badCrc[] = {0x03, 0x07, 0x41, 0x42, 0xD8, 0x05};
    EXPECT_FALSE(DecodeRxFrame(badCrc, 6).crcOk);

    // A zero-length frame with address checking on: nothing after the length byte belongs to it.
    const std::uint8_t empty[] = {0x00, 0xD8, 0x85, 0x55, 0x66};
    f = DecodeRxFrame(empty, 3);
    EXPECT_TRUE(f.crcOk);
    EXPECT_TRUE(f.body.empty());
    EXPECT_EQ(line(f, 1, 1), "");
    EXPECT_EQ(line(f, 0, 1), "");
}

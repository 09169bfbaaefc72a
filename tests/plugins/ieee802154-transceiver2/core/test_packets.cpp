// The QX6592's packet data over the shared 802.15.4 packet pieces: its overflow flag and trailer in
// the receive stream, the frames it sends and their pacing, the channel check and the registers.
#include <gtest/gtest.h>

#include <vector>

#include "plugins/ieee802154-soc/core/packet/rxstream.h"
#include "plugins/ieee802154-transceiver2/core/calc/packetdata.h"
#include "plugins/ieee802154/core/txframe.h"

using namespace vnt::qx6592;
namespace soc = vnt::ieee802154soc;
namespace ieee = vnt::ieee802154;

TEST(Qx6592PacketData, ReceiveStreamWithTheChipsFlagAndTrailer)
{
    const soc::PacketRadio& radio = Qx6592PacketRadio();
    EXPECT_EQ(radio.overflowRegister, 0x10); // EXCFLAG0
    EXPECT_EQ(radio.overflowMask & 0x40, 0x40);
    EXPECT_EQ(radio.rxfifocnt, 0x3E);

    // a stray length of 128 and one of 1 resynchronise before the frame test; then a good frame
    // [L=5, 'A', 'B', 'C', RSSI, CRC OK] and one with its CRC bit clear
    soc::RxStreamSplitter stream;
    const std::vector<std::uint8_t> bytes = {128, 1, 2, 3};
    stream.Append(bytes);
    EXPECT_FALSE(stream.TakeFrame());
    EXPECT_EQ(stream.Fill(), 0u);
    const std::vector<std::uint8_t> frames = {5, 'A', 'B', 'C', 0xC4, 0x80, 4, 1, 2, 0x10, 0x00};
    stream.Append(frames);
    const auto good = stream.TakeFrame();
    ASSERT_TRUE(good);
    EXPECT_TRUE(good->crcOk);
    EXPECT_EQ(soc::PacketViewText(*good, 0, radio.viewTrailer), "ABC");
    EXPECT_EQ(soc::PacketViewText(*good, 1, radio.viewTrailer), "41 42 43 ");
    soc::RxStatistics stats;
    stats.Count(*good, 2, radio.rssiOffset);
    EXPECT_DOUBLE_EQ(stats.rssiInstant, -60 - 70);
    const auto bad = stream.TakeFrame();
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->crcOk);
    stats.Count(*bad, 2, radio.rssiOffset);
    EXPECT_EQ(stats.good, 1u);
    EXPECT_EQ(stats.crcErrors, 1u);
    // a frame of length 2 has no payload to show
    soc::RxFrame empty;
    empty.length = 2;
    EXPECT_EQ(soc::PacketViewText(empty, 1, radio.viewTrailer), "");
}

TEST(Qx6592PacketData, FramesAndTheirPacing)
{
    const soc::PacketRadio& radio = Qx6592PacketRadio();
    struct Case {
        int payload;
        bool sequence;
        int length, written;
        std::uint32_t pauseMs;
    } cases[] = {
        {30, false, 32, 31, 100}, {123, true, 127, 126, 378}, {10, false, 12, 11, 50},
        {17, true, 21, 20, 100},  {44, true, 48, 47, 141},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        const std::vector<std::uint8_t> payload(static_cast<std::size_t>(c.payload), 0x55);
        // the box adds the sequence number: without it the frame is IEEE 802.15.4 compliant
        const bool compliant = c.sequence != radio.numberBoxAddsNumber;
        EXPECT_EQ(ieee::FrameLength(payload.size(), compliant), c.length);
        const auto frame = ieee::BuildTxFrame(payload, compliant, 2);
        ASSERT_EQ(static_cast<int>(frame.size()), c.written);
        EXPECT_EQ(frame[0], c.length);
        EXPECT_EQ(soc::TxPauseMs(c.written, radio.pacing), c.pauseMs);
        if (c.sequence) { // the third frame (two sent before it) ends in 0x00 0x02
            EXPECT_EQ(frame[frame.size() - 2], 0x00);
            EXPECT_EQ(frame.back(), 0x02);
        }
    }
}

TEST(Qx6592PacketData, ChannelCheckAndRegisters)
{
    RegisterList list{};
    for (const auto& [freqctrl, channel] : {std::pair{0x0B, 11}, {0x56, 26}, {0x38, 20}, {0x60, 0}, {0x00, 0}}) {
        list[LIST_FREQCTRL] = static_cast<std::uint8_t>(freqctrl);
        EXPECT_EQ(PacketChannel(list), channel) << freqctrl;
    }
    const auto rx = Qx6592PacketRxRegisters(0x7E);
    ASSERT_EQ(rx.registers.size(), 3u);
    EXPECT_EQ(rx.registers[2], (std::pair<std::uint16_t, std::uint8_t>{0x23, 0x7E}));
    EXPECT_TRUE(rx.preview(rx.registers).ends_with("CCACTRL0 = 0xF8\r\nGPIOCTRL3 = 0x7E\r\n"));
    const auto tx = Qx6592PacketTxRegisters();
    EXPECT_EQ(tx.preview(tx.registers).substr(0, 17), "FSCTRL = 0x15\r\n  ");
}

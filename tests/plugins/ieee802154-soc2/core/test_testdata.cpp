// The QX6593/QX6597 test data over the shared 802.15.4 pieces: the TX test modes' registers, the
// receive stream with this chip's overflow flag and RSSI offset, the statistics, the sent frames
// and their pacing, the FIFO panel's length byte and the RSSI readout.
#include <gtest/gtest.h>

#include <map>
#include <numeric>

#include "plugins/ieee802154-soc/core/calc/fifopanel.h"
#include "plugins/ieee802154-soc/core/packet/rxstream.h"
#include "plugins/ieee802154-soc2/core/calc/codeexport.h"
#include "plugins/ieee802154-soc2/core/calc/normalviewcalc.h"
#include "plugins/ieee802154-soc2/core/calc/radio.h"
#include "plugins/ieee802154-soc2/core/calc/testpanels.h"
#include "plugins/ieee802154-soc2/core/regtable/qx6593regtable.h"
#include "plugins/ieee802154/core/status.h"
#include "plugins/ieee802154/core/txframe.h"

namespace vnt::qx6593 {
namespace {

using ieee802154soc::RxStreamSplitter;

// The three values are FRMCTRL0, FRMCTRL1 and MDMTEST1, in that order. Modes 0 and 1 differ only
// in bit 4 of MDMTEST1, 0x18 against 0x08. The second argument carries the values to start from,
// which matters when nothing is selected.
TEST(Qx6593TestData, TxTestModes)
{
    EXPECT_EQ(TxTestModeValues(0, {}), (TxTestValues{0x43, 0x00, 0x18}));
    EXPECT_EQ(TxTestModeValues(1, {}), (TxTestValues{0x43, 0x00, 0x08}));
    EXPECT_EQ(TxTestModeValues(-1, {0, 0, 0x18})[2], 0x18); // no selection keeps MDMTEST1
    EXPECT_EQ(TxTestPreview({0x43, 0x00, 0x18}), "FRMCTRL0 = 0x43\r\n   TX mode -> TX_MODE[1:0] = 3\r\nFRMCTRL1 = "
                                                 "0x00\r\n   SET_RXENMASK_ON_TX = 0\r\nMDMTEST1 = 0x18\r\n");
}

TEST(Qx6593TestData, ReceiveStreamWithTheChipsData)
{
    const ieee802154soc::PacketRadio& radio = Qx6593PacketRadio();
    // A good frame (status bit 7 set), then one with the CRC bit clear.
    RxStreamSplitter s;
    // The length byte counts what follows it: 5 is one payload byte, two sequence bytes, the RSSI
    // and the status. Both frames go in with one Append, so the second TakeFrame must find its
    // frame in what the first left behind.
    const std::uint8_t frames[] = {5, 'a', 0, 1, 0xC0, 0x80, 5, 'b', 0, 2, 0xC0, 0x00};
    s.Append(frames);
    ieee802154soc::RxStatistics stats;
    const auto good = s.TakeFrame();
    ASSERT_TRUE(good);
    stats.Count(*good, 100, radio.rssiOffset);
    // The RSSI byte is signed: 0xC0 is -64, and the chip's offset of 73 brings it to -137 dBm.
    EXPECT_EQ(stats.rssiInstant, -64 - 73);
    EXPECT_EQ(ieee802154soc::PacketViewText(*good, 1, radio.viewTrailer), "61 ");
    const auto bad = s.TakeFrame();
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->crcOk);
    // Lengths that cannot start a frame drop what a full buffer holds.
    for (std::uint8_t length : {0, 1, 128, 200}) {
        // A new splitter for each length keeps one case's leftovers out of the next. The lengths
        // lie just outside and well outside the usable range; 127 is the largest 802.15.4 frame.
        RxStreamSplitter full;
        std::vector<std::uint8_t> bytes(ieee802154soc::kRxStreamSize, 0x55);
        bytes[0] = length;
        EXPECT_EQ(full.Append(bytes), bytes.size());
        EXPECT_FALSE(full.TakeFrame()) << int{length};
        EXPECT_EQ(full.Fill(), 0u) << int{length};
    }
    // FSMSTAT1: FIFOP without FIFO is the overflow; with FIFO it is a frame waiting.
    EXPECT_EQ(radio.overflowRegister, REG_FSMSTAT1);
    EXPECT_EQ(0x40 & radio.overflowMask, radio.overflowValue);
    // 0x40 and 0xC0 differ only in bit 7, so this holds only if the mask covers FIFO as well as
    // FIFOP. A mask of FIFOP alone would report an overflow for each waiting frame.
    EXPECT_NE(0xC0 & radio.overflowMask, radio.overflowValue);
}

TEST(Qx6593TestData, StatisticsText)
{
    // Received counts the CRC errors too, 90 + 4 = 94, and the error rate adds the lost packets:
    // (4 + 6) / (94 + 6) = 10 %.
    ieee802154soc::RxStatistics s;
    s.good = 90;
    s.crcErrors = 4;
    s.lost = 6;
    EXPECT_TRUE(ieee802154soc::RxStatisticsText(s, 100).starts_with(
        "Received 94 packets\r\nLost 6 packets\r\nCRC errors: 4\r\nPacket error rate: 10.00 %\r\n"));
    // With no packets there is nothing to average, and the text must show 0.00 rather than the
    // result of a division by zero.
    EXPECT_TRUE(ieee802154soc::RxStatisticsText({}, 100).ends_with("RSSI average: 0.00 dBm"));
}

TEST(Qx6593TestData, SentFramesAndPacing)
{
    std::array<std::uint8_t, ieee802154::kRandomDataSize> random{};
    std::iota(random.begin(), random.end(), 0);
    const auto payload = ieee802154::SelectPayload(0, 30, random, "", {});
    const auto frame = ieee802154::BuildTxFrame(payload, false, 0x0102);
    ASSERT_EQ(frame.size(), 33u);
    // The frame holds the length byte, 30 payload bytes and 2 sequence bytes, 33 in all. The
    // length is 34, not 32, because it also counts the two-byte frame check sequence, which is not
    // in the buffer. The sequence number follows the payload, high byte first.
    EXPECT_EQ(frame[0], 34);
    EXPECT_EQ(frame[31], 0x01);
    EXPECT_EQ(frame[32], 0x02);
    const auto& pacing = Qx6593PacketRadio().pacing;
    // For 60 and 126 the pause is twice the length in milliseconds. Shorter frames wait longer
    // than that rule gives: 100 instead of 66 for 33, and 50 instead of 38 for 19.
    EXPECT_EQ(ieee802154soc::TxPauseMs(33, pacing), 100u);
    EXPECT_EQ(ieee802154soc::TxPauseMs(19, pacing), 50u);
    EXPECT_EQ(ieee802154soc::TxPauseMs(60, pacing), 120u);
    EXPECT_EQ(ieee802154soc::TxPauseMs(126, pacing), 252u);
}

TEST(Qx6593TestData, FifoPanelAndRssiReadout)
{
    // The extra is added to the length byte only: three data bytes give 3 + 2 = 5, and no further
    // bytes are appended.
    const int extra = Qx6593Radio().txLengthExtra;
    EXPECT_EQ(ieee802154soc::TxFifoBytes("01 02 03", true, extra), (std::vector<std::uint8_t>{5, 1, 2, 3}));
    EXPECT_EQ(ieee802154soc::TxFifoBytes("01 02 03", false, extra), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(ieee802154::RssiStatusText(0x01, 0xC0, true, kRssiOffset), "RSSI: -137 dBm");
    EXPECT_EQ(ieee802154::RssiStatusText(0x01, 0xC0, false, kRssiOffset), "RSSI: -64");
    // With bit 0 of the first argument clear, the RSSI byte is not shown even though it holds a
    // value.
    EXPECT_EQ(ieee802154::RssiStatusText(0x00, 0xC0, true, kRssiOffset), "RSSI: NV");
}

TEST(Qx6593TestData, CodeExportEntries)
{
    // The map has the five radio registers and FRMFILT0 but no port addresses, so the port values
    // must come from the GPIO settings. It also lacks the TX test registers, which makes the last
    // export fail as a whole instead of returning the radio registers alone.
    const std::map<std::uint16_t, std::uint8_t> values{{0x618F, 0x0B}, {0x6190, 0xE5}, {0x61AE, 0x00},
                                                       {0x61B2, 0x15}, {0x61FA, 0x09}, {0x6180, 0x0C}};
    const ExportValue value = [&](std::uint16_t a) -> std::optional<std::uint8_t> {
        const auto it = values.find(a);
        return it != values.end() ? std::optional<std::uint8_t>(it->second) : std::nullopt;
    };
    const GpioSettings gpio{GpioPortSetting{true, 0x80, 0x80}, GpioPortSetting{true, 0x12, 0x10}};
    const auto rx = ExportEntries(kRegisterTable, TEST_TAB_PACKET_RX, true, gpio, value);
    ASSERT_TRUE(rx);
    // Five radio registers, four port registers and the test's FRMFILT0 make ten, with the ports
    // from index 5. With the extender flag false the four ports drop out, leaving six, although
    // the same enabled settings are passed.
    ASSERT_EQ(rx->size(), 10u);
    EXPECT_EQ((*rx)[0].name, "FREQCTRL");
    EXPECT_EQ((*rx)[4].name, "TXFILTCFG");
    const std::pair<const char*, int> ports[] = {{"P0", 0x80}, {"P0DIR", 0x80}, {"P1", 0x10}, {"P1DIR", 0x12}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((*rx)[5 + static_cast<std::size_t>(i)].name, ports[i].first);
        EXPECT_EQ((*rx)[5 + static_cast<std::size_t>(i)].value, ports[i].second);
    }
    EXPECT_EQ((*rx)[9].name, "FRMFILT0");
    EXPECT_EQ(ExportEntries(kRegisterTable, TEST_TAB_PACKET_RX, false, gpio, value)->size(), 6u);
    // A test whose registers are missing (a calculation window with invalid test input): none.
    EXPECT_FALSE(ExportEntries(kRegisterTable, TEST_TAB_TX_MODES, false, gpio, value));
}

} // namespace
} // namespace vnt::qx6593

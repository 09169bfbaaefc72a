// The packet tests' pure pieces: the RX stream split into frames (with the resynchronisation on a
// length byte that cannot start a frame), the statistics and their text, the packet view, the TX
// pacing and the panels' records.
#include <gtest/gtest.h>
#include <vector>

#include "plugins/ieee802154-soc/core/packet/packetradio.h"
#include "plugins/ieee802154-soc/core/packet/packetrecords.h"
#include "plugins/ieee802154-soc/core/packet/rxstream.h"

namespace vnt::ieee802154soc {
namespace {

// A frame as the radio stores it: L, payload, RSSI, status (bit 7 CRC OK).
std::vector<std::uint8_t> Frame(std::vector<std::uint8_t> payload, std::int8_t rssi, bool crcOk)
{
    std::vector<std::uint8_t> f{static_cast<std::uint8_t>(payload.size() + 2)};
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(static_cast<std::uint8_t>(rssi));
    f.push_back(crcOk ? 0x80 | 0x40 : 0x40);
    return f;
}

std::vector<RxFrame> Split(RxStreamSplitter& s)
{
    std::vector<RxFrame> out;
    while (auto f = s.TakeFrame())
        out.push_back(*f);
    return out;
}

TEST(RxStreamSplitter, TakesWholeFramesAndWaitsForTheRest)
{
    RxStreamSplitter s;
    auto a = Frame({1, 2, 3, 0, 7}, -20, true);
    auto b = Frame({9}, 5, false);
    std::vector<std::uint8_t> bytes = a;
    bytes.insert(bytes.end(), b.begin(), b.end() - 1); // b's status byte still in the FIFO
    s.Append(bytes);
    auto frames = Split(s);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].length, 7);
    EXPECT_TRUE(frames[0].crcOk);
    EXPECT_EQ(frames[0].rssi, -20);
    EXPECT_EQ(s.Fill(), b.size() - 1);
    s.Append(std::vector<std::uint8_t>{b.back()});
    frames = Split(s);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_FALSE(frames[0].crcOk);
    EXPECT_EQ(s.Fill(), 0u);
}

TEST(RxStreamSplitter, ALengthThatCannotStartAFrameDropsTheStream)
{
    // Lengths 0 and 1 leave no room for RSSI and status; 128 and above pass the PHY's limit, and a
    // full buffer holds enough bytes for a stray 200 to look whole.
    for (std::uint8_t length : {0, 1, 128, 200, 255}) {
        SCOPED_TRACE(length);
        RxStreamSplitter s;
        std::vector<std::uint8_t> bytes(kRxStreamSize - 1, 0x80);
        bytes[0] = length;
        s.Append(bytes);
        EXPECT_TRUE(Split(s).empty());
        EXPECT_EQ(s.Fill(), 0u);
        // The next frame is found again.
        s.Append(Frame({0x41}, 0, true));
        EXPECT_EQ(Split(s).size(), 1u);
    }
    RxStreamSplitter s;
    s.Append(Frame(std::vector<std::uint8_t>(125, 0x55), 0, true)); // L = 127, the longest
    EXPECT_EQ(Split(s).size(), 1u);
}

TEST(RxStreamSplitter, AppendKeepsToTheBuffer)
{
    RxStreamSplitter s;
    EXPECT_EQ(s.Append(std::vector<std::uint8_t>(300, 0x7F)), kRxStreamSize);
    EXPECT_EQ(s.Room(), 0u);
}

RxFrame Parsed(const std::vector<std::uint8_t>& bytes)
{
    RxStreamSplitter s;
    s.Append(bytes);
    return *s.TakeFrame();
}

TEST(RxStatistics, CountsAgainstTheExpectedNumber)
{
    RxStatistics s;
    const RxFrame bad = Parsed(Frame({1, 2, 0, 0}, -10, false));
    // A first frame with a bad CRC: received 1, lost expected - 1, no RSSI yet.
    s.Count(bad, 100, -45);
    EXPECT_EQ(RxStatisticsText(s, 100), "Received 1 packets\r\nLost 99 packets\r\nCRC errors: 1\r\nPacket error rate: "
                                        "100.00 %\r\nRSSI instant: 0.00 dBm\r\nRSSI average: 0.00 dBm");
    for (int i = 0; i < 3; ++i)
        s.Count(bad, 100, -45);
    const RxFrame good = Parsed(Frame({1, 2, 0, 0}, static_cast<std::int8_t>(0xC0), true));
    for (int i = 0; i < 90; ++i)
        s.Count(good, 100, -45);
    EXPECT_EQ(s.lost, 6u);
    EXPECT_DOUBLE_EQ(s.PacketErrorRate(100), 10.0);
    EXPECT_DOUBLE_EQ(s.rssiInstant, -64 - 45);
    s.overflow = true;
    EXPECT_EQ(RxStatisticsText(s, 100), "Received 94 packets\r\nLost 6 packets\r\nCRC errors: 4\r\nPacket error rate: "
                                        "10.00 %\r\nRSSI instant: -109.00 dBm\r\nRSSI average: -109.00 dBm"
                                        "\r\n\r\nRXFIFO OVERFLOW!");
}

TEST(RxStatistics, LostCountsPast16Bits)
{
    RxStatistics s;
    s.Count(Parsed(Frame({1}, 0, true)), 70001, -45);
    EXPECT_EQ(s.lost, 70000u);
    EXPECT_NE(RxStatisticsText(s, 70001).find("Lost 70000 packets"), std::string::npos);
    // An expected count of 0 is rated as 1.
    RxStatistics z;
    z.crcErrors = 2;
    EXPECT_DOUBLE_EQ(z.PacketErrorRate(0), 200.0);
}

TEST(PacketView, ShowsThePayloadWithoutTheTrailer)
{
    // Length 9: payload 5, packet number 2, RSSI, status.
    const RxFrame f = Parsed({9, 'H', 'e', 'l', 'l', 'o', 0x00, 0x07, 0xD0, 0x80});
    struct Case {
        int format;
        int trailer;
        const char* text;
    } cases[] = {
        {1, 4, "48 65 6C 6C 6F "},
        {0, 4, "Hello"},
        {1, 2, "48 65 6C 6C 6F 00 07 "}, // a chip without the packet number in the view
        {0, 2, "Hello"},                 // the text ends at the first zero byte
        {-1, 4, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PacketViewText(f, c.format, c.trailer), c.text) << c.format << " " << c.trailer;
    const RxFrame tiny = Parsed({2, 0x00, 0x80});
    EXPECT_EQ(PacketViewText(tiny, 1, 4), "");
}

TEST(TxPacing, PausesByTheBytesWritten)
{
    const TxPacing soc = Qx6583PacketRadio().pacing;
    const TxPacing threePerByte{.longFrom = 45, .longMsPerByte = 3};
    struct Case {
        int n;
        std::uint32_t socMs;
        std::uint32_t threeMs;
    } cases[] = {{11, 50, 50},   {19, 50, 50},    {20, 100, 100},  {33, 100, 100},
                 {46, 100, 138}, {100, 200, 300}, {101, 202, 303}, {126, 252, 378}};
    for (const Case& c : cases) {
        EXPECT_EQ(TxPauseMs(c.n, soc), c.socMs) << c.n;
        EXPECT_EQ(TxPauseMs(c.n, threePerByte), c.threeMs) << c.n;
    }
}

TEST(PacketRecords, RoundTripAtTheirFileSizes)
{
    PacketRxRecord rx{.maxPayload = 50, .count = 7, .format = 0, .manualInit = 1};
    const auto rxBytes = Encode(rx);
    ASSERT_EQ(rxBytes.size(), kPacketRxRecordSize);
    EXPECT_EQ(rxBytes[20], 1); // manual init after the two unused words
    const PacketRxRecord rxBack = DecodePacketRx(rxBytes);
    EXPECT_EQ(rxBack.maxPayload, 50u);
    EXPECT_EQ(rxBack.count, 7u);
    EXPECT_EQ(rxBack.format, 0u);
    EXPECT_EQ(rxBack.manualInit, 1u);

    PacketTxRecord tx{
        .payloadSize = 3, .count = 9, .source = 2, .text = std::string(200, 'A'), .manualInit = 0, .numberBox = 1};
    const auto txBytes = Encode(tx);
    ASSERT_EQ(txBytes.size(), kPacketTxRecordSize);
    EXPECT_EQ(txBytes[12 + 121], 0); // at most 121 characters, then zero
    EXPECT_EQ(txBytes[140], 1);
    const PacketTxRecord txBack = DecodePacketTx(txBytes);
    EXPECT_EQ(txBack.text, std::string(121, 'A'));
    EXPECT_EQ(txBack.source, 2u);
    EXPECT_EQ(txBack.numberBox, 1u);
}

TEST(PacketRecords, Qx6583PanelRegistersAndPreviews)
{
    const auto& rx = Qx6583PacketRxRegisters();
    ASSERT_EQ(rx.registers.size(), 7u);
    EXPECT_EQ(rx.registers[6], (std::pair<std::uint16_t, std::uint8_t>{0xDF54, 0x29}));
    const std::string preview = rx.preview(rx.registers);
    EXPECT_EQ(preview.substr(0, 19), "MDMCTRL0H = 0x02\r\n ");
    EXPECT_NE(preview.find("RXCTRL0L = 0xF5\r\n  -> LOW_LNA_GAIN[1:0] = 3\r\n"), std::string::npos);
    const auto& tx = Qx6583PacketTxRegisters();
    ASSERT_EQ(tx.registers.size(), 5u);
    EXPECT_NE(tx.preview(tx.registers).find("MDMCTRL1L = 0x0C\r\n  -> MODULATION_MODE = 0\r\n  -> TX_MODE[1:0] = 3"),
              std::string::npos);
}

} // namespace
} // namespace vnt::ieee802154soc

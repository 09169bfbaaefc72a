// The 802.15.4 pieces the 802.15.4 plug-ins share: channel rule, packet checks, frames, capture
// records, FIFO words and the Memory View record.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "plugins/ieee802154/core/capture.h"
#include "plugins/ieee802154/core/channel.h"
#include "plugins/ieee802154/core/fifo.h"
#include "plugins/ieee802154/core/packetcheck.h"
#include "plugins/ieee802154/core/txframe.h"

namespace {

using namespace vnt::ieee802154;

// The low ten bits hold the frequency minus 2048 MHz: 2405 gives 357 = 0x165, stored as 0x4165.
// Channels lie 5 MHz apart from 2405, so 2410 is channel 12 and 2480 channel 26. The grid
// positions just outside, 2400 and 2485, give 0 like the off-grid 2406.
TEST(Ieee802154Channel, FrequenciesWordsAndListItems)
{
    const struct {
        long mhz;
        std::uint16_t fsctrl;
        int channel;
    } cases[] = {{2405, 0x4165, 11}, {2410, 0x416A, 12}, {2480, 0x41B0, 26}, {2406, 0x4166, 0},
                 {2400, 0x4160, 0},  {2485, 0x41B5, 0},  {2500, 0x41C4, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(FsctrlForFrequency(c.mhz), c.fsctrl) << c.mhz;
        EXPECT_EQ(ChannelOfFrequency(c.mhz), c.channel) << c.mhz;
        EXPECT_EQ(ChannelOfFreqField(c.fsctrl), c.channel) << c.mhz;
    }
    // Only FREQ (bits 9:0) decides; 358 lies between two channels.
    EXPECT_EQ(ChannelOfFreqField(0xFD65), 11);
    // 357 and 432 are 2405 and 2480 MHz less 2048, the first and last channel.
    EXPECT_EQ(ChannelOfFreqField(357), 11);
    EXPECT_EQ(ChannelOfFreqField(358), 0);
    EXPECT_EQ(ChannelOfFreqField(432), 26);

    // List item n is channel n + 10, and item 0 means no channel. Both directions turn anything
    // out of range into 0, including -1, the index Qt uses for no selection.
    EXPECT_EQ(ChannelListItem(11), 1);
    EXPECT_EQ(ChannelListItem(26), 16);
    EXPECT_EQ(ChannelListItem(27), 0);
    EXPECT_EQ(ChannelOfListItem(16), 26);
    EXPECT_EQ(ChannelOfListItem(0), 0);
    EXPECT_EQ(ChannelOfListItem(17), 0);
    EXPECT_EQ(ChannelOfListItem(-1), 0);
}

TEST(Ieee802154PacketCheck, InputsInTheirOrder)
{
    // An empty optional means that no FSCTRL value is known. The channel check is then passed
    // over: the settings stay valid and the channel is 0.
    const std::optional<std::uint32_t> ch11 = 0x4165, offGrid = 0x4166, none;
    const struct {
        const char* size;
        const char* count;
        std::optional<std::uint32_t> fsctrl;
        bool valid, sizeRed, countRed, statusRed;
        int channel;
        std::optional<std::string> status;
    } cases[] = {
        {"30", "100", ch11, true, false, false, false, 11, std::nullopt},
        {"123", "1", 0x41B0, true, false, false, false, 26, std::nullopt},
        {"30", "100", none, true, false, false, false, 0, std::nullopt},
        {"0", "100", ch11, false, true, false, false, 11, PayloadSizeText()},
        {"124", "100", ch11, false, true, false, false, 11, PayloadSizeText()},
        {"", "100", ch11, false, true, false, false, 11, PayloadSizeText()},
        {"30", "0", ch11, false, false, true, false, 0, std::string(kTxCountText)},
        {"30", "", ch11, false, false, true, false, 0, std::string(kTxCountText)},
        {"30", "100", offGrid, false, false, false, true, 0, std::string(kNoChannelText)},
        // A later check's text replaces an earlier one's; a bad count skips the channel check.
        {"500", "100", offGrid, false, true, false, true, 0, std::string(kNoChannelText)},
        {"500", "-3", offGrid, false, true, true, false, 0, std::string(kTxCountText)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.size) + "/" + c.count);
        // Size is checked first, then count, then channel. A bad size does not stop the later
        // checks, which is why size "0" still reports channel 11, while a bad count leaves the
        // channel at 0.
        const auto r = CheckPacketSettings(c.size, c.count, c.fsctrl, kTxCountText);
        EXPECT_EQ(r.valid, c.valid);
        EXPECT_EQ(r.sizeRejected, c.sizeRed);
        EXPECT_EQ(r.countRejected, c.countRed);
        EXPECT_EQ(r.statusRejected, c.statusRed);
        EXPECT_EQ(r.channel, c.channel);
        EXPECT_EQ(r.status, c.status);
    }
    EXPECT_EQ(PayloadSizeText(), "Maximum packetpayload size: Use values between 1 and 123!");
    // The last argument selects the wording for a bad count, so transmit and receive share one
    // check.
    EXPECT_EQ(*CheckPacketSettings("30", "0", ch11, kRxCountText).status, "Maximum packet count: Use values 1+");
    // Leading blanks are skipped and reading stops at the first character that is not a digit. A
    // number too large for 32 bits is held at the maximum and does not wrap.
    EXPECT_EQ(LeadingDecimal("  42abc"), 42);
    EXPECT_EQ(LeadingDecimal("-7"), -7);
    EXPECT_EQ(LeadingDecimal("99999999999"), 2147483647);
}

TEST(Ieee802154TxFrame, LengthsPayloadAndPacketNumber)
{
    std::vector<std::uint8_t> random(kRandomDataSize);
    // Each pattern byte equals its own index modulo 256, so a payload byte's value tells where it
    // was taken from.
    std::iota(random.begin(), random.end(), std::uint8_t{0});
    const std::vector<std::uint8_t> hex = {0xAA, 0xBB};

    // Source 0 takes the pattern, 1 the text and 2 the hex bytes; the unknown source 7 yields an
    // empty payload. For size 30 the FIFO gets 1 length byte + 30 + 2 packet number bytes = 33. A
    // compliant frame has no packet number, so two hex bytes give 1 + 2 = 3.
    struct Case {
        int source, size;
        const char* text;
        bool compliant;
        std::size_t written; // bytes into the TX FIFO: L - 1
    } cases[] = {
        {0, 30, "", false, 33},    {2, 2, "", true, 3},   {2, 2, "", false, 5},  {0, 123, "", false, 126},
        {1, 5, "Hello", false, 8}, {0, 10, "", true, 11}, {7, 30, "", false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source * 1000 + c.size);
        const auto payload = SelectPayload(c.source, c.size, random, c.text, hex);
        const auto frame = BuildTxFrame(payload, c.compliant, 0x0102);
        // The checks below index the frame and compare a range inside it, so a wrong size must
        // stop the test first.
        ASSERT_EQ(frame.size(), c.written);
        // L does not count itself but does count the two FCS bytes, which are not written to the
        // FIFO. That makes it one more than the bytes written: 33 written, L = 34 = 0x22.
        EXPECT_EQ(frame[0], c.written + 1);
        EXPECT_EQ(frame[0], FrameLength(payload.size(), c.compliant));
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), frame.begin() + 1));
        if (!c.compliant) {
            // The two halves of 0x0102 differ, so this shows that the high byte goes first.
            EXPECT_EQ(frame[frame.size() - 2], 0x01);
            EXPECT_EQ(frame[frame.size() - 1], 0x02);
        }
    }
    // Random source, size 30: length byte 0x22, the pattern, packet number high and low.
    const auto f = BuildTxFrame(SelectPayload(0, 30, random, "", hex), false, 7);
    EXPECT_EQ(f[0], 0x22);
    // Payload byte 29 was the last at index 30, so packet number 7 follows as 0 and 7.
    EXPECT_EQ(f[30], 29);
    EXPECT_EQ(f[31], 0);
    EXPECT_EQ(f[32], 7);

    // A payload too long for one PHY frame is cut to L = 127.
    const std::vector<std::uint8_t> big(200, 0x55);
    EXPECT_EQ(BuildTxFrame(big, false, 0)[0], 127);
    // Both forms fill the same 126 bytes when cut: 1 + 123 + 2 with a packet number, 1 + 125
    // without.
    EXPECT_EQ(BuildTxFrame(big, true, 0).size(), 126u);
    EXPECT_EQ(TxProgressText(3, 100), "Transmitted 00003 of 00100 packets");
}

// One frame as the board sends it: three records, the frame from block byte 4.
std::vector<std::vector<std::uint8_t>> CaptureRecords(const std::vector<std::uint8_t>& frame)
{
    // The filler 0xEE marks bytes that are not part of the frame. The longest frame, 127 bytes and
    // its length byte, fills block bytes 4 to 131 and so ends exactly with the third 44-byte
    // slice.
    std::vector<std::uint8_t> block(kCaptureBlockSize, 0xEE);
    std::copy(frame.begin(), frame.end(), block.begin() + 4);
    std::vector<std::vector<std::uint8_t>> records;
    for (std::uint8_t s = 0; s < 3; ++s) {
        std::vector<std::uint8_t> r(block.begin() + s * 44, block.begin() + (s + 1) * 44);
        // The sequence number 0, 1 or 2 is the 45th byte of a record, behind its 44 data bytes.
        r.push_back(s);
        records.push_back(r);
    }
    return records;
}

// A frame of PHY length L: L - 2 bytes of payload and packet number, then RSSI and status.
std::vector<std::uint8_t> PhyFrame(std::uint8_t lengthByte, std::int8_t rssi, bool crcOk)
{
    // Only the low seven bits set how many bytes follow, while the length byte itself goes into
    // the frame unmasked. 0x94 therefore builds a frame of 20 bytes.
    const int l = lengthByte & 0x7F;
    std::vector<std::uint8_t> f{lengthByte};
    for (int i = 0; i < l - 2; ++i)
        f.push_back(static_cast<std::uint8_t>(0x41 + i));
    // Lengths 0 and 1 have no room for the two status bytes; the loop above adds nothing for them
    // either.
    if (l >= 2) {
        f.push_back(static_cast<std::uint8_t>(rssi));
        // Bit 7 of the last byte is the CRC result. The low bits are the same in both cases, so
        // only that bit can make the difference.
        f.push_back(crcOk ? 0x80 | 0x15 : 0x15);
    }
    return f;
}

TEST(Ieee802154Capture, FramesFromThreeRecords)
{
    using Step = CaptureAssembler::Step;
    CaptureAssembler a;
    // L = 20 with the CRC bit in block byte 24: 17 bytes kept, RSSI from block byte 23.
    auto records = CaptureRecords(PhyFrame(0x14, -60, true));
    EXPECT_EQ(a.Feed(records[0]), Step::Pending);
    EXPECT_EQ(a.Feed(records[1]), Step::Pending);
    ASSERT_EQ(a.Feed(records[2]), Step::Frame);
    EXPECT_EQ(a.Frame().length, 20);
    EXPECT_TRUE(a.Frame().crcOk);
    EXPECT_EQ(a.Frame().rssi, -60);
    EXPECT_EQ(a.Frame().bytes[0], 0x14);
    // Of L = 20, the payload is L - 4 = 16 bytes, without packet number and status. With the
    // length byte 17 bytes are kept, so index 16 is the last payload byte, 'P', and index 17 is
    // zero.
    EXPECT_EQ(a.Frame().bytes[16], 0x41 + 15);
    EXPECT_EQ(a.Frame().bytes[17], 0);
    // Format 1 writes three characters for each byte, format 0 writes the bytes as text and format
    // 2 shows nothing.
    EXPECT_EQ(FormatReceivedPayload(a.Frame().bytes, 1).size(), 16u * 3);
    EXPECT_EQ(FormatReceivedPayload(a.Frame().bytes, 0), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(FormatReceivedPayload(a.Frame().bytes, 2), "");

    // Only the low 7 bits of the length byte count; a CRC error keeps no bytes.
    records = CaptureRecords(PhyFrame(0x94, 5, false));
    for (int i = 0; i < 2; ++i)
        a.Feed(records[static_cast<std::size_t>(i)]);
    ASSERT_EQ(a.Feed(records[2]), Step::Frame);
    EXPECT_EQ(a.Frame().length, 20);
    EXPECT_FALSE(a.Frame().crcOk);
    // The previous good frame left 0x14 here. Zero shows that its bytes are cleared and do not
    // linger behind a CRC error.
    EXPECT_EQ(a.Frame().bytes[0], 0);

    // The longest frame reads its status from the block's last data byte.
    records = CaptureRecords(PhyFrame(127, -1, true));
    for (int i = 0; i < 2; ++i)
        a.Feed(records[static_cast<std::size_t>(i)]);
    ASSERT_EQ(a.Feed(records[2]), Step::Frame);
    EXPECT_TRUE(a.Frame().crcOk);
    // For L = 127 the RSSI is in block byte 130 and the status in 131. The payload is 127 - 4 =
    // 123 bytes, the largest size the packet settings accept.
    EXPECT_EQ(a.Frame().rssi, -1);
    EXPECT_EQ(FormatReceivedPayload(a.Frame().bytes, 1).size(), 123u * 3);
}

TEST(Ieee802154Capture, ResyncAndFailedReads)
{
    using Step = CaptureAssembler::Step;
    CaptureAssembler a;
    auto records = CaptureRecords(PhyFrame(0x14, -60, true));

    // 44 bytes is one short of a full record: the sequence byte is absent, so the read counts as
    // failed.
    EXPECT_EQ(a.Feed(std::vector<std::uint8_t>(44)), Step::Failed);
    EXPECT_EQ(a.Feed(records[1]), Step::Skipped); // not a first record
    EXPECT_EQ(a.Feed(records[0]), Step::Pending);
    EXPECT_EQ(a.Feed(records[1]), Step::Pending);
    EXPECT_EQ(a.Feed(records[1]), Step::Restarted); // a third record with sequence byte 1
    EXPECT_EQ(a.Feed(records[2]), Step::Skipped);
    EXPECT_EQ(a.Feed(records[0]), Step::Pending);
    // The record that causes a restart is dropped even when its sequence byte is 0. Had it been
    // kept as a new first record, the same record fed again below would restart once more and not
    // be Pending.
    EXPECT_EQ(a.Feed(records[0]), Step::Restarted);
    EXPECT_EQ(a.Feed(records[0]), Step::Pending);
    EXPECT_EQ(a.Feed(records[1]), Step::Pending);
    EXPECT_EQ(a.Feed(records[2]), Step::Frame);

    // The credit starts at 3. Two spent and one earned leave 2; two more bring it to 0, where
    // Spend() refuses. Earning five times afterwards stops at 3.
    RetryCredit credit;
    EXPECT_TRUE(credit.Spend());
    EXPECT_TRUE(credit.Spend());
    credit.Earn();
    EXPECT_EQ(credit.Left(), 2);
    EXPECT_TRUE(credit.Spend());
    EXPECT_TRUE(credit.Spend());
    EXPECT_FALSE(credit.Spend());
    for (int i = 0; i < 5; ++i)
        credit.Earn();
    EXPECT_EQ(credit.Left(), 3);
}

TEST(Ieee802154Capture, ShortFramesShowNoPayload)
{
    // The payload length is L - 4, which would be negative for these values and must come out as
    // no text. L = 5 below is one byte.
    for (std::uint8_t l : {0, 1, 2, 3}) {
        LastFrame frame{};
        frame[0] = l;
        EXPECT_EQ(FormatReceivedPayload(frame, 1), "") << int{l};
    }
    LastFrame frame{};
    frame[0] = 5;
    frame[1] = 0xAB;
    EXPECT_EQ(FormatReceivedPayload(frame, 1), "AB ");
    // A text of 131 non-zero bytes ends with the buffer.
    frame.fill('x');
    // The text form goes by the terminating zero and not by the length byte: 'x' is 120, which
    // would allow only 116 characters, yet all 131 are shown.
    EXPECT_EQ(FormatReceivedPayload(frame, 0).size(), 131u);
}

TEST(Ieee802154Capture, StatisticsText)
{
    // Three CRC errors in 20 packets are 15 %. The lost count is expected minus received, as in
    // 100 - 3 = 97 below, and the percentage is padded to two places.
    EXPECT_EQ(
        RxStatisticsText(20, 20, 3, -45.0),
        "Received 00020 packets\r\nLost 00000 packets\r\nCRC errors: 3\r\nPacket error rate: 15 %\r\nRSSI: -45.00");
    EXPECT_EQ(
        RxStatisticsText(3, 100, 0, -60.5),
        "Received 00003 packets\r\nLost 00097 packets\r\nCRC errors: 0\r\nPacket error rate:  0 %\r\nRSSI: -60.50");
    EXPECT_EQ(RxStatisticsText(0, 5, 0, 0.0).substr(0, 22), "Received 00000 packets");
}

TEST(Ieee802154Fifo, TxWordsAndRxBytes)
{
    using W = RegisterWrite;
    const std::vector<std::uint8_t> even = {0x12, 0x34, 0x56, 0x78};
    // Bytes go in pairs, the first in the high half of the word, to register 0x3E.
    EXPECT_EQ(TxFifoWrites(even), (std::vector<W>{{0x3E, 0x1234}, {0x3E, 0x5678}}));
    const std::vector<std::uint8_t> odd = {0x12, 0x34, 0x9A};
    // A single last byte is sent as a write to 0x00 with 0x3E in the high half and the data in the
    // low half, so no padding byte enters the FIFO.
    EXPECT_EQ(TxFifoWrites(odd), (std::vector<W>{{0x3E, 0x1234}, {0x00, 0x3E9A}}));
    EXPECT_TRUE(TxFifoWrites({}).empty());

    std::array<std::uint16_t, kRxFifoReads> words{};
    words[0] = 0x0102;
    // Word i fills bytes 2i and 2i + 1, so the last word, 63, must land in bytes 126 and 127.
    words[63] = 0xFEFF;
    const auto bytes = RxFifoBytes(words);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[1], 0x02);
    EXPECT_EQ(bytes[126], 0xFE);
    EXPECT_EQ(bytes[127], 0xFF);
}

TEST(Ieee802154Fifo, MemoryViewTxFifo)
{
    using W = RegisterWrite;
    // The length byte (n + 2) goes alone, as a single odd byte, then the bytes.
    EXPECT_EQ(*MemoryViewTxFifoWrites("01 02 03"), (std::vector<W>{{0x00, 0x3E05}, {0x3E, 0x0102}, {0x00, 0x3E03}}));
    EXPECT_EQ(TxDataByteCount("01 02 03"), 3);
    // One token that is not a two-digit byte rejects the whole text. The count is then 0, not the
    // number of good tokens.
    EXPECT_FALSE(MemoryViewTxFifoWrites("01 002 03"));
    EXPECT_EQ(TxDataByteCount("01 002 03"), 0);
    EXPECT_FALSE(MemoryViewTxFifoWrites(""));

    std::string tokens;
    for (int i = 0; i < 127; ++i)
        tokens += "AA ";
    // Counting has no such limit: 127 bytes are still counted, but writing them is refused.
    EXPECT_EQ(TxDataByteCount(tokens), 127);
    EXPECT_FALSE(MemoryViewTxFifoWrites(tokens));
    // Each token is three characters, so this drops exactly one and leaves 126, the largest
    // accepted number. Its length byte is 126 + 2 = 128.
    tokens.resize(126 * 3);
    ASSERT_TRUE(MemoryViewTxFifoWrites(tokens));
    EXPECT_EQ(MemoryViewTxFifoWrites(tokens)->front(), (W{0x00, 0x3E00 | 128}));

    // The second argument is the highest length allowed, itself included; the lowest is 1. An
    // empty field is refused like 0.
    EXPECT_TRUE(TxLengthAccepted("1", 126));
    EXPECT_TRUE(TxLengthAccepted("126", 126));
    EXPECT_FALSE(TxLengthAccepted("127", 126));
    EXPECT_FALSE(TxLengthAccepted("0", 126));
    EXPECT_FALSE(TxLengthAccepted("", 126));
    EXPECT_TRUE(TxLengthAccepted("128", 128));
}

TEST(Ieee802154MemoryViewRecord, FixedFieldsRoundTrip)
{
    const auto bytes = EncodeMemoryViewRecord({"01 02 03", "3"});
    ASSERT_EQ(bytes.size(), kMemoryViewRecordSize);
    // The text field starts at byte 0 and the length field at byte 200. The zero at byte 8 ends
    // the eight characters of "01 02 03".
    EXPECT_EQ(bytes[0], '0');
    EXPECT_EQ(bytes[8], 0);
    EXPECT_EQ(bytes[200], '3');
    const auto back = DecodeMemoryViewRecord(bytes);
    EXPECT_EQ(back.txText, "01 02 03");
    EXPECT_EQ(back.lengthText, "3");

    // Texts too long for their fields are cut; a record without terminators ends at each field's
    // last byte.
    const auto cut = EncodeMemoryViewRecord({std::string(300, 'A'), "123456"});
    // The text field spans 200 bytes but never yields more than 199 characters, whether the text
    // was cut on encoding or the record has no terminator.
    EXPECT_EQ(DecodeMemoryViewRecord(cut).txText.size(), 199u);
    EXPECT_EQ(DecodeMemoryViewRecord(cut).lengthText, "1234");
    const std::vector<std::uint8_t> full(kMemoryViewRecordSize, 'B');
    EXPECT_EQ(DecodeMemoryViewRecord(full).txText.size(), 199u);
    EXPECT_EQ(DecodeMemoryViewRecord(full).lengthText, "BBBB");
    // A record shorter than the fixed size is decoded as far as it goes, without reading past its
    // end.
    EXPECT_EQ(DecodeMemoryViewRecord(std::vector<std::uint8_t>(10, 'C')).txText, "CCCCCCCCCC");
}

} // namespace

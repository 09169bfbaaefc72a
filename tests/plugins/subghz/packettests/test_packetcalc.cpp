// Register values, input checks, statistics, pacing, the PER preset and the report texts of the
// packet test panels.
#include <gtest/gtest.h>

#include <numeric>

#include "framework/registers/regviewsettings.h"
#include "plugins/subghz/ui/packettests/packettestcalc.h"

namespace vnt::pkt {
namespace {

// Pins the stored layout of the three settings records. The word lists are in storage order, so
// inserting or reordering a field fails here even when saving and loading still agree with each
// other.
TEST(PacketTestRecords, DefaultsAreTheResetWordsAndRoundTrip)
{
    // Splits a block into 32-bit words in storage order. A tail of fewer than four bytes is
    // dropped, so the byte sizes are checked separately.
    auto words = [](const io::Bytes& b) {
        std::vector<std::int32_t> w;
        io::RecordReader r(b);
        std::int32_t v = 0;
        while (r.remaining() >= 4 && r.I32(v))
            w.push_back(v);
        return w;
    };
    EXPECT_EQ(CPacketRxSettings{}.ToBytes().size(), 44u);
    EXPECT_EQ(words(CPacketRxSettings{}.ToBytes()), (std::vector<std::int32_t>{3, 1, 0, 0, 0, 61, 200, 1, 0, 1, 0}));
    EXPECT_EQ(words(CPerTestSettings{}.ToBytes()), (std::vector<std::int32_t>{0, 2, 11, 1, 3, 1, 0, 1, 0}));
    const auto tx = CPacketTxSettings{}.ToBytes();
    // Eleven words of 4 bytes plus 300 bytes of payload text: 44 + 300 = 344. This has to be an
    // ASSERT, because the next check slices off the first 44 bytes.
    ASSERT_EQ(tx.size(), 344u);
    EXPECT_EQ(words(io::Bytes(tx.begin(), tx.begin() + 44)),
              (std::vector<std::int32_t>{2, 1, 1, 0, 0, 0, 1, 0, 10, 200, 0}));

    CPacketTxSettings s;
    s.packetLength = -7;
    s.payloadText[0] = 'h';
    s.payloadText[299] = 0x5A; // the area beyond the text is kept as it stands
    CPacketTxSettings back;
    ASSERT_TRUE(back.FromBytes(s.ToBytes().data(), CPacketTxSettings::kSize));
    EXPECT_EQ(back, s);

    // A short block is refused and changes nothing.
    CPacketRxSettings rx;
    // 9 occurs nowhere in the default words, so a load that wrote some fields before refusing the
    // block would show up as a changed address.
    rx.address = 9;
    const auto shortBlock = CPacketRxSettings{}.ToBytes();
    EXPECT_FALSE(rx.FromBytes(shortBlock.data(), 40));
    EXPECT_EQ(rx.address, 9);
    // One byte short of the full record. The block holds the defaults while the target still has
    // length -7, so a partial load would break the equality below.
    EXPECT_FALSE(back.FromBytes(tx.data(), 343));
    EXPECT_EQ(back, s);
}

TEST(PacketTestCalc, DecimalFieldsReadTheLeadingDigits)
{
    // Leading blanks and a sign are accepted and reading stops at the first character that is no
    // digit, so " 12x" gives 12. Text without leading digits gives 0, and a number too large for
    // 32 bits is held at 2147483647 instead of wrapping.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {{"61", 61}, {"", 0}, {"abc", 0}, {" 12x", 12}, {"-5", -5}, {"99999999999", 2147483647}, {"+7", 7}};
    for (const auto& c : cases)
        EXPECT_EQ(ReadDecimal(c.text), c.value) << c.text;
    // The second argument is the fallback for an entry that does not begin with a number. "ID 3"
    // starts with letters, so it gives 6 and not the 3 further on.
    EXPECT_EQ(ReadListNumber("  4 bytes", 6), 4);
    EXPECT_EQ(ReadListNumber("ID 3", 6), 6);
}

TEST(PacketRxCalc, ChecksAndRegisterValues)
{
    CPacketRxSettings s;
    auto c = CheckPacketRx(s, 1.2);
    EXPECT_TRUE(c.valid);
    EXPECT_EQ(c.length, FieldLook::Inactive);
    EXPECT_EQ(c.address, FieldLook::Unchanged);
    // The array starts with MDMCFG2, MDMCFG1, PKTCTRL1 and PKTCTRL0 and has ADDR and PKTLEN at
    // indexes 6 and 7. The preview and the set-up writes pick from it by position, so its order
    // matters to them.
    EXPECT_EQ(c.registers, (std::array<std::uint8_t, 9>{0x03, 0x20, 0x04, 0x05, 0x06, 0x29, 0x00, 61, 0xFF}));

    s.fec = 1;
    s.fifoAutoflush = 1;
    s.addressConfig = 2;
    s.address = 255;
    s.syncMode = 7;
    s.lengthConfig = 2;
    s.crc = 0;
    c = CheckPacketRx(s, 500.0);
    EXPECT_TRUE(c.valid); // 255 passes although the message says "< 255"
    EXPECT_EQ(c.address, FieldLook::Normal);
    // The bits add up per register: 0xC0 is FEC 0x80 plus preamble field 0x40, where 1.2 kBaud
    // gave 0x20; 0x0E is the base 0x04 plus autoflush 0x08 plus address mode 2; 0x02 is length
    // mode 2 with the CRC bit 0x04 gone.
    EXPECT_EQ(c.registers, (std::array<std::uint8_t, 9>{0x07, 0xC0, 0x0E, 0x02, 0x06, 0x29, 0xFF, 61, 0xFF}));

    struct Case {
        int length, count, addressConfig, address;
        const char* message;
    };
    // The limits are tested from just outside: 0 and 256 for the length, 0 for the count, -1 and
    // 256 for the address. The rows that expect an address message switch address checking on,
    // since with addressConfig 0 the address is not judged.
    const Case bad[] = {
        {0, 5, 0, 0, "Maximum packet size: Use values between 1 and 255!"},
        {256, 5, 0, 0, "Maximum packet size: Use values between 1 and 255!"},
        {61, 0, 0, 0, "Maximum packet count: Use values 1+"},
        {61, 5, 1, 256, "Invalid packet address: Use values < 255"},
        {61, 5, 1, -1, "Invalid packet address: Use values < 255"},
        // Several failures: the last one's message.
        {0, 0, 1, 300, "Invalid packet address: Use values < 255"},
    };
    for (const auto& b : bad) {
        CPacketRxSettings r;
        r.packetLength = b.length;
        r.packetCount = b.count;
        r.addressConfig = b.addressConfig;
        r.address = b.address;
        c = CheckPacketRx(r, 1.2);
        EXPECT_FALSE(c.valid);
        EXPECT_EQ(c.message, b.message);
    }
    // These look at the result left by the loop's last row, the one that fails all three checks.
    // Another row added after it would change what is tested here. They show that one message wins
    // but every bad field is still flagged.
    EXPECT_EQ(c.length, FieldLook::Flagged);
    EXPECT_EQ(c.count, FieldLook::Flagged);
    EXPECT_EQ(c.address, FieldLook::Flagged);
}

TEST(PacketRxCalc, PreviewNamesEachRegisterWithItsValue)
{
    const auto text = PacketRxPreview({0x03, 0x22, 0x04, 0x05, 0x06, 0x29, 0x12, 61, 0xFF});
    // Finding the text at position 0 makes this a prefix test. MDMCFG1 comes first in the text
    // although MDMCFG2 comes first in the array.
    EXPECT_EQ(text.rfind("MDMCFG1 = 0x22\r\n   Forward Error Correction -> FEC_EN\r\nMDMCFG2 = 0x03\r\n", 0), 0u);
    EXPECT_NE(text.find("PKTCTRL0 = 0x05\r\n"), std::string::npos);
    EXPECT_NE(text.find("PKTCTRL1 = 0x04\r\n"), std::string::npos);
    EXPECT_NE(text.find("ADDR = 0x12\r\n   Device address -> DEVICE_ADDR[7:0]\r\n"), std::string::npos);
    EXPECT_NE(text.find("PKTLEN = 0x3D\r\n"), std::string::npos);
    // The array does carry the IOCFG2 value, 0x29, but the preview leaves that register out.
    EXPECT_EQ(text.find("IOCFG2"), std::string::npos);
    EXPECT_TRUE(text.ends_with("Forced to 61 by FW.\r\n"));
}

TEST(PacketRxCalc, StandardSetupOrderAndMergedBits)
{
    std::uint8_t block[rf::reg::kCount];
    // Gives every block byte a value that tells its index, so a written value shows which block
    // entry it was taken from.
    std::iota(block, block + rf::reg::kCount, 0xA0); // index i holds 0xA0 + i
    const auto own = PacketRxOwnRegisters({0x03, 0x40, 0x04, 0x05, 0x06, 0x29, 0x11, 0x22, 0xFF});
    // The block is indexed by position, not by register address; blockAddress supplies the address
    // for each position. The two single values, 0x03 and 0x40, are merged into MDMCFG2 and
    // MDMCFG1, while the panel's own registers go in as whole bytes.
    const auto w = PacketTestSetup(block, rf::GetReferenceProfile(0x8214)->blockAddress.data(), 0x03, 0x40, own);
    std::vector<std::uint8_t> addresses;
    for (auto r : w)
        addresses.push_back(r.first);
    // The order of writes is part of the contract. The panel's own six, 0x07 to 0x06 in the second
    // row, stand between 0x22 and 0x18, and FIFOTHR (0x03) comes last. FSCAL1 (0x25) is not
    // written.
    EXPECT_EQ(addresses,
              (std::vector<std::uint8_t>{0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x0A, 0x15,
                                         0x21, 0x22, 0x07, 0x08, 0x02, 0x00, 0x09, 0x06, 0x18, 0x19, 0x1A, 0x1B,
                                         0x1C, 0x1D, 0x23, 0x24, 0x26, 0x29, 0x2C, 0x2D, 0x2E, 0x03}));
    // The panel sets the low three bits and the Normal View's upper five stay: 0xA7 & 0xF8 is
    // 0xA0, and with 0x03 that makes 0xA3. In MDMCFG1 the low four bits stay instead: 0xA8 gives
    // 0x08, and with 0x40 that makes 0x48.
    EXPECT_EQ(w[7].second, (0xA7 & 0xF8) | 0x03); // MDMCFG2
    EXPECT_EQ(w[8].second, (0xA8 & 0x0F) | 0x40); // MDMCFG1
    EXPECT_EQ(w[0].second, 0xA3);                 // FSCTRL1
    EXPECT_EQ(w.back().second, 0xA0 + rf::reg::FIFOTHR);
}

TEST(PacketRxCalc, ReceiveResultsCountAsTheBoardReportsThem)
{
    // Results 0 and 1 mean no packet, even with a length. Result 2 is a CRC error if there are
    // bytes to go with it. From 3 up the packet is good, including 61, because a result may also
    // be the payload length itself.
    const struct {
        int result, length;
        RxOutcome outcome;
    } cases[] = {{0, 0, RxOutcome::Nothing},   {1, 5, RxOutcome::Nothing}, {2, 0, RxOutcome::Nothing},
                 {2, 10, RxOutcome::CrcError}, {3, 10, RxOutcome::Good},   {3, 0, RxOutcome::Good},
                 {61, 61, RxOutcome::Good}};
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyReceive(c.result, c.length), c.outcome) << c.result;
    // The raw byte is signed and counts half dB, less the offset: 0x80 is -128, so -64 - 72 =
    // -136. 0x7F is the largest positive value, 63.5 - 72 = -8.5. Read as unsigned, 0x80 would
    // wrongly give -8.
    EXPECT_DOUBLE_EQ(RssiDbm(0x80, 72), -136.0);
    EXPECT_DOUBLE_EQ(RssiDbm(0x7F, 72), -8.5);
    EXPECT_DOUBLE_EQ(RssiDbm(0x30, 72), -48.0);
}

TEST(PacketRxCalc, StatisticsTexts)
{
    RxStatistics one;
    one.Count(RxOutcome::Good, RssiDbm(0x80, 72));
    // The second argument is the number of packets expected, from which the lost packets and the
    // error rate are worked out.
    EXPECT_EQ(FormatRxStatistics(one, 1),
              "Received 1 packets\r\nLost 0 packets\r\nCRC errors: 0\r\nPacket error rate: 0.00 %\r\n"
              "RSSI instant: -136.00 dBm\r\nRSSI average: -136.00 dBm");

    // CRC errors count as received but add nothing to the RSSI; the average divides by at least 1.
    RxStatistics bad;
    bad.Count(RxOutcome::CrcError, -10.0);
    bad.Count(RxOutcome::CrcError, -10.0);
    EXPECT_EQ(FormatRxStatistics(bad, 2),
              "Received 2 packets\r\nLost 0 packets\r\nCRC errors: 2\r\nPacket error rate: 100.00 %\r\n"
              "RSSI instant: 0.00 dBm\r\nRSSI average: 0.00 dBm");

    // Lost falls as packets arrive; the rate counts both CRC errors and packets still missing.
    RxStatistics mixed;
    mixed.Count(RxOutcome::Good, -40.0);
    mixed.Count(RxOutcome::Good, -60.0);
    mixed.Count(RxOutcome::CrcError, 0.0);
    mixed.Count(RxOutcome::Nothing, 0.0);
    // Received is 2 good plus 1 with a CRC error, so 8 - 3 = 5 are lost and the rate is (1 + 5) /
    // 8 = 75 %. The instant value is the last good packet's -60, and the average is (-40 - 60) / 2
    // = -50. The outcome Nothing changes no figure.
    EXPECT_EQ(FormatRxStatistics(mixed, 8),
              "Received 3 packets\r\nLost 5 packets\r\nCRC errors: 1\r\nPacket error rate: 75.00 %\r\n"
              "RSSI instant: -60.00 dBm\r\nRSSI average: -50.00 dBm");
}

TEST(PacketRxCalc, PacketLineByViewFormatAndAddressing)
{
    // The first byte serves as the address, and the zero in the middle tells the two views apart:
    // text ends there and loses the '!', while hex shows the bytes behind it too.
    const std::uint8_t p[] = {0x07, 'H', 'i', 0x00, '!', 0xFF};
    const struct {
        int length, view, addressConfig;
        const char* line;
    } cases[] = {
        {6, 1, 0, "07 48 69 00 21 FF "},
        {6, 1, 1, "48 69 00 21 FF "},
        {6, 0, 1, "Hi"},
        {6, 0, 0, "\x07Hi"},
        {1, 1, 1, ""},
        {0, 0, 1, ""},
        {6, 2, 0, ""},
    };
    // View 1 is hex with a blank after each byte, view 0 is text, and another view gives an empty
    // line. With addressing on, the first byte is dropped, so a packet of one byte, or of none,
    // leaves nothing to show.
    for (const auto& c : cases)
        EXPECT_EQ(FormatPacketLine(p, c.length, c.view, c.addressConfig), c.line)
            << c.length << " " << c.view << " " << c.addressConfig;
}

TEST(PacketTxCalc, ChecksRegistersAndOwnWrites)
{
    CPacketTxSettings s;
    auto c = CheckPacketTx(s);
    EXPECT_TRUE(c.valid);
    EXPECT_EQ(c.registers, (std::array<std::uint8_t, 7>{0x03, 0x20, 0x04, 0x05, 0x06, 0x29, 0xFF}));
    s.syncWord = 0;
    s.preambleCount = 7;
    s.fec = 1;
    EXPECT_EQ(CheckPacketTx(s).registers[0], 0x02);
    // FEC is the top bit and the preamble count sits in the bits below it: 0x80 + (7 << 4) = 0xF0.
    // The low four bits stay zero here, because they come from the Normal View's block when the
    // set-up is merged.
    EXPECT_EQ(CheckPacketTx(s).registers[1], 0xF0);

    const struct {
        int length, count, addressEnable, address;
        const char* message;
    } bad[] = {{62, 1, 0, 0, "Packet size: Use values between 1 and 61!"},
               {0, 1, 0, 0, "Packet size: Use values between 1 and 61!"},
               {10, 0, 0, 0, "Packet count: Use values 1+"},
               {10, 1, 1, 256, "Invalid packet address: Use values < 255"},
               {10, 1, 1, -1, "Invalid packet address: Use values < 255"}};
    // Starts from fresh defaults for every row, so a row changes just the fields it names and its
    // message cannot stem from an earlier one.
    for (const auto& b : bad) {
        CPacketTxSettings t;
        t.packetLength = b.length;
        t.packetCount = b.count;
        t.addressEnable = b.addressEnable;
        t.address = b.address;
        c = CheckPacketTx(t);
        EXPECT_FALSE(c.valid);
        EXPECT_EQ(c.message, b.message);
    }
    // A family whose packet engine takes longer packets gives its limit.
    CPacketTxSettings longest;
    longest.packetLength = 255;
    EXPECT_TRUE(CheckPacketTx(longest, 255).valid);
    // The limit given also goes into the message, which reads 255 here instead of the default 61.
    longest.packetLength = 256;
    EXPECT_EQ(CheckPacketTx(longest, 255).message, "Packet size: Use values between 1 and 255!");

    const auto own = PacketTxOwnRegisters(CheckPacketTx(CPacketTxSettings{}).registers);
    // Address and value pairs for PKTCTRL0, IOCFG0 and PKTLEN, in the order they are written.
    // Though the checked registers also hold PKTCTRL1 and IOCFG2 values, a TX start does not write
    // those two.
    EXPECT_EQ(own, (RegisterWrites{{0x08, 0x05}, {0x02, 0x06}, {0x06, 0xFF}}));
    EXPECT_EQ(PacketTxPreview(CheckPacketTx(CPacketTxSettings{}).registers)
                  .rfind("MDMCFG1 = 0x20\r\n   Preamble count -> NUM_PREAMBLE[2:0]\r\n", 0),
              0u);
}

TEST(PacketTxCalc, PauseByChipRateLengthAndSpeedMode)
{
    // Neighbouring rows show which inputs count. On 0x8214 the pause falls from 900 to 150 as the
    // rate rises at 61 bytes, and grows from 150 to 240 when the packet grows to 150 bytes at 250
    // kBaud. On 0x7302 it is 150 in both speed modes.
    const struct {
        std::uint16_t chip;
        double rate;
        int length, speed, pause;
    } cases[] = {
        {0x8217, 1.2, 61, 0, 587},    {0x8217, 2.4, 61, 0, 382},   {0x8217, 2.4, 20, 1, 300},
        {0x8214, 2.4, 61, 1, 900},    {0x8214, 38.4, 61, 1, 600},  {0x8214, 250.0, 61, 1, 150},
        {0x8214, 250.0, 150, 1, 240}, {0x8214, 38.4, 250, 1, 800}, {0x7302, 2.4, 61, 0, 150},
        {0x7302, 2.4, 61, 100, 150},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxPauseMs(c.chip, c.rate, c.length, c.speed), c.pause) << c.chip << " " << c.rate << " " << c.length;
}

TEST(PacketTxCalc, PacketBytesByPayloadKind)
{
    std::array<std::uint8_t, 256> random{};
    // Each random byte equals its index, so the packet shows which part of the pattern was used:
    // the start of it.
    std::iota(random.begin(), random.end(), 0);
    CPacketTxSettings s;
    s.packetLength = 4;
    EXPECT_EQ(BuildTxPacket(s, random, {}), (std::vector<std::uint8_t>{0, 1, 2, 3}));

    s.payloadKind = 1;
    s.addressEnable = 1;
    s.address = 0x1AB; // the low byte goes out
    s.payloadText[0] = 'a';
    s.payloadText[1] = 'b';
    s.payloadText[2] = 'c';
    // The address byte counts towards the packet length: 4 bytes are the address and three
    // characters. The address 0x1AB is cut to 0xAB.
    EXPECT_EQ(BuildTxPacket(s, random, {}), (std::vector<std::uint8_t>{0xAB, 'a', 'b', 'c'}));
    s.packetLength = 6; // a shorter text is padded with zeros
    EXPECT_EQ(BuildTxPacket(s, random, {}), (std::vector<std::uint8_t>{0xAB, 'a', 'b', 'c', 0, 0}));

    s.payloadKind = 2;
    s.addressEnable = 0;
    s.packetLength = 3;
    // Kind 2 takes its bytes from the third argument, not from the settings' text, and is padded
    // with zeros in the same way.
    EXPECT_EQ(BuildTxPacket(s, random, {0x10, 0x20}), (std::vector<std::uint8_t>{0x10, 0x20, 0}));
    s.packetLength = 0;
    EXPECT_TRUE(BuildTxPacket(s, random, {0x10}).empty());
}

TEST(PacketTxCalc, SeriesCountsPlacedPacketsAndEndsAtTheFirstNotPlaced)
{
    // In the row with stopAfter 3 the stop is seen before a fourth packet is tried, so 3 are sent.
    // With 2 placeable packets the third attempt is refused and is not counted as sent.
    struct Case {
        std::int32_t count;
        int placeable; // packets the chip takes before it refuses one
        int stopAfter; // stop asked after this many attempts (-1 never)
        std::int32_t sent;
    } cases[] = {{5, 99, -1, 5}, {5, 2, -1, 2}, {5, 0, -1, 0}, {5, 99, 3, 3}, {1, 99, -1, 1}};
    for (const auto& c : cases) {
        // Shared by the stop and send callbacks below. It also counts the refused attempt, which
        // is why it may end one above the number sent.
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

TEST(PerCalc, BandCodesCountExponentsAndTimingWords)
{
    // The code depends on the chip as well as on the frequency: around 868 MHz it is 3 on 0x8214
    // but 5 on 0x8209.
    const struct {
        std::uint16_t chip;
        double f;
        int band;
    } bands[] = {{0x8214, 433.92, 1}, {0x8214, 868.3, 3}, {0x8214, 915.0, 4},  {0x8214, 315.0, 0},
                 {0x8209, 480.0, 2},  {0x8209, 868.0, 5}, {0x7302, 2433.0, 6}, {0x8203, 750.0, 1}};
    for (const auto& b : bands)
        EXPECT_EQ(PerBandCode(b.chip, b.f), b.band) << b.chip << " " << b.f;

    // The exponent e stands for 2 * 2^e packets, so 2048 gives 10 and 4 gives 1. Counts below 2,
    // including 0, are held at exponent 0 and do not go negative.
    const struct {
        int count, exponent;
    } counts[] = {{1, 0}, {2, 0}, {4, 1}, {2048, 10}, {1048576, 19}, {1024, 9}, {0, 0}};
    for (const auto& c : counts)
        EXPECT_EQ(PerCountExponent(c.count), c.exponent) << c.count;

    // The expected figures fit t1 = 115 + bits / rate and t2 = 640 / rate. With 6 and 4 the bits
    // are 1080, so 115 + 1080 / 2.4 = 565 and 640 / 2.4 = 266.67, stored as 266. With 4 and 2 they
    // are 920, so 115 + 920 / 250 = 118.68.
    auto t = PerTimeouts(2.4, 6, 4);
    EXPECT_EQ(t.t1, 565);
    EXPECT_EQ(t.t2, 266);
    // Truncated as stored: 118.68 and 2.56.
    t = PerTimeouts(250.0, 4, 2);
    EXPECT_EQ(t.t1, 118);
    EXPECT_EQ(t.t2, 2);
    // The function takes no FEC setting, so the caller has to pass the halved rate itself.
    t = PerTimeouts(1.2, 6, 4); // FEC halves 2.4 kBaud
    EXPECT_EQ(t.t1, 1015);
}

TEST(PerCalc, RegistersAndPreview)
{
    CPerTestSettings s;
    // The packet length is read from the list entry's text, here 61. An entry without a leading
    // number falls back to 16, as the second check shows, where FEC also adds 0x80 to 0x30 and
    // switching the CRC off takes 0x04 from the fourth value.
    EXPECT_EQ(PerRegisters(s, "61 bytes"),
              (std::array<std::uint8_t, 9>{0x03, 0x30, 0x05, 0x05, 61, 0x0C, 0x18, 0x06, 0xFF}));
    s.syncWord = 0;
    s.fec = 1;
    s.crc = 0;
    EXPECT_EQ(PerRegisters(s, "no number"),
              (std::array<std::uint8_t, 9>{0x02, 0xB0, 0x05, 0x01, 16, 0x0C, 0x18, 0x06, 0xFF}));
    const auto text = PerPreview(PerRegisters(CPerTestSettings{}, "32 bytes"));
    EXPECT_NE(text.find("PKTLEN = 0x20\r\n"), std::string::npos);
    EXPECT_NE(text.find("MCSM0 = 0x18\r\n"), std::string::npos);
    EXPECT_NE(text.find("MCSM1 = 0x0C\r\n"), std::string::npos);
    EXPECT_TRUE(
        text.ends_with("FSCAL1 = 0x00\r\n   calibration result -> FSCAL1[5:0]\r\n       Forced to 0 by FW.\r\n"));
}

TEST(PerCalc, PresetFromBlockOrFromTheRegisterView)
{
    std::uint8_t block[rf::reg::kCount];
    // Each byte equals its index, so the expected preset below reads as a list of block indexes,
    // apart from the merged bytes, the timing words and the PA bytes.
    std::iota(block, block + rf::reg::kCount, 0);
    const std::uint8_t pa[8] = {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7};
    const auto p = BuildPerPreset(block, pa, 0x03, 0x30, {0x0235, 0x010A});
    // The layout is 22 register bytes, the first timing word with its high byte first, eight PA
    // bytes, then the second timing word: 0x0235 becomes 0x02, 0x35 at offset 22 and 0x010A ends
    // the record at offset 32. The two merged bytes come out as 0x03 and 0x38.
    const std::array<std::uint8_t, 34> expected{0,
                                                1,
                                                2,
                                                5,
                                                6,
                                                (7 & 0xF8) | 3,
                                                (8 & 0x0F) | 0x30,
                                                27,
                                                3,
                                                11,
                                                15,
                                                16,
                                                17,
                                                19,
                                                20,
                                                21,
                                                23,
                                                12,
                                                13,
                                                18,
                                                25,
                                                26,
                                                0x02,
                                                0x35,
                                                0xC0,
                                                0xC1,
                                                0xC2,
                                                0xC3,
                                                0xC4,
                                                0xC5,
                                                0xC6,
                                                0xC7,
                                                0x01,
                                                0x0A};
    EXPECT_EQ(p, expected);

    CRegisterViewSettings view;
    // The added 0x100 proves that just the low byte of an edited value reaches the preset.
    for (std::size_t a = 0; a < view.edited.size(); ++a)
        view.edited[a] = 0x100 + a; // low byte = address
    view.paTable = {1, 2, 3, 4, 5, 6, 7, 8};
    // Has the same layout as the preset above, but takes the registers by address from the
    // register view and merges nothing: 0x12 and 0x13 go in as edited.
    const auto m = BuildPerPresetManual(view, {0x0077, 0x0002});
    const std::array<std::uint8_t, 34> manual{0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x2E, 0x0B, 0x15, 0x19, 0x1A,
                                              0x1B, 0x1D, 0x23, 0x24, 0x26, 0x21, 0x22, 0x1C, 0x2C, 0x2D, 0x00, 0x77,
                                              1,    2,    3,    4,    5,    6,    7,    8,    0x00, 0x02};
    EXPECT_EQ(m, manual);
}

TEST(PerCalc, StatusTexts)
{
    PER_TEST_STATUS st{};
    // This field comes out as the packet length in the text.
    st.state = 61;
    st.expected = 2048;
    st.msSent = 100;
    st.msReceived = 98;
    st.msCrcErrors = 1;
    st.smSent = 98;
    st.smReceived = 97;
    st.smCrcErrors = 0;
    EXPECT_EQ(FormatPerStatus(st, PerPhase::Running, 2048),
              "[Packet length: 61 bytes]  [RUNNING]\r\n"
              "M->S:  Sent[    100/   2048]  Received: [     98]  crcErrors: [      1]\r\n"
              "S->M:  Sent[     98/   2048]  Received: [     97]  crcErrors: [      0]\r\n");
    st.msSent = 200;
    st.msReceived = 190;
    st.msCrcErrors = 10;
    st.smSent = 190;
    st.smReceived = 180;
    // The total comes from the last argument, 200, though st.expected is still 2048. The rate is
    // (total - received + CRC errors) / total: (200 - 190 + 10) / 200 and (200 - 180 + 0) / 200
    // both give 0.10. It measures against the total, not against the 190 sent.
    EXPECT_EQ(FormatPerStatus(st, PerPhase::Done, 200),
              "[Packet length: 61 bytes]  [DONE]\r\n"
              "M->S:  Sent[    200/    200]  Received: [    190]  crcErrors: [     10]  PER=[0.10]\r\n"
              "S->M:  Sent[    190/    200]  Received: [    180]  crcErrors: [      0]  PER=[0.10]\r\n");
    // Nothing read on stop: zero counters against 1 give a rate of 1.00.
    EXPECT_EQ(FormatPerStatus(PER_TEST_STATUS{}, PerPhase::Stopped, 1),
              "[Packet length: 0 bytes]  [STOPPED]\r\n"
              "M->S:  Sent[      0/      1]  Received: [      0]  crcErrors: [      0]  PER=[1.00]\r\n"
              "S->M:  Sent[      0/      1]  Received: [      0]  crcErrors: [      0]  PER=[1.00]\r\n");
    // More CRC errors than packets received stays a plain fraction above 1.
    EXPECT_DOUBLE_EQ(PerFraction(2, 4, 4), 1.5);
}

} // namespace
} // namespace vnt::pkt

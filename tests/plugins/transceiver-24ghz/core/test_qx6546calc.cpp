// The QX6546 window's calculations: Normal View registers, test panel bits and previews, packet
// payloads and statistics, the hop generator settings and table, and the status readouts.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "plugins/transceiver-24ghz/core/calc/qx6546calc.h"

namespace {

using namespace vnt::qx6546;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(Qx6546NormalView, RegistersOfTheDefaultsByTest)
{
    NormalViewInputs in; // 2433 MHz, 1 Mbps, 0 dBm, NRZ, FSK, differential PA, GIO1 60, GIO6 11
    NormalViewResult rx = CalculateNormalView(in);
    ASSERT_TRUE(rx.valid);
    const NormalViewBlock& b = rx.block;
    // 0x0980 is 2432: receiving tunes 1 MHz below the 2433 entered. The transmit tests below
    // expect 0x0981, the frequency itself.
    EXPECT_EQ(b.fsdiv, 0x0980);
    EXPECT_TRUE(b.rxAdjusted);
    EXPECT_EQ(b.mdmctrl, 0x0040);
    EXPECT_EQ(b.mdmtst0, 0x134B);
    EXPECT_EQ(b.mdmtst1, 0x004B);
    EXPECT_EQ(b.fsmtc, 0x7A94);
    EXPECT_EQ(b.manand, 0x7FFF);
    EXPECT_EQ(b.lmtst, 0x2922);
    EXPECT_EQ(b.frend, 0x000F);
    // The pin choices are packed side by side: GIO6 times 512 plus GIO1 times 8, here 0x1600 +
    // 0x01E0 = 0x17E0.
    EXPECT_EQ(b.iocfg, 0x17E0);
    EXPECT_EQ(b.grmdm, 0x0000);
    EXPECT_EQ(b.grdec, 0x0000);
    EXPECT_TRUE(Contains(NormalViewPreview(b), "RX mode -> Subtract 1 (1 MHz IF)"));
    EXPECT_FALSE(Contains(NormalViewPreview(b), "FSMTC"));

    // The same inputs are reused, so only the fields set here differ from the receive case above.
    in.test = TEST_SIMPLE_TX;
    in.simpleTxSource = 1;
    in.simpleTxUnmodulated = true;
    NormalViewResult tx = CalculateNormalView(in);
    EXPECT_EQ(tx.block.fsdiv, 0x0981);
    EXPECT_EQ(tx.block.mdmctrl, 0x0000);
    // Source 1 adds 0x2000 to the 0x134B of the receive case; the other bits stay.
    EXPECT_EQ(tx.block.mdmtst0, 0x334B);
    EXPECT_TRUE(tx.block.prngOn);
    EXPECT_TRUE(Contains(NormalViewPreview(tx.block), "Unmodulated -> MOD_DEV forced to 0"));

    // The 1 MHz shift depends on the direction, not on the kind of test: packet TX gets none,
    // packet RX does.
    in.test = TEST_PACKET_TX;
    EXPECT_EQ(CalculateNormalView(in).block.fsdiv, 0x0981);
    in.test = TEST_PACKET_RX;
    EXPECT_EQ(CalculateNormalView(in).block.fsdiv, 0x0980);
}

TEST(Qx6546NormalView, FrequencyChecks)
{
    // Three outcomes are told apart. 2112 to 2500 is valid, though values such as 2390 and 2484
    // are coloured as a warning. Four digits outside that range are rejected in colour. Anything
    // with fewer digits is invalid but keeps the normal colour and gets its own message.
    const struct {
        const char* text;
        bool valid;
        InputColour colour;
        const char* message;
    } cases[] = {
        {"2433", true, InputColour::Normal, ""},
        {"2390", true, InputColour::Warning, ""},
        {"2484", true, InputColour::Warning, ""},
        {"2112", true, InputColour::Warning, ""},
        {"2501", false, InputColour::Rejected, "RF frequency: Min=2112, Max=2500"},
        {"2111", false, InputColour::Rejected, "RF frequency: Min=2112, Max=2500"},
        {"245", false, InputColour::Normal, "RF frequency: 4 digits, Min=2112, Max=2500"},
        {"", false, InputColour::Normal, "RF frequency: 4 digits, Min=2112, Max=2500"},
    };
    for (const auto& c : cases) {
        NormalViewInputs in;
        in.frequencyText = c.text;
        const NormalViewResult r = CalculateNormalView(in);
        EXPECT_EQ(r.valid, c.valid) << c.text;
        EXPECT_EQ(r.frequencyColour, c.colour) << c.text;
        // The preview warns for exactly the frequencies that are accepted with a warning, not for
        // the refused ones.
        EXPECT_EQ(r.previewWarning, c.colour == InputColour::Warning) << c.text;
        EXPECT_EQ(r.message, c.message) << c.text;
    }
}

TEST(Qx6546NormalView, PresetsFormatsAndPins)
{
    NormalViewInputs in;
    in.test = TEST_PACKET_TX;
    in.preset = 1;
    in.dataFormat = 1; // Manchester
    NormalViewResult r = CalculateNormalView(in);
    // Manchester and NRZ differ here only in bits 3 to 5: 0xBF holds 7 there and 0xAF holds 5, the
    // two TC_TXEND2SWITCH values the previews show.
    EXPECT_EQ(r.block.fsmtc, 0x7ABF);
    EXPECT_TRUE(Contains(NormalViewPreview(r.block), "TC_TXEND2SWITCH = 7"));
    EXPECT_EQ(r.block.grmdm, 0x0004);
    EXPECT_EQ(r.block.grdec, 0x0003);
    EXPECT_TRUE(Contains(PacketRateWarning(1, 1), "Manchester"));
    in.dataFormat = 0;
    r = CalculateNormalView(in);
    EXPECT_EQ(r.block.fsmtc, 0x7AAF);
    EXPECT_TRUE(Contains(NormalViewPreview(r.block), "TC_TXEND2SWITCH = 5"));
    EXPECT_EQ(PacketRateWarning(1, 0), "");

    // Only the fields listed here change; the test is still packet TX and the data format still 0
    // from above.
    in.preset = 2;
    in.powerIndex = 7;
    in.differentialPa = false;
    in.modulation = 1;
    in.gio1 = 0;
    in.gio6 = 63;
    r = CalculateNormalView(in);
    EXPECT_EQ(r.block.mdmctrl, 0x0020);
    EXPECT_EQ(r.block.grdec, 0x0131);
    // The changed power index and the single-ended PA together clear all four bits that the
    // defaults set in FREND.
    EXPECT_EQ(r.block.frend, 0x0000);
    // GIO1 is 0 and adds nothing, so only GIO6's 63 in the bits from 9 upwards remains.
    EXPECT_EQ(r.block.iocfg, 63 * 512);
    EXPECT_EQ(r.block.grmdm, 0x0001);
    EXPECT_TRUE(Contains(PacketRateWarning(2, 0), "Errata Note 001"));

    // The row warnings have to agree with PacketRateWarning, which takes the preset first, while
    // here the data format comes before the preset. Preset 2 warns with format 0, preset 1 only
    // with Manchester, and the simple tests don't warn even for preset 2.
    EXPECT_TRUE(PresetRowWarned(TEST_PACKET_RX, 0, 2));
    EXPECT_FALSE(PresetRowWarned(TEST_PACKET_RX, 0, 1));
    EXPECT_TRUE(PresetRowWarned(TEST_PACKET_TX, 1, 1));
    EXPECT_FALSE(PresetRowWarned(TEST_SIMPLE_RX, 1, 2));
    EXPECT_TRUE(IsNormalViewRegister(0x21));
    EXPECT_FALSE(IsNormalViewRegister(0x23));
}

TEST(Qx6546SimpleTests, BitsAndPreviews)
{
    EXPECT_EQ(SimpleRxPreview(), "GRMDM = 0x01F_\r\n   Unbuffered mode -> PACKET_MODE & PIN_MODE");
    // The third argument is the current MDMCTRL value. It passes through unchanged while
    // modulation is on and becomes 0 when it is off, as the second call shows.
    SimpleTxRegisters prng = SimpleTxCalculate(1, false, 0x0040);
    EXPECT_EQ(prng.mdmtst0, 0x3000);
    EXPECT_EQ(prng.mdmctrl, 0x0040);
    // rfind with position 0 tests for a prefix. The underscores stand for digits that this setting
    // doesn't determine.
    EXPECT_EQ(SimpleTxPreview(prng, false).rfind("MDMTST0 = 0x3___", 0), 0u);
    SimpleTxRegisters dio = SimpleTxCalculate(0, true, 0x0040);
    EXPECT_EQ(dio.mdmctrl, 0);
    const std::string t = SimpleTxPreview(dio, true);
    EXPECT_EQ(t.rfind("MDMTST0 = 0x1___", 0), 0u);
    EXPECT_TRUE(Contains(t, "MDMCTRL = 0x0000\r\n   Unmodulated -> MOD_DEV forced to 0"));
}

TEST(Qx6546PacketTests, ChecksBitsAndWarnings)
{
    // Size and count are checked as typed text, and an empty field has its own message apart from
    // a value out of range. 252 is the last size accepted.
    const struct {
        const char* size;
        const char* count;
        bool valid;
        const char* message;
    } cases[] = {
        {"252", "100", true, ""},
        {"1", "1", true, ""},
        {"253", "100", false, "Maximum packet size: Use values between 1 and 252!"},
        {"0", "100", false, "Maximum packet size: Use values between 1 and 252!"},
        {"", "100", false, "Enter maximum packet size!"},
        {"30", "0", false, "Maximum packet count: Use values 1+"},
        {"30", "", false, "Enter maximum packet count!"},
    };
    for (const auto& c : cases) {
        const PacketCheck r = PacketRxCalculate(3, true, c.size, c.count);
        EXPECT_EQ(r.valid, c.valid) << c.size << "/" << c.count;
        EXPECT_EQ(r.message, c.message) << c.size << "/" << c.count;
    }
    const PacketCheck rx = PacketRxCalculate(3, true, "252", "100");
    // Sending with the same sync and CRC choices gives the same bits: 0x0C00 + 3 * 0x80 + 0x60 +
    // 0x10 = 0x0DF0.
    EXPECT_EQ(rx.grmdmBits, 0x0DF0);
    EXPECT_EQ(rx.intValue, 0x0010);
    EXPECT_FALSE(PacketRxPreview(rx.grmdmBits).syncWarning);
    EXPECT_EQ(PacketRxPreview(rx.grmdmBits).text.rfind("GRMDM = 0x0DF_", 0), 0u);
    // Choice 1 in the first argument brings the sync warning, which choice 3 above doesn't.
    EXPECT_TRUE(PacketRxPreview(PacketRxCalculate(1, false, "1", "1").grmdmBits).syncWarning);

    const PacketCheck tx = PacketTxCalculate(2, 3, true, "30", "100");
    EXPECT_TRUE(tx.valid);
    EXPECT_EQ(tx.grmdmBits, 0x0C00 | 0x10 | 3 * 0x80 | 0x60);
    EXPECT_EQ(tx.intValue, 24);
    // The flag adds only 0x40 to the mode byte: 0xB0 becomes 0xF0.
    EXPECT_EQ(PacketTxMode(tx.intValue, false), 0xB0);
    EXPECT_EQ(PacketTxMode(tx.intValue, true), 0xF0);
    EXPECT_EQ(PacketTxCalculate(2, 3, true, "253", "1").message, "Packet size: Use values between 1 and 252!");
    // GFSK at 1 Mbps wants 32 preamble bytes.
    EXPECT_TRUE(PacketTxPreview(tx.grmdmBits, 24, 4, 1, 0).preambleWarning);
    // One step up in the preamble choice ends the warning, and so does leaving GFSK with the
    // shorter preamble, as the next line checks.
    EXPECT_FALSE(PacketTxPreview(tx.grmdmBits, 24, 5, 1, 0).preambleWarning);
    EXPECT_FALSE(PacketTxPreview(tx.grmdmBits, 24, 4, 0, 0).preambleWarning);
    EXPECT_TRUE(
        Contains(PacketTxPreview(tx.grmdmBits, 24, 4, 0, 0).text, "INT = 0x0018\r\n   FIFO_THRESHOLD = 24 bytes"));
}

TEST(Qx6546PacketTests, TxPayloadAndHeader)
{
    // Each byte equals its own index, so a random payload of size 4 must read 0, 1, 2, 3 and a
    // wrong starting offset would show.
    std::array<std::uint8_t, 256> random{};
    for (int i = 0; i < 256; ++i)
        random[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    const std::vector<std::uint8_t> hex = {0xDE, 0xAD};

    const struct {
        int source;
        // An upper limit, not a promise: "abc" is cut to "ab" at size 2 but stays three bytes at
        // size 30.
        std::uint32_t size;
        std::uint32_t sent;
        std::vector<std::uint8_t> payload;
        std::array<std::uint8_t, 3> header;
    } cases[] = {
        {PAYLOAD_TEXT, 30, 0, {'a', 'b', 'c'}, {6, 0, 0}},
        {PAYLOAD_TEXT, 2, 1, {'a', 'b'}, {5, 0, 1}},
        {PAYLOAD_HEX, 2, 0x1234, {0xDE, 0xAD}, {5, 0x12, 0x34}},
        {PAYLOAD_HEX, 30, 0, {0xDE, 0xAD}, {5, 0, 0}},       // only the bytes parsed
        {PAYLOAD_RANDOM, 4, 65536, {0, 1, 2, 3}, {7, 0, 0}}, // the counter wraps at 16 bits
    };
    for (const auto& c : cases) {
        const TxPacket p = BuildTxPacket(c.source, c.size, random.data(), "abc", hex, c.sent);
        EXPECT_EQ(p.payload, c.payload) << c.source << " " << c.size;
        // The first header byte is the payload length plus 3, so three bytes give 6. The sent
        // count follows with its high byte first: 0x1234 becomes 0x12, 0x34.
        EXPECT_EQ(p.header, c.header) << c.source << " " << c.size;
    }
}

TEST(Qx6546PacketTests, ReceivedPacketText)
{
    std::array<std::uint8_t, 256> buf{};
    // The length byte 8 covers the 3 header bytes and the 5 letters. The 0xAA lies behind the
    // packet and must not appear in either text.
    const std::uint8_t packet[] = {8, 0, 7, 'h', 'e', 'l', 'l', 'o', 0xAA};
    std::memcpy(buf.data(), packet, sizeof packet);
    EXPECT_EQ(PacketText(buf.data(), buf.size(), true), "68 65 6C 6C 6F ");
    EXPECT_EQ(PacketText(buf.data(), buf.size(), false), "hello");
    // A length of 3 is a header without payload, which gives an empty text.
    buf[0] = 3;
    EXPECT_EQ(PacketText(buf.data(), buf.size(), true), "");
    buf[0] = 1; // shorter than its own header: nothing, not a wrapped count
    EXPECT_EQ(PacketText(buf.data(), buf.size(), true), "");
    EXPECT_EQ(PacketText(buf.data(), buf.size(), false), "");
}

TEST(Qx6546PacketTests, Statistics)
{
    RxStatistics s;
    // The caller raises received before each call; CountReceivedPacket works out the rest from it.
    // Its second argument is the expected number, and the third is false for a packet with a bad
    // CRC.
    s.received = 1;
    CountReceivedPacket(s, 1, true); // expected count 1: the first packet ends the run
    EXPECT_EQ(s.lost, 0u);
    EXPECT_EQ(RxStatisticsText(s, 1, true),
              "Received 00001 packets\r\nLost 00000 packets\r\nCRC errors: 00000\r\nPacket error rate:  0 %");

    RxStatistics run;
    for (std::uint32_t i = 1; i <= 10; ++i) {
        run.received = i;
        // Packet 5 alone fails its CRC. It still counts as received, so 100 - 10 = 90 are lost and
        // the error rate is 1 of 10, or 10 %.
        CountReceivedPacket(run, 100, i != 5);
    }
    EXPECT_EQ(run.crcErrors, 1u);
    EXPECT_EQ(run.lost, 90u);
    EXPECT_EQ(RxStatisticsText(run, 100, true),
              "Received 00010 packets\r\nLost 00090 packets\r\nCRC errors: 00001\r\nPacket error rate: 10 %");
    // Without CRC checking the text leaves out the error count and the rate.
    EXPECT_EQ(RxStatisticsText(run, 100, false), "Received 00010 packets\r\nLost 00090 packets");

    // Each run starts its own countdown: a run of single packets reports lost only after 21 of them.
    RxStatistics fresh;
    // received stays at 1 on purpose. With a higher count the losses show at once, as in the runs
    // above and below; at 1 they wait for the countdown, and the 22nd call gives 100 - 1 = 99.
    fresh.received = 1;
    for (int i = 0; i < 21; ++i)
        CountReceivedPacket(fresh, 100, true);
    EXPECT_EQ(fresh.lost, 0u);
    CountReceivedPacket(fresh, 100, true);
    EXPECT_EQ(fresh.lost, 99u);
    RxStatistics next;
    EXPECT_EQ(next.countdown, 20);

    // A run of 70000 expected packets counts its losses past 16 bits.
    RxStatistics big;
    // 70000 - 2 is 69998, while a 16-bit counter would show 4462.
    big.received = 2;
    CountReceivedPacket(big, 70000, true);
    EXPECT_EQ(big.lost, 69998u);
}

TEST(Qx6546HopSequence, SettingsAndChecks)
{
    HopCheck d = HopCalculate("42", "80", "1", 5);
    EXPECT_TRUE(d.valid);
    // The low seven bits hold the channel count, 0x50 = 80. The PRNG value goes unchanged into the
    // other register: 42 is 0x002A.
    EXPECT_EQ(d.fhprng, 0x1C50);
    EXPECT_EQ(d.fhprngv, 0x002A);
    EXPECT_EQ(HopPreview(d.fhprng, d.fhprngv).rfind("FHPRNG = 0x1C50\r\n", 0), 0u);
    HopCheck s8 = HopCalculate("42", "80", "8", 5);
    EXPECT_TRUE(s8.valid);
    // Spacing is stored less one in bits 7 to 9: 8 becomes 7, and the spacing of 1 above left
    // these bits at 0.
    EXPECT_EQ((s8.fhprng >> 7) & 7, 7);

    // Each row has one bad field and two good ones, so the message must name that field. Empty
    // text and a number out of range are told apart.
    const struct {
        const char* value;
        const char* count;
        const char* spacing;
        const char* message;
    } refused[] = {
        {"42", "80", "9", "Channel spacing: Use values between 1 and 8!"},
        {"42", "80", "0", "Channel spacing: Use values between 1 and 8!"},
        {"42", "80", "", "Enter channel spacing!"},
        {"42", "129", "1", "Channel count: Use values between 1 and 128!"},
        {"42", "", "1", "Enter channel count!"},
        {"4096", "80", "1",
         "PRNG value: Use values between 1 and 4095, or 0, which ensures that the channel offset will always be 0!"},
        {"", "80", "1", "Enter PRNG value!"},
    };
    for (const auto& c : refused) {
        const HopCheck r = HopCalculate(c.value, c.count, c.spacing, 5);
        EXPECT_FALSE(r.valid) << c.message;
        EXPECT_EQ(r.message, c.message);
    }
    // These are accepted edges: PRNG value 0 is allowed in spite of the 1 to 4095 range, and 128
    // is the highest channel count.
    EXPECT_TRUE(HopCalculate("0", "128", "1", 0).valid);
    EXPECT_EQ(HopCount(0), 4u);
    EXPECT_EQ(HopCount(10), 4096u);
    EXPECT_EQ(HopProgressText(10, 4096), "Frequency 10 / 4096");
}

TEST(Qx6546HopSequence, TableRows)
{
    // The channel is the high byte of each word, printed in decimal: 0x4F00 gives 079, and the low
    // byte of 0x0A12 is ignored.
    EXPECT_EQ(HopTable({0x0100, 0x4F00, 0x0A12, 0x2700}), "0x000: 001 079 010 039");
    std::vector<std::uint16_t> hops(4096);
    for (std::size_t i = 0; i < hops.size(); ++i)
        hops[i] = static_cast<std::uint16_t>((i % 80) << 8);
    const std::string t = HopTable(hops);
    // Counting starts at 1 because the separators stand between rows and none follows the last. At
    // 16 hops a row, 4096 hops make 256 rows.
    std::size_t rows = 1;
    for (std::size_t p = t.find("\r\n"); p != std::string::npos; p = t.find("\r\n", p + 2))
        ++rows;
    EXPECT_EQ(rows, 256u);
    // The last row starts at hop 0xFF0 = 4080, a multiple of 80, so its channels begin at 000
    // again.
    EXPECT_TRUE(Contains(t, "\r\n0xFF0: 000 001 002"));
    // A stopped run prints the hops read so far.
    EXPECT_EQ(HopTable(std::vector<std::uint16_t>(17, 0x0300)),
              "0x000: 003 003 003 003 003 003 003 003 003 003 003 003 003 003 003 003\r\n0x010: 003");
    EXPECT_EQ(HopTable({}), "");
}

TEST(Qx6546StatusReadouts, Values)
{
    // The high byte is read as signed and 54 is taken off: 0x80 is -128 and gives -182, 0x7F is
    // 127 and gives 73. The low byte 0xF2 has no effect.
    EXPECT_EQ(RssiDbm(0x8000), -182);
    EXPECT_EQ(RssiDbm(0x7FF2), 73);
    EXPECT_EQ(RssiText(0x8000), "RSSI: -182 dBm");
    // Here too the high byte is signed: 0xFF is -1, which shows as one step of -5.2 kHz.
    EXPECT_EQ(AfcText(0xFF00), "AFC: -5.2 kHz");
    EXPECT_EQ(AfcText(0x0000), "AFC: 0.0 kHz");
    EXPECT_EQ(FsmStateText(0x0010), "FSM state:\n(16) STROBE RX");
    // Only the low bits select the state, so the 0x1F in the high byte changes nothing.
    EXPECT_EQ(FsmStateText(0x1F01), "FSM state:\n( 1) IDLE");
}

TEST(Qx6546PinBytes, Values)
{
    // The first argument fills the top two bits: 1 gives 0x40 and 2 gives 0x80. The first flag
    // adds 0x20, and the other two together add 0x0C.
    EXPECT_EQ(PinModeByte(1, true, false, false), 0x60);
    EXPECT_EQ(PinModeByte(2, false, true, true), 0x8C);
    EXPECT_EQ(HssdByte(2), 0x80);
    EXPECT_EQ(HssdByte(1), 0);
    EXPECT_EQ(SmaByte(2), 0x22);
    // The two arguments take one half of the byte each: the first goes low and the second high, so
    // 2 and 1 give 0x12.
    EXPECT_EQ(TestPortByte(2, 1), 0x12);
}

} // namespace

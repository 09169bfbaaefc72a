/*
 * Turns panel settings into register bytes, and board results into text and figures, through free
 * functions that keep no state between calls. A check function packs the settings into a small
 * array whose index order is a contract: the preview and own-register functions pick bytes out of
 * it by position. PacketTestSetup then merges the two modem bytes into the Normal View's block and
 * hands the rest on as the panel's own registers. On the receive side, ClassifyReceive decides
 * what RxStatistics counts, and the caller holds those totals. The PER half builds a fixed 34-byte
 * preset in which register values, timing words and PATABLE bytes have set places.
 */
#include "plugins/subghz/ui/packettests/packettestcalc.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <limits>

#include "framework/registers/regviewsettings.h"
#include "platform/fileio.h"

namespace vnt::pkt {

using io::CFormat;

namespace {

// Leaves out untouched when it returns false, so callers can tell "no number" from a real 0. Text
// after the digits is ignored: " -12 dB" gives -12.
bool ParseLeadingInt(std::string_view text, std::int32_t& out)
{
    std::size_t i = 0;
    // The cast to unsigned char is needed because isspace and isdigit are undefined for negative
    // char values, which non-ASCII text can produce.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return false;
    long long v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Capping at 2^32 on every digit keeps v * 10 from overflowing however long the digit run
        // is. The cap lies outside the 32-bit range with either sign, so the clamp below still
        // saturates correctly.
        v = std::min<long long>(v * 10 + (text[i] - '0'), 1LL << 32);
    }
    if (negative)
        v = -v;
    out = static_cast<std::int32_t>(
        std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    return true;
}

// Keeps the low eight bits: 300 becomes 0x2C and -1 becomes 0xFF. Range checks have to happen on
// the full value, before this.
std::uint8_t Low(std::int32_t v)
{
    return static_cast<std::uint8_t>(v & 0xFF);
}

// Each of these four templates takes exactly one byte argument. They are shared beyond packet RX,
// so a change of wording also shows in the TX preview, and for the last two in the PER preview.
const char* const kPktctrl0RxText =
    "PKTCTRL0 = 0x%02X\r\n   Packetformat -> PKT_FORMAT[5:4]\r\n       Forced to 0 by FW.\r\n   CRC operation -> "
    "CRC_EN[2]\r\n       Forced to 1 by FW.\r\n   Packet config. -> LENGTH_CONFIG[1:0]\r\n       Forced to 1 by "
    "FW.\r\n";
const char* const kPktctrl1RxText =
    "PKTCTRL1 = 0x%02X\r\n   Preamble quality Threshold-> PQT[7:5]\r\n   Automatically synch. -> "
    "WOR_AUTOSYNC[4]\r\n   FIFO autoflush -> CRC_AUTOFLUSH[3]\r\n   Append status -> APPEND_STATUS[2]\r\n       "
    "Forced to 1 by FW.\r\n   Address check -> ADR_CHK[1:0]\r\n";
const char* const kIocfg0Text =
    "IOCFG0 = 0x%02X\r\n   GDO0 signal selection -> GDO0_CFG[5:0]\r\n       Forced to 6 by FW.\r\n";
const char* const kMdmcfg2Text = "MDMCFG2 = 0x%02X\r\n   Sync mode -> SYNC_MODE[2:0]\r\n";

} // namespace

std::int32_t ReadDecimal(std::string_view text)
{
    std::int32_t v = 0;
    return ParseLeadingInt(text, v) ? v : 0;
}

std::int32_t ReadListNumber(std::string_view text, std::int32_t none)
{
    std::int32_t v = 0;
    return ParseLeadingInt(text, v) ? v : none;
}

RegisterWrites PacketTestSetup(const std::uint8_t b[rf::reg::kCount], const std::uint8_t* blockAddress,
                               std::uint8_t mdmcfg2Bits, std::uint8_t mdmcfg1Bits, RegisterWrites own, bool fscal1,
                               bool fifothr)
{
    using namespace rf::reg;
    simpletest::StandardSetup setup;
    // The sync mode replaces the low three bits and the page's upper five stay. The bits are ORed
    // in unmasked, so mdmcfg2Bits must not exceed 7 if those upper bits are to survive.
    setup.mdmcfg2 = static_cast<std::uint8_t>((b[MDMCFG2] & 0xF8) | mdmcfg2Bits);
    // Here the panel owns the high nibble (FEC and preamble count) and the page keeps the low one:
    // 0x22 in the block with panel bits 0xA0 gives 0xA2.
    setup.mdmcfg1 = static_cast<std::uint8_t>((b[MDMCFG1] & 0x0F) | mdmcfg1Bits);
    setup.deviatn = b[DEVIATN];
    setup.ownRegisters = std::move(own);
    setup.fscal1 = fscal1;
    setup.fifothr = fifothr;
    return simpletest::StandardSetupWrites(b, blockAddress, setup);
}

// ---- Packet RX ----

RxCheck CheckPacketRx(const CPacketRxSettings& s, double dataRateKBaud)
{
    RxCheck c;
    if (s.packetLength < 1 || s.packetLength > 255) {
        c.length = FieldLook::Flagged;
        c.message = "Maximum packet size: Use values between 1 and 255!";
        c.valid = false;
    }
    if (s.packetCount < 1) {
        c.count = FieldLook::Flagged;
        c.message = "Maximum packet count: Use values 1+";
        c.valid = false;
    }
    // With address checking off, the address look stays Unchanged and its value is not validated,
    // though its low byte still goes into the register array.
    if (s.addressConfig != 0) {
        c.address = FieldLook::Normal;
        if (s.address > 255 || s.address < 0) {
            c.address = FieldLook::Flagged;
            c.message = "Invalid packet address: Use values < 255";
            c.valid = false;
        }
    }
    // The preamble count sits in bits 6:4, so this is code 2 up to and including 300 kBaud and
    // code 4 above. With FEC on at 250 kBaud the MDMCFG1 bits become 0x80 | 0x20 = 0xA0.
    const std::uint8_t preamble = dataRateKBaud <= 300.0 ? 0x20 : 0x40;
    c.registers = {static_cast<std::uint8_t>(s.syncMode & 7),
                   static_cast<std::uint8_t>((s.fec & 1) << 7 | preamble),
                   static_cast<std::uint8_t>((s.fifoAutoflush & 1) << 3 | 0x04 | (s.addressConfig & 3)),
                   static_cast<std::uint8_t>((s.lengthConfig & 3) | (s.crc & 1) << 2),
                   0x06,
                   0x29,
                   Low(s.address),
                   Low(s.packetLength),
                   0xFF};
    return c;
}

std::string PacketRxPreview(const std::array<std::uint8_t, 9>& r)
{
    return CFormat("MDMCFG1 = 0x%02X\r\n   Forward Error Correction -> FEC_EN\r\n", r[1]) +
           CFormat(kMdmcfg2Text, r[0]) + CFormat(kPktctrl0RxText, r[3]) + CFormat(kPktctrl1RxText, r[2]) +
           CFormat(kIocfg0Text, r[4]) + CFormat("ADDR = 0x%02X\r\n   Device address -> DEVICE_ADDR[7:0]\r\n", r[6]) +
           CFormat("PKTLEN = 0x%02X\r\n   Packetlength -> PACKET_LENGTH[7:0]\r\n       Forced to 61 by FW.\r\n", r[7]);
}

RegisterWrites PacketRxOwnRegisters(const std::array<std::uint8_t, 9>& r)
{
    // Entries 0 and 1 are left out because they hold only partial register values, which
    // PacketTestSetup takes as separate arguments and merges. Entry 8 is a filler with no register
    // address.
    return {{0x07, r[2]}, {0x08, r[3]}, {0x02, r[4]}, {0x00, r[5]}, {0x09, r[6]}, {0x06, r[7]}};
}

RxOutcome ClassifyReceive(int result, int length)
{
    // A result of 3 or more is good whatever the length. A 2 counts as a CRC error only if bytes
    // came with it; with length 0 it is Nothing and leaves the statistics alone.
    if (result >= 3)
        return RxOutcome::Good;
    if (result == 2 && length > 0)
        return RxOutcome::CrcError;
    return RxOutcome::Nothing;
}

double RssiDbm(std::uint8_t status, int offsetDb)
{
    // The signed cast must come before the division, and 2.0 keeps the half steps: 0xC1 is -63, so
    // with an offset of 74 the result is -31.5 - 74 = -105.5 dBm.
    return static_cast<std::int8_t>(status) / 2.0 - offsetDb;
}

void RxStatistics::Count(RxOutcome outcome, double rssi)
{
    // A packet with a CRC error also counts as received, so received - crcErrors is the number of
    // good ones. Its RSSI is ignored, which keeps the sum in step with that number.
    if (outcome == RxOutcome::CrcError) {
        ++crcErrors;
        ++received;
    } else if (outcome == RxOutcome::Good) {
        lastRssi = rssi;
        rssiSum += rssi;
        ++received;
    }
}

std::string FormatRxStatistics(const RxStatistics& s, std::int32_t packetCount)
{
    // At least 1, so that the average is 0.00 rather than 0/0 before the first good packet.
    const int good = std::max(1, s.received - s.crcErrors);
    // Packets not yet received count as lost, so in a running test this figure starts at
    // packetCount and falls.
    const int lost = packetCount - s.received;
    const double expected = packetCount > 0 ? packetCount : 1.0;
    // Both CRC errors and lost packets are errors: of 100 expected, 90 received with 5 CRC errors
    // gives (5 + 10) * 100 / 100 = 15.00 %.
    const double per = (s.crcErrors + lost) * 100.0 / expected;
    return CFormat(
        "Received %d packets\r\nLost %d packets\r\nCRC errors: %d\r\nPacket error rate: %.2f %%\r\nRSSI instant: "
        "%.2f dBm\r\nRSSI average: %.2f dBm",
        s.received, lost, s.crcErrors, per, s.lastRssi, s.rssiSum / good);
}

std::string FormatPacketLine(const std::uint8_t* payload, int length, int viewFormat, int addressConfig)
{
    // The address byte comes first in the payload. With checking on, 05 41 42 00 shows as "AB" in
    // text view and as "41 42 00 " in hex view, which does not stop at the zero.
    const int skip = addressConfig != 0 ? 1 : 0;
    if (viewFormat == 0) {
        std::string text;
        for (int i = skip; i < length && payload[i] != 0; ++i)
            text.push_back(static_cast<char>(payload[i]));
        return text;
    }
    if (viewFormat == 1) {
        std::string text;
        for (int i = skip; i < length; ++i)
            text += CFormat("%02X ", payload[i]);
        return text;
    }
    return {};
}

// ---- Packet TX ----

TxCheck CheckPacketTx(const CPacketTxSettings& s, int maxLength)
{
    TxCheck c;
    if (s.packetLength > maxLength || s.packetLength < 1) {
        c.length = FieldLook::Flagged;
        c.message = CFormat("Packet size: Use values between 1 and %d!", maxLength);
        c.valid = false;
    }
    if (s.packetCount < 1) {
        c.count = FieldLook::Flagged;
        c.message = "Packet count: Use values 1+";
        c.valid = false;
    }
    if (s.addressEnable != 0) {
        c.address = FieldLook::Normal;
        if (s.address > 255 || s.address < 0) {
            c.address = FieldLook::Flagged;
            c.message = "Invalid packet address: Use values < 255";
            c.valid = false;
        }
    }
    // The sync setting counts from 0 while the register code starts at 2, hence the + 2. The
    // preamble code goes to bits 6:4 and FEC to bit 7: preamble 2 with FEC gives 0xA0. As in the
    // RX check, the bytes are filled in even when valid is false.
    c.registers = {static_cast<std::uint8_t>((s.syncWord & 7) + 2),
                   static_cast<std::uint8_t>((s.preambleCount & 7) << 4 | (s.fec & 1) << 7),
                   0x04,
                   static_cast<std::uint8_t>((s.lengthConfig & 3) | (s.crc & 1) << 2),
                   0x06,
                   0x29,
                   0xFF};
    return c;
}

std::string PacketTxPreview(const std::array<std::uint8_t, 7>& r)
{
    return CFormat("MDMCFG1 = 0x%02X\r\n   Preamble count -> NUM_PREAMBLE[2:0]\r\n   Forward Error Correction -> "
                   "FEC_EN\r\n",
                   r[1]) +
           CFormat(kMdmcfg2Text, r[0]) + CFormat(kPktctrl0RxText, r[3]) + CFormat(kPktctrl1RxText, r[2]) +
           CFormat(kIocfg0Text, r[4]);
}

RegisterWrites PacketTxOwnRegisters(const std::array<std::uint8_t, 7>& r)
{
    // PKTLEN gets the constant 0xFF from CheckPacketTx, not the packet length of the settings. The
    // MDMCFG bits are absent because they are merged separately.
    return {{0x08, r[3]}, {0x02, r[4]}, {0x06, r[6]}};
}

int TxPauseMs(std::uint16_t chipId, double rate, int length, int speedMode)
{
    // This chip is decided first, so speedMode has no effect on it. The pause is 300 ms up to 20
    // bytes and then grows per byte: 50 bytes take 300 + 30 * 7 = 510 ms at 1.2 kBaud and 360 ms
    // at any higher rate.
    if (chipId == 0x8217) {
        const int k = rate > 1.2 ? 2 : 7;
        return length <= 20 ? 300 : (length - 20) * k + 300;
    }
    if (speedMode == 1) {
        // The integer divisions make the pause grow in steps. Above 100 kBaud, 120 bytes give 150
        // + 2 * 30 = 210 ms; below 10 kBaud, 60 bytes give 600 + 3 * 100 = 900 ms; in between,
        // anything under 100 bytes stays at 600 ms.
        if (rate > 100.0)
            return 150 + (length > 100 ? (length / 50) * 30 : 0);
        return rate < 10.0 ? 600 + (length / 18) * 100 : 600 + (length / 100) * 100;
    }
    return 150;
}

std::string PayloadText(const CPacketTxSettings& s)
{
    const auto* p = s.payloadText.data();
    // The search is bounded by the array, so a text that fills the whole field without a NUL is
    // still read correctly.
    return std::string(reinterpret_cast<const char*>(p), std::find(p, p + s.payloadText.size(), std::uint8_t{0}) - p);
}

std::int32_t RunTxSeries(std::int32_t count, const std::function<bool()>& stopped, const std::function<bool()>& place,
                         const std::function<void(std::int32_t)>& placed)
{
    std::int32_t sent = 0;
    // The stop is polled once before each packet, so one already being placed is finished and
    // counted. A count of 0 or less returns 0 without calling any of the callbacks.
    while (sent < count && !stopped()) {
        if (!place())
            break;
        ++sent;
        placed(sent);
    }
    return sent;
}

std::vector<std::uint8_t> BuildTxPacket(const CPacketTxSettings& s, const std::array<std::uint8_t, 256>& random,
                                        const std::vector<std::uint8_t>& hex)
{
    // Needed before the subtraction below: a negative length would turn into a huge size_t. From 1
    // upwards n cannot wrap, and length 1 with an address gives the address byte alone.
    if (s.packetLength < 1)
        return {};
    std::vector<std::uint8_t> packet;
    if (s.addressEnable != 0)
        packet.push_back(Low(s.address));
    const std::size_t n = static_cast<std::size_t>(s.packetLength) - packet.size();
    std::vector<std::uint8_t> source;
    if (s.payloadKind == 0) {
        source.assign(random.begin(), random.end());
    } else if (s.payloadKind == 1) {
        const auto text = PayloadText(s);
        source.assign(text.begin(), text.end());
    } else {
        source = hex;
    }
    // Only ever grows the source, so the copy of n bytes stays in range; a longer source is cut by
    // the copy instead. Length 10 with an address and the text "ABC" gives the address, three
    // letters and six zeros.
    source.resize(std::max(source.size(), n), 0);
    packet.insert(packet.end(), source.begin(), source.begin() + static_cast<std::ptrdiff_t>(n));
    return packet;
}

// ---- PER test ----

std::array<std::uint8_t, 9> PerRegisters(const CPerTestSettings& s, std::string_view lengthText)
{
    // Unlike the TX check, the sync value is not masked, so the caller must keep it in range. The
    // packet length is read from the list entry's text, with 16 standing in when it has no leading
    // number.
    return {static_cast<std::uint8_t>(s.syncWord + 2),
            static_cast<std::uint8_t>((s.preambleCount & 7) << 4 | (s.fec & 1) << 7),
            0x05,
            static_cast<std::uint8_t>((s.crc & 1) << 2 | 0x01),
            Low(ReadListNumber(lengthText, 16)),
            0x0C,
            0x18,
            0x06,
            0xFF};
}

std::string PerPreview(const std::array<std::uint8_t, 9>& r)
{
    // The sections follow their own order, not the array's, so each index has to be matched to the
    // layout PerRegisters returns. FSCAL1 has no entry there and is printed as fixed text.
    return CFormat("MDMCFG1 = 0x%02X\r\n   Preamble count -> NUM_PREAMBLE[2:0]\r\n   Forward Error Correction -> "
                   "FEC_EN\r\n",
                   r[1]) +
           CFormat(kMdmcfg2Text, r[0]) +
           CFormat("PKTCTRL0 = 0x%02X\r\n   Packetformat -> PKT_FORMAT[1:0]\r\n   CRC operation -> CRC_EN\r\n   "
                   "Packet config. -> LENGTH_CONFIG[1:0]\r\n",
                   r[3]) +
           CFormat("PKTCTRL1 = 0x%02X\r\n   Preamble quality Threshold-> PQT[7:5]\r\n       Forced to 0 by FW\r\n   "
                   "Automatically synch. -> WOR_AUTOSYNC[4]\r\n       Forced to 0 by FW\r\n   FIFO autoflush -> "
                   "CRC_AUTOFLUSH[3]\r\n       Forced to 0 by FW\r\n   Append status -> APPEND_STATUS[2]\r\n       "
                   "Forced to 1 by FW.\r\n   Address check -> ADR_CHK[1:0]\r\n       Forced to 1 by FW\r\n",
                   r[2]) +
           CFormat("PKTLEN = 0x%02X\r\n   Packetlength -> PACKET_LENGTH[7:0]\r\n       Forced to 61 by FW\r\n", r[4]) +
           CFormat("MCSM0 = 0x%02X\r\n   Automatically calibrate -> FS_AUTOCAL[5:4]\r\n       Forced to 1 by FW.\r\n   "
                   "program timeout -> PO_TIMEOUT[3:2]\r\n       Forced to 2 by FW.\r\n   Pin radio control -> "
                   "PIN_CTRL_EN[1]\r\n       Forced to 0 by FW\r\n   Forced XOSC -> XOSC_FORCE_ON[0]\r\n       Forced "
                   "to 0 by FW.\r\n",
                   r[6]) +
           CFormat("MCSM1 = 0x%02X\r\n   Selects CCA mode -> CCA_MODE[5:4]\r\n       Forced to 0 by FW.\r\n   State "
                   "after RX finished -> RXOFF_MODE[3:2]\r\n       Forced to 3 by FW.\r\n   State after TX finished "
                   "-> TXOFF_MODE[1:0]\r\n       Forced to 0 by FW\r\n",
                   r[5]) +
           CFormat(kIocfg0Text, r[7]) +
           "FSCAL1 = 0x00\r\n   calibration result -> FSCAL1[5:0]\r\n       Forced to 0 by FW.\r\n";
}

int PerBandCode(std::uint16_t chipId, double f)
{
    // Two chips have codes of their own and must be tested before the general bands. Those run
    // from the highest limit down, since the first match wins: 915 gives 4, 868 gives 3, 433 gives
    // 1 and 315 gives 0. A frequency exactly on a limit falls into the lower band.
    if (chipId == 0x7302)
        return 6;
    if (chipId == 0x8209)
        return f > 750.0 ? 5 : 2;
    if (f > 900.0)
        return 4;
    if (f > 750.0)
        return 3;
    if (f > 380.0)
        return 1;
    return 0;
}

int PerCountExponent(std::int32_t count)
{
    if (count <= 1)
        return 0;
    // bit_width - 1 is the integer log2, exact where a floating-point log might round: 1024 gives
    // 9 (from 1023) and 1025 gives 10. The early return keeps a zero or negative value out of it.
    return std::bit_width(static_cast<std::uint32_t>(count - 1)) - 1;
}

PerTiming PerTimeouts(double rate, int p, int s)
{
    // The bits of p + s + 17 bytes at the given rate, plus 7 ms, in units of 0.2 ms, plus 80
    // units. With p = s = 4 at 1.2 kBaud that is 0.17367 / 0.0002 + 80 = 948.
    const double t1 = ((p + s + 17) * 8 / (rate * 1000.0) + 0.007) / 0.0002 + 80;
    // The same sum for 16 more bytes, less t1. The fixed parts cancel, leaving 640 / rate whatever
    // p and s are: 533 at 1.2 kBaud.
    const double t2 = ((p + s + 33) * 8 / (rate * 1000.0) + 0.007) / 0.0002 + 80 - t1;
    auto word = [](double v) {
        // Converting an out-of-range double to an integer is undefined, so both ends are caught
        // first. At rate 0, t1 is infinite and becomes 0xFFFF, while t2 is infinity minus
        // infinity, a NaN, and becomes 0.
        if (!(v > 0))
            return std::uint16_t{0}; // NaN too
        return v < 65536.0 ? static_cast<std::uint16_t>(v) : std::uint16_t{0xFFFF};
    };
    return {word(t1), word(t2)};
}

namespace {

// Preset bytes 0..21: the register address and its block index.
struct PresetRegister {
    std::uint8_t address;
    int blockIndex;
};
// The order is the preset's byte layout, not address order. Entries 5 and 6 must stay MDMCFG2 and
// MDMCFG1, because BuildPerPreset overwrites those two positions by number.
constexpr std::array<PresetRegister, 22> kPresetRegisters{{
    {0x0D, rf::reg::FREQ2},    {0x0E, rf::reg::FREQ1},    {0x0F, rf::reg::FREQ0},   {0x10, rf::reg::MDMCFG4},
    {0x11, rf::reg::MDMCFG3},  {0x12, rf::reg::MDMCFG2},  {0x13, rf::reg::MDMCFG1}, {0x2E, rf::reg::TEST0},
    {0x0B, rf::reg::FSCTRL1},  {0x15, rf::reg::DEVIATN},  {0x19, rf::reg::FOCCFG},  {0x1A, rf::reg::BSCFG},
    {0x1B, rf::reg::AGCCTRL2}, {0x1D, rf::reg::AGCCTRL0}, {0x23, rf::reg::FSCAL3},  {0x24, rf::reg::FSCAL2},
    {0x26, rf::reg::FSCAL0},   {0x21, rf::reg::FREND1},   {0x22, rf::reg::FREND0},  {0x1C, rf::reg::AGCCTRL1},
    {0x2C, rf::reg::TEST2},    {0x2D, rf::reg::TEST1},
}};

// Both words go high byte first: 948 (0x03B4) is stored as 03 B4. They lie on either side of the
// PATABLE bytes at 24 to 31, and t2 ends the preset.
void PutTiming(std::array<std::uint8_t, kPerPresetSize>& p, PerTiming t)
{
    p[22] = static_cast<std::uint8_t>(t.t1 >> 8);
    p[23] = static_cast<std::uint8_t>(t.t1);
    p[32] = static_cast<std::uint8_t>(t.t2 >> 8);
    p[33] = static_cast<std::uint8_t>(t.t2);
}

} // namespace

std::array<std::uint8_t, kPerPresetSize> BuildPerPreset(const std::uint8_t b[rf::reg::kCount], const std::uint8_t pa[8],
                                                        std::uint8_t mdmcfg2Bits, std::uint8_t mdmcfg1Bits,
                                                        PerTiming timing)
{
    std::array<std::uint8_t, kPerPresetSize> p{};
    for (std::size_t i = 0; i < kPresetRegisters.size(); ++i)
        p[i] = b[kPresetRegisters[i].blockIndex];
    // Must follow the loop, which has just filled these two bytes with the page's unmerged values.
    p[5] = static_cast<std::uint8_t>((b[rf::reg::MDMCFG2] & 0xF8) | mdmcfg2Bits);
    p[6] = static_cast<std::uint8_t>((b[rf::reg::MDMCFG1] & 0x0F) | mdmcfg1Bits);
    std::copy(pa, pa + 8, p.begin() + 24);
    PutTiming(p, timing);
    return p;
}

std::array<std::uint8_t, kPerPresetSize> BuildPerPresetManual(const CRegisterViewSettings& view, PerTiming timing)
{
    std::array<std::uint8_t, kPerPresetSize> p{};
    for (std::size_t i = 0; i < kPresetRegisters.size(); ++i)
        p[i] = static_cast<std::uint8_t>(view.edited[kPresetRegisters[i].address]);
    // Copies the whole table, so it must hold no more than the eight bytes that fit before t2.
    std::copy(view.paTable.begin(), view.paTable.end(), p.begin() + 24);
    PutTiming(p, timing);
    return p;
}

double PerFraction(std::uint32_t received, std::uint32_t crcErrors, std::uint32_t expected)
{
    // In floating point: a slave can count more CRC errors than packets received.
    const double n = expected != 0 ? expected : 1.0;
    // 90 received with 5 CRC errors out of 100 gives 0.15. The result can exceed 1: 2 received
    // with 3 CRC errors out of 10 gives 1.1. With nothing expected the divisor is 1.
    return 1.0 - (static_cast<double>(received) - static_cast<double>(crcErrors)) / n;
}

std::string FormatPerStatus(const PER_TEST_STATUS& st, PerPhase phase, std::uint32_t expected)
{
    const char* state = phase == PerPhase::Running ? "RUNNING" : phase == PerPhase::Done ? "DONE" : "STOPPED";
    // The packet length in the heading is read from the report's state field; the word in the
    // second bracket comes from phase alone.
    std::string text = CFormat("[Packet length: %d bytes]  [%s]\r\n", st.state, state);
    // The error rate is left out while running, since packets still to come would count as lost.
    // Afterwards it is printed as a fraction, not as a percentage like the packet RX statistics.
    if (phase == PerPhase::Running) {
        text += CFormat("M->S:  Sent[%7u/%7u]  Received: [%7u]  crcErrors: [%7u]\r\n", st.msSent, expected,
                        st.msReceived, st.msCrcErrors);
        text += CFormat("S->M:  Sent[%7u/%7u]  Received: [%7u]  crcErrors: [%7u]\r\n", st.smSent, expected,
                        st.smReceived, st.smCrcErrors);
        return text;
    }
    text += CFormat("M->S:  Sent[%7u/%7u]  Received: [%7u]  crcErrors: [%7u]  PER=[%.2f]\r\n", st.msSent, expected,
                    st.msReceived, st.msCrcErrors, PerFraction(st.msReceived, st.msCrcErrors, expected));
    text += CFormat("S->M:  Sent[%7u/%7u]  Received: [%7u]  crcErrors: [%7u]  PER=[%.2f]\r\n", st.smSent, expected,
                    st.smReceived, st.smCrcErrors, PerFraction(st.smReceived, st.smCrcErrors, expected));
    return text;
}

} // namespace vnt::pkt

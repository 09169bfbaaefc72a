/*
 * Turns panel choices and edit texts into register words, and those words into preview text. A
 * calculation runs first and its result is handed to the matching preview function, so the text
 * describes the computed words. The calculations fill in the words even when they refuse an input,
 * so a caller has to look at the valid flag before using them. Nothing is kept between calls: the
 * packet counters of a run live in the caller's RxStatistics, which CountReceivedPacket updates
 * and RxStatisticsText formats.
 */
#include "plugins/transceiver-24ghz/core/calc/qx6546calc.h"

#include <algorithm>
#include <cstring>

#include "framework/regdesc/regdesc.h"
#include "platform/fileio.h"
#include "plugins/transceiver-24ghz/core/regtable/qx6546regtable.h"

namespace vnt::qx6546 {

using io::CFormat;

namespace {

// Digits-only edits: the leading digits as a number (an empty text gives nothing).
bool ParseDigits(std::string_view text, long& value)
{
    if (text.empty())
        return false;
    value = 0;
    for (char c : text) {
        // Stops at the first other character and still succeeds: "12a" gives 12 and "abc" gives 0.
        // Callers therefore depend on their range checks to refuse such text.
        if (c < '0' || c > '9')
            break;
        value = std::min(value * 10 + (c - '0'), 1000000000L);
    }
    return true;
}

struct PresetRegisters {
    std::uint16_t mdmctrl, mdmtst0, mdmtst1, grdec, fsmtc;
};
// One row per preset index: 1 Mbps, 250 kbps, 10 kbps. The index must be clamped to 0..2 before
// use.
constexpr std::array<PresetRegisters, 3> kPresets = {{
    {0x0040, 0x134B, 0x004B, 0x0000, 0x7A94},
    {0x0040, 0x1328, 0x0028, 0x0003, 0x7AAF},
    {0x0020, 0x131E, 0x001E, 0x0131, 0x7AAF},
}};
constexpr int kManchester = 1;

const char kSyncWarning[] =
    "\r\n\r\nWARNING: Using a sync word length below 32 bits will result in false packets because of noise. "
    "Because RF noise is random, it will sooner or later generate a bit pattern equal to the sync word. Setting "
    "the sync word length to 32 bits provides a low false packet rate.";

} // namespace

// Starts from the values of the preset, adjusts them for the selected test, then adds the fields
// that depend on neither. Tests other than Simple RX, Packet RX and Simple TX get the unadjusted
// values.
NormalViewResult CalculateNormalView(const NormalViewInputs& in)
{
    NormalViewResult r;
    r.valid = true;
    long f = 0;
    ParseDigits(in.frequencyText, f);
    // The length is checked before the range, so an entry still being typed, such as "243", gets a
    // message but no rejected colour. "24a3" has four characters, parses as 24 and is rejected by
    // the range check below.
    if (in.frequencyText.size() != 4) {
        r.message = CFormat("RF frequency: 4 digits, Min=%d, Max=%d", kMinFrequency, kMaxFrequency);
        r.valid = false;
    } else if (f < kMinFrequency || f > kMaxFrequency) {
        r.frequencyColour = InputColour::Rejected;
        r.message = CFormat("RF frequency: Min=%d, Max=%d", kMinFrequency, kMaxFrequency);
        r.valid = false;
    } else if (f < kBandLow || f > kBandHigh) {
        r.frequencyColour = InputColour::Warning;
        r.previewWarning = true;
    }
    NormalViewBlock& b = r.block;
    // Over the accepted range of 2112 to 2500 the word equals the frequency in MHz: 2433 is 0x981,
    // its low ten bits are 0x181, and adding 0x0800 gives 0x0981 again.
    b.fsdiv = static_cast<std::uint16_t>(0x0800 | (f & 0x3FF));
    const int preset = std::clamp(in.preset, 0, 2);
    const PresetRegisters& p = kPresets[static_cast<std::size_t>(preset)];
    b.mdmctrl = p.mdmctrl;
    b.mdmtst0 = p.mdmtst0;
    b.mdmtst1 = p.mdmtst1;
    b.grdec = p.grdec;
    // Manchester at 250 kbps needs its own word. It differs from the preset's in the field the
    // preview prints as TC_TXEND2SWITCH, which becomes 7 instead of 5.
    b.fsmtc = (preset == 1 && in.dataFormat == kManchester) ? 0x7ABF : p.fsmtc;
    if (in.test == TEST_SIMPLE_RX || in.test == TEST_PACKET_RX) {
        // Receiving tunes 1 MHz lower for the 1 MHz IF, so 2433 gives 0x0980. The flag makes the
        // preview explain the difference.
        b.fsdiv = static_cast<std::uint16_t>(b.fsdiv - 1);
        b.rxAdjusted = true;
    } else if (in.test == TEST_SIMPLE_TX) {
        if (in.simpleTxUnmodulated) {
            b.mdmctrl = 0;
            b.unmodulated = true;
        }
        if (in.simpleTxSource == 1) {
            // Adds the generator bit to the preset's value, so 0x134B becomes 0x334B.
            // SimpleTxCalculate uses the same bit.
            b.mdmtst0 |= 0x2000;
            b.prngOn = true;
        }
    }
    b.manand = 0x7FFF;
    // The level runs opposite to the list: index 0, the strongest output, gives 7 and index 7
    // gives 0. With the differential output, index 0 gives 0x000F.
    b.frend = static_cast<std::uint16_t>((7 - std::clamp(in.powerIndex, 0, 7)) | (in.differentialPa ? 8 : 0));
    // GIO1 occupies bits 3 to 8 and GIO6 bits 9 to 14. The defaults 60 and 11 give 0x01E0 | 0x1600
    // = 0x17E0.
    b.iocfg = static_cast<std::uint16_t>((in.gio1 & 63) * 8 | (in.gio6 & 63) * 512);
    // Only the low four bits are set here: Manchester with GFSK gives 4 | 1 = 5. The test panels
    // supply the bits above them.
    b.grmdm = static_cast<std::uint16_t>((in.dataFormat & 3) * 4 | (in.modulation & 1));
    b.lmtst = 0x2922;
    return r;
}

std::string NormalViewPreview(const NormalViewBlock& b)
{
    std::string t =
        b.rxAdjusted
            ? CFormat("FSDIV = 0x%04X\r\n   RF Frequency -> FREQ\r\n   RX mode -> Subtract 1 (1 MHz IF)\r\n", b.fsdiv)
            : CFormat("FSDIV = 0x%04X\r\n   RF Frequency -> FREQ\r\n", b.fsdiv);
    t += CFormat("MANAND = 0x%04X\r\n   Should always write this value\r\n", b.manand);
    t += b.unmodulated ? CFormat("MDMCTRL = 0x%04X\r\n   Unmodulated -> MOD_DEV forced to 0\r\n", b.mdmctrl)
                       : CFormat("MDMCTRL = 0x%04X\r\n   Deviation -> MOD_DEV\r\n", b.mdmctrl);
    t += b.unmodulated
             ? CFormat("MDMTST0 = 0x%04X\r\n   Data rate -> AFC_DELTA\r\n", b.mdmtst0)
             : CFormat("MDMTST0 = 0x%04X\r\n   Data rate -> AFC_DELTA\r\n   Data Source -> TX_PRNG\r\n", b.mdmtst0);
    t += CFormat("MDMTST1 = 0x%04X\r\n   Data rate -> BSYNC_THRESHOLD\r\n", b.mdmtst1);
    // FSMTC is listed only when it differs from the 1 Mbps preset's value. The field shown is bits
    // 3 to 5: 0x7AAF gives 5 and 0x7ABF gives 7.
    if (b.fsmtc != 0x7A94)
        t +=
            CFormat("FSMTC = 0x%04X\r\n   Data rate & format -> TC_TXEND2SWITCH = %d\r\n", b.fsmtc, (b.fsmtc >> 3) & 7);
    t += CFormat("FREND = 0x%04X\r\n   RF output power -> PA_LEVEL\r\n", b.frend);
    t += CFormat("IOCFG = 0x%04X\r\n   GIO1 pin -> GIO1_CFG\r\n   GIO6 pin -> GIO6_CFG\r\n", b.iocfg);
    // Underscores stand for the three digits that the test panels determine.
    t += CFormat("GRMDM = 0x___%01X\r\n   Modulation -> TX_GAUSSIAN_FILTER & MODULATION_FORMAT\r\n   Data format -> "
                 "DATA_FORMAT\r\n",
                 b.grmdm & 15);
    t += CFormat("GRDEC = 0x%04X\r\n   Data rate -> CHANNEL_DEC & DEC_VAL", b.grdec);
    return t;
}

std::string PacketRateWarning(int preset, int dataFormat)
{
    // The texts end in a blank line because the preview follows them. The conditions match those
    // of PresetRowWarned, so a change to one belongs in the other too.
    if (preset == 2)
        return "WARNING:\r\nFor data rates < 250 kbps, the last bit of the packet will not be transmitted "
               "correctly.\r\n- In the Packet RX test: Disable CRC.\r\n- In the Packet TX test: Enable CRC.\r\n- In "
               "microcontroller programs the CRC should be calculated manually on the transmitter side, and an extra "
               "(random) byte should be transmitted after the checksum. The CRC check will then be correct. If the "
               "implementation is identical to QX6546's CRC module, automatic CRC checking can still be used in "
               "RX.\r\nPlease see Errata Note 001 for more information and work-arounds\r\n\r\n";
    if (preset == 1 && dataFormat == kManchester)
        return "WARNING:\r\nCRC for 250 kbps will not work in Manchester mode!\r\n\r\n";
    return {};
}

bool PresetRowWarned(int test, int dataFormat, int row)
{
    if (test != TEST_PACKET_RX && test != TEST_PACKET_TX)
        return false;
    return row == 2 || (row == 1 && dataFormat == kManchester);
}

bool IsNormalViewRegister(std::uint8_t address)
{
    return std::find(kNormalViewRegisters.begin(), kNormalViewRegisters.end(), address) != kNormalViewRegisters.end();
}

std::string SimpleRxPreview()
{
    // The last digit is cut off and shown as an underscore because it comes from the Normal View:
    // 0x01F1 prints as 0x01F_.
    return CFormat("GRMDM = 0x%03X_\r\n   Unbuffered mode -> PACKET_MODE & PIN_MODE", kSimpleRxGrmdm >> 4);
}

SimpleTxRegisters SimpleTxCalculate(int source, bool unmodulated, std::uint16_t normalViewMdmctrl)
{
    SimpleTxRegisters r;
    // Only the top digit is meaningful, 1 for external data or 3 with the internal generator. The
    // lower twelve bits stay 0 and the preview prints them as underscores.
    r.mdmtst0 = static_cast<std::uint16_t>(0x1000 | (source == 1 ? 0x2000 : 0));
    r.mdmctrl = unmodulated ? 0 : normalViewMdmctrl;
    return r;
}

std::string SimpleTxPreview(const SimpleTxRegisters& regs, bool unmodulated)
{
    std::string t = CFormat("MDMTST0 = 0x%01X___\r\n   Data source -> TX_PRNG\r\nGRMDM = 0x%03X_\r\n   Unbuffered mode "
                            "-> PACKET_MODE & PIN_MODE",
                            regs.mdmtst0 >> 12, regs.grmdm >> 4);
    // MDMCTRL is mentioned only when this panel overrides it; otherwise it is the Normal View's
    // value passed through.
    if (unmodulated)
        t += CFormat("\r\nMDMCTRL = 0x%04X\r\n   Unmodulated -> MOD_DEV forced to 0", regs.mdmctrl);
    return t;
}

namespace {

// Checks both edits even if the first fails, so both can be marked, while the message describes
// the size problem first. The count has no upper limit of its own.
void CheckPacketNumbers(PacketCheck& r, std::string_view sizeText, std::string_view countText, const char* sizeRange,
                        const char* countRange)
{
    long size = 0;
    long count = 0;
    if (!ParseDigits(sizeText, size)) {
        r.sizeRejected = true;
        r.message = "Enter maximum packet size!";
    } else if (size < 1 || size > kMaxPacketSize) {
        r.sizeRejected = true;
        r.message = sizeRange;
    }
    if (!ParseDigits(countText, count)) {
        r.countRejected = true;
        if (r.message.empty())
            r.message = "Enter maximum packet count!";
    } else if (count < 1) {
        r.countRejected = true;
        if (r.message.empty())
            r.message = countRange;
    }
    r.valid = !r.sizeRejected && !r.countRejected;
}

} // namespace

PacketCheck PacketRxCalculate(int syncIndex, bool crc, std::string_view maxSizeText, std::string_view countText)
{
    PacketCheck r;
    CheckPacketNumbers(r, maxSizeText, countText, "Maximum packet size: Use values between 1 and 252!",
                       "Maximum packet count: Use values 1+");
    // CRC is bit 4 and the sync index bits 5 and 6: index 3 with CRC gives 0x0D80 | 0x10 | 0x60 =
    // 0x0DF0. The low four bits stay clear for the Normal View's part.
    r.grmdmBits = static_cast<std::uint16_t>(0x0D80 | (crc ? 0x10 : 0) | (syncIndex & 3) * 0x20);
    r.intValue = 0x0010;
    return r;
}

PacketCheck PacketTxCalculate(int preambleIndex, int syncIndex, bool crc, std::string_view sizeText,
                              std::string_view countText)
{
    PacketCheck r;
    CheckPacketNumbers(r, sizeText, countText, "Packet size: Use values between 1 and 252!",
                       "Packet count: Use values 1+");
    // The preamble field holds the list index plus one. Index 5 with sync index 3 and CRC gives
    // 0x0C00 | 0x10 | 0x300 | 0x60 = 0x0F70.
    r.grmdmBits = static_cast<std::uint16_t>(0x0C00 | (crc ? 0x10 : 0) | ((preambleIndex & 7) + 1) * 0x80 |
                                             (syncIndex & 3) * 0x20);
    r.intValue = 24;
    return r;
}

PacketPreview PacketRxPreview(std::uint16_t grmdmBits)
{
    PacketPreview p;
    p.text = CFormat("GRMDM = 0x%03X_\r\n   CRC -> CRC_ON\r\n   Sync word -> SYNC_WORD_SIZE\r\n   Buffered mode -> "
                     "PACKET_MODE & PIN_MODE\r\nINT = 0x0010\r\n   FIFO_THRESHOLD = 16 bytes",
                     grmdmBits >> 4);
    // Both sync bits set means 32 bits; a smaller value, such as 0x40 from index 2, brings the
    // warning.
    if ((grmdmBits & 0x60) < 0x60) {
        p.text += kSyncWarning;
        p.syncWarning = true;
    }
    return p;
}

PacketPreview PacketTxPreview(std::uint16_t grmdmBits, std::uint16_t intValue, int preambleIndex, int modulation,
                              int preset)
{
    PacketPreview p;
    p.text = CFormat("GRMDM = 0x%03X_\r\n   CRC -> CRC_ON\r\n   Sync word -> SYNC_WORD_SIZE\r\n   Preamble count -> "
                     "PRE_BYTES\r\n   Buffered mode -> PACKET_MODE & PIN_MODE\r\nINT = 0x%04X\r\n   FIFO_THRESHOLD = "
                     "%d bytes",
                     grmdmBits >> 4, intValue, intValue);
    if ((grmdmBits & 0x60) < 0x60) {
        p.text += kSyncWarning;
        p.syncWarning = true;
    }
    // Applies only to GFSK with the 1 Mbps preset; preamble index 5 is the first that passes
    // without the warning.
    if (modulation == 1 && preset == 0 && preambleIndex < 5) {
        p.text += "\r\n\r\nWARNING: When GFSK is used together with a data rate of 1 Mbps, the preamble length should "
                  "be increased to avoid bit errors. Corvane recommends using 32 bytes of preamble if you use GFSK at "
                  "1 Mbps.";
        p.preambleWarning = true;
    }
    return p;
}

std::uint8_t PacketTxMode(std::uint16_t intValue, bool send)
{
    // An INT of 24 gives 0xB0, or 0xF0 when sending. INT must stay below 32, since twice 32 would
    // land on the 0x40 send bit.
    return static_cast<std::uint8_t>(0x80 + (send ? 0x40 : 0) + 2 * intValue);
}

TxPacket BuildTxPacket(int source, std::uint32_t size, const std::uint8_t* randomBytes, std::string_view text,
                       const std::vector<std::uint8_t>& hexBytes, std::uint32_t sent)
{
    TxPacket p;
    // The cap of 252 keeps the length byte, payload plus 3, within 255. A requested size of 300
    // sends 252 bytes.
    const std::size_t n = std::min<std::size_t>(size, kMaxPacketSize);
    if (source == PAYLOAD_TEXT) {
        const std::size_t m = std::min(n, text.size());
        p.payload.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(m));
    } else if (source == PAYLOAD_HEX) {
        // Only the bytes parsed: a size above the parsed count sends no stale bytes.
        const std::size_t m = std::min(n, hexBytes.size());
        p.payload.assign(hexBytes.begin(), hexBytes.begin() + static_cast<std::ptrdiff_t>(m));
    } else {
        // Any source other than text or hex ends up here, and randomBytes must then hold at least
        // n bytes.
        p.payload.assign(randomBytes, randomBytes + n);
    }
    // The length counts the three header bytes as well. Ten payload bytes as packet 0x0102 give
    // 13, 1, 2. The counter keeps 16 bits and so returns to 0 after 65535.
    p.header = {static_cast<std::uint8_t>(p.payload.size() + 3), static_cast<std::uint8_t>((sent >> 8) & 0xFF),
                static_cast<std::uint8_t>(sent & 0xFF)};
    return p;
}

std::string PacketText(const std::uint8_t* buffer, std::size_t bufferSize, bool hex)
{
    if (bufferSize < 1)
        return {};
    // The length byte comes from the packet, so it is limited to the buffer to prevent reading
    // past its end. A length of 13 leaves 10 payload bytes, and 3 or less leaves none.
    const std::size_t length = std::min<std::size_t>(buffer[0], bufferSize);
    const std::size_t count = length > 3 ? length - 3 : 0;
    if (hex)
        return FormatHexBytes(buffer + 3, count);
    const auto* begin = reinterpret_cast<const char*>(buffer + 3);
    // strnlen stops at a zero byte but looks at no more than count bytes, so the payload needs no
    // terminator.
    return std::string(begin, strnlen(begin, count));
}

void CountReceivedPacket(RxStatistics& stats, std::uint32_t expected, bool crcOk)
{
    // A packet with a CRC error changes only the error count. The function never raises received;
    // the caller has to count the packet before the call for the test against 1 to mean "after the
    // first".
    if (!crcOk) {
        ++stats.crcErrors;
        return;
    }
    // Guards the unsigned subtraction: with 5 expected and 7 received the loss is 0, not a huge
    // number.
    const std::uint32_t lost = expected > stats.received ? expected - stats.received : 0;
    if (stats.received > 1) {
        stats.lost = lost;
        stats.countdown = 20;
    } else if (stats.countdown-- < 0) {
        stats.lost = lost;
        stats.countdown = 20;
    }
}

std::string RxStatisticsText(const RxStatistics& s, std::uint32_t expected, bool crc)
{
    if (!crc)
        return CFormat("Received %05u packets\r\nLost %05u packets", s.received, s.lost);
    // The rate is relative to the packets received, or to those expected if none arrived, and is 0
    // if both are 0. The product is formed in 64 bits so that a large error count cannot overflow.
    // 3 errors with 40 received give 7 percent, rounded down.
    const std::uint32_t d = s.received > 0 ? s.received : expected;
    const std::uint32_t rate = d > 0 ? static_cast<std::uint32_t>(std::uint64_t{s.crcErrors} * 100 / d) : 0;
    return CFormat("Received %05u packets\r\nLost %05u packets\r\nCRC errors: %05u\r\nPacket error rate: %2u %%",
                   s.received, s.lost, s.crcErrors, rate);
}

HopCheck HopCalculate(std::string_view valueText, std::string_view countText, std::string_view spacingText,
                      int orderIndex)
{
    HopCheck r;
    long count = 0;
    long spacing = 0;
    long value = 0;
    // Each bad field gets its flag, but only the first message is kept, in the order count,
    // spacing, value.
    const auto fail = [&r](bool& flag, const char* message) {
        flag = true;
        if (r.message.empty())
            r.message = message;
    };
    if (!ParseDigits(countText, count))
        fail(r.countRejected, "Enter channel count!");
    else if (count < 1 || count > 128)
        fail(r.countRejected, "Channel count: Use values between 1 and 128!");
    if (!ParseDigits(spacingText, spacing))
        fail(r.spacingRejected, "Enter channel spacing!");
    else if (spacing < 1 || spacing > 8)
        fail(r.spacingRejected, "Channel spacing: Use values between 1 and 8!");
    // There is no lower limit to test: 0 is allowed and the parser never yields a negative number.
    if (!ParseDigits(valueText, value))
        fail(r.valueRejected, "Enter PRNG value!");
    else if (value > 4095)
        fail(
            r.valueRejected,
            "PRNG value: Use values between 1 and 4095, or 0, which ensures that the channel offset will always be 0!");
    r.valid = !r.countRejected && !r.spacingRejected && !r.valueRejected;
    // The order field holds the index plus 2, the same exponent HopCount uses: index 3 gives order
    // 5 and 32 hops. The clamps in both places must agree.
    r.fhprng = static_cast<std::uint16_t>(count | (spacing - 1) * 0x80 | (std::clamp(orderIndex, 0, 10) + 2) * 0x400);
    r.fhprngv = static_cast<std::uint16_t>(value & 0xFFFF);
    return r;
}

std::string HopPreview(std::uint16_t fhprng, std::uint16_t fhprngv)
{
    return CFormat("FHPRNG = 0x%04X\r\n   Channel count -> PRNG_MOD\r\n   Channel spacing -> PRNG_MUL\r\n   PRNG order "
                   "-> PRNG_ORDER\r\nFHPRNGV = 0x%04X\r\n   PRNG value -> PRNG_VAL",
                   fhprng, fhprngv);
}

std::uint32_t HopCount(int orderIndex)
{
    return 1u << (std::clamp(orderIndex, 0, 10) + 2);
}

std::string HopProgressText(std::uint32_t done, std::uint32_t total)
{
    return CFormat("Frequency %u / %u", done, total);
}

std::string HopTable(const std::vector<std::uint16_t>& readings)
{
    std::string t;
    // Row labels are channel numbers in hexadecimal, so the third row starts with 0x020. The last
    // row may be short, and no readings give an empty text.
    for (std::size_t row = 0; row * 16 < readings.size(); ++row) {
        if (row > 0)
            t += "\r\n";
        t += CFormat("0x%03X:", static_cast<unsigned>(row * 16));
        for (std::size_t k = row * 16; k < readings.size() && k < row * 16 + 16; ++k)
            t += CFormat(" %03d", readings[k] >> 8);
    }
    return t;
}

std::string FsmStateText(std::uint16_t fsmstate)
{
    return "FSM state:\n" + GetFieldOptionText(kRegisterTable, REG_FSMSTATE, "FSM_CUR_STATE", fsmstate & 0x1F);
}

int RssiDbm(std::uint16_t rssi)
{
    // The high byte is a signed number: 0xD8 is -40 and gives -94 dBm. Without the cast it would
    // count as 216 and give 162.
    return static_cast<std::int8_t>(rssi >> 8) - 54;
}

std::string RssiText(std::uint16_t rssi)
{
    return CFormat("RSSI: %d dBm", RssiDbm(rssi));
}

double AfcKhz(std::uint16_t freqest)
{
    // The high byte is signed here too, in steps of 5.2 kHz: 0x0A00 gives 52.0 and 0xFF00 gives
    // -5.2.
    return static_cast<std::int8_t>(freqest >> 8) * 5.2;
}

std::string AfcText(std::uint16_t freqest)
{
    return CFormat("AFC: %1.1f kHz", AfcKhz(freqest));
}

std::string CodeExportSummary(const NormalViewInputs& in)
{
    static constexpr const char* kDataRates[3] = {"1 Mbps", "250 kbps", "10 kbps"};
    static constexpr int kDeviationsKhz[3] = {250, 250, 125};
    static constexpr const char* kBandwidths[3] = {"1 MHz", "1 MHz", "500 kHz"};
    static constexpr double kPowersDbm[8] = {0, -1.7, -3.4, -5.2, -7.5, -10, -15, -25};
    const auto preset = static_cast<std::size_t>(std::clamp(in.preset, 0, 2));
    long frequency = 0;
    // The result is not checked, so a text without leading digits is exported as 0 MHz.
    ParseDigits(in.frequencyText, frequency);
    // The c_str() pointers refer to temporary strings that live until this full expression ends,
    // so the formatting must stay in the same statement.
    return CFormat(
        "Brelund\r\nProduct = QX6546\r\nCrystal accuracy = %d ppm\r\nRF frequency = %d MHz\r\nRF data rate = "
        "%s\r\nRF output power = %.1f dBm\r\nRF deviation = %d kHz\r\nRF bandwidth = %s\r\nRF data format = "
        "%s\r\nRF modulation = %s\r\nGIO1 configuration = %s\r\nGIO6 configuration = %s",
        kCrystalAccuracyPpm[preset], static_cast<int>(frequency), kDataRates[preset],
        kPowersDbm[std::clamp(in.powerIndex, 0, 7)], kDeviationsKhz[preset], kBandwidths[preset],
        GetFieldOptionText(kRegisterTable, REG_GRMDM, "DATA_FORMAT", static_cast<std::uint32_t>(in.dataFormat & 3))
            .c_str(),
        in.modulation == 1 ? "GFSK" : "FSK",
        GetFieldOptionText(kRegisterTable, REG_IOCFG, "GIO1_CFG", static_cast<std::uint32_t>(in.gio1 & 63)).c_str(),
        GetFieldOptionText(kRegisterTable, REG_IOCFG, "GIO6_CFG", static_cast<std::uint32_t>(in.gio6 & 63)).c_str());
}

std::uint8_t PinModeByte(int pinMode, bool dio, bool rxPin, bool txPin)
{
    // The mode fills the top two bits. Mode 2 with DIO and the RX pin gives 0x80 + 0x20 + 0x08 =
    // 0xA8.
    return static_cast<std::uint8_t>((pinMode & 3) * 64 | (dio ? 32 : 0) | (rxPin ? 8 : 0) | (txPin ? 4 : 0));
}

std::uint8_t HssdByte(int pinMode)
{
    return pinMode == 2 ? 0x80 : 0;
}

std::uint8_t SmaByte(int smaIndex)
{
    // Multiplying by 0x11 copies the index into both halves of the byte: 2 gives 0x22.
    return static_cast<std::uint8_t>((smaIndex & 3) * 0x11);
}

std::uint8_t TestPortByte(int port1, int port2)
{
    // Port 1 goes into the low half and port 2 into the high half: 1 and 2 give 0x21.
    return static_cast<std::uint8_t>((port1 & 3) | (port2 & 3) * 16);
}

} // namespace vnt::qx6546

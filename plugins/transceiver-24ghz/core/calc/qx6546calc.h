#pragma once
// The QX6546 plug-in's calculations and texts: the Normal View's eleven registers and preview, the
// test panels' GRMDM/INT bits and previews, the packet payload, packet text and statistics, the hop
// generator settings and hop table, the status readouts and the board's pin bytes. Pure functions.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vnt::qx6546 {

// ---- Normal View ----

inline constexpr int kMinFrequency = 2112;
inline constexpr int kMaxFrequency = 2500;
// Accepted but outside the 2.4 GHz band: shown in warning colours.
inline constexpr int kBandLow = 2400;
inline constexpr int kBandHigh = 2483;

// Test indexes of the Normal View's tabs; the hop sequence is the sixth tab.
enum TestIndex : int {
    TEST_SIMPLE_RX = 0,
    TEST_SIMPLE_TX = 1,
    TEST_PACKET_RX = 2,
    TEST_PACKET_TX = 3,
    TEST_FH_NETWORK = 4,
    TEST_HOP_SEQUENCE = 5,
};
inline constexpr int kTestCount = 6;

struct NormalViewInputs {
    std::string frequencyText = "2433"; // the RF frequency edit, MHz
    int preset = 0;                     // 0 1 Mbps, 1 250 kbps, 2 10 kbps
    int powerIndex = 0;                 // 0 dBm .. -25 dBm
    int dataFormat = 0;                 // NRZ, Manchester, 8/10
    int modulation = 0;                 // FSK, GFSK
    bool differentialPa = true;
    int gio1 = 60;
    int gio6 = 11;
    int test = TEST_SIMPLE_RX;
    // The Simple TX panel's choices, read when that tab is selected.
    int simpleTxSource = 0; // 0 DIO / DTEST2, 1 internal PRNG
    bool simpleTxUnmodulated = false;
};

struct NormalViewBlock {
    std::uint16_t fsdiv = 0;
    bool rxAdjusted = false;
    std::uint16_t mdmctrl = 0;
    bool unmodulated = false;
    std::uint16_t mdmtst0 = 0;
    bool prngOn = false;
    std::uint16_t mdmtst1 = 0;
    std::uint16_t fsmtc = 0;
    std::uint16_t manand = 0;
    std::uint16_t lmtst = 0;
    std::uint16_t frend = 0;
    std::uint16_t iocfg = 0;
    std::uint16_t grmdm = 0;
    std::uint16_t grdec = 0;
};

enum class InputColour { Normal, Warning, Rejected };

struct NormalViewResult {
    bool valid = false;
    NormalViewBlock block;
    InputColour frequencyColour = InputColour::Normal;
    // The preview box in warning colours (frequency outside the band).
    bool previewWarning = false;
    // The message replacing the preview when the frequency is refused.
    std::string message;
};

// Preset rows: crystal accuracy (ppm) shown for each preset.
inline constexpr std::array<int, 3> kCrystalAccuracyPpm = {20, 60, 30};

NormalViewResult CalculateNormalView(const NormalViewInputs& in);
std::string NormalViewPreview(const NormalViewBlock& block);
// The warning put in front of the preview for the packet tests; empty when none applies.
std::string PacketRateWarning(int preset, int dataFormat);
// Preset rows coloured in the packet tabs: row 2 always, row 1 with Manchester.
bool PresetRowWarned(int test, int dataFormat, int row);

// Registers the Normal View sets, in its write order.
inline constexpr std::array<std::uint8_t, 11> kNormalViewRegisters = {0x02, 0x03, 0x14, 0x15, 0x0B, 0x0D,
                                                                      0x12, 0x05, 0x08, 0x20, 0x21};
bool IsNormalViewRegister(std::uint8_t address);

// ---- Simple RX and TX ----

inline constexpr std::uint16_t kSimpleRxGrmdm = 0x01F1;
inline constexpr std::uint16_t kSimpleTxGrmdm = 0x01F0;
std::string SimpleRxPreview();
struct SimpleTxRegisters {
    std::uint16_t mdmctrl = 0;
    std::uint16_t mdmtst0 = 0;
    std::uint16_t grmdm = kSimpleTxGrmdm;
};
SimpleTxRegisters SimpleTxCalculate(int source, bool unmodulated, std::uint16_t normalViewMdmctrl);
std::string SimpleTxPreview(const SimpleTxRegisters& regs, bool unmodulated);

// ---- Packet tests ----

inline constexpr int kMaxPacketSize = 252;

// A checked number edit: the value, or the message for an empty or out-of-range text.
struct NumberCheck {
    bool ok = false;
    long value = 0;
    std::string message;
};

struct PacketCheck {
    bool valid = false;
    bool sizeRejected = false;
    bool countRejected = false;
    std::string message;
    std::uint16_t grmdmBits = 0;
    std::uint16_t intValue = 0;
};
PacketCheck PacketRxCalculate(int syncIndex, bool crc, std::string_view maxSizeText, std::string_view countText);
PacketCheck PacketTxCalculate(int preambleIndex, int syncIndex, bool crc, std::string_view sizeText,
                              std::string_view countText);
// The previews; warnings are appended and set the flags for the warning colours.
struct PacketPreview {
    std::string text;
    bool syncWarning = false;
    bool preambleWarning = false;
};
PacketPreview PacketRxPreview(std::uint16_t grmdmBits);
PacketPreview PacketTxPreview(std::uint16_t grmdmBits, std::uint16_t intValue, int preambleIndex, int modulation,
                              int preset);

// FPGA mode byte of the packet TX test: 0x80 + 2 x INT, plus 0x40 to send a packet.
std::uint8_t PacketTxMode(std::uint16_t intValue, bool send);

// The memory-map header (length, counter high, counter low) and payload of TX packet number `sent`.
enum PayloadSource : int { PAYLOAD_RANDOM = 0, PAYLOAD_TEXT = 1, PAYLOAD_HEX = 2 };
struct TxPacket {
    std::array<std::uint8_t, 3> header{};
    std::vector<std::uint8_t> payload;
};
TxPacket BuildTxPacket(int source, std::uint32_t size, const std::uint8_t* randomBytes, std::string_view text,
                       const std::vector<std::uint8_t>& hexBytes, std::uint32_t sent);

// The received packet's text: the payload after length and counter (max(0, L - 3) bytes) as hex
// ("%02X " each) or as text up to the first zero byte.
std::string PacketText(const std::uint8_t* buffer, std::size_t bufferSize, bool hex);

// Statistics of a packet RX run.
struct RxStatistics {
    std::uint32_t received = 0;
    std::uint32_t lost = 0;
    std::uint32_t crcErrors = 0;
    // The lost count is refreshed on every CRC-correct packet after the first; the first one only
    // counts down, so a run that starts mid-series does not report the packets before it.
    int countdown = 20;
};
void CountReceivedPacket(RxStatistics& stats, std::uint32_t expected, bool crcOk);
std::string RxStatisticsText(const RxStatistics& stats, std::uint32_t expected, bool crc);

// ---- Hop sequence ----

struct HopCheck {
    bool valid = false;
    bool countRejected = false;
    bool spacingRejected = false;
    bool valueRejected = false;
    std::string message;
    std::uint16_t fhprng = 0;
    std::uint16_t fhprngv = 0;
};
HopCheck HopCalculate(std::string_view valueText, std::string_view countText, std::string_view spacingText,
                      int orderIndex);
std::string HopPreview(std::uint16_t fhprng, std::uint16_t fhprngv);
// Hops of one generator period plus one: 2^(order index + 2).
std::uint32_t HopCount(int orderIndex);
std::string HopProgressText(std::uint32_t done, std::uint32_t total);
// Rows of 16 channels (high bytes of the read-back words), "0x%03X:" then " %03d" each.
std::string HopTable(const std::vector<std::uint16_t>& readings);

// ---- Status readouts ----

std::string FsmStateText(std::uint16_t fsmstate);
int RssiDbm(std::uint16_t rssi);
std::string RssiText(std::uint16_t rssi);
double AfcKhz(std::uint16_t freqest);
std::string AfcText(std::uint16_t freqest);

// ---- Code export ----

// The summary of the Normal View's settings the code export shows ("FSK" or "GFSK" for the
// modulation).
std::string CodeExportSummary(const NormalViewInputs& in);

// ---- Board pin bytes ----

std::uint8_t PinModeByte(int pinMode, bool dio, bool rxPin, bool txPin);
std::uint8_t HssdByte(int pinMode);
std::uint8_t SmaByte(int smaIndex);
std::uint8_t TestPortByte(int port1, int port2);

} // namespace vnt::qx6546

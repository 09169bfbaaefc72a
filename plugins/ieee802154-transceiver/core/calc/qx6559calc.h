#pragma once
// The QX6559 plug-in's calculations and texts: the Normal View's FSCTRL and TXCTRL, the test
// panels' register values and previews, the status panel's readouts, the board's pin byte and the
// code export summary. Pure functions over numbers and texts.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/regdesc/regdesc.h"
#include "plugins/ieee802154/core/fifo.h"

namespace vnt::qx6559 {

using ieee802154::RegisterWrite;

// ---- Normal View ----

inline constexpr int kPowerSteps = 8;
// TXCTRL and the output power in dBm of the power list's items (0, -1, -3, -5, -7, -10, -15, -25).
inline constexpr std::array<std::uint16_t, kPowerSteps> kTxctrlByPower = {0xA0FF, 0xA0FB, 0xA0F7, 0xA0F3,
                                                                          0xA0EF, 0xA0EB, 0xA0E7, 0xA0E3};
inline constexpr std::array<float, kPowerSteps> kOutputPowerDbm = {0, -1, -3, -5, -7, -10, -15, -25};
// TXCTRL of a power list item; an item outside the list (no selection) takes the first.
std::uint16_t TxctrlForPower(int item);
float OutputPowerDbm(int item);

inline constexpr int kMinFrequency = 2400;
inline constexpr int kMaxFrequency = 2500;
inline constexpr std::uint16_t kManandValue = 0x7FFF;
inline constexpr std::uint16_t kRxctrl1Value = 0x2A56;
// The registers the Normal View sets, in its list order.
inline constexpr std::array<std::uint8_t, 4> kNormalViewRegisters = {0x18, 0x15, 0x21, 0x17};

enum class InputColour { Normal, Warning, Rejected };

struct NormalViewResult {
    bool valid = false;
    long frequency = 0;
    std::uint16_t fsctrl = 0;
    std::uint16_t txctrl = 0;
    int channelItem = 0;
    // The frequency edit and the channel list share their colours.
    InputColour inputColour = InputColour::Normal;
    // The register text box: warning colours, else the face colour.
    bool registerBoxWarning = false;
    // Replaces the register text box's text when the inputs are not valid.
    std::optional<std::string> hint;
};

NormalViewResult CalculateNormalView(std::string_view frequencyText, int powerItem);
// "FSCTRL = 0x%04X\r\n   RF frequency -> FREQ = %d\r\nTXCTRL = 0x%04X\r\n  RF Output power -> PA_LEVEL
// = %d\r\n"; the packet TX preview starts with the same lines.
std::string NormalViewRegisterText(std::uint16_t fsctrl, std::uint16_t txctrl);
// The frequency text a channel list item puts into the edit ("%4d").
std::string ChannelItemFrequencyText(int item);

// ---- TX test modes ----

struct TxTestModeValues {
    std::uint16_t mdmctrl1 = 0;
    std::uint16_t dactst = 0;
};
// Mode 0 unmodulated carrier, 1 modulated spectrum; none for no selection.
std::optional<TxTestModeValues> TxTestModeRegisters(int mode);
// The preview for the mode selected and the panel's current values (no selection: the MDMCTRL1
// lines only).
std::string TxTestModePreview(int mode, TxTestModeValues values);
// The writes of a start before the STXON strobe: chip reset, SXOSCON, the Normal View's FSCTRL and
// TXCTRL, then MDMCTRL1 and DACTST.
std::vector<RegisterWrite> TxTestModeStartWrites(std::uint16_t fsctrl, std::uint16_t txctrl, TxTestModeValues values);
inline constexpr std::array<std::uint8_t, 2> kTxTestModeRegisters = {0x12, 0x2E};

// ---- packet tests ----

inline constexpr std::uint16_t kRxMdmctrl0 = 0x02E2;
inline constexpr std::uint16_t kRxMdmctrl1 = 0x0500;
inline constexpr std::array<std::uint8_t, 2> kPacketRxRegisters = {0x11, 0x12};
std::string PacketRxPreview(std::uint16_t mdmctrl0, std::uint16_t mdmctrl1);
std::string PacketTxPreview(std::uint16_t fsctrl, std::uint16_t txctrl);
// The writes of a packet test's start, before its pause: chip reset, SXOSCON and the test's
// registers; with manual init SXOSCON only.
std::vector<RegisterWrite> PacketRxStartWrites(bool manualInit, std::uint16_t fsctrl);
std::vector<RegisterWrite> PacketTxStartWrites(bool manualInit, std::uint16_t fsctrl, std::uint16_t txctrl);
// The pause after a frame's STXON: L / 2 ms.
inline int TxFramePauseMs(int frameLength)
{
    return frameLength / 2;
}
inline constexpr int kTxFinalPauseMs = 10;

// ---- status panel ----

// "FSM state:\n" and the state's option line of FSM_CUR_STATE[5:0] ("( 1) IDLE").
std::string FsmStateText(const REG_DESC_ITEM* table, std::uint16_t fsmstate);
// "RSSI: %d dBm" of RSSI_VAL (minus 45 with the offset), "RSSI: NV" for -128.
std::string RssiText(std::uint16_t rssi, bool offset);
inline constexpr int kRssiOffset = -45;
struct PinIndicators {
    bool cca = false;
    bool fifo = false;
    bool fifop = false;
};
// Board memory-map byte 0x300D: bit 5 CCA, bit 3 FIFO, bit 2 FIFOP.
PinIndicators PinIndicatorsOf(std::uint8_t pins);
inline bool LockOf(std::uint16_t fsctrl)
{
    return (fsctrl & 0x0400) != 0;
}

// ---- board memory map ----

inline constexpr std::uint16_t kMapEm = 0x3000;
inline constexpr std::uint16_t kMapResetState = 0x3002;
inline constexpr std::uint16_t kMapPins = 0x300D;
inline constexpr std::uint16_t kMapControl = 0x300E;
inline constexpr std::uint8_t kPinsWrite = 0xC0;
// 0x300E: SPI divider in bits 0-5, RESET_N bit 6, VREG_EN bit 7.
std::uint8_t PinByte(int spiDivider, bool resetN, bool vregEn);
inline std::uint8_t EmByte(int em)
{
    return static_cast<std::uint8_t>((em & 7) | 8);
}

// ---- code export ----

// The channel entries of the channel list: 0xFF for "Invalid", then 11 to 26; an item outside
// the list counts as "Invalid".
std::uint32_t ChannelEntry(int item);
std::string CodeExportSummary(long frequency, int powerItem, int channelItem);

} // namespace vnt::qx6559

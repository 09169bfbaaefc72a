#pragma once
// The QX6592 Normal View as pure code: an RF frequency, an output power row and the QX7386 range
// extender (with its receive High Gain Mode) become the 17-byte register value list the tests use;
// the page's colours and hints, its register text, the owner list of the register text export and
// the 24-byte record. No widget or board in reach.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/fileio.h"
#include "plugins/ieee802154/core/normalview.h"

namespace vnt::qx6592 {

// The chip's frequency range: FREQCTRL.FREQ is the offset from 2394 MHz (0 to 113).
inline constexpr int kMinFrequency = 2394;
inline constexpr int kMaxFrequency = 2507;
// The IEEE 802.15.4 channel grid inside it; accepted frequencies outside it are warned of.
inline constexpr int kFirstGridFrequency = 2405;
inline constexpr int kLastGridFrequency = 2480;

// Test tabs of the Normal View.
enum : int { TEST_TAB_TX_MODES = 0, TEST_TAB_PACKET_RX = 1, TEST_TAB_PACKET_TX = 2, kTestTabCount = 3 };

// One row of an output power list: the dBm text shown and its TXPOWER byte.
struct PowerRow {
    const char* dBm;
    std::uint8_t txpower;
};
// The list for the extender's state (nine rows without, seven with the QX7386) and the row
// selected after the list is filled.
std::span<const PowerRow> PowerTable(bool extender);
int DefaultPowerRow(bool extender);
// The row TXPOWER comes from: the position when the list holds it, else the list's default row.
int PowerRowInUse(bool extender, int position);

// The register value list: index, register address.
enum : int {
    LIST_FREQCTRL = 0,
    LIST_TXPOWER,
    LIST_MDMCTRL1,
    LIST_MDMCTRL0,
    LIST_RXCTRL,
    LIST_FSCTRL,
    LIST_FSCAL1,
    LIST_AGCCTRL1,
    LIST_ADCTEST0,
    LIST_ADCTEST1,
    LIST_ADCTEST2,
    LIST_EXTCLOCK,
    LIST_GPIOCTRL3,
    LIST_GPIOCTRL4,
    LIST_GPIOCTRL5,
    LIST_GPIOPOLARITY,
    LIST_TXCTRL,
    kListSize
};
using RegisterList = std::array<std::uint8_t, kListSize>;
extern const std::array<std::uint8_t, kListSize> kListRegisters;
// The order the twelve fixed registers are written and exported in, then the extender's five.
inline constexpr std::array<int, 12> kFixedWriteOrder = {LIST_FREQCTRL, LIST_TXPOWER,  LIST_MDMCTRL0, LIST_MDMCTRL1,
                                                         LIST_RXCTRL,   LIST_FSCTRL,   LIST_FSCAL1,   LIST_AGCCTRL1,
                                                         LIST_ADCTEST0, LIST_ADCTEST1, LIST_ADCTEST2, LIST_EXTCLOCK};
inline constexpr std::array<int, 5> kExtenderWriteOrder = {LIST_GPIOCTRL3, LIST_GPIOCTRL4, LIST_GPIOCTRL5,
                                                           LIST_GPIOPOLARITY, LIST_TXCTRL};

struct NormalViewInputs {
    std::string_view frequencyText;
    int powerRow = 4;
    bool extender = false;
    bool highGain = true;
};

using InputColour = ieee802154::InputColour;

struct NormalViewResult {
    bool valid = false;
    RegisterList list{};
    // The channel list's new position; none keeps it.
    std::optional<int> channelItem;
    InputColour frequencyColour = InputColour::Normal;
    InputColour channelColour = InputColour::Normal;
    bool registerBoxWarning = false;
    // The register box's text while the input is not valid.
    std::optional<std::string> hint;
};

NormalViewResult CalculateRegisters(const NormalViewInputs& in);
// The "Register values:" box (the extender's five only with the QX7386).
std::string RegisterText(const RegisterList& list, bool extender);
// 1 when the address is not one of the Normal View's registers for the register text export; the
// owner list holds the twelve fixed registers, the extender's five with the QX7386, and zeros (so
// address 0x00 always counts as owned).
bool IsNotOwnRegister(bool extender, std::uint32_t address);

// The channel code of a channel list position: 0xFF for "Invalid", else 11 to 26.
std::uint8_t ChannelCode(int channelItem);

// The Normal View record (24 bytes).
using ieee802154::kNormalViewRecordSize;
struct NormalViewRecord {
    std::int32_t frequency = 2405;
    std::int32_t powerRow = 4;
    std::int32_t channelItem = 0;
    std::int32_t testTab = TEST_TAB_TX_MODES;
    std::int32_t extender = 0;
    std::int32_t highGain = 1;
};
io::Bytes Encode(const NormalViewRecord& r);
// None for a record shorter than 24 bytes. Positions are clamped to their lists (power 0..8,
// channel 0..16, test tab 0..2), the boxes to 0/1.
std::optional<NormalViewRecord> DecodeNormalViewRecord(const std::uint8_t* data, std::size_t size);

} // namespace vnt::qx6592

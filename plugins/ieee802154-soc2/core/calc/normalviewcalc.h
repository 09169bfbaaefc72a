#pragma once
// The QX6593/QX6597 Normal View as pure code: an RF frequency, an output power row and the QX7386
// range extender become the five radio register values a program writes after reset (FREQCTRL on
// the channel grid, TXPOWER, FSCAL1, AGCCTRL1, TXFILTCFG); the page's colours and hints come from
// the 802.15.4 frequency check. The register text, the owner list of the register text export and
// the 24-byte record. The port values come from the General Purpose I/O records (gpio.h).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "plugins/ieee802154/core/normalview.h"

namespace vnt::qx6593 {

inline constexpr ieee802154::FrequencyRange kFrequencyRange{2400, 2500, 2405, 2483};

// Test tabs of the Normal View.
enum : int { TEST_TAB_TX_MODES = 0, TEST_TAB_PACKET_RX = 1, TEST_TAB_PACKET_TX = 2, kTestTabCount = 3 };

// FREQCTRL for an accepted frequency: the grid value of the channel at or below it from 2405 to
// 2480 MHz (2407 gives 0x0B), 0 outside.
std::uint8_t FreqctrlOf(int mhz);

// One row of an output power list: its dBm text (without and with the QX7386) and TXPOWER.
struct PowerRow {
    const char* dBm;
    const char* dBmExtender;
    std::uint8_t txpower;
};
inline constexpr int kPowerRows = 16;
std::span<const PowerRow> PowerTable();
const char* PowerText(bool extender, int row);
// The row selected after the list is filled: 2 without, 1 with the extender.
int DefaultPowerRow(bool extender);

// The register block: the five radio registers, then the port values the General Purpose I/O
// records give (P0, P0DIR, P1, P1DIR).
enum : int {
    BLOCK_FREQCTRL = 0,
    BLOCK_TXPOWER,
    BLOCK_FSCAL1,
    BLOCK_AGCCTRL1,
    BLOCK_TXFILTCFG,
    BLOCK_P0,
    BLOCK_P0DIR,
    BLOCK_P1,
    BLOCK_P1DIR,
    kBlockSize
};
using RegisterBlock = std::array<std::uint8_t, kBlockSize>;
// The addresses of the block's bytes; the five radio registers are written in this order.
extern const std::array<std::uint16_t, kBlockSize> kBlockRegisters;
inline constexpr int kRadioRegisters = 5;

struct NormalViewInputs {
    std::string_view frequencyText;
    int powerRow = 2;
};

struct NormalViewResult {
    ieee802154::FrequencyCheck check;
    // Bytes 0-4 while the input is valid (the ports are the caller's).
    std::optional<RegisterBlock> block;
};

NormalViewResult CalculateRegisters(const NormalViewInputs& in);
// The "Register values:" box; the port lines only with the extender.
std::string RegisterText(const RegisterBlock& block, bool extender);
// Whether the address is none of the Normal View's nine registers (five radio, four port).
bool IsNotOwnRegister(std::uint32_t address);
// The code export's channel number of a channel list position: 0xFF for "Invalid", else 11-26.
std::uint8_t ChannelNumber(int channelItem);

// The Normal View record (24 bytes); the defaults are a new window's.
struct NormalViewRecord {
    std::int32_t frequency = 2405;
    std::int32_t powerRow = 2;
    std::int32_t channelItem = 0;
    std::int32_t testTab = TEST_TAB_TX_MODES;
    std::int32_t extender = 0;
    std::int32_t highGain = 1;
};
io::Bytes Encode(const NormalViewRecord& r);
std::optional<NormalViewRecord> DecodeNormalViewRecord(const std::uint8_t* data, std::size_t size);

} // namespace vnt::qx6593

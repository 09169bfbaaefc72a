#pragma once
// The 802.15.4 SoC Normal View as pure code: an RF frequency, an output power and the range
// extender become the page's register block; its record, its register text and the status panel's
// texts. No widget or board in reach.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/regdesc/regdesc.h"
#include "platform/fileio.h"
#include "plugins/ieee802154-soc/core/calc/socradio.h"

namespace vnt::ieee802154soc {

inline constexpr int kMinFrequency = 2400;
inline constexpr int kMaxFrequency = 2500;
// The channel grid the chip is meant for; inside the band but outside it the inputs are warned of.
inline constexpr int kFirstGridFrequency = 2405;
inline constexpr int kLastGridFrequency = 2483;

// Test tabs of the Normal View.
enum : int { TEST_TAB_TX_MODES = 0, TEST_TAB_PACKET_RX = 1, TEST_TAB_PACKET_TX = 2 };

// The page's register block: bytes 0-3 zero, then the twelve values of kBlockRegisters' order.
using RegisterBlock = std::array<std::uint8_t, 16>;
enum : int {
    BLOCK_FSCTRLH = 4,
    BLOCK_FSCTRLL,
    BLOCK_TXCTRLL,
    BLOCK_MANANDH,
    BLOCK_MANANDL,
    BLOCK_RXCTRL1H,
    BLOCK_RXCTRL1L,
    BLOCK_RFPWR,
    BLOCK_FSTST1L,
    BLOCK_FSTST2H,
    BLOCK_P1DIR,
    BLOCK_P1,
};
// The addresses of block bytes 4 to 15.
std::array<std::uint16_t, 12> BlockRegisters(const SocRadio& radio);
// What "Copy settings to Register View" and "reset and write" take of the block, in write order.
inline constexpr std::array<int, 8> kBlockWriteOrder = {BLOCK_FSCTRLH,  BLOCK_FSCTRLL, BLOCK_TXCTRLL, BLOCK_RXCTRL1H,
                                                        BLOCK_RXCTRL1L, BLOCK_RFPWR,   BLOCK_FSTST1L, BLOCK_FSTST2H};

struct NormalViewInputs {
    std::string_view frequencyText;
    int powerIndex = 0;
    RangeExtender extender = EXTENDER_NONE;
    bool highGain = true;
    bool emRev2 = false;
    // The chip's P1DIR and P1; none in a calculation window (the page starts from 0x00 and 0xFF).
    std::optional<std::uint8_t> p1dir;
    std::optional<std::uint8_t> p1;
};

enum class InputColour { Normal, Warning, Rejected };

struct NormalViewResult {
    bool valid = false;
    RegisterBlock block{};
    // Channel list selection; none: keep it.
    std::optional<int> channelItem;
    // The frequency edit and the channel list share their colours.
    InputColour inputColour = InputColour::Normal;
    bool registerBoxWarning = false;
    // Replaces the register text box's text when the inputs are not valid.
    std::optional<std::string> hint;
};

NormalViewResult CalculateRegisters(const NormalViewInputs& in, const SocRadio& radio);
// The power list entry's TXCTRLL; an index outside the list takes the list's default.
std::uint8_t TxctrllOf(const PowerList& list, int index);
// The register text box.
std::string RegisterText(const RegisterBlock& block);

// The Normal View record (24 bytes).
struct NormalViewRecord {
    std::uint32_t frequency = 2405;
    std::uint32_t powerIndex = 5;
    std::uint32_t channelIndex = 0;
    std::uint32_t testTab = 0;
    std::uint32_t none = 1;
    std::uint32_t highGain = 1;
};
inline constexpr std::size_t kNormalViewRecordSize = 24;
io::Bytes Encode(const NormalViewRecord& r);
// None for a record shorter than 24 bytes.
std::optional<NormalViewRecord> DecodeNormalViewRecord(const std::uint8_t* data, std::size_t size);

// The extender a record puts in place: "None" when set, else the extender shown now, or QX7385
// when none is shown.
RangeExtender ExtenderAfterLoad(bool recordNone, RangeExtender current);

// Status panel texts.
std::string FsmStateText(const REG_DESC_ITEM* table, const SocRadio& radio, std::uint32_t fsmstate);
std::string RssiText(std::uint32_t rssil, bool dbm, const SocRadio& radio);

} // namespace vnt::ieee802154soc

#pragma once
// The TX test modes panel as pure code: its register values by test mode and its preview.
#include <array>
#include <cstdint>
#include <string>

#include "plugins/ieee802154-soc/core/calc/socradio.h"

namespace vnt::ieee802154soc {

// MDMCTRL1H, MDMCTRL1L, DACTSTH, DACTSTL, FSMTC1.
using TxTestValues = std::array<std::uint8_t, 5>;
std::array<std::uint16_t, 5> TxTestRegisters(const SocRadio& radio);
// Mode 0 unmodulated carrier, 1 modulated spectrum; any other (no selection) keeps the values and
// sets only FSMTC1.
TxTestValues TxTestModeValues(int mode, TxTestValues current);
std::string TxTestPreview(int mode, const TxTestValues& values);

} // namespace vnt::ieee802154soc

#pragma once
// The settings check of the transmitters' Normal View: the closest values against the chip's
// ranges, the findings' text and colours, and the register listing when nothing is wrong. Pure
// code; the side panel shows the result and the page withdraws its register list on an error.
#include <cstdint>
#include <string>

#include "plugins/reference/core/calc/rfcalc.h"
#include "plugins/reference/core/settings/normalviewsettings.h"

namespace vnt::transmitter {

enum class CheckColour : std::uint8_t {
    Normal,  // black on white
    Warning, // black on amber
    Error,   // white on dark red
};

struct TxSettingsCheck {
    std::string text;
    // False when a value is out of the chip's range, or the crystal is still being typed (below
    // 10 MHz): the Normal View's register list is withdrawn and no test starts.
    bool registerList = true;
    bool warningHeader = false; // "WARNING:" heads the text and a beep sounds
    CheckColour panel = CheckColour::Normal;
    CheckColour rfFrequency = CheckColour::Normal;
    CheckColour dataRate = CheckColour::Normal;
    CheckColour modulation = CheckColour::Normal;
    CheckColour xtalAccuracy = CheckColour::Normal;
    CheckColour xtal = CheckColour::Normal;
    CheckColour channel = CheckColour::Normal;
};

// closest: the Normal View record with closest values (the entered crystal frequency);
// state: the calculation whose block and PATABLE are listed.
TxSettingsCheck CheckTxSettings(std::uint32_t chipId, const CNormalViewSettings& closest,
                                const vnt::rf::RfCalcState& state);

} // namespace vnt::transmitter

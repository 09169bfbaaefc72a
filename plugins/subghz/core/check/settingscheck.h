#pragma once
// The settings check of a Normal View: the closest values against the chip's ranges, the findings'
// text and colours, and the register listing when nothing is wrong. Pure code; the side panel
// shows the result and the page withdraws its register list when the check says so.
#include <cstdint>
#include <string>

#include "plugins/subghz/core/calc/rfcalc.h"
#include "plugins/subghz/core/settings/normalviewsettings.h"

namespace vnt::rf {

enum class CheckColour : std::uint8_t {
    Normal,  // black on white
    Caution, // black on amber
    Note,    // black on yellow
    Error,   // white on dark red
};

struct SettingsCheck {
    std::string text;
    // False when a value is out of the chip's range, or the crystal is still being typed (below
    // 10 MHz): the Normal View's register list is withdrawn and no test starts.
    bool registerList = true;
    bool warningHeader = false; // "WARNING:" heads the text and a beep sounds
    CheckColour panel = CheckColour::Normal;
    CheckColour rfFrequency = CheckColour::Normal;
    CheckColour dataRate = CheckColour::Normal;
    CheckColour rxFilterBandwidth = CheckColour::Normal;
    CheckColour modulation = CheckColour::Normal;
    CheckColour xtalAccuracy = CheckColour::Normal;
    CheckColour xtal = CheckColour::Normal;
    CheckColour channel = CheckColour::Normal;
};

// What a check reads: the chip, the Normal View record with the closest values (crystal, accuracy,
// channel and modulation as entered), the calculation whose block and PATABLE are listed, and the
// chip's profile.
struct SettingsCheckInput {
    std::uint32_t chipId;
    const CNormalViewSettings& closest;
    const RfCalcState& state;
    const RfChipProfile& profile;
};

using SettingsCheckFn = SettingsCheck (*)(const SettingsCheckInput&);

// The reference chips' check.
SettingsCheck CheckReferenceSettings(const SettingsCheckInput& in);

} // namespace vnt::rf

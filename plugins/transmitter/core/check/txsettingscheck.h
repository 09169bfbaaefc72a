#pragma once
// The settings check of the transmitters' Normal View: the closest values against the chip's
// ranges, the findings' text and colours, and the register listing when nothing is wrong. Pure
// code; the side panel shows the result and the page withdraws its register list on an error.
#include "plugins/subghz/core/check/settingscheck.h"

namespace vnt::transmitter {

// The findings for the Normal View record with closest values (the entered crystal frequency) and
// the calculation whose block and PATABLE are listed; the Normal View's check for these chips.
vnt::rf::SettingsCheck CheckTxSettings(const vnt::rf::SettingsCheckInput& in);

} // namespace vnt::transmitter

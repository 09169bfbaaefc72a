#pragma once
// The radio-SoC chips' settings check: RF frequency, data rate, crystal accuracy and frequency, RX
// filter bandwidth and channel against the chip's ranges, then the register listing.
#include "plugins/subghz/core/check/settingscheck.h"

namespace vnt::radiosoc {

vnt::rf::SettingsCheck CheckSocSettings(const vnt::rf::SettingsCheckInput& in);

} // namespace vnt::radiosoc

#pragma once
// The radio-SoC chips' profiles over the reference calculation: the 2.4 GHz QX7318 and QX7319 and
// the sub-GHz QX8238 and QX8241 (the chips with USB run the radio from half of a 48 MHz crystal).
#include <cstdint>

#include "plugins/subghz/core/profile/rfprofile.h"

namespace vnt::radiosoc {

// The profile of a chip of the family; the QX7318's for any other chip id.
const vnt::rf::RfChipProfile& GetSocProfile(std::uint32_t chipId);

// The chips with USB, whose crystal list shows twice the radio's 24 MHz reference.
bool HasUsb(std::uint32_t chipId);

} // namespace vnt::radiosoc

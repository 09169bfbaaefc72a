#pragma once
// The transmitters QX7372 (2.4 GHz), QX8255 and QX8257 (sub-GHz) as profiles of the reference
// calculation: their register block (no receiver registers), output-power bands, optimised values
// by revision, frequency rules, preferred settings and revision lists. The engine is the
// reference core's; only data lives here.
#include <cstdint>

#include "plugins/subghz/core/calc/rfcalc.h"
#include "plugins/subghz/core/profile/rfprofile.h"

namespace vnt::transmitter {

inline constexpr std::uint32_t kServedChips[] = {0x7372, 0x8255, 0x8257};

// The profile of a served chip; nullptr for any other chip id.
const vnt::rf::RfChipProfile* GetTransmitterProfile(std::uint32_t chipId);

// The block a Normal View starts from: every register of the block at its reset value (FSCTRL0,
// which the table does not describe, 0), so that a revision without optimised values still
// writes the chip's own defaults.
vnt::rf::RegisterBlock MakeInitialRegisterBlock(const vnt::rf::RfChipProfile& profile);

// The QX8255 and QX8257; every chip but the QX7372.
bool IsSubGhz(std::uint32_t chipId);

// The test tabs of the Normal View.
enum : int { TX_TAB_SIMPLE = 0, TX_TAB_PACKET = 1 };

// The revision the VERSION register gives: its low five bits.
int RevisionFromVersion(std::uint32_t version);
// The revision when the VERSION register cannot be read (and after the board was lost).
int RevisionWithoutDevice(std::uint32_t chipId);

} // namespace vnt::transmitter

#pragma once
// The transmitters' Normal View record at the file boundary. In memory the page keeps the
// reference CNormalViewSettings; the configuration file holds it as 104 bytes without the
// receiver's fields (RX filter bandwidth, IF frequency).
#include <cstddef>
#include <cstdint>

#include "platform/fileio.h"
#include "plugins/subghz/core/profile/rfprofile.h"
#include "plugins/subghz/core/settings/normalviewsettings.h"

namespace vnt::transmitter {

inline constexpr std::size_t kNormalViewRecordSize = 104;

// Offsets 0 accuracy, 8 crystal, 16 RF, 24 deviation, 32 spacing, 40 channel, 48 data rate,
// 56 power index, 60 modulation, 64 Manchester, 68 PA ramping, 72 reserved (always 0.0),
// 80 test tab, 84 side tab, 88 MSK phase, 92 preferred row, 96 revision; padding zero.
vnt::io::Bytes EncodeNormalViewRecord(const CNormalViewSettings& s);
// False (out unchanged) when fewer than 104 bytes are given. Fields the record lacks keep their
// values in out.
bool DecodeNormalViewRecord(const std::uint8_t* in, std::size_t size, CNormalViewSettings& out);

// The record "Reset configuration" loads for the chip: 26 MHz crystal, 10 ppm, 199.95 kHz,
// channel 0, MSK phase 1, Packet TX tab, the chip's frequency, deviation, data rate and default
// power entry.
CNormalViewSettings DefaultTxNormalViewSettings(const vnt::rf::RfChipProfile& profile, int revision);

// The output-power index kept inside the band's entries (the list shown is that band's).
int ClampPowerIndex(const vnt::rf::RfChipProfile& profile, int band, int index);

} // namespace vnt::transmitter

#pragma once
// The status panels' RSSI readout of the second-generation 802.15.4 radios, as pure code.
#include <cstdint>
#include <string>

namespace vnt::ieee802154 {

// "RSSI: NV" while RSSI_VALID (bit 0 of rssistat) is clear; else "RSSI: %d dBm" with the signed
// RSSI byte plus offsetDb, or "RSSI: %d" with the signed byte.
std::string RssiStatusText(std::uint8_t rssistat, std::uint8_t rssi, bool dBm, int offsetDb);

} // namespace vnt::ieee802154

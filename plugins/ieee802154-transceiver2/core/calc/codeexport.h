#pragma once
// What "Export QX6592 code..." hands the code export library: the registers in export order (the
// Normal View's twelve, the extender's five with the QX7386, then the active test's), their values
// and the Normal View summary.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/ieee802154-transceiver2/core/calc/testregisters.h"

namespace vnt::qx6592 {

inline constexpr char kCodeExportChipType[] = "6592";

// The addresses in export order: at most 20.
std::vector<std::uint8_t> CodeExportRegisters(bool extender, int testTab);
// The values a calculation window exports, by address: the Normal View's list, then the test's.
std::array<std::uint8_t, 256> CalculatedValues(const RegisterList& list, bool extender, const TestPart& test);
// "RF frequency = %d MHz\r\nRF output power = %s dBm\r\nIEEE 802.15.4 channel = 0x%02X"
std::string CodeExportSummary(int frequencyMhz, std::string_view powerText, int channelItem);

} // namespace vnt::qx6592

#pragma once
// What "Export <chip> code..." hands the code export library, as pure code: the Normal View's ten
// registers, then those of the selected test, then with a range extender port 1's direction and
// level; the summary of the Normal View's settings.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/ieee802154-soc/core/calc/socradio.h"

namespace vnt::ieee802154soc {

struct ExportedRegister {
    std::uint16_t address;
    std::uint8_t value;
};

// A register's value for the export: from the chip's read-back, or in a calculation window from
// the Normal View's and the test panel's blocks (none when a block lacks it).
using ExportValue = std::function<std::optional<std::uint8_t>(std::uint16_t address)>;

// The Normal View's registers and then the test tab's (0 TX test modes, 1 Packet RX, 2 Packet TX),
// in export order. None when a value is missing.
std::optional<std::vector<ExportedRegister>> ExportRegisters(const SocRadio& radio, int testTab,
                                                             const ExportValue& value);

// "RF frequency = %d MHz\r\nRF output power = %s dBm\r\nIEEE 802.15.4 channel = 0x%02X"; channel list
// item 0 ("Invalid") gives 0xFF, items 1 to 16 channels 11 to 26.
std::string ExportSummary(int frequency, std::string_view powerText, int channelItem);

} // namespace vnt::ieee802154soc

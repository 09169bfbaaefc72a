#pragma once
// What "Export QX6593 code..." hands the code export library, as pure code: the Normal View's five
// radio registers, with the range extender the four port registers from the General Purpose I/O
// settings, then the selected test's registers; names and help texts from the register table.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/regdesc/regdesc.h"
#include "plugins/ieee802154-soc2/core/calc/gpio.h"

namespace vnt::qx6593 {

struct ExportEntry {
    std::string name;
    std::string description;
    std::uint16_t address;
    std::uint8_t value;
};

// A radio register's value: the chip's read-back, or in a calculation window the Normal View's and
// the test panel's blocks (none when a block lacks it).
using ExportValue = std::function<std::optional<std::uint8_t>(std::uint16_t address)>;

// The registers of the selected test tab (0 TX test modes, 1 Packet RX, 2 Packet TX).
std::vector<std::uint16_t> TestExportRegisters(int testTab);

// In export order; none when a value is missing.
std::optional<std::vector<ExportEntry>> ExportEntries(const REG_DESC_ITEM* table, int testTab, bool extender,
                                                      const GpioSettings& gpio, const ExportValue& value);

} // namespace vnt::qx6593

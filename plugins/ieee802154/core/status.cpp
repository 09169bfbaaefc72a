/*
 * Formats the RSSI readout, testing the valid bit before it uses the value.
 */
#include "plugins/ieee802154/core/status.h"

namespace vnt::ieee802154 {

std::string RssiStatusText(std::uint8_t rssistat, std::uint8_t rssi, bool dBm, int offsetDb)
{
    if ((rssistat & 0x01) == 0)
        return "RSSI: NV";
    // Reads the byte as two's complement: 0xD8 is -40, shown as -50 dBm with offsetDb -10.
    const int level = static_cast<std::int8_t>(rssi);
    return dBm ? "RSSI: " + std::to_string(level + offsetDb) + " dBm" : "RSSI: " + std::to_string(level);
}

} // namespace vnt::ieee802154

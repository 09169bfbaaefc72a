/*
 * Turns polled status bytes into readout texts through the shared field and RSSI helpers.
 */
#include "plugins/ieee802154-transceiver2/core/status/statustext.h"

#include "plugins/ieee802154-transceiver2/core/regtable/qx6592regtable.h"
#include "plugins/ieee802154/core/status.h"

namespace vnt::qx6592 {

std::string FsmStateText(const REG_DESC_ITEM* table, std::uint8_t fsmstat0)
{
    if (fsmstat0 == kNoAnswer)
        return "FSM state:\nNA";
    // The mask keeps six state bits: 0xC6 is looked up as 6.
    return "FSM state:\n" + GetFieldOptionText16(table, REG_FSMSTAT0, kFsmStateField, fsmstat0 & 0x3F);
}

std::string RssiText(std::uint8_t rssistat, std::uint8_t rssi, bool dBm)
{
    return ieee802154::RssiStatusText(rssistat, rssi, dBm, -kRssiOffset);
}

} // namespace vnt::qx6592

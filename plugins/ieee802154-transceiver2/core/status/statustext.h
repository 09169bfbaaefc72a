#pragma once
// The status readout's texts from the polled register values, as pure functions.
#include <cstdint>
#include <string>

#include "framework/regdesc/regdesc.h"

namespace vnt::qx6592 {

// FSMSTAT0 value read by the poll; 0xFF (or no chip) means the chip did not answer.
inline constexpr std::uint8_t kNoAnswer = 0xFF;
// RSSI_VAL is the signal level in dBm plus this offset.
inline constexpr int kRssiOffset = 70;

// "FSM state:\n" and the state's line of the table's FSM list, or "NA" when the chip did not answer.
std::string FsmStateText(const REG_DESC_ITEM* table, std::uint8_t fsmstat0);
// "RSSI: %d dBm" (level less the offset), "RSSI: %d" (the signed raw value) or "RSSI: NV".
std::string RssiText(std::uint8_t rssistat, std::uint8_t rssi, bool dBm);
// LOCK_STATUS of FSMSTAT1.
inline bool LockStatus(std::uint8_t fsmstat1)
{
    return (fsmstat1 & 0x04) != 0;
}

} // namespace vnt::qx6592

#pragma once
// Boards behind the Tornel debug probe: the probe-board descriptor, probe discovery, probe
// firmware update and open. The probes are reached through libTornel (standin/tornel/).
#include <cstdint>
#include <functional>

#include "boards/toralebinfo.h"
#include "standin/tornel/tornel.h"

class CToralEb;
class CToralRadio;

// Entry status values and results.
enum : int {
    TORAL_OK = 0,
    TORAL_NEEDS_FW_UPDATE = 1, // ToralEnumEbs / ToralConnect
    TORAL_COUNT_FAILED = 2,
    TORAL_TOO_MANY = 3,
    TORAL_UNKNOWN_HW = 4,
    TORAL_NO_PORT_NAME = 5,
    TORAL_NO_HW_VERSION = 6,
    TORAL_CONFIGURE_FAILED = 7,
    TORAL_INIT_FAILED = 8,
    TORAL_VCC_FAILED = 9,
    TORAL_IDENTIFY_FAILED = 10,
    TORAL_FW_UPDATE_FAILED = 11,
    TORAL_IN_USE = 12,
};

inline constexpr std::uint16_t TORAL_CHIPID_QX583 = 0x8217;
inline constexpr const char* TORAL_MUTEX_EB_PID_FORMAT = "TORAL_MUTEX_EB_PID%04X";

int ToralIsPortInUse(int comNumber);
int ToralEnumEbs(int* count, CToralEbInfo* infos);
int ToralUpdateProbeFirmware(TORNEL_FW_CALLBACK callback, long clientHandle);
CToralEb* ToralOpenEb(const CToralEbInfo* info);
int ToralConnect(CToralEb* board, CToralEbInfo* info);
CToralRadio* ToralCreateRadio(const CToralEbInfo* info, CToralEb* board);
std::uint16_t ToralGetChipId(const char* deviceName);
const char* ToralGetChipName(std::uint16_t chipId, int longText);
// Loads the helper program into the part of the current descriptor: 0 or the library's result.
int ToralLoadHelper();

// Process-wide state: the last probe board created or connected defines it.
CToralEbInfo ToralGetCurrentInfo();
std::uint16_t ToralGetConnectedChipId();
const char* ToralGetLastError();

namespace vnt::probe {
// The pauses of the probe layer (the reset's settle time, the gap between polls of a wait without
// limit). Real time by default; tests pass the simulator's clock.
void SetWait(std::function<void(int ms)> wait);
void Wait(int ms);
} // namespace vnt::probe

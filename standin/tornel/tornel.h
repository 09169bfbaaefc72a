#pragma once
// The debug-probe library for the Tornel microcontroller family (libTornel.so). Every function
// returns 0 on success and anything else on failure; Tornel_Error_Number then tells which. One
// probe is open at a time per process. The probes served are the simulated ones of sim/probe/.
#include <cstdint>

extern "C" {

// Progress of a probe firmware update: message 1 starts, 2 reports value2 percent, 3 ends.
typedef void (*TORNEL_FW_CALLBACK)(unsigned int message, unsigned long value1, unsigned long value2, long clientHandle);

enum TornelError : long {
    TORNEL_NO_ERROR = 0,
    TORNEL_ERR_NO_PROBE = 1,     // no probe at that index or port
    TORNEL_ERR_NOT_OPEN = 2,     // no probe is open
    TORNEL_ERR_PROBE_CALL = 3,   // the probe did not answer
    TORNEL_ERR_NO_TARGET = 4,    // no part answered
    TORNEL_ERR_ARGUMENT = 5,     // an argument is out of range
    TORNEL_ERR_ALREADY_OPEN = 6, // another probe is open in this process
    TORNEL_ERR_FW_UPDATE = 7,    // the firmware update failed
    TORNEL_ERR_OLD_FIRMWARE = 8, // the probe's firmware must be updated first
    TORNEL_ERR_COUNT
};

long Tornel_GetNumberOfUsbIfs(long* count);
long Tornel_GetNameOfUsbIf(long index, char** name, long* status);
long Tornel_Initialize(const char* portName, long* version);
long Tornel_FET_GetHwVersion(std::uint8_t** bytes, long* count);
long Tornel_Configure(long mode, long value);
long Tornel_VCC(long millivolts);
long Tornel_Identify(char* record, long size, long reserved);
long Tornel_Close(long vccOff);
long Tornel_Error_Number(void);
const char* Tornel_Error_String(long number);
long Tornel_FET_FwUpdate(const char* fileName, TORNEL_FW_CALLBACK callback, long clientHandle);
long Tornel_Memory(long address, std::uint8_t* buffer, long count, long rw);
long Tornel_Erase(long type, long address, long length);
long Tornel_Register(long* value, long reg, long rw);
long Tornel_Registers(long* values, long mask, long rw);
long Tornel_Reset(long method, long execute, long releaseJtag);
long Tornel_Run(long mode, long releaseJtag);
long Tornel_State(long* state, long stop, long* cycles);
long Tornel_EEM_Write_Register(long reg, long value);
}

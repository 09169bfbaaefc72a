#pragma once
// qxpport: the parallel-port programmer library. Port access for the older studio, the 8051 memory
// image with its Intel HEX files, the QX9345's serial flash programming and its programming dialog.
// Every export is a plain C function; errors are shown in message boxes and returned as 0, null or
// a result code.
#include <stdint.h>

#define QXPPORT_SUCCESS 0x80000000u
#define QXPPORT_USER_ABORT 0x80000001u
#define QXPPORT_READ_PROTECTED 0x80000002u
#define QXPPORT_PROGRAM_FAILED 0x80000003u
#define QXPPORT_VERIFY_FAILED 0x80000004u
#define QXPPORT_NO_DEVICE 0x80000005u

#define QXPPORT_ACTION_PROGRAM 1u
#define QXPPORT_ACTION_VERIFY 2u
#define QXPPORT_ACTION_READ 4u
#define QXPPORT_ACTION_READ_LOCKBITS 8u
#define QXPPORT_ACTION_SIGNATURE 16u
#define QXPPORT_ACTION_FLASH_TEST 32u

#define MEM8051_IMAGE_SIZE 0x20000u

#ifdef __cplusplus
extern "C" {
#endif

// Progress of a programming session: a text valid during the call and a percentage 0-100.
// Returning 0 aborts the session.
typedef int (*qxpportProgressCallback)(const char* text, int percent);

typedef struct Mem8051Span {
    uint32_t start;
    uint32_t end; // inclusive
    struct Mem8051Span* next;
} Mem8051Span;

// An 8051 code memory image: bytes (0xFF where nothing was written), the pages holding written
// bytes and the exact spans of written bytes (ascending, disjoint, never adjacent).
typedef struct Mem8051 {
    uint8_t image[MEM8051_IMAGE_SIZE];
    uint32_t pageShift;
    uint32_t* pageFlags; // 1 << (16 - pageShift) flags over the 64 KB code space
    uint32_t dirtyPageCount;
    Mem8051Span spans; // sentinel; spans.next is the first span
} Mem8051;

int qxpportInit(void);
int qxpportRelease(void);
uint8_t qxpportRead(uint16_t port);
void qxpportWrite(uint16_t port, uint8_t value);
void qxpportWaitAtLeast(uint32_t microseconds);
int qxpportGetNumParPorts(void);
uint16_t qxpportGetParPortBaseAdr(int portNumber);
int qxpportSetSimulationMode(int on);

Mem8051* Mem8051Init(Mem8051* mem, int pageShift);
Mem8051* Mem8051AddSpan(Mem8051* mem, uint16_t start, int len);
Mem8051* Mem8051DeleteSpan(Mem8051* mem, uint16_t start, int len);
void Mem8051Destroy(Mem8051* mem);
Mem8051* qxpportWriteTo8051Mem(Mem8051* mem, const uint8_t* buffer, uint16_t addr, int len);
uint8_t* qxpportReadFrom8051Mem(Mem8051* mem, uint8_t* buffer, uint16_t addr, int len);
// A new image (release with Mem8051Destroy, then free()), or null after an error shown to the user.
Mem8051* qxpportReadHexFile(const char* path, int pageShift);
int qxpportWriteHexFile(Mem8051* mem, const char* path);

// One programming session; *deviceName, when given, receives a malloc'ed text the caller free()s.
uint32_t qxpportQX9345SPItransaction(Mem8051* mem, uint16_t lptBase, float xtalHz, uint32_t spiHz, uint32_t action,
                                     uint32_t lockBits, qxpportProgressCallback callback, char** deviceName);
uint32_t qxpportQX9345PerformFlashTest(int nRandom, uint16_t lptBase, float xtalHz, uint32_t spiHz,
                                       qxpportProgressCallback callback, char** deviceName);

int qxpportProgramDialog(int initialAction, int lockBits, const char* hexFile, int lptIndex, float clockMHz,
                         int autoRun, int enableHexFile, int enableActions, int enableGetFromDevice,
                         int enableLockOptions, int enablePortChoice, int enableClockChoice);

#ifdef __cplusplus
}
#endif

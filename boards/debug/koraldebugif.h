#pragma once
// The debug interface of the 8051 systems-on-chip: reset into debug mode, configuration and
// status, chip erase, CPU control and breakpoints, every memory space, flash programming and lock
// bits, with an optional trace log of every call. The order of the virtual operations is a
// contract with the plug-ins, which call them only through the virtual table.
#include <cstdint>
#include <cstdio>

#include "boards/debug/koraldebugbatch.h"

class CKoralEb;
class CKoralPipe;
class CHexImage;

#ifndef VANTREL_BOOL_DEFINED
#define VANTREL_BOOL_DEFINED
using BOOL = int;
#endif

// Results of the operations that return a DBGERR_* value.
inline constexpr int DBGERR_SUCCESS = 0;
inline constexpr int DBGERR_COMM_FAILURE = -1;
inline constexpr int DBGERR_NO_FREE_BREAKPOINTS = -2;
inline constexpr int DBGERR_BREAKPOINT_DUPLICATE = -3;
inline constexpr int DBGERR_BREAKPOINT_NOT_FOUND = -4;
inline constexpr int DBGERR_HEX_FILE_READ = -5;
inline constexpr int DBGERR_VERIFY_MISMATCH = -6;
inline constexpr int DBGERR_HEX_FILE_WRITE = -7;
inline constexpr int DBGERR_FLASH_TIMING = -8;
inline constexpr int DBGERR_RAM_TOO_SMALL = -9;
inline constexpr int DBGERR_DEBUG_LOCKED = -10;
inline constexpr int DBGERR_INFO_PAGE_LOCKED = -11;
inline constexpr int DBGERR_IMAGE_TOO_LARGE = -12;
inline constexpr int DBGERR_INVALID_ARGUMENT = -13;

// The name of a DBGERR_* value ("DBGERR_SUCCESS", ...), "DBGERR_UNKNOWN" for any other.
const char* KoralDebugErrorName(int result);

// What GetSfrXdataAddress answers for a register id the chip does not have: no register of
// either generation lies there.
inline constexpr std::uint16_t DBGSFR_NO_XDATA = 0xFFFF;

// Register ids resolved per generation by GetSfrAddress and GetSfrXdataAddress.
enum : std::uint8_t {
    DBGSFR_FLASH_DATA = 0,
    DBGSFR_DMA0_CFG_LOW = 1,
    DBGSFR_DMA0_CFG_HIGH = 2,
    DBGSFR_DMA_ARM = 3,
    DBGSFR_DMA_REQUEST = 4,
    DBGSFR_CRC_LOW = 5,
    DBGSFR_CRC_HIGH = 6,
    DBGSFR_FLASH_TIMING = 7,
    DBGSFR_FLASH_ADDR_LOW = 8,
    DBGSFR_FLASH_ADDR_HIGH = 9,
    DBGSFR_MEMORY_CONTROL = 10,
    DBGSFR_FLASH_CONTROL = 12,
    DBGSFR_DPL0 = 13,
    DBGSFR_DPH0 = 14,
    DBGSFR_DPS = 15,
    DBGSFR_DPL1 = 16,
    DBGSFR_DPH1 = 17,
    DBGSFR_IE = 18,
    DBGSFR_PSW = 19,
    DBGSFR_ACC = 20,
    DBGSFR_CLKCON = 21,
    DBGSFR_CODE_BANK = 0x40,
};

// Debug status bits.
inline constexpr std::uint8_t DBGSTATUS_DEBUG_LOCKED = 0x04;
inline constexpr std::uint8_t DBGSTATUS_CPU_HALTED = 0x20;
inline constexpr std::uint8_t DBGSTATUS_ERASE = 0x80;
// Debug configuration: code memory accesses reach the flash information page.
inline constexpr std::uint8_t DBGCONFIG_INFO_PAGE = 0x01;

// Progress of a flash operation in percent; null: no report.
using ProgressFunc = void (*)(int percent);

// One hardware breakpoint (index = breakpoint number).
struct KoralBreakpoint {
    std::uint32_t address = 0;
    std::uint32_t bank = 0;
    std::uint32_t enabled = 0;
};

class CKoralDebugIf {
public:
    CKoralDebugIf();
    CKoralDebugIf(const CKoralDebugIf&) = delete;
    CKoralDebugIf& operator=(const CKoralDebugIf&) = delete;

    virtual ~CKoralDebugIf();
    virtual void SetLogFile(const char* path);
    virtual int SetDebugInterfaceSpeed(BOOL slow);
    virtual void SetCodeBankCount(int count);
    virtual BOOL ScanTest();
    virtual BOOL WriteConfig(std::uint8_t config);
    virtual BOOL ReadConfig(std::uint8_t* pConfig);
    virtual BOOL EraseFlash();
    virtual BOOL ReadStatus(std::uint8_t* pStatus);
    virtual std::uint8_t GetHwBrkPointConfig(BOOL enable, int brkpointnum, int bank) = 0;
    virtual int EnableHwBrkPoint(std::uint16_t address, int bank);
    virtual int DisableHwBrkPoint(std::uint16_t address, int bank);
    virtual BOOL DisableAllHwBrkPoints();
    virtual BOOL HaltCpu();
    virtual BOOL StartCpu();
    virtual BOOL SingleStep(std::uint16_t* pProgCounter, int* pBank, std::uint8_t* pStatus);
    virtual BOOL ReadProgCounter(std::uint16_t* pProgCounter, int* pBank);
    virtual BOOL WriteProgCounter(std::uint16_t progCounter, int bank);
    virtual int ProgramFlash(CHexImage* image, ProgressFunc progress, BOOL append);
    virtual int ProgramFlash(const char* hexFileName, ProgressFunc progress, BOOL append);
    virtual int VerifyFlash(CHexImage* image, ProgressFunc progress);
    virtual int VerifyFlash(const char* hexFileName, ProgressFunc progress);
    virtual int ReadFlash(CHexImage* image, ProgressFunc progress);
    virtual int ReadFlash(const char* hexFileName, ProgressFunc progress);
    virtual int ReadXdataMemory(std::uint16_t address, int count, std::uint8_t* pData, const std::uint8_t* pProtection);
    virtual int ReadIdataMemory(std::uint8_t address, int count, std::uint8_t* pData);
    virtual int ReadCodeMemory(std::uint16_t address, int bank, int count, std::uint8_t* pData,
                               const std::uint8_t* pProtection) = 0;
    virtual int ReadSfrMemory(std::uint8_t address, int count, std::uint8_t* pData, const std::uint8_t* pProtection,
                              int addressIncrement);
    virtual int ReadSfrList(const std::uint8_t* pAddressList, int count, std::uint8_t* pData,
                            const std::uint8_t* pProtection);
    virtual int WriteXdataMemory(std::uint16_t address, int count, const std::uint8_t* pData,
                                 const std::uint8_t* pProtection);
    virtual int WriteIdataMemory(std::uint8_t address, int count, const std::uint8_t* pData);
    virtual int WriteCodeMemory(std::uint16_t address, int bank, int count, const std::uint8_t* pData,
                                const std::uint8_t* pProtection, BOOL noPreserveMem, BOOL erasePage) = 0;
    virtual int WriteSfrMemory(std::uint8_t address, int count, const std::uint8_t* pData,
                               const std::uint8_t* pProtection, int addressIncrement);
    virtual int WriteSfrList(const std::uint8_t* pAddressList, int count, const std::uint8_t* pData,
                             const std::uint8_t* pProtection);
    virtual int WriteXdataList(const std::uint16_t* pAddressList, int count, const std::uint8_t* pData,
                               const std::uint8_t* pProtection);
    virtual BOOL ReadChipId(std::uint8_t* pId, std::uint8_t* pRevision);
    virtual BOOL ReadCodePageCrc(std::uint16_t address, int bank, std::uint16_t* pCrc) = 0;
    virtual std::uint16_t CalcCodePageCrc(const std::uint8_t* pPageData);
    virtual BOOL Reset(BOOL resetForDebug);
    virtual CKoralEb* GetEb() = 0;
    virtual int GetHwBrkPointCount() = 0;
    virtual int GetFlashPageShift() = 0;
    virtual int GetFlashPageCount() = 0;
    virtual int GetFlashWordSize() = 0;
    virtual BOOL ReadFlashLockBits(int* pBootBlockLock, int* pPageLockCode, int* pDebugCommandLock);
    virtual BOOL ReadFlashLockBits(std::uint8_t* pLockBits);
    virtual BOOL WriteFlashLockBits(int bootBlockLock, int pageLockCode, int debugCommandLock);
    virtual BOOL WriteFlashLockBits(std::uint8_t lockBits);
    virtual BOOL GetFlashWriteTiming(std::uint8_t clockSetting, std::uint8_t* pTiming) = 0;
    virtual int UpdateFlashWriteTiming() = 0;
    virtual BOOL IsEraseDone() = 0;
    virtual int DecodeCodeBank(std::uint8_t bankRegister) = 0;
    virtual std::uint8_t EncodeCodeBank(int bank, std::uint8_t bankRegister) = 0;
    virtual std::uint16_t GetIdataXdataAddress(std::uint8_t address) = 0;
    virtual BOOL IsCodeViaXdata(std::uint8_t memoryControl) = 0;
    virtual int GetDefaultCodeBank() = 0;
    // The SFR address of a register id; 0 (never an SFR address) for an id the chip lacks.
    virtual std::uint8_t GetSfrAddress(std::uint8_t sfrId) = 0;
    // The XDATA address of a register id; DBGSFR_NO_XDATA for an id the chip lacks.
    virtual std::uint16_t GetSfrXdataAddress(std::uint8_t sfrId) = 0;

    // Capacity of every batch an operation builds.
    static constexpr std::uint32_t kBatchCapacity = 4096;
    // Longest trace text; a longer one is cut there.
    static constexpr std::size_t kTraceMax = 2048;

protected:
    // Writes one trace line when a trace file is open (the formatted text as it is, then "\n",
    // then a flush); formats nothing otherwise.
    void Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Tracing() const { return m_pTraceFile != nullptr; }
    // Sends the batch on the OUT pipe and, after a successful send, receives its reply into reply
    // (which must hold the batch's reply length). No pipes: false.
    bool Exchange(CKoralDebugBatch& batch, std::uint8_t* reply);
    // The bank an operation uses for a bank argument: its low bits when code banks are managed
    // and bit 7 is set, else the default bank.
    int ResolveBank(int bank);
    // The flat flash address of a 16-bit code address in a resolved bank.
    static std::uint32_t FlatAddress(std::uint16_t address, int bank);
    // The value of a pointer as the 32-bit number trace lines print.
    static unsigned TracePointer(const void* p);
    std::uint32_t PageSize() { return 1u << GetFlashPageShift(); }
    // Saving and restoring the accumulator, DPS and data pointer 0 around an XDATA operation
    // (variables 0, 1 and 2/3).
    void AddSaveRegisters(CKoralDebugBatch& batch);
    void AddRestoreRegisters(CKoralDebugBatch& batch);
    // Saving the accumulator, PSW, DPS, data pointer 0 and the code bank register before a code
    // read (variables 0 to 5), with DPS cleared so that data pointer 0 is the one in use.
    static void AddSaveCodeReadRegisters(CKoralDebugBatch& batch, std::uint8_t psw, std::uint8_t dps, std::uint8_t dph,
                                         std::uint8_t dpl, std::uint8_t bank);
    // The code address and bank argument of a flat flash address: below 0x8000 the address with
    // bank 0 (the default bank), above it the upper half with bank 0x80 + flat / 0x8000.
    static void CodeAddressOfFlat(std::uint32_t flat, std::uint16_t* address, int* bank);
    // DBGERR_SUCCESS, DBGERR_COMM_FAILURE or DBGERR_DEBUG_LOCKED from the debug status.
    int CheckUnlocked();
    // 0-3 when address is the XDATA image of the accumulator, DPS, DPH0 or DPL0, else -1.
    int SavedRegisterImage(std::uint16_t address);

    KoralBreakpoint* m_pBrkPoints;
    std::FILE* m_pTraceFile;
    std::uint32_t m_codeBankCount;
    CKoralPipe* m_pOutPipe;
    CKoralPipe* m_pInPipe;
    std::uint8_t* m_pPageBuffer;

private:
    int SendBreakpoint(BOOL enable, int index, int bank, std::uint16_t address);
    // The SFR reads of one batch: from a list, or from first on by increment.
    int ReadSfrEntries(const std::uint8_t* addresses, int count, int increment, std::uint8_t first, std::uint8_t* reply,
                       const std::uint8_t* pProtection);
    int m_brkPointCount = 0;
    std::uint32_t m_pageBufferSize = 0;
};

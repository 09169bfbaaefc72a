#pragma once
// The debug interface of the second-generation 8051 systems-on-chip: chip revision and memory sizes
// read at reset, this family's register tables, code memory reads by instruction fetches or through
// the XDATA window, page checksums from the chip's CRC engine, flash writing by DMA or by a routine
// run on the chip, lock bits in the last 16 bytes of flash, and the flash information page. The
// chip classes supply the owner board and the flash geometry.
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "boards/debug/koraldebugif.h"
#include "boards/debug2/koraldebugv2regs.h"

class CKoralDebugIfV2 : public CKoralDebugIf {
public:
    CKoralDebugIfV2() = default;
    ~CKoralDebugIfV2() override = default;

    std::uint8_t GetHwBrkPointConfig(BOOL enable, int brkpointnum, int bank) override;
    int ProgramFlash(CHexImage* image, ProgressFunc progress, BOOL append) override;
    using CKoralDebugIf::ProgramFlash;
    int ReadCodeMemory(std::uint16_t address, int bank, int count, std::uint8_t* pData,
                       const std::uint8_t* pProtection) override;
    int WriteCodeMemory(std::uint16_t address, int bank, int count, const std::uint8_t* pData,
                        const std::uint8_t* pProtection, BOOL noPreserveMem, BOOL erasePage) override;
    BOOL ReadCodePageCrc(std::uint16_t address, int bank, std::uint16_t* pCrc) override;
    BOOL Reset(BOOL resetForDebug) override;
    int UpdateFlashWriteTiming() override { return 0; }
    BOOL IsEraseDone() override;
    int DecodeCodeBank(std::uint8_t bankRegister) override;
    std::uint8_t EncodeCodeBank(int bank, std::uint8_t bankRegister) override;
    std::uint16_t GetIdataXdataAddress(std::uint8_t address) override;
    BOOL IsCodeViaXdata(std::uint8_t) override { return 0; }
    int GetDefaultCodeBank() override { return oldBankNumbering ? 0 : 1; }
    std::uint8_t GetSfrAddress(std::uint8_t sfrId) override;
    std::uint16_t GetSfrXdataAddress(std::uint8_t sfrId) override;
    using CKoralDebugIf::ReadFlashLockBits;
    using CKoralDebugIf::WriteFlashLockBits;
    virtual int ReadFlashLockBits(std::uint8_t* pLockBitsN, int maxNumBytes, int* pDebugLocked);
    virtual int WriteFlashLockBits(const std::uint8_t* pLockBitsN, int numBytes);
    virtual int ReadFlashInfoPage(std::uint16_t address, int count, std::uint8_t* pBuffer);
    virtual int WriteFlashInfoPageMemory(std::uint16_t address, int count, const std::uint8_t* pBuffer, BOOL erasePage);
    virtual int GetFlashSizeKb() { return static_cast<int>(flashSizeKb); }
    virtual int GetSramSize() { return static_cast<int>(sramSize); }

    std::uint32_t ChipRevMajor() const { return chipRevMajor; }
    std::uint32_t ChipRevMinor() const { return chipRevMinor; }
    bool OldBankNumbering() const { return oldBankNumbering; }
    bool CodeReadViaXdata() const { return codeReadViaXdata; }

    // Length of the flash-writing routine loaded behind the page data.
    static constexpr int kRoutineLength = 63;
    // Lock bits: the last bytes of the flash.
    static constexpr int kLockBytes = 16;
    // Polls of the flash controller, of the CPU's halt and of the CRC's DMA, and their waits.
    static constexpr int kFlashPolls = 50;
    static constexpr std::uint32_t kFlashPollMs = 2;
    static constexpr int kCrcPolls = 100;
    static constexpr std::uint32_t kCrcPollMs = 5;

protected:
    // The register table of the chip: ids with their SFR and XDATA addresses.
    virtual const KoralSfrEntry* SfrTable(int* count);
    // The routine that writes one page of words from XDATA 0 into the flash at word address A.
    void BuildFlashRoutine(std::uint8_t* routine, std::uint16_t wordAddress, std::uint16_t words, std::uint8_t control,
                           BOOL erasePage);
    // Where the lock bits lie: code address and bank.
    void LockBitsPlace(std::uint16_t* address, int* bank);

    std::uint32_t chipRevMajor = 0;
    std::uint32_t chipRevMinor = 0;
    std::uint32_t flashSizeKb = 256;
    std::uint32_t sramSize = 8192;
    bool oldBankNumbering = false;
    bool codeReadViaXdata = false;

private:
    int ReadCodeViaFetch(std::uint16_t address, int bank, int count, std::uint8_t* pData);
    int ReadCodeViaXdata(std::uint16_t address, int bank, int count, std::uint8_t* pData,
                         const std::uint8_t* pProtection);
    int WritePageByDma(std::uint32_t flatPage, std::uint32_t half, BOOL erasePage, bool* started);
    int FinishDma(std::uint32_t half);
    int WritePageByRoutine(std::uint32_t flatPage, BOOL erasePage);
    // Polls the flash controller until it is not busy; false on a failed read or time-out.
    bool WaitFlashIdle();
    int XdataListWrite(std::initializer_list<std::pair<std::uint16_t, std::uint8_t>> writes);
};

#pragma once
// The debug interface of the first generation of 8051 systems-on-chip: their register table, code
// banks, code memory reads, flash page writes (fast, or preserving the RAM and registers it
// touches), the page CRC computed by the chip, flash lock bits and flash write timing. The chip
// classes supply the owner board and the flash geometry.
#include "boards/debug/koraldebugif.h"

class CKoralDebugIfV1 : public CKoralDebugIf {
public:
    CKoralDebugIfV1() = default;
    ~CKoralDebugIfV1() override = default;

    std::uint8_t GetHwBrkPointConfig(BOOL enable, int brkpointnum, int bank) override;
    int ReadCodeMemory(std::uint16_t address, int bank, int count, std::uint8_t* pData,
                       const std::uint8_t* pProtection) override;
    int WriteCodeMemory(std::uint16_t address, int bank, int count, const std::uint8_t* pData,
                        const std::uint8_t* pProtection, BOOL noPreserveMem, BOOL erasePage) override;
    BOOL ReadCodePageCrc(std::uint16_t address, int bank, std::uint16_t* pCrc) override;
    BOOL ReadFlashLockBits(int* pBootBlockLock, int* pPageLockCode, int* pDebugCommandLock) override;
    BOOL ReadFlashLockBits(std::uint8_t* pLockBits) override;
    BOOL WriteFlashLockBits(int bootBlockLock, int pageLockCode, int debugCommandLock) override;
    BOOL WriteFlashLockBits(std::uint8_t lockBits) override;
    int UpdateFlashWriteTiming() override;
    BOOL IsEraseDone() override;
    int DecodeCodeBank(std::uint8_t bankRegister) override;
    std::uint8_t EncodeCodeBank(int bank, std::uint8_t bankRegister) override;
    std::uint16_t GetIdataXdataAddress(std::uint8_t address) override;
    BOOL IsCodeViaXdata(std::uint8_t memoryControl) override;
    int GetDefaultCodeBank() override;
    std::uint8_t GetSfrAddress(std::uint8_t sfrId) override;
    std::uint16_t GetSfrXdataAddress(std::uint8_t sfrId) override;

    // Length of the routine the preserving page write places after the page data.
    static constexpr int kRoutineLength = 42;
    // RAM work areas of the flash operations.
    static constexpr std::uint16_t kWorkArea = 0xF000;
    static constexpr std::uint16_t kDescriptorArea = 0xF800;

private:
    int FastPageWrite(std::uint32_t flat, BOOL erasePage);
    int PreservingPageWrite(std::uint32_t flat);
    // Reads the lock byte from the flash information page; false on a failed step.
    BOOL ReadLockByte(std::uint8_t* pLockBits);
};

#pragma once
// The first-generation 8051 radio systems-on-chip: the QX7318 family (1 KB flash pages, radio
// FIFO moved by DMA through RAM at 0xF000) and the QX6583 family (2 KB pages, FIFO through the
// radio data SFR, and a record in the last 8 bytes of flash). Each is at once its debug interface,
// the board's chip interface and its debug channel.
#include <cstdint>

#include "boards/debug/koraldebugifv1.h"
#include "boards/koralchip.h"
#include "boards/soc/koraldebugchannel.h"

// What the two first-generation families share: register mapping, strobes and flash timing, for
// the chip classes' own operations. It adds no virtual operation, so that a family's own debug
// operations follow the 58 of the first generation in the table.
class CKoralSocV1Chip : public CKoralDebugIfV1 {
public:
    int GetHwBrkPointCount() override { return 4; }

    static constexpr std::uint8_t kStrobeSfr = 0xE1;
    static constexpr std::uint8_t kRadioDataSfr = 0xD9;
    static constexpr std::uint32_t kMaxRange = 128;
    static constexpr std::uint32_t kRadioXdata = 0xDF00;

protected:
    int SocWriteRegister(std::uint32_t address, std::uint32_t data);
    std::uint32_t SocReadRegister(std::uint32_t address);
    void SocWriteRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress, const std::uint32_t* values);
    void SocReadRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress, std::uint32_t* values);
    int SocStrobe(std::uint32_t command);
    // Flash write timing by clock setting (bits 2-0); settings 6 and 7 have none.
    BOOL TimingFor(std::uint8_t clockSetting, std::uint8_t* pTiming, std::uint8_t fullSpeed);
    // Reads `before` into the caller's buffer first, then the requested SFRs over it.
    int ReadSfrAfter(std::uint8_t before, std::uint8_t address, int count, std::uint8_t* pData,
                     const std::uint8_t* pProtection, int addressIncrement);

private:
    enum class Space { None, Sfr, Xdata };
    // The XDATA or SFR address of a register address; Space::None for one the chip does not have.
    static Space Map(std::uint32_t address, std::uint32_t* mapped);
    // The one access of a register range: its space (None: the range moves nothing), where it
    // starts and how many registers it moves.
    static Space MapRange(std::uint32_t first, std::uint32_t last, std::uint32_t* mapped, std::uint32_t* count);
};

class CQx7318Chip : public CKoralSocV1Chip, public CKoralChip, public CKoralDebugChannel {
public:
    explicit CQx7318Chip(CKoralEb* board) : CKoralChip(board) {}
    std::uint16_t GetChipId() override { return 0x7318; }
    CKoralEb* GetEb() override { return m_pEb; }
    using CKoralSocV1Chip::Reset;
    int Reset() override { return CKoralDebugIf::Reset(0); }
    int WriteRegister(std::uint32_t address, std::uint32_t data) override { return SocWriteRegister(address, data); }
    std::uint32_t ReadRegister(std::uint32_t address) override { return SocReadRegister(address); }
    void WriteRegisterRange(std::uint32_t first, std::uint32_t last, const std::uint32_t* values) override
    {
        SocWriteRegisterRange(first, last, values);
    }
    void ReadRegisterRange(std::uint32_t first, std::uint32_t last, std::uint32_t* values) override
    {
        SocReadRegisterRange(first, last, values);
    }
    int Strobe(std::uint32_t command) override { return SocStrobe(command); }
    CKoralDebugIf* GetDebugIf() override { return this; }
    int WriteTxFifo(const std::uint8_t* data, std::uint32_t* length) override;
    int ReadRxFifo(std::uint8_t* data, std::uint32_t* length) override;
    int GetFlashPageShift() override { return 10; }
    int GetFlashPageCount() override { return 32; }
    int GetFlashWordSize() override { return 2; }
    BOOL GetFlashWriteTiming(std::uint8_t clockSetting, std::uint8_t* pTiming) override
    {
        return TimingFor(clockSetting, pTiming, 0x23);
    }
    int ReadSfrMemory(std::uint8_t address, int count, std::uint8_t* pData, const std::uint8_t* pProtection,
                      int addressIncrement) override;

    // RAM areas of the FIFO transfers: data at 0xF000, descriptors at 0xF400 (TX) and 0xF800 (RX).
    static constexpr std::uint16_t kFifoRam = 0xF000;
    static constexpr std::uint16_t kTxDescriptor = 0xF400;
    static constexpr std::uint16_t kRxDescriptor = 0xF800;

private:
    // Reception armed by ReadRxFifo without data, and the length it expects (0: variable).
    bool m_rxArmed = false;
    std::uint32_t m_rxExpected = 0;
};

class CQx7319Chip : public CQx7318Chip {
public:
    using CQx7318Chip::CQx7318Chip;
    std::uint16_t GetChipId() override { return 0x7319; }
};

class CQx8238Chip : public CQx7318Chip {
public:
    using CQx7318Chip::CQx7318Chip;
    std::uint16_t GetChipId() override { return 0x8238; }
};

class CQx8241Chip : public CQx7319Chip {
public:
    using CQx7319Chip::CQx7319Chip;
    std::uint16_t GetChipId() override { return 0x8241; }
};

class CQx6583Chip : public CKoralSocV1Chip, public CKoralChip, public CKoralDebugChannel {
public:
    explicit CQx6583Chip(CKoralEb* board) : CKoralChip(board) {}

    // The 8-byte record in the last 8 bytes of flash; variant 0, 1 or other: one, two or four banks.
    // Declared first: they follow the first generation's operations in the table.
    virtual int ReadFlashTail(std::uint32_t words[2], int variant);
    virtual int WriteFlashTail(std::uint32_t word0, std::uint32_t word1, int variant);
    virtual int VerifyFlashTail(std::uint32_t word0, std::uint32_t word1, int variant);
    virtual int SelectFlashTail(int variant, std::uint32_t* address, std::uint32_t* bank);

    std::uint16_t GetChipId() override { return 0x6583; }
    CKoralEb* GetEb() override { return m_pEb; }
    using CKoralSocV1Chip::Reset;
    int Reset() override { return CKoralDebugIf::Reset(0); }
    int WriteRegister(std::uint32_t address, std::uint32_t data) override { return SocWriteRegister(address, data); }
    std::uint32_t ReadRegister(std::uint32_t address) override { return SocReadRegister(address); }
    void WriteRegisterRange(std::uint32_t first, std::uint32_t last, const std::uint32_t* values) override
    {
        SocWriteRegisterRange(first, last, values);
    }
    void ReadRegisterRange(std::uint32_t first, std::uint32_t last, std::uint32_t* values) override
    {
        SocReadRegisterRange(first, last, values);
    }
    int Strobe(std::uint32_t command) override { return SocStrobe(command); }
    CKoralDebugIf* GetDebugIf() override { return this; }
    int WriteTxFifo(const std::uint8_t* data, std::uint32_t* length) override;
    int ReadRxFifo(std::uint8_t* data, std::uint32_t* length) override;
    int GetFlashPageShift() override { return 11; }
    int GetFlashPageCount() override { return 64; }
    int GetFlashWordSize() override { return 4; }
    BOOL GetFlashWriteTiming(std::uint8_t clockSetting, std::uint8_t* pTiming) override
    {
        return TimingFor(clockSetting, pTiming, 0x2A);
    }
    int ReadSfrMemory(std::uint8_t address, int count, std::uint8_t* pData, const std::uint8_t* pProtection,
                      int addressIncrement) override;
};

class CQx6586Chip : public CQx6583Chip {
public:
    using CQx6583Chip::CQx6583Chip;
    std::uint16_t GetChipId() override { return 0x6586; }
};

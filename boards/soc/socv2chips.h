#pragma once
// The second-generation 8051 radio systems-on-chip: QX6593 and the chips derived from it. Each is
// at once its debug interface, the board's chip interface and its debug channel; the radio
// registers, FIFO and command strobe are reached in SFR space and XDATA through the debug port.
#include <cstdint>

#include "boards/debug2/koraldebugifv2.h"
#include "boards/koralchip.h"
#include "boards/soc/koraldebugchannel.h"

class CQx6593Chip : public CKoralDebugIfV2, public CKoralChip, public CKoralDebugChannel {
public:
    explicit CQx6593Chip(CKoralEb* board) : CKoralChip(board) {}

    // Owner board of all three parts.
    CKoralEb* GetEb() override { return m_pEb; }

    // Chip interface.
    std::uint16_t GetChipId() override { return 0x6593; }
    using CKoralDebugIfV2::Reset;
    int Reset() override;
    int WriteRegister(std::uint32_t address, std::uint32_t data) override;
    std::uint32_t ReadRegister(std::uint32_t address) override;
    void WriteRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress,
                            const std::uint32_t* values) override;
    void ReadRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress, std::uint32_t* values) override;
    int Strobe(std::uint32_t command) override;
    int WriteTxFifo(const std::uint8_t* data, std::uint32_t* length) override;
    int ReadRxFifo(std::uint8_t* data, std::uint32_t* length) override;

    // Debug interface values of the chip.
    int GetHwBrkPointCount() override { return 4; }
    int GetFlashPageShift() override { return 11; }
    int GetFlashPageCount() override { return static_cast<int>(flashSizeKb / 2); }
    int GetFlashWordSize() override { return 4; }
    BOOL GetFlashWriteTiming(std::uint8_t, std::uint8_t*) override { return 1; }

    // Debug channel.
    CKoralDebugIf* GetDebugIf() override { return this; }

    // Registers and FIFO: the command strobe SFR, the radio data SFR (its FIFO transfers: sfrfifo.h)
    // and the largest register range moved at once.
    static constexpr std::uint8_t kStrobeSfr = 0xE1;
    static constexpr std::uint8_t kRadioDataSfr = 0xD9;
    static constexpr std::uint32_t kMaxRange = 128;
    static constexpr std::uint32_t kXdataRegFirst = 0x6100;
    static constexpr std::uint32_t kXdataRegLast = 0x62FE;

protected:
    // Reset into debug mode that reads revision and sizes from the chip information bytes only.
    BOOL ResetReadingInfo(BOOL resetForDebug, const std::uint32_t* flashKb, std::uint32_t flashKbCount,
                          std::uint32_t otherKb);

private:
    enum class Space { None, Sfr, Xdata };
    static Space Map(std::uint32_t address);
};

class CQx6597Chip : public CQx6593Chip {
public:
    using CQx6593Chip::CQx6593Chip;
    std::uint16_t GetChipId() override { return 0x6597; }
};

class CQx6541Chip : public CQx6593Chip {
public:
    using CQx6593Chip::CQx6593Chip;
    std::uint16_t GetChipId() override { return 0x6541; }
    using CQx6593Chip::Reset;
    BOOL Reset(BOOL resetForDebug) override;
    int GetFlashPageShift() override { return 10; }
    int GetFlashPageCount() override { return static_cast<int>(flashSizeKb); }
};

class CQx6542Chip : public CQx6593Chip {
public:
    using CQx6593Chip::CQx6593Chip;
    std::uint16_t GetChipId() override { return 0x6542; }
    using CQx6593Chip::Reset;
    BOOL Reset(BOOL resetForDebug) override;

protected:
    const KoralSfrEntry* SfrTable(int* count) override;
};

class CQx6549Chip : public CQx6542Chip {
public:
    using CQx6542Chip::CQx6542Chip;
    std::uint16_t GetChipId() override { return 0x6549; }
};

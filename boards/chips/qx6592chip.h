#pragma once
// The 802.15.4 transceiver QX6592 on the board's SPI bus, driven by its instruction set:
// registers and RAM share a 12-bit address space (MEMRD/MEMWR), the FIFOs are reached with
// RXBUF/TXBUF. Packet and PER operations are not run by the board for this chip.
#include <cstdint>

#include "boards/koralchip.h"
#include "boards/soc/koraldebugchannel.h"

class CQx6592Chip : public CKoralChip, public CKoralDebugChannel {
public:
    explicit CQx6592Chip(CKoralEb* board) : CKoralChip(board) {}

    std::uint16_t GetChipId() override { return 0x6592; }
    int Reset() override;
    int WriteRegister(std::uint32_t address, std::uint32_t data) override;
    std::uint32_t ReadRegister(std::uint32_t address) override;
    void WriteRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress,
                            const std::uint32_t* values) override;
    void ReadRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress, std::uint32_t* values) override;
    int Strobe(std::uint32_t command) override;
    int WriteTxFifo(const std::uint8_t* data, std::uint32_t* length) override;
    int ReadRxFifo(std::uint8_t* data, std::uint32_t* length) override;
    void TransmitPacket(const std::uint8_t*, std::uint32_t*, int, std::uint16_t, std::uint16_t) override {}
    int ReceivePacketNow(std::uint8_t*, std::uint32_t*, int, std::uint16_t, std::uint8_t*) override { return 0; }
    int StartPacketRx(int, std::uint16_t) override { return 0; }
    int ReceivePacket(std::uint8_t*, std::uint32_t*, std::uint32_t, std::uint8_t*) override { return 0; }
    int ReadPerPresets(std::uint8_t*) override { return 0; }
    int WritePerPreset(int, int, const std::uint8_t*) override { return 0; }
    int ConfigPerTest(int, int, int, std::uint8_t, std::uint8_t, std::uint8_t) override { return 0; }
    int GetPerTestStatus(PER_TEST_STATUS*) override { return 0; }

    virtual std::uint8_t ReadRequestD3();
    virtual int WriteRequestD4(std::uint8_t value);
    virtual int WriteInstruction(const std::uint8_t* bytes, std::uint8_t count, int mode);
    virtual int ReadInstruction(const std::uint8_t* header, std::uint8_t count, int mode, std::uint8_t* buffer);
    virtual void ReadMemory(std::uint16_t address, std::uint32_t count, std::uint8_t* buffer);
    virtual void WriteMemory(std::uint16_t address, std::uint32_t count, const std::uint8_t* data);

    // The chip's debug channel: the chip itself; it has no debug interface.
    CKoralDebugChannel* GetDebugChannel() { return this; }
    CKoralEb* GetEb() override { return m_pEb; }
    CKoralDebugIf* GetDebugIf() override { return nullptr; }
};

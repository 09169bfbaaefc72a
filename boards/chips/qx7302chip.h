#pragma once
// The packet radio family on the board's SPI bus: QX7302, the QX8203 variants and the
// transmitters QX7372, QX8255 and QX8257. Register access is one SPI transfer each; packets and
// the PER test are run by the board firmware over the packet and PER pipes.
#include <cstdint>

#include "boards/koralchip.h"

class CQx7302Chip : public CKoralChip {
public:
    explicit CQx7302Chip(CKoralEb* board) : CKoralChip(board) {}

    std::uint16_t GetChipId() override { return 0x7302; }
    int Reset() override;
    int WriteRegister(std::uint32_t address, std::uint32_t data) override;
    std::uint32_t ReadRegister(std::uint32_t address) override;
    void WriteRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress,
                            const std::uint32_t* values) override;
    void ReadRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress, std::uint32_t* values) override;
    int Strobe(std::uint32_t command) override;
    int WriteTxFifo(const std::uint8_t* data, std::uint32_t* length) override;
    int ReadRxFifo(std::uint8_t* data, std::uint32_t* length) override;
    void TransmitPacket(const std::uint8_t* data, std::uint32_t* length, int channel, std::uint16_t wordA,
                        std::uint16_t wordB) override;
    int ReceivePacketNow(std::uint8_t* buffer, std::uint32_t* length, int channel, std::uint16_t count,
                         std::uint8_t* status) override;
    int StartPacketRx(int channel, std::uint16_t count) override;
    int ReceivePacket(std::uint8_t* buffer, std::uint32_t* length, std::uint32_t timeoutMs,
                      std::uint8_t* status) override;
    int ReadPerPresets(std::uint8_t* table) override;
    int WritePerPreset(int preset, int band, const std::uint8_t* settings) override;
    int ConfigPerTest(int preset, int band, int master, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4) override;
    int GetPerTestStatus(PER_TEST_STATUS* status) override;
    void OpenPacketPipes() override;
    void OpenPerPipe() override;
    virtual void WritePaTable(const std::uint8_t table[8]);
    virtual void ReadPaTable(std::uint8_t table[8]);

protected:
    // Reads one status register by its full header; the transfer's result, *value 0xFF on failure.
    int ReadStatus(std::uint8_t header, std::uint8_t* value);
    static int NoRxFifo(std::uint8_t*, std::uint32_t* length)
    {
        *length = 0;
        return 0;
    }
};

// QX8203, QX8214 and QX8209: one class, the variant told by the version register.
class CQx8203Chip : public CQx7302Chip {
public:
    using CQx7302Chip::CQx7302Chip;
    std::uint16_t GetChipId() override;
};

// The transmitters: no RX FIFO to read.
class CQx7372Chip : public CQx7302Chip {
public:
    using CQx7302Chip::CQx7302Chip;
    std::uint16_t GetChipId() override { return 0x7372; }
    int ReadRxFifo(std::uint8_t* data, std::uint32_t* length) override { return NoRxFifo(data, length); }
};

class CQx8255Chip : public CQx7302Chip {
public:
    using CQx7302Chip::CQx7302Chip;
    std::uint16_t GetChipId() override { return 0x8255; }
    int ReadRxFifo(std::uint8_t* data, std::uint32_t* length) override { return NoRxFifo(data, length); }
};

class CQx8257Chip : public CQx7302Chip {
public:
    using CQx7302Chip::CQx7302Chip;
    std::uint16_t GetChipId() override { return 0x8257; }
    int ReadRxFifo(std::uint8_t* data, std::uint32_t* length) override { return NoRxFifo(data, length); }
};

#pragma once
// The 2.4 GHz transceiver QX6546 on the board's SPI bus: 16-bit registers behind 7-bit addresses.
// It has no FIFO access, packet, PER or output-power table operations here.
#include <cstdint>

#include "boards/koralchip.h"

class CQx6546Chip : public CKoralChip {
public:
    explicit CQx6546Chip(CKoralEb* board) : CKoralChip(board) {}

    std::uint16_t GetChipId() override { return 0x6546; }
    int Reset() override;
    int WriteRegister(std::uint32_t address, std::uint32_t data) override;
    std::uint32_t ReadRegister(std::uint32_t address) override;
    void WriteRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress,
                            const std::uint32_t* values) override;
    void ReadRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress, std::uint32_t* values) override;
    int Strobe(std::uint32_t command) override;
    int WriteTxFifo(const std::uint8_t* data, std::uint32_t* length) override;
    int ReadRxFifo(std::uint8_t* data, std::uint32_t* length) override;
};

#pragma once
// The test binaries' chip factory: it stands in for the chip classes, so that board behaviour is
// seen on its own. Chip ids 0x0001 and 0x6559 have no chip, as in the library.
#include <cstdint>

#include "boards/koralchip.h"

namespace vnt::test {

class FakeChip : public CKoralChip {
public:
    FakeChip(std::uint16_t id, CKoralEb* board) : CKoralChip(board), id_(id) {}
    std::uint16_t GetChipId() override { return id_; }
    int Reset() override { return 0; }
    int WriteRegister(std::uint32_t, std::uint32_t) override { return 0; }
    std::uint32_t ReadRegister(std::uint32_t) override { return 0; }
    void WriteRegisterRange(std::uint32_t, std::uint32_t, const std::uint32_t*) override {}
    void ReadRegisterRange(std::uint32_t, std::uint32_t, std::uint32_t*) override {}
    int Strobe(std::uint32_t) override { return 0; }
    int WriteTxFifo(const std::uint8_t*, std::uint32_t*) override { return 0; }
    int ReadRxFifo(std::uint8_t*, std::uint32_t*) override { return 0; }
    void OpenPacketPipes() override { ++packetPipeOpens; }
    void OpenPerPipe() override { ++perPipeOpens; }

    int packetPipeOpens = 0;
    int perPipeOpens = 0;

private:
    std::uint16_t id_;
};

} // namespace vnt::test

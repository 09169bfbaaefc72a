#pragma once
// The chip interface of a board's radio chip. The order of the virtual operations is a contract
// with the plug-ins, which call them only through the virtual table. Chip classes live in
// boards/chips/; KoralCreateChip makes the one for a chip id.
#include <cstdint>

class CKoralEb;
class CKoralPipe;

#pragma pack(push, 1)
// The board-run PER test's report, converted to host byte order.
struct PER_TEST_STATUS {
    std::uint8_t state;
    std::uint32_t expected;
    std::uint32_t smReceived;
    std::uint32_t msReceived;
    std::uint32_t smCrcErrors;
    std::uint32_t msCrcErrors;
    std::uint32_t msSent;
    std::uint32_t smSent;
    std::uint16_t value;
};
#pragma pack(pop)
static_assert(sizeof(PER_TEST_STATUS) == 31);

class CKoralChip {
public:
    explicit CKoralChip(CKoralEb* board) : m_pEb(board) {}
    CKoralChip(const CKoralChip&) = delete;
    CKoralChip& operator=(const CKoralChip&) = delete;

    virtual ~CKoralChip();
    virtual CKoralEb* GetEb() { return m_pEb; }
    virtual std::uint16_t GetChipId() = 0;
    virtual int Reset() = 0;
    virtual int WriteRegister(std::uint32_t address, std::uint32_t data) = 0;
    virtual std::uint32_t ReadRegister(std::uint32_t address) = 0;
    virtual void WriteRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress,
                                    const std::uint32_t* values) = 0;
    virtual void ReadRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress, std::uint32_t* values) = 0;
    virtual int Strobe(std::uint32_t command) = 0;
    virtual int WriteTxFifo(const std::uint8_t* data, std::uint32_t* length) = 0;
    virtual int ReadRxFifo(std::uint8_t* data, std::uint32_t* length) = 0;
    virtual int ReservedA() { return 0; }
    virtual void ReservedB(std::uint32_t) {}
    virtual void ReservedC(std::uint32_t) {}
    virtual void TransmitPacket(const std::uint8_t*, std::uint32_t*, int, std::uint16_t, std::uint16_t) {}
    virtual int ReceivePacketNow(std::uint8_t*, std::uint32_t*, int, std::uint16_t, std::uint8_t*) { return 2; }
    virtual int StartPacketRx(int, std::uint16_t) { return 0; }
    virtual int ReceivePacket(std::uint8_t*, std::uint32_t*, std::uint32_t, std::uint8_t*) { return 2; }
    virtual int ReadPerPresets(std::uint8_t*) { return 0; }
    virtual int WritePerPreset(int, int, const std::uint8_t*) { return -1; }
    virtual int ConfigPerTest(int, int, int, std::uint8_t, std::uint8_t, std::uint8_t) { return 0; }
    virtual int GetPerTestStatus(PER_TEST_STATUS*) { return 0; }
    virtual void OpenPacketPipes() {}
    virtual void OpenPerPipe() {}

protected:
    CKoralEb* m_pEb;
    CKoralPipe* m_pPacketInPipe = nullptr;
    CKoralPipe* m_pPacketOutPipe = nullptr;
    CKoralPipe* m_pPerInPipe = nullptr;
};

// Makes the chip class of `chipId` on `board`; null when the id has no chip class. The caller
// owns the result.
CKoralChip* KoralCreateChip(std::uint16_t chipId, CKoralEb* board);

#pragma once
// The radio core of a part behind the Tornel debug probe. Every operation runs a routine of the
// helper program on the part: the CPU is stopped, the arguments go into registers and the RAM
// data buffer, the CPU runs from the call stub until the breakpoint behind it, and the results
// are read back. Results are 1 success and 0 failure unless stated.
#include <atomic>
#include <cstdint>

class CToralEb;

class CToralRadio {
public:
    virtual ~CToralRadio() = default;
    // Stops the CPU; *state is the state it was in. 1 when the call succeeded.
    virtual int HaltCpu(long* state);
    // The library's result (0 success).
    virtual int Reset() = 0;
    // The register's value, or -1 on any failure.
    virtual int ReadRegister(std::uint32_t address) = 0;
    virtual int WriteRegister(std::uint32_t address, std::uint32_t value) = 0;
    virtual int ReadRegisterRange(std::uint32_t first, std::uint32_t last, std::uint8_t* buffer) = 0;
    virtual int WriteRegisterRange(std::uint32_t first, std::uint32_t last, const std::uint8_t* buffer) = 0;
    virtual int Strobe(std::uint32_t command) = 0;
    virtual int PreparePacketMode() = 0;
    virtual int TransmitPacket(const std::uint8_t* data, std::uint32_t length, std::uint32_t channel) = 0;
    virtual int StartPacketRx(std::uint32_t channel) = 0;
    // buffer holds *length bytes; *length becomes the packet's length byte.
    virtual int ReceivePacketNow(std::uint32_t channel, std::uint8_t* buffer, long* length) = 0;
    // buffer holds 256 bytes; *length becomes the packet's length byte (0: nothing received).
    virtual int FetchPacket(std::uint8_t* buffer, long* length) = 0;
    virtual int ResetChip() = 0;
    virtual int WritePaTable(const std::uint8_t table[8]) = 0;
    virtual int ReadPaTable(std::uint8_t table[8]) = 0;
    virtual int ReadRxFifo(std::uint8_t* buffer, long* length) = 0;
    virtual int WriteTxFifo(const std::uint8_t* data, long* length) = 0;
    virtual int SetTxPinsA() = 0;
    virtual int SetTxPinsB() = 0;
    virtual int SetRxPinsA() = 0;
    virtual int SetRxPinsB() = 0;
    virtual int GetHwVersion(std::uint8_t* version) = 0;
    // Ends a ReceivePacketNow that is waiting for a packet, from another thread (it returns 0).
    virtual void CancelReceive() = 0;
};

class CQx583Radio : public CToralRadio {
public:
    explicit CQx583Radio(CToralEb* board) : board_(board) {}

    int Reset() override;
    int ReadRegister(std::uint32_t address) override;
    int WriteRegister(std::uint32_t address, std::uint32_t value) override;
    int ReadRegisterRange(std::uint32_t first, std::uint32_t last, std::uint8_t* buffer) override;
    int WriteRegisterRange(std::uint32_t first, std::uint32_t last, const std::uint8_t* buffer) override;
    int Strobe(std::uint32_t command) override;
    int PreparePacketMode() override;
    int TransmitPacket(const std::uint8_t* data, std::uint32_t length, std::uint32_t channel) override;
    int StartPacketRx(std::uint32_t channel) override;
    int ReceivePacketNow(std::uint32_t channel, std::uint8_t* buffer, long* length) override;
    int FetchPacket(std::uint8_t* buffer, long* length) override;
    int ResetChip() override;
    int WritePaTable(const std::uint8_t table[8]) override;
    int ReadPaTable(std::uint8_t table[8]) override;
    int ReadRxFifo(std::uint8_t* buffer, long* length) override;
    int WriteTxFifo(const std::uint8_t* data, long* length) override;
    int SetTxPinsA() override;
    int SetTxPinsB() override;
    int SetRxPinsA() override;
    int SetRxPinsB() override;
    int GetHwVersion(std::uint8_t* version) override;
    void CancelReceive() override { cancel_ = true; }

    CToralEb* Board() const { return board_; }

private:
    CToralEb* board_;
    std::atomic<bool> cancel_{false};
};

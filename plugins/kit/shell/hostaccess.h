#pragma once
// The plug-in's own view of its chip and board. Every chip and board operation of the window and
// its panels goes through these two interfaces; there is one implementation over the USB board
// objects and one over a part behind the debug probe. An operation a board kind cannot do returns
// a fixed value, so that callers need not ask which kind they have.
//
// Access to one board is serialised: the chip and board access objects of a window share one lock,
// and every operation holds it for its whole exchange with the board (a register range, a FIFO
// transfer, a debug-interface batch), so that the window's thread (status polling, menu commands)
// and a test's worker never interleave their exchanges. A caller that needs several operations
// as one (a read-modify-write) holds the lock across them with Hold(). The board layer itself
// takes no lock.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class CKoralChip;
class CKoralEb;
class CToralEb;
class CToralRadio;
struct PER_TEST_STATUS;

// The lock of one board, shared by the access objects over it.
using BoardLock = std::shared_ptr<std::recursive_mutex>;

// What both access objects have: the board's lock.
class CBoardLockHolder {
public:
    // Held until the returned guard goes.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> Hold() const
    {
        return std::unique_lock<std::recursive_mutex>(*lock_);
    }
    const BoardLock& Lock() const { return lock_; }
    // Makes this object use another object's lock (both over one board).
    void ShareLock(const BoardLock& lock) { lock_ = lock; }

private:
    BoardLock lock_ = std::make_shared<std::recursive_mutex>();
};

class CChipAccess : public CBoardLockHolder {
public:
    CChipAccess() = default;
    CChipAccess(const CChipAccess&) = delete;
    CChipAccess& operator=(const CChipAccess&) = delete;

    virtual ~CChipAccess() = default;
    virtual void Reset() = 0;
    virtual int WriteRegister(std::uint32_t address, std::uint32_t value) = 0;
    virtual std::uint32_t ReadRegister(std::uint32_t address) = 0;
    // values[0] belongs to address first.
    virtual void WriteRegisterRange(std::uint32_t first, std::uint32_t last, const std::uint32_t* values) = 0;
    virtual void ReadRegisterRange(std::uint32_t first, std::uint32_t last, std::uint32_t* values) = 0;
    virtual void WritePaTable(const std::uint8_t table[8]) = 0;
    virtual void ReadPaTable(std::uint8_t table[8]) = 0;
    virtual void Strobe(std::uint32_t command) = 0;
    // Payload length of a good packet, 2 for a packet with a CRC error, 0 for none.
    virtual int ReceivePacketDirect(int channel, std::uint8_t* buffer, int* length, std::uint8_t* rssi) = 0;
    virtual void StartPacketRx(int channel, std::uint16_t count) = 0;
    virtual int ReceivePacket(std::uint8_t* buffer, int* length, std::uint32_t timeoutMs, std::uint8_t* status) = 0;
    virtual void TransmitPacket(const std::uint8_t* data, std::uint32_t* length, int channel, std::uint16_t wordA,
                                std::uint16_t wordB) = 0;
    // Negative when the preset could not be stored.
    virtual int StartPerTest(int preset, int band, const std::uint8_t settings[34]) = 0;
    virtual int ConfigPerTest(int preset, int band, int master, std::uint8_t unitId, std::uint8_t length,
                              std::uint8_t countExponent) = 0;
    virtual int GetPerTestStatus(PER_TEST_STATUS* status) = 0;
    virtual void WriteTxFifo(const std::uint8_t* data, std::uint32_t* length) = 0;
    virtual void ReadRxFifo(std::uint8_t* data, std::uint32_t* length) = 0;
    // -1 when the board kind has no CPU state to give.
    virtual int GetCpuState() = 0;
    virtual int SetUnbufferedTx(int dataFormat) = 0;
    virtual int SetUnbufferedRx(int dataFormat) = 0;
    virtual bool GetHwVersion(std::uint8_t* version) = 0;
    // True once a request found the board gone from the bus: its failed reads are an unplugged
    // board's, not a silent one's.
    virtual bool BoardGone() const { return false; }
};

class CBoardAccess : public CBoardLockHolder {
public:
    CBoardAccess() = default;
    CBoardAccess(const CBoardAccess&) = delete;
    CBoardAccess& operator=(const CBoardAccess&) = delete;

    virtual ~CBoardAccess() = default;
    virtual void SetDisplayText(const char* text) = 0;
    // 0 fast, 0x100 slow.
    virtual void SetSpiSpeed(std::uint16_t speed) = 0;
    // 0 when there is no usable device.
    virtual std::uint16_t GetBoardType() = 0;
    virtual void SetBoardMode(std::uint32_t mode) = 0;
    virtual int VendorRequest(std::uint8_t request, std::uint16_t index, std::uint16_t value, std::uint32_t length,
                              const void* data) = 0;
    // The chip's RESET_N and VREG_EN lines, on boards that drive them; 0 elsewhere.
    virtual int SetResetPin(int level)
    {
        (void)level;
        return 0;
    }
    virtual int SetVregEnPin(int level)
    {
        (void)level;
        return 0;
    }
};

// Over a USB board's chip interface (not owned).
class CUsbChipAccess final : public CChipAccess {
public:
    explicit CUsbChipAccess(CKoralChip* chip) : chip_(chip) {}

    void Reset() override;
    int WriteRegister(std::uint32_t address, std::uint32_t value) override;
    std::uint32_t ReadRegister(std::uint32_t address) override;
    void WriteRegisterRange(std::uint32_t first, std::uint32_t last, const std::uint32_t* values) override;
    void ReadRegisterRange(std::uint32_t first, std::uint32_t last, std::uint32_t* values) override;
    void WritePaTable(const std::uint8_t table[8]) override;
    void ReadPaTable(std::uint8_t table[8]) override;
    void Strobe(std::uint32_t command) override;
    int ReceivePacketDirect(int channel, std::uint8_t* buffer, int* length, std::uint8_t* rssi) override;
    void StartPacketRx(int channel, std::uint16_t count) override;
    int ReceivePacket(std::uint8_t* buffer, int* length, std::uint32_t timeoutMs, std::uint8_t* status) override;
    void TransmitPacket(const std::uint8_t* data, std::uint32_t* length, int channel, std::uint16_t wordA,
                        std::uint16_t wordB) override;
    int StartPerTest(int preset, int band, const std::uint8_t settings[34]) override;
    int ConfigPerTest(int preset, int band, int master, std::uint8_t unitId, std::uint8_t length,
                      std::uint8_t countExponent) override;
    int GetPerTestStatus(PER_TEST_STATUS* status) override;
    void WriteTxFifo(const std::uint8_t* data, std::uint32_t* length) override;
    void ReadRxFifo(std::uint8_t* data, std::uint32_t* length) override;
    int GetCpuState() override { return -1; }
    int SetUnbufferedTx(int) override { return 0; }
    int SetUnbufferedRx(int) override { return 0; }
    bool GetHwVersion(std::uint8_t*) override { return false; }
    bool BoardGone() const override;

    CKoralChip* Chip() const { return chip_; }

private:
    CKoralChip* chip_;
};

// Over a USB board object (not owned).
class CUsbBoardAccess final : public CBoardAccess {
public:
    explicit CUsbBoardAccess(CKoralEb* board) : board_(board) {}

    void SetDisplayText(const char* text) override;
    void SetSpiSpeed(std::uint16_t speed) override;
    std::uint16_t GetBoardType() override;
    void SetBoardMode(std::uint32_t mode) override;
    int VendorRequest(std::uint8_t request, std::uint16_t index, std::uint16_t value, std::uint32_t length,
                      const void* data) override;
    int SetResetPin(int level) override;
    int SetVregEnPin(int level) override;

    CKoralEb* Board() const { return board_; }

private:
    CKoralEb* board_;
};

// Over the radio of a part behind the debug probe (not owned).
class CProbeChipAccess final : public CChipAccess {
public:
    static constexpr int kFrameSize = 256;

    // Takes the board's radio.
    explicit CProbeChipAccess(CToralEb* board);

    void Reset() override;
    int WriteRegister(std::uint32_t address, std::uint32_t value) override;
    std::uint32_t ReadRegister(std::uint32_t address) override;
    void WriteRegisterRange(std::uint32_t first, std::uint32_t last, const std::uint32_t* values) override;
    void ReadRegisterRange(std::uint32_t first, std::uint32_t last, std::uint32_t* values) override;
    void WritePaTable(const std::uint8_t table[8]) override;
    void ReadPaTable(std::uint8_t table[8]) override;
    void Strobe(std::uint32_t command) override;
    int ReceivePacketDirect(int channel, std::uint8_t* buffer, int* length, std::uint8_t* rssi) override;
    void StartPacketRx(int channel, std::uint16_t count) override;
    int ReceivePacket(std::uint8_t* buffer, int* length, std::uint32_t timeoutMs, std::uint8_t* status) override;
    void TransmitPacket(const std::uint8_t* data, std::uint32_t* length, int channel, std::uint16_t wordA,
                        std::uint16_t wordB) override;
    int StartPerTest(int, int, const std::uint8_t*) override { return 0; }
    int ConfigPerTest(int, int, int, std::uint8_t, std::uint8_t, std::uint8_t) override { return 1; }
    int GetPerTestStatus(PER_TEST_STATUS*) override { return 1; }
    void WriteTxFifo(const std::uint8_t* data, std::uint32_t* length) override;
    void ReadRxFifo(std::uint8_t* data, std::uint32_t* length) override;
    int GetCpuState() override;
    int SetUnbufferedTx(int dataFormat) override;
    int SetUnbufferedRx(int dataFormat) override;
    bool GetHwVersion(std::uint8_t* version) override;

    CToralRadio* Radio() const { return radio_; }

private:
    // A received frame [length][payload][RSSI][status] as the caller's payload.
    static int TakeFrame(const std::uint8_t* frame, long payload, std::uint8_t* buffer, int* length,
                         std::uint8_t* rssi);

    CToralRadio* radio_;
};

// Over a board behind the debug probe (not owned).
class CProbeBoardAccess final : public CBoardAccess {
public:
    explicit CProbeBoardAccess(CToralEb* board) : board_(board) {}

    void SetDisplayText(const char*) override {}
    void SetSpiSpeed(std::uint16_t) override {}
    // 1 while the part is there, else 0.
    std::uint16_t GetBoardType() override;
    // 1: packet mode; 10: the part's CPU is stopped; others nothing.
    void SetBoardMode(std::uint32_t mode) override;
    int VendorRequest(std::uint8_t, std::uint16_t, std::uint16_t, std::uint32_t, const void*) override { return 0; }

    CToralEb* Board() const { return board_; }

private:
    CToralEb* board_;
};

// A board exchange a window's command starts (a menu's SPI speed or module choice); the window runs
// it on its job's worker, so it reaches no widget.
using BoardExchange = std::function<void()>;

// What the revision rule reads from the chip: the VERSION register's value and the hardware
// version byte of a part behind the probe, each negative when it was not read.
struct ChipVersion {
    std::int64_t version = -1;
    std::int64_t hwVersion = -1;
};

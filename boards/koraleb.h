#pragma once
// The USB board objects. The order of the virtual operations of CKoralEb is a contract with the
// plug-ins, which call a board only through its virtual table.
#include <atomic>
#include <cstdint>
#include <memory>

#include "boards/koralebinfo.h"
#include "boards/koralpipe.h"

class CKoralChip;
namespace vnt {
class NamedLock;
}

// Result codes of the driver that callers compare, as the int the board operations return.
inline constexpr int KORAL_ERR_TIMEOUT = static_cast<int>(vnt::usb::kErrTimeout);
inline constexpr int KORAL_ERR_ALREADY_CONFIGURED = static_cast<int>(vnt::usb::kErrAlreadyConfigured);

// Vendor request bytes of the board firmware.
enum KoralRequest : std::uint8_t {
    KORAL_REQ_BOARD_INFO = 0xC0,
    KORAL_REQ_WRITE_FLASH_PAGE = 0xC1,
    KORAL_REQ_READ_FLASH_PAGE = 0xC2,
    KORAL_REQ_CONFIRM_RESTART = 0xC3,
    KORAL_REQ_RESTART = 0xC4,
    KORAL_REQ_SET_MODE = 0xC5,
    KORAL_REQ_GET_MODE = 0xC6,
    KORAL_REQ_BUS_STATE = 0xC7,
    KORAL_REQ_BOARD_WRITE = 0xC8,
    KORAL_REQ_DEBUG_RESET = 0xC9,
    KORAL_REQ_SPI_WRITE = 0xCA,
    KORAL_REQ_SPI_READ = 0xCB,
    KORAL_REQ_PACKET_TX = 0xCC,
    KORAL_REQ_PACKET_RX = 0xCD,
    KORAL_REQ_PER_CONFIG = 0xCE,
    KORAL_REQ_DEBUG_SPEED = 0xCF,
    KORAL_REQ_STREAM_START = 0xD0,
    KORAL_REQ_STREAM_STOP = 0xD1,
    KORAL_REQ_STREAM_CONFIG = 0xD2,
    KORAL_REQ_D3 = 0xD3,
    KORAL_REQ_D4 = 0xD4,
    KORAL_REQ_D5 = 0xD5,
};

// wIndex sub-commands of request 0xC8.
inline constexpr std::uint16_t KORAL_C8_DISPLAY = 1;
inline constexpr std::uint16_t KORAL_C8_BUS = 2;
inline constexpr std::uint16_t KORAL_C8_PINS = 4;

// SPI speed words.
inline constexpr std::uint32_t KORAL_SPI_FAST = 0;
inline constexpr std::uint32_t KORAL_SPI_SLOW = 0x100;

class CKoralEb {
public:
    // Takes the device; builds the chip interface and the in-use claim.
    CKoralEb(const CKoralEbInfo& info, std::unique_ptr<vnt::usb::UsbDevice> device);
    CKoralEb(const CKoralEb&) = delete;
    CKoralEb& operator=(const CKoralEb&) = delete;

    virtual ~CKoralEb();
    virtual std::uint16_t GetEbType() = 0;
    virtual int RestartEb(std::uint16_t arg);
    virtual int ConfirmRestart();
    virtual int ReservedA(std::uint32_t) { return 0; }
    virtual int SetPins(const std::uint8_t level[4], const std::uint8_t mask[4]);
    virtual std::uint8_t GetEbMode();
    virtual int SetEbMode(std::uint32_t mode);
    virtual std::uint32_t SetSpiSpeed(std::uint32_t speed);
    virtual std::uint16_t GetSpiSpeed();
    virtual int SetDebugSpeed(std::uint32_t slow);
    virtual int SetRequestD5(std::uint8_t arg);
    virtual int VendorRequestOut(std::uint8_t request, std::uint16_t index, std::uint16_t value, std::uint32_t length,
                                 const void* data);
    virtual int VendorRequestIn(std::uint8_t request, std::uint16_t index, std::uint16_t value, std::uint32_t* length,
                                void* data);
    virtual CKoralPipe* CreatePipe(std::uint8_t endpoint, int bufferCount, const KoralBoardType* iface,
                                   KoralFillFunc fill);
    virtual CKoralPipe* OpenPipe(std::uint8_t endpoint, int bufferCount);
    virtual void ClosePipe(CKoralPipe* pipe);
    virtual int ReservedB(std::uint32_t) { return 0; }
    virtual int ReservedC(std::uint32_t) { return 0; }
    virtual void GetBulkPipes(CKoralPipe** out, CKoralPipe** in) = 0;
    virtual void GetInPipe(CKoralPipe** in) = 0;
    virtual void GetAuxPipes(CKoralPipe** out, CKoralPipe** in) = 0;
    virtual int SpiWrite(const std::uint8_t* bytes, std::uint32_t count, std::uint32_t mode);
    virtual int SpiRead(std::uint8_t* buffer, std::uint16_t header, std::uint32_t count, std::uint32_t mode);
    virtual int SetResetPin(int level) = 0;
    virtual int SetVregEnPin(int level) = 0;
    // Boards without a display (the dongles) do nothing.
    virtual int SetDisplayText(const char*) { return 0; }

    // The board's chip interface; null when the chip id has no chip class.
    CKoralChip* GetChip() const { return m_pChip; }
    const CKoralEbInfo& GetEbInfo() const { return m_info; }
    // 1 when the board was in use elsewhere when this object was built.
    std::uint32_t IsInUse() const { return m_inUse; }
    // Gives up the in-use claim (an open with a chip id override holds none).
    void DropClaim();
    // True once a request found the board gone from the bus.
    bool DeviceLost() const { return m_deviceLost; }

    // Bytes of an SPI transfer's data stage for `mode` (header and data bytes per item).
    static std::uint32_t SpiWriteLength(std::uint32_t count, std::uint32_t mode);
    static std::uint32_t SpiReadLength(std::uint32_t count, std::uint32_t mode);

protected:
    // Shows the text that goes with a board mode just set; returns the display request's result,
    // or `modeResult` when nothing is shown. Not virtual: a virtual added here would move the 04
    // family's socket operations in the table the plug-ins call through.
    int ShowModeText(std::uint32_t mode, int modeResult);
    // Selects the USB configuration; `retry` also unconfigures and repeats once when the device
    // answers that it is configured already. The interface index comes from the device path.
    void SelectConfiguration(bool interfaceFromPath, bool retry);
    vnt::usb::UsbDevice* Device() const { return m_pDevice.get(); }
    // A driver result as the int the operations return; notes a board that is gone.
    int Result(std::uint32_t rc);

    CKoralChip* m_pChip = nullptr;
    std::unique_ptr<vnt::usb::UsbDevice> m_pDevice;
    CKoralEbInfo m_info;
    std::unique_ptr<vnt::NamedLock> m_pMutex;
    std::uint32_t m_inUse = 0;
    std::uint16_t m_spiSpeed = 0;
    std::atomic<bool> m_deviceLost{false}; // the control pipe is shared by several threads
};

// The 04 family: Vantrel04EB, Vantrel04DD and QX6583DB, with socket I/O through the board's bus.
class CVantrel04Eb : public CKoralEb {
public:
    CVantrel04Eb(const CKoralEbInfo& info, std::unique_ptr<vnt::usb::UsbDevice> device);
    ~CVantrel04Eb() override;

    int RestartEb(std::uint16_t arg) override;
    void GetBulkPipes(CKoralPipe** out, CKoralPipe** in) override;
    void GetInPipe(CKoralPipe** in) override;
    void GetAuxPipes(CKoralPipe** out, CKoralPipe** in) override;
    int SetResetPin(int level) override;
    int SetVregEnPin(int level) override;
    int SetDisplayText(const char* text) override;
    virtual void SetIoDirection(std::uint16_t directions);
    virtual void SetIoOutputs(std::uint16_t outputs);
    virtual std::uint16_t GetIoInputs();
    virtual void SelectSocket(int socket);
    virtual void SetSocketConfig(std::uint8_t config);
    virtual void SetSocketPinDirections(std::uint32_t directions);
    virtual void SetSocketPins(std::uint32_t pins);
    virtual std::uint32_t GetSocketPins();

    int GetSelectedSocket() const { return static_cast<int>(m_socket); }
    std::uint8_t GetSocketConfigByte(int socket) const
    {
        return socket >= 1 && socket <= 6 ? m_socketConfig[socket - 1] : 0;
    }

    // Polls of the bus state request before a bus read gives up.
    static constexpr int kBusPollLimit = 50;

protected:
    // Set-up of a board that is not in use: configuration, socket bytes and sockets, SPI speed.
    void Init04(std::uint8_t socketConfig);
    void InitSockets();
    void ClosePipes();
    // Runs a bus transfer item list and, for reads, polls for its reply; false when the board
    // did not finish it.
    bool BusRead(const std::uint8_t* items, std::uint32_t length, std::uint8_t reply[7]);
    void BusWrite(const std::uint8_t* items, std::uint32_t length);

    CKoralPipe* m_pBulkOut = nullptr;
    CKoralPipe* m_pBulkIn = nullptr;
    CKoralPipe* m_pInPipe = nullptr;
    std::uint32_t m_socket = 0;
    std::uint8_t m_socketConfig[6] = {};
};

class CVantrel04EbUsb : public CVantrel04Eb {
public:
    CVantrel04EbUsb(const CKoralEbInfo& info, std::unique_ptr<vnt::usb::UsbDevice> device);
    std::uint16_t GetEbType() override { return KORAL_EBTYPE_VANTREL04EB; }
};

class CVantrel04Dd : public CVantrel04Eb {
public:
    using CVantrel04Eb::CVantrel04Eb;
    std::uint16_t GetEbType() override { return KORAL_EBTYPE_VANTREL04DD; }
};
class CVantrel04DdUsb : public CVantrel04Dd {
public:
    CVantrel04DdUsb(const CKoralEbInfo& info, std::unique_ptr<vnt::usb::UsbDevice> device);
};

class CQx6583Db : public CVantrel04Eb {
public:
    using CVantrel04Eb::CVantrel04Eb;
    std::uint16_t GetEbType() override { return KORAL_EBTYPE_QX6583DB; }
    int SetVregEnPin(int) override { return 0; }
};
class CQx6583DbUsb : public CQx6583Db {
public:
    CQx6583DbUsb(const CKoralEbInfo& info, std::unique_ptr<vnt::usb::UsbDevice> device);
};

// Vantrel05EB (3x16 display) and the QX Debugger built on it.
class CVantrel05Eb : public CKoralEb {
public:
    CVantrel05Eb(const CKoralEbInfo& info, std::unique_ptr<vnt::usb::UsbDevice> device);
    ~CVantrel05Eb() override;
    std::uint16_t GetEbType() override { return KORAL_EBTYPE_VANTREL05EB; }
    void GetBulkPipes(CKoralPipe** out, CKoralPipe** in) override;
    void GetInPipe(CKoralPipe** in) override;
    void GetAuxPipes(CKoralPipe** out, CKoralPipe** in) override;
    int SetResetPin(int level) override;
    int SetVregEnPin(int level) override;
    int SetDisplayText(const char* text) override;

protected:
    void ClosePipes();

    CKoralPipe* m_pOutA = nullptr;
    CKoralPipe* m_pInA = nullptr;
    CKoralPipe* m_pInPipe = nullptr;
    CKoralPipe* m_pOutB = nullptr;
    CKoralPipe* m_pInB = nullptr;
};

class CQxDebuggerEb : public CVantrel05Eb {
public:
    using CVantrel05Eb::CVantrel05Eb;
    std::uint16_t GetEbType() override { return KORAL_EBTYPE_QXDEBUGGER; }
    int SetDisplayText(const char*) override { return 0; }
};

// Transport base of the dongles: one IN pipe, no SPI, pins or display.
class CKoralUsbEb : public CKoralEb {
public:
    CKoralUsbEb(const CKoralEbInfo& info, std::unique_ptr<vnt::usb::UsbDevice> device);
    ~CKoralUsbEb() override;
    int SetPins(const std::uint8_t[4], const std::uint8_t[4]) override { return 0; }
    int SetEbMode(std::uint32_t mode) override;
    std::uint32_t SetSpiSpeed(std::uint32_t speed) override { return speed; }
    std::uint16_t GetSpiSpeed() override { return 0; }
    int SetDebugSpeed(std::uint32_t) override { return 0; }
    int SetRequestD5(std::uint8_t) override { return 0; }
    void GetBulkPipes(CKoralPipe**, CKoralPipe**) override {}
    void GetInPipe(CKoralPipe** in) override;
    void GetAuxPipes(CKoralPipe**, CKoralPipe**) override {}
    int SpiWrite(const std::uint8_t*, std::uint32_t, std::uint32_t) override { return 0; }
    int SpiRead(std::uint8_t*, std::uint16_t, std::uint32_t, std::uint32_t) override { return 0; }
    int SetResetPin(int) override { return 0; }
    int SetVregEnPin(int) override { return 0; }

    // Bytes per page of the board's own flash.
    virtual std::uint32_t FlashPageSize() const = 0;

protected:
    CKoralPipe* m_pInPipe = nullptr;
};

class CQx8241Dongle : public CKoralUsbEb {
public:
    using CKoralUsbEb::CKoralUsbEb;
    std::uint16_t GetEbType() override { return KORAL_EBTYPE_QX8241DONGLE; }
    std::uint32_t FlashPageSize() const override { return 1024; }
};
class CQx7319Dongle : public CKoralUsbEb {
public:
    using CKoralUsbEb::CKoralUsbEb;
    std::uint16_t GetEbType() override { return KORAL_EBTYPE_QX7319DONGLE; }
    std::uint32_t FlashPageSize() const override { return 1024; }
};
class CQx6597Dongle : public CKoralUsbEb {
public:
    using CKoralUsbEb::CKoralUsbEb;
    std::uint16_t GetEbType() override { return KORAL_EBTYPE_QX6597DONGLE; }
    std::uint32_t FlashPageSize() const override { return 2048; }
};

#pragma once
// The USB layer under the board access library: device lists per board interface, open devices
// with their control pipe (descriptors, vendor requests, configuration) and bulk pipes with
// time-outs. Implemented over libusb and over the board simulator; callers see the driver's
// result codes only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vnt::usb {

// Driver result codes. Callers compare the first five; the others only say "failed".
inline constexpr std::uint32_t kSuccess = 0;
inline constexpr std::uint32_t kErrTimeout = 0xE000100C;
inline constexpr std::uint32_t kErrReadOnOutPipe = 0xE0001001;
inline constexpr std::uint32_t kErrWriteOnInPipe = 0xE0001002;
inline constexpr std::uint32_t kErrAlreadyConfigured = 0xE0001005;
inline constexpr std::uint32_t kErrDeviceGone = 0xE0001010;
inline constexpr std::uint32_t kErrRequestFailed = 0xE0001011; // the device stalled the request
inline constexpr std::uint32_t kErrInvalidParameter = 0xE0001012;
inline constexpr std::uint32_t kErrNotConfigured = 0xE0001013;
inline constexpr std::uint32_t kErrIo = 0xE0001014;
inline constexpr std::uint32_t kErrAccessDenied = 0xE0001015;
inline constexpr std::uint32_t kErrBusy = 0xE0001016;

// One vendor/product id pair that stands for a board interface.
struct UsbId {
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    bool operator==(const UsbId&) const = default;
};

struct DeviceDescriptor {
    std::uint16_t bcdUSB = 0;
    std::uint16_t idVendor = 0;
    std::uint16_t idProduct = 0;
    std::uint16_t bcdDevice = 0;
    std::uint8_t iManufacturer = 0;
    std::uint8_t iProduct = 0;
    std::uint8_t iSerialNumber = 0;
    std::uint8_t bNumConfigurations = 0;
};

struct InterfaceSetting {
    std::uint16_t interfaceIndex = 0;
    std::uint16_t alternateSetting = 0;
    std::uint32_t maxTransferSize = 0;
};

enum class Direction { Out, In };

// One bulk endpoint bound on an open device interface. Destruction aborts and unbinds.
class UsbPipe {
public:
    virtual ~UsbPipe() = default;
    virtual std::uint8_t Endpoint() const = 0;
    // *length in: bytes wanted / offered; out: bytes moved.
    virtual std::uint32_t BulkRead(std::uint8_t* data, std::uint32_t* length, std::uint32_t timeoutMs) = 0;
    virtual std::uint32_t BulkWrite(const std::uint8_t* data, std::uint32_t* length, std::uint32_t timeoutMs) = 0;
    virtual std::uint32_t Reset() = 0;
    virtual std::uint32_t Abort() = 0;
};

// One open device interface. Destruction closes it.
class UsbDevice {
public:
    virtual ~UsbDevice() = default;
    virtual std::string DevicePath() const = 0;
    virtual std::uint32_t GetDeviceDescriptor(DeviceDescriptor* out) = 0;
    // The string descriptor `index` in UTF-16.
    virtual std::uint32_t GetStringDescriptor(std::uint8_t index, std::uint16_t languageId, std::u16string* out) = 0;
    // A vendor request to the device, short transfers allowed. *length in: data stage size; out:
    // bytes moved.
    virtual std::uint32_t VendorRequest(Direction dir, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                        void* data, std::uint32_t* length) = 0;
    virtual std::uint32_t SetConfiguration(std::uint16_t configIndex, const std::vector<InterfaceSetting>& ifaces) = 0;
    virtual std::uint32_t Unconfigure() = 0;
};

// Why a device of a list could not be opened: kErrDeviceGone when there is no such device (past
// the end of the list, or it left the bus), kErrAccessDenied when this user may not open its device
// node; with what the system tells of the device without opening it.
struct OpenFailure {
    std::uint32_t result = kErrDeviceGone;
    DeviceDescriptor descriptor;
    std::string path;
};

// The devices that stand for one board interface, in driver order.
class UsbDeviceList {
public:
    virtual ~UsbDeviceList() = default;
    // Opens the i-th device; null when there is none or it cannot be opened (see WhyNotOpened).
    virtual std::unique_ptr<UsbDevice> Open(int index) = 0;
    // Why the last Open(index) gave null.
    virtual OpenFailure WhyNotOpened(int index) const
    {
        (void)index;
        return {};
    }
    // Binds a pipe to `endpoint` of the i-th device.
    virtual std::uint32_t BindPipe(int index, std::uint8_t endpoint, std::unique_ptr<UsbPipe>* out) = 0;
};

class UsbBackend {
public:
    virtual ~UsbBackend() = default;
    // Null when the list cannot be built.
    virtual std::unique_ptr<UsbDeviceList> CreateDeviceList(const std::vector<UsbId>& ids) = 0;
};

// The backend in use: the one installed with SetBackend, else libusb.
UsbBackend& Backend();
// Installs a backend (the simulator); null goes back to libusb. The backend must outlive its use.
void SetBackend(UsbBackend* backend);

// The libusb backend (made on first use).
UsbBackend& LibusbBackend();

enum class UsbOp { Control, Configure, Bulk, Open };
// Maps a libusb result (negative error, or a byte count) to the driver's code.
std::uint32_t MapLibusbResult(int result, UsbOp op);

} // namespace vnt::usb

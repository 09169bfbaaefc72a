// The libusb backend. One libusb handle is shared by every open device object and pipe of one
// physical device in the process, since Linux lets only one handle claim an interface.
#include <libusb.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

#include "platform/usb/usbdevice.h"

namespace vnt::usb {

// Zero and positive byte counts are both success, so a short transfer isn't an error here; the
// caller learns of it from the length. `op` matters for LIBUSB_ERROR_BUSY alone.
std::uint32_t MapLibusbResult(int result, UsbOp op)
{
    if (result >= 0)
        return kSuccess;
    switch (result) {
    case LIBUSB_ERROR_TIMEOUT: return kErrTimeout;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND: return kErrDeviceGone;
    case LIBUSB_ERROR_PIPE: return kErrRequestFailed;
    case LIBUSB_ERROR_BUSY:
        // The configuration cannot change while the device is in use by another handle.
        return op == UsbOp::Configure ? kErrAlreadyConfigured : kErrBusy;
    case LIBUSB_ERROR_ACCESS: return kErrAccessDenied;
    case LIBUSB_ERROR_INVALID_PARAM: return kErrInvalidParameter;
    default: return kErrIo;
    }
}

namespace {

constexpr unsigned kControlTimeoutMs = 5000;

// Made once, on the first call, even with several threads. A failed libusb_init is remembered as
// null and not tried again, so CreateDeviceList then gives null for the rest of the process.
libusb_context* Context()
{
    static libusb_context* ctx = [] {
        libusb_context* c = nullptr;
        if (libusb_init(&c) != 0)
            return static_cast<libusb_context*>(nullptr);
        return c;
    }();
    return ctx;
}

// One open libusb handle per device, shared by reference count.
struct Shared {
    libusb_device* device = nullptr;
    libusb_device_handle* handle = nullptr;
    // Guards `configured` and `claimed`. It isn't recursive, so ClaimFor must not be called with
    // it held.
    std::mutex mutex;
    // Set through one device object and seen by every other on this handle, whose SetConfiguration
    // then gives kErrAlreadyConfigured.
    bool configured = false;
    // Interface numbers claimed on this handle. They stay claimed until the handle closes, because
    // pipes share them and none of them knows whether it is the last user.
    std::set<int> claimed;

    // Runs when the last device object or pipe lets go. The interfaces have to be released while
    // the handle is still open, and the device reference goes last.
    ~Shared()
    {
        for (int i : claimed)
            libusb_release_interface(handle, i);
        libusb_close(handle);
        libusb_unref_device(device);
    }
};

std::mutex g_sharedMutex;
// Weak pointers, so the map itself keeps no device open. A live Shared holds a reference on its
// device, so the key's address can't be reused meanwhile; an expired entry is simply replaced at
// the next open.
std::map<libusb_device*, std::weak_ptr<Shared>> g_shared;

// The shared handle of `dev`, opened when there is none; null with libusb's result in *rc when
// the device cannot be opened.
std::shared_ptr<Shared> OpenShared(libusb_device* dev, int* rc = nullptr)
{
    // Held over both the lookup and the open; otherwise two threads could each open a handle for
    // one device, and the second could not claim an interface the first holds.
    std::lock_guard lock(g_sharedMutex);
    if (auto it = g_shared.find(dev); it != g_shared.end())
        if (auto s = it->second.lock())
            return s;
    libusb_device_handle* h = nullptr;
    if (const int r = libusb_open(dev, &h); r != 0) {
        if (rc)
            *rc = r;
        return nullptr;
    }
    // Lets a claim succeed while a kernel driver is bound to the interface; libusb attaches the
    // driver again on release.
    libusb_set_auto_detach_kernel_driver(h, 1);
    auto s = std::make_shared<Shared>();
    s->device = libusb_ref_device(dev);
    s->handle = h;
    g_shared[dev] = s;
    return s;
}

// Repeated claims of one interface succeed without a call to libusb, so several pipes and a device
// object can each ask for it. A failed claim isn't recorded, and the next call tries again.
std::uint32_t ClaimFor(Shared& s, int iface)
{
    std::lock_guard lock(s.mutex);
    if (s.claimed.count(iface))
        return kSuccess;
    const int rc = libusb_claim_interface(s.handle, iface);
    if (rc == 0)
        s.claimed.insert(iface);
    return MapLibusbResult(rc, UsbOp::Open);
}

// The interface that holds `endpoint` in the active configuration; 0 when not found.
int InterfaceOf(libusb_device* dev, std::uint8_t endpoint)
{
    libusb_config_descriptor* cfg = nullptr;
    if (libusb_get_active_config_descriptor(dev, &cfg) != 0 || !cfg)
        return 0;
    // There is no early exit: when several alternate settings hold the endpoint, the last one seen
    // decides. The result is the descriptor's bInterfaceNumber, which is what a claim takes, and
    // not the loop index, which may differ from it.
    int found = 0;
    for (int i = 0; i < cfg->bNumInterfaces; ++i)
        for (int a = 0; a < cfg->interface[i].num_altsetting; ++a) {
            // The address includes the direction bit, so 0x81 (in) and 0x01 (out) are different
            // endpoints here.
            const auto& alt = cfg->interface[i].altsetting[a];
            for (int e = 0; e < alt.bNumEndpoints; ++e)
                if (alt.endpoint[e].bEndpointAddress == endpoint)
                    found = alt.bInterfaceNumber;
        }
    libusb_free_config_descriptor(cfg);
    return found;
}

// The device node usbfs gives the device.
std::string NodeOf(libusb_device* dev)
{
    // Bus 1, address 12 gives /dev/bus/usb/001/012.
    char path[64];
    std::snprintf(path, sizeof path, "/dev/bus/usb/%03u/%03u", libusb_get_bus_number(dev),
                  libusb_get_device_address(dev));
    return path;
}

// The device descriptor as the system keeps it: no request to the device, no need to open it.
std::uint32_t DescriptorOf(libusb_device* dev, DeviceDescriptor* out)
{
    libusb_device_descriptor d{};
    const int rc = libusb_get_device_descriptor(dev, &d);
    if (rc != 0)
        return MapLibusbResult(rc, UsbOp::Control);
    out->bcdUSB = d.bcdUSB;
    out->idVendor = d.idVendor;
    out->idProduct = d.idProduct;
    out->bcdDevice = d.bcdDevice;
    out->iManufacturer = d.iManufacturer;
    out->iProduct = d.iProduct;
    out->iSerialNumber = d.iSerialNumber;
    out->bNumConfigurations = d.bNumConfigurations;
    return kSuccess;
}

// A bulk endpoint on the shared handle. Holding the Shared keeps the handle open and the interface
// claimed, so a pipe may outlive the list and the device object it was made beside.
class LibusbPipe : public UsbPipe {
public:
    LibusbPipe(std::shared_ptr<Shared> s, std::uint8_t ep) : s_(std::move(s)), ep_(ep) {}
    std::uint8_t Endpoint() const override { return ep_; }
    std::uint32_t BulkRead(std::uint8_t* data, std::uint32_t* length, std::uint32_t timeoutMs) override
    {
        return Transfer(data, length, timeoutMs);
    }
    std::uint32_t BulkWrite(const std::uint8_t* data, std::uint32_t* length, std::uint32_t timeoutMs) override
    {
        // libusb has one call for both directions and takes the direction from the endpoint
        // address; for an out endpoint it only reads the buffer, so dropping const changes
        // nothing.
        return Transfer(const_cast<std::uint8_t*>(data), length, timeoutMs);
    }
    // Clears the endpoint's halt, which a stalled transfer (kErrRequestFailed) leaves behind.
    std::uint32_t Reset() override { return MapLibusbResult(libusb_clear_halt(s_->handle, ep_), UsbOp::Bulk); }
    // Transfers are synchronous: nothing is left pending to abort.
    std::uint32_t Abort() override { return kSuccess; }

private:
    std::uint32_t Transfer(std::uint8_t* data, std::uint32_t* length, std::uint32_t timeoutMs)
    {
        // Bytes can have moved before a failure, so the length is written back whatever the
        // result: a read of 512 that times out after 64 gives kErrTimeout with *length 64.
        int done = 0;
        // libusb reads a time-out of 0 as "wait for ever".
        const int rc =
            libusb_bulk_transfer(s_->handle, ep_, data, static_cast<int>(*length), &done, timeoutMs ? timeoutMs : 1);
        *length = static_cast<std::uint32_t>(std::max(done, 0));
        return MapLibusbResult(rc, UsbOp::Bulk);
    }
    std::shared_ptr<Shared> s_;
    std::uint8_t ep_;
};

// One opened view of a device; several can share a handle. `owner_` marks the object that set the
// shared `configured` flag, so that its destructor clears the flag and the destruction of the
// others leaves it alone.
class LibusbDevice : public UsbDevice {
public:
    explicit LibusbDevice(std::shared_ptr<Shared> s) : s_(std::move(s)) {}
    ~LibusbDevice() override
    {
        // A pipe may keep the Shared alive after this object; without this the flag would stay set
        // and block the next SetConfiguration.
        if (owner_)
            Unconfigure();
    }

    std::string DevicePath() const override { return NodeOf(s_->device); }

    std::uint32_t GetDeviceDescriptor(DeviceDescriptor* out) override { return DescriptorOf(s_->device, out); }

    std::uint32_t GetStringDescriptor(std::uint8_t index, std::uint16_t languageId, std::u16string* out) override
    {
        out->clear();
        // A descriptor states its length in one byte, so it can't exceed 255.
        unsigned char buf[256];
        const int rc = libusb_get_string_descriptor(s_->handle, index, languageId, buf, sizeof buf);
        if (rc < 0)
            return MapLibusbResult(rc, UsbOp::Control);
        // Byte 0 is the descriptor's own length, including the two header bytes. The smaller of it
        // and the bytes received counts, so unfilled buffer is never read as text.
        const int n = std::min<int>(rc, buf[0]);
        // Little-endian UTF-16 from byte 2 on: n = 8 gives three code units, n = 7 gives two and
        // drops the odd byte.
        for (int i = 2; i + 1 < n; i += 2)
            out->push_back(static_cast<char16_t>(buf[i] | buf[i + 1] << 8));
        return kSuccess;
    }

    std::uint32_t VendorRequest(Direction dir, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                void* data, std::uint32_t* length) override
    {
        // Gives 0xC0 for In and 0x40 for Out.
        const auto type = static_cast<std::uint8_t>(
            static_cast<unsigned>(LIBUSB_REQUEST_TYPE_VENDOR) | static_cast<unsigned>(LIBUSB_RECIPIENT_DEVICE) |
            static_cast<unsigned>(dir == Direction::In ? LIBUSB_ENDPOINT_IN : LIBUSB_ENDPOINT_OUT));
        // A null `length` means a request without a data stage.
        const std::uint32_t want = length ? *length : 0;
        // The setup packet's length field has 16 bits; without this check 0x10000 would be cut to
        // 0 by the cast below.
        if (want > 0xFFFF)
            return kErrInvalidParameter;
        const int rc =
            libusb_control_transfer(s_->handle, type, request, value, index, static_cast<unsigned char*>(data),
                                    static_cast<std::uint16_t>(want), kControlTimeoutMs);
        if (length)
            *length = rc >= 0 ? static_cast<std::uint32_t>(rc) : 0;
        return MapLibusbResult(rc, UsbOp::Control);
    }

    std::uint32_t SetConfiguration(std::uint16_t configIndex, const std::vector<InterfaceSetting>& ifaces) override
    {
        // `configIndex` is a position among the descriptors, while libusb_set_configuration wants
        // the bConfigurationValue found there; the two often differ, as with index 0 and value 1.
        libusb_config_descriptor* cfg = nullptr;
        int rc = libusb_get_config_descriptor(s_->device, static_cast<std::uint8_t>(configIndex), &cfg);
        if (rc != 0)
            return MapLibusbResult(rc, UsbOp::Configure);
        const int value = cfg->bConfigurationValue;
        libusb_free_config_descriptor(cfg);
        {
            // The block ends before the claims below because ClaimFor takes the same mutex and
            // would deadlock.
            std::lock_guard lock(s_->mutex);
            if (s_->configured)
                return kErrAlreadyConfigured;
            int active = 0;
            // Setting the configuration that is already active would act as a light reset of the
            // device, and would fail while a pipe has an interface claimed, so it is skipped.
            if (libusb_get_configuration(s_->handle, &active) != 0 || active != value) {
                rc = libusb_set_configuration(s_->handle, value);
                if (rc != 0)
                    return MapLibusbResult(rc, UsbOp::Configure);
            }
            s_->configured = true;
        }
        // Set before the claims, so that the destructor clears the flag even if one of them fails.
        // After such a failure the caller must Unconfigure before trying again, or it gets
        // kErrAlreadyConfigured.
        owner_ = true;
        for (const auto& i : ifaces) {
            if (const auto r = ClaimFor(*s_, i.interfaceIndex); r != kSuccess)
                return r;
            if (i.alternateSetting != 0) {
                rc = libusb_set_interface_alt_setting(s_->handle, i.interfaceIndex, i.alternateSetting);
                if (rc != 0)
                    return MapLibusbResult(rc, UsbOp::Configure);
            }
        }
        return kSuccess;
    }

    // Clears the bookkeeping only: the device stays in its configuration and the interfaces stay
    // claimed until the Shared goes.
    std::uint32_t Unconfigure() override
    {
        std::lock_guard lock(s_->mutex);
        s_->configured = false;
        owner_ = false;
        return kSuccess;
    }

private:
    std::shared_ptr<Shared> s_;
    bool owner_ = false;
};

// Owns one libusb reference per device, taken by CreateDeviceList and dropped here. Opened devices
// and pipes hold their own through Shared, so they may outlive the list.
class LibusbList : public UsbDeviceList {
public:
    explicit LibusbList(std::vector<libusb_device*> devs) : devs_(std::move(devs)) {}
    ~LibusbList() override
    {
        for (auto* d : devs_)
            libusb_unref_device(d);
    }
    std::unique_ptr<UsbDevice> Open(int index) override
    {
        if (index < 0 || index >= static_cast<int>(devs_.size()))
            return nullptr;
        int rc = LIBUSB_ERROR_NO_DEVICE;
        auto s = OpenShared(devs_[static_cast<std::size_t>(index)], &rc);
        if (!s) {
            openErrors_[index] = rc;
            return nullptr;
        }
        // A success wipes the earlier failure, so WhyNotOpened speaks of the latest attempt.
        openErrors_.erase(index);
        return std::make_unique<LibusbDevice>(std::move(s));
    }
    OpenFailure WhyNotOpened(int index) const override
    {
        OpenFailure why;
        const auto it = openErrors_.find(index);
        // Without a recorded failure the defaults stand: kErrDeviceGone, an empty descriptor and
        // no path. An index outside the list ends here too, since Open records nothing for it.
        if (index < 0 || index >= static_cast<int>(devs_.size()) || it == openErrors_.end())
            return why;
        libusb_device* dev = devs_[static_cast<std::size_t>(index)];
        why.result = MapLibusbResult(it->second, UsbOp::Open);
        DescriptorOf(dev, &why.descriptor);
        why.path = NodeOf(dev);
        return why;
    }
    // Needs no earlier Open: it joins the shared handle or opens one. `*out` stays null on every
    // failure, and a handle opened just for this call closes again if the claim fails.
    std::uint32_t BindPipe(int index, std::uint8_t endpoint, std::unique_ptr<UsbPipe>* out) override
    {
        out->reset();
        if (index < 0 || index >= static_cast<int>(devs_.size()))
            return kErrInvalidParameter;
        libusb_device* dev = devs_[static_cast<std::size_t>(index)];
        auto s = OpenShared(dev);
        if (!s)
            return kErrDeviceGone;
        if (const auto rc = ClaimFor(*s, InterfaceOf(dev, endpoint)); rc != kSuccess)
            return rc;
        *out = std::make_unique<LibusbPipe>(std::move(s), endpoint);
        return kSuccess;
    }

private:
    std::vector<libusb_device*> devs_;
    std::map<int, int> openErrors_; // libusb's result of the last failed Open, by index
};

class LibusbBackendImpl : public UsbBackend {
public:
    std::unique_ptr<UsbDeviceList> CreateDeviceList(const std::vector<UsbId>& ids) override
    {
        libusb_context* ctx = Context();
        if (!ctx)
            return nullptr;
        libusb_device** all = nullptr;
        const ssize_t n = libusb_get_device_list(ctx, &all);
        if (n < 0)
            return nullptr;
        std::vector<libusb_device*> picked;
        for (ssize_t i = 0; i < n; ++i) {
            libusb_device_descriptor d{};
            if (libusb_get_device_descriptor(all[i], &d) != 0)
                continue;
            // The extra reference keeps the device alive past libusb_free_device_list, whose
            // second argument drops one reference from every entry.
            if (std::find(ids.begin(), ids.end(), UsbId{d.idVendor, d.idProduct}) != ids.end())
                picked.push_back(libusb_ref_device(all[i]));
        }
        libusb_free_device_list(all, 1);
        // Driver order: by bus and address, so that the i-th device stays the same between walks.
        std::sort(picked.begin(), picked.end(), [](libusb_device* a, libusb_device* b) {
            // The address fits in the low 8 bits, so the bus decides first: bus 1, address 5 is
            // 261, and bus 2, address 1 is 513.
            const auto ka = libusb_get_bus_number(a) << 8 | libusb_get_device_address(a);
            const auto kb = libusb_get_bus_number(b) << 8 | libusb_get_device_address(b);
            return ka < kb;
        });
        return std::make_unique<LibusbList>(std::move(picked));
    }
};

} // namespace

UsbBackend& LibusbBackend()
{
    static LibusbBackendImpl backend;
    return backend;
}

} // namespace vnt::usb

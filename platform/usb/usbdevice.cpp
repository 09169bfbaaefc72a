/*
 * Chooses the USB backend: the installed one, else libusb. The atomic pointer lets threads read it
 * without a lock.
 */
#include "platform/usb/usbdevice.h"

#include <atomic>

namespace vnt::usb {
namespace {
std::atomic<UsbBackend*> g_backend{nullptr};
}

UsbBackend& Backend()
{
    UsbBackend* b = g_backend.load(std::memory_order_acquire);
    return b ? *b : LibusbBackend();
}

void SetBackend(UsbBackend* backend)
{
    g_backend.store(backend, std::memory_order_release);
}

} // namespace vnt::usb

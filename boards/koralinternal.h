#pragma once
// Helpers shared by discovery, open and pipe creation.
#include <memory>

#include "boards/koralebinfo.h"
#include "platform/usb/usbdevice.h"

namespace vnt::boards {

// The first device of `type`'s list whose fill gives (ebType, deviceId); the list, its index and
// the device still open. The caller holds the enumeration lock.
struct FoundBoard {
    std::unique_ptr<usb::UsbDeviceList> list;
    int index = -1;
    std::unique_ptr<usb::UsbDevice> device;
};
bool FindBoard(const KoralBoardType& type, KoralFillFunc fill, std::uint16_t ebType, std::uint16_t deviceId,
               FoundBoard* out);

// Copies one display line of at most 16 characters, mapped, into `line`; skips the rest of the
// line and one or two line-end characters (CR or LF); returns where the next line starts.
const char* CopyDisplayLine(const char* text, std::uint8_t* line, std::uint8_t (*map)(char));

} // namespace vnt::boards

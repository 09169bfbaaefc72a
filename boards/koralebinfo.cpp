/*
 * Fills board descriptors from open USB devices and holds the table of board types that discovery
 * and open work from. Each table row pairs a type with its fill function, and callers reach the
 * rows through KoralFindBoardType or KoralBoardTypes. Both fill functions start with FillCommon
 * for the type, names and device id, then add the chip fields, either derived from the device id
 * or read from the board.
 */
#include "boards/koralebinfo.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/chipnames.h"
#include "platform/usb/usbdevice.h"

namespace {

// `to` must hold 256 bytes. strncpy leaves no terminator when `from` has 255 characters or more,
// hence the explicit one.
void CopyText(char* to, const char* from)
{
    std::strncpy(to, from, 255);
    to[255] = '\0';
}

// The product string in the single-byte code page: Latin-1 characters kept, others as '?'.
void StoreUsbString(const std::u16string& s, char* out)
{
    std::size_t n = 0;
    for (char16_t c : s) {
        if (n >= 128 || c == 0)
            break;
        out[n++] = c < 0x100 ? static_cast<char>(c) : '?';
    }
    out[std::min<std::size_t>(n, 255)] = '\0';
}

void FillCommon(const KoralBoardType& type, vnt::usb::UsbDevice& device, CKoralEbInfo* info)
{
    info->ebType = type.ebType;
    CopyText(info->ebName, type.ebName);
    info->configured = 0;
    vnt::usb::DeviceDescriptor d;
    info->deviceId = device.GetDeviceDescriptor(&d) == vnt::usb::kSuccess ? d.bcdDevice : 0;
    std::u16string product;
    if (d.iProduct != 0 && device.GetStringDescriptor(d.iProduct, 0, &product) == vnt::usb::kSuccess)
        StoreUsbString(product, info->usbString);
    else
        info->usbString[0] = '\0';
}

void FillQx6546(const KoralBoardType& type, vnt::usb::UsbDevice& device, CKoralEbInfo* info)
{
    FillCommon(type, device, info);
    // The lowest bit of the device id tells the chip: 0x0101 gives 0x6559, while 0x0100, or the 0
    // left by a failed descriptor read, gives 0x6546.
    info->chipId = (info->deviceId & 1) ? 0x6559 : 0x6546;
    info->fwId = 0;
    info->fwRev = 0;
    info->chipRev = 1;
    info->chipName[0] = '\0';
}

// Board information: chip id, firmware id and revision, chip revision, 16 bits little-endian
// each. A failed or short reply leaves the fields it did not bring at 0.
void FillFromBoard(const KoralBoardType& type, vnt::usb::UsbDevice& device, CKoralEbInfo* info)
{
    FillCommon(type, device, info);
    std::uint8_t reply[256] = {};
    std::uint32_t length = std::min<std::uint32_t>(type.infoLength, sizeof reply);
    if (device.VendorRequest(vnt::usb::Direction::In, 0xC0, 0, 0, reply, &length) != vnt::usb::kSuccess)
        length = 0;
    std::uint16_t words[4] = {};
    // A word counts only when both its bytes arrived: with length 5, words 0 and 1 are set, 2 and
    // 3 stay 0. Bytes 0x46 0x65 give 0x6546.
    for (std::uint32_t i = 0; i < 4; ++i)
        if (2 * i + 1 < length)
            words[i] = static_cast<std::uint16_t>(reply[2 * i] | reply[2 * i + 1] << 8);
    info->chipId = words[0];
    info->fwId = words[1];
    info->fwRev = words[2];
    info->chipRev = words[3];
    CopyText(info->chipName, GetChipName(info->chipId, false));
}

// Static storage, so the row pointers handed out below stay valid after the call.
constexpr KoralBoardType kBoardTypes[] = {
    {KORAL_EBTYPE_QX6546EB, "QX6546EB", 0, FillQx6546},
    {KORAL_EBTYPE_VANTREL04EB, "Vantrel04EB", 256, FillFromBoard},
    {KORAL_EBTYPE_VANTREL05EB, "Vantrel05EB", 8, FillFromBoard},
    {KORAL_EBTYPE_QXDEBUGGER, "QX Debugger", 8, FillFromBoard},
    {KORAL_EBTYPE_QX6583DB, "QX6583DB", 256, FillFromBoard},
    {KORAL_EBTYPE_VANTREL04DD, "Vantrel04DD", 256, FillFromBoard},
    {KORAL_EBTYPE_QX6597DONGLE, "QX6597 USB Dongle", 8, FillFromBoard},
    {KORAL_EBTYPE_QX7319DONGLE, "QX7319 USB Dongle", 8, FillFromBoard},
    {KORAL_EBTYPE_QX8241DONGLE, "QX8241 USB Dongle", 8, FillFromBoard},
};

} // namespace

CKoralEbInfo::CKoralEbInfo()
    : ebType(0), chipId(0), fwId(0), fwRev(0), deviceId(0), configured(0), chipRev(0), ebName{}, chipName{}, usbString{}
{
}

// The copy constructor relies on this to set every field, as it initialises none itself; a new
// field must be added here too.
void CKoralEbInfo::CopyFrom(const CKoralEbInfo& other)
{
    ebType = other.ebType;
    chipId = other.chipId;
    fwId = other.fwId;
    fwRev = other.fwRev;
    deviceId = other.deviceId;
    configured = other.configured;
    chipRev = other.chipRev;
    std::memcpy(ebName, other.ebName, sizeof ebName);
    std::memcpy(chipName, other.chipName, sizeof chipName);
    std::memcpy(usbString, other.usbString, sizeof usbString);
    ebName[255] = chipName[255] = usbString[255] = '\0';
}

const KoralBoardType* KoralFindBoardType(std::uint16_t ebType)
{
    for (const auto& t : kBoardTypes)
        if (t.ebType == ebType)
            return &t;
    return nullptr;
}

const KoralBoardType* KoralBoardTypes(int* count)
{
    *count = static_cast<int>(std::size(kBoardTypes));
    return kBoardTypes;
}

#pragma once
// The USB board descriptor, board discovery and open.
#include <cstdint>

namespace vnt::usb {
class UsbDevice;
}
class CKoralEb;
class CKoralEbInfo;

// Board types.
inline constexpr std::uint16_t KORAL_EBTYPE_QX6546EB = 0x6546;
inline constexpr std::uint16_t KORAL_EBTYPE_VANTREL04EB = 0x7302;
inline constexpr std::uint16_t KORAL_EBTYPE_VANTREL05EB = 0x0005;
inline constexpr std::uint16_t KORAL_EBTYPE_QXDEBUGGER = 0x1005;
inline constexpr std::uint16_t KORAL_EBTYPE_QX6583DB = 0x6583;
inline constexpr std::uint16_t KORAL_EBTYPE_VANTREL04DD = 0x0004;
inline constexpr std::uint16_t KORAL_EBTYPE_QX6597DONGLE = 0x6597;
inline constexpr std::uint16_t KORAL_EBTYPE_QX7319DONGLE = 0x7319;
inline constexpr std::uint16_t KORAL_EBTYPE_QX8241DONGLE = 0x8241;
inline constexpr std::uint16_t KORAL_EBTYPE_ALL = 0xFFFF;

class CKoralEbInfo {
public:
    CKoralEbInfo();
    virtual ~CKoralEbInfo() = default;
    CKoralEbInfo(const CKoralEbInfo& other) { CopyFrom(other); }
    CKoralEbInfo& operator=(const CKoralEbInfo& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }
    void CopyFrom(const CKoralEbInfo& other);

    std::uint16_t ebType;
    std::uint16_t chipId;
    std::uint16_t fwId;
    std::uint16_t fwRev;
    std::uint16_t deviceId;
    std::uint32_t configured;
    std::uint32_t chipRev;
    char ebName[256];
    char chipName[256];
    char usbString[256];
};

struct KoralBoardType;
// Fills a descriptor from a device that has just been opened for a board type.
using KoralFillFunc = void (*)(const KoralBoardType& type, vnt::usb::UsbDevice& device, CKoralEbInfo* info);

// One row of the board type table; the USB ids that stand for its interface come from the board
// table file (platform/usb/boardtable.h).
struct KoralBoardType {
    std::uint16_t ebType;
    const char* ebName;
    std::uint32_t infoLength; // size of the board information reply; 0: no request
    KoralFillFunc fill;
};

// The board types in enumeration order; null for a type that is not in the table.
const KoralBoardType* KoralFindBoardType(std::uint16_t ebType);
const KoralBoardType* KoralBoardTypes(int* count);

// The named locks of board discovery and of the in-use claim.
inline constexpr const char* KORAL_MUTEX_ENUMEBS = "KORAL_MUTEX_ENUMEBS";
inline constexpr int KORAL_ENUM_WAIT_MS = 2000;

int KoralEnumEbs(CKoralEbInfo* infos, int* count, int filter);

// A board on the bus whose USB device this user may not open (no permission on its device node).
// It cannot be asked who it is, so it is reported apart from the descriptors, by what the system
// tells without opening it.
struct KoralDeniedEb {
    std::uint16_t ebType = 0;
    std::uint16_t deviceId = 0; // bcdDevice
    char devicePath[64] = {};
};

// KoralEnumEbs that also reports the boards it had to leave out for want of permission: `denied`
// holds *deniedCount entries on entry, the number filled on return (both may be null).
int KoralEnumEbsEx(CKoralEbInfo* infos, int* count, int filter, KoralDeniedEb* denied, int* deniedCount);
int KoralIsEbPresent(const CKoralEbInfo* info);
CKoralEb* KoralOpenEb(CKoralEbInfo* info, std::uint16_t chipIdOverride);

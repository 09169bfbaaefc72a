/*
 * Lists the boards on the bus, checks whether one is present and opens one. Enumeration walks the
 * device list of each wanted board type and fills a descriptor per device it can open. Open takes
 * such a descriptor, finds the device again by board type and device id, and builds the matching
 * board object around it. Both walks open devices to identify them and run under the same named
 * lock.
 */
#include <array>
#include <cstdio>
#include <memory>

#include "boards/koraleb.h"
#include "boards/koralinternal.h"
#include "platform/namedlock.h"
#include "platform/usb/boardtable.h"

namespace vnt::boards {

// Boards of one type with equal device ids cannot be told apart here: the first in list order
// wins. On success the device stays open in `out`; on failure out->device is left untouched.
bool FindBoard(const KoralBoardType& type, KoralFillFunc fill, std::uint16_t ebType, std::uint16_t deviceId,
               FoundBoard* out)
{
    out->list = usb::Backend().CreateDeviceList(usb::IdsOfBoardType(type.ebType));
    if (!out->list)
        return false;
    for (int i = 0;; ++i) {
        auto device = out->list->Open(i);
        if (!device) {
            // As in the enumeration: a device this user may not open is passed over.
            if (out->list->WhyNotOpened(i).result == usb::kErrAccessDenied)
                continue;
            return false;
        }
        CKoralEbInfo scratch;
        fill(type, *device, &scratch);
        if (scratch.ebType == ebType && scratch.deviceId == deviceId) {
            out->index = i;
            out->device = std::move(device);
            return true;
        }
    }
}

} // namespace vnt::boards

int KoralEnumEbs(CKoralEbInfo* infos, int* count, int filter)
{
    return KoralEnumEbsEx(infos, count, filter, nullptr, nullptr);
}

int KoralEnumEbsEx(CKoralEbInfo* infos, int* count, int filter, KoralDeniedEb* denied, int* deniedCount)
{
    // Both counts are capacities on entry, so they are read before being zeroed; the early returns
    // below then report no entries.
    const int deniedCapacity = denied && deniedCount ? *deniedCount : 0;
    if (deniedCount)
        *deniedCount = 0;
    if (!count)
        return 0;
    const int capacity = infos ? *count : 0;
    *count = 0;
    vnt::NamedLock lock(KORAL_MUTEX_ENUMEBS);
    // A lock time-out gives the same result as an empty bus: 0 with no entries.
    if (!lock.Claim(KORAL_ENUM_WAIT_MS))
        return 0;
    int typeCount = 0;
    const KoralBoardType* types = KoralBoardTypes(&typeCount);
    for (int t = 0; t < typeCount && *count < capacity; ++t) {
        const KoralBoardType& type = types[t];
        if (filter != KORAL_EBTYPE_ALL && filter != type.ebType)
            continue;
        auto list = vnt::usb::Backend().CreateDeviceList(vnt::usb::IdsOfBoardType(type.ebType));
        if (!list)
            continue;
        // i numbers devices, *count filled entries; they drift apart when a device is skipped. If
        // device 0 is denied and device 1 opens, device 1 lands in infos[0] of a still empty list.
        for (int i = 0; *count < capacity; ++i) {
            auto device = list->Open(i);
            if (!device) {
                // A device this user may not open is reported as such, and the walk goes on to the
                // boards after it; any other failure ends the list.
                const vnt::usb::OpenFailure why = list->WhyNotOpened(i);
                if (why.result != vnt::usb::kErrAccessDenied)
                    break;
                if (deniedCount && *deniedCount < deniedCapacity) {
                    KoralDeniedEb& d = denied[(*deniedCount)++];
                    d.ebType = type.ebType;
                    d.deviceId = why.descriptor.bcdDevice;
                    std::snprintf(d.devicePath, sizeof d.devicePath, "%s", why.path.c_str());
                }
                continue;
            }
            type.fill(type, *device, &infos[*count]);
            // A board that left the bus while it was read (a restart, an unplug) gave a half-read
            // descriptor; it is not listed until it is back.
            vnt::usb::DeviceDescriptor d;
            // The count has not moved yet, so the next board read overwrites this slot.
            if (device->GetDeviceDescriptor(&d) == vnt::usb::kErrDeviceGone)
                continue;
            ++*count;
        }
    }
    lock.Release();
    return *count > 0 ? 1 : 0;
}

int KoralIsEbPresent(const CKoralEbInfo* info)
{
    if (!info)
        return 0;
    // On the heap, as 64 descriptors with three 256-byte texts each take over 48 KB.
    auto found = std::make_unique<std::array<CKoralEbInfo, 64>>();
    int count = static_cast<int>(found->size());
    KoralEnumEbs(found->data(), &count, info->ebType);
    for (int i = 0; i < count; ++i)
        if ((*found)[i].ebType == info->ebType && (*found)[i].deviceId == info->deviceId)
            return 1;
    return 0;
}

namespace {

// Takes over the device; the caller owns the returned board. A new type needs a case here as well
// as a table row, or opening it gives null.
CKoralEb* MakeBoard(const CKoralEbInfo& info, std::unique_ptr<vnt::usb::UsbDevice> device)
{
    switch (info.ebType) {
    case KORAL_EBTYPE_VANTREL04EB: return new CVantrel04EbUsb(info, std::move(device));
    case KORAL_EBTYPE_VANTREL04DD: return new CVantrel04DdUsb(info, std::move(device));
    case KORAL_EBTYPE_QX6583DB: return new CQx6583DbUsb(info, std::move(device));
    case KORAL_EBTYPE_VANTREL05EB: return new CVantrel05Eb(info, std::move(device));
    case KORAL_EBTYPE_QXDEBUGGER: return new CQxDebuggerEb(info, std::move(device));
    case KORAL_EBTYPE_QX8241DONGLE: return new CQx8241Dongle(info, std::move(device));
    case KORAL_EBTYPE_QX7319DONGLE: return new CQx7319Dongle(info, std::move(device));
    case KORAL_EBTYPE_QX6597DONGLE: return new CQx6597Dongle(info, std::move(device));
    default: return nullptr; // the QX6546EB is served elsewhere
    }
}

} // namespace

CKoralEb* KoralOpenEb(CKoralEbInfo* info, std::uint16_t chipIdOverride)
{
    if (!info)
        return nullptr;
    // The override is written into the caller's descriptor and stays there even if the open fails.
    if (chipIdOverride != 0)
        info->chipId = chipIdOverride;
    const KoralBoardType* type = KoralFindBoardType(info->ebType);
    if (!type || info->ebType == KORAL_EBTYPE_QX6546EB)
        return nullptr;
    vnt::boards::FoundBoard found;
    {
        // The lock lives only in this block; the board is constructed outside it.
        vnt::NamedLock lock(KORAL_MUTEX_ENUMEBS);
        if (!lock.Claim(KORAL_ENUM_WAIT_MS))
            return nullptr;
        if (!vnt::boards::FindBoard(*type, type->fill, info->ebType, info->deviceId, &found))
            return nullptr;
    }
    found.list.reset();
    CKoralEb* board = MakeBoard(*info, std::move(found.device));
    if (!board)
        return nullptr;
    // A board that left the bus while it was being set up is not handed out.
    if (board->DeviceLost()) {
        delete board;
        return nullptr;
    }
    // Without an override, a board in use is refused. With one, it is handed out either way, and
    // DropClaim is called if it was not in use.
    if (chipIdOverride == 0) {
        if (board->IsInUse()) {
            delete board;
            return nullptr;
        }
    } else if (!board->IsInUse()) {
        board->DropClaim();
    }
    return board;
}

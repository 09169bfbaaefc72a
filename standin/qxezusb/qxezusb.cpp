/*
 * Answers the board library's calls from simulated boards. A call turns its board number into a
 * shared handle through Board, hands the request to that board and reports 1 or 0, or a byte count
 * for bulk transfers. The calls of the two board kinds meet in the same templates and helpers, so
 * both follow one path and differ in their item types. Nothing is kept here between calls:
 * whatever a call changes lives in the board object.
 */
#include "standin/qxezusb/qxezusb.h"

#include <map>
#include <memory>
#include <vector>

#include "boards/firmware/heximage.h"
#include "platform/fileio.h"
#include "sim/ezusb/ezusbboard.h"
#include "sim/simbus.h"

namespace {

using vnt::sim::SimEzUsbBoard;

// Larger files are no FPGA configuration of these boards; they are refused before being read whole.
constexpr std::size_t kMaxFpgaImage = 4u << 20;

// The kit is installed before each lookup, so no call depends on an earlier one having run. The
// shared pointer keeps the board object alive until the call is over; callers take an empty one to
// mean there is no such board.
std::shared_ptr<SimEzUsbBoard> Board(int board)
{
    vnt::sim::InstallFromEnvironment();
    return vnt::sim::SimEzUsbBus::Instance().Find(board);
}

template <typename Item>
int ReadItems(Item* items, std::uint32_t count, int board)
{
    const auto b = Board(board);
    // A null list is accepted when the count is 0, and the call then succeeds without touching the
    // board.
    if (!b || (count && !items))
        return 0;
    // An item's 16-bit length can announce up to 65535 bytes while its data holds 4096. The length
    // must therefore be tested before the read: 4096 passes, 4097 ends the call.
    for (std::uint32_t i = 0; i < count; ++i)
        if (items[i].length > QXEZUSB_MEMMAP_DATA || !b->ReadMemory(items[i].address, items[i].data, items[i].length))
            return 0;
    return 1;
}

template <typename Item>
int WriteItems(const Item* items, std::uint32_t count, int board)
{
    const auto b = Board(board);
    if (!b || (count && !items))
        return 0;
    // The length test comes first so that the board is never handed more than the item's data
    // holds. Blocks go out in list order, and those ahead of a refused one have been written
    // already.
    for (std::uint32_t i = 0; i < count; ++i)
        if (items[i].length > QXEZUSB_MEMMAP_DATA || !b->WriteMemory(items[i].address, items[i].data, items[i].length))
            return 0;
    return 1;
}

// Reads and writes may be mixed in one list. Each item's read field picks its direction.
template <typename Item>
int RegItems(Item* items, std::uint8_t count, int board)
{
    const auto b = Board(board);
    if (!b || (count && !items))
        return 0;
    for (std::uint8_t i = 0; i < count; ++i) {
        Item& item = items[i];
        if (item.read) {
            // The register is 16 bits wide and the item's value 32, so the word goes through a
            // local. A failed read leaves the item's value alone, and a good one clears its upper
            // half.
            std::uint16_t v = 0;
            if (!b->ReadRegister(item.address, &v))
                return 0;
            // On a write only the low half counts: a value of 0x1ABCD stores 0xABCD.
            item.value = v;
        } else if (!b->WriteRegister(item.address, static_cast<std::uint16_t>(item.value & 0xFFFF))) {
            return 0;
        }
    }
    return 1;
}

// The same pointer serves both directions, filled on a read and taken as the word to store on a
// write, so null is refused for either.
int OneReg(std::uint16_t* value, std::uint8_t address, int read, int board)
{
    const auto b = Board(board);
    if (!b || !value)
        return 0;
    return read ? b->ReadRegister(address, value) : b->WriteRegister(address, *value);
}

int ReadAll(std::uint16_t* values, int board)
{
    const auto b = Board(board);
    if (!b || !values)
        return 0;
    // Read into a copy so that a failure leaves the caller's words as they were.
    std::uint16_t words[vnt::sim::kEzUsbRegisterCount];
    if (!b->ReadRegisterImage(words))
        return 0;
    std::copy(std::begin(words), std::end(words), values);
    return 1;
}

int WriteAll(const std::uint16_t* values, int board)
{
    const auto b = Board(board);
    if (!b || !values)
        return 0;
    return b->WriteRegisterImage(values) ? 1 : 0;
}

} // namespace

std::uint32_t QXXXXXFindEBs(std::uint16_t kinds[32])
{
    vnt::sim::InstallFromEnvironment();
    if (kinds)
        std::fill(kinds, kinds + 32, std::uint16_t{0});
    // An answering board sets its bit: boards 0 and 3 give 1 + 8 = 9. Boards on the bus that do
    // not answer keep a clear bit and a kind of 0.
    std::uint32_t mask = 0;
    for (const auto& b : vnt::sim::SimEzUsbBus::Instance().Boards()) {
        if (!b->Answers())
            continue;
        // Both the shift and the index into kinds need a board number from 0 to 31.
        mask |= 1u << b->Number();
        if (kinds)
            kinds[b->Number()] = b->Kind();
    }
    return mask;
}

int IsAlive(int board)
{
    const auto b = Board(board);
    return b && b->Answers() ? 1 : 0;
}

int GetDeviceDescriptor(USB_DEVICE_DESCRIPTOR* descriptor, int board)
{
    const auto b = Board(board);
    if (!b || !descriptor || !b->Answers())
        return 0;
    // Nothing below can fail, so a refused call leaves the caller's structure as it was. Clearing
    // it first leaves the class codes and string indexes at 0.
    const auto d = b->Descriptor();
    *descriptor = USB_DEVICE_DESCRIPTOR{};
    descriptor->bLength = sizeof(USB_DEVICE_DESCRIPTOR);
    descriptor->bDescriptorType = 1;
    descriptor->bcdUSB = 0x0200;
    descriptor->bMaxPacketSize0 = 64;
    descriptor->idVendor = d.idVendor;
    descriptor->idProduct = d.idProduct;
    descriptor->bcdDevice = d.bcdDevice;
    descriptor->bNumConfigurations = 1;
    return 1;
}

// A null buffer passes only together with a length of 0.
int QX6546ReadMemMap(std::uint8_t* buffer, std::uint16_t address, std::uint16_t length, int board)
{
    const auto b = Board(board);
    return b && (buffer || !length) && b->ReadMemory(address, buffer, length) ? 1 : 0;
}

int QX6546WriteMemMap(const std::uint8_t* buffer, std::uint16_t address, std::uint16_t length, int board)
{
    const auto b = Board(board);
    return b && (buffer || !length) && b->WriteMemory(address, buffer, length) ? 1 : 0;
}

int QX6546ReadMemMap(QX6546_MEMMAP_ITEM* items, std::uint32_t count, int board)
{
    return ReadItems(items, count, board);
}

int QX6546WriteMemMap(const QX6546_MEMMAP_ITEM* items, std::uint32_t count, int board)
{
    return WriteItems(items, count, board);
}

// The 8-bit length limits one call to 255 bytes; a larger block takes several calls.
int QX6559ReadMemMap(std::uint8_t* buffer, std::uint16_t address, std::uint8_t length, int board)
{
    return QX6546ReadMemMap(buffer, address, std::uint16_t{length}, board);
}

int QX6559WriteMemMap(const std::uint8_t* buffer, std::uint16_t address, std::uint8_t length, int board)
{
    return QX6546WriteMemMap(buffer, address, std::uint16_t{length}, board);
}

int QX6559WriteMemMap(const QX6559_MEMMAP_ITEM* items, std::uint32_t count, int board)
{
    return WriteItems(items, count, board);
}

int QX6546RegAccess(QX6546_REG_ITEM* items, std::uint8_t count, int board)
{
    return RegItems(items, count, board);
}

int QX6546RegAccess(std::uint16_t* value, std::uint8_t address, int read, int board)
{
    return OneReg(value, address, read, board);
}

int QX6559RegAccess(QX6559_REG_ITEM* items, std::uint8_t count, int board)
{
    return RegItems(items, count, board);
}

int QX6559RegAccess(std::uint16_t* value, std::uint8_t address, int read, int board)
{
    return OneReg(value, address, read, board);
}

int QX6546ReadAllRegs(std::uint16_t values[256], int board)
{
    return ReadAll(values, board);
}

int QX6546WriteAllRegs(const std::uint16_t values[256], int board)
{
    return WriteAll(values, board);
}

int QX6559ReadAllRegs(std::uint16_t values[256], int board)
{
    return ReadAll(values, board);
}

int QX6559WriteAllRegs(const std::uint16_t values[256], int board)
{
    return WriteAll(values, board);
}

int QX6559ReadRam(std::uint8_t ram[QX6559_RAM_SIZE], int board)
{
    const auto b = Board(board);
    return b && ram && b->ReadRam(ram) ? 1 : 0;
}

int QX6559WriteRam(const std::uint8_t ram[QX6559_RAM_SIZE], int board)
{
    const auto b = Board(board);
    return b && ram && b->WriteRam(ram) ? 1 : 0;
}

int Execute(std::uint8_t request, bool in, std::uint8_t* data, std::uint16_t value, std::uint16_t index,
            std::uint16_t length, int board)
{
    const auto b = Board(board);
    return b && b->Execute(request, in, data, value, index, length) ? 1 : 0;
}

// Seconds become milliseconds here, so 2 is passed on as 2000. Zero and negative waits both become
// 0, and an absent board reads as 0 bytes.
std::uint32_t ReadBulk(std::uint32_t pipe, std::uint8_t* buffer, std::uint32_t length, int board, int wait)
{
    const auto b = Board(board);
    return b ? b->ReadBulk(pipe, buffer, length, wait > 0 ? wait * 1000 : 0) : 0;
}

// The last parameter has no name because a write makes no use of the time-out.
std::uint32_t WriteBulk(std::uint32_t pipe, const std::uint8_t* buffer, std::uint32_t length, int board, int)
{
    const auto b = Board(board);
    return b ? b->WriteBulk(pipe, buffer, length) : 0;
}

int AbortPipe(std::uint32_t pipe, int board)
{
    const auto b = Board(board);
    return b && b->AbortPipe(pipe) ? 1 : 0;
}

int LoadFPGAFirmware(const char* path, int board)
{
    const auto b = Board(board);
    if (!b || !path || !*path)
        return 0;
    const auto image = vnt::io::ReadFile(path, kMaxFpgaImage);
    if (!image || image->empty())
        return 0;
    return b->ConfigureFpga(*image) ? 1 : 0;
}

int LoadUSBFirmware(const char* path, int board)
{
    const auto b = Board(board);
    if (!b || !path || !*path)
        return 0;
    std::unique_ptr<CHexImage> image(CHexImage::Create(8));
    if (!image || image->LoadHexFile(path) <= 0)
        return 0;
    // This must come before the copy below, which looks only at addresses inside the controller's
    // RAM and would drop anything beyond it without a word.
    if (image->IsAnySet(vnt::sim::kEzUsbControllerRamSize, 0xFFFFFFFFu))
        return 0;
    // Only addresses the file sets enter the map, so a gap stays different from a byte of 0.
    std::map<std::uint32_t, std::uint8_t> bytes;
    for (std::uint32_t a = 0; a < vnt::sim::kEzUsbControllerRamSize; ++a)
        if (image->IsSet(a))
            bytes[a] = image->GetByte(a);
    return b->LoadControllerFirmware(bytes) ? 1 : 0;
}

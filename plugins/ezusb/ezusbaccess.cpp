/*
 * Forwards each board operation to the board library, looking up the board number first. The
 * forwarding methods go through VNT_EZUSB_CALL, which asks Board() once, returns 0 on a negative
 * number before the library sees the caller's buffers, and otherwise hands back the library's own
 * result. Board() has two sources: the device record for a window's access, and a stored number
 * with an optional stop flag for a worker's. Nothing here takes a lock, so a caller whose calls
 * must stay together holds the board's lock around them.
 */
#include "plugins/ezusb/ezusbaccess.h"

#include "devmgr/devicerecord.h"

namespace vnt::ezusb {

// Leaves record_ null, which is what makes Board() use the stored number. A negative board is kept
// as it is, so an access made from a calculation window's -1 fails every call.
CEzUsbAccess CEzUsbAccess::ForBoard(int board, const std::atomic<bool>* stop)
{
    CEzUsbAccess access;
    access.board_ = board;
    access.stop_ = stop;
    return access;
}

int CEzUsbAccess::Board() const
{
    // The stop flag is read again at every call, so a sequence of calls ends at the next one after
    // it is set; a call already inside the library is not interrupted.
    if (record_ == nullptr)
        return stop_ && stop_->load() ? -1 : board_;
    // Numbers above 0x7FFFFFFF do not fit the int the library takes: 0x80000000 gives -1 here
    // instead of being cast.
    if (record_->calcOnly != 0 || record_->deviceNumber > 0x7FFFFFFFu)
        return -1;
    return static_cast<int>(record_->deviceNumber);
}

// Runs a library call with the current board number, or fails without one.
#define VNT_EZUSB_CALL(call)                                                                                           \
    const int board = Board();                                                                                         \
    if (board < 0)                                                                                                     \
        return 0;                                                                                                      \
    return call

int CEzUsbAccess::IsAlive() const
{
    // The leading :: is needed, as the plain name would find this member and not the library
    // function. The macro declares a local and returns, so it stands alone in a body.
    VNT_EZUSB_CALL(::IsAlive(board));
}

int CEzUsbAccess::Qx6559ReadRegister(std::uint8_t address, std::uint16_t* value) const
{
    // One library function serves both directions: 1 reads into value, 0 writes from it. Without a
    // board *value stays unset, so callers initialise it first.
    VNT_EZUSB_CALL(::QX6559RegAccess(value, address, 1, board));
}

int CEzUsbAccess::Qx6559WriteRegister(std::uint8_t address, std::uint16_t value) const
{
    // The address is that of this method's own copy of value, so the caller's variable is out of
    // the library's reach.
    VNT_EZUSB_CALL(::QX6559RegAccess(&value, address, 0, board));
}

int CEzUsbAccess::Qx6559RegAccess(QX6559_REG_ITEM* items, std::uint8_t count) const
{
    VNT_EZUSB_CALL(::QX6559RegAccess(items, count, board));
}

int CEzUsbAccess::Qx6559ReadAllRegs(std::uint16_t values[256]) const
{
    VNT_EZUSB_CALL(::QX6559ReadAllRegs(values, board));
}

int CEzUsbAccess::Qx6559WriteAllRegs(const std::uint16_t values[256]) const
{
    VNT_EZUSB_CALL(::QX6559WriteAllRegs(values, board));
}

int CEzUsbAccess::Qx6559ReadMemMap(std::uint8_t* data, std::uint16_t address, std::uint8_t count) const
{
    // The 8-bit count limits one call to 255 bytes; 256 would arrive as 0. The QX6546 calls take
    // 16 bits.
    VNT_EZUSB_CALL(::QX6559ReadMemMap(data, address, count, board));
}

int CEzUsbAccess::Qx6559WriteMemMap(const std::uint8_t* data, std::uint16_t address, std::uint8_t count) const
{
    VNT_EZUSB_CALL(::QX6559WriteMemMap(data, address, count, board));
}

int CEzUsbAccess::Qx6559WriteMemMap(const QX6559_MEMMAP_ITEM* items, std::uint32_t count) const
{
    VNT_EZUSB_CALL(::QX6559WriteMemMap(items, count, board));
}

int CEzUsbAccess::Qx6559ReadRam(std::uint8_t ram[QX6559_RAM_SIZE]) const
{
    VNT_EZUSB_CALL(::QX6559ReadRam(ram, board));
}

int CEzUsbAccess::Qx6559WriteRam(const std::uint8_t ram[QX6559_RAM_SIZE]) const
{
    VNT_EZUSB_CALL(::QX6559WriteRam(ram, board));
}

int CEzUsbAccess::Qx6546ReadRegister(std::uint8_t address, std::uint16_t* value) const
{
    VNT_EZUSB_CALL(::QX6546RegAccess(value, address, 1, board));
}

int CEzUsbAccess::Qx6546WriteRegister(std::uint8_t address, std::uint16_t value) const
{
    VNT_EZUSB_CALL(::QX6546RegAccess(&value, address, 0, board));
}

int CEzUsbAccess::Qx6546RegAccess(QX6546_REG_ITEM* items, std::uint8_t count) const
{
    VNT_EZUSB_CALL(::QX6546RegAccess(items, count, board));
}

int CEzUsbAccess::Qx6546ReadAllRegs(std::uint16_t values[256]) const
{
    VNT_EZUSB_CALL(::QX6546ReadAllRegs(values, board));
}

int CEzUsbAccess::Qx6546WriteAllRegs(const std::uint16_t values[256]) const
{
    VNT_EZUSB_CALL(::QX6546WriteAllRegs(values, board));
}

int CEzUsbAccess::Qx6546ReadMemMap(std::uint8_t* data, std::uint16_t address, std::uint16_t count) const
{
    VNT_EZUSB_CALL(::QX6546ReadMemMap(data, address, count, board));
}

int CEzUsbAccess::Qx6546WriteMemMap(const std::uint8_t* data, std::uint16_t address, std::uint16_t count) const
{
    VNT_EZUSB_CALL(::QX6546WriteMemMap(data, address, count, board));
}

int CEzUsbAccess::Qx6546ReadMemMap(QX6546_MEMMAP_ITEM* items, std::uint32_t count) const
{
    VNT_EZUSB_CALL(::QX6546ReadMemMap(items, count, board));
}

int CEzUsbAccess::Qx6546WriteMemMap(const QX6546_MEMMAP_ITEM* items, std::uint32_t count) const
{
    VNT_EZUSB_CALL(::QX6546WriteMemMap(items, count, board));
}

int CEzUsbAccess::Execute(std::uint8_t request, bool in, std::uint8_t* data, std::uint16_t value, std::uint16_t index,
                          std::uint16_t length) const
{
    VNT_EZUSB_CALL(::Execute(request, in, data, value, index, length, board));
}

std::uint32_t CEzUsbAccess::ReadBulk(std::uint32_t pipe, std::uint8_t* buffer, std::uint32_t length, int wait) const
{
    // The board number goes before wait here, not last.
    VNT_EZUSB_CALL(::ReadBulk(pipe, buffer, length, board, wait));
}

std::uint32_t CEzUsbAccess::WriteBulk(std::uint32_t pipe, const std::uint8_t* buffer, std::uint32_t length,
                                      int wait) const
{
    VNT_EZUSB_CALL(::WriteBulk(pipe, buffer, length, board, wait));
}

int CEzUsbAccess::AbortPipe(std::uint32_t pipe) const
{
    // Subject to the same stop flag: a worker's access can no longer abort a pipe once its flag is
    // set.
    VNT_EZUSB_CALL(::AbortPipe(pipe, board));
}

#undef VNT_EZUSB_CALL

} // namespace vnt::ezusb

#pragma once
// A plug-in's way to its board on the EZ-USB board library. The library takes the board number
// last in every call; a window's board number can change while it is open (a lost window is
// re-attached to another board), so the access reads it from the device record at every call
// rather than keeping a copy. A calculation window's access, and one whose record names no board,
// makes no library call at all: every operation then fails (0) and leaves the caller's data.
// Workers take a fixed board number when they start (ForBoard).
#include <atomic>
#include <cstdint>

#include "standin/qxezusb/qxezusb.h"

struct vnt_dlg_data_t;

namespace vnt::ezusb {

class CEzUsbAccess {
public:
    // Over the record's board number (not owned; must outlive the access).
    explicit CEzUsbAccess(const vnt_dlg_data_t* record) : record_(record) {}
    // Over one board number, whatever the record says later. With `stop`, which must outlive the
    // access, no call reaches the board once it is set: a worker told to let go mid-exchange makes
    // no further call.
    static CEzUsbAccess ForBoard(int board, const std::atomic<bool>* stop = nullptr);

    // The board number a call would use now; negative when there is none to call.
    int Board() const;

    int IsAlive() const;

    // --- QX6559 boards ---
    int Qx6559ReadRegister(std::uint8_t address, std::uint16_t* value) const;
    int Qx6559WriteRegister(std::uint8_t address, std::uint16_t value) const;
    int Qx6559RegAccess(QX6559_REG_ITEM* items, std::uint8_t count) const;
    int Qx6559ReadAllRegs(std::uint16_t values[256]) const;
    int Qx6559WriteAllRegs(const std::uint16_t values[256]) const;
    int Qx6559ReadMemMap(std::uint8_t* data, std::uint16_t address, std::uint8_t count) const;
    int Qx6559WriteMemMap(const std::uint8_t* data, std::uint16_t address, std::uint8_t count) const;
    int Qx6559WriteMemMap(const QX6559_MEMMAP_ITEM* items, std::uint32_t count) const;
    int Qx6559ReadRam(std::uint8_t ram[QX6559_RAM_SIZE]) const;
    int Qx6559WriteRam(const std::uint8_t ram[QX6559_RAM_SIZE]) const;

    // --- QX6546 boards ---
    int Qx6546ReadRegister(std::uint8_t address, std::uint16_t* value) const;
    int Qx6546WriteRegister(std::uint8_t address, std::uint16_t value) const;
    int Qx6546RegAccess(QX6546_REG_ITEM* items, std::uint8_t count) const;
    int Qx6546ReadAllRegs(std::uint16_t values[256]) const;
    int Qx6546WriteAllRegs(const std::uint16_t values[256]) const;
    int Qx6546ReadMemMap(std::uint8_t* data, std::uint16_t address, std::uint16_t count) const;
    int Qx6546WriteMemMap(const std::uint8_t* data, std::uint16_t address, std::uint16_t count) const;
    int Qx6546ReadMemMap(QX6546_MEMMAP_ITEM* items, std::uint32_t count) const;
    int Qx6546WriteMemMap(const QX6546_MEMMAP_ITEM* items, std::uint32_t count) const;

    // --- both kinds ---
    int Execute(std::uint8_t request, bool in, std::uint8_t* data, std::uint16_t value, std::uint16_t index,
                std::uint16_t length) const;
    // Byte counts; 0 when there is no board to call.
    std::uint32_t ReadBulk(std::uint32_t pipe, std::uint8_t* buffer, std::uint32_t length, int wait) const;
    std::uint32_t WriteBulk(std::uint32_t pipe, const std::uint8_t* buffer, std::uint32_t length, int wait) const;
    int AbortPipe(std::uint32_t pipe) const;

private:
    CEzUsbAccess() = default;

    const vnt_dlg_data_t* record_ = nullptr;
    int board_ = -1;
    const std::atomic<bool>* stop_ = nullptr;
};

} // namespace vnt::ezusb

#pragma once
// The QX6592's instruction and memory operations, and the window's commands that use them. A
// command's board exchanges run on the window's job, off the GUI thread that every window shares,
// so a board that does not answer holds only its own window.
#include <cstdint>
#include <functional>

class CPluginMainDlg;
class CBoardAccess;
class CChipAccess;
class CQx6592Chip;

namespace vnt::qx6592 {

// The window's chip and board as they stand when a command starts; the job's worker uses them (the
// window joins its job before it replaces or drops them). Each operation holds the board's lock
// for its whole exchange. Without a QX6592 behind the window (calculation window, lost board) the
// operations do nothing and reads give nothing.
struct Qx6592Link {
    CChipAccess* access = nullptr;
    CQx6592Chip* chip = nullptr;
    CBoardAccess* board = nullptr;

    static Qx6592Link Of(CPluginMainDlg& window);
    // `count` bytes after `headerBytes` header bytes, sent as they are.
    void WriteInstruction(const std::uint8_t* bytes, std::uint8_t count, std::uint8_t headerBytes) const;
    // Sends the header bytes and reads `count` reply bytes into reply.
    void ReadInstruction(const std::uint8_t* header, std::uint8_t count, std::uint8_t headerBytes,
                         std::uint8_t* reply) const;
    void ReadMemory(std::uint16_t address, std::uint32_t count, std::uint8_t* buffer) const;
    void WriteMemory(std::uint16_t address, std::uint32_t count, const std::uint8_t* data) const;
};

// Whether the window reaches a QX6592 now.
bool HasQx6592(CPluginMainDlg& window);
// A user's command on the chip: `exchange` on the window's job, then, when `readBack`, a read of
// every register; once the job is back the values read are shown and `shown` runs on the window's
// thread. False when nothing started: no chip, or the job still runs (a beep).
bool RunQx6592Command(CPluginMainDlg& window, std::function<void(const Qx6592Link&)> exchange, bool readBack,
                      std::function<void()> shown = {});
// RESET_N low, VREG_EN high, RESET_N high, without pauses.
void PowerUpChip(CBoardAccess* board);

} // namespace vnt::qx6592

#pragma once
// The QX6592's instruction and memory operations, reached through the window's chip access (which
// holds the board's lock for the whole exchange). Without a QX6592 behind the window (calculation
// window, lost board) they do nothing and reads give nothing.
#include <cstdint>

class CPluginMainDlg;
class CBoardAccess;

namespace vnt::qx6592 {

// Whether the window reaches a QX6592 now.
bool HasQx6592(CPluginMainDlg& window);
// `count` bytes after `headerBytes` header bytes, sent as they are.
void WriteInstruction(CPluginMainDlg& window, const std::uint8_t* bytes, std::uint8_t count, std::uint8_t headerBytes);
// Sends the header bytes and reads `count` reply bytes into reply.
void ReadInstruction(CPluginMainDlg& window, const std::uint8_t* header, std::uint8_t count, std::uint8_t headerBytes,
                     std::uint8_t* reply);
void ReadMemory(CPluginMainDlg& window, std::uint16_t address, std::uint32_t count, std::uint8_t* buffer);
void WriteMemory(CPluginMainDlg& window, std::uint16_t address, std::uint32_t count, const std::uint8_t* data);
// RESET_N low, VREG_EN high, RESET_N high, without pauses.
void PowerUpChip(CPluginMainDlg& window);
void PowerUpChip(CBoardAccess* board);

} // namespace vnt::qx6592

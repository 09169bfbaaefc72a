#pragma once
// The QX6559 window's way to its board beyond the kit's register access (ezusbchipaccess.h): the
// board operations of the family's pages (pins, evaluation module, register writes in order). Every
// call reads the record's board number (vnt::ezusb::CEzUsbAccess), so a
// calculation window or a lost one reaches nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "plugins/ezusb/ezusbaccess.h"
#include "plugins/ezusb/ezusbchipaccess.h"
#include "plugins/ieee802154/core/fifo.h"
#include "plugins/kit/shell/hostaccess.h"

class CPluginMainDlg;

namespace vnt::qx6559 {

ezusb::CEzUsbAccess BoardOf(const CPluginMainDlg& window);

using ezusb::BoardExchange;
using ezusb::RunBoardCommand;

// Register writes one by one (no read-back).
void WriteRegisters(CChipAccess& chip, const std::vector<ieee802154::RegisterWrite>& writes);
void WriteRegisters(CPluginMainDlg& window, const std::vector<ieee802154::RegisterWrite>& writes);
// The TX FIFO bytes as register writes, one call each.
void WriteChipTxFifo(CPluginMainDlg& window, const std::uint8_t* bytes, std::size_t count);
// 64 reads of the RX FIFO, then SFLUSHRX.
std::array<std::uint8_t, ieee802154::kFifoSize> ReadChipRxFifo(CChipAccess& chip, const ezusb::CEzUsbAccess& board);
// A read of the register image whose values the command's read-back replaces: it keeps a
// refresh's place among the board calls where a command refreshes between its writes.
void ReadRegisterImage(CChipAccess& chip);

// The board's settings the window keeps: the SPI divider (4 or 20) and the pins' bytes. Each write
// goes at once (the window's start) or, `onJob`, as a user's command on the window job.
int SpiDivider(const CPluginMainDlg& window);
// Stores the divider, writes 0x300E = divider | 0xC0 and 0x300D = 0xC0.
void SetSpiDivider(CPluginMainDlg& window, int divider, bool onJob = false);
// Writes 0x3000 = n | 8.
void WriteEm(CPluginMainDlg& window, int em, bool onJob = false);
// 0x300E with the divider and the two pin boxes.
void WritePinByte(CPluginMainDlg& window, bool resetN, bool vregEn, bool onJob = false);

} // namespace vnt::qx6559

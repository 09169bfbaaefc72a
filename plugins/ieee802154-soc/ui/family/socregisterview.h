#pragma once
// The Register View record of the 802.15.4 SoC windows (1,296 bytes): the kit's 12 bar selections,
// an edited value for each of the 256 register offsets, the first shown register, then the FIFO
// and strobe panel's part (TX FIFO text, length text, "Insert length", the RESET_N and VREG_EN
// boxes, which the panel keeps on).
#include <cstddef>

#include "platform/fileio.h"

class CPluginMainDlg;

namespace vnt::ieee802154soc {

inline constexpr std::size_t kRegisterViewRecordSize = 1296;

vnt::io::Bytes SaveRegisterViewRecord(CPluginMainDlg& window);
// A record shorter than its layout is ignored.
void LoadRegisterViewRecord(CPluginMainDlg& window, const vnt::io::Bytes& record);

} // namespace vnt::ieee802154soc

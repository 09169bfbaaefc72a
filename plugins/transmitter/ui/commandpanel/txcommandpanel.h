#pragma once
// The transmitters' command panel: nine strobes (SXOFF and SPWD ask whether to turn polling off
// and are never followed by a register read, which would wake the chip), the TX FIFO write and
// the PATABLE write and read; no RX FIFO.
#include <array>

#include "plugins/subghz/ui/commandpanel/commandpanellogic.h"

namespace vnt::transmitter {

// Two rows, five then four, left to right.
extern const std::array<vnt::commandpanel::StrobeButton, 9> kTxStrobeButtons;
extern const vnt::commandpanel::CommandPanelDescription kTxCommandPanel;

} // namespace vnt::transmitter

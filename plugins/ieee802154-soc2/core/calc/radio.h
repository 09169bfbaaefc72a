#pragma once
// The QX6593/QX6597 as the 802.15.4 SoC family's shared pages see it: the register range, the
// RX FIFO count, the strobe codes, the clock start-up (SFR 0xBE to 0, SFR 0xC6 to 0, SFR 0xBE to
// 0x04, each followed by 100 ms), the RSSI offset and the FIFO panel's length byte, which counts
// the two FCS bytes the radio appends. The first generation's radio registers are not on this chip
// and stay 0; no page of this family reads them.
#include "plugins/ieee802154-soc/core/calc/socradio.h"

namespace vnt::qx6593 {

const ieee802154soc::SocRadio& Qx6593Radio();

} // namespace vnt::qx6593

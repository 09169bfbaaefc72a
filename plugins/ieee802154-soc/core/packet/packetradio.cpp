/*
 * Works out the pause after a sent frame and fills the packet panels' chip data, taking strobes
 * and addresses from the SocRadio so they are written once.
 */
#include "plugins/ieee802154-soc/core/packet/packetradio.h"

#include <algorithm>

#include "plugins/ieee802154-soc/core/calc/socradio.h"

namespace vnt::ieee802154soc {

// With the default pacing 10 bytes give 50 ms, 30 give 100, 60 give 120 and 101 give 202. A
// negative n counts as 0 and gets the short floor.
std::uint32_t TxPauseMs(int n, const TxPacing& p)
{
    if (n > p.longFrom)
        return static_cast<std::uint32_t>(n * p.longMsPerByte);
    return static_cast<std::uint32_t>(std::max(2 * std::max(n, 0), n > p.shortUpTo ? p.midFloorMs : p.shortFloorMs));
}

// Built on the first call and then shared by reference for the program's life.
const PacketRadio& Qx6583PacketRadio()
{
    static const PacketRadio kRadio{
        .chips = "QX6583/6586",
        .strobeSrxon = Qx6583Radio().strobeSrxon,
        .strobeStxon = Qx6583Radio().strobeStxon,
        .strobeSrfoff = Qx6583Radio().strobeSrfoff,
        .strobeSflushrx = Qx6583Radio().strobeSflushrx,
        .strobeSflushtx = Qx6583Radio().strobeSflushtx,
        .startFlushes = 2,
        // RFSTATUS: FIFOP set with FIFO clear.
        .overflowRegister = Qx6583Radio().rfstatus,
        .overflowMask = 0x0C,
        .overflowValue = 0x04,
        .overflowFlushes = 2,
        .rxfifocnt = Qx6583Radio().rxfifocnt,
        .rssiOffset = Qx6583Radio().rssiOffset,
        .viewTrailer = 4,
        .pacing = {},
        .txFlushPauseMs = 100,
        .previewAfterEmptyRun = false,
        .numberBoxText = "IEEE 802.15.4 compliant (hex mode only)",
        .numberBoxAddsNumber = false,
    };
    return kRadio;
}

} // namespace vnt::ieee802154soc

/*
 * Supplies the test panels with register values, preview texts and packet radio data, without
 * touching a chip or a widget. The TX test values are computed per mode, while the packet tests
 * get constant descriptions that pair one register and its start value with the function that
 * prints it. PacketChannel goes the other way and turns a FREQCTRL value back into a channel
 * number.
 */
#include "plugins/ieee802154-soc2/core/calc/testpanels.h"

#include "platform/fileio.h"
#include "plugins/ieee802154-soc2/core/regtable/qx6593regtable.h"

namespace vnt::qx6593 {

const std::array<std::uint16_t, 3> kTxTestRegisters = {REG_FRMCTRL0, REG_FRMCTRL1, REG_MDMTEST1};

// The current values matter only for their third entry. Mode 0 gives {0x43, 0x00, 0x18} and mode 1
// gives {0x43, 0x00, 0x08}; with mode -1 and a current third value of 0x10 the result is {0x43,
// 0x00, 0x10}.
TxTestValues TxTestModeValues(int mode, const TxTestValues& current)
{
    // TX_MODE 3 with AUTOCRC: the radio sends on its own; MOD_IF without modulation is a carrier.
    TxTestValues v{0x43, 0x00, current[2]};
    if (mode == 0)
        v[2] = 0x18;
    else if (mode == 1)
        v[2] = 0x08;
    return v;
}

std::string TxTestPreview(const TxTestValues& v)
{
    // The masks cut the fields out of the whole bytes: 0x43 & 3 prints TX_MODE 3, and 0x00 & 1
    // prints 0.
    return io::CFormat("FRMCTRL0 = 0x%02X\r\n   TX mode -> TX_MODE[1:0] = %d\r\nFRMCTRL1 = 0x%02X\r\n   "
                       "SET_RXENMASK_ON_TX = %d\r\nMDMTEST1 = 0x%02X\r\n",
                       v[0], v[0] & 3, v[1], v[1] & 1, v[2]);
}

namespace {
std::string RxPreview(const ieee802154soc::RegisterValues& r)
{
    // An empty list prints 0x00 instead of reading a first element that is not there.
    return io::CFormat("FRMFILT0 = 0x%02X\r\n", r.empty() ? 0 : r[0].second);
}

std::string TxPreview(const ieee802154soc::RegisterValues& r)
{
    const int v = r.empty() ? 0 : r[0].second;
    return io::CFormat("FRMCTRL1 = 0x%02X\r\n   SET_RXENMASK_ON_TX = %d\r\n", v, v & 1);
}
} // namespace

const ieee802154soc::PacketRadio& Qx6593PacketRadio()
{
    static const ieee802154soc::PacketRadio radio{
        .chips = "QX6593/6597",
        .strobeSrxon = kStrobeSrxon,
        .strobeStxon = kStrobeStxon,
        .strobeSrfoff = kStrobeSrfoff,
        .strobeSflushrx = kStrobeSflushrx,
        .strobeSflushtx = kStrobeSflushtx,
        .startFlushes = 1,
        // FSMSTAT1: FIFOP set with FIFO clear.
        .overflowRegister = REG_FSMSTAT1,
        .overflowMask = 0xC0,
        .overflowValue = 0x40,
        .overflowFlushes = 1,
        .rxfifocnt = REG_RXFIFOCNT,
        .rssiOffset = kRssiOffset,
        // The packet number, RSSI and status byte after the payload.
        .viewTrailer = 4,
        .pacing = {},
        .txFlushPauseMs = 100,
        .previewAfterEmptyRun = false,
        .numberBoxText = "IEEE 802.15.4 compliant (hex mode only)",
        .numberBoxAddsNumber = false,
    };
    return radio;
}

const ieee802154soc::PacketPanelRegisters& Qx6593PacketRxRegisters()
{
    // The list holds the address with its start value, and RxPreview reads element 0 of such a
    // list, so the register it prints has to stay first.
    static const ieee802154soc::PacketPanelRegisters kRx{{{REG_FRMFILT0, 0x0C}}, &RxPreview};
    return kRx;
}

const ieee802154soc::PacketPanelRegisters& Qx6593PacketTxRegisters()
{
    static const ieee802154soc::PacketPanelRegisters kTx{{{REG_FRMCTRL1, 0x00}}, &TxPreview};
    return kTx;
}

int PacketChannel(std::uint8_t freqctrl)
{
    // Integer division maps a value between two channels to the lower one: 0x0B gives 55 / 5 = 11,
    // 0x0C gives 56 / 5 = 11 and 0x56 gives 130 / 5 = 26. The 0 of a frequency out of range gives
    // 44 / 5 = 8, which the next line turns into 0.
    const int k = (freqctrl + 44) / 5;
    return k >= 11 && k <= 26 ? k : 0;
}

} // namespace vnt::qx6593

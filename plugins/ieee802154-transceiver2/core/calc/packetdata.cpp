/*
 * Supplies the constants, register sets and channel check that the packet RX and TX panels need
 * for the QX6592. Each panel receives a list of address and value pairs together with a preview
 * function, which looks the addresses up in the values it is handed and leaves the formatting to
 * the previews in testregisters.
 */
#include "plugins/ieee802154-transceiver2/core/calc/packetdata.h"

#include "plugins/ieee802154-transceiver2/core/regtable/qx6592regtable.h"

namespace vnt::qx6592 {

namespace {
// The first pair with the address wins; a missing address gives the fallback, so a partial list
// still has a full preview.
std::uint8_t ValueOf(const ieee802154soc::RegisterValues& values, std::uint8_t address, std::uint8_t otherwise)
{
    for (const auto& [a, v] : values)
        if (a == address)
            return v;
    return otherwise;
}

std::string RxPreview(const ieee802154soc::RegisterValues& values)
{
    PacketRxRegisters r;
    r.frmfilt0 = ValueOf(values, REG_FRMFILT0, r.frmfilt0);
    r.ccactrl0 = ValueOf(values, REG_CCACTRL0, r.ccactrl0);
    r.gpioctrl3 = ValueOf(values, REG_GPIOCTRL3, r.gpioctrl3);
    return PacketRxPreview(r);
}

std::string TxPreview(const ieee802154soc::RegisterValues& values)
{
    return PacketTxPreview(ValueOf(values, REG_FSCTRL, kPacketTxFsctrl));
}
} // namespace

const ieee802154soc::PacketRadio& Qx6592PacketRadio()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const ieee802154soc::PacketRadio radio{
        .chips = "QX6592",
        .strobeSrxon = kStrobeSrxon,
        .strobeStxon = kStrobeStxon,
        .strobeSrfoff = kStrobeSrfoff,
        .strobeSflushrx = kStrobeSflushrx,
        .strobeSflushtx = kStrobeSflushtx,
        .startFlushes = 1,
        // EXCFLAG0 bit 6: the RX FIFO overflowed.
        .overflowRegister = REG_EXCFLAG0,
        .overflowMask = 0x40,
        .overflowValue = 0x40,
        .overflowFlushes = 1,
        .rxfifocnt = REG_RXFIFOCNT,
        .failedReadsAllOnes = true,
        .rssiOffset = -70,
        // The RSSI and status bytes the chip appends.
        .viewTrailer = 2,
        .pacing = {.longFrom = 45, .longMsPerByte = 3, .midFloorMs = 100, .shortUpTo = 19, .shortFloorMs = 50},
        .txFlushPauseMs = 0,
        .previewAfterEmptyRun = true,
        .numberBoxText = "Add sequence number",
        .numberBoxAddsNumber = true,
        .payloadTips = false,
    };
    return radio;
}

int PacketChannel(const RegisterList& list)
{
    // FREQCTRL 11 (2405 MHz) gives 55 / 5 = 11 and 86 (2480 MHz) gives 130 / 5 = 26. The division
    // rounds down: 12 to 15 also give 11, while 10 gives 10 and so 0.
    const int k = (list[LIST_FREQCTRL] + 44) / 5;
    return k >= 11 && k <= 26 ? k : 0;
}

ieee802154soc::PacketPanelRegisters Qx6592PacketRxRegisters(std::uint8_t gpioctrl3)
{
    const PacketRxRegisters r;
    return {{{REG_FRMFILT0, r.frmfilt0}, {REG_CCACTRL0, r.ccactrl0}, {REG_GPIOCTRL3, gpioctrl3}}, &RxPreview};
}

ieee802154soc::PacketPanelRegisters Qx6592PacketTxRegisters()
{
    return {{{REG_FSCTRL, kPacketTxFsctrl}}, &TxPreview};
}

} // namespace vnt::qx6592

/*
 * Turns the Normal View's value list and the test settings into ordered register writes, and
 * formats the test registers as preview text. The start paths combine values from the list with
 * the test's own registers, and the extender's five follow at the end when it is in use. The
 * results are plain vectors whose order is the write order, so where an address occurs twice the
 * later entry decides the final value. Nothing here touches the chip or keeps state.
 */
#include "plugins/ieee802154-transceiver2/core/calc/testregisters.h"

namespace vnt::qx6592 {

namespace {
RegisterWrite Of(const RegisterList& list, int index)
{
    // One index serves both arrays, so kListRegisters and the value list must keep the same LIST_
    // order.
    return {kListRegisters[static_cast<std::size_t>(index)], list[static_cast<std::size_t>(index)]};
}
void AppendExtender(std::vector<RegisterWrite>& w, const RegisterList& list, bool extender)
{
    if (extender)
        for (int i : kExtenderWriteOrder)
            w.push_back(Of(list, i));
}
} // namespace

TxTestRegisters TxTestModeRegisters(int mode, std::uint8_t mdmtest0Base)
{
    TxTestRegisters r;
    r.mdmtest0 = mdmtest0Base;
    // From the base 0x05, mode 0 gives 0x05 | 0x60 = 0x65, and a base of 0x65 stays 0x65. Mode 1
    // turns 0x65 back into 0x65 & 0x0F = 0x05, which clears the bits a mode 0 start had set.
    if (mode == 0)
        r.mdmtest0 = static_cast<std::uint8_t>(mdmtest0Base | 0x60);
    else if (mode == 1)
        r.mdmtest0 = static_cast<std::uint8_t>(mdmtest0Base & 0x0F);
    return r;
}

std::string TxTestModePreview(const TxTestRegisters& r)
{
    return io::CFormat("FRMCTRL0 = 0x%02X\r\n   TX mode -> TX_MODE[1:0] = %d\r\n", r.frmctrl0, r.frmctrl0 & 0x03) +
           io::CFormat("FRMCTRL1 = 0x%02X\r\n   SET_RXENMASK_ON_TX = %d\r\n", r.frmctrl1, r.frmctrl1 & 0x01) +
           io::CFormat("MDMTEST0 = 0x%02X", r.mdmtest0);
}

PacketRxRegisters PacketRxTestRegisters(const std::optional<RegisterList>& normalView, bool extender)
{
    PacketRxRegisters r;
    // Without a valid Normal View there is no extender value to take, so the default stays even
    // with the extender.
    if (extender && normalView)
        r.gpioctrl3 = (*normalView)[LIST_GPIOCTRL3];
    return r;
}

std::string PacketRxPreview(const PacketRxRegisters& r)
{
    // The default 0x0C is 0000 1100 in binary: the reserved mask is 0, the maximum frame version
    // 3, and both the coordinator and the filter bit are 0.
    const int f = r.frmfilt0;
    return io::CFormat("FRMFLT0 = 0x%02X\r\n", f) +
           io::CFormat("  -> FCF_RESERVED_MASK[2:0] = %d\r\n", (f >> 4) & 0x07) +
           io::CFormat("  -> MAX_FRAME_VERSION[1:0] = %d\r\n", (f >> 2) & 0x03) +
           io::CFormat("  -> PAN_COORDINATOR = %d\r\n", (f >> 1) & 0x01) +
           io::CFormat("  -> FRAME_FILTER_EN = %d\r\n", f & 0x01) + io::CFormat("CCACTRL0 = 0x%02X\r\n", r.ccactrl0) +
           io::CFormat("GPIOCTRL3 = 0x%02X\r\n", r.gpioctrl3);
}

std::string PacketTxPreview(std::uint8_t fsctrl)
{
    // Four fields of two bits each: 0x15 is 00 01 01 01, shown as 0, 1, 1 and 1.
    return io::CFormat("FSCTRL = 0x%02X\r\n", fsctrl) +
           io::CFormat("  -> PRE_CURRENT[7:6] = %d\r\n  -> LODIV_BUF_CURRENT_TX[5:4] = %d\r\n  -> "
                       "LODIV_BUF_CURRENT_RX[3:2] = %d\r\n  -> LODIV_CURRENT[1:0] = %d\r\n",
                       (fsctrl >> 6) & 3, (fsctrl >> 4) & 3, (fsctrl >> 2) & 3, fsctrl & 3);
}

std::vector<RegisterWrite> NormalViewWrites(const RegisterList& list, bool extender)
{
    // Gives 12 writes, or 17 with the extender.
    std::vector<RegisterWrite> w;
    for (int i : kFixedWriteOrder)
        w.push_back(Of(list, i));
    AppendExtender(w, list, extender);
    return w;
}

std::vector<RegisterWrite> ResetAndWriteTestWrites(const TestPart& test, bool extender)
{
    switch (test.testTab) {
    case TEST_TAB_TX_MODES:
        return {{REG_FRMCTRL0, test.tx.frmctrl0}, {REG_FRMCTRL1, test.tx.frmctrl1}, {REG_MDMTEST0, test.tx.mdmtest0}};
    case TEST_TAB_PACKET_RX:
        if (extender) // the extender's GPIOCTRL3 is written with the Normal View's registers
            return {{REG_FRMFILT0, test.rx.frmfilt0}, {REG_CCACTRL0, test.rx.ccactrl0}};
        return {{REG_FRMFILT0, test.rx.frmfilt0}, {REG_GPIOCTRL3, test.rx.gpioctrl3}, {REG_CCACTRL0, test.rx.ccactrl0}};
    // The packet TX tab adds no registers here; its FSCTRL value is written by
    // PacketTxStartWrites.
    default: return {};
    }
}

std::vector<RegisterWrite> CopyTestValues(const TestPart& test)
{
    switch (test.testTab) {
    case TEST_TAB_TX_MODES:
        return {{REG_FRMCTRL0, test.tx.frmctrl0}, {REG_FRMCTRL1, test.tx.frmctrl1}, {REG_MDMTEST0, test.tx.mdmtest0}};
    case TEST_TAB_PACKET_RX:
        // GPIOCTRL3 is listed with or without the extender, unlike in ResetAndWriteTestWrites;
        // PacketRxTestRegisters has already chosen the value.
        return {{REG_FRMFILT0, test.rx.frmfilt0}, {REG_CCACTRL0, test.rx.ccactrl0}, {REG_GPIOCTRL3, test.rx.gpioctrl3}};
    default: return {};
    }
}

std::vector<RegisterWrite> TxTestStartWrites(const RegisterList& list, bool extender, const TxTestRegisters& tx)
{
    std::vector<RegisterWrite> w;
    for (int i : kFixedWriteOrder)
        w.push_back(Of(list, i));
    w.push_back({REG_FRMCTRL0, tx.frmctrl0});
    w.push_back({REG_FRMCTRL1, tx.frmctrl1});
    w.push_back({REG_MDMTEST0, tx.mdmtest0});
    AppendExtender(w, list, extender);
    return w;
}

std::vector<RegisterWrite> PacketRxStartWrites(const RegisterList& list, bool extender, const PacketRxRegisters& rx)
{
    // Spelled out instead of looping over kFixedWriteOrder, because the frame filter and CCA
    // registers sit between the list's entries. A change to that array does not reach this path.
    std::vector<RegisterWrite> w = {Of(list, LIST_FREQCTRL),     Of(list, LIST_MDMCTRL0),     Of(list, LIST_MDMCTRL1),
                                    {REG_FRMFILT0, rx.frmfilt0}, {REG_CCACTRL0, rx.ccactrl0}, Of(list, LIST_RXCTRL),
                                    Of(list, LIST_FSCTRL),       Of(list, LIST_FSCAL1),       Of(list, LIST_AGCCTRL1),
                                    Of(list, LIST_ADCTEST0)};
    // GPIOCTRL3 has one source per case: the list's extender entries, or the test's value when
    // there is no extender.
    if (extender)
        AppendExtender(w, list, true);
    else
        w.push_back({REG_GPIOCTRL3, rx.gpioctrl3});
    return w;
}

std::vector<RegisterWrite> PacketTxStartWrites(const RegisterList& list, bool extender)
{
    std::vector<RegisterWrite> w;
    for (int i : kFixedWriteOrder)
        w.push_back(Of(list, i));
    // Must follow the loop, which writes the list's own FSCTRL value; the test's 0x15 has to be
    // the last one written.
    w.push_back({REG_FSCTRL, kPacketTxFsctrl});
    AppendExtender(w, list, extender);
    return w;
}

} // namespace vnt::qx6592

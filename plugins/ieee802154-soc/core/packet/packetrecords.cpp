/*
 * Turns the packet panels' settings into fixed-size records and back, and supplies their register
 * values with the text that explains them. Encoder and decoder must walk the fields in the same
 * order, since a record carries no names or tags. Each register list is paired with a preview that
 * reads values by position, so a change of order in one needs the same change in the other.
 */
#include "plugins/ieee802154-soc/core/packet/packetrecords.h"

#include <algorithm>

namespace vnt::ieee802154soc {

io::Bytes Encode(const PacketRxRecord& r)
{
    io::RecordWriter w;
    // The two zero words hold the place of the unused fields and keep the record at 6 * 4 = 24
    // bytes.
    w.U32(r.maxPayload).U32(r.count).U32(r.format).U32(0).U32(0).U32(r.manualInit);
    return w.data();
}

PacketRxRecord DecodePacketRx(std::span<const std::uint8_t> data)
{
    // Starts from the defaults; the chain of && stops at the first failed read, so fields after
    // that point keep them and no error is reported.
    PacketRxRecord r;
    io::RecordReader in(data.data(), data.size());
    std::uint32_t unused = 0;
    in.U32(r.maxPayload) && in.U32(r.count) && in.U32(r.format) && in.U32(unused) && in.U32(unused) &&
        in.U32(r.manualInit);
    return r;
}

io::Bytes Encode(const PacketTxRecord& r)
{
    io::RecordWriter w;
    w.U32(r.payloadSize).U32(r.count).U32(r.source);
    // The text is cut to 121 characters inside a 124-byte field, which gives 12 + 124 + 8 = 144
    // bytes in all.
    w.FixedString(std::string_view(r.text).substr(0, kPacketTxTextMax), kPacketTxTextField);
    w.U32(r.manualInit).U32(r.numberBox);
    return w.data();
}

PacketTxRecord DecodePacketTx(std::span<const std::uint8_t> data)
{
    PacketTxRecord r;
    io::RecordReader in(data.data(), data.size());
    // The text is read at its full field width, whatever its length, so that the next word read is
    // manualInit.
    in.U32(r.payloadSize) && in.U32(r.count) && in.U32(r.source) && in.FixedString(r.text, kPacketTxTextField) &&
        in.U32(r.manualInit) && in.U32(r.numberBox);
    return r;
}

namespace {

// Both bit numbers are inclusive: Bits(0xE2, 7, 6) shifts to 3 and masks with 3, giving 3.
int Bits(std::uint8_t v, int high, int low)
{
    return (v >> low) & ((1 << (high - low + 1)) - 1);
}

std::string Fsmtc1Lines(std::uint8_t v)
{
    return io::CFormat("FSMTC1 = 0x%02X\r\n  -> ABORTRX_ON_SRXON = %d\r\n  -> RX_INTERRUPTED = %d\r\n  -> "
                       "AUTO_TX2RX_OFF = %d\r\n  -> RX2RX_TIME_OFF = %d\r\n  -> PENDING_OR = %d\r\n  -> "
                       "ACCEPT_ACKPKT = %d\r\n",
                       v, Bits(v, 5, 5), Bits(v, 4, 4), Bits(v, 3, 3), Bits(v, 2, 2), Bits(v, 1, 1), Bits(v, 0, 0));
}

std::string RxPreview(const RegisterValues& r)
{
    // A position beyond the list reads as 0, so a short list still gives a full preview.
    const auto v = [&](std::size_t i) { return i < r.size() ? r[i].second : std::uint8_t{0}; };
    std::string s = io::CFormat("MDMCTRL0H = 0x%02X\r\n  -> PAN_COORDINATOR = %d\r\n  -> ADR_DECODE = %d\r\n  -> "
                                "CCA_HYST[2:0] = %d\r\n",
                                v(0), Bits(v(0), 4, 4), Bits(v(0), 3, 3), Bits(v(0), 2, 0));
    s += io::CFormat("MDMCTRL0L = 0x%02X\r\n  -> CCA_MODE[1:0] = %d\r\n  -> AUTOCRC = %d\r\n  -> AUTOACK = %d\r\n  -> "
                     "PREAMBLE_LENGTH[3:0] = %d\r\n",
                     v(1), Bits(v(1), 7, 6), Bits(v(1), 5, 5), Bits(v(1), 4, 4), Bits(v(1), 3, 0));
    s += io::CFormat("MDMCTRL1H = 0x%02X\r\n  -> CORR_THR[4:0] = %d\r\n", v(2), Bits(v(2), 4, 0));
    s += io::CFormat("MDMCTRL1L = 0x%02X\r\n  -> DEMOD_AVG_MODE = %d\r\n  -> MODULATION_MODE = %d\r\n  -> "
                     "TX_MODE[1:0] = %d\r\n",
                     v(3), Bits(v(3), 5, 5), Bits(v(3), 4, 4), Bits(v(3), 3, 2));
    s += io::CFormat("RXCTRL0H = 0x%02X\r\n  -> RXMIXBUF_CUR[1:0] = %d\r\n  -> HIGH_LNA_GAIN[1:0] = %d\r\n  -> "
                     "MED_LNA_GAIN[1:0] = %d\r\n",
                     v(4), Bits(v(4), 5, 4), Bits(v(4), 3, 2), Bits(v(4), 1, 0));
    s += io::CFormat("RXCTRL0L = 0x%02X\r\n  -> LOW_LNA_GAIN[1:0] = %d\r\n  -> HIGH_LNA_CURRENT[1:0] = %d\r\n  -> "
                     "MED_LNA_CURRENT[1:0] = %d\r\n  -> LOW_LNA_CURRENT[1:0] = %d\r\n",
                     v(5), Bits(v(5), 7, 6), Bits(v(5), 5, 4), Bits(v(5), 3, 2), Bits(v(5), 1, 0));
    // FSMTC1 is seventh in the RX list, after the two RXCTRL0 registers.
    return s + Fsmtc1Lines(v(6));
}

std::string TxPreview(const RegisterValues& r)
{
    const auto v = [&](std::size_t i) { return i < r.size() ? r[i].second : std::uint8_t{0}; };
    std::string s = io::CFormat("MDMCTRL0H = 0x%02X\r\n  -> PAN_COORDINATOR = %d\r\n", v(0), Bits(v(0), 4, 4));
    s += io::CFormat("MDMCTRL0L = 0x%02X\r\n  -> PREAMBLE_LENGTH[3:0] = %d\r\n", v(1), Bits(v(1), 3, 0));
    s += io::CFormat("MDMCTRL1H = 0x%02X\r\n  -> CORR_THR[4:0] = %d\r\n", v(2), Bits(v(2), 4, 0));
    s += io::CFormat("MDMCTRL1L = 0x%02X\r\n  -> MODULATION_MODE = %d\r\n  -> TX_MODE[1:0] = %d\r\n", v(3),
                     Bits(v(3), 4, 4), Bits(v(3), 3, 2));
    // The TX list has no RXCTRL0 registers, so FSMTC1 is fifth here.
    return s + Fsmtc1Lines(v(4));
}

} // namespace

const PacketPanelRegisters& Qx6583PacketRxRegisters()
{
    // The order must match v(0) to v(6) in RxPreview.
    static const PacketPanelRegisters kRx{{{0xDF02, 0x02},
                                           {0xDF03, 0xE2},
                                           {0xDF04, 0x30},
                                           {0xDF05, 0x00},
                                           {0xDF0C, 0x32},
                                           {0xDF0D, 0xF5},
                                           {0xDF54, 0x29}},
                                          RxPreview};
    return kRx;
}

const PacketPanelRegisters& Qx6583PacketTxRegisters()
{
    // The order must match v(0) to v(4) in TxPreview.
    static const PacketPanelRegisters kTx{
        {{0xDF02, 0x02}, {0xDF03, 0xE2}, {0xDF04, 0x00}, {0xDF05, 0x0C}, {0xDF54, 0x29}}, TxPreview};
    return kTx;
}

} // namespace vnt::ieee802154soc

/*
 * Converts the window's records to and from fixed byte layouts, where the order of the calls is
 * the file format. A decoder must therefore read in the same order and widths as its encoder
 * writes. Reads are chained with &&, so short data ends the chain and the later fields keep their
 * defaults.
 */
#include "plugins/ieee802154-transceiver/core/calc/qx6559records.h"

namespace vnt::qx6559 {

io::Bytes Encode(const NormalViewRecord& r)
{
    io::RecordWriter w;
    w.U32(r.frequency).U32(r.powerItem).U32(r.channelItem).U32(r.testTab);
    return w.data();
}

io::Bytes Encode(const TxTestModeRecord& r)
{
    io::RecordWriter w;
    w.I32(r.mode);
    return w.data();
}

io::Bytes Encode(const PacketRxRecord& r)
{
    io::RecordWriter w;
    w.U32(r.maxPayload).U32(r.count).U32(r.format).U32(r.manualInit);
    return w.data();
}

io::Bytes Encode(const PacketTxRecord& r)
{
    io::RecordWriter w;
    // The layout is 12 bytes of numbers, 122 of text, 2 zero bytes and 8 of flags, which makes the
    // 144 of kPacketTxRecordSize.
    w.I32(r.payloadSize).I32(r.count).I32(r.source).FixedString(r.text, kPacketTxTextField).Zeros(2);
    w.U32(r.manualInit).U32(r.compliant);
    return w.data();
}

NormalViewRecord DecodeNormalView(std::span<const std::uint8_t> data)
{
    NormalViewRecord r;
    io::RecordReader in(data.data(), data.size());
    in.U32(r.frequency) && in.U32(r.powerItem) && in.U32(r.channelItem) && in.U32(r.testTab);
    return r;
}

TxTestModeRecord DecodeTxTestMode(std::span<const std::uint8_t> data)
{
    TxTestModeRecord r;
    io::RecordReader in(data.data(), data.size());
    in.I32(r.mode);
    return r;
}

PacketRxRecord DecodePacketRx(std::span<const std::uint8_t> data)
{
    PacketRxRecord r;
    io::RecordReader in(data.data(), data.size());
    in.U32(r.maxPayload) && in.U32(r.count) && in.U32(r.format) && in.U32(r.manualInit);
    return r;
}

PacketTxRecord DecodePacketTx(std::span<const std::uint8_t> data)
{
    PacketTxRecord r;
    io::RecordReader in(data.data(), data.size());
    if (in.I32(r.payloadSize) && in.I32(r.count) && in.I32(r.source)) {
        std::string text;
        // The field's last byte ends the text whatever the file holds there.
        if (in.FixedString(text, kPacketTxTextField - 1)) {
            r.text = text;
            // Three bytes are skipped: the text field's last byte, left unread above, and the two
            // zero bytes. That puts manualInit at offset 136, where Encode wrote it.
            in.Skip(3) && in.U32(r.manualInit) && in.U32(r.compliant);
        }
    }
    return r;
}

} // namespace vnt::qx6559

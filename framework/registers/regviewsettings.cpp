#include "framework/registers/regviewsettings.h"

namespace {
constexpr std::size_t kUnusedValueBytes = (256 - CRegisterViewSettings::kStoredRegisters) * 4;
constexpr std::size_t kUnusedPanelBytes = 95;
} // namespace

vnt::io::Bytes CRegisterViewSettings::ToBytes() const
{
    vnt::io::RecordWriter w;
    for (std::uint32_t s : selected)
        w.U32(s);
    for (std::uint32_t v : edited)
        w.U32(v);
    w.Zeros(kUnusedValueBytes);
    w.I32(firstShown);
    w.FixedString(txFifoText, kTxTextSize);
    w.FixedString(lengthText, kLengthTextSize);
    w.Raw(paTable.data(), paTable.size());
    w.Zeros(kUnusedPanelBytes);
    w.U32(insertLength);
    return w.data();
}

bool CRegisterViewSettings::FromBytes(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < kSize)
        return false;
    CRegisterViewSettings r;
    vnt::io::RecordReader in(data, kSize);
    for (std::uint32_t& s : r.selected)
        in.U32(s);
    for (std::uint32_t& v : r.edited)
        in.U32(v);
    in.Skip(kUnusedValueBytes);
    in.I32(r.firstShown);
    in.FixedString(r.txFifoText, kTxTextSize);
    in.FixedString(r.lengthText, kLengthTextSize);
    in.Raw(r.paTable.data(), r.paTable.size());
    in.Skip(kUnusedPanelBytes);
    in.U32(r.insertLength);
    if (!in.ok())
        return false;
    // A field filled to its last byte has no terminator in the file: the last byte is dropped.
    if (r.txFifoText.size() > kTxTextSize - 1)
        r.txFifoText.resize(kTxTextSize - 1);
    if (r.lengthText.size() > kLengthTextSize - 1)
        r.lengthText.resize(kLengthTextSize - 1);
    *this = r;
    return true;
}

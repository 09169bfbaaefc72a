/*
 * Converts the record to and from its byte block, field by field in the same order both ways, so a
 * change to one direction must be mirrored in the other. For a layout other than the default,
 * SetLayout has to run before FromBytes, because the number of kept values and the record size
 * come from the object, not from the bytes.
 */
#include "framework/registers/regviewsettings.h"

#include <algorithm>

namespace {
// Fills the standard panel part up to 312 bytes (200 + 5 + 8 + 95 + 4), which with the 1,076-byte
// head makes 1,388.
constexpr std::size_t kUnusedPanelBytes = 95;
} // namespace

void CRegisterViewSettings::SetLayout(std::size_t keptValues, std::size_t size)
{
    edited.resize(std::min<std::size_t>(keptValues, kValueSlots), 0);
    recordSize = std::max(size, kHeadSize);
    panelPart.resize(IsStandard() ? 0 : recordSize - kHeadSize, 0);
}

vnt::io::Bytes CRegisterViewSettings::ToBytes() const
{
    vnt::io::RecordWriter w;
    for (std::uint32_t s : selected)
        w.U32(s);
    const std::size_t kept = std::min<std::size_t>(edited.size(), kValueSlots);
    for (std::size_t i = 0; i < kept; ++i)
        w.U32(edited[i]);
    // With 64 values kept, 192 empty slots or 768 zero bytes follow, so firstShown stays at offset
    // 1072 whatever the layout.
    w.Zeros((kValueSlots - kept) * 4);
    w.I32(firstShown);
    if (IsStandard()) {
        w.FixedString(txFifoText, kTxTextSize);
        w.FixedString(lengthText, kLengthTextSize);
        w.Raw(paTable.data(), paTable.size());
        w.Zeros(kUnusedPanelBytes);
        w.U32(insertLength);
        return w.data();
    }
    vnt::io::Bytes out = w.data();
    const std::size_t panel = recordSize - kHeadSize;
    const std::size_t have = std::min(panel, panelPart.size());
    out.insert(out.end(), panelPart.begin(), panelPart.begin() + static_cast<std::ptrdiff_t>(have));
    out.insert(out.end(), panel - have, 0);
    return out;
}

bool CRegisterViewSettings::FromBytes(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < recordSize)
        return false;
    // Decoding into a copy leaves this record untouched on failure and carries its layout over:
    // the size of edited decides how many values are read.
    CRegisterViewSettings r = *this;
    vnt::io::RecordReader in(data, recordSize);
    for (std::uint32_t& s : r.selected)
        in.U32(s);
    for (std::uint32_t& v : r.edited)
        in.U32(v);
    in.Skip((kValueSlots - r.edited.size()) * 4);
    in.I32(r.firstShown);
    if (!IsStandard()) {
        if (!in.ok())
            return false;
        r.panelPart.assign(data + kHeadSize, data + recordSize);
        *this = r;
        return true;
    }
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

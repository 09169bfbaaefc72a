/*
 * Turns the three packet test settings records into flat byte blocks and back. Two templates carry
 * the numeric fields as consecutive 32-bit words, and the TX record appends its fixed text area
 * behind them. The field lists in each ToBytes and FromBytes pair are the stored layout, so both
 * must name the same fields in the same order.
 */
#include "plugins/subghz/ui/packettests/packettestrecords.h"

#include <algorithm>

namespace {

template <std::size_t N>
vnt::io::Bytes WriteWords(const std::array<std::int32_t, N>& words)
{
    vnt::io::RecordWriter w;
    for (auto v : words)
        w.I32(v);
    return w.data();
}

template <std::size_t N>
bool ReadWords(vnt::io::RecordReader& r, std::array<std::int32_t*, N> fields)
{
    // Words land here first, so a read that fails part way leaves the caller's fields untouched.
    std::array<std::int32_t, N> words{};
    for (auto& v : words)
        r.I32(v);
    if (!r.ok())
        return false;
    for (std::size_t i = 0; i < N; ++i)
        *fields[i] = words[i];
    return true;
}

} // namespace

vnt::io::Bytes CPacketRxSettings::ToBytes() const
{
    return WriteWords<11>({syncMode, crc, fifoAutoflush, manualInit, fec, packetLength, packetCount, viewFormat,
                           addressConfig, lengthConfig, address});
}

bool CPacketRxSettings::FromBytes(const std::uint8_t* data, std::size_t size)
{
    if (size < kSize)
        return false;
    vnt::io::RecordReader r(data, size);
    return ReadWords<11>(r, {&syncMode, &crc, &fifoAutoflush, &manualInit, &fec, &packetLength, &packetCount,
                             &viewFormat, &addressConfig, &lengthConfig, &address});
}

vnt::io::Bytes CPacketTxSettings::ToBytes() const
{
    auto b = WriteWords<11>({preambleCount, syncWord, lengthConfig, address, addressEnable, fec, crc, manualInit,
                             packetLength, packetCount, payloadKind});
    b.insert(b.end(), payloadText.begin(), payloadText.end());
    return b;
}

bool CPacketTxSettings::FromBytes(const std::uint8_t* data, std::size_t size)
{
    if (size < kSize)
        return false;
    vnt::io::RecordReader r(data, size);
    // Numbers and text are read in two steps, so a scratch record keeps *this whole if the second
    // fails.
    CPacketTxSettings s;
    // textLimit is not in the block; without this the assignment below would reset it to 59.
    s.textLimit = textLimit;
    if (!ReadWords<11>(r, {&s.preambleCount, &s.syncWord, &s.lengthConfig, &s.address, &s.addressEnable, &s.fec, &s.crc,
                           &s.manualInit, &s.packetLength, &s.packetCount, &s.payloadKind}) ||
        !r.Raw(s.payloadText.data(), s.payloadText.size()))
        return false;
    *this = s;
    return true;
}

void CPacketTxSettings::SetPayloadText(std::string_view text)
{
    // One byte stays free for the NUL: an 80-character text keeps 59 by default, and 80 under a
    // limit of 400.
    const std::size_t n = std::min({text.size(), textLimit, payloadText.size() - 1});
    // text must not view payloadText itself, which is wiped before the copy.
    payloadText.fill(0);
    std::copy_n(text.begin(), n, payloadText.begin());
}

vnt::io::Bytes CPerTestSettings::ToBytes() const
{
    return WriteWords<9>({mode, lengthIndex, countIndex, unitId, preambleCount, syncWord, fec, crc, manualInit});
}

bool CPerTestSettings::FromBytes(const std::uint8_t* data, std::size_t size)
{
    if (size < kSize)
        return false;
    vnt::io::RecordReader r(data, size);
    return ReadWords<9>(
        r, {&mode, &lengthIndex, &countIndex, &unitId, &preambleCount, &syncWord, &fec, &crc, &manualInit});
}

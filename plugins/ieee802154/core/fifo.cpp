/*
 * Translates between byte sequences and the register words that carry them through the FIFOs, and
 * packs the memory view's two texts into a fixed-size record. The memory view's write is built
 * from two separate TxFifoWrites calls, whose order is the order in which the bytes enter the
 * FIFO.
 */
#include "plugins/ieee802154/core/fifo.h"

#include <algorithm>
#include <string>

#include "framework/regdesc/regdesc.h"
#include "plugins/ieee802154/core/packetcheck.h"

namespace vnt::ieee802154 {

std::vector<RegisterWrite> TxFifoWrites(std::span<const std::uint8_t> bytes)
{
    std::vector<RegisterWrite> writes;
    std::size_t i = 0;
    // Written as i + 1 because size() - 1 would wrap around for empty input, which yields no
    // writes.
    for (; i + 1 < bytes.size(); i += 2)
        writes.push_back({kTxFifoRegister, static_cast<std::uint16_t>(bytes[i] << 8 | bytes[i + 1])});
    // Bytes 01 02 03 give 0x0102 to 0x3E, then 0x3E03 to address 0x00.
    if (i < bytes.size())
        writes.push_back({0x00, static_cast<std::uint16_t>(kTxFifoRegister << 8 | bytes[i])});
    return writes;
}

std::array<std::uint8_t, kFifoSize> RxFifoBytes(std::span<const std::uint16_t, kRxFifoReads> words)
{
    std::array<std::uint8_t, kFifoSize> bytes{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(words[i] >> 8);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] & 0xFF);
    }
    return bytes;
}

std::optional<std::vector<RegisterWrite>> MemoryViewTxFifoWrites(std::string_view text)
{
    std::array<std::uint8_t, kFifoSize> data{};
    const int n = ParseHexBytes(text, data.data(), data.size());
    // The largest payload is 126 bytes, since 126 + 2 still satisfies this limit.
    if (n == 0 || static_cast<std::size_t>(n) + 2 > kFifoSize)
        return std::nullopt;
    const std::uint8_t length = static_cast<std::uint8_t>(n + 2);
    // A lone byte takes the one-byte path, so the payload's pairing starts afresh: AA BB gives
    // 0x3E04 to address 0x00, then 0xAABB to 0x3E.
    auto writes = TxFifoWrites({&length, 1});
    const auto payload = TxFifoWrites({data.data(), static_cast<std::size_t>(n)});
    writes.insert(writes.end(), payload.begin(), payload.end());
    return writes;
}

io::Bytes EncodeMemoryViewRecord(const MemoryViewRecord& record)
{
    io::RecordWriter w;
    // These widths fix the offsets 0 and 200 that DecodeMemoryViewRecord reads from.
    w.FixedString(record.txText, 200).FixedString(record.lengthText, 5);
    return w.data();
}

MemoryViewRecord DecodeMemoryViewRecord(std::span<const std::uint8_t> data)
{
    MemoryViewRecord record;
    const auto text = [&data](std::size_t offset, std::size_t size) {
        // subspan must not start beyond the data, so a missing field ends here as empty text.
        if (offset >= data.size())
            return std::string();
        // The last byte of each field is the terminator, whatever the file holds there.
        const auto field = data.subspan(offset, std::min(size - 1, data.size() - offset));
        std::string s(field.begin(), field.end());
        // With no NUL found, find returns npos and substr keeps the whole field.
        return s.substr(0, s.find('\0'));
    };
    record.txText = text(0, 200);
    record.lengthText = text(200, 5);
    return record;
}

int TxDataByteCount(std::string_view text)
{
    // No buffer is passed because only the count is wanted.
    return ParseHexBytes(text, nullptr, 0);
}

bool TxLengthAccepted(std::string_view lengthText, int maxLength)
{
    const int value = LeadingDecimal(lengthText);
    return value >= 1 && value <= maxLength;
}

} // namespace vnt::ieee802154

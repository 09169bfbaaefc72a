/*
 * Converts register slots to and from the fixed-length text records of the register files, and
 * reads the two-digit edits. Two digit rules live side by side: the edits and byte records use a
 * strict one that keeps the old value on a bad digit, the word file a lenient one that converts
 * everything. Because readers find values by position, the writers mask each field to its width.
 */
#include "oldstudio/core/regedit.h"

#include <cstdio>

#include "platform/fileio.h"

namespace vnt::old {

namespace {
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The word file's digit rule: every character converts, none is refused.
std::uint32_t LenientDigit(std::uint8_t c)
{
    // A result can exceed 15 ('G' gives 23) and characters below '0' wrap to huge unsigned values,
    // so callers that need a fixed width must mask what LenientHex returns.
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10u;
    if (c > 0x60)
        return c - 0x57u;
    return static_cast<std::uint32_t>(c - 0x30);
}
} // namespace

int ParseHexByte(std::string_view text)
{
    if (text.size() < 2)
        return -1;
    const int hi = HexDigit(text[0]), lo = HexDigit(text[1]);
    // Characters after the second are ignored: "7fz" gives 127.
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

std::uint32_t TakeHexEdit(std::string_view text, std::uint32_t current)
{
    const int v = ParseHexByte(text);
    return v < 0 ? current : static_cast<std::uint32_t>(v);
}

std::string HexByteText(std::uint32_t value)
{
    char buf[3];
    // The mask guarantees two digits, which with the terminator fill the buffer exactly.
    std::snprintf(buf, sizeof buf, "%02x", value & 0xFFu);
    return buf;
}

std::string EepRecordsText(std::span<const std::uint32_t> slots)
{
    std::vector<EepRecord> records;
    for (std::size_t i = 0; i < slots.size(); ++i)
        records.push_back({static_cast<std::uint32_t>(i), slots[i]});
    return EepRecordsText(records);
}

std::string EepRecordsText(std::span<const EepRecord> records)
{
    std::string out;
    char buf[16];
    for (const EepRecord& r : records) {
        std::snprintf(buf, sizeof buf, "%02X:%02X\r\n", r.address & 0xFFu, r.value & 0xFFu);
        out += buf;
    }
    return out;
}

bool ReadEepRecords(std::span<const std::uint8_t> data, std::span<std::uint32_t> slots)
{
    if (data.size() < slots.size() * kEepRecordBytes)
        return false;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // The value follows two address digits and the colon, hence the 3.
        const char* p = reinterpret_cast<const char*>(data.data()) + kEepRecordBytes * i + 3;
        slots[i] = TakeHexEdit(std::string_view(p, 2), slots[i]);
    }
    return true;
}

std::string WordEepText(std::span<const std::uint32_t, 8> words)
{
    std::string out;
    char buf[16];
    for (unsigned i = 0; i < 8; ++i) {
        std::snprintf(buf, sizeof buf, "%02X:%04X\r\n", i, words[i] & 0xFFFFu);
        out += buf;
    }
    return out;
}

bool ReadWordEep(std::span<const std::uint8_t> data, std::span<std::uint32_t, 8> words)
{
    // The last digits end at 9 * 7 + 3 + 4 = 70, so the final CR LF may be absent.
    if (data.size() < kWordEepMinBytes)
        return false;
    for (std::size_t i = 0; i < 8; ++i) {
        const std::uint32_t v = LenientHex(data, 9 * i + 3, 4);
        // Bits 15-13 of a frame carry the register number: a word keeps to its 13 bits.
        words[i] = v & 0x1FFFu;
    }
    return true;
}

std::uint32_t LenientHex(std::span<const std::uint8_t> data, std::size_t offset, std::size_t digits)
{
    std::uint32_t v = 0;
    // There is no bounds check: the caller must make sure that offset + digits lies within the
    // data.
    for (std::size_t d = 0; d < digits; ++d)
        v = v * 16 + LenientDigit(data[offset + d]);
    return v;
}

bool SaveRegisterFile(const std::filesystem::path& path, std::string_view text)
{
    return io::WriteFileAtomic(path, text);
}

std::optional<std::vector<std::uint8_t>> LoadRegisterFile(const std::filesystem::path& path)
{
    return io::ReadFile(path, 1u << 20);
}

} // namespace vnt::old

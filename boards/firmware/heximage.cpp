#include "boards/firmware/heximage.h"

#include "platform/fileio.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kMaxShift = 24;

constexpr std::array<std::int8_t, 256> MakeHexDigits()
{
    std::array<std::int8_t, 256> t{};
    for (auto& v : t)
        v = -1;
    for (int i = 0; i < 10; ++i)
        t['0' + i] = static_cast<std::int8_t>(i);
    for (int i = 0; i < 6; ++i) {
        t['A' + i] = static_cast<std::int8_t>(10 + i);
        t['a' + i] = static_cast<std::int8_t>(10 + i);
    }
    return t;
}
constexpr std::array<std::int8_t, 256> kHexDigits = MakeHexDigits();
constexpr char kUpperHex[] = "0123456789ABCDEF";

// Buffered character source over a file opened for reading.
class CharSource {
public:
    explicit CharSource(std::FILE* f) : f_(f), buf_(1u << 16) {}
    int Next()
    {
        if (pos_ == end_) {
            end_ = std::fread(buf_.data(), 1, buf_.size(), f_);
            pos_ = 0;
            if (end_ == 0)
                return EOF;
        }
        return buf_[pos_++];
    }
    // Two hexadecimal digits as one byte; false at the end of the file or on any other character.
    bool Byte(std::uint8_t& out)
    {
        const int hi = Next();
        if (hi == EOF || kHexDigits[static_cast<unsigned>(hi)] < 0)
            return false;
        const int lo = Next();
        if (lo == EOF || kHexDigits[static_cast<unsigned>(lo)] < 0)
            return false;
        out = static_cast<std::uint8_t>(kHexDigits[static_cast<unsigned>(hi)] << 4 |
                                        kHexDigits[static_cast<unsigned>(lo)]);
        return true;
    }

private:
    std::FILE* f_;
    std::vector<unsigned char> buf_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

char* PutHexByte(char* p, std::uint8_t v)
{
    p[0] = kUpperHex[v >> 4];
    p[1] = kUpperHex[v & 0x0F];
    return p + 2;
}

void AppendHexByte(std::string& out, std::uint8_t v)
{
    char two[2];
    PutHexByte(two, v);
    out.append(two, 2);
}

// ":" count offset 00 data checksum, built in one line buffer.
void WriteDataRecord(std::string& out, std::uint16_t offset, const std::uint8_t* data, int count)
{
    char line[1 + 8 + 2 * 16 + 2 + 1];
    std::uint8_t sum = static_cast<std::uint8_t>(count + (offset >> 8) + (offset & 0xFF));
    char* p = line;
    *p++ = ':';
    p = PutHexByte(p, static_cast<std::uint8_t>(count));
    p = PutHexByte(p, static_cast<std::uint8_t>(offset >> 8));
    p = PutHexByte(p, static_cast<std::uint8_t>(offset & 0xFF));
    *p++ = '0';
    *p++ = '0';
    for (int i = 0; i < count; ++i) {
        p = PutHexByte(p, data[i]);
        sum = static_cast<std::uint8_t>(sum + data[i]);
    }
    p = PutHexByte(p, static_cast<std::uint8_t>(-sum));
    *p++ = '\n';
    out.append(line, static_cast<std::size_t>(p - line));
}

void WriteExtendedLinearAddressRecord(std::string& out, std::uint32_t base)
{
    const auto hi = static_cast<std::uint8_t>(base >> 24);
    const auto lo = static_cast<std::uint8_t>(base >> 16);
    out += ":02000004";
    AppendHexByte(out, hi);
    AppendHexByte(out, lo);
    AppendHexByte(out, static_cast<std::uint8_t>(-(6 + hi + lo)));
    out += '\n';
}

void WriteEndRecord(std::string& out)
{
    out += ":00000001FF\n";
}

} // namespace

CHexImage* CHexImage::Create(std::uint32_t shift)
{
    if (shift > kMaxShift)
        return nullptr;
    return new CHexImage(shift);
}

CHexImage::~CHexImage() = default;

void CHexImage::Clear()
{
    pages_.clear();
    lastCells_ = nullptr;
    extendedAddressSeen = 0;
}

const CHexImage::Cell* CHexImage::FindPage(std::uint32_t page) const
{
    const auto it = pages_.find(page);
    return it == pages_.end() ? nullptr : it->second.get();
}

CHexImage::Cell* CHexImage::Page(std::uint32_t page)
{
    if (lastCells_ && lastPage_ == page)
        return lastCells_;
    auto& slot = pages_[page];
    if (!slot)
        slot = std::make_unique<Cell[]>(GetPageSize());
    lastPage_ = page;
    lastCells_ = slot.get();
    return lastCells_;
}

bool CHexImage::PageHasSetCell(const Cell* cells) const
{
    const std::uint32_t n = GetPageSize();
    for (std::uint32_t i = 0; i < n; ++i)
        if (cells[i].set)
            return true;
    return false;
}

int CHexImage::FirstUsedPage() const
{
    for (const auto& [page, cells] : pages_)
        if (PageHasSetCell(cells.get()))
            return static_cast<int>(page);
    return -1;
}

int CHexImage::LastUsedPage() const
{
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it)
        if (PageHasSetCell(it->second.get()))
            return static_cast<int>(it->first);
    return -1;
}

int CHexImage::IsPageUsed(int page) const
{
    if (page < 0)
        return 0;
    const Cell* cells = FindPage(static_cast<std::uint32_t>(page));
    return cells && PageHasSetCell(cells) ? 1 : 0;
}

int CHexImage::IsSet(std::uint32_t address) const
{
    const Cell* cells = FindPage(address >> shift_);
    return cells && cells[address & (GetPageSize() - 1)].set ? 1 : 0;
}

int CHexImage::IsAnySet(std::uint32_t first, std::uint32_t last) const
{
    if (first > last)
        return 0;
    const std::uint32_t mask = GetPageSize() - 1;
    const std::uint32_t lastPage = last >> shift_;
    // Only pages that exist are looked at, so a wide range costs no more than the image holds.
    for (auto it = pages_.lower_bound(first >> shift_); it != pages_.end() && it->first <= lastPage; ++it) {
        const std::uint32_t from = it->first == (first >> shift_) ? first & mask : 0;
        const std::uint32_t to = it->first == lastPage ? last & mask : mask;
        for (std::uint32_t i = from; i <= to; ++i)
            if (it->second[i].set)
                return 1;
    }
    return 0;
}

std::uint8_t CHexImage::GetByte(std::uint32_t address) const
{
    const Cell* cells = FindPage(address >> shift_);
    return cells ? cells[address & (GetPageSize() - 1)].value : 0xFF;
}

void CHexImage::ReadBytes(std::uint32_t address, std::uint32_t count, std::uint8_t* buffer) const
{
    const std::uint32_t size = GetPageSize();
    while (count > 0) {
        const std::uint32_t at = address & (size - 1);
        const std::uint32_t n = std::min(count, size - at);
        if (const Cell* cells = FindPage(address >> shift_)) {
            for (std::uint32_t i = 0; i < n; ++i)
                buffer[i] = cells[at + i].value;
        } else {
            std::memset(buffer, 0xFF, n);
        }
        buffer += n;
        address += n;
        count -= n;
    }
}

void CHexImage::SetByte(std::uint32_t address, std::uint8_t value)
{
    Cell& c = GetCell(address);
    c.value = value;
    c.set = 1;
}

CHexImage::Cell& CHexImage::GetCell(std::uint32_t address)
{
    return Page(address >> shift_)[address & (GetPageSize() - 1)];
}

int CHexImage::LoadHexFile(const char* path)
{
    if (!path || !*path)
        return 0;
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return 0;
    CharSource in(f);
    std::uint32_t linearBase = 0;
    std::uint32_t segmentBase = 0;
    long long total = 0;
    bool bad = false;
    std::uint8_t data[255] = {};
    for (;;) {
        int c;
        do {
            c = in.Next();
        } while (c != EOF && c != ':');
        if (c == EOF)
            break;
        // A record cut short or holding anything but hexadecimal digits is bad.
        std::uint8_t count, offHi, offLo, type, checksum;
        if (!in.Byte(count) || !in.Byte(offHi) || !in.Byte(offLo) || !in.Byte(type)) {
            bad = true;
            break;
        }
        std::uint8_t sum = static_cast<std::uint8_t>(count + offHi + offLo + type);
        for (int i = 0; i < count && !bad; ++i) {
            bad = !in.Byte(data[i]);
            sum = static_cast<std::uint8_t>(sum + data[i]);
        }
        if (bad || !in.Byte(checksum) || static_cast<std::uint8_t>(sum + checksum) != 0) {
            bad = true;
            break;
        }
        switch (type) {
        case 0: {
            const std::uint32_t base = linearBase + segmentBase + (static_cast<std::uint32_t>(offHi) << 8 | offLo);
            for (int i = 0; i < count; ++i)
                SetByte(base + static_cast<std::uint32_t>(i), data[i]);
            total += count;
            break;
        }
        case 1: break;
        case 2:
            // An address record without its two address bytes has no meaning.
            bad = count < 2;
            if (!bad)
                segmentBase = (static_cast<std::uint32_t>(data[0]) << 8 | data[1]) * 16u;
            break;
        case 4:
            bad = count < 2;
            if (!bad) {
                linearBase = (static_cast<std::uint32_t>(data[0]) << 8 | data[1]) << 16;
                extendedAddressSeen = 1;
            }
            break;
        case 5: break;
        default: bad = true; break;
        }
        if (bad)
            break;
    }
    std::fclose(f);
    if (bad)
        return 0;
    return static_cast<int>(std::min<long long>(total, INT_MAX));
}

std::string CHexImage::FormatHex(int* dataBytes) const
{
    std::string out;
    // Room for full 16-byte records of every allocated cell: one allocation for a dense image.
    out.reserve(pages_.size() * GetPageSize() * 45 / 16 + 64);
    std::uint32_t linearBase = 0;
    std::uint8_t record[16];
    int n = 0;
    std::uint32_t recordStart = 0;
    long long total = 0;
    const auto flush = [&] {
        if (n > 0)
            WriteDataRecord(out, static_cast<std::uint16_t>(recordStart & 0xFFFF), record, n);
        n = 0;
    };
    const std::uint32_t size = GetPageSize();
    for (const auto& [page, cells] : pages_) {
        const std::uint32_t pageBase = page << shift_;
        for (std::uint32_t i = 0; i < size; ++i) {
            if (!cells[i].set) {
                flush();
                continue;
            }
            const std::uint32_t a = pageBase + i;
            if ((a >> 16) != (linearBase >> 16)) {
                flush();
                linearBase = a & 0xFFFF0000u;
                WriteExtendedLinearAddressRecord(out, linearBase);
            }
            if (n > 0 && recordStart + static_cast<std::uint32_t>(n) != a)
                flush();
            if (n == 0)
                recordStart = a;
            record[n++] = cells[i].value;
            ++total;
            if (n == 16)
                flush();
        }
    }
    flush();
    WriteEndRecord(out);
    if (dataBytes)
        *dataBytes = static_cast<int>(std::min<long long>(total, INT_MAX));
    return out;
}

int CHexImage::WriteHexFile(const char* path)
{
    if (!path || !*path || pages_.empty())
        return 0;
    int written = 0;
    const std::string text = FormatHex(&written);
    // The file is replaced only once the whole text is on disk, so a failed write never leaves a
    // truncated image behind that a later update would take for a good one.
    if (!vnt::io::WriteFileAtomic(path, std::string_view(text)))
        return 0;
    return written;
}

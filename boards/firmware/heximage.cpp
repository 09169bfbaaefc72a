/*
 * Keeps a firmware image as a sparse, ordered map of pages and converts it from and to Intel HEX
 * text. Each page is one block of memory: its data bytes, then one flag bit per byte that tells
 * stored bytes from untouched ones. Loading checks each record and passes its data through
 * StoreBytes to Page, which creates pages on demand; writing walks the pages in order and turns
 * runs of flagged bytes into records. Const lookups go through FindPage and create nothing. Page
 * remembers the last page it returned, so the map must not lose a page without that pointer being
 * reset.
 */
#include "boards/firmware/heximage.h"

#include "platform/fileio.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The largest page is 1 << 24 bytes, or 16 MiB.
constexpr std::uint32_t kMaxShift = 24;

// Built at compile time. Both letter cases map to 10 to 15 and every other character to -1, which
// is why the entries are signed and one lookup both checks and converts a digit.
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
    // The file stays the caller's to close; this class only reads it, in blocks of 64 KiB.
    explicit CharSource(std::FILE* f) : f_(f), buf_(1u << 16) {}
    int Next()
    {
        if (pos_ == end_) {
            end_ = std::fread(buf_.data(), 1, buf_.size(), f_);
            pos_ = 0;
            // A read error ends the input in the same way as the end of the file.
            if (end_ == 0)
                return EOF;
        }
        // The buffer holds unsigned characters, so a 0xFF byte comes back as 255 and cannot be
        // mistaken for EOF.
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

// The two upper-case hexadecimal digits of every byte value.
constexpr std::array<std::array<char, 2>, 256> MakeHexPairs()
{
    std::array<std::array<char, 2>, 256> t{};
    for (int v = 0; v < 256; ++v)
        t[v] = {kUpperHex[v >> 4], kUpperHex[v & 0x0F]};
    return t;
}
constexpr std::array<std::array<char, 2>, 256> kHexPairs = MakeHexPairs();

// Writes no terminator and returns the place for the next character, so calls can be chained; the
// caller makes sure there is room.
char* PutHexByte(char* p, std::uint8_t v)
{
    std::memcpy(p, kHexPairs[v].data(), 2);
    return p + 2;
}

// The longest record the writer makes: ":" count offset type, 16 data bytes, checksum, line end.
constexpr std::size_t kMaxRecordText = 1 + 8 + 2 * 16 + 2 + 1;

// ":" count offset 00 data checksum.
char* PutDataRecord(char* p, std::uint16_t offset, const std::uint8_t* data, int count)
{
    // The sum covers count, offset, type and data, and type 00 adds nothing. Two bytes 0A 0B at
    // 0x0100 give 02 + 01 + 00 + 0A + 0B = 0x18, so the checksum is 0xE8 and the whole record adds
    // up to 0 modulo 256.
    std::uint8_t sum = static_cast<std::uint8_t>(count + (offset >> 8) + (offset & 0xFF));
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
    return p;
}

char* PutExtendedLinearAddressRecord(char* p, std::uint32_t base)
{
    const auto hi = static_cast<std::uint8_t>(base >> 24);
    const auto lo = static_cast<std::uint8_t>(base >> 16);
    std::memcpy(p, ":02000004", 9);
    p += 9;
    p = PutHexByte(p, hi);
    p = PutHexByte(p, lo);
    // The 6 is the count 02 plus the type 04. A base of 0x00010000 gives -(6 + 0 + 1) = 0xF9,
    // hence the record :020000040001F9.
    p = PutHexByte(p, static_cast<std::uint8_t>(-(6 + hi + lo)));
    *p++ = '\n';
    return p;
}

constexpr char kEndRecord[] = ":00000001FF\n";

} // namespace

// Returns null for a shift above the limit; otherwise the caller owns the new image.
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
    // The remembered pointer leads into a page that has just been freed; if it were kept, Page
    // could hand it out again.
    lastData_ = nullptr;
    extendedAddressSeen = 0;
}

const std::uint8_t* CHexImage::FindPage(std::uint32_t page) const
{
    const auto it = pages_.find(page);
    return it == pages_.end() ? nullptr : it->second.get();
}

// Returns the page's data with its flags behind it, creating the page if needed. Runs of accesses
// to one page skip the map lookup.
std::uint8_t* CHexImage::Page(std::uint32_t page)
{
    if (lastData_ && lastPage_ == page)
        return lastData_;
    PageData& slot = pages_[page];
    if (!slot) {
        const std::uint32_t size = GetPageSize();
        slot.reset(new std::uint8_t[size + FlagBytes()]);
        // New bytes read 0xFF, the same value GetByte and ReadBytes give for a page that does not
        // exist, so creating a page does not change what the image reads as.
        std::memset(slot.get(), 0xFF, size);
        std::memset(slot.get() + size, 0, FlagBytes());
    }
    lastPage_ = page;
    lastData_ = slot.get();
    return lastData_;
}

// A page may exist without any stored byte, because GetCell creates pages too. Being in the map is
// therefore not enough to count as used.
bool CHexImage::PageHasSetCell(const std::uint8_t* data) const
{
    const std::uint8_t* flags = data + GetPageSize();
    return std::any_of(flags, flags + FlagBytes(), [](std::uint8_t b) { return b != 0; });
}

int CHexImage::FirstUsedPage() const
{
    for (const auto& [page, data] : pages_)
        if (PageHasSetCell(data.get()))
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
    const std::uint8_t* data = FindPage(static_cast<std::uint32_t>(page));
    return data && PageHasSetCell(data) ? 1 : 0;
}

int CHexImage::IsSet(std::uint32_t address) const
{
    const std::uint8_t* data = FindPage(address >> shift_);
    return data && CellSet(data + GetPageSize(), address & (GetPageSize() - 1)) ? 1 : 0;
}

// Both ends belong to the range, and a reversed range holds nothing.
int CHexImage::IsAnySet(std::uint32_t first, std::uint32_t last) const
{
    if (first > last)
        return 0;
    const std::uint32_t mask = GetPageSize() - 1;
    const std::uint32_t lastPage = last >> shift_;
    // Only pages that exist are looked at, so a wide range costs no more than the image holds.
    for (auto it = pages_.lower_bound(first >> shift_); it != pages_.end() && it->first <= lastPage; ++it) {
        // Only the first and last page of the range are cut short. With 2048-byte pages, 0x07FF to
        // 0x0800 looks at cell 0x7FF of page 0 and cell 0 of page 1.
        const std::uint32_t from = it->first == (first >> shift_) ? first & mask : 0;
        const std::uint32_t to = it->first == lastPage ? last & mask : mask;
        const std::uint8_t* flags = it->second.get() + GetPageSize();
        for (std::uint32_t i = from; i <= to; ++i)
            if (CellSet(flags, i))
                return 1;
    }
    return 0;
}

std::uint8_t CHexImage::GetByte(std::uint32_t address) const
{
    const std::uint8_t* data = FindPage(address >> shift_);
    return data ? data[address & (GetPageSize() - 1)] : 0xFF;
}

// Copies page by page and fills the parts without a page with 0xFF. With 2048-byte pages, 0x20
// bytes from 0x07F0 are read as 16 from page 0 and 16 from page 1.
void CHexImage::ReadBytes(std::uint32_t address, std::uint32_t count, std::uint8_t* buffer) const
{
    const std::uint32_t size = GetPageSize();
    while (count > 0) {
        const std::uint32_t at = address & (size - 1);
        const std::uint32_t n = std::min(count, size - at);
        if (const std::uint8_t* data = FindPage(address >> shift_))
            std::memcpy(buffer, data + at, n);
        else
            std::memset(buffer, 0xFF, n);
        buffer += n;
        address += n;
        count -= n;
    }
}

void CHexImage::SetByte(std::uint32_t address, std::uint8_t value)
{
    StoreBytes(address, &value, 1);
}

void CHexImage::StoreBytes(std::uint32_t address, const std::uint8_t* bytes, std::uint32_t count)
{
    const std::uint32_t size = GetPageSize();
    while (count > 0) {
        const std::uint32_t at = address & (size - 1);
        const std::uint32_t n = std::min(count, size - at);
        std::uint8_t* data = Page(address >> shift_);
        std::memcpy(data + at, bytes, n);
        std::uint8_t* flags = data + size;
        // Each written cell is flagged whatever its value, so a stored 0xFF differs from an
        // untouched byte and is written out again by WriteHexFile. Cell 10 is bit 2 of flag byte
        // 1.
        for (std::uint32_t i = at; i < at + n; ++i)
            flags[i >> 3] = static_cast<std::uint8_t>(flags[i >> 3] | (1u << (i & 7)));
        bytes += n;
        // The address wraps past 0xFFFFFFFF as the cells do.
        address += n;
        count -= n;
    }
}

// Creates the page even if the caller only looks at the cell, but sets no flag here.
CHexImage::Cell CHexImage::GetCell(std::uint32_t address)
{
    const std::uint32_t i = address & (GetPageSize() - 1);
    std::uint8_t* data = Page(address >> shift_);
    return Cell{data[i], Cell::Flag(data + GetPageSize() + (i >> 3), static_cast<std::uint8_t>(1u << (i & 7)))};
}

// Adds to what the image already holds, without clearing it. Returns the number of data bytes in
// the file, counting an address twice if two records store to it, or 0 if the file cannot be
// opened or has a bad record; records before the bad one stay stored.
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
    // The count is a single byte, so 255 is the longest data part a record can have.
    std::uint8_t data[255] = {};
    for (;;) {
        int c;
        // Everything between records is skipped, line ends and other text alike.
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
        // The checksum is tested before the record is acted on, so a damaged record changes
        // neither the image nor the address bases.
        if (bad || !in.Byte(checksum) || static_cast<std::uint8_t>(sum + checksum) != 0) {
            bad = true;
            break;
        }
        switch (type) {
        case 0: {
            // With the other base at 0, offset 0x0010 lands at 0x10010 both after a type 2 record
            // holding 1000 (0x1000 * 16) and after a type 4 record holding 0001 (1 << 16).
            const std::uint32_t base = linearBase + segmentBase + (static_cast<std::uint32_t>(offHi) << 8 | offLo);
            StoreBytes(base, data, count);
            total += count;
            break;
        }
        // The end record does not leave the loop; reading goes on to the end of the file.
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
    // Bad records break out of the loop instead of returning, so the file is closed on every path.
    std::fclose(f);
    if (bad)
        return 0;
    return static_cast<int>(std::min<long long>(total, INT_MAX));
}

int CHexImage::WriteHexFile(const char* path)
{
    if (!path || !*path || pages_.empty())
        return 0;
    vnt::io::AtomicFileWriter file(path);
    // Records are put into a buffer that goes to the file whenever it fills.
    std::vector<char> buffer(1u << 20);
    char* const begin = buffer.data();
    // Between two checks in flush at most an extended address record of 16 characters and a data
    // record of 44 are added, so the 88 characters kept free are enough, also for the end record.
    char* const limit = begin + buffer.size() - 2 * kMaxRecordText;
    char* p = begin;
    std::uint32_t linearBase = 0;
    std::uint8_t record[16];
    int n = 0;
    std::uint32_t recordStart = 0;
    long long total = 0;
    // Turns the collected bytes into a record and starts an empty one. With nothing collected it
    // only checks the buffer, so it may be called at any time.
    const auto flush = [&] {
        if (n > 0)
            p = PutDataRecord(p, static_cast<std::uint16_t>(recordStart & 0xFFFF), record, n);
        n = 0;
        if (p >= limit) {
            file.Write(begin, static_cast<std::size_t>(p - begin));
            p = begin;
        }
    };
    // Pages in rising order, runs of set cells in rising order; a record ends at 16 bytes, at a gap
    // and at a 64 KiB boundary, where an extended linear address record follows.
    const std::uint32_t size = GetPageSize();
    for (const auto& [page, data] : pages_) {
        const std::uint32_t pageBase = page << shift_;
        const std::uint8_t* flags = data.get() + size;
        std::uint32_t i = 0;
        while (i < size) {
            // Whole bytes of flags, all clear or all set, are passed over at once.
            if ((i & 7) == 0 && i + 8 <= size && flags[i >> 3] == 0) {
                i += 8;
                continue;
            }
            if (!CellSet(flags, i)) {
                ++i;
                continue;
            }
            std::uint32_t end = i + 1;
            while (end < size) {
                if ((end & 7) == 0 && end + 8 <= size && flags[end >> 3] == 0xFF)
                    end += 8;
                else if (CellSet(flags, end))
                    ++end;
                else
                    break;
            }
            std::uint32_t a = pageBase + i;
            // The test uses addresses and not pages, so a record can run on from one page into the
            // next when their cells join up.
            if (n > 0 && recordStart + static_cast<std::uint32_t>(n) != a)
                flush();
            total += end - i;
            while (i < end) {
                // The collected bytes belong to the old base and must go out before the new
                // address record. The base starts at 0, so an image within the first 64 KiB gets
                // no such record.
                if ((a >> 16) != (linearBase >> 16)) {
                    flush();
                    linearBase = a & 0xFFFF0000u;
                    p = PutExtendedLinearAddressRecord(p, linearBase);
                }
                if (n == 0)
                    recordStart = a;
                // Records start where a run starts and are not aligned: 40 set cells from 0x1005
                // become records of 16, 16 and 8 bytes.
                const std::uint32_t take =
                    std::min({end - i, 16u - static_cast<std::uint32_t>(n), 0x10000u - (a & 0xFFFFu)});
                std::memcpy(record + n, data.get() + i, take);
                n += static_cast<int>(take);
                i += take;
                a += take;
                if (n == 16)
                    flush();
            }
        }
    }
    // The last record is usually shorter than 16 bytes and is still waiting in record.
    flush();
    std::memcpy(p, kEndRecord, sizeof kEndRecord - 1);
    p += sizeof kEndRecord - 1;
    file.Write(begin, static_cast<std::size_t>(p - begin));
    // The file is replaced only once the whole text is on disk, so a failed write never leaves a
    // truncated image behind that a later update would take for a good one.
    if (!file.Commit())
        return 0;
    return static_cast<int>(std::min<long long>(total, INT_MAX));
}

/*
 * Holds an 8051 code image in memory together with a record of what was written to it, and
 * converts it from and to Intel HEX text. Writes go into the image, into a linked list of address
 * spans and into per-page dirty flags; the HEX writer outputs only the bytes the spans cover. The
 * list hangs from a head node inside Mem8051 that carries no range itself, and AddSpan keeps it
 * sorted, with inclusive ends and no overlapping or touching spans. Mem8051Init must come before
 * all other calls, and Mem8051Destroy releases the flags and spans.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/fileio.h"
#include "platform/userdialogs.h"
#include "pport/qxpport.h"

namespace {

constexpr char kProgrammerErrorTitle[] = "Brelund SPI Programmer Error";

// The number of pages in 64 KB: a pageShift of 9 means 512-byte pages and gives 1 << 7 = 128
// flags. Mem8051Init limits the shift to 0 to 16, which keeps this shift count from going
// negative.
std::uint32_t FlagCount(const Mem8051* mem)
{
    return 1u << (16 - mem->pageShift);
}

// Clips a range to the image; false when nothing of it is left.
bool Clip(std::uint32_t start, int len, std::uint32_t* end)
{
    // A zero or negative len gives n < 1 and is refused. The end is inclusive: start 0x100 with
    // len 16 gives 0x10F.
    const long long n = std::min<long long>(len, static_cast<long long>(MEM8051_IMAGE_SIZE) - start);
    if (n < 1)
        return false;
    *end = start + static_cast<std::uint32_t>(n) - 1;
    return true;
}

// Flags the pages of a written range; ranges past the 64 KB code space have no flags.
void FlagPages(Mem8051* mem, std::uint32_t start, std::uint32_t end)
{
    // Without a flag array, pages are not tracked, while image and spans still work.
    if (!mem->pageFlags)
        return;
    const std::uint32_t count = FlagCount(mem);
    // With 512-byte pages, a write to 0x1F0-0x20F flags pages 0 and 1. dirtyPageCount grows only
    // when a flag is first set, so it equals the number of flagged pages.
    for (std::uint32_t p = start >> mem->pageShift; p <= (end >> mem->pageShift) && p < count; ++p) {
        if (!mem->pageFlags[p]) {
            mem->pageFlags[p] = 1;
            ++mem->dirtyPageCount;
        }
    }
}

// Inserts a range and joins it with its neighbours. With 0x00-0x0F and 0x20-0x2F in the list,
// adding 0x10-0x1F touches both, so they are removed and a single span 0x00-0x2F takes their
// place.
void AddSpan(Mem8051* mem, std::uint32_t start, std::uint32_t end)
{
    Mem8051Span* prev = &mem->spans;
    // Skip spans wholly below the range and not touching it.
    while (prev->next && prev->next->end + 1 < start)
        prev = prev->next;
    // Merge every span that overlaps or touches the range.
    while (prev->next && prev->next->start <= end + 1) {
        Mem8051Span* s = prev->next;
        start = std::min(start, s->start);
        end = std::max(end, s->end);
        prev->next = s->next;
        std::free(s);
    }
    auto* node = static_cast<Mem8051Span*>(std::malloc(sizeof(Mem8051Span)));
    if (!node)
        return;
    node->start = start;
    node->end = end;
    node->next = prev->next;
    prev->next = node;
}

int ShowProgrammerError(const char* format, const char* path)
{
    return vnt::ui::MessageBox(nullptr, QString::fromLatin1(format).arg(QString::fromLocal8Bit(path)),
                               QString::fromLatin1(kProgrammerErrorTitle), vnt::ui::MB_OK);
}

// Returns -1 for a character that is no digit. Callers convert through unsigned char, so bytes
// above 0x7F do not arrive as negative numbers.
int HexDigit(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Two hexadecimal digits; false at the end of the text or on any other character.
bool ReadByte(const std::string& text, std::size_t* pos, std::uint32_t* out)
{
    // The position and the output change only when both digits are valid.
    if (*pos + 2 > text.size())
        return false;
    const int hi = HexDigit(static_cast<unsigned char>(text[*pos]));
    const int lo = HexDigit(static_cast<unsigned char>(text[*pos + 1]));
    if (hi < 0 || lo < 0)
        return false;
    *pos += 2;
    *out = static_cast<std::uint32_t>(hi * 16 + lo);
    return true;
}

// The records of a HEX text into the image; false on a malformed record, a bad checksum or a
// missing end record.
bool ParseHex(const std::string& text, Mem8051* mem)
{
    std::size_t pos = 0;
    for (;;) {
        // Line ends and other text between records are skipped. Running out of text here means
        // that no end record was found.
        while (pos < text.size() && text[pos] != ':')
            ++pos;
        if (pos >= text.size())
            return false;
        ++pos;
        std::uint32_t count = 0, hi = 0, lo = 0, type = 0;
        if (!ReadByte(text, &pos, &count) || !ReadByte(text, &pos, &hi) || !ReadByte(text, &pos, &lo) ||
            !ReadByte(text, &pos, &type))
            return false;
        // The end record finishes parsing at its type byte; its checksum and the text after it are
        // not read.
        if (type == 1)
            return true;
        // Other record types are not interpreted; their bytes land at the address field.
        const std::uint32_t address = hi << 8 | lo;
        // All bytes of a record including the checksum must add up to 0 modulo 256. For
        // ":0100000055AA" the sum is 0x01 + 0x55 = 0x56, and 0x56 + 0xAA = 0x100 passes.
        std::uint32_t sum = count + hi + lo + type;
        // An empty record must not reach AddSpan: at address 0 its end would wrap to 0xFFFFFFFF.
        if (count > 0)
            AddSpan(mem, address, address + count - 1);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t b = 0;
            // A failed read leaves pos in place, so the checksum read below fails on the same
            // characters and the record is rejected.
            if (!ReadByte(text, &pos, &b))
                break;
            mem->image[address + i] = static_cast<std::uint8_t>(b); // address + i < 0x10100
            FlagPages(mem, address + i, address + i);
            sum += b;
        }
        std::uint32_t checksum = 0;
        if (!ReadByte(text, &pos, &checksum) || ((checksum + sum) & 0xFF) != 0)
            return false;
    }
}

void PutHex(std::string& out, std::uint32_t value, int digits)
{
    // Writes the high digit first and pads with zeros: 0x1A with four digits becomes "001A". Bits
    // above the requested digits are dropped.
    static const char kDigits[] = "0123456789ABCDEF";
    for (int d = digits - 1; d >= 0; --d)
        out += kDigits[(value >> (4 * d)) & 0xF];
}

} // namespace

extern "C" {

// Works on uninitialised memory and therefore frees nothing: a Mem8051 already in use must go
// through Mem8051Destroy first, or its flags and spans are leaked.
Mem8051* Mem8051Init(Mem8051* mem, int pageShift)
{
    if (!mem)
        return nullptr;
    // 0xFF is the value of erased flash, so unwritten addresses read as blank.
    std::memset(mem->image, 0xFF, sizeof mem->image);
    mem->pageShift = static_cast<std::uint32_t>(std::clamp(pageShift, 0, 16));
    mem->pageFlags = static_cast<std::uint32_t*>(std::calloc(FlagCount(mem), sizeof(std::uint32_t)));
    mem->dirtyPageCount = 0;
    mem->spans.start = 0;
    mem->spans.end = 0;
    mem->spans.next = nullptr;
    return mem;
}

// Only records the range; image bytes and page flags are unchanged.
Mem8051* Mem8051AddSpan(Mem8051* mem, uint16_t start, int len)
{
    std::uint32_t end = 0;
    if (mem && Clip(start, len, &end))
        AddSpan(mem, start, end);
    return mem;
}

// Removes a range from the span list, leaving image bytes and page flags as they are. Deleting
// 0x140-0x17F from a span 0x100-0x1FF leaves 0x100-0x13F and 0x180-0x1FF.
Mem8051* Mem8051DeleteSpan(Mem8051* mem, uint16_t start, int len)
{
    std::uint32_t end = 0;
    if (!mem || !Clip(start, len, &end))
        return mem;
    Mem8051Span* prev = &mem->spans;
    while (Mem8051Span* s = prev->next) {
        if (s->end < start || s->start > end) {
            prev = s;
        } else if (s->start >= start && s->end <= end) {
            // prev stays where it is, so the loop next looks at the span that followed the removed
            // one.
            prev->next = s->next;
            std::free(s);
        } else if (s->start < start && s->end > end) {
            // The tail is allocated before the span is changed, so a failed allocation leaves this
            // span whole.
            auto* tail = static_cast<Mem8051Span*>(std::malloc(sizeof(Mem8051Span)));
            if (!tail)
                return mem;
            tail->start = end + 1;
            tail->end = s->end;
            tail->next = s->next;
            s->end = start - 1;
            s->next = tail;
            prev = tail;
        } else if (s->start < start) {
            // start is greater than s->start here, hence at least 1, and the subtraction cannot
            // wrap.
            s->end = start - 1;
            prev = s;
        } else {
            s->start = end + 1;
            prev = s;
        }
    }
    return mem;
}

// Frees what the structure owns but not the structure itself, which stays with the caller. The
// pointers are cleared, so a second call is harmless.
void Mem8051Destroy(Mem8051* mem)
{
    if (!mem)
        return;
    std::free(mem->pageFlags);
    mem->pageFlags = nullptr;
    mem->dirtyPageCount = 0;
    std::memset(mem->image, 0xFF, sizeof mem->image);
    Mem8051Span* s = mem->spans.next;
    while (s) {
        Mem8051Span* next = s->next;
        std::free(s);
        s = next;
    }
    mem->spans.next = nullptr;
}

// The part of the range beyond the image is dropped; the copy, the span and the flags all use the
// clipped end.
Mem8051* qxpportWriteTo8051Mem(Mem8051* mem, const uint8_t* buffer, uint16_t addr, int len)
{
    std::uint32_t end = 0;
    if (!mem || !buffer || !Clip(addr, len, &end))
        return mem;
    std::memcpy(mem->image + addr, buffer, end - addr + 1);
    AddSpan(mem, addr, end);
    FlagPages(mem, addr, end);
    return mem;
}

// Bytes of the buffer that correspond to addresses beyond the image keep their old contents.
uint8_t* qxpportReadFrom8051Mem(Mem8051* mem, uint8_t* buffer, uint16_t addr, int len)
{
    std::uint32_t end = 0;
    if (mem && buffer && Clip(addr, len, &end))
        std::memcpy(buffer, mem->image + addr, end - addr + 1);
    return buffer;
}

// The caller owns the result and releases it with Mem8051Destroy followed by free. Failures return
// null, and those in opening or parsing the file also show a message.
Mem8051* qxpportReadHexFile(const char* path, int pageShift)
{
    auto* mem = static_cast<Mem8051*>(std::malloc(sizeof(Mem8051)));
    if (!mem)
        return nullptr;
    Mem8051Init(mem, pageShift);
    std::string text;
    std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) {
        ShowProgrammerError("The hexfile \"%1\" cannot be found!", path ? path : "");
        Mem8051Destroy(mem);
        std::free(mem);
        return nullptr;
    }
    char chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    std::fclose(f);
    // A parse error can leave a partly filled image, so the whole structure is discarded.
    if (!ParseHex(text, mem)) {
        ShowProgrammerError("Error parsing hexfile \"%1\"!\nIt is not a proper HEX-file.", path);
        Mem8051Destroy(mem);
        std::free(mem);
        return nullptr;
    }
    return mem;
}

// Returns 0 on success, otherwise the result of the error message box. A null mem still produces a
// file, holding just the end record.
int qxpportWriteHexFile(Mem8051* mem, const char* path)
{
    std::string out;
    if (mem) {
        for (const Mem8051Span* s = mem->spans.next; s; s = s->next) {
            // A record's address has 16 bits: bytes that no record can start at are left out
            // rather than written at a wrapped address.
            for (std::uint32_t a = s->start; a <= s->end && a <= 0xFFFF;) {
                // Records carry at most 16 bytes: a span 0x0000-0x0013 becomes one record of 16
                // bytes and one of 4.
                const std::uint32_t n = std::min<std::uint32_t>(s->end - a + 1, 16);
                std::uint32_t sum = n + ((a >> 8) & 0xFF) + (a & 0xFF);
                out += ':';
                PutHex(out, n, 2);
                PutHex(out, a & 0xFFFF, 4);
                out += "00";
                for (std::uint32_t i = 0; i < n; ++i) {
                    PutHex(out, mem->image[a + i], 2);
                    sum += mem->image[a + i];
                }
                // The checksum is the two's complement of the sum: 0x56 gives 0xAA. The outer mask
                // turns 0x100 into 0 when the low byte of the sum is zero.
                PutHex(out, (0x100 - (sum & 0xFF)) & 0xFF, 2);
                out += "\r\n";
                a += n;
            }
        }
    }
    // ParseHex accepts a text only when it reaches this end record, so it is written even without
    // spans.
    out += ":00000001FF\r\n";
    if (!path || !*path || !vnt::io::WriteFileAtomic(path, std::string_view(out)))
        return ShowProgrammerError("The hexfile \"%1\" cannot be opened for writing!", path ? path : "");
    return 0;
}

} // extern "C"

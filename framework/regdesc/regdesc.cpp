/*
 * Answers questions about a register description table and does the arithmetic on register bit
 * fields, hex byte texts and mantissa/exponent pairs. A table carries no length: the loops run
 * from row to row until the end mark, and a register's fields are the unbroken run of field rows
 * behind its header. The lookups by address go through FindHeader, and the bit-field readers and
 * writers take their mask from MakeBitMask. Apart from RegisterTable, which owns copied rows,
 * nothing here keeps state between calls.
 */
#include "framework/regdesc/regdesc.h"

#include <cstdio>
#include <cstring>

namespace {

// Scans from the top, so the first of two headers with the same address wins. The table must close
// with a REG_TYPE_END_TABLE row, because nothing else stops the scan.
const REG_DESC_ITEM* FindHeader(const REG_DESC_ITEM* table, std::uint32_t address)
{
    if (table == nullptr)
        return nullptr;
    for (const REG_DESC_ITEM* row = table; row->type != REG_TYPE_END_TABLE; ++row) {
        if (IsRegisterHeader(*row) && row->hi == address)
            return row;
    }
    return nullptr;
}

// Building a std::string from a null pointer is undefined, so rows without a name or help text
// give an empty string here.
std::string Text(const char* s)
{
    return s != nullptr ? std::string(s) : std::string();
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that IsHexDigit has accepted; whatever is no digit or small letter is taken
// as a capital.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

} // namespace

int RegisterValueDigits(std::uint32_t type)
{
    return type == REG_TYPE_32BIT ? 8 : type == REG_TYPE_16BIT ? 4 : 2;
}

// Widening fills the upper byte with zeros, so 0x12 finds only a header at 0x0012 and not one at
// 0x6112.
std::string GetRegisterName(const REG_DESC_ITEM* table, std::uint8_t address)
{
    return GetRegisterName16(table, address);
}

std::string GetRegisterName16(const REG_DESC_ITEM* table, std::uint16_t address)
{
    const REG_DESC_ITEM* header = FindHeader(table, address);
    return header != nullptr ? Text(header->name) : std::string();
}

std::string GetRegisterHelp(const REG_DESC_ITEM* table, std::uint8_t address)
{
    return GetRegisterHelp16(table, address);
}

std::string GetRegisterHelp16(const REG_DESC_ITEM* table, std::uint16_t address)
{
    const REG_DESC_ITEM* header = FindHeader(table, address);
    return header != nullptr ? Text(header->help) : std::string();
}

std::string GetFieldOptionText(const REG_DESC_ITEM* table, std::uint8_t address, std::string_view fieldName,
                               std::uint8_t value)
{
    return GetFieldOptionText16(table, address, fieldName, value);
}

std::string GetFieldOptionText16(const REG_DESC_ITEM* table, std::uint16_t address, std::string_view fieldName,
                                 std::uint8_t value)
{
    const REG_DESC_ITEM* header = FindHeader(table, address);
    if (header == nullptr)
        return {};
    // Stops at the first row that is not a field, so a field of the same name in the next register
    // is not found.
    for (const REG_DESC_ITEM* row = header + 1; row->type == REG_TYPE_FIELD; ++row) {
        // The null test has to come first, since comparing a string_view with a null pointer is
        // undefined.
        if (row->name != nullptr && fieldName == row->name) {
            // A converter field's options slot holds a function, not text.
            if (row->display == FIELD_CONVERTER)
                return {};
            return GetOptionLine(row->options.text, value);
        }
    }
    return {};
}

std::uint32_t GetResetValue(const REG_DESC_ITEM* table, std::uint8_t address)
{
    return GetResetValue16(table, address);
}

std::uint32_t GetResetValue16(const REG_DESC_ITEM* table, std::uint16_t address)
{
    const REG_DESC_ITEM* header = FindHeader(table, address);
    if (header == nullptr)
        return 0;
    const int bits = 4 * RegisterValueDigits(header->type);
    // Shifting a 32-bit value by 32 is undefined, hence the separate case. For an 8-bit header
    // bits is 8 and the mask 0xFF, so a stored 0x1FF comes back as 0xFF.
    return bits >= 32 ? header->lo : header->lo & ((std::uint32_t{1} << bits) - 1);
}

int GetRegisterAddressDigits(const REG_DESC_ITEM* table)
{
    std::uint32_t largest = 0;
    if (table != nullptr) {
        for (const REG_DESC_ITEM* row = table; row->type != REG_TYPE_END_TABLE; ++row) {
            if (IsRegisterHeader(*row) && row->hi > largest)
                largest = row->hi;
        }
    }
    int digits = 1;
    // For 0xDF00 the shifts by 4, 8 and 12 leave something and the shift by 16 leaves 0, which
    // gives 4 digits. The limit of 8 keeps the shift at 28 or less; a null or empty table gives 1.
    while (digits < 8 && (largest >> (4 * digits)) != 0)
        ++digits;
    return digits;
}

std::string GetOptionLine(const char* optionText, std::uint32_t n)
{
    if (optionText == nullptr)
        return {};
    const char* p = optionText;
    for (std::uint32_t i = 0; i < n; ++i) {
        p = std::strchr(p, '\n');
        if (p == nullptr)
            return {};
        ++p;
    }
    if (*p == '\0')
        return {};
    const char* end = std::strchr(p, '\n');
    return end != nullptr ? std::string(p, end) : std::string(p);
}

std::size_t CountOptionLines(const char* optionText)
{
    if (optionText == nullptr)
        return 0;
    std::size_t lines = 0;
    // A closing line feed starts no further line: "A\nB" and "A\nB\n" both count 2.
    for (const char* p = optionText; *p != '\0';) {
        ++lines;
        const char* end = std::strchr(p, '\n');
        if (end == nullptr)
            break;
        p = end + 1;
    }
    return lines;
}

// Both ends are included: hi 6 and lo 4 give 0x7F without 0x0F, which is 0x70. A field whose lo
// lies above hi has the mask 0.
std::uint32_t MakeBitMask(std::uint32_t hi, std::uint32_t lo)
{
    if (hi > 31)
        hi = 31;
    if (lo > hi)
        return 0;
    // Built in 64 bits so that a field ending at bit 31 never shifts a 32-bit value by 32.
    const std::uint64_t upTo = (std::uint64_t{1} << (hi + 1)) - 1;
    return static_cast<std::uint32_t>(upTo & ~((std::uint64_t{1} << lo) - 1));
}

std::uint32_t GetFieldBits(std::uint32_t regValue, const REG_DESC_ITEM& field)
{
    // The mask would be 0 here anyway, but the shift by lo below is undefined from 32 on.
    if (field.lo > 31)
        return 0;
    return (regValue & MakeBitMask(field.hi, field.lo)) >> field.lo;
}

std::int32_t GetFieldBitsSigned(std::uint32_t regValue, const REG_DESC_ITEM& field)
{
    const std::uint32_t width = FieldWidth(field);
    const std::uint32_t bits = GetFieldBits(regValue, field);
    if (width == 0 || width >= 32)
        return static_cast<std::int32_t>(bits);
    // Flipping the sign bit and subtracting its weight extends the sign: in a 4-bit field 0xE
    // becomes 6, and 6 - 8 is -2.
    const std::uint32_t sign = std::uint32_t{1} << (width - 1);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(bits ^ sign) - static_cast<std::int64_t>(sign));
}

std::uint32_t SetFieldBits(std::uint32_t regValue, std::uint32_t fieldValue, const REG_DESC_ITEM& field)
{
    if (field.lo > 31)
        return regValue;
    const std::uint32_t mask = MakeBitMask(field.hi, field.lo);
    // Bits of fieldValue too high for the field are dropped and do not spill into its neighbour:
    // 0xA put into bits 6..4 of 0xFF gives 0xAF.
    return (regValue & ~mask) | ((fieldValue << field.lo) & mask);
}

// The count goes on past max, so a result above max tells the caller that bytes were left out.
// With a null out the text is only checked and counted.
int ParseHexBytes(std::string_view text, std::uint8_t* out, std::size_t max)
{
    int count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '.'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != ',' && text[i] != '.')
            ++i;
        const std::string_view token = text.substr(start, i - start);
        // Separators at the end of the text leave an empty token, which is not an error.
        if (token.empty())
            continue;
        if (token.size() > 2)
            return 0;
        int value = 0;
        for (char c : token) {
            if (!IsHexDigit(c))
                return 0;
            value = value * 16 + HexValue(c);
        }
        if (out != nullptr && static_cast<std::size_t>(count) < max)
            out[count] = static_cast<std::uint8_t>(value);
        ++count;
    }
    return count;
}

std::string FormatHexBytes(const std::uint8_t* bytes, std::size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // Three characters per byte, the blank after the last one included: 0x0A and 0xFF give "0A FF
    // ".
    text.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
        text += ' ';
    }
    return text;
}

std::uint64_t FindMantissaExponent(std::uint16_t& mant, std::uint16_t& exp, std::uint16_t maxMant, std::uint16_t maxExp,
                                   std::uint32_t target, std::uint16_t offset)
{
    mant = 0;
    exp = 0;
    // The start distance is that of the value 0, so a target of 0 can't be improved on and leaves
    // all results 0.
    std::uint64_t best = target;
    std::uint64_t result = 0;
    const std::uint32_t lastM = std::uint32_t{maxMant} + offset;
    for (std::uint32_t m = offset; m <= lastM; ++m) {
        for (std::uint32_t e = 0; e <= maxExp; ++e) {
            // m < 2^17, so a shift past 46 is beyond any 32-bit target: nothing closer follows.
            if (e > 46)
                break;
            const std::uint64_t value = std::uint64_t{m} << e;
            const std::uint64_t distance = value > target ? value - target : target - value;
            // A tie keeps the earlier pair, the one with the smaller m. For target 100, offset 0,
            // maxMant 3 and maxExp 8, 1 << 7 misses by 28 and 3 << 5 = 96 by 4, so 96 is returned
            // with mant 3 and exp 5.
            if (distance < best) {
                mant = static_cast<std::uint16_t>(m - offset);
                exp = static_cast<std::uint16_t>(e);
                best = distance;
                result = value;
            } else if (value > target) {
                // Larger exponents only move further above the target.
                break;
            }
        }
    }
    return result;
}

bool IsOnesThenZeros(std::uint8_t value)
{
    // Bits 7..1 inverted and shifted down must be a run of ones from bit 0 (2^k - 1).
    const std::uint32_t zeros = (~static_cast<std::uint32_t>(value) & 0xFEu) >> 1;
    // Adding 1 to a run of ones clears all of it. 0xF0 gives zeros = 7 and 7 & 8 = 0, so true;
    // 0x4C gives 0x59 and 0x59 & 0x5A = 0x58, so false.
    return (zeros & (zeros + 1)) == 0;
}

namespace vnt {

// Copies the rows but not the texts they point to, so names, helps and option texts must outlive
// this object.
RegisterTable::RegisterTable(const REG_DESC_ITEM* source)
{
    if (source != nullptr) {
        for (const REG_DESC_ITEM* row = source; row->type != REG_TYPE_END_TABLE; ++row)
            rows_.push_back(*row);
    }
    // Added for a null source too, so the copy always has an end row for the scans to stop at.
    rows_.push_back(regdesc::EndTable());
}

} // namespace vnt

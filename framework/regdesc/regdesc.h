#pragma once
// The register description table every chip plug-in carries: one REG_DESC_ITEM per register header,
// bit field and end mark. The register-view engine, the code export and the calculations read the
// table only through the lookups and bit-field helpers below.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Row types.
enum : std::uint32_t {
    REG_TYPE_8BIT = 0,
    REG_TYPE_16BIT = 1,
    REG_TYPE_32BIT = 2,
    REG_TYPE_FIELD = 3,
    REG_TYPE_END_REGISTER = 4,
    REG_TYPE_END_TABLE = 5,
};

// Display kinds of a field; on a header only FIELD_NONE (shown) or FIELD_HIDDEN.
enum : std::uint32_t {
    FIELD_NONE = 0,
    FIELD_BUTTON = 1,
    FIELD_HEX = 2,
    FIELD_SIGNED = 3,
    FIELD_UNSIGNED = 4,
    FIELD_CONVERTER = 5,
    FIELD_OPTIONS = 6,
    FIELD_HIDDEN = 7,
};

// Called with a field value (0 or more): writes the value's display text into text and returns 0.
// Called with -1: parses text and returns the field value.
using REG_CONVERTER_FN = int (*)(int value, char* text);
// Size of the text buffer a converter is handed.
inline constexpr std::size_t REG_CONVERTER_TEXT_SIZE = 128;

struct REG_DESC_ITEM {
    std::uint32_t type;
    const char* name;       // register or field name; empty in placeholder rows
    std::uint32_t hi;       // header: register address; field: most significant bit
    std::uint32_t lo;       // header: reset value; field: least significant bit
    std::uint32_t readOnly; // header: status register; field: no editor in the register bar
    std::uint32_t display;
    const char* help;
    union {
        const char* text;           // FIELD_OPTIONS: 2^width lines, each ended by a line feed
        REG_CONVERTER_FN converter; // FIELD_CONVERTER
    } options;
};

inline bool IsRegisterHeader(const REG_DESC_ITEM& row)
{
    return row.type == REG_TYPE_8BIT || row.type == REG_TYPE_16BIT || row.type == REG_TYPE_32BIT;
}

// Row builders for tables written as data.
namespace vnt::regdesc {
constexpr REG_DESC_ITEM Header(const char* name, std::uint32_t address, std::uint32_t reset, const char* help,
                               std::uint32_t readOnly = 0, std::uint32_t type = REG_TYPE_8BIT,
                               std::uint32_t display = FIELD_NONE)
{
    return REG_DESC_ITEM{type, name, address, reset, readOnly, display, help, {nullptr}};
}
constexpr REG_DESC_ITEM Field(const char* name, std::uint32_t hi, std::uint32_t lo, std::uint32_t display,
                              std::uint32_t readOnly, const char* help, const char* optionText = nullptr)
{
    return REG_DESC_ITEM{REG_TYPE_FIELD, name, hi, lo, readOnly, display, help, {optionText}};
}
constexpr REG_DESC_ITEM ConverterField(const char* name, std::uint32_t hi, std::uint32_t lo, std::uint32_t readOnly,
                                       const char* help, REG_CONVERTER_FN fn)
{
    REG_DESC_ITEM row{REG_TYPE_FIELD, name, hi, lo, readOnly, FIELD_CONVERTER, help, {nullptr}};
    row.options.converter = fn;
    return row;
}
constexpr REG_DESC_ITEM EndRegister()
{
    return REG_DESC_ITEM{REG_TYPE_END_REGISTER, nullptr, 0, 0, 0, 0, nullptr, {nullptr}};
}
constexpr REG_DESC_ITEM EndTable()
{
    return REG_DESC_ITEM{REG_TYPE_END_TABLE, nullptr, 0, 0, 0, 0, nullptr, {nullptr}};
}
} // namespace vnt::regdesc

// Hex digits of a register value by header type: 2 (8-bit), 4 (16-bit) or 8 (32-bit).
int RegisterValueDigits(std::uint32_t type);

// Lookups by address: the first header with that address; empty text or 0 when there is none.
// The plain forms take the one-byte addresses of most chips, the forms ending in 16 the 16-bit
// addresses of chips whose registers lie in a wider space (0xDF00..., 0x6180...); both search the
// same way and never match an address by its low byte only.
std::string GetRegisterName(const REG_DESC_ITEM* table, std::uint8_t address);
std::string GetRegisterName16(const REG_DESC_ITEM* table, std::uint16_t address);
std::string GetRegisterHelp(const REG_DESC_ITEM* table, std::uint8_t address);
std::string GetRegisterHelp16(const REG_DESC_ITEM* table, std::uint16_t address);
// Line `value` (without its line feed) of the option text of the field named exactly fieldName
// among the fields of the first header with that address; empty for a converter field.
std::string GetFieldOptionText(const REG_DESC_ITEM* table, std::uint8_t address, std::string_view fieldName,
                               std::uint8_t value);
std::string GetFieldOptionText16(const REG_DESC_ITEM* table, std::uint16_t address, std::string_view fieldName,
                                 std::uint8_t value);
// The header's reset value cut to its register's width: the low byte of an 8-bit register, the
// whole value of a 16-bit (0x8000) or 32-bit one.
std::uint32_t GetResetValue(const REG_DESC_ITEM* table, std::uint8_t address);
std::uint32_t GetResetValue16(const REG_DESC_ITEM* table, std::uint16_t address);
// Hex digits of the largest header address, 1 to 8.
int GetRegisterAddressDigits(const REG_DESC_ITEM* table);

// Line n of an option text without its line feed; empty when the text has no such line.
std::string GetOptionLine(const char* optionText, std::uint32_t n);
// Number of lines (each ended by a line feed, a last unterminated line counted too).
std::size_t CountOptionLines(const char* optionText);

// Bit fields. Bits above 31 do not exist: a field reaching past bit 31 is cut at bit 31.
std::uint32_t MakeBitMask(std::uint32_t hi, std::uint32_t lo);
std::uint32_t GetFieldBits(std::uint32_t regValue, const REG_DESC_ITEM& field);
std::int32_t GetFieldBitsSigned(std::uint32_t regValue, const REG_DESC_ITEM& field);
std::uint32_t SetFieldBits(std::uint32_t regValue, std::uint32_t fieldValue, const REG_DESC_ITEM& field);
inline std::uint32_t FieldWidth(const REG_DESC_ITEM& field)
{
    return field.hi >= field.lo ? (field.hi > 31 ? 31 : field.hi) - field.lo + 1 : 0;
}

// Counts the hex byte tokens of text (separated by blanks, commas and full stops) and stores the
// first max of them in out. Returns 0 when any token is longer than 2 characters or not hex;
// tokens before the bad one stay stored.
int ParseHexBytes(std::string_view text, std::uint8_t* out, std::size_t max);
// "%02X " for each byte.
std::string FormatHexBytes(const std::uint8_t* bytes, std::size_t count);

// Searches m in offset..maxMant+offset and e in 0..maxExp for the m << e closest to target; mant
// gets m - offset. Returns the value found, 0 (outputs 0) when nothing came closer than target.
std::uint64_t FindMantissaExponent(std::uint16_t& mant, std::uint16_t& exp, std::uint16_t maxMant, std::uint16_t maxExp,
                                   std::uint32_t target, std::uint16_t offset);
// Bits 7..1 are a run of ones followed by a run of zeros (either may be empty); bit 0 is ignored.
bool IsOnesThenZeros(std::uint8_t value);

// Fills the placeholder rows and chip-dependent help texts of the reference plug-in's table for
// one chip variant. Edits the given table in place; call it on the window's own copy.
void PatchRegisterTableForChip(REG_DESC_ITEM* table, std::uint32_t chipId);

namespace vnt {
// A window's own copy of a register description table (the rows up to and including the end
// row), so that patching it for one chip variant never shows in another window.
class RegisterTable {
public:
    explicit RegisterTable(const REG_DESC_ITEM* source);
    REG_DESC_ITEM* data() { return rows_.data(); }
    const REG_DESC_ITEM* data() const { return rows_.data(); }
    std::size_t size() const { return rows_.size(); }
    const REG_DESC_ITEM& operator[](std::size_t i) const { return rows_[i]; }

private:
    std::vector<REG_DESC_ITEM> rows_;
};
} // namespace vnt

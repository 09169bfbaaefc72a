/*
 * Translates a typed command strobe or instruction line into the bytes to send, with a count and
 * the flags of its table row. A line holding ">" is read as raw hex and its row is found from the
 * first byte; otherwise the name before "(" selects the row, whose operand format picks one of
 * three parsers. Both routes end in Finish, which checks the limits and fills the result. Bad
 * input gives no value at all instead of a partial encoding. The constant table is the only shared
 * data.
 */
#include "plugins/ieee802154-transceiver2/core/instructions/instructionset.h"

#include <algorithm>
#include <cctype>

namespace vnt::qx6592 {

// Row order matters where opcodes coincide: CTR and UCTR both have 0x60, and FindByOpcode returns
// the earlier one. An operand mask below 0xFF marks the bits of the first byte that carry an
// operand, while 0xFF means that the whole byte is opcode. Names must be upper case, since lines
// are converted to upper case before the lookup.
const INSTRUCTION_ITEM InstructionTable[] = {
    {"SNOP", 0, 0x00, 0xFF, 0, 1, 1, ""},
    {"IBUFLD", 0, 0x02, 0xFF, 1, 1, 0, "(0xii)"},
    {"SIBUFEX", 0, 0x03, 0xFF, 0, 1, 1, ""},
    {"SSAMPLECCA", 0, 0x04, 0xFF, 0, 1, 1, ""},
    {"SRES", 0, 0x0F, 0xFF, 1, 1, 1, "(0x--)"},
    {"MEMRD", 1, 0x10, 0x0F, 0, 2, 1, "(<address>, <length>)"},
    {"MEMWR", 2, 0x20, 0x0F, 1, 2, 1, "(<address>, 0123...)"},
    {"RXBUF", 0, 0x30, 0xFF, 0, 1, 0, "(0x--, ...)"},
    {"RXBUFCP", 0, 0x38, 0xFF, 1, 1, 0, "(0x0a, 0xaa, 0x--, ...)"},
    {"RXBUFMOV", 0, 0x32, 0x01, 1, 1, 0, "(0x0p, 0xcc, 0x0a, 0xaa)"},
    {"TXBUF", 0, 0x3A, 0xFF, 1, 1, 0, "(0xdd, 0xdd, ...)"},
    {"TXBUFCP", 0, 0x3E, 0x01, 1, 1, 0, "(0x0p, 0xcc, 0x0a, 0xaa)"},
    {"RANDOM", 0, 0x3C, 0xFF, 0, 1, 0, "(0x--, ...)"},
    {"SXOSCON", 0, 0x40, 0xFF, 0, 1, 1, ""},
    {"STXCAL", 0, 0x41, 0xFF, 0, 1, 1, ""},
    {"SRXON", 0, 0x42, 0xFF, 0, 1, 1, ""},
    {"STXON", 0, 0x43, 0xFF, 0, 1, 1, ""},
    {"STXONCCA", 0, 0x44, 0xFF, 0, 1, 1, ""},
    {"SRFOFF", 0, 0x45, 0xFF, 0, 1, 1, ""},
    {"SXOSCOFF", 0, 0x46, 0xFF, 0, 1, 1, ""},
    {"SFLUSHRX", 0, 0x47, 0xFF, 0, 1, 1, ""},
    {"SFLUSHTX", 0, 0x48, 0xFF, 0, 1, 1, ""},
    {"SACK", 0, 0x49, 0xFF, 0, 1, 1, ""},
    {"SACKPEND", 0, 0x4A, 0xFF, 0, 1, 1, ""},
    {"SNACK", 0, 0x4B, 0xFF, 0, 1, 1, ""},
    {"SRXMASKBITSET", 0, 0x4C, 0xFF, 0, 1, 1, ""},
    {"SRXMASKBITCLR", 0, 0x4D, 0xFF, 0, 1, 1, ""},
    {"RXMASKAND", 0, 0x4E, 0xFF, 1, 1, 0, "(0xdd, 0xdd)"},
    {"RXMASKOR", 0, 0x4F, 0xFF, 1, 1, 0, "(0xdd, 0xdd)"},
    {"MEMCP", 0, 0x50, 0x01, 1, 1, 1, "(0x0p, 0xcc, 0xae, 0xaa, 0xee)"},
    {"MEMCPR", 0, 0x52, 0x01, 1, 1, 1, "(0x0p, 0xcc, 0xae, 0xaa, 0xee)"},
    {"MEMXCP", 0, 0x54, 0x01, 1, 1, 1, "(0x0p, 0xcc, 0xae, 0xaa, 0xee)"},
    {"MEMXWR", 0, 0x56, 0xFF, 1, 1, 0, "(0x0a, 0xaa, 0xdd, ...)"},
    {"BCLR", 0, 0x58, 0xFF, 1, 1, 0, "(0xab)"},
    {"BSET", 0, 0x59, 0xFF, 1, 1, 0, "(0xab)"},
    {"CTR", 0, 0x60, 0x01, 1, 1, 0, "(0x0p, 0xkk, 0xc, 0xnn, 0xae, 0xaa, 0xee)"},
    {"UCTR", 0, 0x60, 0x01, 1, 1, 0, "(0x0p, 0xkk, 0xc, 0xnn, 0xae, 0xaa, 0xee)"},
    {"CBCMAC", 0, 0x64, 0x01, 1, 1, 0, "(0x0p, 0xkk, 0xc, 0xae, 0xaa, 0xee, 0x0m)"},
    {"UCBCMAC", 0, 0x66, 0x01, 1, 1, 0, "(0x0p, 0xkk, 0xc, 0x0a, 0xaa, 0x0m)"},
    {"CCM", 0, 0x68, 0x01, 1, 1, 0, "(0x0p, 0xkk, 0xc, 0xnn, 0xae, 0xaa, 0xee, 0xf, 0x0m)"},
    {"UCCM", 0, 0x6A, 0x01, 1, 1, 0, "(0x0p, 0xkk, 0xc, 0xnn, 0xae, 0xaa, 0xee, 0xf, 0x0m)"},
    {"ECB", 0, 0x70, 0x01, 1, 1, 0, "(0x0p, 0xkk, 0xca, 0xaa, 0x0e, 0xee)"},
    {"ECBO", 0, 0x72, 0x01, 1, 1, 0, "(0x0p, 0xkk, 0xca, 0xaa)"},
    {"ECBX", 0, 0x74, 0x01, 1, 1, 0, "(0x0p, 0xkk, 0xca, 0xaa, 0x0e, 0xee)"},
    {"INC", 0, 0x78, 0x01, 1, 1, 0, "(0x0p, 0xca, 0xaa)"},
    {"ABORT", 0, 0x7F, 0xFF, 1, 1, 0, "(0x0c)"},
    {"REGRD", 0, 0x80, 0x3F, 0, 1, 1, "(0xaa, 0x--, ...)"},
    {"REGWR", 0, 0xC0, 0x3F, 1, 1, 1, "(0xaa, 0xdd, ...)"},
    {"END_INSTR", 0, -1, 0x00, 0, 0, 0, ""},
};

namespace {

constexpr std::size_t kMaxOperands = 512;

// Expects a character that IsHexDigit accepts; anything else falls through to the last line and
// gives a meaningless number.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// The first byte of an instruction with its operand bits.
std::uint8_t FirstByte(const INSTRUCTION_ITEM& row, unsigned operand)
{
    // Rows with mask 0xFF must be called with operand 0, or the operand would be mixed into the
    // opcode. For REGRD, 0x80 with operand 0x0F gives 0x8F.
    return static_cast<std::uint8_t>(row.opcode | (operand & static_cast<unsigned>(row.operandMask)));
}

// Raw bytes after ">": pairs of hex digits, or a single digit closed by a separator.
std::optional<std::vector<std::uint8_t>> ParseRawBytes(std::string_view text)
{
    std::vector<std::uint8_t> out;
    int digits = 0;
    int value = 0;
    // Ends the byte being collected. With no digits pending it does nothing, so runs of separators
    // add no bytes; it fails only when the buffer limit is reached.
    auto close = [&]() -> bool {
        if (digits == 0)
            return true;
        if (out.size() >= kEncodeBufferSize)
            return false;
        out.push_back(static_cast<std::uint8_t>(value));
        digits = 0;
        value = 0;
        return true;
    };
    for (char c : text) {
        if (IsHexDigit(c)) {
            value = value * 16 + HexValue(c);
            // The second digit closes the byte at once, so pairs need no separator: ">1 2345"
            // gives 01 23 45.
            if (++digits == 2 && !close())
                return std::nullopt;
        } else if (!close()) {
            return std::nullopt;
        }
    }
    // A single digit at the end of the line has no separator after it and is closed here.
    if (!close())
        return std::nullopt;
    return out;
}

// Every "0X" operand in order: one or two hex digits each; a "0X" without a digit fails.
std::optional<std::vector<std::uint8_t>> ParseOperands(const std::string& upper)
{
    std::vector<std::uint8_t> operands;
    std::size_t pos = 0;
    while ((pos = upper.find("0X", pos)) != std::string::npos) {
        if (operands.size() >= kMaxOperands)
            return std::nullopt;
        pos += 2;
        // This also rejects an unfilled "0x--" placeholder from the instruction list.
        if (pos >= upper.size() || !IsHexDigit(upper[pos]))
            return std::nullopt;
        int value = HexValue(upper[pos++]);
        if (pos < upper.size() && IsHexDigit(upper[pos]))
            value = value * 16 + HexValue(upper[pos++]);
        operands.push_back(static_cast<std::uint8_t>(value));
    }
    return operands;
}

// MEMRD(0xADDRESS, LENGTH): the two header bytes; the length in decimal, inside the RAM's 1 KiB.
std::optional<int> ParseMemRead(const INSTRUCTION_ITEM& row, const std::string& upper, std::vector<std::uint8_t>& bytes)
{
    const auto open = upper.find('(');
    // Each search starts at the previous match, so "(", "," and ")" are found in that order and
    // the substr length below cannot go negative. The fallback to 0 only matters until the check
    // that follows rejects the line.
    const auto comma = upper.find(',', open == std::string::npos ? 0 : open);
    const auto close = upper.find(')', comma == std::string::npos ? 0 : comma);
    if (open == std::string::npos || comma == std::string::npos || close == std::string::npos)
        return std::nullopt;
    const std::string addressPart = upper.substr(open + 1, comma - open - 1);
    const auto x = addressPart.find("0X");
    if (x == std::string::npos)
        return std::nullopt;
    long address = 0;
    std::size_t digits = 0;
    // The limit of six digits here and for the length keeps both numbers well inside a 32-bit
    // long.
    for (std::size_t i = x + 2; i < addressPart.size() && IsHexDigit(addressPart[i]) && digits < 6; ++i, ++digits)
        address = address * 16 + HexValue(addressPart[i]);
    if (digits == 0)
        return std::nullopt;
    long length = 0;
    std::size_t lengthDigits = 0;
    for (std::size_t i = comma + 1; i < close; ++i) {
        const char c = upper[i];
        if (c == ' ' || c == '\t')
            continue;
        if (c < '0' || c > '9' || lengthDigits >= 6)
            return std::nullopt;
        length = length * 10 + (c - '0');
        ++lengthDigits;
    }
    // Comparing with 1023 - address also rejects an address above 1023: the right side is then
    // negative and even length 0 exceeds it.
    if (lengthDigits == 0 || length > 1023 - address)
        return std::nullopt;
    // MEMRD(0x123, 16) gives 0x10 | 0x01 = 0x11, then 0x23; the 16 is returned as the count and is
    // not among the bytes.
    bytes = {FirstByte(row, static_cast<unsigned>(address >> 8)), static_cast<std::uint8_t>(address & 0xFF)};
    return static_cast<int>(length);
}

// MEMWR(0xADDRESS, DATA): the two header bytes and the data as hex digit pairs up to ")".
std::optional<int> ParseMemWrite(const INSTRUCTION_ITEM& row, const std::string& upper,
                                 std::vector<std::uint8_t>& bytes)
{
    // The name MEMWR holds no X, so the first one belongs to the address prefix.
    std::size_t i = upper.find('X');
    if (i == std::string::npos)
        return std::nullopt;
    ++i;
    long address = 0;
    std::size_t digits = 0;
    for (; i < upper.size() && IsHexDigit(upper[i]); ++i) {
        if (++digits > 6)
            return std::nullopt;
        address = address * 16 + HexValue(upper[i]);
    }
    if (digits == 0)
        return std::nullopt;
    std::vector<std::uint8_t> data;
    // The high digit waiting for its partner, or -1 when there is none; 0 cannot mark this because
    // it is a valid digit.
    int pending = -1;
    for (; i < upper.size(); ++i) {
        const char c = upper[i];
        if (c == ')') {
            // A last digit without a partner becomes a byte of its own: MEMWR(0x012, 01234) gives
            // 20 12 01 23 04 and the count 3.
            if (pending >= 0)
                data.push_back(static_cast<std::uint8_t>(pending));
            // The 2 stands for the header bytes, which share the buffer with the data.
            if (data.size() + 2 > kEncodeBufferSize)
                return std::nullopt;
            bytes = {FirstByte(row, static_cast<unsigned>(address >> 8)), static_cast<std::uint8_t>(address & 0xFF)};
            bytes.insert(bytes.end(), data.begin(), data.end());
            return static_cast<int>(data.size());
        }
        // Separators are skipped without ending a pair, so "1 2" is the byte 0x12 here, whereas
        // ParseRawBytes would read two bytes.
        if (!IsHexDigit(c))
            continue;
        if (pending < 0) {
            pending = HexValue(c);
        } else {
            data.push_back(static_cast<std::uint8_t>(pending * 16 + HexValue(c)));
            pending = -1;
        }
    }
    return std::nullopt; // no ")"
}

std::optional<EncodedInstruction> Finish(std::vector<std::uint8_t> bytes, int count, const INSTRUCTION_ITEM& row)
{
    // The count travels in one byte and never reaches past the encoded bytes.
    if (count < 0 || count > 255 || bytes.size() > kEncodeBufferSize)
        return std::nullopt;
    EncodedInstruction out;
    out.bytes = std::move(bytes);
    out.count = static_cast<std::uint8_t>(count);
    out.writeOnly = static_cast<std::uint32_t>(row.writeOnly);
    out.headerBytes = static_cast<std::uint8_t>(row.headerBytes);
    return out;
}

} // namespace

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::optional<std::size_t> FindByName(std::string_view text)
{
    // The match is exact and case-sensitive: the caller passes upper case, and a space before "("
    // makes the lookup fail. Without "(" the whole text is the name.
    const std::string_view name = text.substr(0, std::min(text.find('('), text.size()));
    for (std::size_t i = 0; i < kInstructionCount; ++i)
        if (name == InstructionTable[i].name)
            return i;
    return std::nullopt;
}

std::size_t FindByOpcode(std::uint8_t firstByte)
{
    for (std::size_t i = 0; i < kInstructionCount; ++i) {
        const auto& row = InstructionTable[i];
        // Keeps the bits that identify the instruction. For REGRD the mask 0x3F leaves 0xC0, so
        // 0x8F & 0xC0 = 0x80 matches; a mask of 0xFF is treated as 0, so all eight bits must
        // match.
        const unsigned fixed = ~static_cast<unsigned>(row.operandMask == 0xFF ? 0 : row.operandMask) & 0xFFu;
        if ((firstByte & fixed) == (static_cast<unsigned>(row.opcode) & fixed))
            return i;
    }
    // EncodeInstruction indexes the table with this result unchecked, so the table must keep a row
    // at position kInstructionCount.
    return kInstructionCount;
}

std::vector<std::string> InstructionListItems()
{
    std::vector<std::string> items{">"};
    for (std::size_t i = 0; i < kInstructionCount; ++i)
        items.push_back(std::string(InstructionTable[i].name) + InstructionTable[i].syntax);
    // In ASCII ">" comes before the letters, so the raw entry stays at the top of the sorted list.
    std::sort(items.begin(), items.end());
    return items;
}

std::optional<EncodedInstruction> EncodeInstruction(std::string_view line)
{
    // A ">" anywhere in the line selects the raw form, and the whole line is then scanned for
    // digits.
    if (line.find('>') != std::string_view::npos) {
        auto raw = ParseRawBytes(line);
        if (!raw || raw->empty())
            return std::nullopt;
        const auto& row = InstructionTable[FindByOpcode((*raw)[0])];
        // Taken before the vector is moved into Finish, which leaves it without dependable
        // contents.
        const int n = static_cast<int>(raw->size());
        int count = n;
        // A row with both flags subtracts its header even from a single byte, so ">0F" (SRES)
        // counts 0, while ">00" (SNOP), not marked write-only, keeps 1.
        if (row.lengthFlag && row.writeOnly)
            count = n - row.headerBytes;
        else if (n > 1 && row.lengthFlag)
            count = n - row.headerBytes;
        else if (n > 1)
            count = n - 1;
        return Finish(std::move(*raw), count, row);
    }

    std::string upper(line);
    // The cast to unsigned char is required because toupper is undefined for negative values.
    // Afterwards every "0x" reads "0X", the form the operand parsers search for.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto index = FindByName(upper);
    if (!index)
        return std::nullopt;
    const auto& row = InstructionTable[*index];
    std::vector<std::uint8_t> bytes;
    switch (row.operandFormat) {
    case 0: {
        const auto operands = ParseOperands(upper);
        if (!operands)
            return std::nullopt;
        // With a mask below 0xFF the first operand goes into the first byte instead of following
        // it. REGWR(0x0F, 0x55) becomes CF 55, whereas TXBUF(0xAA, 0xBB) keeps both operands after
        // its opcode: 3A AA BB.
        const bool merged = row.operandMask < 0xFF && !operands->empty();
        bytes.push_back(FirstByte(row, merged ? (*operands)[0] : 0u));
        bytes.insert(bytes.end(), operands->begin() + (merged ? 1 : 0), operands->end());
        const int n = static_cast<int>(operands->size());
        int count;
        if (n == 0)
            count = row.writeOnly ? 0 : 1;
        else if (row.lengthFlag)
            count = n - row.headerBytes;
        else // what follows the header of the encoded bytes, as the raw form of the line counts
            count = static_cast<int>(bytes.size()) - row.headerBytes;
        return Finish(std::move(bytes), count, row);
    }
    case 1: {
        const auto length = ParseMemRead(row, upper, bytes);
        if (!length)
            return std::nullopt;
        // The count is the number of bytes to read, not the size of the encoded instruction, which
        // is just the two header bytes.
        return Finish(std::move(bytes), *length, row);
    }
    case 2: {
        const auto count = ParseMemWrite(row, upper, bytes);
        if (!count)
            return std::nullopt;
        return Finish(std::move(bytes), *count, row);
    }
    default: return std::nullopt;
    }
}

} // namespace vnt::qx6592

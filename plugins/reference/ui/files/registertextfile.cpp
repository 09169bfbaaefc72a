/*
 * Writes the register description table and edited values out as text lines such as ":00:29", and
 * reads such lines back into the value array. Reading cuts the text into pieces, and a piece that
 * does not parse is skipped without stopping the rest, so the title and blank lines need no
 * special case. The two directions share the line layout but no state, so colon and digit
 * positions must change on both sides together.
 */
#include "plugins/reference/ui/files/registertextfile.h"

#include "platform/fileio.h"

namespace vnt::pluginfiles {

namespace {

// Characters a 200-byte line buffer takes at once (the last byte holds the NUL).
constexpr std::size_t kPieceMax = 199;

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Two characters from pos (fewer at the end) as one hex byte.
bool HexByteAt(std::string_view piece, std::size_t pos, std::uint8_t& out)
{
    // substr throws when pos lies past the end, so a short piece is turned away first.
    if (pos >= piece.size())
        return false;
    return ParseHexBytes(piece.substr(pos, 2), &out, 1) > 0;
}

// In ":00:29" the colon is at 0, the address starts at 1 and the value at 4, so edited[0] becomes
// 0x29. The title ":Reg:Data" fails because "R" is no hex digit. Nothing is stored until both
// bytes and the range check have passed.
bool ApplyPiece(std::string_view piece, std::uint32_t* edited, std::size_t editedCount)
{
    // The line is a C string: it ends at a NUL byte.
    piece = piece.substr(0, piece.find('\0'));
    const std::size_t colon = piece.find(':');
    if (colon == std::string_view::npos || colon + 1 >= piece.size() || !IsHexDigit(piece[colon + 1]))
        return false;
    std::uint8_t address = 0;
    std::uint8_t value = 0;
    if (!HexByteAt(piece, colon + 1, address) || !HexByteAt(piece, colon + 4, value))
        return false;
    if (address >= editedCount)
        return false;
    edited[address] = value;
    return true;
}

} // namespace

std::string BuildRegisterText(const REG_DESC_ITEM* table, const std::uint32_t* edited, std::size_t editedCount,
                              const std::function<bool(std::uint32_t address)>& marked)
{
    std::string text = "\r\n:Reg:Data\tName (x = non-default)";
    if (table == nullptr)
        return text;
    for (const REG_DESC_ITEM* row = table; row->type != REG_TYPE_END_TABLE; ++row) {
        if (!IsRegisterHeader(*row))
            continue;
        const std::uint32_t address = row->hi;
        const std::uint32_t value = address < editedCount && edited != nullptr ? edited[address] & 0xFF : 0;
        const bool mark = marked && marked(address);
        text += io::CFormat("\r\n:%02X:%02X\t\t%s%s", address, value, row->name != nullptr ? row->name : "",
                            mark ? " (x)" : "");
    }
    return text;
}

int ApplyRegisterText(std::string_view text, std::uint32_t* edited, std::size_t editedCount)
{
    int applied = 0;
    std::string piece;
    std::size_t i = 0;
    while (i < text.size()) {
        piece.clear();
        // A 250-character line gives pieces of 199 and 51 characters.
        while (i < text.size() && piece.size() < kPieceMax) {
            char c = text[i++];
            // A text-mode reader turns CR LF into LF.
            if (c == '\r' && i < text.size() && text[i] == '\n')
                c = text[i++];
            piece += c;
            if (c == '\n')
                break;
        }
        if (ApplyPiece(piece, edited, editedCount))
            ++applied;
    }
    return applied;
}

} // namespace vnt::pluginfiles

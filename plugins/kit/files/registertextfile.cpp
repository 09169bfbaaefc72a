/*
 * Writes register values as text lines and reads such lines back into the same kind of array. Both
 * directions take the form, which sets the digits per field, and the base, which maps an address
 * to its array index. Reading cuts the text into pieces and tries each on its own, so headings,
 * blank lines and malformed lines are passed over without ending the import.
 */
#include "plugins/kit/files/registertextfile.h"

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
    if (pos >= piece.size())
        return false;
    return ParseHexBytes(piece.substr(pos, 2), &out, 1) > 0;
}

// `bytes` hex bytes of two characters each from pos, high byte first.
bool HexAt(std::string_view piece, std::size_t pos, int bytes, std::uint32_t& out)
{
    // Each further byte moves the earlier ones up: "1234" gives 0x12, then 0x1234. On failure out
    // may hold a partial value, so callers must check the result.
    out = 0;
    for (int i = 0; i < bytes; ++i) {
        std::uint8_t b = 0;
        if (!HexByteAt(piece, pos + 2 * static_cast<std::size_t>(i), b))
            return false;
        out = (out << 8) | b;
    }
    return true;
}

int AddressBytes(RegisterTextForm form)
{
    return form == RegisterTextForm::Addr16Value8 ? 2 : 1;
}

int ValueBytes(RegisterTextForm form)
{
    return form == RegisterTextForm::Addr8Value16 ? 2 : 1;
}

bool ApplyPiece(std::string_view piece, std::uint32_t* edited, std::size_t editedCount, RegisterTextForm form,
                std::uint32_t base)
{
    // The line is a C string: it ends at a NUL byte.
    piece = piece.substr(0, piece.find('\0'));
    // Only the first colon counts. The heading ":Reg:Data" drops out here because "R" is no hex
    // digit.
    const std::size_t colon = piece.find(':');
    if (colon == std::string_view::npos || colon + 1 >= piece.size() || !IsHexDigit(piece[colon + 1]))
        return false;
    const int addressBytes = AddressBytes(form);
    std::uint32_t address = 0;
    std::uint32_t value = 0;
    // The value starts one character past the address: at colon + 4 for a one-byte address, colon
    // + 6 for two bytes. Both fields land in locals, so a failure leaves edited untouched.
    if (!HexAt(piece, colon + 1, addressBytes, address) ||
        !HexAt(piece, colon + 2 + 2 * static_cast<std::size_t>(addressBytes), ValueBytes(form), value))
        return false;
    // Testing against base first keeps the unsigned subtraction from wrapping. With base 0x10 and
    // four values, 0x10 to 0x13 pass.
    if (address < base || address - base >= editedCount)
        return false;
    edited[address - base] = value;
    return true;
}

} // namespace

std::string BuildRegisterText(const REG_DESC_ITEM* table, const std::uint32_t* edited, std::size_t editedCount,
                              const std::function<bool(std::uint32_t address)>& marked, RegisterTextForm form,
                              std::uint32_t base, int tabs)
{
    // The width in a format such as %02X is only a minimum, so the mask keeps the field at its
    // size: 0x129 is written as 29.
    const std::uint32_t mask = ValueBytes(form) == 2 ? 0xFFFFu : 0xFFu;
    std::string text = "\r\n:Reg:Data\tName (x = non-default)";
    if (table == nullptr)
        return text;
    for (const REG_DESC_ITEM* row = table; row->type != REG_TYPE_END_TABLE; ++row) {
        if (!IsRegisterHeader(*row))
            continue;
        const std::uint32_t address = row->hi;
        const bool inside = edited != nullptr && address >= base && address - base < editedCount;
        const std::uint32_t value = inside ? edited[address - base] & mask : 0;
        const bool mark = marked && marked(address);
        const char* name = row->name != nullptr ? row->name : "";
        const char* x = mark ? " (x)" : "";
        switch (form) {
        case RegisterTextForm::Addr16Value8: text += io::CFormat("\r\n:%04X:%02X", address, value); break;
        case RegisterTextForm::Addr8Value16: text += io::CFormat("\r\n:%02X:%04X", address, value); break;
        case RegisterTextForm::Addr8Value8: text += io::CFormat("\r\n:%02X:%02X", address, value); break;
        }
        // A positive tabs overrides the form's own count.
        text.append(static_cast<std::size_t>(tabs > 0 ? tabs : form == RegisterTextForm::Addr8Value16 ? 1 : 2), '\t');
        text += name;
        text += x;
    }
    return text;
}

int ApplyRegisterText(std::string_view text, std::uint32_t* edited, std::size_t editedCount, RegisterTextForm form,
                      std::uint32_t base)
{
    int applied = 0;
    std::string piece;
    std::size_t i = 0;
    while (i < text.size()) {
        piece.clear();
        // A piece ends after its LF or at 199 characters, so a line of 250 characters comes as 199
        // and then 51.
        while (i < text.size() && piece.size() < kPieceMax) {
            char c = text[i++];
            // A text-mode reader turns CR LF into LF.
            if (c == '\r' && i < text.size() && text[i] == '\n')
                c = text[i++];
            piece += c;
            if (c == '\n')
                break;
        }
        if (ApplyPiece(piece, edited, editedCount, form, base))
            ++applied;
    }
    return applied;
}

} // namespace vnt::pluginfiles

/*
 * Turns register data and texts into the export output, token by token: the template is cut up
 * once, then each token is applied to all lines before the next one is looked at. This column-wise
 * order lets an alignment tag measure every line at the same point. RenderExport drives the rest,
 * collecting summary, header, register lines and footer in order and then joining them. No state
 * is kept between calls.
 */
#include "codeexport/engine/templateengine.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace vnt::codeexport {
namespace {

// Two upper-case hex digits per byte ("%02X" .. "%08X"); a count outside 0..4 prints like the
// nearest valid one.
void AppendHex(std::string& line, std::uint32_t v, std::int32_t bytes)
{
    // The width is a minimum, so no digit is cut: 0x1FF with one byte prints 1FF, and 0xA with two
    // bytes prints 000A. A 32-bit value needs at most eight digits, which fit the buffer.
    const int n = std::clamp<std::int32_t>(bytes, 0, 4);
    if (n == 0)
        return;
    char buf[16];
    const int len = std::snprintf(buf, sizeof buf, "%0*X", 2 * n, static_cast<unsigned>(v));
    line.append(buf, static_cast<std::size_t>(len));
}

// The value is printed as a signed 32-bit number, so 0xFFFFFFFF becomes -1. The longest result,
// -2147483648, has 11 characters and fits the buffer.
void AppendDecimal(std::string& line, std::uint32_t v)
{
    char buf[16];
    const int len = std::snprintf(buf, sizeof buf, "%d", static_cast<int>(static_cast<std::int32_t>(v)));
    line.append(buf, static_cast<std::size_t>(len));
}

// Case conversion of the appended text only, byte by byte, ASCII letters.
void AppendUpper(std::string& line, std::string_view s)
{
    for (char c : s)
        line.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
}

void AppendLower(std::string& line, std::string_view s)
{
    for (char c : s)
        line.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
}

enum class Tag {
    Name,
    NameLower,
    DescUpper,
    Desc,
    DescLower,
    AddrHex,
    AddrDec,
    ValueHex,
    ValueDec,
    ChipId,
    Align,
    Separator,
    Nothing
};

// Matching is exact and case-sensitive: RN and rn are different tags, while Rn is unknown and
// prints nothing. A tag of one character, such as the comma in "@,@", is its own separator text.
Tag Classify(const std::string& t)
{
    if (t == "RN")
        return Tag::Name;
    if (t == "rn")
        return Tag::NameLower;
    if (t == "RD")
        return Tag::DescUpper;
    if (t == "Rd")
        return Tag::Desc;
    if (t == "rd")
        return Tag::DescLower;
    if (t == "AH" || t == "ah")
        return Tag::AddrHex;
    if (t == "AD")
        return Tag::AddrDec;
    if (t == "VH" || t == "vh")
        return Tag::ValueHex;
    if (t == "VD")
        return Tag::ValueDec;
    if (t == "CHIPID")
        return Tag::ChipId;
    if (t == "<<")
        return Tag::Align;
    if (t.size() == 1)
        return Tag::Separator;
    return Tag::Nothing;
}

} // namespace

bool TokenizeTemplate(std::string_view text, std::vector<TemplateToken>& tokens)
{
    tokens.clear();
    bool tag = false;
    std::size_t start = 0;
    // The walk goes one step past the last character so that the final piece is flushed like the
    // others. "a@RN@b" gives text a, tag RN, text b; "@@" switches twice and adds no token.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '@')
            continue;
        if (i > start)
            tokens.push_back({tag, std::string(text.substr(start, i - start))});
        if (i < text.size())
            tag = !tag;
        start = i + 1;
    }
    // The tokens found so far stay in the output vector even when this is false.
    return !tag;
}

std::vector<std::string> RenderRegisterLines(const std::vector<TemplateToken>& tokens,
                                             const std::vector<CodeExportRegister>& registers,
                                             std::string_view chipType)
{
    std::vector<std::string> lines(registers.size());
    for (const TemplateToken& tok : tokens) {
        if (!tok.tag) {
            for (std::string& line : lines)
                line += tok.text;
            continue;
        }
        const Tag kind = Classify(tok.text);
        if (kind == Tag::Align) {
            // The width is that of the longest line so far, in bytes: lines of 3 and 5 bytes both
            // become 5, so whatever follows starts at the same offset.
            std::size_t width = 0;
            for (const std::string& line : lines)
                width = std::max(width, line.size());
            for (std::string& line : lines)
                line.resize(width, ' ');
            continue;
        }
        // The loop compares i + 1 with the size because size() - 1 would wrap around when there
        // are no registers.
        if (kind == Tag::Separator) {
            // A list separator: on every line but the last.
            for (std::size_t i = 0; i + 1 < lines.size(); ++i)
                lines[i] += tok.text;
            continue;
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const CodeExportRegister& r = registers[i];
            std::string& line = lines[i];
            switch (kind) {
            case Tag::Name: line += r.name; break;
            case Tag::NameLower: AppendLower(line, r.name); break;
            case Tag::DescUpper: AppendUpper(line, r.description); break;
            case Tag::Desc: line += r.description; break;
            case Tag::DescLower: AppendLower(line, r.description); break;
            case Tag::AddrHex: AppendHex(line, r.address, r.addressBytes); break;
            case Tag::AddrDec: AppendDecimal(line, r.address); break;
            case Tag::ValueHex: AppendHex(line, r.value, r.valueBytes); break;
            case Tag::ValueDec: AppendDecimal(line, r.value); break;
            case Tag::ChipId: line += chipType; break;
            case Tag::Align:
            case Tag::Separator:
            case Tag::Nothing: break;
            }
        }
    }
    return lines;
}

std::string ReplaceChipId(std::string_view text, std::string_view chipType)
{
    static constexpr std::string_view kTag = "@CHIPID@";
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        const std::size_t hit = text.find(kTag, pos);
        if (hit == std::string_view::npos)
            break;
        out.append(text.substr(pos, hit - pos));
        out.append(chipType);
        // The search goes on behind the tag in the source text, so a chip type that itself
        // contains the tag is not expanded again.
        pos = hit + kTag.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string SummaryBlock(std::string_view summary, std::string_view commentStart, std::string_view commentEnd)
{
    // Carriage returns are dropped first, so that a line holding nothing but CR LF counts as empty
    // and ends the block.
    std::string rest;
    rest.reserve(summary.size());
    for (char c : summary)
        if (c != '\r')
            rest.push_back(c);

    std::string block;
    std::string_view s = rest;
    while (!s.empty()) {
        const std::size_t lf = s.find('\n');
        const std::string_view line = s.substr(0, lf);
        if (line.empty())
            break;
        if (!commentStart.empty()) {
            block.append(commentStart);
            block.push_back(' ');
        }
        block.append(line);
        if (!commentEnd.empty()) {
            block.push_back(' ');
            block.append(commentEnd);
        }
        // On the last line lf is npos, and lf + 1 would wrap to 0 and yield the same text again
        // without end.
        s = lf == std::string_view::npos ? std::string_view() : s.substr(lf + 1);
        if (!s.empty())
            block.append("\r\n");
    }
    return block;
}

ExportOutput RenderExport(const ExportTexts& texts, const std::vector<CodeExportRegister>& registers)
{
    ExportOutput out;
    // An empty summary still adds its block as a blank line, whereas an empty header or footer
    // adds nothing.
    if (texts.withSummary)
        out.lines.push_back(SummaryBlock(texts.summary, texts.commentStart, texts.commentEnd));
    if (std::string header = ReplaceChipId(texts.header, texts.chipType); !header.empty())
        out.lines.push_back(std::move(header));

    if (TokenizeTemplate(texts.registerTemplate, out.tokens)) {
        std::vector<std::string> regs = RenderRegisterLines(out.tokens, registers, texts.chipType);
        if (out.lines.empty()) {
            out.lines = std::move(regs);
        } else {
            out.lines.reserve(out.lines.size() + regs.size() + 1);
            std::move(regs.begin(), regs.end(), std::back_inserter(out.lines));
        }
    } else {
        // An unbalanced template does not stop the output: header and footer still frame the error
        // line, and the caller learns of it from result.
        out.result = 0;
        out.lines.push_back("Error: Odd number of '@'s");
    }

    if (std::string footer = ReplaceChipId(texts.footer, texts.chipType); !footer.empty())
        out.lines.push_back(std::move(footer));

    std::size_t total = 0;
    for (const std::string& l : out.lines)
        total += l.size() + 2;
    out.text.reserve(total);
    for (const std::string& l : out.lines) {
        out.text += l;
        out.text += "\r\n";
    }
    return out;
}

} // namespace vnt::codeexport

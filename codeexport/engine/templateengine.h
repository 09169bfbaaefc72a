#pragma once
// Renders a register list through the one-line "For each register" template, framed by the header,
// the footer and the optional Normal View summary. Texts are single-byte; output lines are joined
// with CR LF.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One register handed over by a plug-in; the library keeps its own copies of the texts.
struct CodeExportRegister {
    std::string name;
    std::string description;
    std::uint32_t address = 0;
    std::int32_t addressBytes = 0; // hex digits printed: 2 per byte, 0 prints nothing
    std::uint32_t value = 0;
    std::int32_t valueBytes = 0;
};

namespace vnt::codeexport {

struct TemplateToken {
    bool tag = false; // text between two '@'
    std::string text;
    bool operator==(const TemplateToken&) const = default;
};

// Splits the register template at '@'; false when the walk ends inside a tag (odd number of '@').
bool TokenizeTemplate(std::string_view text, std::vector<TemplateToken>& tokens);

// One line per register, each token applied in order to every line. Lines are not limited in
// length: a long name or description is kept whole rather than cut.
std::vector<std::string> RenderRegisterLines(const std::vector<TemplateToken>& tokens,
                                             const std::vector<CodeExportRegister>& registers,
                                             std::string_view chipType);

// Every "@CHIPID@" of text replaced by the chip type.
std::string ReplaceChipId(std::string_view text, std::string_view chipType);

// The summary as comment lines, up to its first empty line.
std::string SummaryBlock(std::string_view summary, std::string_view commentStart, std::string_view commentEnd);

// The dialog's texts the output is rendered from. Header and footer carry their line breaks as CR LF.
struct ExportTexts {
    std::string registerTemplate;
    std::string header;
    std::string footer;
    std::string commentStart;
    std::string commentEnd;
    bool withSummary = false; // the summary check box is enabled and checked
    std::string summary;
    std::string chipType;
};

struct ExportOutput {
    int result = 1;                    // 0 when the register template has an odd number of '@'
    std::vector<TemplateToken> tokens; // of the register template
    std::vector<std::string> lines;    // summary block, header, register lines (or the error line), footer
    std::string text;                  // every line followed by CR LF
};

ExportOutput RenderExport(const ExportTexts& texts, const std::vector<CodeExportRegister>& registers);

} // namespace vnt::codeexport

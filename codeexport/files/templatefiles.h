#pragma once
// Template files: "<name>.vntsexp", or "<name>.vntsexp<chip type>" for a chip-specific template.
// Shipped templates are read-only beside the program; the user's own live in a per-user folder,
// which wins when both hold a template of the same name. Template names come from users and
// disks: a name is only ever used as a file name inside one of the two folders.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fileio.h"

namespace vnt::codeexport {

// The fields of a template file, in file order.
struct TemplateFile {
    std::string commentStart;
    std::string commentEnd;
    std::uint32_t summaryFlag = 0; // 1 = "Normal View summary" checked
    std::string header;            // line breaks as CR LF
    std::string registerTemplate;
    std::string footer;
    std::optional<std::string> outputFileName; // missing at the end of older files
    bool operator==(const TemplateFile&) const = default;
};

// Each text is a u32 length (text length + 1) and the text with its terminating zero byte.
vnt::io::Bytes EncodeTemplateFile(const TemplateFile& t);
// Nothing when a length runs past the end of the data or a field is cut short.
std::optional<TemplateFile> DecodeTemplateFile(const vnt::io::Bytes& data);

inline constexpr std::string_view kTemplateExtension = ".vntsexp";
// No template is anywhere near this; a larger file is taken as damaged rather than read.
inline constexpr std::size_t kMaxTemplateFileBytes = 1u << 20;

// Empty names, path separators, the list's chip-specific mark '*' and control characters are refused.
bool IsValidTemplateName(std::string_view name);

std::filesystem::path UserTemplateDir();    // <data dir>/templates
std::filesystem::path ShippedTemplateDir(); // <share dir>/templates

// The list entries for a chip type from both folders, each once, sorted: the title of every
// "*.vntsexp" and "*" + the title of every "*.vntsexp<chip type>". The process's working folder
// is not touched.
std::vector<std::string> ListTemplates(std::string_view chipType);

enum class TemplateStatus { Ok, InvalidName, CannotOpen, Damaged, CannotWrite, Shipped };

// From the user's folder, else from the shipped one.
TemplateStatus LoadTemplate(std::string_view name, bool chipSpecific, std::string_view chipType, TemplateFile& out);
// Into the user's folder; the previous file stays whole when the save fails.
TemplateStatus SaveTemplate(std::string_view name, bool chipSpecific, std::string_view chipType, const TemplateFile& t);
// Removes the user's file; Ok when it is already gone, Shipped when only a shipped copy exists.
TemplateStatus DeleteTemplate(std::string_view name, bool chipSpecific, std::string_view chipType);

} // namespace vnt::codeexport

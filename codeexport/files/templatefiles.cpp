/*
 * Maps template names to files in two folders and converts templates to and from their binary
 * form. Loading, saving and deleting all build their paths through FilePath, so a name is checked
 * before it reaches the disk. Loading and listing look in the user's folder first and then in the
 * shipped one, while saving and deleting change only the user's. Encoder and decoder must keep the
 * same field order, because the data carries no field names.
 */
#include "codeexport/files/templatefiles.h"

#include <set>
#include <system_error>

#include "platform/paths.h"

namespace vnt::codeexport {
namespace fs = std::filesystem;
namespace {

// The stored length counts the closing zero: "ab" is written as 3, a, b, 0, and an empty text as
// 1, 0.
void PutText(vnt::io::RecordWriter& w, const std::string& s)
{
    w.U32(static_cast<std::uint32_t>(s.size() + 1));
    w.Raw(s.data(), s.size());
    w.U8(0);
}

bool GetText(vnt::io::RecordReader& r, std::string& s)
{
    std::uint32_t len = 0;
    // The length is checked against what is left before anything is allocated.
    if (!r.U32(len) || len > r.remaining())
        return false;
    return r.FixedString(s, len);
}

// A chip-specific name with an empty chip type gives the same path as the general template.
// Nothing is returned when the name or the chip type is refused.
std::optional<fs::path> FilePath(const fs::path& dir, std::string_view name, bool chipSpecific,
                                 std::string_view chipType)
{
    if (!IsValidTemplateName(name))
        return std::nullopt;
    std::string file(name);
    file += kTemplateExtension;
    if (chipSpecific) {
        // The chip type becomes part of the extension: the same rules hold for it.
        if (!chipType.empty() && !IsValidTemplateName(chipType))
            return std::nullopt;
        file += chipType;
    }
    return dir / file;
}

bool EndsWith(std::string_view s, std::string_view tail)
{
    // The size is compared first because the subtraction would wrap around for a string shorter
    // than the tail.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

} // namespace

vnt::io::Bytes EncodeTemplateFile(const TemplateFile& t)
{
    vnt::io::RecordWriter w;
    PutText(w, t.commentStart);
    PutText(w, t.commentEnd);
    w.U32(t.summaryFlag);
    PutText(w, t.header);
    PutText(w, t.registerTemplate);
    PutText(w, t.footer);
    // The optional field has to stay last: the decoder recognises it only by data being left over.
    if (t.outputFileName)
        PutText(w, *t.outputFileName);
    return w.data();
}

std::optional<TemplateFile> DecodeTemplateFile(const vnt::io::Bytes& data)
{
    vnt::io::RecordReader r(data);
    TemplateFile t;
    if (!GetText(r, t.commentStart) || !GetText(r, t.commentEnd) || !r.U32(t.summaryFlag) || !GetText(r, t.header) ||
        !GetText(r, t.registerTemplate) || !GetText(r, t.footer))
        return std::nullopt;
    // A missing name stays unset, which differs from a stored empty one. Bytes after this field
    // are ignored.
    if (r.remaining() > 0) {
        std::string name;
        if (!GetText(r, name))
            return std::nullopt;
        t.outputFileName = std::move(name);
    }
    return t;
}

bool IsValidTemplateName(std::string_view name)
{
    if (name.empty())
        return false;
    // Reading the bytes as unsigned lets those from 0x80 up pass; as negative chars they would
    // count as control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '*')
            return false;
    return true;
}

fs::path UserTemplateDir()
{
    return vnt::paths::DataDir() / "templates";
}

fs::path ShippedTemplateDir()
{
    return vnt::paths::ShareDir() / "templates";
}

std::vector<std::string> ListTemplates(std::string_view chipType)
{
    std::string chipExt(kTemplateExtension);
    chipExt += chipType;
    // The set both sorts the entries and merges a title found in both folders.
    std::set<std::string> names;
    for (const fs::path& dir : {UserTemplateDir(), ShippedTemplateDir()}) {
        std::error_code ec;
        // A folder that is missing or cannot be read sets ec and simply contributes no entries.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec))
                continue;
            const std::string file = it->path().filename().string();
            std::string entry;
            if (EndsWith(file, kTemplateExtension))
                entry = file.substr(0, file.size() - kTemplateExtension.size());
            else if (!chipType.empty() && EndsWith(file, chipExt))
                entry = "*" + file.substr(0, file.size() - chipExt.size());
            else
                continue;
            // The mark added above is skipped for the check, since '*' is itself refused in names.
            // A file called just ".vntsexp" gives an empty entry and is dropped here.
            if (IsValidTemplateName(entry[0] == '*' ? std::string_view(entry).substr(1) : entry))
                names.insert(std::move(entry));
        }
    }
    return {names.begin(), names.end()};
}

TemplateStatus LoadTemplate(std::string_view name, bool chipSpecific, std::string_view chipType, TemplateFile& out)
{
    // Only a missing file leads on to the shipped folder. A user's file that is damaged or
    // unreadable ends the search with its error, and out is written only on success.
    for (const fs::path& dir : {UserTemplateDir(), ShippedTemplateDir()}) {
        const auto path = FilePath(dir, name, chipSpecific, chipType);
        if (!path)
            return TemplateStatus::InvalidName;
        std::error_code ec;
        if (!fs::exists(*path, ec))
            continue;
        // A pipe or device would block or never end.
        if (!fs::is_regular_file(*path, ec))
            return TemplateStatus::CannotOpen;
        const auto size = fs::file_size(*path, ec);
        if (!ec && size > kMaxTemplateFileBytes)
            return TemplateStatus::Damaged;
        const auto data = vnt::io::ReadFile(*path, kMaxTemplateFileBytes);
        if (!data)
            return TemplateStatus::CannotOpen;
        auto t = DecodeTemplateFile(*data);
        if (!t)
            return TemplateStatus::Damaged;
        out = std::move(*t);
        return TemplateStatus::Ok;
    }
    return TemplateStatus::CannotOpen;
}

TemplateStatus SaveTemplate(std::string_view name, bool chipSpecific, std::string_view chipType, const TemplateFile& t)
{
    const fs::path dir = UserTemplateDir();
    const auto path = FilePath(dir, name, chipSpecific, chipType);
    if (!path)
        return TemplateStatus::InvalidName;
    std::error_code ec;
    // An error here is not reported by itself: without the folder the write below fails and gives
    // CannotWrite.
    fs::create_directories(dir, ec);
    return vnt::io::WriteFileAtomic(*path, EncodeTemplateFile(t)) ? TemplateStatus::Ok : TemplateStatus::CannotWrite;
}

TemplateStatus DeleteTemplate(std::string_view name, bool chipSpecific, std::string_view chipType)
{
    const auto path = FilePath(UserTemplateDir(), name, chipSpecific, chipType);
    if (!path)
        return TemplateStatus::InvalidName;
    std::error_code ec;
    // Removing the user's copy gives Ok even if a shipped one remains, and that one is loaded from
    // then on. A second delete finds no user's file and returns Shipped.
    if (fs::remove(*path, ec))
        return TemplateStatus::Ok;
    if (ec && ec != std::errc::no_such_file_or_directory)
        return TemplateStatus::CannotWrite;
    const auto shipped = FilePath(ShippedTemplateDir(), name, chipSpecific, chipType);
    return shipped && fs::exists(*shipped, ec) ? TemplateStatus::Shipped : TemplateStatus::Ok;
}

} // namespace vnt::codeexport

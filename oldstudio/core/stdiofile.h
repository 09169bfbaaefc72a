#pragma once
// A text file written in text mode: every "\n" written becomes CR LF. The text is collected and
// saved safely on Close, so a failed write leaves the previous file as it was.
#include <filesystem>
#include <string>
#include <string_view>

namespace vnt::old {

class CStdioFile {
public:
    explicit CStdioFile(std::filesystem::path path) : path_(std::move(path)) {}
    void WriteString(std::string_view text);
    // Saves the file; false when it could not be written.
    bool Close();
    const std::string& Text() const { return text_; }

private:
    std::filesystem::path path_;
    std::string text_;
};

} // namespace vnt::old

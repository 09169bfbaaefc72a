#pragma once
// File helpers: little-endian binary records written and read field by field, CR LF text files,
// safe saves, and numbers printed and parsed in the C locale whatever the user's locale.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vnt::io {

using Bytes = std::vector<std::uint8_t>;

// Builds a binary record field by field, little-endian.
class RecordWriter {
public:
    RecordWriter& U8(std::uint8_t v);
    RecordWriter& U16(std::uint16_t v);
    RecordWriter& U32(std::uint32_t v);
    RecordWriter& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    RecordWriter& F64(double v);
    RecordWriter& Raw(const void* data, std::size_t n);
    // A fixed-size text field: the text cut to n-1 bytes, NUL-padded to n.
    RecordWriter& FixedString(std::string_view s, std::size_t n);
    RecordWriter& Zeros(std::size_t n);

    const Bytes& data() const { return buf_; }
    std::size_t size() const { return buf_.size(); }

private:
    Bytes buf_;
};

// Reads a binary record field by field; every read is bounds-checked. After the first failed read
// the reader stays failed and every later read fails, so a caller can check ok() once at the end.
class RecordReader {
public:
    RecordReader(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}
    explicit RecordReader(const Bytes& b) : RecordReader(b.data(), b.size()) {}

    bool U8(std::uint8_t& v);
    bool U16(std::uint16_t& v);
    bool U32(std::uint32_t& v);
    bool I32(std::int32_t& v);
    bool F64(double& v);
    bool Raw(void* out, std::size_t n);
    // A fixed-size text field of n bytes; the text ends at the first NUL or after n bytes.
    bool FixedString(std::string& out, std::size_t n);
    bool Skip(std::size_t n);

    bool ok() const { return ok_; }
    std::size_t remaining() const { return ok_ ? n_ - pos_ : 0; }
    std::size_t position() const { return pos_; }

private:
    bool Take(std::size_t n, const std::uint8_t*& at);
    const std::uint8_t* p_;
    std::size_t n_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Reads a whole file; nothing when it cannot be read or is larger than maxBytes.
std::optional<Bytes> ReadFile(const std::filesystem::path& path, std::size_t maxBytes = 64u << 20);

// A file written in pieces that replaces its target only as a whole: the pieces go to a temporary
// file beside the target, which Commit flushes to disk and renames over it. Without a successful
// Commit (a failed write, a full disk, no Commit at all) the temporary file is removed and the
// previous file is left as it was.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::filesystem::path& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False once anything has failed; later pieces are dropped then.
    bool Write(const void* data, std::size_t size);
    // True when the whole file now stands at the target.
    bool Commit();

private:
    std::string target_;
    std::string tmp_;
    int fd_ = -1;
    bool ok_ = false;
};

// Writes a whole file safely: to a temporary file beside it, checked, flushed, then renamed over
// the target. On any failure the previous file is left as it was and false is returned.
bool WriteFileAtomic(const std::filesystem::path& path, const void* data, std::size_t size);
inline bool WriteFileAtomic(const std::filesystem::path& path, const Bytes& b)
{
    return WriteFileAtomic(path, b.data(), b.size());
}
inline bool WriteFileAtomic(const std::filesystem::path& path, std::string_view s)
{
    return WriteFileAtomic(path, s.data(), s.size());
}

// Joins lines with CR LF (each line, the last included, ends with CR LF).
std::string JoinCrLf(const std::vector<std::string>& lines);
bool WriteTextCrLf(const std::filesystem::path& path, const std::vector<std::string>& lines);

// Splits text into lines, accepting CR LF or LF endings; a last line without an ending is kept.
std::vector<std::string> SplitLines(std::string_view text);
std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& path,
                                                      std::size_t maxBytes = 64u << 20);

// printf-style formatting in the C locale.
std::string CFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Whole-text number parsing in the C locale, leading and trailing blanks allowed.
std::optional<double> ParseDouble(std::string_view s);
std::optional<long long> ParseInt(std::string_view s, int base = 10);

// A 16-bit number written as one to four hex digits, with or without "0x"; nothing else.
std::optional<std::uint16_t> ParseHex16(std::string_view s);

} // namespace vnt::io

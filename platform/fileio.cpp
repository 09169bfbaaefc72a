/*
 * Converts fields to and from little-endian bytes, reads and replaces whole files, and handles
 * numbers in the C locale. RecordWriter appends to a buffer; RecordReader passes its reads through
 * Take, which holds the bounds check and the lasting failure state. A save runs from
 * AtomicFileWriter's constructor through Write to Commit, with an error remembered in ok_ so that
 * Commit refuses the rename. Text files go through the same byte functions.
 */
#include "platform/fileio.h"

#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vnt::io {

RecordWriter& RecordWriter::U8(std::uint8_t v)
{
    buf_.push_back(v);
    return *this;
}

RecordWriter& RecordWriter::U16(std::uint16_t v)
{
    // Low byte first: 1234 hex is stored as 34 12.
    buf_.push_back(static_cast<std::uint8_t>(v));
    buf_.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
}

RecordWriter& RecordWriter::U32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        buf_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
}

RecordWriter& RecordWriter::F64(double v)
{
    std::uint64_t bits;
    // memcpy takes the double's bit pattern; the shifts then fix the byte order whatever the
    // host's.
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        buf_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return *this;
}

RecordWriter& RecordWriter::Raw(const void* data, std::size_t n)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    buf_.insert(buf_.end(), p, p + n);
    return *this;
}

RecordWriter& RecordWriter::FixedString(std::string_view s, std::size_t n)
{
    // Without this, n - 1 would wrap for n = 0. With n = 8, ABC gives 3 bytes and 5 zeros, and a
    // text of 10 bytes is cut to 7 and one zero.
    if (n == 0)
        return *this;
    const std::size_t len = std::min(s.size(), n - 1);
    Raw(s.data(), len);
    return Zeros(n - len);
}

RecordWriter& RecordWriter::Zeros(std::size_t n)
{
    buf_.insert(buf_.end(), n, 0);
    return *this;
}

bool RecordReader::Take(std::size_t n, const std::uint8_t*& at)
{
    // Comparing n with the bytes left, not pos_ + n with the size, avoids overflow for a huge n;
    // pos_ stays within n_, so the subtraction cannot wrap.
    if (!ok_ || n > n_ - pos_) {
        ok_ = false;
        return false;
    }
    at = p_ + pos_;
    pos_ += n;
    return true;
}

bool RecordReader::U8(std::uint8_t& v)
{
    const std::uint8_t* a;
    if (!Take(1, a))
        return false;
    v = a[0];
    return true;
}

bool RecordReader::U16(std::uint16_t& v)
{
    const std::uint8_t* a;
    if (!Take(2, a))
        return false;
    v = static_cast<std::uint16_t>(a[0] | (a[1] << 8));
    return true;
}

bool RecordReader::U32(std::uint32_t& v)
{
    const std::uint8_t* a;
    if (!Take(4, a))
        return false;
    // Widened before shifting: as an int, a top byte of 80 hex or more would not fit after << 24.
    v = std::uint32_t(a[0]) | std::uint32_t(a[1]) << 8 | std::uint32_t(a[2]) << 16 | std::uint32_t(a[3]) << 24;
    return true;
}

bool RecordReader::I32(std::int32_t& v)
{
    std::uint32_t u;
    if (!U32(u))
        return false;
    v = static_cast<std::int32_t>(u);
    return true;
}

bool RecordReader::F64(double& v)
{
    const std::uint8_t* a;
    if (!Take(8, a))
        return false;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | a[i];
    std::memcpy(&v, &bits, sizeof v);
    return true;
}

bool RecordReader::Raw(void* out, std::size_t n)
{
    const std::uint8_t* a;
    if (!Take(n, a))
        return false;
    // memcpy must not be given a null pointer, even for zero bytes.
    if (n)
        std::memcpy(out, a, n);
    return true;
}

bool RecordReader::FixedString(std::string& out, std::size_t n)
{
    const std::uint8_t* a;
    if (!Take(n, a))
        return false;
    // The field's n bytes are consumed wherever the NUL is: A, B, NUL, C with n = 4 gives AB and
    // moves on by 4.
    const void* nul = n ? std::memchr(a, 0, n) : nullptr;
    const std::size_t len = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - a) : n;
    out.assign(reinterpret_cast<const char*>(a), len);
    return true;
}

bool RecordReader::Skip(std::size_t n)
{
    const std::uint8_t* a;
    return Take(n, a);
}

std::optional<Bytes> ReadFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    Bytes out;
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, f);
        // out stays within maxBytes, so the subtraction cannot wrap; a file of exactly maxBytes
        // passes.
        if (got > maxBytes - out.size()) {
            std::fclose(f);
            return std::nullopt;
        }
        out.insert(out.end(), chunk, chunk + got);
        if (got < sizeof chunk)
            break;
    }
    // A short read means the end or an error; ferror tells which and must be asked before the file
    // is closed.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return std::nullopt;
    return out;
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& path)
    : target_(path.string()), tmp_(target_ + ".XXXXXX")
{
    // mkstemp writes the chosen name into tmp_, which the later rename and unlink use. The shared
    // directory lets the rename replace the target in one step.
    fd_ = ::mkstemp(tmp_.data());
    ok_ = fd_ >= 0;
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(tmp_.c_str());
    }
}

bool AtomicFileWriter::Write(const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (ok_ && done < size) {
        // write may take fewer bytes than asked, so the loop goes on from done; zero counts as a
        // failure, or it could spin.
        const ssize_t n = ::write(fd_, p + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok_ = false;
        else
            done += static_cast<std::size_t>(n);
    }
    return ok_;
}

bool AtomicFileWriter::Commit()
{
    if (fd_ < 0)
        return false;
    // Flushed before the rename, so that the target's name does not come to stand for data not yet
    // on disk.
    bool ok = ok_ && ::fsync(fd_) == 0;
    // Keep the usual permissions of a new user file rather than mkstemp's 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // ok comes last so that fchmod and close run even after a failure. A mask of 022 gives mode
    // 0644.
    ok = ::fchmod(fd_, 0666 & ~mask) == 0 && ok;
    ok = ::close(fd_) == 0 && ok;
    // Stops the destructor from closing the descriptor again.
    fd_ = -1;
    if (ok && ::rename(tmp_.c_str(), target_.c_str()) == 0)
        return true;
    ::unlink(tmp_.c_str());
    return false;
}

bool WriteFileAtomic(const std::filesystem::path& path, const void* data, std::size_t size)
{
    AtomicFileWriter file(path);
    // The result can be dropped: ok_ keeps a failure for Commit.
    file.Write(data, size);
    return file.Commit();
}

std::string JoinCrLf(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

bool WriteTextCrLf(const std::filesystem::path& path, const std::vector<std::string>& lines)
{
    return WriteFileAtomic(path, std::string_view(JoinCrLf(lines)));
}

// A, CR LF, CR LF, B gives A, an empty line and B; a final line end adds no empty line, and empty
// text gives no lines.
std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::size_t stop = end;
        // The start test keeps an empty first line from reading before the text.
        if (stop > start && text[stop - 1] == '\r')
            --stop;
        out.emplace_back(text.substr(start, stop - start));
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    return out;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& path, std::size_t maxBytes)
{
    auto bytes = ReadFile(path, maxBytes);
    if (!bytes)
        return std::nullopt;
    return SplitLines(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

namespace {

locale_t CLocale()
{
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Switches this thread to the C locale for the lifetime of the object.
struct CLocaleScope {
    CLocaleScope() : previous(::uselocale(CLocale())) {}
    ~CLocaleScope() { ::uselocale(previous); }
    locale_t previous;
};

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::string CFormat(const char* fmt, ...)
{
    CLocaleScope scope;
    va_list ap;
    va_start(ap, fmt);
    // The measuring call uses up ap, so the real one needs its own copy.
    va_list ap2;
    va_copy(ap2, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, ap2);
        out.resize(static_cast<std::size_t>(n));
    }
    va_end(ap2);
    return out;
}

std::optional<double> ParseDouble(std::string_view s)
{
    s = Trim(s);
    if (s.empty())
        return std::nullopt;
    // strtod needs a NUL at the end, which a string_view does not promise.
    const std::string buf(s);
    char* end = nullptr;
    errno = 0;
    const double v = ::strtod_l(buf.c_str(), &end, CLocale());
    // Text left over, as in 12abc, or a value out of range, as in 1e999, gives nothing.
    if (end != buf.c_str() + buf.size() || errno == ERANGE)
        return std::nullopt;
    return v;
}

// With base 16, 0x1F gives 31; with base 10 parsing stops at the x and the result is nothing.
std::optional<long long> ParseInt(std::string_view s, int base)
{
    s = Trim(s);
    if (s.empty())
        return std::nullopt;
    const std::string buf(s);
    char* end = nullptr;
    errno = 0;
    const long long v = ::strtoll_l(buf.c_str(), &end, base, CLocale());
    if (end != buf.c_str() + buf.size() || errno == ERANGE)
        return std::nullopt;
    return v;
}

std::optional<std::uint16_t> ParseHex16(std::string_view s)
{
    // 0x alone keeps its x, which then fails as a digit.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s.remove_prefix(2);
    if (s.empty() || s.size() > 4)
        return std::nullopt;
    unsigned v = 0;
    for (char c : s) {
        const int d = (c >= '0' && c <= '9')   ? c - '0'
                      : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                               : -1;
        if (d < 0)
            return std::nullopt;
        // 1aF runs through 1, 26 and 431; four digits reach at most 65535, so the final cast loses
        // nothing.
        v = v * 16 + static_cast<unsigned>(d);
    }
    return static_cast<std::uint16_t>(v);
}

} // namespace vnt::io

/*
 * Installs a driver package by copying the .inf file and the files it names into a folder of the
 * store. An .inf passes through a size-limited read, decoding to UTF-8 and parsing into
 * lower-cased sections, from which the signature, the file list and the version are taken. The
 * install checks the source before it claims the named lock, and looks at the store only while
 * holding it. It then fills a staging folder and renames that into place. Failures go through one
 * helper that records a code per thread, to be read back after the call returns false.
 */
#include "installers/driverstore.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "platform/namedlock.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace vnt::driverstore {
namespace {

// Held by an install while it changes the store; the pending-install wait waits for it.
constexpr const char* kInstallLock = "VANTREL_DRIVER_INSTALL";
constexpr int kInstallLockWaitMs = 2000;
constexpr std::uintmax_t kMaxInfSize = 4u << 20;

// Kept per thread, so an install on another thread cannot replace the code between a failure and
// the caller's GetLastError.
thread_local std::uint32_t t_lastError = ERROR_SUCCESS;

// Gives back false so that a failing step can record its code and leave in one return statement.
bool Fail(std::uint32_t error)
{
    t_lastError = error;
    return false;
}

std::string Lower(std::string s)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // plain char can give for bytes above 0x7F.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Unquote(const std::string& s)
{
    const std::string t = Trim(s);
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    // Spaces inside the quotes survive, as trimming comes first.
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"')
        return t.substr(1, t.size() - 2);
    return t;
}

// Splits at commas outside double quotes.
std::vector<std::string> Fields(const std::string& value)
{
    // Starting with one empty field means the result is never empty, so callers may read the first
    // field unchecked. For example, "a,b",c gives the two fields a,b and c.
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char c : value) {
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted)
            out.emplace_back();
        else
            out.back() += c;
    }
    for (std::string& f : out)
        f = Unquote(f);
    return out;
}

struct InfEntry {
    std::string key;   // as written, unquoted
    // Quotes stay in the value because Fields needs them to tell a quoted comma from a separator.
    std::string value; // everything after '=', trimmed
};
// Sections by lower-case name, in file order within each.
using Inf = std::map<std::string, std::vector<InfEntry>>;

// The text of the file: UTF-16 with its byte-order mark, UTF-8 or a single-byte code page.
std::string DecodeInf(const QByteArray& raw)
{
    if (raw.startsWith("\xFF\xFE")) {
        QByteArray body = raw.mid(2);
        // Drops an odd last byte so that only whole 16-bit units are converted: a body of 5 bytes
        // becomes 4, which is 2 units.
        body.truncate(body.size() & ~qsizetype(1));
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()), body.size() / 2).toStdString();
    }
    if (raw.startsWith("\xEF\xBB\xBF"))
        return raw.mid(3).toStdString();
    return QString::fromLatin1(raw).toStdString();
}

Inf ParseInf(const std::string& text)
{
    Inf inf;
    // Points into the map, whose elements stay put when others are added. While it is null,
    // entries are skipped: before the first header and after a header without its closing bracket.
    std::vector<InfEntry>* section = nullptr;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        // When the last line has no line feed, this moves pos past the size and ends the loop.
        pos = end + 1;
        // A comment runs from ';' outside quotes to the line's end.
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else if (line[i] == ';' && !quoted) {
                line.resize(i);
                break;
            }
        }
        line = Trim(line);
        if (line.empty())
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // A section name that appears again gets the same vector, so its entries are appended
            // to the earlier ones.
            section = close == std::string::npos ? nullptr : &inf[Lower(Trim(line.substr(1, close - 1)))];
            continue;
        }
        if (!section)
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            section->push_back({Unquote(line), {}});
        else
            section->push_back({Unquote(line.substr(0, eq)), Trim(line.substr(eq + 1))});
    }
    return inf;
}

// A package file name must name a file beside the .inf: no folders, no way up, nothing odd.
bool IsPlainFileName(const std::string& name)
{
    // Two dots are refused anywhere in the name, so a..b.sys fails too.
    if (name.empty() || name.size() > 255 || name.find("..") != std::string::npos || name == ".")
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](unsigned char c) { return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':'; });
}

// The name must be given in lower case, as the map's keys are. The pointer is valid only as long
// as the Inf it came from.
const std::vector<InfEntry>* Section(const Inf& inf, const std::string& name)
{
    const auto it = inf.find(name);
    return it == inf.end() ? nullptr : &it->second;
}

std::optional<std::string> VersionValue(const Inf& inf, const std::string& key)
{
    // The first matching entry wins. Only the entry's key is lowered here, so the key asked for
    // must already be lower case.
    if (const auto* version = Section(inf, "version"))
        for (const InfEntry& e : *version)
            if (Lower(e.key) == key)
                return Unquote(e.value);
    return std::nullopt;
}

// The catalogue files of [Version] and the files of every SourceDisksFiles section.
bool PackageFiles(const Inf& inf, std::set<std::string>& files)
{
    // The set lists a file once even if several sections name it. A refusal can leave the set
    // partly filled, so it is of use only when the result is true.
    auto add = [&](const std::string& name) {
        if (!IsPlainFileName(name))
            return false;
        files.insert(name);
        return true;
    };
    if (const auto* version = Section(inf, "version"))
        for (const InfEntry& e : *version)
            if (Lower(e.key).starts_with("catalogfile") && !Unquote(e.value).empty() && !add(Unquote(e.value)))
                return false;
    for (const auto& [name, entries] : inf) {
        if (!name.starts_with("sourcedisksfiles"))
            continue;
        for (const InfEntry& e : entries) {
            // With the value 1,, the second field is empty and the key is taken as the file name;
            // with 1,amd64 the whole package is refused.
            const std::vector<std::string> fields = Fields(e.value);
            // The second field is a sub-folder of the source medium; files come only from beside the .inf.
            if ((fields.size() > 1 && !fields[1].empty()) || !add(e.key))
                return false;
        }
    }
    return true;
}

// DriverVer = mm/dd/yyyy[,a.b.c.d] as numbers to compare: year, month, day, then the version.
std::array<unsigned long, 7> DriverVersion(const Inf& inf)
{
    // Parts that are absent or do not parse stay zero and so compare as oldest. The value
    // 06/21/2006,6.1 becomes 2006, 6, 21, 6, 1, 0, 0.
    std::array<unsigned long, 7> v{};
    const std::optional<std::string> text = VersionValue(inf, "driverver");
    if (!text)
        return v;
    const std::vector<std::string> fields = Fields(*text);
    unsigned long month = 0, day = 0, year = 0;
    if (std::sscanf(fields[0].c_str(), "%lu/%lu/%lu", &month, &day, &year) == 3) {
        v[0] = year;
        v[1] = month;
        v[2] = day;
    }
    if (fields.size() > 1)
        std::sscanf(fields[1].c_str(), "%lu.%lu.%lu.%lu", &v[3], &v[4], &v[5], &v[6]);
    return v;
}

std::optional<QByteArray> ReadBounded(const fs::path& path, std::uint32_t& error)
{
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) {
        error = ERROR_FILE_NOT_FOUND;
        return std::nullopt;
    }
    // Folders, pipes and devices are refused before opening, since opening or reading a pipe could
    // block.
    if (!fs::is_regular_file(st)) {
        error = ERROR_ACCESS_DENIED;
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = ERROR_ACCESS_DENIED;
        return std::nullopt;
    }
    QByteArray data;
    char buf[65536];
    // A short last read sets the fail state but still delivers bytes, hence the gcount test. A
    // file of 70000 bytes comes as 65536, then 4464, then nothing.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        data.append(buf, in.gcount());
        // The limit is checked on the bytes actually read, so it also holds for a file that grows
        // meanwhile. Exactly 4 MiB still passes.
        if (static_cast<std::uintmax_t>(data.size()) > kMaxInfSize) {
            error = ERROR_FILE_TOO_LARGE;
            return std::nullopt;
        }
    }
    if (in.bad()) {
        error = ERROR_ACCESS_DENIED;
        return std::nullopt;
    }
    return data;
}

std::optional<Inf> ReadInf(const fs::path& path, std::uint32_t& error)
{
    const std::optional<QByteArray> raw = ReadBounded(path, error);
    if (!raw)
        return std::nullopt;
    Inf inf = ParseInf(DecodeInf(*raw));
    const std::optional<std::string> signature = VersionValue(inf, "signature");
    // A missing signature becomes an empty string, which matches none of the accepted ones and is
    // refused like a wrong one.
    const std::string sig = signature ? Lower(*signature) : std::string();
    if (sig != "$windows nt$" && sig != "$chicago$" && sig != "$windows 95$") {
        error = ERROR_WRONG_INF_STYLE;
        return std::nullopt;
    }
    return inf;
}

} // namespace

std::optional<std::array<unsigned long, 7>> PackageVersion(const fs::path& infPath)
{
    // The reason for a failure is dropped here, and the thread's last error stays as it was.
    std::uint32_t ignored = 0;
    const std::optional<Inf> inf = ReadInf(infPath, ignored);
    if (!inf)
        return std::nullopt;
    return DriverVersion(*inf);
}

fs::path DefaultStoreDir()
{
    return vnt::paths::DataDir() / "driverstore";
}

fs::path PackageDir(const fs::path& storeDir, const fs::path& sourceInf)
{
    // Packages whose .inf files share a name share a folder, whatever folder they come from; the
    // second then counts as already installed.
    return storeDir / sourceInf.filename().stem();
}

std::uint32_t CMP_WaitNoPendingInstallEvents(std::uint32_t timeoutMs)
{
    NamedLock lock(kInstallLock);
    // The cap keeps large timeouts from turning negative in the cast to int.
    if (!lock.Claim(static_cast<int>(std::min<std::uint32_t>(timeoutMs, INT_MAX))))
        return WAIT_TIMEOUT;
    // The lock is only probed, so another install may start right after this returns;
    // SetupCopyOEMInfA therefore claims it again itself.
    lock.Release();
    return WAIT_OBJECT_0;
}

bool SetupCopyOEMInfA(const fs::path& sourceInf, const fs::path& storeDirIn, std::uint32_t oemSourceMediaType,
                      std::uint32_t copyStyle)
{
    if (oemSourceMediaType != SPOST_PATH || sourceInf.empty() || !sourceInf.has_filename())
        return Fail(ERROR_INVALID_PARAMETER);
    // The package's folder is named after the .inf and must stay one plain folder of the store.
    if (!IsPlainFileName(sourceInf.filename().stem().string()))
        return Fail(ERROR_INVALID_NAME);
    const fs::path storeDir = storeDirIn.empty() ? DefaultStoreDir() : storeDirIn;
    std::uint32_t error = ERROR_SUCCESS;
    const std::optional<Inf> inf = ReadInf(sourceInf, error);
    if (!inf)
        return Fail(error);
    std::set<std::string> files;
    if (!PackageFiles(*inf, files))
        return Fail(ERROR_INVALID_NAME);
    const std::string infName = sourceInf.filename().string();
    // The .inf may list itself. It has just been read, so it is left out of the check below and
    // put back before copying.
    files.erase(infName);
    const fs::path sourceDir = sourceInf.parent_path();
    for (const std::string& name : files) {
        std::error_code ec;
        if (!fs::is_regular_file(sourceDir / name, ec))
            return Fail(ERROR_FILE_NOT_FOUND);
    }

    NamedLock lock(kInstallLock);
    if (!lock.Claim(kInstallLockWaitMs))
        return Fail(ERROR_BUSY);
    std::error_code ec;
    fs::create_directories(storeDir, ec);
    if (ec)
        return Fail(ERROR_ACCESS_DENIED);
    const fs::path target = PackageDir(storeDir, sourceInf);
    // Asked under the lock, so that another install using the same lock cannot change the answer
    // before the renames.
    const bool installed = fs::exists(target, ec);
    if (installed) {
        // Tested first, so it wins when both styles are set. With neither, an installed package is
        // replaced whatever its version.
        if (copyStyle & SP_COPY_NOOVERWRITE)
            return Fail(ERROR_FILE_EXISTS);
        if (copyStyle & SP_COPY_NEWER) {
            std::uint32_t ignored = 0;
            const std::optional<Inf> old = ReadInf(target / infName, ignored);
            // Arrays compare element by element, date before version. An equal version is
            // replaced, and so is an installed package whose .inf cannot be read.
            if (old && DriverVersion(*old) > DriverVersion(*inf))
                return Fail(ERROR_NEWER_PACKAGE_INSTALLED);
        }
    }

    // The package is put together beside its place and then renamed into it, so that a failed
    // copy leaves the store as it was.
    const fs::path staging = storeDir / (".staging-" + target.filename().string());
    const fs::path replaced = storeDir / (".replaced-" + target.filename().string());
    // A staging folder left by an interrupted install would make create_directory below return
    // false.
    fs::remove_all(staging, ec);
    fs::remove_all(replaced, ec);
    auto abandon = [&](std::uint32_t code) {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        return Fail(code);
    };
    if (!fs::create_directory(staging, ec) || ec)
        return abandon(ERROR_ACCESS_DENIED);
    files.insert(infName);
    for (const std::string& name : files) {
        const fs::path from = name == infName ? sourceInf : sourceDir / name;
        if (!fs::copy_file(from, staging / name, fs::copy_options::none, ec) || ec)
            return abandon(ec == std::errc::no_such_file_or_directory ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    }
    if (installed) {
        // The old package is moved aside first because a rename cannot replace a folder that has
        // files in it. If the second rename fails, the old one is moved back.
        fs::rename(target, replaced, ec);
        if (ec)
            return abandon(ERROR_ACCESS_DENIED);
    }
    fs::rename(staging, target, ec);
    if (ec) {
        if (installed)
            fs::rename(replaced, target, ec);
        return abandon(ERROR_ACCESS_DENIED);
    }
    // The new package is in place by now, so a failure to delete the old one does not fail the
    // install; the next install of this package tries again.
    fs::remove_all(replaced, ec);
    t_lastError = ERROR_SUCCESS;
    return true;
}

std::uint32_t GetLastError()
{
    return t_lastError;
}

std::string FormatMessage(std::uint32_t error)
{
    switch (error) {
    case ERROR_SUCCESS: return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND: return "The system cannot find the file specified.";
    case ERROR_ACCESS_DENIED: return "Access is denied.";
    case ERROR_INVALID_DATA: return "The data is invalid.";
    case ERROR_FILE_EXISTS: return "The file exists.";
    case ERROR_INVALID_PARAMETER: return "The parameter is incorrect.";
    case ERROR_BUSY: return "The requested resource is in use.";
    case ERROR_INVALID_NAME: return "The filename, directory name, or volume label syntax is incorrect.";
    case ERROR_FILE_TOO_LARGE: return "The file size exceeds the limit allowed and cannot be saved.";
    case ERROR_WRONG_INF_STYLE: return "The INF is of the wrong style.";
    case ERROR_NEWER_PACKAGE_INSTALLED: return "A newer version of this driver package is installed already.";
    default: {
        char text[64];
        // Codes not listed above are shown as eight hex digits: 31 gives 0x0000001F.
        std::snprintf(text, sizeof text, "Unknown error 0x%08X.", static_cast<unsigned>(error));
        return text;
    }
    }
}

} // namespace vnt::driverstore

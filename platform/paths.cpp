/*
 * Works out the per-user folders from environment variables with fallbacks, and the program's own
 * folders from the running process and the loaded library. An empty variable counts as unset
 * throughout.
 */
#include "platform/paths.h"

#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vnt::paths {
namespace fs = std::filesystem;
namespace {

fs::path Home()
{
    const char* h = std::getenv("HOME");
    return h && *h ? fs::path(h) : fs::temp_directory_path();
}

fs::path XdgDir(const char* var, const char* fallback)
{
    const char* v = std::getenv(var);
    fs::path base = v && *v ? fs::path(v) : Home() / fallback;
    fs::path p = base / "vantrel";
    std::error_code ec;
    fs::create_directories(p, ec);
    return p;
}

bool PrivateDir(const fs::path& p)
{
    std::error_code ec;
    fs::create_directories(p, ec);
    struct stat st {};
    // lstat does not follow links, so a symbolic link in the folder's place is refused even if it
    // leads to a folder of the user.
    if (::lstat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    // A mode of 0755 has 0055 left under the mask, so it is narrowed to 0700.
    if ((st.st_mode & 0077) != 0 && ::chmod(p.c_str(), 0700) != 0)
        return false;
    return true;
}

} // namespace

fs::path StateDir()
{
    return XdgDir("XDG_STATE_HOME", ".local/state");
}

fs::path DataDir()
{
    return XdgDir("XDG_DATA_HOME", ".local/share");
}

fs::path RuntimeDir()
{
    if (const char* v = std::getenv("XDG_RUNTIME_DIR"); v && *v) {
        fs::path p = fs::path(v) / "vantrel";
        if (PrivateDir(p))
            return p;
    }
    // The user id keeps users of a shared temp folder apart: id 1000 gets "vantrel-1000".
    fs::path p = fs::temp_directory_path() / ("vantrel-" + std::to_string(::getuid()));
    PrivateDir(p);
    return p;
}

fs::path ProgramDir()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

fs::path LibraryDir()
{
    // Its address lies inside this library, so dladdr can name the file it was loaded from.
    static const char anchor = 0;
    Dl_info info{};
    if (::dladdr(&anchor, &info) == 0 || !info.dli_fname)
        return ProgramDir();
    std::error_code ec;
    const fs::path self = fs::canonical(info.dli_fname, ec);
    return ec ? ProgramDir() : self.parent_path();
}

fs::path ShareDir()
{
    if (const char* v = std::getenv("VANTREL_SHARE_DIR"); v && *v)
        return v;
    return LibraryDir() / "share";
}

} // namespace vnt::paths

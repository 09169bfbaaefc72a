/*
 * Reads at most a given number of bytes from the start of a file; a shorter file gives a shorter
 * buffer.
 */
#include "plugins/kit/files/filehead.h"

#include <cstdio>
#include <system_error>

namespace vnt::pluginfiles {

std::optional<io::Bytes> ReadFileHead(const std::filesystem::path& path, std::size_t maxBytes)
{
    std::error_code ec;
    // On POSIX systems fopen can open a folder for reading, so a folder is turned away here.
    if (std::filesystem::is_directory(path, ec))
        return std::nullopt;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return std::nullopt;
    io::Bytes out(maxBytes);
    const std::size_t got = maxBytes > 0 ? std::fread(out.data(), 1, maxBytes, f) : 0;
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return std::nullopt;
    out.resize(got);
    return out;
}

} // namespace vnt::pluginfiles

#pragma once
// What the fuzz targets share: the input as a file, for readers that take a path, and the removal of
// the files a target leaves in the temporary folder once its run ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace vnt::fuzz {

// Removes `path` (a file or a whole folder) when the process ends normally (a fuzzing run that ends
// its time or its number of runs); a crash leaves it beside the input that caused it.
inline void RemoveAtExit(const std::filesystem::path& path)
{
    struct Paths {
        std::vector<std::filesystem::path> list;
        ~Paths()
        {
            std::error_code ec;
            for (const auto& p : list)
                std::filesystem::remove_all(p, ec);
        }
    };
    static Paths paths;
    if (std::find(paths.list.begin(), paths.list.end(), path) == paths.list.end())
        paths.list.push_back(path);
}

// Writes the input to a file of this process (named with the given extension) and returns its path.
inline std::string AsFile(const std::uint8_t* data, std::size_t size, const char* extension)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vantrel-fuzz-" + std::to_string(getpid()) + extension)).string();
    RemoveAtExit(path);
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

} // namespace vnt::fuzz

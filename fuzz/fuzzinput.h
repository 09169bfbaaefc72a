#pragma once
// What the fuzz targets share: the input as a file, for readers that take a path.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace vnt::fuzz {

// Writes the input to a file of this process (named with the given extension) and returns its path.
inline std::string AsFile(const std::uint8_t* data, std::size_t size, const char* extension)
{
    const std::string path = "/tmp/vantrel-fuzz-" + std::to_string(getpid()) + extension;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

} // namespace vnt::fuzz

#pragma once
// Reading the start of a file: the configuration and state files are read as far as their layout
// goes, whatever follows.
#include <cstddef>
#include <filesystem>
#include <optional>

#include "platform/fileio.h"

namespace vnt::pluginfiles {

// Up to maxBytes from the start of the file; nothing when it cannot be opened for reading (a
// folder included) or a read fails.
std::optional<io::Bytes> ReadFileHead(const std::filesystem::path& path, std::size_t maxBytes);

} // namespace vnt::pluginfiles

#pragma once
// The configuration file: the records of a plug-in window's parts, one fixed-size block each,
// following each other without gaps; binary, no header. Every chip family declares its own list
// of blocks (FamilyDeclaration::configRecords).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/fileio.h"

namespace vnt::pluginfiles {

constexpr std::size_t ConfigurationSize(std::span<const std::size_t> layout)
{
    std::size_t total = 0;
    for (std::size_t s : layout)
        total += s;
    return total;
}
using ConfigurationBlocks = std::vector<io::Bytes>;

// The file's bytes: each block at its size, a shorter one padded with zeros (a part without a
// record leaves its block zero). Blocks beyond the layout are ignored.
io::Bytes EncodeConfiguration(std::span<const std::size_t> layout, const ConfigurationBlocks& blocks);

// The blocks of a file, each exactly its size. Nothing when the data is shorter than the layout:
// a cut file is refused whole rather than applied in part. Bytes after the last block are ignored.
std::optional<ConfigurationBlocks> DecodeConfiguration(std::span<const std::size_t> layout, const std::uint8_t* data,
                                                       std::size_t size);

} // namespace vnt::pluginfiles

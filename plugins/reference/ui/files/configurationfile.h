#pragma once
// The configuration file: the records of a plug-in window's parts, one fixed-size block each,
// following each other without gaps; binary, no header. Every chip family has its own list of
// blocks; the reference family's is below.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/fileio.h"

namespace vnt::pluginfiles {

// The reference family's blocks, in file order.
enum : int {
    CONFIG_BLOCK_MAIN = 0,    // packet TX speed, polling interval
    CONFIG_BLOCK_NORMAL_VIEW, // CNormalViewSettings
    CONFIG_BLOCK_SIMPLE_RX,
    CONFIG_BLOCK_SIMPLE_TX,
    CONFIG_BLOCK_PACKET_RX,
    CONFIG_BLOCK_PACKET_TX,
    CONFIG_BLOCK_PER,
    CONFIG_BLOCK_REGISTER_VIEW, // CRegisterViewSettings with the command panel's part
    CONFIG_BLOCK_NOTES,         // NUL-terminated text
    CONFIG_BLOCK_COUNT
};
inline constexpr std::array<std::size_t, CONFIG_BLOCK_COUNT> kReferenceConfigLayout = {8,   120, 12,   12,   44,
                                                                                       344, 36,  1388, 32768};

constexpr std::size_t ConfigurationSize(std::span<const std::size_t> layout)
{
    std::size_t total = 0;
    for (std::size_t s : layout)
        total += s;
    return total;
}
inline constexpr std::size_t kReferenceConfigSize = ConfigurationSize(kReferenceConfigLayout);
static_assert(kReferenceConfigSize == 34732);

using ConfigurationBlocks = std::vector<io::Bytes>;

// The file's bytes: each block at its size, a shorter one padded with zeros (a part without a
// record leaves its block zero). Blocks beyond the layout are ignored.
io::Bytes EncodeConfiguration(std::span<const std::size_t> layout, const ConfigurationBlocks& blocks);

// The blocks of a file, each exactly its size. Nothing when the data is shorter than the layout:
// a cut file is refused whole rather than applied in part. Bytes after the last block are ignored.
std::optional<ConfigurationBlocks> DecodeConfiguration(std::span<const std::size_t> layout, const std::uint8_t* data,
                                                       std::size_t size);

} // namespace vnt::pluginfiles

/*
 * Packs the records of a window into fixed-size blocks and splits them again, with the layout
 * alone deciding where each block starts.
 */
#include "plugins/kit/files/configurationfile.h"

#include <algorithm>

namespace vnt::pluginfiles {

io::Bytes EncodeConfiguration(std::span<const std::size_t> layout, const ConfigurationBlocks& blocks)
{
    io::Bytes out;
    out.reserve(ConfigurationSize(layout));
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const std::size_t size = layout[i];
        // A missing block counts as empty. Layout {4, 2} with the single block {1, 2} gives 1 2 0
        // 0 0 0, so later blocks keep their offsets.
        const std::size_t have = i < blocks.size() ? std::min(blocks[i].size(), size) : 0;
        if (have > 0)
            out.insert(out.end(), blocks[i].begin(), blocks[i].begin() + static_cast<std::ptrdiff_t>(have));
        out.insert(out.end(), size - have, 0);
    }
    return out;
}

std::optional<ConfigurationBlocks> DecodeConfiguration(std::span<const std::size_t> layout, const std::uint8_t* data,
                                                       std::size_t size)
{
    // This one check up front keeps the loop below inside the data.
    if (data == nullptr || size < ConfigurationSize(layout))
        return std::nullopt;
    ConfigurationBlocks blocks;
    blocks.reserve(layout.size());
    std::size_t at = 0;
    for (std::size_t s : layout) {
        blocks.emplace_back(data + at, data + at + s);
        at += s;
    }
    return blocks;
}

} // namespace vnt::pluginfiles

/*
 * Packs the 64 register words into a byte image and unpacks such an image back.
 */
#include "plugins/reference/ui/files/statefile.h"

#include <algorithm>

namespace vnt::pluginfiles {

io::Bytes EncodeStateFile(const StateWords& words)
{
    io::RecordWriter w;
    for (std::uint32_t v : words)
        w.U32(v);
    return w.data();
}

StateWords DecodeStateFile(const std::uint8_t* data, std::size_t size)
{
    StateWords words{};
    const std::size_t n = data != nullptr ? std::min(size, kStateFileSize) : 0;
    // Byte 5 lands in word 1, shifted by 8; the cast keeps a shift by 24 unsigned.
    for (std::size_t i = 0; i < n; ++i)
        words[i / 4] |= static_cast<std::uint32_t>(data[i]) << (8 * (i % 4));
    return words;
}

} // namespace vnt::pluginfiles

/*
 * Converts register words to a byte image of fixed size and back, low byte first. The layout alone
 * sets the size; the StateFile pair wraps the general functions for the default layout.
 */
#include "plugins/kit/files/statefile.h"

#include <algorithm>

namespace vnt::pluginfiles {

io::Bytes EncodeState(const std::vector<std::uint32_t>& words, StateLayout layout)
{
    io::Bytes out(layout.Size(), 0);
    const auto width = static_cast<std::size_t>(layout.wordBytes);
    // With four-byte words, 0x12345678 is stored as 78 56 34 12; words beyond the layout are
    // dropped.
    for (std::size_t n = 0; n < layout.words && n < words.size(); ++n)
        for (std::size_t b = 0; b < width; ++b)
            out[n * width + b] = static_cast<std::uint8_t>(words[n] >> (8 * b));
    return out;
}

std::vector<std::uint32_t> DecodeState(const std::uint8_t* data, std::size_t size, StateLayout layout)
{
    std::vector<std::uint32_t> words(layout.words, 0);
    const auto width = static_cast<std::size_t>(layout.wordBytes);
    // Null data or a zero width gives n = 0, which also keeps the division below from dividing by
    // zero.
    const std::size_t n = data != nullptr && width > 0 ? std::min(size, layout.Size()) : 0;
    // With two-byte words, byte 5 belongs to word 2, shifted up by 8.
    for (std::size_t i = 0; i < n; ++i)
        words[i / width] |= static_cast<std::uint32_t>(data[i]) << (8 * (i % width));
    return words;
}

io::Bytes EncodeStateFile(const StateWords& words)
{
    return EncodeState(std::vector<std::uint32_t>(words.begin(), words.end()), StateLayout{});
}

StateWords DecodeStateFile(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint32_t> v = DecodeState(data, size, StateLayout{});
    StateWords words{};
    std::copy(v.begin(), v.end(), words.begin());
    return words;
}

} // namespace vnt::pluginfiles

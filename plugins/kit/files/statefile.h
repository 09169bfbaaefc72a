#pragma once
// The state file: an image of the chip's registers, a fixed number of unsigned little-endian words
// of 2 or 4 bytes (the family's), word n holding register n of the range the window reads and
// writes at once; the words after the range are 0. Most families keep 64 words of 4 bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/fileio.h"

namespace vnt::pluginfiles {

struct StateLayout {
    std::size_t words = 64;
    int wordBytes = 4; // 2 or 4
    std::size_t Size() const { return words * static_cast<std::size_t>(wordBytes); }
};

// Exactly layout.Size() bytes; each word cut to its width, missing words 0.
io::Bytes EncodeState(const std::vector<std::uint32_t>& words, StateLayout layout);

// Reads as far as the data goes, at most layout.Size() bytes, into layout.words words that start
// at zero: a short file leaves the rest zero, a word cut by the end keeps the bytes that are there.
std::vector<std::uint32_t> DecodeState(const std::uint8_t* data, std::size_t size, StateLayout layout);

// The common layout: 64 words of 4 bytes.
inline constexpr std::size_t kStateWords = 64;
inline constexpr std::size_t kStateFileSize = kStateWords * 4;
using StateWords = std::array<std::uint32_t, kStateWords>;
io::Bytes EncodeStateFile(const StateWords& words);
StateWords DecodeStateFile(const std::uint8_t* data, std::size_t size);

} // namespace vnt::pluginfiles

#pragma once
// The state file: an image of the chip's registers, 64 unsigned 32-bit little-endian words, word n
// holding register n of the range the window reads and writes at once; the words after the range
// are 0.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/fileio.h"

namespace vnt::pluginfiles {

inline constexpr std::size_t kStateWords = 64;
inline constexpr std::size_t kStateFileSize = kStateWords * 4;
using StateWords = std::array<std::uint32_t, kStateWords>;

// Exactly 256 bytes.
io::Bytes EncodeStateFile(const StateWords& words);

// Reads as far as the data goes, at most 256 bytes, into words that start at zero: a short file
// leaves the rest zero, a word cut by the end keeps the bytes that are there.
StateWords DecodeStateFile(const std::uint8_t* data, std::size_t size);

} // namespace vnt::pluginfiles

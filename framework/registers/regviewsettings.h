#pragma once
// The Register View's record: bar selections, edited register values 0x00-0x3F, scroll position and
// the command panel's inputs. A fixed 1,388-byte little-endian block of the configuration file; the
// register text import and the Normal View use it to carry register values.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/fileio.h"

struct CRegisterViewSettings {
    static constexpr std::size_t kSize = 1388;
    static constexpr int kBars = 12;
    static constexpr int kStoredRegisters = 64;     // room for 256; only 0x00-0x3F are kept
    static constexpr std::size_t kTxTextSize = 200; // with the terminating NUL
    static constexpr std::size_t kLengthTextSize = 5;
    static constexpr int kPaTableSize = 8;

    std::array<std::uint32_t, kBars> selected{};
    std::array<std::uint32_t, kStoredRegisters> edited{};
    std::int32_t firstShown = 0;
    std::string txFifoText; // at most 199 characters
    std::string lengthText; // at most 4 characters
    std::array<std::uint8_t, kPaTableSize> paTable{};
    std::uint32_t insertLength = 0;

    // Exactly kSize bytes; unused bytes are zeros, texts are cut and NUL-terminated.
    vnt::io::Bytes ToBytes() const;
    // Reads a record of at least kSize bytes; false (and nothing changed) when it is shorter. Texts
    // end at their first NUL and never run past their field.
    bool FromBytes(const std::uint8_t* data, std::size_t size);
    bool FromBytes(const vnt::io::Bytes& b) { return FromBytes(b.data(), b.size()); }
};

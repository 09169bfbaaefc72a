#pragma once
// The Register View's record: bar selections, edited register values by value index, scroll
// position and the command panel's inputs. A fixed-size little-endian block of the configuration
// file; the register text import and the Normal View use it to carry register values.
//
// The head is the same for every chip family: 12 selections, 256 value slots of which the first
// `edited.size()` are kept (64 for most families, all 256 where a family has more registers), the
// first shown entry. The rest belongs to the command panel: the standard 1,388-byte record holds
// the TX FIFO text, the length text, 8 PATABLE bytes and the insert-length flag; a family whose
// record has another size keeps its panel's bytes in `panelPart`.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fileio.h"

struct CRegisterViewSettings {
    static constexpr std::size_t kSize = 1388;
    static constexpr int kBars = 12;
    static constexpr int kStoredRegisters = 64; // the values most families keep
    static constexpr int kValueSlots = 256;
    static constexpr std::size_t kHeadSize = kBars * 4 + kValueSlots * 4 + 4;
    static constexpr std::size_t kTxTextSize = 200; // with the terminating NUL
    static constexpr std::size_t kLengthTextSize = 5;
    static constexpr int kPaTableSize = 8;

    std::array<std::uint32_t, kBars> selected{};
    std::vector<std::uint32_t> edited = std::vector<std::uint32_t>(kStoredRegisters, 0);
    std::int32_t firstShown = 0;
    std::string txFifoText; // at most 199 characters
    std::string lengthText; // at most 4 characters
    std::array<std::uint8_t, kPaTableSize> paTable{};
    std::uint32_t insertLength = 0;
    // The record's size in the file, and the command panel's bytes of a record that is not the
    // standard one (recordSize - kHeadSize of them).
    std::size_t recordSize = kSize;
    vnt::io::Bytes panelPart;

    // A family's form of the record: how many values it keeps (at most 256) and its size (at
    // least the head).
    void SetLayout(std::size_t keptValues, std::size_t size);
    bool IsStandard() const { return recordSize == kSize; }

    // Exactly recordSize bytes; unused bytes are zeros, texts are cut and NUL-terminated.
    vnt::io::Bytes ToBytes() const;
    // Reads a record of at least recordSize bytes in this record's layout; false (and nothing
    // changed) when it is shorter. Texts end at their first NUL and never run past their field.
    bool FromBytes(const std::uint8_t* data, std::size_t size);
    bool FromBytes(const vnt::io::Bytes& b) { return FromBytes(b.data(), b.size()); }
};

#include "plugins/radio-soc/core/settings/panelrecords.h"

#include <initializer_list>

#include "framework/controls/clamp.h"

namespace vnt::radiosoc {
namespace {

// Little-endian 32-bit words, then zeros up to the record's size.
std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> words, std::size_t size)
{
    std::vector<std::uint8_t> out(size, 0);
    std::size_t at = 0;
    for (const std::int32_t w : words) {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(w) >> (8 * i));
        at += 4;
    }
    return out;
}

std::int32_t WordAt(const std::uint8_t* p, int index)
{
    const std::uint8_t* w = p + 4 * index;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(w[0] | w[1] << 8 | w[2] << 16) |
                                     static_cast<std::uint32_t>(w[3]) << 24);
}

// Entries of the PER panel's lists, and the range a loaded index is clamped to.
constexpr int kListEntries[] = {2, 5, 21, 8, 8, 2};
constexpr int kClampTo[] = {1, 4, 20, 7, 7, 7};

} // namespace

std::vector<std::uint8_t> DefaultSimpleRxRecord()
{
    return Words({0, 0}, kSimpleRxRecordSize);
}

std::vector<std::uint8_t> DefaultSimpleTxRecord()
{
    return Words({1, 0, 0}, kSimpleTxRecordSize);
}

std::vector<std::uint8_t> DefaultPacketRxRecord()
{
    // Sync mode 3, CRC on, no autoflush, no manual init, no FEC, length 255, 200 packets, view
    // format 1, no address check, variable length, address 0.
    return Words({3, 1, 0, 0, 0, 255, 200, 1, 0, 1, 0}, kPacketRxRecordSize);
}

std::vector<std::uint8_t> DefaultPacketTxRecord()
{
    // Preamble 2, sync word 1, variable length, address 0 and off, no FEC, CRC on, no manual init,
    // length 10, 200 packets, random payload; the data text empty.
    return Words({2, 1, 1, 0, 0, 0, 1, 0, 10, 200, 0}, kPacketTxRecordSize);
}

std::vector<std::uint8_t> DefaultPerRecord()
{
    return Words({0, 2, 11, 1, 3, 1, 0, 1, 0}, kPerRecordSize);
}

CPerTestRecord::CPerTestRecord()
{
    const auto d = DefaultPerRecord();
    Load(d.data(), d.size());
}

void CPerTestRecord::Load(const std::uint8_t* record, std::size_t size)
{
    if (record == nullptr || size < kPerRecordSize)
        return;
    for (int i = 0; i < kLists; ++i) {
        const int index = ClampInt(WordAt(record, i), 0, kClampTo[i]);
        selection_[static_cast<std::size_t>(i)] = index < kListEntries[i] ? index : -1;
    }
    for (int i = 0; i < kBoxes; ++i)
        checked_[static_cast<std::size_t>(i)] = WordAt(record, kLists + i) != 0;
}

std::array<std::uint8_t, kPerRecordSize> CPerTestRecord::Save() const
{
    const auto words = Words({selection_[0], selection_[1], selection_[2], selection_[3], selection_[4], selection_[5],
                              checked_[0], checked_[1], checked_[2]},
                             kPerRecordSize);
    std::array<std::uint8_t, kPerRecordSize> out{};
    std::copy(words.begin(), words.end(), out.begin());
    return out;
}

} // namespace vnt::radiosoc

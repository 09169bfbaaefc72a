#pragma once
// What the Normal Views of the second-generation 802.15.4 chips share: the check of the RF
// frequency field (its four digits, the accepted range, the warned band outside the channel grid,
// the channel list's position and colours) and the 24-byte Normal View record. Each chip gives its
// range; the register values stay its own.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fileio.h"
#include "plugins/ieee802154/core/channel.h"

namespace vnt::ieee802154 {

enum class InputColour { Normal, Warning, Rejected };

// Frequencies from min to max MHz are accepted; those below firstGrid or above lastGrid, and those
// off the channel grid, with the warning colours.
struct FrequencyRange {
    int min;
    int max;
    int firstGrid;
    int lastGrid;
};

struct FrequencyCheck {
    bool valid = false;
    int mhz = 0;
    // The channel list's new position; none keeps it.
    std::optional<int> channelItem;
    InputColour frequencyColour = InputColour::Normal;
    InputColour channelColour = InputColour::Normal;
    bool registerBoxWarning = false;
    // The register box's text while the input is not valid.
    std::optional<std::string> hint;
};

// The frequency text must be exactly four characters ("RF frequency: 4 digits, Min=%d, Max=%d")
// and lie in the range ("RF frequency: Min=%d, Max=%d", shown white on dark red).
FrequencyCheck CheckFrequency(std::string_view text, const FrequencyRange& range);

// The Normal View record (24 bytes): frequency, power list position, channel list position, test
// tab, range extender box, High Gain Mode box; each chip's record type holds these six int32
// members with its own defaults.
inline constexpr std::size_t kNormalViewRecordSize = 24;

template <class Record>
io::Bytes EncodeNormalViewRecord(const Record& r)
{
    io::RecordWriter w;
    w.I32(r.frequency).I32(r.powerRow).I32(r.channelItem).I32(r.testTab).I32(r.extender).I32(r.highGain);
    return w.data();
}

// None for a record shorter than 24 bytes. Positions are clamped to their lists (power
// 0..powerRows - 1, channel 0..16, test tab 0..2), the boxes to 0/1.
template <class Record>
std::optional<Record> DecodeNormalViewRecord(const std::uint8_t* data, std::size_t size, int powerRows)
{
    io::RecordReader rd(data, size);
    Record r;
    rd.I32(r.frequency);
    rd.I32(r.powerRow);
    rd.I32(r.channelItem);
    rd.I32(r.testTab);
    rd.I32(r.extender);
    rd.I32(r.highGain);
    if (!rd.ok())
        return std::nullopt;
    r.powerRow = std::clamp(r.powerRow, 0, std::max(0, powerRows - 1));
    r.channelItem = std::clamp(r.channelItem, 0, kChannelListItems - 1);
    r.testTab = std::clamp(r.testTab, 0, 2);
    r.extender = r.extender != 0 ? 1 : 0;
    r.highGain = r.highGain != 0 ? 1 : 0;
    return r;
}

} // namespace vnt::ieee802154

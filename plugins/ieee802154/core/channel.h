#pragma once
// The IEEE 802.15.4 channel rule of the 2.4 GHz band as the 802.15.4 plug-ins use it: channel k
// (11 to 26) lies at 2405 + 5 (k - 11) MHz, and a synthesizer whose FREQ field (FSCTRL bits 9:0,
// f = 2048 + FREQ MHz) equals 357 + 5 (k - 11) is tuned to it.
#include <cstdint>

namespace vnt::ieee802154 {

inline constexpr int kFirstChannel = 11;
inline constexpr int kLastChannel = 26;

constexpr int ChannelFrequencyMhz(int channel)
{
    return 2405 + 5 * (channel - kFirstChannel);
}

// The channel at exactly that frequency; 0 off the channel grid.
int ChannelOfFrequency(long mhz);

// The channel whose FREQ word the field holds (only bits 9:0 count); 0 when none.
int ChannelOfFreqField(std::uint32_t fsctrl);

// FSCTRL for an RF frequency in MHz: FREQ = f - 2048 in bits 9:0, LOCK_THR = 1.
std::uint16_t FsctrlForFrequency(long mhz);

// The channel list of the Normal Views: item 0 "Invalid", items 1 to 16 channels 11 to 26 ("0B" to
// "1A"). The list item of a channel and the channel of an item (0 for item 0 and for items outside
// the list).
constexpr int ChannelListItem(int channel)
{
    return channel >= kFirstChannel && channel <= kLastChannel ? channel - (kFirstChannel - 1) : 0;
}
constexpr int ChannelOfListItem(int item)
{
    return item >= 1 && item <= kLastChannel - kFirstChannel + 1 ? item + (kFirstChannel - 1) : 0;
}
inline constexpr int kChannelListItems = 17;

} // namespace vnt::ieee802154

#include "plugins/ieee802154/core/channel.h"

namespace vnt::ieee802154 {

int ChannelOfFrequency(long mhz)
{
    for (int k = kFirstChannel; k <= kLastChannel; ++k) {
        if (mhz == ChannelFrequencyMhz(k))
            return k;
    }
    return 0;
}

int ChannelOfFreqField(std::uint32_t fsctrl)
{
    const std::uint32_t freq = fsctrl & 0x3FF;
    for (int k = kFirstChannel; k <= kLastChannel; ++k) {
        if (freq == static_cast<std::uint32_t>(357 + 5 * (k - kFirstChannel)))
            return k;
    }
    return 0;
}

std::uint16_t FsctrlForFrequency(long mhz)
{
    // Computed in unsigned arithmetic so that frequencies below 2048 MHz wrap instead of shifting
    // a negative number; such frequencies are refused before the value is used.
    const auto offset = static_cast<std::uint32_t>(mhz - 2048);
    return static_cast<std::uint16_t>(((((offset >> 8) | 0x40) & 0xFF) << 8) | (offset & 0xFF));
}

} // namespace vnt::ieee802154

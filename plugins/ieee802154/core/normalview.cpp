/*
 * Judges a typed frequency in stages, length first, then range, then channel grid, and returns the
 * field's state, colours and channel position for the view to apply.
 */
#include "plugins/ieee802154/core/normalview.h"

#include "plugins/ieee802154/core/packetcheck.h"

namespace vnt::ieee802154 {

FrequencyCheck CheckFrequency(std::string_view text, const FrequencyRange& range)
{
    FrequencyCheck r;
    r.mhz = LeadingDecimal(text);
    if (text.size() != 4) {
        r.channelItem = 0;
        r.hint = io::CFormat("RF frequency: 4 digits, Min=%d, Max=%d", range.min, range.max);
        return r;
    }
    if (r.mhz < range.min || r.mhz > range.max) {
        // channelItem stays empty here, so the channel list keeps its position, unlike after a
        // wrong length.
        r.frequencyColour = r.channelColour = InputColour::Rejected;
        r.hint = io::CFormat("RF frequency: Min=%d, Max=%d", range.min, range.max);
        return r;
    }
    r.valid = true;
    if (r.mhz < range.firstGrid || r.mhz > range.lastGrid) {
        r.frequencyColour = r.channelColour = InputColour::Warning;
        r.registerBoxWarning = true;
    } else if (const int channel = ChannelOfFrequency(r.mhz); channel != 0) {
        // For example 2410 MHz is channel 12, which is list item 2.
        r.channelItem = ChannelListItem(channel);
    } else {
        r.frequencyColour = r.channelColour = InputColour::Warning;
        r.registerBoxWarning = true;
        r.channelItem = 0;
    }
    return r;
}

} // namespace vnt::ieee802154

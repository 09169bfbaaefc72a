/*
 * Turns the size and count texts of a packet test into one verdict: flags for the rejected inputs,
 * a status text and the channel. CheckPacketSettings only converts the FSCTRL word to a channel
 * and passes on to CheckPacketInputs, which tests size, then count, then channel. A later failure
 * overwrites the status text of an earlier one, while valid never returns to true.
 */
#include "plugins/ieee802154/core/packetcheck.h"

#include <climits>

#include "platform/fileio.h"
#include "plugins/ieee802154/core/channel.h"

namespace vnt::ieee802154 {

std::string PayloadSizeText()
{
    return io::CFormat("Maximum packetpayload size: Use values between 1 and %d!", kMaxPayloadSize);
}

int LeadingDecimal(std::string_view text)
{
    std::size_t i = 0;
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed,
    // the blanks strtol skips in the C locale.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at INT_MAX + 1 keeps long digit strings from overflowing, yet lets
        // "-2147483648" reach INT_MIN. "99999999999" is held at 2147483648 and returned as
        // 2147483647.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value < INT_MIN ? INT_MIN : value);
}

PacketSettingsCheck CheckPacketSettings(std::string_view sizeText, std::string_view countText,
                                        std::optional<std::uint32_t> fsctrl, const char* countRejectedText)
{
    return CheckPacketInputs(sizeText, countText,
                             fsctrl ? std::optional<int>(ChannelOfFreqField(*fsctrl)) : std::nullopt,
                             countRejectedText);
}

PacketSettingsCheck CheckPacketInputs(std::string_view sizeText, std::string_view countText, std::optional<int> channel,
                                      const char* countRejectedText)
{
    PacketSettingsCheck check;
    const int size = LeadingDecimal(sizeText);
    if (size < 1 || size > kMaxPayloadSize) {
        check.sizeRejected = true;
        check.status = PayloadSizeText();
        check.valid = false;
    } else if (sizeText.empty()) {
        check.status = kEnterSizeText;
        check.valid = false;
    }
    // Runs even after a rejected size, so both inputs can be marked at once. The channel is looked
    // at only when the count passes.
    if (LeadingDecimal(countText) < 1) {
        check.countRejected = true;
        check.status = countRejectedText;
        check.valid = false;
    } else if (countText.empty()) {
        check.status = kEnterCountText;
        check.valid = false;
    } else if (channel) {
        check.channel = *channel;
        if (check.channel == 0) {
            check.statusRejected = true;
            check.status = kNoChannelText;
            check.valid = false;
        }
    }
    return check;
}

} // namespace vnt::ieee802154

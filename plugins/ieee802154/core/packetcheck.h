#pragma once
// The input check the packet test panels of the 802.15.4 plug-ins run before a preview or a start:
// payload size 1..123, a packet count of at least 1 and, when the Normal View has computed its
// registers, a synthesizer word on an IEEE 802.15.4 channel. The texts are the panels' own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vnt::ieee802154 {

inline constexpr int kMaxPayloadSize = 123;

inline constexpr char kEnterSizeText[] = "Enter maximum packet size!";
inline constexpr char kEnterCountText[] = "Enter maximum packet count!";
// The receive panels' and the transmit panels' texts for a count below 1.
inline constexpr char kRxCountText[] = "Maximum packet count: Use values 1+";
inline constexpr char kTxCountText[] = "Packet count: Use values 1+";
inline constexpr char kNoChannelText[] = "RF frequency does not support IEEE 802.15.4:\r\nF = 2405 + 5*(k-11) MHz, k = "
                                         "11, 12, ...,26";
// "Maximum packetpayload size: Use values between 1 and 123!"
std::string PayloadSizeText();

// The leading decimal number of a text as strtol reads it (blanks, sign, digits); 0 when there is
// none, saturated to the int range.
int LeadingDecimal(std::string_view text);

struct PacketSettingsCheck {
    bool valid = true;
    // The channel of the Normal View's FSCTRL; 0 when it was not checked or lies on none.
    int channel = 0;
    // Inputs shown white on dark red; the others in their normal colours.
    bool sizeRejected = false;
    bool countRejected = false;
    bool statusRejected = false;
    // The status box's new text; none keeps what it shows (the preview follows a valid check).
    std::optional<std::string> status;
};

// fsctrl: the Normal View's computed FSCTRL, none when it has no register block (the channel check
// is then skipped). countText is kRxCountText or kTxCountText.
PacketSettingsCheck CheckPacketSettings(std::string_view sizeText, std::string_view countText,
                                        std::optional<std::uint32_t> fsctrl, const char* countRejectedText);
// The same check for a chip with its own channel rule: `channel` is the channel of the Normal
// View's register block (0 on none), none when it has no block.
PacketSettingsCheck CheckPacketInputs(std::string_view sizeText, std::string_view countText, std::optional<int> channel,
                                      const char* countRejectedText);

} // namespace vnt::ieee802154

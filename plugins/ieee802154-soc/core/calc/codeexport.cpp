/*
 * Gathers the registers for a code export in a fixed order and formats the summary text that goes
 * with them. Values come from the caller's function, so the same code serves a chip and a
 * calculation window.
 */
#include "plugins/ieee802154-soc/core/calc/codeexport.h"

#include "platform/fileio.h"
#include "plugins/ieee802154/core/channel.h"

namespace vnt::ieee802154soc {

std::optional<std::vector<ExportedRegister>> ExportRegisters(const SocRadio& r, int testTab, const ExportValue& value)
{
    std::vector<std::uint16_t> addresses = {r.fsctrlh,  r.fsctrll,  r.txctrll, r.manandh, r.manandl,
                                            r.rxctrl1h, r.rxctrl1l, r.rfpwr,   r.fstst1l, r.fstst2h};
    // With the ten common registers, tabs 0 and 2 give 15 entries and tab 1 gives 17; another tab
    // number adds none.
    switch (testTab) {
    case 0: addresses.insert(addresses.end(), {r.mdmctrl1h, r.mdmctrl1l, r.dacth, r.dactl, r.fsmtc1}); break;
    case 1:
        addresses.insert(addresses.end(),
                         {r.mdmctrl1h, r.mdmctrl1l, r.mdmctrl0h, r.mdmctrl0l, r.rxctrl0h, r.rxctrl0l, r.fsmtc1});
        break;
    case 2: addresses.insert(addresses.end(), {r.mdmctrl1h, r.mdmctrl1l, r.mdmctrl0h, r.mdmctrl0l, r.fsmtc1}); break;
    default: break;
    }
    std::vector<ExportedRegister> out;
    for (std::uint16_t a : addresses) {
        const auto v = value(a);
        if (!v)
            return std::nullopt;
        out.push_back({a, *v});
    }
    return out;
}

std::string ExportSummary(int frequency, std::string_view powerText, int channelItem)
{
    const int channel = ieee802154::ChannelOfListItem(channelItem);
    // The precision is passed because a string_view need not end in a null. Item 1 is channel 11,
    // printed as 0x0B.
    return io::CFormat("RF frequency = %d MHz\r\nRF output power = %.*s dBm\r\nIEEE 802.15.4 channel = 0x%02X",
                       frequency, static_cast<int>(powerText.size()), powerText.data(), channel ? channel : 0xFF);
}

} // namespace vnt::ieee802154soc

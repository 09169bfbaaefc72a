/*
 * Supplies the parts of a code export: an ordered address list, a table of values indexed directly
 * by address, and a text summary.
 */
#include "plugins/ieee802154-transceiver2/core/calc/codeexport.h"

namespace vnt::qx6592 {

std::vector<std::uint8_t> CodeExportRegisters(bool extender, int testTab)
{
    std::vector<std::uint8_t> a;
    for (int i : kFixedWriteOrder)
        a.push_back(kListRegisters[static_cast<std::size_t>(i)]);
    if (extender)
        for (int i : kExtenderWriteOrder)
            a.push_back(kListRegisters[static_cast<std::size_t>(i)]);
    // Another tab, such as packet TX, adds no registers of its own. The longest list is 12 + 5 + 3
    // = 20 addresses.
    if (testTab == TEST_TAB_TX_MODES)
        a.insert(a.end(), {REG_FRMCTRL0, REG_FRMCTRL1, REG_MDMTEST0});
    else if (testTab == TEST_TAB_PACKET_RX)
        a.insert(a.end(), {REG_FRMFILT0, REG_GPIOCTRL3, REG_CCACTRL0});
    return a;
}

std::array<std::uint8_t, 256> CalculatedValues(const RegisterList& list, bool extender, const TestPart& test)
{
    std::array<std::uint8_t, 256> v{};
    for (const RegisterWrite& w : NormalViewWrites(list, extender))
        v[w.address] = static_cast<std::uint8_t>(w.value);
    // Written second, so a test's value replaces the Normal View's at a shared address. Addresses
    // in neither list stay 0.
    for (const RegisterWrite& w : CopyTestValues(test))
        v[w.address] = static_cast<std::uint8_t>(w.value);
    return v;
}

std::string CodeExportSummary(int frequencyMhz, std::string_view powerText, int channelItem)
{
    // The view need not end in a null character, so it is copied into a string for %s; that
    // temporary lives until the call is done.
    return io::CFormat("RF frequency = %d MHz\r\nRF output power = %s dBm\r\nIEEE 802.15.4 channel = 0x%02X",
                       frequencyMhz, std::string(powerText).c_str(), ChannelCode(channelItem));
}

} // namespace vnt::qx6592

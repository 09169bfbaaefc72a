/*
 * Builds the list of registers for a code export, asking the value callback for the radio and test
 * registers and taking the port values straight from the GPIO settings. One missing callback value
 * drops the whole list, so a partial export is not returned.
 */
#include "plugins/ieee802154-soc2/core/calc/codeexport.h"

#include "plugins/ieee802154-soc2/core/calc/normalviewcalc.h"
#include "plugins/ieee802154-soc2/core/regtable/qx6593regtable.h"

namespace vnt::qx6593 {

std::vector<std::uint16_t> TestExportRegisters(int testTab)
{
    // Another tab number gives an empty list, and the export then holds no test registers.
    switch (testTab) {
    case TEST_TAB_TX_MODES: return {REG_FRMCTRL0, REG_FRMCTRL1, REG_MDMTEST1};
    case TEST_TAB_PACKET_RX: return {REG_FRMFILT0};
    case TEST_TAB_PACKET_TX: return {REG_FRMCTRL1};
    default: return {};
    }
}

std::optional<std::vector<ExportEntry>> ExportEntries(const REG_DESC_ITEM* table, int testTab, bool extender,
                                                      const GpioSettings& gpio, const ExportValue& value)
{
    std::vector<ExportEntry> out;
    const auto add = [&](std::uint16_t address) {
        const auto v = value(address);
        if (v)
            out.push_back({GetRegisterName16(table, address), GetRegisterHelp16(table, address), address, *v});
        return v.has_value();
    };
    // kBlockRegisters goes on with the port registers, so the loop stops after the radio ones.
    for (int i = 0; i < kRadioRegisters; ++i)
        if (!add(kBlockRegisters[static_cast<std::size_t>(i)]))
            return std::nullopt;
    if (extender) {
        // These do not go through the callback and so cannot make the export fail.
        out.push_back({"P0", "Port 0", SFR_P0, gpio[0].level});
        out.push_back({"P0DIR", "Port 0 direction", SFR_P0DIR, gpio[0].direction});
        out.push_back({"P1", "Port 1", SFR_P1, gpio[1].level});
        out.push_back({"P1DIR", "Port 1 direction", SFR_P1DIR, gpio[1].direction});
    }
    for (std::uint16_t address : TestExportRegisters(testTab))
        if (!add(address))
            return std::nullopt;
    return out;
}

} // namespace vnt::qx6593

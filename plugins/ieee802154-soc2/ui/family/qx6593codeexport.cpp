/*
 * Collects register values for the code export, either from the calculated Normal View block and
 * the selected test panel or from the values read back from the chip. ExportQx6593Code picks the
 * source: without a chip it recalculates and feeds the export at once, with one it starts a job
 * and feeds the export from the job's continuation. Feed is the common end of both paths and turns
 * the entries into the dialog's input.
 */
#include "plugins/ieee802154-soc2/ui/family/qx6593codeexport.h"

#include <map>

#include "devmgr/devicerecord.h"
#include "platform/userdialogs.h"
#include "plugins/ieee802154-soc/core/calc/codeexport.h"
#include "plugins/ieee802154-soc2/core/calc/codeexport.h"
#include "plugins/ieee802154-soc2/core/regtable/qx6593regtable.h"
#include "plugins/ieee802154-soc2/ui/pages/qx6593normalview.h"
#include "plugins/kit/codeexport/exportfeed.h"
#include "plugins/kit/shell/pluginfamily.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/viewtabdlg.h"

namespace vnt::qx6593 {

namespace {

void Feed(CPluginMainDlg& window, CQx6593NormalView& nv, bool fromChip)
{
    std::map<std::uint16_t, std::uint8_t> blocks;
    // Without a valid block the map stays empty, so each lookup below answers with no value.
    if (!fromChip && nv.Block()) {
        for (int i = 0; i < kRadioRegisters; ++i)
            blocks[kBlockRegisters[static_cast<std::size_t>(i)]] = (*nv.Block())[static_cast<std::size_t>(i)];
        // PrepareRegisters has to succeed before PanelRegisters is read. The panel's values are
        // assigned after the five radio registers and would replace one at the same address.
        if (ieee802154soc::CSocTestPanel* panel = nv.TestPanel(nv.GetTestTab()); panel && panel->PrepareRegisters())
            for (const auto& [address, value] : panel->PanelRegisters())
                blocks[address] = value;
    }
    const std::uint32_t* read = window.GetReadValues();
    const auto value = [&](std::uint16_t address) -> std::optional<std::uint8_t> {
        // The read values are indexed from the register base, so TXFILTCFG at 0x61FA is element
        // 0x7A. An address asked for here must not lie below 0x6180.
        if (fromChip)
            return static_cast<std::uint8_t>(read[address - kRegisterBase]);
        const auto it = blocks.find(address);
        return it != blocks.end() ? std::optional<std::uint8_t>(it->second) : std::nullopt;
    };
    const NormalViewRecord record = nv.Record();
    const auto entries =
        ExportEntries(window.GetRegisterTable(), record.testTab, record.extender != 0, nv.Gpio(), value);
    if (!entries) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    pluginexport::ExportFeed feed;
    for (const ExportEntry& e : *entries)
        feed.registers.push_back({e.name, e.description, e.address, 1, e.value, 1});
    feed.summary = ieee802154soc::ExportSummary(record.frequency, PowerText(record.extender != 0, record.powerRow),
                                                record.channelItem);
    feed.chipType = "6593";
    pluginexport::RunCodeExport(feed);
}

} // namespace

void ExportQx6593Code(CPluginMainDlg& window, CQx6593NormalView& nv)
{
    // A calculation window or one without chip access has nothing to read back, so the block is
    // refreshed first and the export uses it directly.
    if (window.Record()->calcOnly != 0 || !window.GetChipAccess()) {
        nv.Recalculate();
        Feed(window, nv, false);
        return;
    }
    // The chip is brought up to date and read back on the window's job; the export follows with
    // what was read.
    const auto exportRead = [w = &window, n = &nv] { Feed(*w, *n, true); };
    // On this tab the register values being edited are what gets written, not those of the Normal
    // View.
    if (window.ViewTabs() && window.ViewTabs()->CurrentTab() == VIEW_TAB_REGISTER) {
        window.StartWriteAll(exportRead);
        return;
    }
    // The empty command writes nothing; the run serves only to read the registers before
    // exportRead uses them.
    const auto readAndExport = [w = &window, exportRead] { w->RunRegisterCommand({}, exportRead); };
    // A false result, for example for a frequency that is not accepted, means the continuation was
    // not taken over, so the chip is exported as it stands.
    if (!nv.ResetAndWrite(readAndExport))
        readAndExport();
}

} // namespace vnt::qx6593

/*
 * Collects register names, help texts, addresses and values into a feed and passes it to the code
 * export. The values come from one of two sources: the calculation, at once, or the window's read
 * values, after a job on the board has finished. Both end in the same feed function, which takes
 * the register selection, power row and channel from the Normal View as it stands at that moment.
 */
#include "plugins/ieee802154-transceiver2/ui/family/qx6592codeexport.h"

#include <QPointer>

#include "devmgr/devicerecord.h"
#include "platform/userdialogs.h"
#include "plugins/ieee802154-transceiver2/core/calc/codeexport.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592normalview.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592testpanels.h"
#include "plugins/kit/codeexport/exportfeed.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/viewtabdlg.h"
#include "plugins/kit/shell/windowjob.h"

namespace vnt::qx6592 {

namespace {

void Feed(CPluginMainDlg& window, const CQx6592NormalView& page, const std::array<std::uint8_t, 256>& values)
{
    const NormalViewRecord record = page.Record();
    pluginexport::ExportFeed feed;
    for (std::uint8_t address : CodeExportRegisters(record.extender != 0, record.testTab)) {
        pluginexport::FeedRegister r;
        r.name = GetRegisterName16(window.GetRegisterTable(), address);
        r.help = GetRegisterHelp16(window.GetRegisterTable(), address);
        r.address = address;
        r.value = values[address];
        feed.registers.push_back(std::move(r));
    }
    // The row number counts within the table chosen by the extender flag, so both must come from
    // the same state of the page.
    const auto power = PowerTable(record.extender != 0)[static_cast<std::size_t>(page.SelectedPowerRow())];
    feed.summary = CodeExportSummary(record.frequency, power.dBm, record.channelItem);
    feed.chipType = kCodeExportChipType;
    pluginexport::RunCodeExport(feed);
}

void FeedReadValues(CPluginMainDlg& window, const CQx6592NormalView& page)
{
    std::array<std::uint8_t, 256> values{};
    // Keeps the low byte of each stored value, as the registers are 8 bits wide.
    for (std::size_t a = 0; a < values.size(); ++a)
        values[a] = static_cast<std::uint8_t>(window.readValues[a]);
    Feed(window, page, values);
}

} // namespace

void ExportQx6592Code(CPluginMainDlg& window)
{
    auto* page = dynamic_cast<CQx6592NormalView*>(window.NormalView());
    const vnt_dlg_data_t* record = window.Record();
    if (!page || !record)
        return;
    // Must come before the list and the test registers are taken below, or they would reflect
    // earlier input.
    page->CalculateRegisters();
    const int tab = page->GetTestTab();
    CPluginPanel* panel = page->GetTestPanel(tab);
    const bool panelValid = !panel || panel->PrepareRegisters();

    if (record->calcOnly != 0) {
        const auto& list = page->List();
        if (!list || !panelValid) {
            vnt::ui::MessageBeep(0xFFFFFFFF);
            return;
        }
        TestPart test;
        // A tab without a panel counts as valid above and is passed on as -1, meaning no active
        // test.
        test.testTab = panel ? tab : -1;
        if (CTxTestModesPanel* tx = page->TxTestModes(); tx && tab == TEST_TAB_TX_MODES)
            test.tx = tx->Registers();
        test.rx = PacketRxTestRegisters(list, page->ExtenderChecked());
        Feed(window, *page, CalculatedValues(*list, page->ExtenderChecked(), test));
        return;
    }
    // The chip is brought up to date on the window's job; the export follows with what it reads
    // back.
    QPointer<CPluginMainDlg> guard(&window);
    // The job outlives this call, and the window or page may be destroyed before it ends; the
    // guarded pointers then turn null and the export is dropped.
    QPointer<CQx6592NormalView> pageGuard(page);
    const auto exportRead = [guard, pageGuard] {
        if (guard && pageGuard)
            FeedReadValues(*guard, *pageGuard);
    };
    if (window.ViewTabs() && window.ViewTabs()->CurrentTab() == VIEW_TAB_REGISTER) {
        window.StartWriteAll(exportRead);
        return;
    }
    // An invalid Normal View writes nothing; the chip's registers are exported as they are.
    if (!page->ResetAndWrite(exportRead) && !window.Job()->Running())
        window.RunRegisterCommand({}, exportRead);
}

} // namespace vnt::qx6592

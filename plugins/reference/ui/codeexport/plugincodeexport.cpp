/*
 * Recalculates the Normal View and the test panels, collects their values with the chip's register
 * table and profile in one CodeExportSources, and has BuildCodeExport turn that into the rows and
 * summary that RunCodeExport receives. The record's calcOnly flag picks where the values come
 * from: zero means a pass over the chip and the dialog's readValues, anything else the register
 * lists held by the view and panels.
 */
#include "plugins/reference/ui/codeexport/plugincodeexport.h"

#include "devmgr/devicerecord.h"
#include "platform/fileio.h"
#include "platform/userdialogs.h"
#include "plugins/kit/codeexport/exportfeed.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/viewtabdlg.h"
#include "plugins/reference/ui/codeexport/codeexportcontent.h"
#include "plugins/reference/ui/shell/normalviewbase.h"

namespace vnt::pluginexport {

namespace {

// The span borrows the panel's own array, so it holds only while the panel keeps that list. A
// missing panel or list gives an empty span.
std::span<const std::uint8_t> ListOf(const CPluginPanel* panel)
{
    if (panel == nullptr || panel->registerList == nullptr)
        return {};
    return {panel->registerList, panel->registerListSize};
}

// The simple TX panel's "Unmodulated" box, word 1 of its record.
bool Unmodulated(CPluginPanel* simpleTx)
{
    if (simpleTx == nullptr)
        return false;
    const io::Bytes record = simpleTx->SaveSettings();
    io::RecordReader r(record);
    std::uint32_t format = 0;
    std::uint32_t unmodulated = 0;
    // The reads follow the record's order, so the format word has to be consumed before the flag.
    // If either read fails, the answer is false.
    return r.U32(format) && r.U32(unmodulated) && unmodulated != 0;
}

} // namespace

void ExportCode(CPluginMainDlg& dlg)
{
    auto* nv = ReferenceNormalView(&dlg);
    const vnt_dlg_data_t* record = dlg.Record();
    if (nv == nullptr || record == nullptr)
        return;

    nv->CalculateRegisters(false);
    for (int tab = TEST_TAB_SIMPLE_RX; tab < TEST_TAB_COUNT; ++tab)
        if (CPluginPanel* panel = nv->GetTestPanel(tab))
            panel->PrepareRegisters();

    CodeExportSources sources;
    sources.chipId = record->chipId;
    sources.chipName = dlg.GetChipName(record->chipId);
    sources.table = dlg.GetRegisterTable();
    sources.profile = vnt::rf::GetReferenceProfile(record->chipId);
    // A chip without a profile of its own is exported with the profile of 0x8214.
    if (sources.profile == nullptr)
        sources.profile = vnt::rf::GetReferenceProfile(0x8214);
    nv->SaveSettings(sources.settings, true);
    sources.unmodulated = Unmodulated(nv->GetTestPanel(TEST_TAB_SIMPLE_TX));

    if (record->calcOnly == 0) {
        // On the register tab the registers are written as that view has them. From another tab
        // the Normal View resets and writes the chip, and the explicit read then fills the
        // dialog's values.
        if (dlg.ViewTabs() && dlg.ViewTabs()->CurrentTab() == VIEW_TAB_REGISTER) {
            dlg.WriteAllRegisters();
        } else {
            nv->ResetAndWrite();
            dlg.ReadAllRegisters();
        }
        // Only a pointer into the dialog's array is stored, so the array must stay in place until
        // BuildCodeExport has run.
        sources.readValues = dlg.readValues.data();
    } else {
        sources.normalViewBlock = ListOf(nv);
        for (int tab = TEST_TAB_SIMPLE_RX; tab < TEST_TAB_COUNT; ++tab)
            sources.panelLists[static_cast<std::size_t>(tab)] = ListOf(nv->GetTestPanel(tab));
    }

    const auto content = BuildCodeExport(sources);
    if (!content) {
        // The selected test's input is not valid: there are no values to export.
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }

    ExportFeed feed;
    for (const ExportedRegister& r : content->registers)
        feed.registers.push_back({r.name, r.help, r.address, 1, r.value, 1});
    feed.summary = content->summary;
    feed.chipType = content->chipType;
    RunCodeExport(feed);
}

} // namespace vnt::pluginexport

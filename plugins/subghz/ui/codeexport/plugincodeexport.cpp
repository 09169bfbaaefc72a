/*
 * Gathers what a register export needs from a plug-in window and hands the built content to the
 * export dialog. The sources are filled on the calling path: chip identity, register table, Normal
 * View settings and the unmodulated flag. A shared closure then runs the content builder and the
 * dialog. A calculation window runs that closure at once on computed values. A window with a board
 * passes it on as the continuation of a chip write, so the sources must outlive the call that
 * filled them.
 */
#include "plugins/subghz/ui/codeexport/plugincodeexport.h"

#include <memory>

#include "devmgr/devicerecord.h"
#include "platform/fileio.h"
#include "platform/userdialogs.h"
#include "plugins/kit/codeexport/exportfeed.h"
#include "plugins/kit/shell/pluginfamily.h"
#include "plugins/kit/shell/pluginwindow.h"
#include "plugins/kit/shell/viewtabdlg.h"
#include "plugins/subghz/ui/codeexport/codeexportcontent.h"
#include "plugins/subghz/ui/normalview/normalviewbase.h"

namespace vnt::pluginexport {

namespace {

// The span is only a view of the panel's own list, and an empty one tells the content builder that
// the panel has no values.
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
    // The record is read in order: the format word has to be consumed before the flag, and a
    // failed read of either counts as modulated.
    const io::Bytes record = simpleTx->SaveSettings();
    io::RecordReader r(record);
    std::uint32_t format = 0;
    std::uint32_t unmodulated = 0;
    return r.U32(format) && r.U32(unmodulated) && unmodulated != 0;
}

} // namespace

void ExportCode(IPluginWindow& window, const vnt::rf::RfChipProfile& profile, const ContentBuilder& build)
{
    auto* nv = ReferenceNormalView(&window);
    const vnt_dlg_data_t* record = window.Record();
    if (nv == nullptr || record == nullptr)
        return;

    // The registers are recomputed before any settings or lists are taken below, so that these
    // belong to the present inputs.
    nv->CalculateRegisters(false);
    for (int tab = TEST_TAB_SIMPLE_RX; tab < TEST_TAB_COUNT; ++tab)
        if (CPluginPanel* panel = nv->GetTestPanel(tab))
            panel->PrepareRegisters();

    auto sources = std::make_shared<CodeExportSources>();
    sources->chipId = record->chipId;
    sources->chipName = window.GetChipName(record->chipId);
    sources->table = window.GetRegisterTable();
    sources->profile = &profile;
    nv->SaveSettings(sources->settings, true);
    sources->unmodulated = Unmodulated(nv->GetTestPanel(TEST_TAB_SIMPLE_TX));

    // This may run after the function has returned, so it holds the sources and the builder by
    // value; the window and the profile are only referred to and must still exist then.
    auto finish = [&window, sources, build] {
        const auto content = build(*sources);
        if (!content) {
            // No register values to export.
            vnt::ui::MessageBeep(0xFFFFFFFF);
            return;
        }
        ExportFeed feed;
        for (const ExportedRegister& r : content->registers)
            feed.registers.push_back({r.name, r.help, r.address, 1, r.value, 1});
        feed.summary = content->summary;
        feed.chipType = content->chipType;
        RunCodeExport(feed);
    };

    if (record->calcOnly != 0) {
        sources->normalViewBlock = ListOf(nv);
        sources->paTable = std::span<const std::uint8_t>(nv->GetPaTable(), 8);
        // The tab number doubles as the index into the panel lists, so the tab order must stay
        // that of the panel layout table.
        for (int tab = TEST_TAB_SIMPLE_RX; tab < TEST_TAB_COUNT; ++tab)
            sources->panelLists[static_cast<std::size_t>(tab)] = ListOf(nv->GetTestPanel(tab));
        finish();
        return;
    }
    // The chip is brought up to date and read back on the window's job; the export follows with
    // what was read.
    sources->readValues = window.GetReadValues();
    // Both ways end in finish, but away from the Register View the Normal View's write comes first
    // and a register command is chained after it.
    if (window.CurrentViewTab() == VIEW_TAB_REGISTER)
        window.StartWriteAll(finish);
    else
        nv->ResetAndWriteThen([&window, finish] { window.RunRegisterCommand({}, finish); });
}

void ExportCode(IPluginWindow& window)
{
    const vnt_dlg_data_t* record = window.Record();
    if (record == nullptr)
        return;
    const vnt::rf::RfChipProfile* profile = vnt::rf::GetReferenceProfile(record->chipId);
    if (profile == nullptr)
        profile = vnt::rf::GetReferenceProfile(0x8214);
    ExportCode(window, *profile, BuildCodeExport);
}

} // namespace vnt::pluginexport

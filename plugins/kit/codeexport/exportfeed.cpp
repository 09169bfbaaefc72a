/*
 * Passes a feed through the code export library's dialog in a fixed order: create, fill, open,
 * reset, destroy. Everything has to be handed over before the dialog opens, because the call
 * returns only after the user closes it.
 */
#include "plugins/kit/codeexport/exportfeed.h"

#include "codeexport/codeexport.h"

namespace vnt::pluginexport {

void RunCodeExport(const ExportFeed& feed)
{
    CreateCodeExportDlg();
    CCodeExportDlg* exportDlg = GetCodeExportDlg();
    if (exportDlg == nullptr)
        return;
    for (const FeedRegister& r : feed.registers)
        exportDlg->AddRegister(r.name.c_str(), r.help.c_str(), r.address, r.addressBytes, r.value, r.valueBytes);
    exportDlg->SetNormalViewSummary(feed.summary.c_str());
    exportDlg->SetChipType(feed.chipType.c_str());
    OpenCodeExportDlg();
    exportDlg->ResetRegisters();
    DestroyCodeExportDlg();
}

} // namespace vnt::pluginexport

#include <vector>

#include "codeexport/codeexport.h"

namespace {

// The export dialogs of the calling thread, newest last. An export started while another one's
// dialog runs modally nests inside that dialog's loop and so always ends first.
thread_local std::vector<CCodeExportDlg*> t_dialogs;

} // namespace

void CreateCodeExportDlg()
{
    if (auto* dlg = new (std::nothrow) CCodeExportDlg())
        t_dialogs.push_back(dlg);
}

CCodeExportDlg* GetCodeExportDlg()
{
    return t_dialogs.empty() ? nullptr : t_dialogs.back();
}

void OpenCodeExportDlg()
{
    if (CCodeExportDlg* dlg = GetCodeExportDlg())
        dlg->DoModal();
}

void DestroyCodeExportDlg()
{
    if (t_dialogs.empty())
        return;
    CCodeExportDlg* dlg = t_dialogs.back();
    t_dialogs.pop_back();
    dlg->ResetRegisters();
    delete dlg;
}

#include "plugins/kit/shell/pluginentry.h"

#include "devmgr/devicerecord.h"
#include "platform/messages.h"
#include "platform/pluginthread.h"
#include "plugins/kit/shell/pluginmaindlg.h"

void StartPluginThread(vnt_dlg_data_t* record, const CPluginFamily& family)
{
    const bool keep = record->keepThread != 0;
    // The host may free the record once the window has said it closes, before the thread ends.
    QPointer<QObject> host = record->hHostWnd;
    // The host owns the record: a host gone before the window is built (the device manager closed
    // while a window was opening) has freed it, so no window is built on it.
    const bool hosted = !host.isNull();
    vnt::PluginThread* thread = vnt::PluginThread::Begin(
        [record, &family, host, hosted]() -> QWidget* {
            if (hosted && host.isNull())
                return nullptr;
            return new CPluginMainDlg(record, family);
        },
        [host] { vnt::PostMessage(host.data(), UWM_PLUGIN_EXITED, 0, 0); }, keep);
    if (thread && keep) {
        record->pThread = thread;
        thread->SetAutoDelete(false);
        thread->Resume();
    }
}

void RunPluginWindow(vnt_dlg_data_t* record, const CPluginFamily& family)
{
    auto* dlg = new CPluginMainDlg(record, family);
    QPointer<QObject> host = record->hHostWnd;
    QObject::connect(dlg, &QObject::destroyed, [host] { vnt::PostMessage(host.data(), UWM_PLUGIN_EXITED, 0, 0); });
    dlg->show();
}

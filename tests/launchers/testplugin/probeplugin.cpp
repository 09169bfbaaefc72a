// A stand-in for the reference plug-in in the launcher's tests: it starts a kept window thread for
// the record, reads one radio register of the probe board into its title, reports the window's
// life to the host, deletes the board object on close, and ends its thread with the exit message.
#include <QDialog>

#include "boards/probe/toraleb.h"
#include "devmgr/devicerecord.h"
#include "platform/pluginthread.h"

namespace {

class ProbeTestDialog : public QDialog {
public:
    explicit ProbeTestDialog(vnt_dlg_data_t* rec) : rec_(rec)
    {
        CToralRadio* radio = rec_->pProbeEb ? rec_->pProbeEb->GetRadio() : nullptr;
        setWindowTitle(
            radio ? QString::asprintf("QX583 %s 0x%02X", rec_->pProbeEb->GetPortName(), radio->ReadRegister(0x0E))
                  : QStringLiteral("calculation"));
        setProperty("stateAtStart", rec_->state.load());
        rec_->pDialog = this;
        vnt::PostMessage(rec_->hHostWnd, UWM_PLUGIN_NOTIFY, RecordToWParam(rec_), 2);
    }
    ~ProbeTestDialog() override
    {
        delete rec_->pProbeEb;
        rec_->pDialog = nullptr;
        vnt::PostMessage(rec_->hHostWnd, UWM_PLUGIN_NOTIFY, RecordToWParam(rec_), 3);
    }

private:
    vnt_dlg_data_t* rec_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) void StartVNTSPROBETEST(void* arg)
{
    auto* rec = static_cast<vnt_dlg_data_t*>(arg);
    const bool keep = rec->keepThread != 0;
    vnt::PluginThread* t =
        vnt::PluginThread::Begin([rec]() -> QWidget* { return new ProbeTestDialog(rec); },
                                 [rec] { vnt::PostMessage(rec->hHostWnd, UWM_PLUGIN_EXITED, 0, 0); }, keep);
    if (t && keep) {
        rec->pThread = t;
        t->SetAutoDelete(false);
        t->Resume();
    }
}

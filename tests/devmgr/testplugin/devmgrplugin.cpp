// A stand-in chip plug-in for the device manager's tests: its start exports open a window for the
// device record the way every chip plug-in does, report the window's life to the host, note the
// host's messages in the window's "received" property, and delete the board object on close.
#include <QDialog>
#include <QStringList>
#include <QVariant>

#include "boards/koraleb.h"
#include "devmgr/devicerecord.h"
#include "platform/pluginthread.h"

namespace {

class TestPluginDialog : public QDialog {
public:
    explicit TestPluginDialog(vnt_dlg_data_t* rec) : rec_(rec)
    {
        vnt::RegisterMessageTarget(this);
        setWindowTitle(QStringLiteral("Test window"));
        setProperty("received", QStringList());
        rec_->pDialog = this;
        vnt::PostMessage(rec_->hHostWnd, UWM_PLUGIN_NOTIFY, RecordToWParam(rec_), 2);
    }
    ~TestPluginDialog() override
    {
        delete rec_->pEb;
        rec_->pDialog = nullptr;
        vnt::PostMessage(rec_->hHostWnd, UWM_PLUGIN_NOTIFY, RecordToWParam(rec_), 3);
    }

protected:
    bool event(QEvent* e) override
    {
        if (const vnt::WindowMessageEvent* m = vnt::AsWindowMessage(e)) {
            QStringList received = property("received").toStringList();
            if (m->msg == UWM_DEVICE_LOST)
                received << QStringLiteral("lost");
            else if (m->msg == UWM_DEVICE_STATE)
                received << QStringLiteral("state %1").arg(m->wParam);
            else if (m->msg == UWM_PLUGIN_NOTIFY)
                received << QStringLiteral("notify %1").arg(m->lParam);
            setProperty("received", received);
            return true;
        }
        return QDialog::event(e);
    }

private:
    vnt_dlg_data_t* rec_;
};

void Start(void* arg)
{
    auto* rec = static_cast<vnt_dlg_data_t*>(arg);
    vnt::PluginThread::Begin([rec]() -> QWidget* { return new TestPluginDialog(rec); }, nullptr);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void StartVNTS7302(void* arg)
{
    Start(arg);
}

extern "C" __attribute__((visibility("default"))) void StartVNTS7372(void* arg)
{
    Start(arg);
}

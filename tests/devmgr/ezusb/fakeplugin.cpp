// A plug-in that opens an empty window for its record and reports it to the host as the real
// plug-ins do: the window is written into the record and announced (2); on close it is cleared
// and the close announced (3).
#include <QCloseEvent>
#include <QWidget>

#include "devmgr/devicerecord.h"
#include "platform/pluginthread.h"

namespace {

class FakeWindow : public QWidget {
public:
    explicit FakeWindow(vnt_dlg_data_t* record) : record_(record) { setObjectName(QStringLiteral("fakePlugin")); }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        record_->pDialog = nullptr;
        vnt::PostMessage(record_->hHostWnd, UWM_PLUGIN_NOTIFY, RecordToWParam(record_), 3);
        QWidget::closeEvent(e);
    }

private:
    vnt_dlg_data_t* record_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) void StartVNTS6559(void* p)
{
    auto* record = static_cast<vnt_dlg_data_t*>(p);
    vnt::PluginThread::Begin(
        [record]() -> QWidget* {
            auto* w = new FakeWindow(record);
            record->pDialog = w;
            vnt::PostMessage(record->hHostWnd, UWM_PLUGIN_NOTIFY, RecordToWParam(record), 2);
            return w;
        },
        {});
}

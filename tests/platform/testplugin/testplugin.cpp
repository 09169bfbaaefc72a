// A tiny plug-in used only by the runtime tests: it starts a window thread for its record the way
// every chip plug-in does, and reports the window's life to the host.
#include <QDialog>

#include "platform/messages.h"
#include "platform/pluginthread.h"
#include "tests/platform/testplugin/testrecord.h"

namespace {

class TestDialog : public QDialog {
public:
    explicit TestDialog(TestPluginRecord* rec) : rec_(rec)
    {
        setWindowTitle("Test plug-in");
        rec_->pDialog = this;
        vnt::PostMessage(rec_->hHostWnd, kNotify, reinterpret_cast<vnt::WPARAM>(rec_), 2);
    }
    ~TestDialog() override
    {
        rec_->pDialog = nullptr;
        vnt::PostMessage(rec_->hHostWnd, kNotify, reinterpret_cast<vnt::WPARAM>(rec_), 3);
    }

private:
    TestPluginRecord* rec_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) void StartVNTSTEST(void* arg)
{
    auto* rec = static_cast<TestPluginRecord*>(arg);
    const bool keep = rec->keepThread != 0;
    vnt::PluginThread* t = vnt::PluginThread::Begin([rec]() -> QWidget* { return new TestDialog(rec); },
                                                    [rec] { vnt::PostMessage(rec->hHostWnd, kExited, 0, 0); },
                                                    /*createSuspended=*/keep);
    if (t && keep) {
        rec->pThread = t;
        t->SetAutoDelete(false);
        t->Resume();
    }
}

#pragma once
// The older studio in process over a simulated port backend with lpt1, a manual clock and
// scripted dialogs: the fixture of the application and view tests.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSettings>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "framework/controls/uiclock.h"
#include "oldstudio/app/mainframe.h"
#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/app/vantreldoc.h"
#include "oldstudio/bus/portjob.h"
#include "platform/fileio.h"
#include "platform/portio/parallelport.h"
#include "platform/settings.h"
#include "platform/userdialogs.h"
#include "sim/pport/simolderchips.h"
#include "sim/pport/simpport.h"

using namespace vnt::old;

namespace {

template <class Pred>
bool WaitFor(Pred pred)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void SetDeviceDefault(std::optional<std::uint32_t> v)
{
    if (v) {
        vnt::settings::SetDword(QStringLiteral("DeviceDefault"), *v);
        return;
    }
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Corvane"),
                QStringLiteral("Vantrel Studio"));
    s.remove(QStringLiteral("Settings/DeviceDefault"));
    s.sync();
}

using Writes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// The register writes a simulated chip took, (address, value) in order.
inline Writes WritesTo(const vnt::sim::SimOlderChip& chip)
{
    Writes w;
    for (const auto& f : chip.Frames())
        if (f.kind == vnt::sim::SimFrame::Write)
            w.emplace_back(f.address, f.value);
    return w;
}

class StudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = std::make_shared<vnt::sim::SimPortBackend>();
        lpt1 = backend->AddPort(1);
        vnt::portio::InstallBackend(backend);
        vnt::settings::SetDword(QStringLiteral("Port address"), 0x378);
    }
    void TearDown() override
    {
        if (app) {
            app->ExitInstance();
            app.reset();
        }
        vnt::portio::InstallBackend(nullptr);
    }
    // Starts the studio on the chip DeviceDefault names and waits for the device selection.
    void Start(std::optional<std::uint32_t> deviceDefault)
    {
        SetDeviceDefault(deviceDefault);
        app = std::make_unique<CVantrelApp>();
        ASSERT_TRUE(app->InitApplication());
        ASSERT_TRUE(app->InitInstance({}));
        ASSERT_TRUE(WaitFor([this] { return doc()->m_nDevice >= 0; }));
    }
    CVantrelDoc* doc() const { return app->Document(); }
    CMainFrame* frame() const { return app->Frame(); }
    QString LockText() const { return frame()->LockText()->text(); }
    QString CurrentText() const { return frame()->CurrentText()->text(); }
    // Runs a command and waits for the port job it may have started.
    void Command(int id)
    {
        frame()->RouteCommand(id);
        ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
    }
    // Clicks a button of the active view and waits for the port job it may have started.
    void ClickButton(int id)
    {
        auto* b = frame()->GetActiveView()->findChild<QAbstractButton*>(QString::number(id));
        ASSERT_NE(b, nullptr) << id;
        b->click();
        ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
    }
    std::string ReadAll(const QString& path) const
    {
        const auto bytes = vnt::io::ReadFile(path.toStdString());
        EXPECT_TRUE(bytes.has_value());
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    vnt::ui::ManualClock clock;
    vnt::ui::Script script;
    std::shared_ptr<vnt::sim::SimPortBackend> backend;
    vnt::sim::SimParallelPort* lpt1 = nullptr;
    std::unique_ptr<CVantrelApp> app;
};

} // namespace

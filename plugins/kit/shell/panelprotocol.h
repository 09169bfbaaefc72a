#pragma once
// What every part of a plug-in window that has settings or depends on the window's state offers
// the window: its registers, its settings record and its enabling by UI state. The Normal View,
// the test and side panels, the Register View page with its command panel, the extra view tabs
// and the Notes page all follow it; their owners call them by these names.
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/fileio.h"
#include "plugins/kit/jobs/testjobowner.h"

class CPluginMainDlg;
class IPluginWindow;

// The window's UI states.
enum : int {
    UI_STATE_NO_DEVICE = 0,   // calculation window, lost board, board not usable
    UI_STATE_IDLE = 1,        // device present, nothing running
    UI_STATE_PACKET_TEST = 2, // a test whose worker owns the board runs (packet RX, TX, PER)
    UI_STATE_SIMPLE_TEST = 3, // a simple (continuous) RX or TX test runs
};

class CPluginPanel : public QWidget, public vnt::kit::ITestJobOwner {
    Q_OBJECT
public:
    // window: the window the panel belongs to (it outlives the panel).
    explicit CPluginPanel(IPluginWindow* window, QWidget* parent = nullptr);
    ~CPluginPanel() override;

    // Computes the values of the registers the panel's test sets from its controls and points
    // registerList at them (registerListSize values, in the panel's own fixed order); on invalid
    // input registerList is null. Returns whether the input is valid.
    virtual bool PrepareRegisters();
    // Writes the registers the panel's test will set, each with the reason, into its preview box.
    virtual void ShowRegisterPreview() {}
    // The panel's fixed-size settings record (little-endian, SettingsSize() bytes; 0: none).
    virtual std::size_t SettingsSize() const { return 0; }
    virtual vnt::io::Bytes SaveSettings() { return {}; }
    // Applies a record of the same layout, clamping list indexes to their lists. False (nothing
    // changed) when fewer than SettingsSize() bytes are given.
    virtual bool LoadSettings(const std::uint8_t* record, std::size_t size);
    bool LoadSettings(const vnt::io::Bytes& record) { return LoadSettings(record.data(), record.size()); }
    // Enables the controls for a UI state (UI_STATE_*).
    virtual void EnableControls(int uiState) { (void)uiState; }
    // TRUE when the address is not one of the registers the panel's test sets (register export).
    virtual bool IsOutsideRegisterList(std::uint32_t address) const;
    // False while a test of this panel runs; the window refuses to close then.
    virtual bool IsStopped() const { return true; }
    // Stops a running test and waits for its workers to end, so that the window may replace or
    // free what they use (the board, its access objects); nothing when no test runs.
    virtual void StopTest() {}
    // Asks a running test whose run does not keep the window open (IsStopped) to end, returning at
    // once: a close then waits for TestEnded instead of joining its worker.
    virtual void AskToStop() {}
    // True while a worker of the panel (a vnt::kit::TestJob it owns) has not been joined yet, a
    // stopped test's included (it may still be doing its stop steps). TestEnded follows once the
    // last one has ended, been joined and its end handled, so the window can wait for that
    // instead of blocking its thread in StopTest.
    bool WorkerRunning() const;

    IPluginWindow* PluginWindow() const { return pluginWindow_; }
    // The whole window, for a family's pages that work on more than IPluginWindow gives.
    CPluginMainDlg* MainDlg() const { return mainDlg_; }

    const std::uint8_t* registerList = nullptr;
    std::size_t registerListSize = 0;

Q_SIGNALS:
    // The test has ended and its worker is joined.
    void TestEnded();

protected:
    IPluginWindow* pluginWindow_;
    CPluginMainDlg* mainDlg_;

private:
    // The jobs made with this panel as their owner report here.
    void AddJob(const vnt::kit::TestJob* job) override;
    void RemoveJob(const vnt::kit::TestJob* job) override;
    void JobEnded() override;

    std::vector<const vnt::kit::TestJob*> jobs_;
};

/*
 * The window creates its Normal View through FakeFamily and then calls it as it would a real one.
 * The view notes loads and UI states and passes each state on to its panels, which keep their own
 * logs. Tests set inputs such as running or rssiOffset, operate the window and read the logs
 * afterwards.
 */
#pragma once
// The reference family with a Normal View and test panels that only record what the window asks
// of them, so that the window's own rules can be watched.
#include <vector>

#include "plugins/reference/ui/shell/referencefamily.h"
#include "plugins/subghz/ui/normalview/normalviewbase.h"

namespace vnt::test {

// Entries stay in call order, so a test can check the sequence of states as well as the last one.
struct PanelLog {
    std::vector<int> enableStates;
    std::vector<std::size_t> loadedSizes;
    int stopCalls = 0;
};

class FakeTestPanel : public CPluginPanel {
public:
    FakeTestPanel(CPluginMainDlg* dlg, QWidget* parent) : CPluginPanel(dlg, parent) {}
    std::size_t SettingsSize() const override { return 12; }
    // Accepts data of any length and looks at none of it; only the size is kept for comparison
    // with SettingsSize().
    bool LoadSettings(const std::uint8_t*, std::size_t size) override
    {
        log.loadedSizes.push_back(size);
        return true;
    }
    using CPluginPanel::LoadSettings;
    void EnableControls(int state) override { log.enableStates.push_back(state); }
    bool IsStopped() const override { return !running; }
    void StopTest() override
    {
        ++log.stopCalls;
        // What a worker would still be using when it is joined.
        accessAtStop = MainDlg()->GetChipAccess();
        // From here on IsStopped() reports true, so a stopped panel looks idle to the window.
        running = false;
    }

    bool running = false;
    // Null before the first stop and also when no chip access existed at the stop; stopCalls tells
    // the two apart.
    CChipAccess* accessAtStop = nullptr;
    PanelLog log;
};

class FakeNormalView : public CNormalViewBase {
public:
    FakeNormalView(CPluginMainDlg* dlg, QWidget* parent) : CNormalViewBase(dlg, parent)
    {
        // The view is the parent of its panels, so Qt deletes them with it.
        for (auto& p : panels)
            p = new FakeTestPanel(dlg, this);
    }
    using CNormalViewBase::LoadSettings;
    using CNormalViewBase::SaveSettings;
    void SaveSettings(CNormalViewSettings& out, bool) override { out = entered; }
    void LoadSettings(const CNormalViewSettings& in) override
    {
        entered = in;
        ++loads;
    }
    bool CalculateRegisters(bool) override { return true; }
    void SetUIState(int state) override
    {
        states.push_back(state);
        for (auto* p : panels)
            p->EnableControls(state);
    }
    int GetRssiOffset() override { return rssiOffset; }
    bool IsOutsideRegisterBlock(std::uint32_t) const override { return true; }
    void CopyToRegisterView() override {}
    void ResetAndWrite() override {}
    CPluginPanel* GetTestPanel(int tab) const override
    {
        // Tabs out of range give null here, whereas Panel() indexes directly and needs a valid
        // tab.
        return tab >= 0 && tab < TEST_TAB_COUNT ? panels[static_cast<std::size_t>(tab)] : nullptr;
    }
    int GetTestTab() const override { return TEST_TAB_PACKET_RX; }

    FakeTestPanel* Panel(int tab) const { return panels[static_cast<std::size_t>(tab)]; }

    CNormalViewSettings entered;
    int rssiOffset = 0;
    int loads = 0;
    std::vector<int> states;
    std::array<FakeTestPanel*, TEST_TAB_COUNT> panels{};
};

class FakeFamily : public CReferenceFamily {
public:
    void OnFileCommand(CPluginMainDlg&, int commandId) const override { fileCommands.push_back(commandId); }
    // Mutable because the window calls the family through a const interface.
    mutable std::vector<int> fileCommands;

    CNormalViewBase* CreateNormalView(CPluginMainDlg* dlg, QWidget* parent) const override
    {
        return new FakeNormalView(dlg, parent);
    }
};

inline const FakeFamily& TheFakeFamily()
{
    // One instance serves the whole test program, so fileCommands keeps entries from earlier tests
    // unless it is cleared.
    static const FakeFamily family;
    return family;
}

} // namespace vnt::test

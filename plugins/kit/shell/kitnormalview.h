#pragma once
// What the window needs of a chip family's Normal View page beyond the panel protocol. The page
// holds the family's test panels (one per test tab) and side panels and passes the UI state on to
// each; its settings record, its register calculation and its display are the family's own.
#include <cstdint>

#include "plugins/kit/shell/panelprotocol.h"

class CKitNormalView : public CPluginPanel {
    Q_OBJECT
public:
    using CPluginPanel::CPluginPanel;

    // The window's UI state: the page's own controls, then every panel's EnableControls.
    virtual void SetUIState(int state) = 0;
    // The chip revision the page shows and calculates with.
    virtual void SetChipRevision(int revision) { (void)revision; }
    // Shows the closest values and the active panels' register previews.
    virtual void UpdateDisplay() {}
    // The test panels, one per test tab: null where the family has none.
    virtual int TestPanelCount() const = 0;
    virtual CPluginPanel* GetTestPanel(int testTab) const = 0;
    // The selected test tab, negative when none.
    virtual int GetTestTab() const = 0;
    // TRUE when the address is not one of the page's block registers (register export).
    virtual bool IsOutsideRegisterBlock(std::uint32_t address) const = 0;
    // "Copy settings to Register View".
    virtual void CopyToRegisterView() = 0;
};

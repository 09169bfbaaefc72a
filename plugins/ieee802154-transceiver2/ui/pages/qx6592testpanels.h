#pragma once
// The QX6592 Normal View's TX test modes panel: a carrier or modulated spectrum, on the 802.15.4
// transceivers' shared TX test mode controls. (The packet RX and TX panels are the shared 802.15.4
// packet panels over the chip's packet data, core/calc/packetdata.h.)
#include "plugins/ieee802154-transceiver2/core/calc/testregisters.h"
#include "plugins/ieee802154/ui/txtestmodecontrols.h"
#include "plugins/kit/shell/panelprotocol.h"

namespace vnt::qx6592 {

// What the TX test modes panel needs of the Normal View it sits in.
class ITxTestModesHost {
public:
    virtual ~ITxTestModesHost() = default;
    // The Normal View's calculation and display, after a change of the mode.
    virtual void Recalculate() = 0;
    // The register value list while the Normal View's input is valid.
    virtual const std::optional<RegisterList>& List() const = 0;
    virtual bool ExtenderChecked() const = 0;
};

class CTxTestModesPanel final : public CPluginPanel {
    Q_OBJECT
public:
    CTxTestModesPanel(CPluginMainDlg* window, ITxTestModesHost* normalView, QWidget* parent);

    // Invalid while the Normal View has none. MDMTEST0 starts from the chip's value (as last read)
    // while the window is idle, else from its reset value.
    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    std::size_t SettingsSize() const override { return ieee802154::kTxTestModeRecordBytes; }
    vnt::io::Bytes SaveSettings() override { return controls_.SaveSettings(); }
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    void EnableControls(int uiState) override { controls_.EnableControls(uiState); }
    const TxTestRegisters& Registers() const { return registers_; }

    void OnStart();
    void OnStop();

    const ieee802154::CTxTestModeControls& Controls() const { return controls_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetRegisters(const TxTestRegisters& registers);

    ITxTestModesHost* normalView_;
    ieee802154::CTxTestModeControls controls_;
    TxTestRegisters registers_;
    std::uint8_t list_[3] = {};
};

} // namespace vnt::qx6592

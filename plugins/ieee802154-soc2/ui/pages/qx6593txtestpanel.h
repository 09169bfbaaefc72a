#pragma once
// "TX Test modes" of the QX6593/QX6597: an unmodulated carrier or a modulated spectrum sent by the
// radio until stopped, on the 802.15.4 transceivers' shared TX test mode controls with a "Manual
// init" box (8-byte record: test mode, manual init). The start's reset, clock start-up, port
// settings and writes run as the window's job, then STXON; Stop strobes SRFOFF.
#include <QCheckBox>

#include "plugins/ieee802154-soc/ui/pages/socnormalview.h"
#include "plugins/ieee802154-soc2/core/calc/testpanels.h"
#include "plugins/ieee802154/ui/txtestmodecontrols.h"

namespace vnt::qx6593 {

class CQx6593NormalView;

class CQx6593TxTestPanel final : public ieee802154soc::CSocTestPanel {
    Q_OBJECT
public:
    static constexpr std::size_t kRecordSize = 8;

    CQx6593TxTestPanel(CPluginMainDlg* window, CQx6593NormalView* normalView);

    // Valid only while the Normal View's block is.
    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    std::size_t SettingsSize() const override { return kRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    void EnableControls(int uiState) override;
    // FRMCTRL1 and MDMTEST1 are the panel's own in the register text export.
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    ieee802154soc::RegisterValues PanelRegisters() const override;

    // UI state 3 first; input that is not valid beeps and stays there until Stop.
    void OnStart();
    void OnStop();

    const ieee802154::CTxTestModeControls& Controls() const { return controls_; }
    QCheckBox* ManualInitBox() const { return manualInit_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    CQx6593NormalView* normalView_;
    ieee802154::CTxTestModeControls controls_;
    QCheckBox* manualInit_;
    TxTestValues values_{0x43, 0x00, 0x18};
};

} // namespace vnt::qx6593

#pragma once
// The QX6583/QX6586 family on the plug-in kit: radio registers 0xDF02-0xDF62 through the 8051 debug
// interface, a debug reset at attach, the Normal View with its range extender and test panels, the
// FIFO and strobe panel and the FSM/RSSI readouts.
#include "plugins/ieee802154-soc/core/calc/socradio.h"
#include "plugins/ieee802154-soc/ui/family/socfamily.h"
#include "plugins/ieee802154-soc/ui/family/socregisterview.h"

namespace vnt::qx6583 {

// The records of the configuration file, as every 802.15.4 SoC window has them.
using ieee802154soc::kMainRecordSize;
using ieee802154soc::kNotesRecordSize;
using ieee802154soc::kPacketRxRecordSize;
using ieee802154soc::kPacketTxRecordSize;
using ieee802154soc::kRegisterViewRecordSize;
using ieee802154soc::kTxTestModeRecordSize;

class CQx6583Family final : public ieee802154soc::CSocFamily {
public:
    static const CQx6583Family& Instance();

    const ieee802154soc::SocRadio& Radio() const { return ieee802154soc::Qx6583Radio(); }
    QString ModuleName() const override;
    const REG_DESC_ITEM* RegisterTable() const override;
    CKitNormalView* CreateNormalView(CPluginMainDlg* window, QWidget* parent) const override;
    CRegisterViewCommandPanel* CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const override;
    CStatusReadouts* CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const override;
    void LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings& registerView) const override;
    void OnWindowOpened(CPluginMainDlg& window) const override;
    void ExportCode(CPluginMainDlg& window) const override;
    QString RevisionChips() const override;
    std::vector<RevisionBlock> RevisionHistory() const override;

private:
    CQx6583Family();
};

} // namespace vnt::qx6583

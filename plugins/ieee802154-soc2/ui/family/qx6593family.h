#pragma once
// The QX6593/QX6597 family on the plug-in kit: radio registers 0x6180-0x61BF and TXFILTCFG (value
// 0x7A) through the 8051 debug interface, the 802.15.4 SoC attach (debug reset, board mode 0), the
// Normal View with the QX7386 range extender, its test panels and the General Purpose I/O dialog,
// the FIFO and strobe panel and the FSM/RSSI readouts.
#include "plugins/ieee802154-soc/ui/family/socfamily.h"

namespace vnt::qx6593 {

// The configuration file: the 802.15.4 SoC windows' seven records, 34,272 bytes.
inline constexpr std::size_t kConfigurationSize = 34272;
// Settings > "General Purpose I/O...".
inline constexpr int ID_SETTINGS_GPIO = 32830;

class CQx6593Family final : public ieee802154soc::CSocFamily {
public:
    static const CQx6593Family& Instance();

    QString ModuleName() const override;
    const REG_DESC_ITEM* RegisterTable() const override;
    CKitNormalView* CreateNormalView(CPluginMainDlg* window, QWidget* parent) const override;
    CRegisterViewCommandPanel* CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const override;
    CStatusReadouts* CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const override;
    void LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings& registerView) const override;
    // Ticks the slow SPI speed, adds "General Purpose I/O..." to the Settings menu and starts the
    // chip's clock.
    void OnWindowOpened(CPluginMainDlg& window) const override;
    void ExportCode(CPluginMainDlg& window) const override;
    QString RevisionChips() const override;
    std::vector<RevisionBlock> RevisionHistory() const override;

private:
    CQx6593Family();
};

} // namespace vnt::qx6593

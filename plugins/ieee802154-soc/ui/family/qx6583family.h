#pragma once
// The QX6583/QX6586 family on the plug-in kit: radio registers 0xDF02-0xDF62 through the 8051 debug
// interface, a debug reset at attach, the Normal View with its range extender and test panels, the
// FIFO and strobe panel and the FSM/RSSI readouts.
#include "plugins/ieee802154-soc/core/calc/socradio.h"
#include "plugins/kit/shell/pluginfamily.h"

namespace vnt::qx6583 {

// The Register View record: the kit's bar selections, 256 value slots and scroll position, then
// the FIFO and strobe panel's part.
inline constexpr std::size_t kRegisterViewRecordSize = 1296;
inline constexpr std::size_t kMainRecordSize = 8;
inline constexpr std::size_t kTxTestModeRecordSize = 8;
inline constexpr std::size_t kPacketRxRecordSize = 24;
inline constexpr std::size_t kPacketTxRecordSize = 144;
inline constexpr std::size_t kNotesRecordSize = 32768;

class CQx6583Family final : public CPluginFamily {
public:
    static const CQx6583Family& Instance();

    const FamilyDeclaration& Declaration() const override { return declaration_; }
    const ieee802154soc::SocRadio& Radio() const { return ieee802154soc::Qx6583Radio(); }
    QString ModuleName() const override;
    const REG_DESC_ITEM* RegisterTable() const override;
    // Board mode 0, the debug reset with its trace file, the board's display text.
    void AttachDevice(vnt_dlg_data_t& record, std::unique_ptr<CChipAccess>& chip,
                      std::unique_ptr<CBoardAccess>& board) const override;
    CKitNormalView* CreateNormalView(CPluginMainDlg* window, QWidget* parent) const override;
    CRegisterViewCommandPanel* CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const override;
    CStatusReadouts* CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const override;
    void LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings& registerView) const override;
    void OnWindowOpened(CPluginMainDlg& window) const override;
    vnt::io::Bytes SaveFamilyRecord(CPluginMainDlg& window, int index) const override;
    void LoadFamilyRecord(CPluginMainDlg& window, int index, const vnt::io::Bytes& record) const override;
    void ExportCode(CPluginMainDlg& window) const override;
    QString RevisionChips() const override;
    std::vector<RevisionBlock> RevisionHistory() const override;

private:
    CQx6583Family();
    FamilyDeclaration declaration_;
};

} // namespace vnt::qx6583

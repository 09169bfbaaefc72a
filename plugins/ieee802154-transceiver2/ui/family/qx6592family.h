#pragma once
// The QX6592 family as the plug-in kit sees it: one SPI transceiver on a Vantrel04EB or
// Vantrel05EB board, registers 0x00-0x62 and 0x7A-0x7E, powered up through its RESET_N and
// VREG_EN pins when the board is attached, with a Memory View of its RAM.
#include "plugins/kit/shell/pluginfamily.h"

namespace vnt::qx6592 {

class CQx6592Family final : public CPluginFamily {
public:
    CQx6592Family();

    const FamilyDeclaration& Declaration() const override { return declaration_; }
    QString ModuleName() const override;
    const REG_DESC_ITEM* RegisterTable() const override;
    void AttachDevice(CPluginMainDlg& window, vnt_dlg_data_t& record, std::unique_ptr<CChipAccess>& chip,
                      std::unique_ptr<CBoardAccess>& board) const override;
    CKitNormalView* CreateNormalView(CPluginMainDlg* window, QWidget* parent) const override;
    CRegisterViewCommandPanel* CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const override;
    CStatusReadouts* CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const override;
    CPluginPanel* CreateViewTab(int index, CPluginMainDlg* window, QWidget* parent) const override;
    void LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings& registerView) const override;
    void ExportCode(CPluginMainDlg& window) const override;
    QString RevisionChips() const override;
    std::vector<RevisionBlock> RevisionHistory() const override;

    static const CQx6592Family& Instance();

private:
    FamilyDeclaration declaration_;
};

} // namespace vnt::qx6592

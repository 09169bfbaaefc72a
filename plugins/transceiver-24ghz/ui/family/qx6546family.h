#pragma once
// The QX6546 family as the plug-in kit sees it: one chip on an EZ-USB board, reached through the
// board library by the record's board number, with the board's SPI divider and evaluation-module
// menus, six test tabs and the 34,812-byte configuration file.
#include "plugins/kit/shell/pluginfamily.h"

namespace vnt::qx6546 {

class CQx6546Family final : public CPluginFamily {
public:
    CQx6546Family();

    const FamilyDeclaration& Declaration() const override { return declaration_; }
    QString ModuleName() const override;
    const REG_DESC_ITEM* RegisterTable() const override;
    // The board number in decimal, read from the record whenever the title is made.
    QString DeviceTitle(const vnt_dlg_data_t& record) const override;
    QString DeviceIdText(const vnt_dlg_data_t& record) const override;
    void AttachDevice(CPluginMainDlg& window, vnt_dlg_data_t& record, std::unique_ptr<CChipAccess>& chip,
                      std::unique_ptr<CBoardAccess>& board) const override;
    CKitNormalView* CreateNormalView(CPluginMainDlg* window, QWidget* parent) const override;
    CRegisterViewCommandPanel* CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const override;
    CStatusReadouts* CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const override;
    void LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings& registerView) const override;
    // Memory-map byte 0x300E (the SPI divider) and 0x3000 (the evaluation module).
    BoardExchange ApplySpiChoice(CPluginMainDlg& window, std::uint32_t value) const override;
    BoardExchange ApplyEm(CPluginMainDlg& window, std::uint32_t em) const override;
    // The eleven Normal View registers read back from the chip (a calculation window: the Normal
    // View's block; invalid inputs there beep) and the settings summary.
    void ExportCode(CPluginMainDlg& window) const override;
    QString RevisionChips() const override;
    std::vector<RevisionBlock> RevisionHistory() const override;

    static const CQx6546Family& Instance();

private:
    FamilyDeclaration declaration_;
};

} // namespace vnt::qx6546

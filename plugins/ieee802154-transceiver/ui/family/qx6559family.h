#pragma once
// The QX6559 family as the plug-in kit sees it: one chip on an EZ-USB board, reached through the
// board library by the record's board number, with a Memory View, the board's SPI divider and
// evaluation-module menus, and the 34,261-byte configuration file.
#include "plugins/kit/shell/pluginfamily.h"

namespace vnt::qx6559 {

class CQx6559Family final : public CPluginFamily {
public:
    CQx6559Family();

    const FamilyDeclaration& Declaration() const override { return declaration_; }
    QString ModuleName() const override;
    const REG_DESC_ITEM* RegisterTable() const override;
    // The board number in decimal.
    QString DeviceTitle(const vnt_dlg_data_t& record) const override;
    void AttachDevice(CPluginMainDlg& window, vnt_dlg_data_t& record, std::unique_ptr<CChipAccess>& chip,
                      std::unique_ptr<CBoardAccess>& board) const override;
    CKitNormalView* CreateNormalView(CPluginMainDlg* window, QWidget* parent) const override;
    CRegisterViewCommandPanel* CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const override;
    CStatusReadouts* CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const override;
    CPluginPanel* CreateViewTab(int index, CPluginMainDlg* window, QWidget* parent) const override;
    void LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings& registerView) const override;
    // The device pane by board number, the SPI divider menu, and the board's first settings.
    void OnWindowOpened(CPluginMainDlg& window) const override;
    // The Register View record (1,100 bytes): the kit's rows, values and scroll position, then the
    // two pin boxes.
    vnt::io::Bytes SaveFamilyRecord(CPluginMainDlg& window, int index) const override;
    void LoadFamilyRecord(CPluginMainDlg& window, int index, const vnt::io::Bytes& record) const override;
    void OnFileCommand(CPluginMainDlg& window, int commandId) const override;
    void ExportCode(CPluginMainDlg& window) const override;
    QString RevisionChips() const override;
    std::vector<RevisionBlock> RevisionHistory() const override;

    static const CQx6559Family& Instance();

private:
    FamilyDeclaration declaration_;
};

// Save state: the register image only when it was read; a failed read beeps and writes nothing.
void SaveQx6559State(CPluginMainDlg& window);

} // namespace vnt::qx6559

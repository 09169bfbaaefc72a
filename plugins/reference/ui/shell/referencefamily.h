#pragma once
// The reference chip family (QX7302, QX8203, QX8203E, QX8214 and the radio core of the QX583
// parts) as the plug-in kit sees it.
#include <cstdint>

#include "plugins/kit/shell/pluginfamily.h"

class CReferenceFamily : public CPluginFamily {
public:
    CReferenceFamily();

    const FamilyDeclaration& Declaration() const override { return declaration_; }
    QString ModuleName() const override;
    const REG_DESC_ITEM* RegisterTable() const override;
    void PatchRegisterTable(REG_DESC_ITEM* table, std::uint32_t chipId) const override;
    // "QX8203E" for chip 0x8209, the probe part's name for 0x8217, else "QX%04X".
    std::string ChipName(const vnt_dlg_data_t& record) const override;
    CKitNormalView* CreateNormalView(CPluginMainDlg* window, QWidget* parent) const override;
    CRegisterViewCommandPanel* CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const override;
    CStatusReadouts* CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const override;
    void LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings& registerView) const override;
    int ChipRevision(CPluginMainDlg& window, const ChipVersion& read) const override;
    int LostRevision(std::uint32_t chipId) const override;
    // A part behind the probe polls every 500 ms; the QX583 parts have no SPI speed nor EM.
    void OnWindowOpened(CPluginMainDlg& window) const override;
    void ExportCode(CPluginMainDlg& window) const override;
    QString RevisionChips() const override;
    std::vector<RevisionBlock> RevisionHistory() const override;

    // The PATABLE bytes, with ramping, of the chip's default output power.
    void DefaultPaTable(std::uint32_t chipId, std::uint8_t table[8]) const;
    // The one instance the plug-in module starts its windows with.
    static const CReferenceFamily& Instance();

private:
    FamilyDeclaration declaration_;
};

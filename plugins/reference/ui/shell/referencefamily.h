#pragma once
// The reference chip family (QX7302, QX8203, QX8203E, QX8214 and the radio core of the QX583
// parts) as the plug-in shell sees it.
#include "plugins/reference/ui/shell/pluginfamily.h"

class CReferenceFamily : public CPluginFamily {
public:
    QString ModuleName() const override;
    const REG_DESC_ITEM* RegisterTable() const override;
    CNormalViewBase* CreateNormalView(CPluginMainDlg* mainDlg, QWidget* parent) const override;
    CRegisterViewCommandPanel* CreateCommandPanel(CPluginMainDlg* mainDlg, QWidget* parent) const override;
    CNormalViewSettings DefaultNormalViewSettings(std::uint32_t chipId, int revision) const override;
    void DefaultPaTable(std::uint32_t chipId, std::uint8_t table[8]) const override;
    vnt::io::Bytes DefaultTestPanelRecord(int testTab) const override;
    int RevisionFromChip(std::uint32_t chipId, int versionRegister, const std::uint8_t* hwVersion) const override;
    bool RevisionFromHwVersion(std::uint32_t chipId) const override;
    void OnFileCommand(CPluginMainDlg& mainDlg, int commandId) const override;
    QString RevisionChips() const override;
    std::vector<RevisionBlock> RevisionHistory() const override;

    // The one instance the plug-in module starts its windows with.
    static const CReferenceFamily& Instance();
};

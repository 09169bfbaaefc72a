#pragma once
// The transmitter family (QX7372, QX8255, QX8257) as the plug-in kit sees it: SPI registers
// 0x01-0x3A, the revision from VERSION's low five bits, a USB board in board mode 1, two test tabs
// (simple and packet TX), no receiver records.
#include <cstdint>

#include "plugins/kit/shell/pluginfamily.h"

class CTransmitterFamily : public CPluginFamily {
public:
    CTransmitterFamily();

    const FamilyDeclaration& Declaration() const override { return declaration_; }
    QString ModuleName() const override;
    const REG_DESC_ITEM* RegisterTable() const override;
    CKitNormalView* CreateNormalView(CPluginMainDlg* window, QWidget* parent) const override;
    CRegisterViewCommandPanel* CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const override;
    CStatusReadouts* CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const override;
    void LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings& registerView) const override;
    // VERSION's low five bits; without it 2 for the QX7372, 4 for the QX8255, else 0.
    int ChipRevision(CPluginMainDlg& window, const ChipVersion& read) const override;
    int LostRevision(std::uint32_t chipId) const override;
    // The registers, summary and chip type of core/codeexport over the kit's export sequence.
    void ExportCode(CPluginMainDlg& window) const override;
    QString RevisionChips() const override;
    std::vector<RevisionBlock> RevisionHistory() const override;

    // The PATABLE bytes, with ramping, of the chip's default output power in its list band; the
    // bytes after the entry's final index stay zero.
    static void DefaultPaTable(std::uint32_t chipId, std::uint8_t table[8]);
    // The one instance the plug-in module starts its windows with.
    static const CTransmitterFamily& Instance();

private:
    FamilyDeclaration declaration_;
};

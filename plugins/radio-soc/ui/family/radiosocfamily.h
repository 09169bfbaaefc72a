#pragma once
// The radio-SoC family (QX7318, QX7319, QX8238, QX8241) as the plug-in kit sees it: radio
// registers at XDATA 0xDF00-0xDF3D reached through the 8051 debug interface, the debug attach rule,
// the chip revision from the whole VERSION value, and its records.
#include <cstdint>

#include "plugins/kit/shell/pluginfamily.h"

class CRadioSocFamily : public CPluginFamily {
public:
    CRadioSocFamily();

    const FamilyDeclaration& Declaration() const override { return declaration_; }
    QString ModuleName() const override;
    const REG_DESC_ITEM* RegisterTable() const override;
    void PatchRegisterTable(REG_DESC_ITEM* table, std::uint32_t chipId) const override;
    // Board mode 0, a debug reset, the lock check; the chip access only when the debug interface
    // answers (a locked chip whose erase the user declines stays attached).
    void AttachDevice(CPluginMainDlg& window, vnt_dlg_data_t& record, std::unique_ptr<CChipAccess>& chip,
                      std::unique_ptr<CBoardAccess>& board) const override;
    CKitNormalView* CreateNormalView(CPluginMainDlg* window, QWidget* parent) const override;
    CRegisterViewCommandPanel* CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const override;
    CStatusReadouts* CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const override;
    void LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings& registerView) const override;
    // The whole VERSION value; without it the family's default (D for the sub-GHz chips, else E).
    int ChipRevision(CPluginMainDlg& window, const ChipVersion& read) const override;
    int LostRevision(std::uint32_t chipId) const override;
    // A window whose attach found no usable chip closes itself as soon as it runs; one with a chip
    // starts the radio's clock (twice: the Normal View's and the command panel's start).
    void OnWindowOpened(CPluginMainDlg& window) const override;
    // The reference export sequence over the family's content: the radio registers and the
    // selected test's packet registers.
    void ExportCode(CPluginMainDlg& window) const override;
    QString RevisionChips() const override;
    std::vector<RevisionBlock> RevisionHistory() const override;

    // The one instance the plug-in module starts its windows with.
    static const CRadioSocFamily& Instance();

private:
    FamilyDeclaration declaration_;
};

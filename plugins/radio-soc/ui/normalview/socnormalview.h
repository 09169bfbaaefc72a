#pragma once
// The radio-SoC Normal View: the shared Normal View page over the family's description (its
// profiles, lists, crystal shown doubled on the chips with USB, help texts, settings check,
// pictures and test registers) and a host whose reset is a reset into debug mode followed by the
// clock set-up, that writes the PATABLE as eight radio registers and makes the family's test panels.
#include <cstdint>
#include <memory>

#include "plugins/subghz/ui/normalview/normalviewdescription.h"
#include "plugins/subghz/ui/normalview/normalviewhost.h"

class CNormalViewPage;
class CPluginMainDlg;

namespace vnt::radiosoc {

vnt::normalview::NormalViewDescription SocNormalViewDescription(std::uint32_t chipId);

// The help texts of the family's controls and test tabs.
QString SocHelpText(int controlId, std::uint32_t chipId);
QString SocTestTabHelpText(int tab);

CNormalViewPage* CreateSocNormalView(CPluginMainDlg* window, QWidget* parent);

} // namespace vnt::radiosoc

class CSocNormalViewHost : public CMainDlgNormalViewHost {
public:
    using CMainDlgNormalViewHost::CMainDlgNormalViewHost;

    CPluginPanel* CreateTestPanel(int tab, QWidget* page) override;

protected:
    // A reset into debug mode, in which the radio's registers can be written, then the clock set-up.
    void ResetOn(CChipAccess& chip) override;
    void WritePaTableOn(CChipAccess& chip, const std::uint8_t paTable[8]) override;
};

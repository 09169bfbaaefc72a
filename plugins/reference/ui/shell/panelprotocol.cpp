/*
 * Supplies the defaults for panels that have no registers or settings to offer, and turns the
 * Normal View's typed settings into the byte record of the panel protocol and back.
 */
#include "plugins/reference/ui/shell/panelprotocol.h"

#include "plugins/reference/ui/shell/normalviewbase.h"
#include "plugins/reference/ui/shell/pluginfamily.h"

CPluginPanel::CPluginPanel(CPluginMainDlg* mainDlg, QWidget* parent) : QWidget(parent), mainDlg_(mainDlg) {}

CPluginPanel::~CPluginPanel() = default;

bool CPluginPanel::PrepareRegisters()
{
    registerList = nullptr;
    registerListSize = 0;
    return true;
}

bool CPluginPanel::LoadSettings(const std::uint8_t*, std::size_t size)
{
    // The default applies nothing; it only judges whether the record is long enough.
    return size >= SettingsSize();
}

bool CPluginPanel::IsOutsideRegisterList(std::uint32_t) const
{
    return true;
}

vnt::io::Bytes CNormalViewBase::SaveSettings()
{
    CNormalViewSettings s;
    // Stores the values as entered, not those the computed registers give.
    SaveSettings(s, false);
    vnt::io::Bytes out(CNormalViewSettings::kSize);
    s.Encode(out.data());
    return out;
}

bool CNormalViewBase::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    CNormalViewSettings s;
    // Decoding goes into a local record, so a bad one leaves the page unchanged.
    if (!record || !s.Decode(record, size))
        return false;
    LoadSettings(s);
    return true;
}

CRegisterViewCommandPanel* CPluginFamily::CreateCommandPanel(CPluginMainDlg*, QWidget*) const
{
    return nullptr;
}

void CPluginFamily::OnFileCommand(CPluginMainDlg&, int) const {}

// The command panel's host in a plug-in window: the main dialog and its chip access.
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/reference/ui/commandpanel/commandpanel.h"
#include "plugins/reference/ui/commandpanel/commandpanelhost.h"

void CWindowCommandPanelHost::Strobe(std::uint32_t command)
{
    // Chip access is fetched anew on each call instead of being kept, and without it the strobe is
    // dropped silently.
    if (CChipAccess* chip = mainDlg_->GetChipAccess())
        chip->Strobe(command);
}

void CWindowCommandPanelHost::WriteTxFifo(const std::uint8_t* data, std::uint32_t* length)
{
    if (CChipAccess* chip = mainDlg_->GetChipAccess())
        chip->WriteTxFifo(data, length);
}

void CWindowCommandPanelHost::ReadRxFifo(std::uint8_t* data, std::uint32_t* length)
{
    if (CChipAccess* chip = mainDlg_->GetChipAccess())
        chip->ReadRxFifo(data, length);
    else
        *length = 0;
}

void CWindowCommandPanelHost::WritePaTable(const std::uint8_t table[8])
{
    if (CChipAccess* chip = mainDlg_->GetChipAccess())
        chip->WritePaTable(table);
}

void CWindowCommandPanelHost::ReadPaTable(std::uint8_t table[8])
{
    // Without a chip the caller's eight bytes keep what they held before the call.
    if (CChipAccess* chip = mainDlg_->GetChipAccess())
        chip->ReadPaTable(table);
}

bool CWindowCommandPanelHost::ReadRegister(std::uint32_t address, std::uint32_t* value)
{
    // Goes through the dialog instead of the chip access, and passes the dialog's success result
    // on to the panel.
    return mainDlg_->ReadRegister(address, value);
}

void CWindowCommandPanelHost::RefreshRegisters()
{
    mainDlg_->RefreshRegisters();
}

void CWindowCommandPanelHost::SetLastCommand(const std::string& text)
{
    mainDlg_->SetLastCommand(text);
}

void CWindowCommandPanelHost::TurnPollingOff()
{
    // An interval of zero is how the dialog is told to stop polling.
    mainDlg_->SetPollingInterval(0);
}

CCommandPanel* CreateReferenceCommandPanel(CPluginMainDlg* mainDlg, QWidget* parent,
                                           const vnt::commandpanel::CommandPanelDescription& description)
{
    // The panel takes ownership of the host, but the host works through the plain mainDlg pointer,
    // so the dialog must outlive the panel's use of it.
    return new CCommandPanel(std::make_unique<CWindowCommandPanelHost>(mainDlg), parent, description);
}

// The command panel's host in a plug-in window: the main dialog and its chip access.
#include "plugins/kit/shell/pluginwindow.h"
#include "plugins/subghz/ui/commandpanel/commandpanel.h"
#include "plugins/subghz/ui/commandpanel/commandpanelhost.h"

// A null window is accepted and leaves mainDlg_ null too.
CWindowCommandPanelHost::CWindowCommandPanelHost(IPluginWindow* window)
    : window_(window), mainDlg_(window ? window->Dialog() : nullptr)
{
}

void CWindowCommandPanelHost::Strobe(std::uint32_t command)
{
    // Without chip access the strobe is dropped and the caller is not told.
    if (CChipAccess* chip = window_->GetChipAccess())
        chip->Strobe(command);
}

void CWindowCommandPanelHost::WriteTxFifo(const std::uint8_t* data, std::uint32_t* length)
{
    if (CChipAccess* chip = window_->GetChipAccess())
        chip->WriteTxFifo(data, length);
}

void CWindowCommandPanelHost::ReadRxFifo(std::uint8_t* data, std::uint32_t* length)
{
    // A zero length tells the caller that nothing was read, since data stays untouched without a
    // chip.
    if (CChipAccess* chip = window_->GetChipAccess())
        chip->ReadRxFifo(data, length);
    else
        *length = 0;
}

void CWindowCommandPanelHost::WritePaTable(const std::uint8_t table[8])
{
    if (CChipAccess* chip = window_->GetChipAccess())
        chip->WritePaTable(table);
}

void CWindowCommandPanelHost::ReadPaTable(std::uint8_t table[8])
{
    // Without a chip the table keeps whatever the caller put in it.
    if (CChipAccess* chip = window_->GetChipAccess())
        chip->ReadPaTable(table);
}

bool CWindowCommandPanelHost::ReadRegister(std::uint32_t address, std::uint32_t* value)
{
    return window_->ReadRegister(address, value);
}

void CWindowCommandPanelHost::RefreshRegisters()
{
    window_->RefreshRegisters();
}

void CWindowCommandPanelHost::SetLastCommand(const std::string& text)
{
    window_->SetLastCommand(text);
}

void CWindowCommandPanelHost::TurnPollingOff()
{
    // An interval of 0 is what stands for polling turned off.
    window_->SetPollingInterval(0);
}

void CWindowCommandPanelHost::Run(const std::function<void()>& exchange, bool readBack,
                                  const std::function<void()>& shown)
{
    // With no window or no chip there is nothing to queue a register command on, so the base class
    // handles the exchange.
    if (!window_ || !window_->GetChipAccess()) {
        ICommandPanelHost::Run(exchange, readBack, shown);
        return;
    }
    // The exchange is captured by copy, so the command does not depend on the caller's object
    // staying alive. The chip argument is ignored because the exchange reaches the chip through
    // this host's own methods.
    window_->RunRegisterCommand([exchange](CChipAccess&) { exchange(); }, shown, readBack);
}

CCommandPanel* CreateReferenceCommandPanel(IPluginWindow* mainDlg, QWidget* parent,
                                           const vnt::commandpanel::CommandPanelDescription& description)
{
    // The panel takes ownership of the host, which lives as long as the panel keeps it.
    return new CCommandPanel(std::make_unique<CWindowCommandPanelHost>(mainDlg), parent, description);
}

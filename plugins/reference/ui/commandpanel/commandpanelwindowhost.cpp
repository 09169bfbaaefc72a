// The command panel's host in a plug-in window: the main dialog and its chip access.
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/reference/ui/commandpanel/commandpanel.h"
#include "plugins/reference/ui/commandpanel/commandpanelhost.h"

namespace {

class CWindowCommandPanelHost final : public ICommandPanelHost {
public:
    explicit CWindowCommandPanelHost(CPluginMainDlg* mainDlg) : mainDlg_(mainDlg) {}

    void Strobe(std::uint32_t command) override
    {
        if (CChipAccess* chip = mainDlg_->GetChipAccess())
            chip->Strobe(command);
    }
    void WriteTxFifo(const std::uint8_t* data, std::uint32_t* length) override
    {
        if (CChipAccess* chip = mainDlg_->GetChipAccess())
            chip->WriteTxFifo(data, length);
    }
    void ReadRxFifo(std::uint8_t* data, std::uint32_t* length) override
    {
        if (CChipAccess* chip = mainDlg_->GetChipAccess())
            chip->ReadRxFifo(data, length);
        else
            *length = 0;
    }
    void WritePaTable(const std::uint8_t table[8]) override
    {
        if (CChipAccess* chip = mainDlg_->GetChipAccess())
            chip->WritePaTable(table);
    }
    void ReadPaTable(std::uint8_t table[8]) override
    {
        if (CChipAccess* chip = mainDlg_->GetChipAccess())
            chip->ReadPaTable(table);
    }
    bool ReadRegister(std::uint32_t address, std::uint32_t* value) override
    {
        return mainDlg_->ReadRegister(address, value);
    }
    void RefreshRegisters() override { mainDlg_->RefreshRegisters(); }
    void SetLastCommand(const std::string& text) override { mainDlg_->SetLastCommand(text); }
    void TurnPollingOff() override { mainDlg_->SetPollingInterval(0); }

private:
    CPluginMainDlg* mainDlg_;
};

} // namespace

CCommandPanel* CreateReferenceCommandPanel(CPluginMainDlg* mainDlg, QWidget* parent,
                                           const vnt::commandpanel::CommandPanelDescription& description)
{
    return new CCommandPanel(std::make_unique<CWindowCommandPanelHost>(mainDlg), parent, description);
}

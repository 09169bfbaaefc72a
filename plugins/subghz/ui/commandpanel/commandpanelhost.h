#pragma once
// What the command panel needs of the window: the chip through its chip-access object, the
// register refresh that follows every command, the last-command text and the polling interval.
#include <cstdint>
#include <functional>
#include <string>

class ICommandPanelHost {
public:
    virtual ~ICommandPanelHost() = default;

    // Nothing happens without a chip.
    virtual void Strobe(std::uint32_t command) = 0;
    virtual void WriteTxFifo(const std::uint8_t* data, std::uint32_t* length) = 0;
    virtual void ReadRxFifo(std::uint8_t* data, std::uint32_t* length) = 0;
    virtual void WritePaTable(const std::uint8_t table[8]) = 0;
    virtual void ReadPaTable(std::uint8_t table[8]) = 0;
    // False without a chip.
    virtual bool ReadRegister(std::uint32_t address, std::uint32_t* value) = 0;
    // Re-reads every register and refreshes the register views and the status panel.
    virtual void RefreshRegisters() = 0;
    // The text shown in the status bar as the last executed command.
    virtual void SetLastCommand(const std::string& text) = 0;
    // Turns status polling off (interval "never"), leaving the window's other settings alone.
    virtual void TurnPollingOff() = 0;
    // A command on the chip: `exchange` (the board exchanges, through the calls above; it touches
    // no widget), then RefreshRegisters' read when `readBack`, then `shown`. A window runs the
    // exchanges off the GUI thread and `shown` once they are back; here they run at once.
    virtual void Run(const std::function<void()>& exchange, bool readBack, const std::function<void()>& shown)
    {
        exchange();
        if (readBack)
            RefreshRegisters();
        if (shown)
            shown();
    }
    // True where the PA table is registers the window shows, so that a write reads them back.
    virtual bool PaTableIsRegisters() const { return false; }
};

class CPluginMainDlg;
class IPluginWindow;

// The host in a plug-in window: the window and its chip access.
class CWindowCommandPanelHost : public ICommandPanelHost {
public:
    explicit CWindowCommandPanelHost(IPluginWindow* window);

    void Strobe(std::uint32_t command) override;
    void WriteTxFifo(const std::uint8_t* data, std::uint32_t* length) override;
    void ReadRxFifo(std::uint8_t* data, std::uint32_t* length) override;
    void WritePaTable(const std::uint8_t table[8]) override;
    void ReadPaTable(std::uint8_t table[8]) override;
    bool ReadRegister(std::uint32_t address, std::uint32_t* value) override;
    void RefreshRegisters() override;
    void SetLastCommand(const std::string& text) override;
    void TurnPollingOff() override;
    // On the window's job (a beep when one runs already); at once in a window without a chip.
    void Run(const std::function<void()>& exchange, bool readBack, const std::function<void()>& shown) override;

protected:
    IPluginWindow* window_;
    // The whole window, for a family's host that works on more than IPluginWindow gives.
    CPluginMainDlg* mainDlg_;
};

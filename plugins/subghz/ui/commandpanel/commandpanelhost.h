#pragma once
// What the command panel needs of the window: the chip through its chip-access object, the
// register refresh that follows every command, the last-command text and the polling interval.
#include <cstdint>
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

protected:
    IPluginWindow* window_;
    // The whole window, for a family's host that works on more than IPluginWindow gives.
    CPluginMainDlg* mainDlg_;
};

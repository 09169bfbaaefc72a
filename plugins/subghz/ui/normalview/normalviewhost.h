#pragma once
// What the Normal View needs of the window it lives in and of its test panels. In a plug-in window
// CMainDlgNormalViewHost answers over the main dialog; tests give a fake.
#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "framework/regdesc/regdesc.h"
#include "framework/registers/regviewsettings.h"
#include "plugins/kit/shell/panelprotocol.h"

class CChipAccess;
class QCheckBox;
class QComboBox;

// What "Reset ... and write settings" sends after the chip's reset, in this order: the register
// block, the PATABLE and the active test's registers (address, value); then, unless the test
// refused its input, every register is read back.
struct NormalViewChipWrites {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> block;
    std::array<std::uint8_t, 8> paTable{};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> test;
    bool readBack = true;
};

class INormalViewHost {
public:
    virtual ~INormalViewHost() = default;

    virtual std::uint32_t GetChipId() const = 0;
    // The chip's name as the window shows it ("QX7302", "QX8203E", the QX583 part's name).
    virtual QString GetChipName() const = 0;
    // The window's own copy of its register table (reset values).
    virtual const REG_DESC_ITEM* GetRegisterTable() const = 0;
    // The Register View's edited values, 256 entries indexed by register address.
    virtual std::uint32_t* GetEditedValues() = 0;

    // The Register View page's record and its refresh; loading does not write to the chip.
    virtual void SaveRegisterViewSettings(CRegisterViewSettings& record) = 0;
    virtual void LoadRegisterViewSettings(const CRegisterViewSettings& record) = 0;
    virtual void RefreshRegisterView() = 0;

    // Resets the chip and sends `writes` away from the window's thread (the window takes no input
    // meanwhile); `shown` follows on the window's thread once they are sent and what was read back
    // is shown. False (a beep) when nothing started.
    virtual bool ResetAndWrite(NormalViewChipWrites writes, std::function<void()> shown) = 0;
    virtual bool WriteRegister(std::uint32_t address, std::uint32_t value) = 0;
    virtual bool ReadRegister(std::uint32_t address, std::uint32_t& value) = 0;
    virtual void Strobe(std::uint8_t command) = 0;
    virtual bool HasBoardAccess() const = 0;
    virtual void SetBoardMode(int mode) = 0;
    virtual void EnablePacketTxSpeedMenu(bool enable) = 0;

    // The test panel of a test tab (0 Simple RX, 1 Simple TX, 2 Packet RX, 3 Packet TX, 4 PER test),
    // made with the page as parent; nullptr leaves the tab without a panel.
    virtual CPluginPanel* CreateTestPanel(int tab, QWidget* page) = 0;
    // The test panels' own controls the page reads or sets: the Simple TX panel's "Unmodulated",
    // the packet panels' "FEC" box and the packet TX panel's "Preamble count:" list (nullptr: none).
    virtual bool IsUnmodulated(CPluginPanel* simpleTx) const = 0;
    virtual QCheckBox* FecCheck(CPluginPanel* packetPanel) const = 0;
    virtual QComboBox* PreambleCountList(CPluginPanel* packetTx) const = 0;
};

class CPluginMainDlg;
class IPluginWindow;

// The host side over the plug-in window.
class CMainDlgNormalViewHost : public INormalViewHost {
public:
    explicit CMainDlgNormalViewHost(IPluginWindow* window);

    std::uint32_t GetChipId() const override;
    QString GetChipName() const override;
    const REG_DESC_ITEM* GetRegisterTable() const override;
    std::uint32_t* GetEditedValues() override;
    void SaveRegisterViewSettings(CRegisterViewSettings& record) override;
    void LoadRegisterViewSettings(const CRegisterViewSettings& record) override;
    void RefreshRegisterView() override;
    bool ResetAndWrite(NormalViewChipWrites writes, std::function<void()> shown) override;
    bool WriteRegister(std::uint32_t address, std::uint32_t value) override;
    bool ReadRegister(std::uint32_t address, std::uint32_t& value) override;
    void Strobe(std::uint8_t command) override;
    bool HasBoardAccess() const override;
    void SetBoardMode(int mode) override;
    void EnablePacketTxSpeedMenu(bool enable) override;
    CPluginPanel* CreateTestPanel(int tab, QWidget* page) override;
    bool IsUnmodulated(CPluginPanel* simpleTx) const override;
    QCheckBox* FecCheck(CPluginPanel* packetPanel) const override;
    QComboBox* PreambleCountList(CPluginPanel* packetTx) const override;

protected:
    // The family's reset and PATABLE write, on the window job's worker.
    virtual void ResetOn(CChipAccess& chip);
    virtual void WritePaTableOn(CChipAccess& chip, const std::uint8_t paTable[8]);

    IPluginWindow* window_;
    // The whole window, for a family's host that works on more than IPluginWindow gives.
    CPluginMainDlg* mainDlg_;
};

#pragma once
// What the Normal View needs of the window it lives in and of the panels it holds. The main dialog
// answers the host side; the test panels answer the panel side.
#include <QString>
#include <QWidget>
#include <cstddef>
#include <cstdint>

#include "framework/regdesc/regdesc.h"
#include "framework/registers/regviewsettings.h"

// One panel of the Normal View (test panel or side panel) in the panel protocol.
class CNormalViewPanel : public QWidget {
public:
    using QWidget::QWidget;

    // Computes the panel's register values, points registerList at them (nullptr when the input
    // is not valid) and returns whether the input is valid.
    virtual bool PrepareRegisters() = 0;
    virtual void ShowRegisterPreview() = 0;
    virtual void EnableControls(int uiState) = 0;

    const std::uint8_t* registerList = nullptr;
    std::size_t registerCount = 0;
};

// A test panel, with the few controls of its own that the Normal View reads or sets.
class CNormalViewTestPanel : public CNormalViewPanel {
public:
    using CNormalViewPanel::CNormalViewPanel;

    // Simple TX: "Unmodulated" is checked.
    virtual bool IsUnmodulated() const { return false; }
    // Packet RX and packet TX: the "FEC" check box.
    virtual bool HasFecCheck() const { return false; }
    virtual bool GetFecCheck() const { return false; }
    virtual void SetFecCheck(bool) {}
    // Packet TX: selects an entry of the "Preamble count:" list.
    virtual void SelectPreambleCount(int) {}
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

    virtual void ResetChip() = 0;
    virtual bool WriteRegister(std::uint32_t address, std::uint32_t value) = 0;
    virtual bool ReadRegister(std::uint32_t address, std::uint32_t& value) = 0;
    virtual bool RefreshRegisters() = 0;
    virtual void WritePaTable(const std::uint8_t paTable[8]) = 0;
    virtual void Strobe(std::uint8_t command) = 0;
    virtual bool HasBoardAccess() const = 0;
    virtual void SetBoardMode(int mode) = 0;
    virtual void EnablePacketTxSpeedMenu(bool enable) = 0;

    // The test panel of a test tab (0 Simple RX, 1 Simple TX, 2 Packet RX, 3 Packet TX, 4 PER test),
    // made with the page as parent; nullptr leaves the tab without a panel.
    virtual CNormalViewTestPanel* CreateTestPanel(int tab, QWidget* page) = 0;
};

#pragma once
// The transmitters' test panels: the reference simple and packet TX panels (controls, records,
// handlers) with the registers, previews and start sequences of these chips. Each start runs its
// chip sequence off the window's thread.
#include <array>
#include <cstdint>

#include "plugins/reference/ui/simpletests/simpletestpanel.h"

class CPluginMainDlg;
class QWidget;

class CTxSimpleTxPanel : public CSimpleTxPanel {
    Q_OBJECT
public:
    CTxSimpleTxPanel(CPluginMainDlg* mainDlg, QWidget* parent);

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    // UI state 3, then (with valid settings) SRES, the set-up and PATABLE unless "Manual init",
    // the pause, the chip's calibration and STX, on the window's job.
    void OnStart() override;

private:
    std::array<std::uint8_t, 5> values_{};
};

CPluginPanel* CreateTxSimpleTxPanel(CPluginMainDlg* mainDlg, QWidget* parent);
CPluginPanel* CreateTxPacketTxPanel(CPluginMainDlg* mainDlg, QWidget* parent);

#pragma once
// The transmitters' test panels: the reference simple and packet TX panels (controls, records,
// handlers) with the registers, previews and start sequences of these chips. Each start runs its
// chip sequence off the window's thread.
#include <array>
#include <cstdint>

#include "plugins/subghz/ui/packettests/packettxpanel.h"
#include "plugins/subghz/ui/simpletests/simpletestpanel.h"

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

class CTxPacketTxPanel : public CPacketTxPanel {
    Q_OBJECT
public:
    using CPacketTxPanel::CPacketTxPanel;

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;

protected:
    vnt::pkt::RegisterWrites StartWrites(const CNormalViewBase& page, std::uint16_t chipId) const override;
    // The QX8255 of revision 1 only.
    bool CalibratesAtStart(std::uint16_t chipId, int revision) const override;
    // 150 ms after every packet, whatever the packet TX speed; the board is set idle at once.
    int PauseMs(std::uint16_t chipId, double dataRateKBaud, int packetLength) const override;
    std::uint32_t EndPauseMs() const override { return 0; }

private:
    std::array<std::uint8_t, 5> values_{};
};

CPluginPanel* CreateTxSimpleTxPanel(CPluginMainDlg* mainDlg, QWidget* parent);
CPluginPanel* CreateTxPacketTxPanel(CPluginMainDlg* mainDlg, QWidget* parent);

#pragma once
// The radio-SoC simple RX and TX panels: the reference simple panels (controls, help, Stop) with
// this family's records, register lists and previews. Start runs the debug reset, the clock
// set-up, the set-up writes, the clock set-up again and the SRX or STX strobe on the window's job,
// the window taking no input meanwhile; the radio then stays in RX or TX until Stop (SIDLE).
#include <array>
#include <cstdint>

#include "plugins/subghz/ui/simpletests/simpletestpanel.h"

class CPluginMainDlg;

class CRadioSocSimpleRxPanel : public CSimpleRxPanel {
    Q_OBJECT
public:
    CRadioSocSimpleRxPanel(CPluginMainDlg* mainDlg, QWidget* parent);
    using CSimpleRxPanel::LoadSettings;
    using CSimpleRxPanel::SaveSettings;

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    // Two words: the (hidden) data/clock list's index and "Manual init".
    std::size_t SettingsSize() const override;
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    void OnStart() override;

private:
    CPluginMainDlg* window_;
    std::array<std::uint8_t, 6> values_{};
};

class CRadioSocSimpleTxPanel : public CSimpleTxPanel {
    Q_OBJECT
public:
    CRadioSocSimpleTxPanel(CPluginMainDlg* mainDlg, QWidget* parent);
    using CSimpleTxPanel::LoadSettings;
    using CSimpleTxPanel::SaveSettings;

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    // The data format word is always the random mode's 2.
    vnt::io::Bytes SaveSettings() override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    void OnStart() override;

private:
    CPluginMainDlg* window_;
    std::array<std::uint8_t, 6> values_{};
};

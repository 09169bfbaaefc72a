#pragma once
// The radio-SoC window's record pages: the PER record with its list rules, and the status readouts
// over the family's status registers.
#include <cstdint>
#include <vector>

#include "framework/registers/registerviewpage.h"
#include "plugins/kit/readouts/radioreadouts.h"
#include "plugins/kit/shell/kitnormalview.h"
#include "plugins/radio-soc/core/settings/panelrecords.h"

// Test tabs of the Normal View; the PER record's panel has no tab.
enum : int {
    RADIOSOC_TAB_SIMPLE_RX = 0,
    RADIOSOC_TAB_SIMPLE_TX = 1,
    RADIOSOC_TAB_PACKET_RX = 2,
    RADIOSOC_TAB_PACKET_TX = 3,
    RADIOSOC_PANEL_PER = 4,
    RADIOSOC_PANEL_COUNT = 5,
};

// The PER test's record: its lists' rules apply on loading.
class CPerRecordPanel : public CPluginPanel {
    Q_OBJECT
public:
    using CPluginPanel::CPluginPanel;

    std::size_t SettingsSize() const override { return vnt::radiosoc::kPerRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;

private:
    vnt::radiosoc::CPerTestRecord record_;
};

// MARCSTATE, RSSI, PKTSTATUS and FREQEST at 0xDF3B, 0xDF3A, 0xDF3C and 0xDF38; the values from the
// Normal View record. The first poll does not decide whether the board answers.
class CRadioSocReadouts : public CRadioStatusReadouts {
    Q_OBJECT
public:
    CRadioSocReadouts(CPluginMainDlg* window, CChipStatusPanel* panel);

protected:
    RadioReadoutInputs Inputs() const override;
};

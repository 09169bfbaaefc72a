#pragma once
// What the window needs of a chip family's Normal View page beyond the panel protocol. The page
// holds the test panels (simple RX, simple TX, packet RX, packet TX, PER test) and the side panels,
// passes the UI state on to each, and computes the register block from the RF settings.
#include <cstdint>

#include "plugins/reference/core/settings/normalviewsettings.h"
#include "plugins/reference/ui/shell/panelprotocol.h"

// Test tabs of the Normal View.
enum : int {
    TEST_TAB_NONE = -1,
    TEST_TAB_SIMPLE_RX = 0,
    TEST_TAB_SIMPLE_TX = 1,
    TEST_TAB_PACKET_RX = 2,
    TEST_TAB_PACKET_TX = 3,
    TEST_TAB_PER = 4,
    TEST_TAB_COUNT = 5,
};

class CNormalViewBase : public CPluginPanel {
    Q_OBJECT
public:
    using CPluginPanel::CPluginPanel;
    using CPluginPanel::LoadSettings;

    // The settings record as entered; with actual the values the computed registers really give
    // (RF frequency, deviation, channel spacing, data rate, RX filter bandwidth, IF frequency,
    // MSK phase). The reserved words of out are left as they are.
    virtual void SaveSettings(CNormalViewSettings& out, bool actual) = 0;
    // Applies a record (clamped) and redisplays.
    virtual void LoadSettings(const CNormalViewSettings& in) = 0;
    // Recomputes the register block; it becomes the page's register list.
    virtual bool CalculateRegisters(bool optimize) = 0;
    // The window's UI state: the page's own controls, then every panel's EnableControls.
    virtual void SetUIState(int state) = 0;
    // Shows the closest values and the active panels' register previews.
    virtual void UpdateDisplay() {}
    // The 8 PATABLE bytes of the selected output power.
    virtual const std::uint8_t* GetPaTable() const
    {
        static const std::uint8_t none[8] = {};
        return none;
    }
    // dB subtracted from the chip's RSSI reading, for the current settings.
    virtual int GetRssiOffset() = 0;
    // TRUE when the address is not one of the page's block registers.
    virtual bool IsOutsideRegisterBlock(std::uint32_t address) const = 0;
    // "Copy settings to Register View" and the reset-and-write button.
    virtual void CopyToRegisterView() = 0;
    virtual void ResetAndWrite() = 0;
    // The test panel of a test tab (TEST_TAB_*); null when the family has none there.
    virtual CPluginPanel* GetTestPanel(int testTab) const = 0;
    // The selected test tab, TEST_TAB_NONE when none.
    virtual int GetTestTab() const = 0;

    // The panel protocol in byte form: the 120-byte Normal View block.
    std::size_t SettingsSize() const override { return CNormalViewSettings::kSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
};

#pragma once
// The transmitter window's pages as far as its records go: a Normal View that keeps the Normal
// View record (clamped on loading) and the simple and packet TX panels' records, and the status
// readouts MARCSTATE, OBW and Lock.
#include <cstdint>
#include <vector>

#include "plugins/kit/readouts/radioreadouts.h"
#include "plugins/kit/shell/kitnormalview.h"
#include "plugins/reference/core/profile/rfprofile.h"
#include "plugins/reference/core/settings/normalviewsettings.h"

// The record "Reset configuration" loads into the panel of a test tab (TX_TAB_*): the reference's
// simple and packet TX defaults.
vnt::io::Bytes DefaultTxTestPanelRecord(int txTab);

// A test panel's record, kept byte for byte.
class CTxRecordPanel : public CPluginPanel {
    Q_OBJECT
public:
    CTxRecordPanel(CPluginMainDlg* mainDlg, QWidget* parent, vnt::io::Bytes defaults);

    std::size_t SettingsSize() const override { return record_.size(); }
    vnt::io::Bytes SaveSettings() override { return record_; }
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;

private:
    vnt::io::Bytes record_;
};

class CTxNormalView : public CKitNormalView {
    Q_OBJECT
public:
    CTxNormalView(CPluginMainDlg* mainDlg, QWidget* parent);

    // The record as entered.
    const CNormalViewSettings& Settings() const { return entered_; }
    const vnt::rf::RfChipProfile& Profile() const { return *profile_; }

    std::size_t SettingsSize() const override;
    vnt::io::Bytes SaveSettings() override;
    // A record of 104 bytes, with the load clamps; a shorter one is refused.
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    void LoadRecord(const CNormalViewSettings& record);

    void SetUIState(int state) override;
    void SetChipRevision(int revision) override { entered_.revision = revision; }
    int TestPanelCount() const override { return static_cast<int>(panels_.size()); }
    CPluginPanel* GetTestPanel(int testTab) const override;
    int GetTestTab() const override;
    // Not one of the registers the profile's block computes.
    bool IsOutsideRegisterBlock(std::uint32_t address) const override;
    void CopyToRegisterView() override {}

private:
    const vnt::rf::RfChipProfile* profile_;
    CNormalViewSettings entered_;
    std::vector<CPluginPanel*> panels_;
};

// MARCSTATE at 0x35 with the first-read check, the OBW of the Normal View record and Lock.
class CTxReadouts : public CRadioStatusReadouts {
    Q_OBJECT
public:
    CTxReadouts(CPluginMainDlg* window, CChipStatusPanel* panel);

protected:
    RadioReadoutInputs Inputs() const override;
};

#pragma once
// The 802.15.4 SoC Normal View: an RF frequency (or a channel), an output power and the range
// extender in front of the chip become the page's register block (normalviewcalc.h); the page
// shows it, hosts the test panels, copies its settings into the Register View, and resets the chip
// and writes them as the window's job. Everything chip-specific comes from the radio's data.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/tabctrlex.h"
#include "plugins/ieee802154-soc/core/calc/normalviewcalc.h"
#include "plugins/ieee802154-soc/ui/pages/packettesthost.h"
#include "plugins/kit/shell/kitnormalview.h"

class CPluginMainDlg;

namespace vnt::ieee802154soc {

// A test panel of the page: its own register values after PrepareRegisters.
class CSocTestPanel : public CPluginPanel {
    Q_OBJECT
public:
    using CPluginPanel::CPluginPanel;
    // The panel's registers in write order; empty while its inputs are not valid.
    virtual std::vector<std::pair<std::uint16_t, std::uint8_t>> PanelRegisters() const = 0;
};

// The test tabs of the 802.15.4 SoC Normal Views ("TX Test modes", "Packet RX", "Packet TX"): a
// page per tab that its panel fills whatever size the page takes, only the selected tab's panel
// shown, the UI state passed on to every panel.
class CSocTestTabs final : public CTabCtrlEx {
    Q_OBJECT
public:
    static constexpr int kTabCount = 3;
    // tips: each tab's help text.
    CSocTestTabs(QWidget* parent, const std::array<QString, kTabCount>& tips);

    void SetPanel(int tab, CSocTestPanel* panel);
    // Null for a tab without a panel or outside the tabs.
    CSocTestPanel* Panel(int tab) const;
    void ShowSelectedPanel();
    void EnablePanels(int uiState);

private:
    std::array<QWidget*, kTabCount> pages_{};
    std::array<CSocTestPanel*, kTabCount> panels_{};
};

class CSocNormalView final : public CKitNormalView, public IPacketTestHost {
    Q_OBJECT
public:
    CSocNormalView(CPluginMainDlg* window, QWidget* parent, const SocRadio& radio);

    // --- panel protocol ---
    std::size_t SettingsSize() const override { return kNormalViewRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;

    // --- CKitNormalView ---
    void SetUIState(int state) override;
    void UpdateDisplay() override;
    int TestPanelCount() const override { return 3; }
    CPluginPanel* GetTestPanel(int testTab) const override;
    int GetTestTab() const override;
    bool IsOutsideRegisterBlock(std::uint32_t address) const override;
    void CopyToRegisterView() override;

    // --- IPacketTestHost ---
    std::optional<int> BlockChannel() const override;
    StartSequence PacketStartSequence(PacketTest test, bool manualInit, const RegisterValues& panel) const override;

    // The radio clock start-up once the window is there.
    void OnWindowOpened();
    // The block from the inputs and the chip's P1DIR and P1 as last read; then, on the window's
    // job, a new read of the two ports, after which the block is calculated and shown again.
    bool CalculateRegisters();
    // Starts the reset and the writes as the window's job; false when nothing started. `then` runs
    // on the window's thread after the job (a refused panel has beeped by then).
    bool ResetAndWrite(std::function<void()> then = {});
    void SetTestPanel(int testTab, CSocTestPanel* panel);
    CSocTestPanel* TestPanel(int testTab) const;
    // The register block while the inputs are valid.
    const std::optional<RegisterBlock>& Block() const { return block_; }
    NormalViewRecord Record() const;
    RangeExtender Extender() const;
    void ChooseExtender(RangeExtender extender);
    const SocRadio& Radio() const { return radio_; }

    CColorEdit* FrequencyEdit() const { return frequency_; }
    CColorComboBox* ChannelList() const { return channel_; }
    QComboBox* PowerList() const { return power_; }
    CColorMultiLineEdit* RegisterBox() const { return registers_; }
    CTabCtrlEx* TestTabs() const { return tabs_; }
    QPushButton* ResetWriteButton() const { return resetWrite_; }
    QPushButton* CopyButton() const { return copy_; }
    QCheckBox* HighGainBox() const { return highGain_; }
    QCheckBox* EmRev2Box() const { return emRev2_; }
    QRadioButton* ExtenderButton(RangeExtender e) const { return extenders_[static_cast<std::size_t>(e)]; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool ChipInReach() const;
    // The inputs of the calculation; `frequencyText` must outlive them.
    NormalViewInputs Inputs(std::string_view frequencyText) const;
    // The calculation alone, with the ports as last read.
    bool Calculate();
    void ReadPortsOnJob();
    // The block again with the ports just read.
    void ShowPortsRead();
    void Recalculate();
    void BuildOutputPowerList();
    void OnSelchangeChannel(int item);
    void OnSelchangeTestTab();
    void UpdateOptionBoxes();

    CPluginMainDlg* window_;
    const SocRadio& radio_;
    CColorEdit* frequency_;
    CColorComboBox* channel_;
    QComboBox* power_;
    CColorMultiLineEdit* registers_;
    QFrame* separator_;
    CSocTestTabs* tabs_;
    QPushButton* resetWrite_;
    QPushButton* copy_;
    QCheckBox* emRev2_;
    QCheckBox* highGain_;
    QGroupBox* extenderGroup_;
    std::array<QRadioButton*, 3> extenders_{};
    std::optional<RegisterBlock> block_;
    // P1DIR and P1 as the chip last gave them.
    std::optional<std::pair<std::uint8_t, std::uint8_t>> chipPorts_;
    bool portReadPending_ = false;
    bool clockStartupPending_ = false;
    int uiState_ = 0;
};

} // namespace vnt::ieee802154soc

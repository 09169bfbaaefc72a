#pragma once
// The QX6592 Normal View: the RF frequency (or an IEEE 802.15.4 channel), the output power and the
// QX7386 range extender with its receive High Gain Mode become the register value list
// (core/calc/normalviewcalc.h) every test uses. The page shows the list, copies it with the active
// test's registers into the Register View, resets the chip and writes them as the window's job,
// and holds the three test panels in its lower tabs.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <functional>
#include <optional>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/tabctrlex.h"
#include "plugins/ieee802154-soc/ui/pages/packettesthost.h"
#include "plugins/ieee802154-transceiver2/core/calc/packetdata.h"
#include "plugins/ieee802154-transceiver2/core/calc/testregisters.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592testpanels.h"
#include "plugins/kit/shell/kitnormalview.h"

namespace vnt::qx6592 {

class CQx6592NormalView final : public CKitNormalView, public ieee802154soc::IPacketTestHost, public ITxTestModesHost {
    Q_OBJECT
public:
    CQx6592NormalView(CPluginMainDlg* window, QWidget* parent);

    // --- panel protocol ---
    std::size_t SettingsSize() const override { return kNormalViewRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    // Puts the stored extender in place (its power list and owner entries) before the stored
    // power position; a position the list lacks takes the list's default row.
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;

    // --- CKitNormalView ---
    void SetUIState(int state) override;
    void UpdateDisplay() override;
    int TestPanelCount() const override { return kTestTabCount; }
    CPluginPanel* GetTestPanel(int testTab) const override;
    int GetTestTab() const override { return tabs_->currentIndex(); }
    bool IsOutsideRegisterBlock(std::uint32_t address) const override;
    void CopyToRegisterView() override;

    // --- the packet tests' host ---
    std::optional<int> BlockChannel() const override;
    // Unless "Manual init": the power-up, for packet RX a 500 ms pause, then the test's writes.
    StartSequence PacketStartSequence(ieee802154soc::PacketTest test, bool manualInit,
                                      const ieee802154soc::RegisterValues& panel) const override;
    // The packet tests' registers; packet RX's GPIOCTRL3 follows the extender.
    const ieee802154soc::PacketPanelRegisters& RxRegisters() const { return rxRegisters_; }
    const ieee802154soc::PacketPanelRegisters& TxRegisters() const { return txRegisters_; }

    bool CalculateRegisters();
    // CalculateRegisters, then UpdateDisplay when the input is valid.
    void Recalculate() override;
    // Starts the chip's reset and the writes as the window's job; false when nothing started.
    // `written` runs on the window's thread once they are done and the registers read back.
    bool ResetAndWrite(std::function<void()> written = {});
    // The register value list while the input is valid.
    const std::optional<RegisterList>& List() const override { return list_; }
    bool ExtenderChecked() const override { return extender_->isChecked(); }
    NormalViewRecord Record() const;
    // The power row TXPOWER comes from and its dBm text.
    int SelectedPowerRow() const;
    // Places a test panel on its tab (the page made the TX test modes panel and record keepers).
    void SetTestPanel(int testTab, CPluginPanel* panel);
    CTxTestModesPanel* TxTestModes() const;

    CColorEdit* FrequencyEdit() const { return frequency_; }
    CColorComboBox* ChannelList() const { return channel_; }
    QComboBox* PowerList() const { return power_; }
    QCheckBox* ExtenderBox() const { return extender_; }
    QCheckBox* HighGainBox() const { return highGain_; }
    CColorMultiLineEdit* RegisterBox() const { return registers_; }
    CTabCtrlEx* TestTabs() const { return tabs_; }
    QPushButton* CopyButton() const { return copy_; }
    QPushButton* ResetWriteButton() const { return resetWrite_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FillPowerList();
    void OnRangeExtender();
    void OnSelchangeChannel(int item);
    void UpdateHighGainBox();
    // The active test's registers for a copy or a write; none when its panel refuses its input.
    std::optional<TestPart> ActiveTest();

    CPluginMainDlg* window_;
    CColorEdit* frequency_;
    QComboBox* power_;
    CColorComboBox* channel_;
    QGroupBox* extenderGroup_;
    QCheckBox* extender_;
    QCheckBox* highGain_;
    CColorMultiLineEdit* registers_;
    QPushButton* copy_;
    QPushButton* resetWrite_;
    CTabCtrlEx* tabs_;
    QFrame* separator_;
    std::array<QLabel*, 3> notes_{};
    std::array<QWidget*, kTestTabCount> pages_{};
    std::array<CPluginPanel*, kTestTabCount> panels_{};
    std::optional<RegisterList> list_;
    ieee802154soc::PacketPanelRegisters rxRegisters_ = Qx6592PacketRxRegisters();
    ieee802154soc::PacketPanelRegisters txRegisters_ = Qx6592PacketTxRegisters();
    int uiState_ = 0;
};

} // namespace vnt::qx6592

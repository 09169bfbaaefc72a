#pragma once
// The QX6546 Normal View: a preset (data rate, bandwidth, deviation), the RF frequency, the output
// power, data format, modulation, differential PA and the two pins' functions become eleven
// registers, shown with the reason for each value; the page hosts the six test panels, copies its
// settings into the Register View and resets the chip and writes them.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <array>
#include <functional>
#include <optional>

#include "framework/controls/coloredit.h"
#include "framework/controls/tabctrlex.h"
#include "plugins/kit/shell/kitnormalview.h"
#include "plugins/transceiver-24ghz/core/calc/qx6546calc.h"
#include "plugins/transceiver-24ghz/ui/pages/qx6546testpanels.h"

class CListCtrlEx;

namespace vnt::qx6546 {

class CQx6546NormalView final : public CKitNormalView {
    Q_OBJECT
public:
    static constexpr std::size_t kRecordSize = 40;

    CQx6546NormalView(CPluginMainDlg* window, QWidget* parent);

    // --- panel protocol ---
    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    std::size_t SettingsSize() const override { return kRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;

    // --- CKitNormalView ---
    void SetUIState(int state) override;
    void UpdateDisplay() override;
    int TestPanelCount() const override { return kTestCount; }
    CPluginPanel* GetTestPanel(int testTab) const override;
    int GetTestTab() const override;
    bool IsOutsideRegisterBlock(std::uint32_t address) const override;
    void CopyToRegisterView() override;

    // The chip reset and the writes, with the read-back, on the window's job; `written` runs on the
    // window's thread once the read-back is shown.
    void ResetAndWrite(std::function<void()> written = {});
    // Calculation and preview after an input change.
    void Recalculate();
    // The block while the inputs are valid.
    const std::optional<NormalViewBlock>& Block() const { return block_; }
    NormalViewInputs Inputs() const;
    int Modulation() const { return modulation_->currentIndex(); }
    int Preset() const { return presetShown_; }
    CQx6546TestPanel* TestPanel(int test) const;

    // The board's SPI divider the window has chosen (Settings > SPI divider).
    std::uint32_t SpiDivider() const { return spiDivider_; }
    void SetSpiDivider(std::uint32_t divider) { spiDivider_ = divider; }

    CListCtrlEx* PresetList() const { return presets_; }
    CColorEdit* FrequencyEdit() const { return frequency_; }
    CColorMultiLineEdit* RegisterBox() const { return preview_; }
    CTabCtrlEx* TestTabs() const { return tabs_; }
    QComboBox* FormatList() const { return format_; }
    CSimpleTxPanel* SimpleTx() const { return simpleTx_; }
    CPacketRxPanel* PacketRx() const { return packetRx_; }
    CPacketTxPanel* PacketTx() const { return packetTx_; }
    CHopSequencePanel* HopSequence() const { return hop_; }
    CFhNetworkPanel* FhNetwork() const { return fh_; }
    CSimpleRxPanel* SimpleRx() const { return simpleRx_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void OnTestTab(int test);
    void ColourPresetRows();
    void SelectPreset(int row);

    CListCtrlEx* presets_;
    CColorEdit* crystal_;
    CColorEdit* frequency_;
    QComboBox* power_;
    QComboBox* format_;
    QComboBox* modulation_;
    QCheckBox* differentialPa_;
    QComboBox* gio1_;
    QComboBox* gio6_;
    CColorMultiLineEdit* preview_;
    QPushButton* resetWrite_;
    QPushButton* copy_;
    CTabCtrlEx* tabs_;
    CSimpleRxPanel* simpleRx_;
    CSimpleTxPanel* simpleTx_;
    CPacketRxPanel* packetRx_;
    CPacketTxPanel* packetTx_;
    CFhNetworkPanel* fh_;
    CHopSequencePanel* hop_;
    std::optional<NormalViewBlock> block_;
    int presetShown_ = 0;
    std::uint32_t spiDivider_ = 4;
};

} // namespace vnt::qx6546

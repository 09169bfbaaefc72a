#pragma once
// "TX Test modes": an unmodulated carrier or a modulated spectrum sent by the radio on its own until
// stopped. The start's reset, pauses and writes run as the window's job.
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "plugins/ieee802154-soc/core/calc/txtestmode.h"
#include "plugins/ieee802154-soc/ui/pages/socnormalview.h"

namespace vnt::ieee802154soc {

class CSocTxTestPanel final : public CSocTestPanel {
    Q_OBJECT
public:
    static constexpr std::size_t kRecordSize = 8;

    CSocTxTestPanel(CPluginMainDlg* window, CSocNormalView* normalView, const SocRadio& radio);

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    std::size_t SettingsSize() const override { return kRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    void EnableControls(int uiState) override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> PanelRegisters() const override;

    void OnStart();
    void OnStop();

    QComboBox* ModeList() const { return mode_; }
    QCheckBox* ManualInitBox() const { return manualInit_; }
    QPushButton* StartButton() const { return start_; }
    QPushButton* StopButton() const { return stop_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void RefreshPreview();

    CSocNormalView* normalView_;
    const SocRadio& radio_;
    QComboBox* mode_;
    QCheckBox* manualInit_;
    QPlainTextEdit* preview_;
    QPushButton* start_;
    QPushButton* stop_;
    // Element 0 unused, then the five registers' values.
    std::array<std::uint8_t, 6> values_{};
    bool valid_ = false;
};

} // namespace vnt::ieee802154soc

#pragma once
// The "PER test" panel: the packet-error-rate test the boards' firmware runs between a master and
// a slave board. The panel writes a register preset into the board, configures the test and, on
// the master, polls the board every 100 ms for both directions' counters. The start's and the
// stop's exchanges run on the window's job; each poll's read runs on the panel's worker (a tick that
// comes while the last read still waits for the board is skipped). The figures are shown on the
// window's thread.
#include <array>
#include <cstdint>
#include <memory>

#include "boards/koralchip.h"
#include "plugins/kit/jobs/testjob.h"
#include "plugins/kit/shell/panelprotocol.h"
#include "plugins/subghz/ui/packettests/packettestcalc.h"
#include "plugins/subghz/ui/packettests/testpanelcommon.h"

class CAutoWidthComboBox;
class CColorMultiLineEdit;
class CPanelHelpTips;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
namespace vnt::ui {
class Timer;
}

class CPerTestPanel : public CPluginPanel {
    Q_OBJECT
public:
    static constexpr int kTimerId = 6404;
    static constexpr int kTimerMs = 100;
    static constexpr int kSearchPolls = 50;

    explicit CPerTestPanel(IPluginWindow* mainDlg, QWidget* parent = nullptr);
    ~CPerTestPanel() override;

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    std::size_t SettingsSize() const override { return CPerTestSettings::kSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    void SaveSettings(CPerTestSettings& out) const;
    void LoadSettings(const CPerTestSettings& in);
    void EnableControls(int uiState) override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    void StopTest() override;
    void AskToStop() override;

    void OnStart();
    void OnStop();
    void OnTimer();

    CAutoWidthComboBox* ModeList() const { return mode_; }
    CAutoWidthComboBox* LengthList() const { return length_; }
    CAutoWidthComboBox* CountList() const { return count_; }
    CAutoWidthComboBox* IdList() const { return id_; }
    CAutoWidthComboBox* PreambleList() const { return preamble_; }
    CAutoWidthComboBox* SyncList() const { return sync_; }
    QCheckBox* FecBox() const { return fec_; }
    QCheckBox* CrcBox() const { return crc_; }
    QCheckBox* ManualInitBox() const { return manualInit_; }
    CColorMultiLineEdit* StatusBox() const { return status_; }
    CColorMultiLineEdit* PreviewBox() const { return preview_; }
    QPushButton* StartButton() const { return start_; }
    QPushButton* StopButton() const { return stop_; }
    vnt::ui::Timer* PollTimer() const { return timer_.get(); }

    // The state all PER panels of the process share (kept while the module stays loaded).
    struct SharedState {
        int started = 0;
        int failedPolls = 0;
    };
    static SharedState& Shared();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void OnSettingChanged();
    void SetStatus(const std::string& text);
    void StartPolling();
    void StopPolling();
    // What a poll read (r: GetPerTestStatus's result), on the window's thread.
    void ShowPoll(int r, const PER_TEST_STATUS& status);

    CAutoWidthComboBox* mode_;
    CAutoWidthComboBox* length_;
    CAutoWidthComboBox* count_;
    CAutoWidthComboBox* id_;
    CAutoWidthComboBox* preamble_;
    CAutoWidthComboBox* sync_;
    QCheckBox* fec_;
    QCheckBox* crc_;
    QCheckBox* manualInit_;
    CColorMultiLineEdit* status_;
    CColorMultiLineEdit* preview_;
    QPushButton* start_;
    QPushButton* stop_;
    QFrame* separator_;
    std::vector<QLabel*> labels_;
    CPanelHelpTips* help_;
    std::unique_ptr<vnt::ui::Timer> timer_;
    // Polls are shown while this holds: a read that comes back after a stop shows nothing.
    bool polling_ = false;
    vnt::kit::TestJob poll_{this};

    std::array<std::uint8_t, 9> registers_{};
    // The packets of this window's run: the count it asked for, then the board's figure.
    std::uint32_t runExpected_ = 1;
    bool loading_ = false;
};

#pragma once
// The TX test modes panel of the 802.15.4 transceivers as they share it: the "Test mode:" list
// (carrier or modulated spectrum), the register preview between two separators, Start and Stop,
// their tips and layout, the 4-byte record (the mode, clamped on load) and the enabling by UI
// state. A mode change runs the panel's PrepareRegisters and ShowRegisterPreview and then the
// Normal View's calculation and display. The panel keeps what its chip sets and how it starts.
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <functional>

#include "framework/controls/coloredit.h"
#include "platform/fileio.h"

class CPluginPanel;

namespace vnt::ieee802154 {

inline constexpr std::size_t kTxTestModeRecordBytes = 4;

class CTxTestModeControls {
public:
    struct Texts {
        QString carrier;     // mode 0
        QString modulated;   // mode 1
        QString previewName; // object name of the preview box
    };
    // Builds the controls in the panel. recalculateNormalView: the Normal View's calculation and
    // display after a mode change; onStart/onStop: the panel's buttons.
    CTxTestModeControls(CPluginPanel* panel, const Texts& texts, std::function<void()> recalculateNormalView,
                        std::function<void()> onStart, std::function<void()> onStop);

    int Mode() const { return mode_->currentIndex(); }
    io::Bytes SaveSettings() const;
    // Selects the record's mode clamped to -1..1 and refreshes the preview; false (nothing done)
    // for a record shorter than 4 bytes.
    bool LoadSettings(const std::uint8_t* record, std::size_t size);
    // Start only in the idle state, Stop only while the test runs, the list except then.
    void EnableControls(int uiState);
    int LastUiState() const { return lastUiState_; }
    // The panel's preview, then the Normal View's calculation and display.
    void RefreshPreview();
    void Layout(int width, int height);

    QComboBox* ModeList() const { return mode_; }
    CColorMultiLineEdit* Preview() const { return preview_; }
    QPushButton* StartButton() const { return start_; }
    QPushButton* StopButton() const { return stop_; }

private:
    CPluginPanel* panel_;
    std::function<void()> recalculateNormalView_;
    QComboBox* mode_;
    CColorMultiLineEdit* preview_;
    QPushButton* start_;
    QPushButton* stop_;
    QFrame* upper_;
    QFrame* lower_;
    int lastUiState_ = 0;
};

} // namespace vnt::ieee802154

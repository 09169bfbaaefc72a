#pragma once
// The simple (continuous) RX and TX test panels of the Normal View. Each sets the chip up from the
// Normal View's register block and its own few registers, strobes it into RX or TX and leaves it
// there until Stop; the data and clock come out on the chip's GDO pins, which the preview names.
// A start's chip sequence (reset, set-up, pauses, VCO calibration, the strobe into RX or TX) runs
// through the host's RunSequence, in a window on the window's job; the rest runs on the window's
// thread.
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "plugins/kit/shell/panelprotocol.h"
#include "plugins/subghz/ui/simpletests/simpletestregisters.h"
#include "plugins/subghz/ui/simpletests/simpletestsettings.h"

class CAutoWidthComboBox;
class CColorMultiLineEdit;
class CPanelHelpTips;
class ISimpleTestHost;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

// What both panels share: the "Data format:" list, "Manual init", the preview box, Start and Stop,
// the layout, the help tips and the keys a panel never acts on.
class CSimpleTestPanel : public CPluginPanel {
    Q_OBJECT
public:
    static const char kManualInitHelp[];

    // host: must outlive the panel. mainDlg: the window, when the panel sits in one.
    CSimpleTestPanel(ISimpleTestHost* host, IPluginWindow* mainDlg, QWidget* parent);
    ~CSimpleTestPanel() override;

    // Simple TX: "Unmodulated" is checked (the Normal View then takes the panel's DEVIATN).
    virtual bool IsUnmodulated() const { return false; }

    virtual void OnStart() = 0;
    void OnStop();

    // Makes the panel own its host (a window's adapter).
    void AdoptHost(std::unique_ptr<ISimpleTestHost> host);

    CAutoWidthComboBox* FormatList() const { return format_; }
    QCheckBox* ManualInitCheck() const { return manualInit_; }
    CColorMultiLineEdit* PreviewBox() const { return preview_; }
    QPushButton* StartButton() const { return start_; }
    QPushButton* StopButton() const { return stop_; }
    CPanelHelpTips* HelpTips() const { return tips_.get(); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    // Shows CR LF text in the preview box, keeping its scroll position.
    void ShowPreviewText(const std::string& text);
    void SetPreviewColors();
    // The writes of the standard register set-up, taken from the Normal View's block now.
    vnt::simpletest::RegisterWrites SetupWrites(const vnt::simpletest::StandardSetup& setup) const;
    // Hands a chip sequence to the host, `done` to follow on the window's thread; a beep when it
    // cannot run.
    void RunChipSteps(std::function<void()> sequence, std::function<void()> done = {});
    void Layout();
    // The control placed left of "Manual init" on the top row (TX: "Unmodulated").
    QWidget* extraTopControl_ = nullptr;
    // The strobe Stop sends (a family whose radio numbers its strobes apart sets its own).
    std::uint32_t idleStrobe_ = vnt::simpletest::kStrobeSidle;

    ISimpleTestHost* host_;
    QLabel* formatLabel_ = nullptr;
    CAutoWidthComboBox* format_ = nullptr;
    QCheckBox* manualInit_ = nullptr;
    QFrame* topLine_ = nullptr;
    CColorMultiLineEdit* preview_ = nullptr;
    QFrame* bottomLine_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    std::unique_ptr<CPanelHelpTips> tips_;
    std::unique_ptr<ISimpleTestHost> ownedHost_;
};

class CSimpleRxPanel : public CSimpleTestPanel {
    Q_OBJECT
public:
    CSimpleRxPanel(ISimpleTestHost* host, IPluginWindow* mainDlg = nullptr, QWidget* parent = nullptr);
    using CPluginPanel::LoadSettings;
    using CPluginPanel::SaveSettings;

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    void EnableControls(int uiState) override;
    void SaveSettings(CSimpleRxSettings* out) const;
    void LoadSettings(const CSimpleRxSettings* in);
    std::size_t SettingsSize() const override { return CSimpleRxSettings::kSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    void OnStart() override;

private:
    void OnFormatChanged();

    CSimpleRxSettings record_;
    std::array<std::uint8_t, 4> values_{};
};

class CSimpleTxPanel : public CSimpleTestPanel {
    Q_OBJECT
public:
    CSimpleTxPanel(ISimpleTestHost* host, IPluginWindow* mainDlg = nullptr, QWidget* parent = nullptr);
    using CPluginPanel::LoadSettings;
    using CPluginPanel::SaveSettings;

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    void EnableControls(int uiState) override;
    void SaveSettings(CSimpleTxSettings* out) const;
    void LoadSettings(const CSimpleTxSettings* in);
    std::size_t SettingsSize() const override { return CSimpleTxSettings::kSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    bool IsUnmodulated() const override;
    void OnStart() override;
    void OnUnmodulated();

    QCheckBox* UnmodulatedCheck() const { return unmodulated_; }

private:
    QCheckBox* unmodulated_ = nullptr;
    CSimpleTxSettings record_;
    std::array<std::uint8_t, 5> values_{};
};

// The panels' host in a window: the window's chip access and Normal View.
std::unique_ptr<ISimpleTestHost> MakeWindowSimpleTestHost(IPluginWindow* mainDlg);

// The panels as a window's Normal View makes them: over the window's chip access and Normal View.
CSimpleRxPanel* CreateSimpleRxPanel(IPluginWindow* mainDlg, QWidget* parent);
CSimpleTxPanel* CreateSimpleTxPanel(IPluginWindow* mainDlg, QWidget* parent);

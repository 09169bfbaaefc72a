#pragma once
// The simple (continuous) RX and TX test panels of the Normal View. Each sets the chip up from the
// Normal View's register block and its own few registers, strobes it into RX or TX and leaves it
// there until Stop; the data and clock come out on the chip's GDO pins, which the preview names.
// No worker thread: everything runs on the window's thread.
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "plugins/reference/ui/simpletests/simpletestregisters.h"
#include "plugins/reference/ui/simpletests/simpletestsettings.h"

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
class CSimpleTestPanel : public QWidget {
    Q_OBJECT
public:
    static const char kManualInitHelp[];

    // host: must outlive the panel.
    CSimpleTestPanel(ISimpleTestHost* host, QWidget* parent);
    ~CSimpleTestPanel() override;

    // Panel protocol (the record forms are the subclasses').
    virtual bool PrepareRegisters() = 0;
    virtual void ShowRegisterPreview() = 0;
    virtual void EnableControls(int uiState) = 0;
    virtual std::size_t SettingsSize() const = 0;
    virtual vnt::io::Bytes SaveSettingsBytes() = 0;
    virtual bool LoadSettingsBytes(const std::uint8_t* record, std::size_t size) = 0;
    virtual bool IsOutsideRegisterList(std::uint32_t address) const = 0;
    virtual bool IsUnmodulated() const { return false; }

    virtual void OnStart() = 0;
    void OnStop();

    // The panel's register values: null until PrepareRegisters and when its input is not valid.
    const std::uint8_t* registerList = nullptr;
    std::size_t registerCount = 0;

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
    // The standard register set-up and the PA bytes, after the caller's reset.
    void WriteSetup(const vnt::simpletest::StandardSetup& setup);
    void Layout();
    // The control placed left of "Manual init" on the top row (TX: "Unmodulated").
    QWidget* extraTopControl_ = nullptr;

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
};

class CSimpleRxPanel : public CSimpleTestPanel {
    Q_OBJECT
public:
    CSimpleRxPanel(ISimpleTestHost* host, QWidget* parent = nullptr);

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    void EnableControls(int uiState) override;
    void SaveSettings(CSimpleRxSettings* out) const;
    void LoadSettings(const CSimpleRxSettings* in);
    std::size_t SettingsSize() const override { return CSimpleRxSettings::kSize; }
    vnt::io::Bytes SaveSettingsBytes() override;
    bool LoadSettingsBytes(const std::uint8_t* record, std::size_t size) override;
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
    CSimpleTxPanel(ISimpleTestHost* host, QWidget* parent = nullptr);

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    void EnableControls(int uiState) override;
    void SaveSettings(CSimpleTxSettings* out) const;
    void LoadSettings(const CSimpleTxSettings* in);
    std::size_t SettingsSize() const override { return CSimpleTxSettings::kSize; }
    vnt::io::Bytes SaveSettingsBytes() override;
    bool LoadSettingsBytes(const std::uint8_t* record, std::size_t size) override;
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

/*
 * Declares a Qt widget that sits between a host, a chip profile and a calculation state. Two
 * settings records live side by side, the typed one in entered_ and the actual one in state_, next
 * to the register block and the power table. PrepareRegisters is CalculateRegisters with
 * optimisation off and EnableControls is SetUIState, so the panel protocol takes the same path as
 * the page's own calls. The accessors hand out references and pointers into the page, not copies,
 * so what they show changes with the page.
 */
#pragma once
// The Normal View: RF parameters in engineering units in, the chip's register values out. The
// calculation itself is the reference core's; the page keeps the entered record, shows the closest
// values, hands the registers on and hosts the test and side panels.
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "plugins/subghz/core/calc/rfcalc.h"
#include "plugins/subghz/core/power/outputpowertable.h"
#include "plugins/subghz/core/profile/rfprofile.h"
#include "plugins/subghz/core/settings/normalviewsettings.h"
#include "plugins/subghz/ui/normalview/normalviewbase.h"
#include "plugins/subghz/ui/normalview/normalviewdescription.h"
#include "plugins/subghz/ui/normalview/normalviewhost.h"

// Only pointers to these classes appear below, so a source file that calls into one of them has to
// include its header itself.
class CColorComboBox;
class CColorEdit;
class CComponentsPanel;
class CListCtrlEx;
class CSettingsCheckPanel;
class CTabCtrlEx;
class CToolTipCtrlEx;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

class CNormalViewPage : public CNormalViewBase {
    Q_OBJECT
public:
    // Sizes testPanels_, so valid tab indexes run from 0 to 4. An extra test tab needs this raised
    // first.
    static constexpr int kTestTabs = 5;
    static constexpr int kTipWidth = 400;

    // The host must outlive the page. Without a description the page is the reference chips'.
    CNormalViewPage(IPluginWindow* mainDlg, INormalViewHost* host, QWidget* parent = nullptr);
    // Takes the description by value, so a caller can move it in. The parent has no default here
    // because a parameter without one follows it.
    CNormalViewPage(IPluginWindow* mainDlg, INormalViewHost* host, QWidget* parent,
                    vnt::normalview::NormalViewDescription description);
    ~CNormalViewPage() override;
    // The page of a plug-in window, talking to the window through its own host adapter (the
    // reference chips'), or through the given one with a family's description.
    static CNormalViewPage* Create(IPluginWindow* mainDlg, QWidget* parent);
    // Here the host arrives as a unique_ptr and so changes owner, while the constructors take a
    // plain pointer and leave ownership with the caller.
    static CNormalViewPage* Create(IPluginWindow* mainDlg, QWidget* parent, std::unique_ptr<INormalViewHost> host,
                                   vnt::normalview::NormalViewDescription description);

    // Panel protocol and the operations other parts of the plug-in call.
    using CNormalViewBase::LoadSettings;
    using CNormalViewBase::SaveSettings;
    // Overrides named SaveSettings and LoadSettings would hide the base's other overloads, which
    // is why the using declarations above bring those back. The packet receive panel passes false
    // for actual when it reads the data rate, the revision and the channel number.
    void SaveSettings(CNormalViewSettings& out, bool actual) override;
    void LoadSettings(const CNormalViewSettings& in) override;
    bool CalculateRegisters(bool optimize) override;
    // A register request through the panel protocol runs the full calculation, but never the
    // optimising form of it.
    bool PrepareRegisters() override { return CalculateRegisters(false); }
    void UpdateDisplay() override;
    void SetUIState(int state) override;
    void EnableControls(int state) override { SetUIState(state); }
    // The packet receive panel asks for this once at the start of a run and uses that value for
    // each good packet, so a later change does not reach a running test.
    int GetRssiOffset() override;
    void CalibrateVco();
    bool IsSensitivityPreset() const;
    void CopyToRegisterView() override;
    void ResetAndWrite() override;
    // The reset and write on the window job, then done on the window's thread once the writes have
    // been made and read back.
    void ResetAndWriteThen(std::function<void()> done) override;
    void ApplyPreset();
    bool IsOutsideRegisterBlock(std::uint32_t address) const override;
    CPluginPanel* GetTestPanel(int tab) const override;
    // The selected tab is part of the entered record, not separate widget state, so it travels
    // with the settings.
    int GetTestTab() const override { return entered_.testTab; }

    std::uint32_t GetChipId() const { return chipId_; }
    // Dereferences profile_ without a check, so the pointer must be set by the time construction
    // ends.
    const vnt::rf::RfChipProfile& Profile() const { return *profile_; }
    const vnt::normalview::NormalViewDescription& Description() const { return desc_; }
    const vnt::rf::RfCalcState& CalcState() const { return state_; }
    // Points into state_, so the bytes can change with the next calculation. Copy them before
    // handing them to another thread.
    const std::uint8_t* GetRegisterBlock() const { return state_.block.value; }
    // Takes a position in the register block, not a chip address. The index is not checked, and a
    // negative one turns into a huge number in the cast, so callers must stay within the profile's
    // block.
    std::uint8_t GetRegisterAddress(int index) const { return profile_->blockAddress[static_cast<std::size_t>(index)]; }
    // The packet receive panel copies eight bytes from here before its worker starts, so that the
    // worker does not read the page's own table.
    const std::uint8_t* GetPaTable() const override { return state_.paTable; }
    // Returns a reference to the live record, so a caller that needs a stable snapshot must copy
    // it.
    const CNormalViewSettings& Entered() const { return entered_; }
    const CNormalViewSettings& Actual() const { return state_.actual; }

    // Controls, for the side panels and tests.
    CColorEdit* DataRateEdit() const { return dataRate_; }
    CColorEdit* RxFilterBandwidthEdit() const { return rxBandwidth_; }
    CColorEdit* RfFrequencyEdit() const { return rfFrequency_; }
    CColorEdit* ChannelNumberEdit() const { return channelNumber_; }
    CColorEdit* ChannelSpacingEdit() const { return channelSpacing_; }
    CColorEdit* DeviationEdit() const { return deviation_; }
    CColorEdit* XtalAccuracyEdit() const { return xtalAccuracy_; }
    CColorEdit* IfFrequencyEdit() const { return ifFrequency_; }
    CColorComboBox* XtalList() const { return xtalList_; }
    CColorComboBox* ModulationList() const { return modulation_; }
    CColorComboBox* OutputPowerList() const { return outputPower_; }
    CColorComboBox* RevisionList() const { return revision_; }
    QCheckBox* ManchesterCheck() const { return manchester_; }
    QCheckBox* PaRampingCheck() const { return paRamping_; }
    QLabel* DeviationLabel() const { return deviationLabel_; }
    QLabel* DeviationUnit() const { return deviationUnit_; }
    CListCtrlEx* PresetList() const { return presets_; }
    QPushButton* ResetButton() const { return resetButton_; }
    QPushButton* CopyButton() const { return copyButton_; }
    QToolButton* ChannelSpinUp() const { return spinUp_; }
    QToolButton* ChannelSpinDown() const { return spinDown_; }
    CTabCtrlEx* TestTabs() const { return testTabs_; }
    CTabCtrlEx* SideTabs() const { return sideTabs_; }
    CSettingsCheckPanel* SettingsCheck() const { return settingsCheck_; }
    CComponentsPanel* Components() const { return components_; }
    CToolTipCtrlEx* HelpTip() const { return helpTip_; }
    CToolTipCtrlEx* ClosestValueTip() const { return closestTip_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void BuildControls();
    void InitDialog();
    void WatchChildren(QWidget* root);
    bool FilterEvent(QWidget* target, QEvent* e);
    void Layout();

    // Field handlers.
    void OnDataRate();
    void OnDeviation();
    void OnRxFilterBandwidth();
    void OnChannelSpacing();
    void OnRfFrequency();
    void OnXtalAccuracy();
    void OnChannelNumber();
    void OnXtalSelected();
    void OnXtalTyped();
    void OnOutputPower();
    void OnManchester();
    void OnIfFrequency();
    void OnPaRamping();
    void OnModulation();
    void OnRevision();
    void OnTestTab();
    void ShowNoTest();
    void OnSideTab();
    void OnChannelSpin(int step);

    void CheckPreambleCount();
    void AskPaRampingLimit();
    void ShowDeviationKind(bool msk);
    void SetFieldText(CColorEdit* edit, const QString& text);
    void ShowNumber(CColorEdit* edit, double value);
    void ClearPresetSelection();
    // Into the edited values, or with `chip` into the test's writes to the chip.
    void WriteTestRegisters(CPluginPanel* panel, NormalViewChipWrites* chip);
    bool TakeEditFlag();

    // Tooltips.
    QWidget* ChildAt(QPoint global) const;
    QString HelpTextAt(QWidget* child, QPoint global) const;
    void OnMouseMoveHelp(QPoint global);
    void DismissHelp();
    void ShowClosestValueTip();

    bool LeftOutByButtons(std::uint8_t address) const;
    // Shows the band's entries in the output power list, the entered index clamped to them; true
    // when the index changed.
    bool ShowPowerBand(int band);
    // Starts at -1, which equals no band index from 0 up, so the first band shown differs from the
    // stored value even when it is band 0.
    int shownPowerBand_ = -1;

    // Holds the host only when the page owns it; otherwise it stays empty and host_ points at the
    // caller's. Members are destroyed before the QWidget base deletes the remaining child widgets,
    // so a child's destructor must not count on an owned host.
    std::unique_ptr<INormalViewHost> ownedHost_;
    INormalViewHost* host_;
    vnt::normalview::NormalViewDescription desc_;
    // Neither chipId_ nor profile_ has a default, so each constructor must set both. Members are
    // initialised in the order declared, so these two may draw on host_ and desc_, but not the
    // other way round.
    std::uint32_t chipId_;
    const vnt::rf::RfChipProfile* profile_;

    CNormalViewSettings entered_;
    vnt::rf::RfCalcState state_;
    double lastDataRate_ = 0.0;
    bool editFlag_ = false;
    int uiState_ = 0;
    int calculating_ = 0;

    // The control pointers start as null, so an event or call that arrives before the controls are
    // built must not use them.
    CColorComboBox* revision_ = nullptr;
    CColorEdit* xtalAccuracy_ = nullptr;
    CColorComboBox* xtalList_ = nullptr;
    CColorComboBox* outputPower_ = nullptr;
    QCheckBox* paRamping_ = nullptr;
    QLabel* deviationLabel_ = nullptr;
    CColorEdit* deviation_ = nullptr;
    QLabel* deviationUnit_ = nullptr;
    CColorEdit* dataRate_ = nullptr;
    CColorComboBox* modulation_ = nullptr;
    QCheckBox* manchester_ = nullptr;
    CColorEdit* rfFrequency_ = nullptr;
    CColorEdit* channelSpacing_ = nullptr;
    CColorEdit* channelNumber_ = nullptr;
    QToolButton* spinUp_ = nullptr;
    QToolButton* spinDown_ = nullptr;
    CColorEdit* rxBandwidth_ = nullptr;
    QLabel* rxBandwidthLabel_ = nullptr;
    QLabel* rxBandwidthUnit_ = nullptr;
    CColorEdit* ifFrequency_ = nullptr;
    QLabel* presetLabel_ = nullptr;
    CListCtrlEx* presets_ = nullptr;
    QPushButton* resetButton_ = nullptr;
    QPushButton* copyButton_ = nullptr;
    CTabCtrlEx* testTabs_ = nullptr;
    CTabCtrlEx* sideTabs_ = nullptr;
    QFrame* separator_ = nullptr;

    // The braces set each entry to null, so an unfilled tab reads as no panel and not as a stray
    // pointer.
    std::array<CPluginPanel*, kTestTabs> testPanels_{};
    CSettingsCheckPanel* settingsCheck_ = nullptr;
    CComponentsPanel* components_ = nullptr;

    CToolTipCtrlEx* helpTip_ = nullptr;
    CToolTipCtrlEx* closestTip_ = nullptr;
    // Good only for comparing addresses, since an event need not outlive its delivery; do not
    // dereference it. A later event can reuse the address, and the widget and type kept below help
    // to tell the two apart.
    const QEvent* lastFiltered_ = nullptr;
    // A QPointer turns null when the widget is deleted, so a destroyed control cannot leave a
    // dangling pointer here.
    QPointer<QWidget> lastWatched_;
    QEvent::Type lastType_ = QEvent::None;
    int lastTabTip_ = -1;
    bool skipFirstShow_ = true;
};

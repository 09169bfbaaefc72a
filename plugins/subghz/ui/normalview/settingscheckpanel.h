#pragma once
// The Normal View's "Register" side panel: checks the calculated settings against the chip's
// supported ranges on every redisplay. Valid settings list the computed registers; otherwise the
// panel lists warnings, colours the offending fields and withdraws the Normal View's register list.
#include <QString>
#include <functional>

#include "framework/controls/coloredit.h"
#include "framework/controls/colorref.h"
#include "plugins/kit/shell/panelprotocol.h"
#include "plugins/subghz/core/check/settingscheck.h"

class CColorComboBox;
class CToolTipCtrlEx;

namespace vnt::normalview {
inline constexpr vnt::COLORREF kNormalBk = 0xFFFFFF;
inline constexpr vnt::COLORREF kNormalText = 0x000000;
inline constexpr vnt::COLORREF kErrorBk = 0x0000A0; // RGB(160, 0, 0)
inline constexpr vnt::COLORREF kErrorText = 0xFFFFFF;
inline constexpr vnt::COLORREF kNoteBk = 0x00E0FF; // amber
inline constexpr vnt::COLORREF kNoteText = 0x000000;
inline constexpr vnt::COLORREF kTemperatureBk = 0x00FFFF; // yellow
// The system's button-face colour, the panel's own background.
vnt::COLORREF ButtonFaceColor();

// What the check reads and marks on the Normal View page beside it.
struct CheckedPage {
    // The check of the page's settings as they now stand.
    std::function<vnt::rf::SettingsCheck()> check;
    // The page, whose register list is withdrawn while its settings are not supported.
    CPluginPanel* page = nullptr;
    // The fields coloured by the findings.
    CColorEdit* dataRate = nullptr;
    CColorEdit* rxFilterBandwidth = nullptr;
    CColorEdit* rfFrequency = nullptr;
    CColorEdit* channelNumber = nullptr;
    CColorEdit* xtalAccuracy = nullptr;
    CColorComboBox* xtal = nullptr;
    CColorComboBox* modulation = nullptr;
};
} // namespace vnt::normalview

class CSettingsCheckPanel : public CPluginPanel {
    Q_OBJECT
public:
    static constexpr int kEditId = 6280;

    CSettingsCheckPanel(IPluginWindow* window, vnt::normalview::CheckedPage page, QWidget* parent);
    ~CSettingsCheckPanel() override;

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;

    CColorMultiLineEdit* Edit() const { return edit_; }
    // The text as the panel wrote it (CR LF line ends).
    QString GetText() const { return text_; }

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ShowText(const QString& text);

    vnt::normalview::CheckedPage checked_;
    CColorMultiLineEdit* edit_ = nullptr;
    CToolTipCtrlEx* tip_ = nullptr;
    QString text_;
    int scrollPos_ = 0;
    std::uint8_t empty_[1] = {};
};

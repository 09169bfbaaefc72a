/*
 * Checks the radio settings of the Normal View page against fixed limits and shows the outcome in
 * a read-only text box. A preview takes a snapshot of the page's settings, resets the field
 * colours, then runs the checks in turn, each adding its text and colouring the field at fault. If
 * all pass, the box lists the registers built from the page's register block and PA table;
 * otherwise it shows a warning and the page's register list pointer is cleared. The panel works
 * directly on the page's own controls, so their colours are shared state that a preview rewrites.
 */
#include "plugins/reference/ui/normalview/settingscheckpanel.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <cmath>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/tooltipctrlex.h"
#include "platform/fileio.h"
#include "platform/userdialogs.h"
#include "plugins/reference/core/calc/rfcalc.h"
#include "plugins/reference/ui/normalview/normalviewhelp.h"
#include "plugins/reference/ui/normalview/normalviewpage.h"

using vnt::io::CFormat;
using namespace vnt::normalview;
namespace reg = vnt::rf::reg;

// The Active palette group is named outright, so the colour does not change when the window loses
// focus.
vnt::COLORREF vnt::normalview::ButtonFaceColor()
{
    return vnt::ToColorRef(QApplication::palette().color(QPalette::Active, QPalette::Button));
}

namespace {

constexpr const char* kThreeRanges =
    "The selected RF frequency is not supported.\r\nThe frequency should be within the following ranges\r\n"
    "%.1f - %.1f MHz\r\n%.1f - %.1f MHz\r\n%.1f - %.1f MHz\r\n\r\n";

void SetEdit(CColorEdit* edit, vnt::COLORREF bk, vnt::COLORREF text)
{
    edit->SetColors(bk, text);
}

// The combo box takes text before background, the reverse of the edit fields, and gets the same
// pair twice so that both of its colour pairs match.
void SetList(CColorComboBox* list, vnt::COLORREF bk, vnt::COLORREF text)
{
    list->SetColors(text, bk, text, bk);
}

} // namespace

CSettingsCheckPanel::CSettingsCheckPanel(CNormalViewPage* page, QWidget* parent)
    : CPluginPanel(page->MainDlg(), parent), page_(page)
{
    setObjectName(QStringLiteral("settingsCheck"));
    edit_ = new CColorMultiLineEdit(this);
    edit_->setObjectName(QStringLiteral("edit%1").arg(kEditId));
    edit_->setReadOnly(true);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit_->SetColors(ButtonFaceColor(), kNormalText);
    tip_ = new CToolTipCtrlEx();
    tip_->Create(this);
    // Qt delivers events to the widget they occur on, so the edit that covers the panel needs the
    // filter as well as the panel itself.
    edit_->installEventFilter(this);
    installEventFilter(this);

    const bool qx8214 = page_->GetChipId() == 0x8214;
    // The limits are low and high pairs in MHz: entries 0 and 1 form the first band, 2 and 3 the
    // second, 4 and 5 the third. For chip 0x8214 the second band starts at 387 instead of 400 and
    // the third at 779 instead of 800.
    const float limits[6] = {300.0f, 348.0f, qx8214 ? 387.0f : 400.0f, 464.0f, qx8214 ? 779.0f : 800.0f, 928.0f};
    std::copy(std::begin(limits), std::end(limits), bandLimit_);
}

// The tip is deleted by hand; edit_ has the panel as its Qt parent and goes with it.
CSettingsCheckPanel::~CSettingsCheckPanel()
{
    delete tip_;
}

// This panel sets no registers but its input still counts as valid. A null list would mean invalid
// input, so the list points at a dummy byte with a size of 0.
bool CSettingsCheckPanel::PrepareRegisters()
{
    registerList = empty_;
    registerListSize = 0;
    return true;
}

// text_ keeps the CR LF form it was given, while the edit gets plain LF line ends.
void CSettingsCheckPanel::ShowText(const QString& text)
{
    text_ = text;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit_->setPlainText(shown);
}

// Colours are reset before the checks, so a field corrected since the last preview loses its error
// colour. The checks do not stop at the first error, so several problems can be reported together;
// only a crystal value below 10 ends them early. The scroll position is taken at the start because
// replacing the text moves the view back to the top.
void CSettingsCheckPanel::ShowRegisterPreview()
{
    CNormalViewSettings record;
    page_->SaveSettings(record, true);
    std::string text;
    bool valid = true;
    const int scroll = edit_->verticalScrollBar()->value();
    scrollPos_ = scroll;

    CColorEdit* dataRate = page_->DataRateEdit();
    CColorEdit* bandwidth = page_->RxFilterBandwidthEdit();
    CColorEdit* rf = page_->RfFrequencyEdit();
    CColorEdit* channel = page_->ChannelNumberEdit();
    for (CColorEdit* e : {dataRate, bandwidth, rf, channel})
        SetEdit(e, kNormalBk, kNormalText);
    SetEdit(page_->XtalAccuracyEdit(), ButtonFaceColor(), 0xFFFFFF);
    SetList(page_->XtalList(), kNormalBk, kNormalText);
    SetList(page_->ModulationList(), kNormalBk, kNormalText);
    edit_->SetColors(ButtonFaceColor(), kNormalText);
    // One failed check turns the whole box to the error colours and makes the result invalid. A
    // null field is for callers that colour a different kind of control themselves.
    auto error = [&](CColorEdit* field) {
        if (field != nullptr)
            SetEdit(field, kErrorBk, kErrorText);
        edit_->SetColors(kErrorBk, kErrorText);
        valid = false;
    };

    // RF frequency, by chip.
    const double f = record.rfFrequency;
    const float* b = bandLimit_;
    auto within = [f](double lo, double hi) { return lo <= f && f <= hi; };
    // The frequency bands depend on the chip id; ids without a case of their own use the three
    // bands set up in the constructor. Both ends of a band are accepted.
    switch (page_->GetChipId()) {
    case 0x7302:
        if (!within(2400.0, 2483.5)) {
            error(rf);
            text += CFormat("The selected RF frequency is not supported:\r\nMin = %.1f MHz, Max = %.1f MHz\r\n\r\n",
                            2400.0, 2483.5);
        }
        break;
    case 0x8209:
        // The tested limits are slightly wider than those in the message: 469.95 passes although
        // the text gives 470.0 as the minimum.
        if (!within(469.9, 510.0) && !within(949.9, 960.0)) {
            error(rf);
            text += CFormat("The selected RF frequency is not supported.\r\nThe frequency should be within the "
                            "following ranges\r\n%.1f - %.1f MHz\r\n%.1f - %.1f MHz\r\n\r\n",
                            470.0, 510.0, 950.0, 960.0);
        }
        break;
    case 0x8217:
        // This chip's middle band starts at 389.5 rather than at b[2], tested with a margin of
        // 0.001, so 389.4995 still passes.
        if (!within(b[0], b[1]) && !within(389.499, b[3]) && !within(b[4], b[5])) {
            error(rf);
            text += CFormat(kThreeRanges, double(b[0]), double(b[1]), 389.5, double(b[3]), double(b[4]), double(b[5]));
        }
        break;
    default:
        if (!within(b[0], b[1]) && !within(b[2], b[3]) && !within(b[4], b[5])) {
            error(rf);
            text += CFormat(kThreeRanges, double(b[0]), double(b[1]), double(b[2]), double(b[3]), double(b[4]),
                            double(b[5]));
        }
        break;
    }

    // Data rate; above 250 kBaud most modulations lose a little sensitivity.
    const double r = record.dataRate;
    if (r < 0.0) {
        error(dataRate);
        text += CFormat("The selected datarate is not supported:\r\nMin = %.1f kBaud, Max = %.1f kBaud\r\n\r\n", 0.0,
                        500.0);
    } else if (r > 505.0) {
        error(dataRate);
        text += CFormat("The selected datarate is not supported:\r\nMin = %.1f kBaud, Max = %.1f kBAud\r\n\r\n", 0.0,
                        505.0);
    } else if (r > 250.0) {
        // From just above 250 up to 505 kBaud the rate is accepted, and for the listed modulations
        // a note is added. At exactly 250 there is no note.
        const int m = record.modulation;
        if (m == 0 || m == 1 || m == 2 || m == 3 || m == 5) {
            SetEdit(dataRate, kNoteBk, kNoteText);
            SetList(page_->ModulationList(), kNoteBk, kNoteText);
            // The box takes the note colours only if no error came before, so an RF frequency
            // error stays visible. A later error still replaces them.
            if (valid)
                edit_->SetColors(kNoteBk, kNoteText);
            text += "Important note:\r\nThe selected datarate is expected to suffer from slightly degraded RF "
                    "sensitivity at this modulation.\r\n\r\n";
        } else {
            SetEdit(dataRate, kNormalBk, kNormalText);
            SetList(page_->ModulationList(), kNormalBk, kNormalText);
        }
    }

    if (record.xtalAccuracy < 0 || record.xtalAccuracy > 100) {
        error(page_->XtalAccuracyEdit());
        text += CFormat("The selected xtal accuracy is not supported:\r\nMin = %d ppm, Max = %d ppm\r\n\r\n", 0, 100);
    }

    const double x = record.xtalFrequency;
    // The whole part divided by 10 is 0 for values such as 2 or 2.6, typed on the way to 26.
    // Returning here gives neither the warning heading nor the beep, but the register list is
    // still cleared so that no values are taken from a half-typed crystal.
    if (vnt::rf::TruncToInt32(x) / 10 == 0) {
        // A crystal still being typed: only its range is shown.
        text += CFormat("Xtal frequency range:\r\nMin = %.1f MHz, Max = %.1f MHz\r\n\r\n", 26.0, 27.0);
        page_->registerList = nullptr;
        ShowText(QString::fromLatin1(text.c_str()));
        return;
    }
    // Written as a negated range so that a value that is not a number fails too.
    if (!(x >= 26.0 && x <= 27.0)) {
        SetList(page_->XtalList(), kErrorBk, kErrorText);
        // The crystal field is a list, not an edit, so it is coloured above and no field is
        // passed.
        error(nullptr);
        text += CFormat("The selected xtal frequency is not supported:\r\nMin = %.1f MHz, Max = %.1f MHz\r\n\r\n", 26.0,
                        27.0);
    }
    const double bw = record.rxFilterBandwidth;
    if (bw < 50.0 || bw > 900.0) {
        error(bandwidth);
        text += CFormat("The selected RX channel bandwidth is not supported:\r\nMin = %.1f kHz, Max = %.1f kHz\r\n\r\n",
                        50.0, 900.0);
    }
    if (record.channelNumber < 0 || record.channelNumber > 255) {
        error(channel);
        text += CFormat("The selected channel number is not supported:\r\nMin = %d, Max = %d\r\n\r\n", 0, 255);
    }
    page_->XtalList()->update();
    page_->ModulationList()->update();

    // On any error the registers are not listed, because they would come from settings just
    // rejected. Clearing the list pointer marks the page's input as invalid.
    if (!valid) {
        page_->registerList = nullptr;
        ShowText(QString::fromLatin1(("WARNING:\r\n\r\n" + text).c_str()));
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    // An accepted setting may still have a data rate note in text, which then stands above the
    // register list.
    ShowText(QString::fromLatin1(text.c_str()) + ListRegisters(record));
    edit_->verticalScrollBar()->setValue(scrollPos_);
}

// Reads the values from the page's current register block, indexed by register address, while
// record supplies just the data rate. The caller must have found the settings valid first.
QString CSettingsCheckPanel::ListRegisters(const CNormalViewSettings& record) const
{
    const std::uint8_t* v = page_->GetRegisterBlock();
    const std::uint8_t* pa = page_->GetPaTable();
    const std::uint32_t chip = page_->GetChipId();
    std::string s;
    // The low three bits of FREND0 select the PA table entry, so the index stays within 0 to 7;
    // FREND0 = 0x11 shows entry 1.
    s += CFormat("PA value = 0x%02X\r\n   RF output power -> PATABLE\r\n", pa[v[reg::FREND0] & 0x07]);
    s += CFormat("FREQ2 = 0x%02X\r\n   RF Frequency -> FREQ[23:16]\r\n", v[reg::FREQ2]);
    s += CFormat("FREQ1 = 0x%02X\r\n   RF Frequency -> FREQ[15:8]\r\n", v[reg::FREQ1]);
    s += CFormat("FREQ0 = 0x%02X\r\n   RF Frequency -> FREQ[7:0]\r\n", v[reg::FREQ0]);
    s += CFormat("FSCTRL1 = 0x%02X\r\n   IF Frequency -> FREQ_IF[4:0] => %.2f kHz\r\n", v[reg::FSCTRL1],
                 page_->Actual().ifFrequency);
    s += CFormat("FSCTRL0 = 0x%02X\r\n   RF Frequency offset -> FREQOFF[7:0]\r\n", v[reg::FSCTRL0]);
    s += CFormat("MDMCFG4 = 0x%02X\r\n   Data rate (exponent) -> DRATE_E\r\n   Channel bandwidth (exponent) -> "
                 "CHANBW_E\r\n   Channel bandwidth (mantissa) -> CHANBW_M\r\n",
                 v[reg::MDMCFG4]);
    s += CFormat("MDMCFG3 = 0x%02X\r\n   Data rate (mantissa) -> DRATE_M\r\n", v[reg::MDMCFG3]);
    const char* optimization = page_->IsSensitivityPreset() ? "Sensitivity" : "Current";
    if (chip == 0x7302)
        s += CFormat("MDMCFG2 = 0x%02X\r\n   Modulation -> MOD_FORMAT[2:0]\r\n   Manchester enable -> "
                     "MANCHESTER_EN\r\n   Optimization -> %s\r\n",
                     v[reg::MDMCFG2], optimization);
    else if (record.dataRate >= 249.0 && record.dataRate <= 251.0)
        s += CFormat("MDMCFG2 = 0x%02X\r\n   Modulation -> MOD_FORMAT[2:0]\r\n   Manchester enable -> "
                     "MANCHESTER_EN\r\n   Optimization ->%s\r\n",
                     v[reg::MDMCFG2], optimization);
    else
        s += CFormat("MDMCFG2 = 0x%02X\r\n   Modulation -> MOD_FORMAT[2:0]\r\n   Manchester enable -> "
                     "MANCHESTER_EN\r\n",
                     v[reg::MDMCFG2]);
    s += CFormat("MDMCFG1 = 0x%02X\r\n   Channel spacing (exponent) -> CHANSPC_E\r\n", v[reg::MDMCFG1]);
    s += CFormat("MDMCFG0 = 0x%02X\r\n   Channel spacing (mantissa) -> CHANSPC_M\r\n", v[reg::MDMCFG0]);
    s += CFormat("CHANNR = 0x%02X\r\n   Channel number -> CHAN\r\n", v[reg::CHANNR]);
    s += CFormat("DEVIATN = 0x%02X\r\n   Frequency dev. (exponent) -> DEVIATN_E\r\n   Frequency dev. (mantissa) -> "
                 "DEVIATN_M\r\n",
                 v[reg::DEVIATN]);
    s += CFormat("FREND0 = 0x%02X\r\n   RF output power -> PA_POWER\r\n", v[reg::FREND0]);
    const std::pair<const char*, int> plain[] = {
        {"FREND1", reg::FREND1},     {"MCSM0", reg::MCSM0},       {"FOCCFG", reg::FOCCFG},     {"BSCFG", reg::BSCFG},
        {"AGCCTRL2", reg::AGCCTRL2}, {"AGCCTRL1", reg::AGCCTRL1}, {"AGCCTRL0", reg::AGCCTRL0}, {"FSCAL3", reg::FSCAL3},
        {"FSCAL2", reg::FSCAL2},     {"FSCAL1", reg::FSCAL1},     {"FSCAL0", reg::FSCAL0},     {"FSTEST", reg::FSTEST},
        {"TEST2", reg::TEST2},       {"TEST1", reg::TEST1},       {"TEST0", reg::TEST0},
    };
    // These registers are shown by name and value alone, with no setting to explain them.
    for (const auto& [name, index] : plain)
        s += CFormat("%s = 0x%02X\r\n", name, v[index]);
    if (chip == 0x8214 || chip == 0x8209 || chip == 0x8217)
        s += CFormat("FIFOTHR = 0x%02X\r\n", v[reg::FIFOTHR]);
    return QString::fromLatin1(s.c_str());
}

void CSettingsCheckPanel::resizeEvent(QResizeEvent*)
{
    edit_->setGeometry(rect());
}

bool CSettingsCheckPanel::eventFilter(QObject* watched, QEvent* e)
{
    // An event for which HideTipOnInput returns true is swallowed here and does not reach the
    // watched widget.
    if (vnt::normalview::HideTipOnInput(tip_, e))
        return true;
    return CPluginPanel::eventFilter(watched, e);
}

/*
 * Turns one check result into colours and text. ShowRegisterPreview calls the check function the
 * page supplied, paints the fields it was given, then fills a read-only text box. The panel has no
 * registers of its own to write, so PrepareRegisters offers an empty list. Its only effect on the
 * page's registers is to clear the page's list pointer.
 */
#include "plugins/subghz/ui/normalview/settingscheckpanel.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <cmath>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/tooltipctrlex.h"
#include "platform/fileio.h"
#include "platform/userdialogs.h"
#include "plugins/subghz/core/calc/rfcalc.h"
#include "plugins/subghz/ui/normalview/normalviewhelp.h"

using vnt::io::CFormat;
using namespace vnt::normalview;
namespace reg = vnt::rf::reg;

vnt::COLORREF vnt::normalview::ButtonFaceColor()
{
    // Names the Active group explicitly, so the colour does not change when the window loses
    // focus.
    return vnt::ToColorRef(QApplication::palette().color(QPalette::Active, QPalette::Button));
}

namespace {

struct Colours {
    vnt::COLORREF bk;
    vnt::COLORREF text;
};

Colours ColoursOf(vnt::rf::CheckColour c)
{
    switch (c) {
    case vnt::rf::CheckColour::Caution: return {kNoteBk, kNoteText};
    case vnt::rf::CheckColour::Note: return {kTemperatureBk, kNoteText};
    case vnt::rf::CheckColour::Error: return {kErrorBk, kErrorText};
    // Leaves the switch for the return below, which also catches a value outside the enum.
    case vnt::rf::CheckColour::Normal: break;
    }
    return {kNormalBk, kNormalText};
}

void SetEdit(CColorEdit* edit, vnt::rf::CheckColour c)
{
    const Colours colours = ColoursOf(c);
    edit->SetColors(colours.bk, colours.text);
}

void SetList(CColorComboBox* list, vnt::rf::CheckColour c)
{
    const Colours colours = ColoursOf(c);
    // The list takes text before background, the reverse of the edit's order. Both are plain
    // numbers, so the compiler would not notice a swap.
    list->SetColors(colours.text, colours.bk, colours.text, colours.bk);
}

} // namespace

CSettingsCheckPanel::CSettingsCheckPanel(IPluginWindow* window, CheckedPage page, QWidget* parent)
    : CPluginPanel(window, parent), checked_(std::move(page))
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
    edit_->installEventFilter(this);
    installEventFilter(this);
}

CSettingsCheckPanel::~CSettingsCheckPanel()
{
    // The tip was made without a parent, so Qt will not delete it with the panel.
    delete tip_;
}

bool CSettingsCheckPanel::PrepareRegisters()
{
    // A non-null pointer with size zero means nothing to write. A null list is how a failed check
    // is marked.
    registerList = empty_;
    registerListSize = 0;
    return true;
}

void CSettingsCheckPanel::ShowText(const QString& text)
{
    // Keeps the CR LF form for GetText; only the displayed copy is converted.
    text_ = text;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit_->setPlainText(shown);
}

void CSettingsCheckPanel::ShowRegisterPreview()
{
    // Must be read before the text is replaced, because setPlainText moves the view back to the
    // top.
    scrollPos_ = edit_->verticalScrollBar()->value();
    const vnt::rf::SettingsCheck c = checked_.check();

    SetEdit(checked_.dataRate, c.dataRate);
    SetEdit(checked_.rxFilterBandwidth, c.rxFilterBandwidth);
    SetEdit(checked_.rfFrequency, c.rfFrequency);
    SetEdit(checked_.channelNumber, c.channel);
    if (c.xtalAccuracy == vnt::rf::CheckColour::Normal)
        checked_.xtalAccuracy->SetColors(ButtonFaceColor(), 0xFFFFFF);
    else
        SetEdit(checked_.xtalAccuracy, c.xtalAccuracy);
    SetList(checked_.xtal, c.xtal);
    SetList(checked_.modulation, c.modulation);
    if (c.panel == vnt::rf::CheckColour::Normal)
        edit_->SetColors(ButtonFaceColor(), kNormalText);
    else
        edit_->SetColors(ColoursOf(c.panel).bk, ColoursOf(c.panel).text);
    checked_.xtal->update();
    checked_.modulation->update();

    // The panel only clears this pointer and never restores it, so the page has to set it again
    // when it recalculates.
    if (!c.registerList)
        checked_.page->registerList = nullptr;
    if (c.warningHeader) {
        ShowText(QString::fromLatin1(("WARNING:\r\n\r\n" + c.text).c_str()));
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    ShowText(QString::fromLatin1(c.text.c_str()));
    // Only a register listing returns to the old position; warnings are left at the top.
    if (c.registerList)
        edit_->verticalScrollBar()->setValue(scrollPos_);
}

void CSettingsCheckPanel::resizeEvent(QResizeEvent*)
{
    edit_->setGeometry(rect());
}

bool CSettingsCheckPanel::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true swallows the event, so the watched widget does not see it.
    if (vnt::normalview::HideTipOnInput(tip_, e))
        return true;
    return CPluginPanel::eventFilter(watched, e);
}

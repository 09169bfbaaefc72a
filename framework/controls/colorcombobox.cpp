/*
 * Keeps a combo box's palette in step with one of two colour pairs and fits the drop-down list to
 * its entries. SetColors stores both pairs and then calls the virtual ColorsChanged, which
 * CColorComboBox answers with ApplyColors; hover_ decides which pair is taken there. Painting goes
 * through PaintElidedCombo, which reads its text colour from that same palette.
 */
#include "framework/controls/colorcombobox.h"

#include "framework/controls/elidedcombo.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

void CHoverColors::SetColors(vnt::COLORREF text, vnt::COLORREF background, vnt::COLORREF hoverText,
                             vnt::COLORREF hoverBackground)
{
    text_ = text;
    background_ = background;
    hoverText_ = hoverText;
    hoverBackground_ = hoverBackground;
    ColorsChanged();
}

CColorComboBox::CColorComboBox(QWidget* parent)
    : QComboBox(parent), hoverTimer_(vnt::ui::Clock::Current().MakeTimer()), clock_(vnt::ui::Clock::Current())
{
    // Set before ApplyColors below, which picks the pair by hover_.
    hover_ = true;
    // CutComboText gives the whole text for a tip only for boxes that carry this property.
    setProperty("elidesText", true);
    hoverTimer_->timeout = [this] { OnHoverTimer(); };
    ApplyColors();
}

CColorComboBox::~CColorComboBox() = default;

void CColorComboBox::ApplyColors()
{
    const QColor text = vnt::ToQColor(GetShownTextColor());
    const QColor background = vnt::ToQColor(GetShownBkColor());
    QPalette pal = palette();
    // The Disabled group is left out, so a disabled box keeps its greyed colours.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Base, background);
        pal.setColor(g, QPalette::Button, background);
        pal.setColor(g, QPalette::Text, text);
        pal.setColor(g, QPalette::ButtonText, text);
    }
    setPalette(pal);
    if (view())
        view()->setPalette(pal);
    update();
}

void CColorComboBox::mouseMoveEvent(QMouseEvent* e)
{
    if (!hover_) {
        hover_ = true;
        ApplyColors();
        hoverTimer_->Start(kHoverIntervalMs);
    }
    QComboBox::mouseMoveEvent(e);
}

void CColorComboBox::paintEvent(QPaintEvent*)
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    vnt::ui::PaintElidedCombo(*this, option);
}

void CColorComboBox::OnHoverTimer()
{
    if (!rect().contains(mapFromGlobal(clock_.CursorPos()))) {
        hover_ = false;
        hoverTimer_->Stop();
        ApplyColors();
    }
}

CAutoWidthComboBox::CAutoWidthComboBox(QWidget* parent) : CColorComboBox(parent) {}

int CAutoWidthComboBox::ComputeDroppedWidth() const
{
    // With a widest entry of 120 pixels, a scroll bar of 16 and a "0" of 7 the result is 143; an
    // empty list gives just 7.
    const QFontMetrics fm(font());
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(itemText(i)) + scrollBar);
    return widest + fm.horizontalAdvance(QStringLiteral("0"));
}

void CAutoWidthComboBox::showPopup()
{
    // Measured at each opening and before the base class shows the list, so new entries and a
    // changed font count.
    view()->setMinimumWidth(ComputeDroppedWidth());
    CColorComboBox::showPopup();
}

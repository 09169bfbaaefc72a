/*
 * A label whose look follows two flags, hover and visited: mouse events and colour setters change
 * a field, then ApplyColor writes the single colour chosen by GetShownColor into the palette. A
 * click is a left press followed by a left release inside the label; it ends in a notification or
 * in GotoURL. Tooltip colours take a separate path, through a style sheet that is set once either
 * of them has been given.
 */
#include "framework/controls/hyperlink.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

CHyperLink::CHyperLink(QWidget* parent, int ctrlId) : QLabel(parent), ctrlId_(ctrlId)
{
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    ApplyColor();
}

void CHyperLink::SetLinkText(const QString& text)
{
    linkText_ = text;
    setText(text);
}

void CHyperLink::SetLinkColor(vnt::COLORREF c)
{
    linkColor_ = c;
    ApplyColor();
}

void CHyperLink::SetHoverColor(vnt::COLORREF c)
{
    hoverColor_ = c;
    ApplyColor();
}

void CHyperLink::SetVisitedColor(vnt::COLORREF c)
{
    visitedColor_ = c;
    ApplyColor();
}

void CHyperLink::EnableToolTip(bool enable)
{
    toolTipEnabled_ = enable;
    setToolTip(enable ? toolTipText_ : QString());
}

// While tooltips are disabled the text is dropped, not stored, so EnableToolTip(true) has to come
// first. Disabling later keeps the stored text, and enabling again shows it.
void CHyperLink::SetToolTipText(const QString& text)
{
    if (!toolTipEnabled_)
        return;
    toolTipText_ = text;
    setToolTip(text);
}

void CHyperLink::SetToolTipTextColor(vnt::COLORREF c)
{
    tipTextColor_ = c;
    tipColorsSet_ = true;
    ApplyToolTipStyle();
}

void CHyperLink::SetToolTipBkColor(vnt::COLORREF c)
{
    tipBkColor_ = c;
    tipColorsSet_ = true;
    ApplyToolTipStyle();
}

// The sheet names both colours, so setting one also applies the current value of the other.
void CHyperLink::ApplyToolTipStyle()
{
    if (!tipColorsSet_)
        return;
    setStyleSheet(QStringLiteral("QToolTip { color: %1; background-color: %2; }")
                      .arg(vnt::ToQColor(tipTextColor_).name(), vnt::ToQColor(tipBkColor_).name()));
}

bool CHyperLink::GotoURL(const QString& url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

// Visited outranks hover: once clicked, the link keeps its visited colour under the mouse.
vnt::COLORREF CHyperLink::GetShownColor() const
{
    return visited_ ? visitedColor_ : hover_ ? hoverColor_ : linkColor_;
}

void CHyperLink::ApplyColor()
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, vnt::ToQColor(GetShownColor()));
    setPalette(pal);
    update();
}

void CHyperLink::enterEvent(QEnterEvent* e)
{
    QLabel::enterEvent(e);
    if (!hover_) {
        hover_ = true;
        ApplyColor();
    }
}

void CHyperLink::leaveEvent(QEvent* e)
{
    QLabel::leaveEvent(e);
    if (hover_) {
        hover_ = false;
        ApplyColor();
    }
}

void CHyperLink::mousePressEvent(QMouseEvent* e)
{
    pressed_ = e->button() == Qt::LeftButton;
    e->accept();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* e)
{
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    e->accept();
    if (!click)
        return;
    if (notifyParent_) {
        Q_EMIT clicked(ctrlId_);
        if (QWidget* parent = parentWidget())
            vnt::PostMessage(parent, UWM_HYPERLINK_CLICKED, static_cast<vnt::WPARAM>(ctrlId_), 0);
    } else {
        GotoURL(url_); // a failure leaves nothing to do; the link counts as visited anyway
    }
    // Set in both modes.
    visited_ = true;
    ApplyColor();
}

/*
 * Gives a one-line and a multi-line edit their own colours by writing them into the widget's
 * palette. Both classes remember the pair for their getters and pass it to the shared ApplyColors,
 * once at construction and again on each SetColors.
 */
#include "framework/controls/coloredit.h"

namespace {

// A disabled edit keeps the style's greyed colours, so that a field that takes no input looks it.
void ApplyColors(QWidget* w, vnt::COLORREF background, vnt::COLORREF text)
{
    QPalette pal = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Base, vnt::ToQColor(background));
        pal.setColor(g, QPalette::Text, vnt::ToQColor(text));
    }
    w->setPalette(pal);
    w->update();
}

} // namespace

CColorEdit::CColorEdit(QWidget* parent) : QLineEdit(parent)
{
    ApplyColors(this, background_, text_);
}

// Background comes first here, while CHoverColors::SetColors takes the text colour first; both
// have the same type, so the compiler does not catch a swap.
void CColorEdit::SetColors(vnt::COLORREF background, vnt::COLORREF text)
{
    background_ = background;
    text_ = text;
    ApplyColors(this, background_, text_);
}

CColorMultiLineEdit::CColorMultiLineEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    ApplyColors(this, background_, text_);
}

void CColorMultiLineEdit::SetColors(vnt::COLORREF background, vnt::COLORREF text)
{
    background_ = background;
    text_ = text;
    ApplyColors(this, background_, text_);
    // The text is drawn on the viewport, a widget of its own.
    viewport()->update();
}

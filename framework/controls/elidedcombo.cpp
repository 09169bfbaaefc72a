/*
 * Works out how much of a combo box's text fits, and uses that one answer for both painting and
 * tips. ShownComboText does the cutting; PaintElidedCombo draws its result, and CutComboText
 * compares it with the full text, so a tip appears exactly when the painted text is cut.
 */
#include "framework/controls/elidedcombo.h"

#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace vnt::ui {
namespace {

// The width the box's label has: its edit field, less the pixel the style keeps on each side.
int LabelRoom(const QComboBox& box, const QStyleOptionComboBox& option)
{
    return box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box).width() - 2;
}

} // namespace

QString ShownComboText(const QComboBox& box)
{
    if (box.isEditable())
        return box.currentText();
    // The box's own initStyleOption is protected, so the option is filled from the widget's
    // general state.
    QStyleOptionComboBox option;
    option.initFrom(&box);
    return box.fontMetrics().elidedText(box.currentText(), Qt::ElideRight, LabelRoom(box, option));
}

void PaintElidedCombo(QComboBox& box, QStyleOptionComboBox option)
{
    QStylePainter painter(&box);
    painter.setPen(box.palette().color(QPalette::Text));
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The option is a copy, so the caller's keeps the full text.
    option.currentText = ShownComboText(box);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

QString CutComboText(const QWidget* control)
{
    const auto* box = qobject_cast<const QComboBox*>(control);
    // An editable box ends here too, since ShownComboText returns its text uncut.
    if (box == nullptr || !box->property("elidesText").toBool() || ShownComboText(*box) == box->currentText())
        return QString();
    return box->currentText();
}

QString TipText(const QWidget* tool, const QString& text)
{
    const QString whole = CutComboText(tool);
    if (whole.isEmpty())
        return text;
    return text.isEmpty() ? whole : whole + QStringLiteral("\n\n") + text;
}

} // namespace vnt::ui

#pragma once
// Closed combo boxes narrower than their text: the text shows cut with "…", and the tip over the
// box gives it whole, so that nothing the box holds is lost from sight (its dropped list is wide
// enough for every entry). Boxes that do this carry the property "elidesText".
#include <QString>

class QComboBox;
class QStyleOptionComboBox;
class QWidget;

namespace vnt::ui {

// The current text as the box shows it: a not editable box cuts it with "…" to the room it has.
QString ShownComboText(const QComboBox& box);
// Paints a not editable box as QComboBox does, its current text cut to the room it has. `option`
// is the box's own (initStyleOption).
void PaintElidedCombo(QComboBox& box, QStyleOptionComboBox option);
// The whole current text of a combo box that shows it cut, else an empty text.
QString CutComboText(const QWidget* control);
// A tip's text over `tool`: the whole text of a box that shows it cut comes first.
QString TipText(const QWidget* tool, const QString& text);

} // namespace vnt::ui

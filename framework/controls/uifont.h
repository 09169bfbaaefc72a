#pragma once
// The dialog font of the controls: "MS Sans Serif" at a point size, any sans serif where it is missing.
#include <QFont>

namespace vnt::ui {

inline QFont SansSerifFont(int points)
{
    QFont f(QStringLiteral("MS Sans Serif"), points);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

} // namespace vnt::ui

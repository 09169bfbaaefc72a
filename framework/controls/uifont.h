#pragma once
// The dialog font of the controls: "MS Sans Serif" at a point size. Where it is missing, a sans
// serif of the same widths (Arial's metrics) comes first, since the dialogs' fixed control sizes
// were made for those widths; any sans serif after that.
#include <QFont>
#include <QStringList>

namespace vnt::ui {

inline QFont SansSerifFont(int points)
{
    QFont f(QStringLiteral("MS Sans Serif"), points);
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                   QStringLiteral("Arial"), QStringLiteral("Nimbus Sans")});
    f.setStyleHint(QFont::SansSerif);
    return f;
}

} // namespace vnt::ui

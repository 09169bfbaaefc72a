/*
 * Turns the results of the pages' checks into field colours; the normal preview background is read
 * from the application's palette at each call, so it follows a palette change at the next marking.
 */
#include "plugins/transceiver-24ghz/ui/pages/pagestyle.h"

#include <QApplication>
#include <QPalette>

#include "framework/controls/coloredit.h"

namespace vnt::qx6546 {

COLORREF FaceColour()
{
    return ToColorRef(QApplication::palette().color(QPalette::Button));
}

void MarkInput(CColorEdit* edit, bool refused)
{
    if (refused)
        edit->SetColors(kRefusedRed, kFieldWhite);
    else
        edit->SetColors(kFieldWhite, kTextBlack);
}

void MarkPreview(CColorMultiLineEdit* box, bool warning)
{
    box->SetColors(warning ? kWarnYellow : FaceColour(), kTextBlack);
}

} // namespace vnt::qx6546

/*
 * Gives the pages one set of colours and separator lines, and turns the result of a packet input
 * check into box colours and a status text.
 */
#include "plugins/ieee802154-transceiver/ui/pages/panelcommon.h"

#include <QApplication>
#include <QPalette>

namespace vnt::qx6559 {

COLORREF ButtonFace()
{
    // Read from the palette at each call, so a changed system theme is picked up the next time
    // colours are set.
    return ToColorRef(QApplication::palette().color(QPalette::Button));
}

QFrame* EtchedLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void SetInputColours(CColorEdit* edit, bool rejected)
{
    edit->SetColors(rejected ? kRejected : kWhite, rejected ? kWhite : kBlack);
}

void ShowPacketCheck(const ieee802154::PacketSettingsCheck& check, CColorEdit* size, CColorEdit* count,
                     CColorMultiLineEdit* status)
{
    SetInputColours(size, check.sizeRejected);
    SetInputColours(count, check.countRejected);
    if (check.statusRejected)
        status->SetColors(kRejected, kWhite);
    else
        status->SetColors(ButtonFace(), kBlack);
    // Without a text of its own, the check leaves the status box's present content alone.
    if (check.status)
        status->setPlainText(QString::fromLatin1(check.status->c_str()));
}

} // namespace vnt::qx6559

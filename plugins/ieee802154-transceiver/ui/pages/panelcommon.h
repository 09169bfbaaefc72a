#pragma once
// What the QX6559 pages share: the colours of checked inputs, etched separator lines, and how a
// packet test panel shows the result of its input check.
#include <QFrame>

#include "framework/controls/coloredit.h"
#include "framework/controls/colorref.h"
#include "plugins/ieee802154/core/packetcheck.h"

namespace vnt::qx6559 {

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kWarning = RGB(255, 224, 0);
inline constexpr COLORREF kRejected = RGB(160, 0, 0);

// The system's button face, the background of read-only boxes in their normal state.
COLORREF ButtonFace();
QFrame* EtchedLine(QWidget* parent);
// White on dark red when rejected, else black on white.
void SetInputColours(CColorEdit* edit, bool rejected);
// The check's colours on the two inputs and the status box, and its text when it has one.
void ShowPacketCheck(const ieee802154::PacketSettingsCheck& check, CColorEdit* size, CColorEdit* count,
                     CColorMultiLineEdit* status);

} // namespace vnt::qx6559

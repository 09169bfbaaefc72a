#pragma once
// Colours of the QX6546 pages: checked inputs, warnings and the read-only boxes.
#include "framework/controls/colorref.h"

class CColorEdit;
class CColorMultiLineEdit;

namespace vnt::qx6546 {

enum : COLORREF {
    kTextBlack = RGB(0, 0, 0),
    kFieldWhite = RGB(255, 255, 255),
    kWarnYellow = 0x00E0FF, // the warning background
    kRefusedRed = 160,      // the background of a refused input
};

COLORREF FaceColour();
// A refused input: white text on dark red; else black on white.
void MarkInput(CColorEdit* edit, bool refused);
// A preview box in its normal colours (button face, black text) or as a warning.
void MarkPreview(CColorMultiLineEdit* box, bool warning);

} // namespace vnt::qx6546

#pragma once
// The views of the older studio by chip and kind. The main frame makes every view through this
// table: at start-up the normal views, and a fresh view of the other kind at each switch.
#include "oldstudio/views/vantrelview.h"

namespace vnt::old {

// A new view of the chip (device list index) and kind; null when none can be made.
CVantrelView* MakeView(int device, ViewKind kind, CVantrelDoc* doc, QWidget* parent);

// The chip's name as the device list shows it ("QX847", ...).
QString DeviceName(int device);

} // namespace vnt::old

#pragma once
// Where a new top-level window opens: the first one in the middle of the screen, each next one a
// step down and right of the newest one still open, so that windows opened one after the other
// never lie exactly on top of each other. A window that would leave
// the screen starts again at the screen's top left corner.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace vnt::ui {

constexpr int kCascadeStep = 28;

// The top-left corner of a new window of `size` (frame included) on a screen whose available area is
// `screen`, after a window at `previous` (none: centred).
QPoint CascadedPosition(const QRect& screen, QSize size, const QPoint* previous);

// Moves `window` (a top-level widget not yet shown) to its cascaded place and remembers it as the
// newest window.
void PlaceCascaded(QWidget* window);

} // namespace vnt::ui

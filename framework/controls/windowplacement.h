#pragma once
// Where a new top-level window opens: the first one in the middle of the screen, each next one a
// step down and right of the newest one still open (or of the newest window another of the user's
// programs opened, while that program runs), so that windows opened one after the other never lie
// exactly on top of each other. A window that would leave the screen, frame included, starts again
// at the screen's top left corner; one larger than the screen is made smaller where it allows.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace vnt::ui {

constexpr int kCascadeStep = 28;

// The top-left corner of a new window of `size` (frame included) on a screen whose available area is
// `screen`, after a window at `previous` (none: centred).
QPoint CascadedPosition(const QRect& screen, QSize size, const QPoint* previous);

// What the window manager draws around a window (title bar and borders), as it framed another
// window of the program, or a common size while none is framed.
QMargins FrameMargins(const QWidget* window);

// Moves `window` (a top-level widget not yet shown) to its cascaded place and remembers it as the
// newest window.
void PlaceCascaded(QWidget* window);

} // namespace vnt::ui

#pragma once
// The pointer coming to rest on a control, for the controls that read the cursor from the manual
// clock (help tips, hover colours).
#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

#include "framework/controls/uiclock.h"

namespace vnt::test {

// Puts the clock's cursor on `w` at `local` and sends `w` the mouse move there.
inline void MoveCursorOver(QWidget* w, ui::ManualClock& clock, QPoint local)
{
    const QPoint global = w->mapToGlobal(local);
    clock.SetCursorPos(global);
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(global), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// The same at the middle of `w`.
inline void MoveCursorOver(QWidget* w, ui::ManualClock& clock)
{
    MoveCursorOver(w, clock, QPoint(w->width() / 2, w->height() / 2));
}

} // namespace vnt::test

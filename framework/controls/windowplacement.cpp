#include "framework/controls/windowplacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace vnt::ui {

QPoint CascadedPosition(const QRect& screen, QSize size, const QPoint* previous)
{
    const QPoint home = screen.topLeft() + QPoint(kCascadeStep, kCascadeStep);
    if (!previous) {
        return QPoint(screen.left() + std::max((screen.width() - size.width()) / 2, 0),
                      screen.top() + std::max((screen.height() - size.height()) / 2, 0));
    }
    QPoint p = *previous + QPoint(kCascadeStep, kCascadeStep);
    if (p.x() + size.width() > screen.right() + 1 || p.y() + size.height() > screen.bottom() + 1)
        p = home;
    return p;
}

void PlaceCascaded(QWidget* window)
{
    // GUI thread only, like every window. Newest last; closed ones drop out.
    static std::vector<QPointer<QWidget>> placed;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!window || !screen)
        return;
    placed.erase(std::remove_if(placed.begin(), placed.end(),
                                [window](const QPointer<QWidget>& w) { return !w || w == window; }),
                 placed.end());
    const QWidget* previous = nullptr;
    for (auto it = placed.rbegin(); it != placed.rend() && !previous; ++it)
        if ((*it)->isVisible())
            previous = *it;
    const QPoint from = previous ? previous->pos() : QPoint();
    window->move(
        CascadedPosition(screen->availableGeometry(), window->frameGeometry().size(), previous ? &from : nullptr));
    placed.emplace_back(window);
}

} // namespace vnt::ui

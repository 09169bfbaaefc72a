#include "framework/controls/windowplacement.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/fileio.h"
#include "platform/paths.h"

namespace vnt::ui {

namespace {

// What a window manager commonly draws around a window (title bar and borders), for a program that
// has no framed window yet to learn it from.
constexpr QMargins kAssumedFrame(8, 40, 8, 8);

// The newest cascaded window of all the user's programs: "pid x y" in the runtime folder, so that
// the probe launcher's window steps on from the studio's windows instead of opening on them.
std::filesystem::path NewestRecord()
{
    return vnt::paths::RuntimeDir() / "newest-window";
}

std::optional<QPoint> NewestOfAnotherProgram()
{
    const std::optional<vnt::io::Bytes> bytes = vnt::io::ReadFile(NewestRecord(), 64);
    if (!bytes)
        return std::nullopt;
    const std::string text(bytes->begin(), bytes->end());
    long pid = 0;
    int x = 0;
    int y = 0;
    if (std::sscanf(text.c_str(), "%ld %d %d", &pid, &x, &y) != 3 || pid <= 0 || pid == ::getpid())
        return std::nullopt;
    // A program that has ended took its windows with it.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return std::nullopt;
    return QPoint(x, y);
}

void RecordNewest(QPoint p)
{
    vnt::io::WriteFileAtomic(NewestRecord(), std::to_string(::getpid()) + ' ' + std::to_string(p.x()) + ' ' +
                                                 std::to_string(p.y()) + '\n');
}

} // namespace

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

QMargins FrameMargins(const QWidget* window)
{
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == window || !w->isVisible() || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog))
            continue;
        const QRect frame = w->frameGeometry();
        const QRect client = w->geometry();
        if (frame != client)
            return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                            frame.bottom() - client.bottom());
    }
    return kAssumedFrame;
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
    std::optional<QPoint> from = NewestOfAnotherProgram();
    if (!from && previous)
        from = previous->pos();
    // The frame the window manager adds counts: a window must stay whole on the screen with it.
    const QRect available = screen->availableGeometry();
    const QMargins frame = FrameMargins(window);
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(std::max(std::min(window->width(), room.width()), window->minimumWidth()),
                       std::max(std::min(window->height(), room.height()), window->minimumHeight()));
    const QSize outer = window->size().grownBy(frame);
    const QPoint p = CascadedPosition(available, outer, from ? &*from : nullptr);
    window->move(p);
    placed.emplace_back(window);
    RecordNewest(p);
}

} // namespace vnt::ui

/*
 * Checks where a new top-level window goes: centred when there is none to step on from, else one
 * cascade step right and down from the newest, or back near the top left corner when that would
 * leave the screen. CascadedPosition is tested as plain arithmetic on a fixed screen;
 * PlaceCascaded is tested on real widgets, which need their size before the call. The newest
 * position also passes between processes through a record file in the runtime directory, which the
 * last test writes and reads back.
 */
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "framework/controls/windowplacement.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace {

TEST(WindowPlacement, FirstCentredThenSteppedAndBackToTheCornerAtTheEdge)
{
    const QRect screen(0, 24, 1280, 1000);
    const QSize size(600, 400);
    const QPoint step(vnt::ui::kCascadeStep, vnt::ui::kCascadeStep);
    const QPoint home = screen.topLeft() + step;
    struct Case {
        const char* what;
        bool hasPrevious;
        QPoint previous;
        QSize size;
        QPoint expected;
    };
    // Centring gives x = (1280 - 600) / 2 = 340 and y = 24 + (1000 - 400) / 2 = 324. A window may
    // touch the edge: 680 + 600 = 1280 still fits.
    const Case cases[] = {
        {"first window", false, {}, size, QPoint(340, 324)},
        {"next one", true, QPoint(340, 324), size, QPoint(340, 324) + step},
        {"would leave at the bottom", true, QPoint(100, 600), size, home},
        {"would leave at the right", true, QPoint(700, 100), size, home},
        {"just fits", true, QPoint(680 - vnt::ui::kCascadeStep, 100), size, QPoint(680, 100 + vnt::ui::kCascadeStep)},
        {"larger than the screen", false, {}, QSize(2000, 1200), screen.topLeft()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vnt::ui::CascadedPosition(screen, c.size, c.hasPrevious ? &c.previous : nullptr), c.expected)
            << c.what;
}

TEST(WindowPlacement, WindowsOpenedOneAfterTheOtherDoNotLieOnOneSpot)
{
    QWidget first, second, third;
    for (QWidget* w : {&first, &second, &third})
        w->resize(300, 200);
    vnt::ui::PlaceCascaded(&first);
    first.show();
    vnt::ui::PlaceCascaded(&second);
    second.show();
    EXPECT_NE(second.pos(), first.pos());
    EXPECT_EQ(second.pos(), first.pos() + QPoint(vnt::ui::kCascadeStep, vnt::ui::kCascadeStep));
    // A closed widget keeps its position, so it can still be compared below: one step from the
    // first window is the spot the second one had.
    second.close();
    // The newest window is gone: the next one steps from the newest still open.
    vnt::ui::PlaceCascaded(&third);
    EXPECT_EQ(third.pos(), second.pos());
}

// The newest window another of the user's programs opened (the probe launcher beside the studio)
// is stepped on from while that program runs; the frame the window manager adds counts on the screen.
TEST(WindowPlacement, StepsOnFromTheNewestWindowOfAnotherRunningProgramFrameIncluded)
{
    const auto record = vnt::paths::RuntimeDir() / "newest-window";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(300, 200);
    const QSize outer = size.grownBy(vnt::ui::FrameMargins(nullptr));
    // The record is one line, "pid x y". A failed ASSERT leaves only this lambda, not the test.
    const auto other = [&](long pid, QPoint at) {
        ASSERT_TRUE(vnt::io::WriteFileAtomic(record, std::to_string(pid) + ' ' + std::to_string(at.x()) + ' ' +
                                                         std::to_string(at.y()) + '\n'));
    };
    const QPoint step(vnt::ui::kCascadeStep, vnt::ui::kCascadeStep);
    const QPoint home = screen.topLeft() + step;
    const QPoint free = screen.topLeft() + QPoint(40, 30);
    // Fits with its client area alone, not with its title bar and borders.
    const QPoint low(screen.left() + 40, screen.bottom() + 1 - size.height() - step.y() - 2);
    // The parent process surely runs while this test does and is not this program. From low, one
    // step puts the client area's end 2 pixels above the screen's bottom, so a taller frame pushes
    // it out.
    const struct {
        const char* what;
        long pid;
        QPoint newest;
        QPoint expected;
    } cases[] = {
        {"another running program", static_cast<long>(::getppid()), free, free + step},
        {"a program that has ended", 2147483646L, free, vnt::ui::CascadedPosition(screen, outer, nullptr)},
        {"frame would leave the screen", static_cast<long>(::getppid()), low, home},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew each round, because PlaceCascaded replaces the record with this program's
        // own entry.
        other(c.pid, c.newest);
        QWidget w;
        w.resize(size);
        vnt::ui::PlaceCascaded(&w);
        EXPECT_EQ(w.pos(), c.expected);
    }
    // A window of this program is the newest now.
    const auto bytes = vnt::io::ReadFile(record);
    ASSERT_TRUE(bytes);
    // The space is compared too, so that a longer pid starting with the same digits does not
    // match.
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()).substr(0, std::to_string(::getpid()).size() + 1),
              std::to_string(::getpid()) + ' ');
}

} // namespace

#include <QWidget>
#include <gtest/gtest.h>

#include "framework/controls/windowplacement.h"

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
    second.close();
    // The newest window is gone: the next one steps from the newest still open.
    vnt::ui::PlaceCascaded(&third);
    EXPECT_EQ(third.pos(), second.pos());
}

} // namespace

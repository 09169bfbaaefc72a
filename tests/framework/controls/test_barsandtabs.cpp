/*
 * Drives a splitter bar, a tab control and an image tool bar through real widgets and checks what
 * they report back. The splitter cases send synthetic mouse events in parent coordinates and
 * collect the notifications; the pane is resized by a separate call that takes the reported delta.
 * The tab and tool bar cases show their window first, since hit tests work on screen positions
 * that exist only after layout. Images for the tool bar come from a strip drawn on the spot and
 * from compiled-in resources.
 */
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTabBar>
#include <gtest/gtest.h>
#include <vector>

#include "framework/controls/splitterbar.h"
#include "framework/controls/tabctrlex.h"
#include "tests/support/testenv.h"

namespace {

// The pane and the bar are children of parent, which deletes them. The notes vector gathers the
// bar's notifications in order, so a case can check both how many came and what they said.
struct SplitterFixture : ::testing::Test {
    QWidget parent;
    QWidget* leftPane = new QWidget(&parent);
    CSplitterBar* bar = new CSplitterBar(&parent);
    std::vector<SPLITTER_NMHDR> notes;

    void SetUp() override
    {
        parent.resize(400, 200);
        leftPane->setGeometry(0, 0, 200, 200);
        // The rectangle is 10 wide on purpose: the bar is expected to keep its left edge at 200
        // and shrink to its own thickness of 3.
        bar->Create(QRect(200, 0, 10, 200), &parent, 6020);
        QObject::connect(bar, &CSplitterBar::notify, [this](const SPLITTER_NMHDR& nm) { notes.push_back(nm); });
        parent.show();
    }
    // Takes the x position in the parent's coordinates and maps it through the bar's current
    // place, so a number means the same spot before and after the bar has moved.
    void Send(QEvent::Type type, int parentX)
    {
        const QPointF at = QPointF(bar->mapFromParent(QPoint(parentX, 100)));
        // Qt reports the buttons still down after the event: none on a release, the left one
        // during a press or a move. A move in turn names no button as its cause.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, bar->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    }
};

TEST_F(SplitterFixture, CreateShapesTheBarAndItsRange)
{
    EXPECT_EQ(bar->GetStyle(), CSplitterBar::kVertical);
    EXPECT_EQ(bar->geometry(), QRect(200, 0, 3, 200));
    // Until a range is set, both limits equal the bar's centre, 200 + 3 / 2 = 201, so there is no
    // room to drag.
    EXPECT_EQ(bar->GetMin(), 201);
    EXPECT_EQ(bar->GetMax(), 201);
    CSplitterBar flat(&parent);
    // Wider than high makes the bar horizontal, and its height of 8 becomes 3.
    flat.Create(QRect(0, 100, 300, 8), &parent, 1);
    EXPECT_EQ(flat.GetStyle(), CSplitterBar::kHorizontal);
    EXPECT_EQ(flat.height(), 3);
    // The range is counted from the centre, here y = 100 + 3 / 2 = 101: 101 - 20 = 81 and 101 + 30
    // = 131.
    flat.SetRangeAround(20, 30);
    EXPECT_EQ(flat.GetMin(), 81);
    EXPECT_EQ(flat.GetMax(), 131);
    // SetStyle returns the style that was in force before the call.
    EXPECT_EQ(flat.SetStyle(CSplitterBar::kVertical), CSplitterBar::kHorizontal);
}

TEST_F(SplitterFixture, DragIsClampedToTheRangeAndReportsItsDelta)
{
    bar->SetRange(150, 260);
    // The press lands on the bar's centre, so the delta later counts from 201.
    Send(QEvent::MouseButtonPress, 201);
    EXPECT_TRUE(bar->IsFeedbackShown());
    Send(QEvent::MouseMove, 240);
    EXPECT_EQ(bar->GetPos().x(), 240);
    EXPECT_TRUE(bar->IsFeedbackShown());
    Send(QEvent::MouseMove, 390); // beyond the range
    EXPECT_EQ(bar->GetPos().x(), 260);
    Send(QEvent::MouseButtonRelease, 390);
    EXPECT_FALSE(bar->IsFeedbackShown());
    ASSERT_EQ(notes.size(), 1u);
    // The pointer went to 390, but the position stops at 260, and 260 - 201 = 59.
    EXPECT_EQ(notes[0].delta, 59) << "the clamped movement";
    EXPECT_EQ(notes[0].hdr.code, 0x401u);
    EXPECT_EQ(notes[0].hdr.idFrom, 6020);
    EXPECT_EQ(notes[0].hdr.hwndFrom, bar);
    EXPECT_EQ(bar->x() + bar->width() / 2, 260) << "the bar's centre lies on the end position";

    // The bar moves only itself; its owner applies the delta to the neighbouring pane. Side 1
    // moves the right edge, so the width goes from 200 to 259.
    CSplitterBar::ChangeWidth(leftPane, notes[0].delta, 1);
    EXPECT_EQ(leftPane->geometry(), QRect(0, 0, 259, 200));

    // Dragged back below the minimum.
    Send(QEvent::MouseButtonPress, 260);
    Send(QEvent::MouseMove, 0);
    Send(QEvent::MouseButtonRelease, 0);
    ASSERT_EQ(notes.size(), 2u);
    // The second drag starts at the new centre, 260, and stops at the minimum of 150, giving -110.
    // A negative delta means a move to the left.
    EXPECT_EQ(notes[1].delta, 150 - 260);
}

TEST_F(SplitterFixture, ReleaseWithoutDragSendsNothing)
{
    // This move has the left button down but no press on the bar came before it, so no drag is
    // under way and neither event may move the bar or notify.
    Send(QEvent::MouseMove, 250);
    Send(QEvent::MouseButtonRelease, 250);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(bar->x(), 200);
}

// Sides 1 to 4 stand for the right, left, bottom and top edge. A positive delta enlarges the pane
// whichever edge moves: 10 on side 2 takes the left edge from 50 to 40 and the width from 100 to
// 110, while the right edge stays put.
TEST(SplitterEdges, ChangeWidthAndHeightMoveOneEdge)
{
    QWidget parent;
    QWidget pane(&parent);
    const QRect start(50, 40, 100, 80);
    struct Case {
        int delta, side;
        QRect after;
    } cases[] = {
        {10, 1, QRect(50, 40, 110, 80)}, {10, 2, QRect(40, 40, 110, 80)}, {-10, 2, QRect(60, 40, 90, 80)},
        {10, 3, QRect(50, 40, 100, 90)}, {10, 4, QRect(50, 30, 100, 90)},
    };
    for (const Case& c : cases) {
        // Every case starts from the same rectangle, so the deltas don't add up.
        pane.setGeometry(start);
        if (c.side <= 2)
            CSplitterBar::ChangeWidth(&pane, c.delta, c.side);
        else
            CSplitterBar::ChangeHeight(&pane, c.delta, c.side);
        EXPECT_EQ(pane.geometry(), c.after) << "side " << c.side << " delta " << c.delta;
    }
}

TEST(TabHitTest, FindsTheTabStrictlyUnderThePoint)
{
    CTabCtrlEx tabs;
    for (const char* title : {"Normal View", "Register View", "Notes"})
        tabs.addTab(new QWidget, QString::fromLatin1(title));
    tabs.resize(400, 200);
    tabs.show();
    // Lets pending layout work finish before the tab rectangles are read.
    QCoreApplication::processEvents();
    QTabBar* bar = tabs.tabBar();
    const QRect second(bar->mapToGlobal(bar->tabRect(1).topLeft()), bar->tabRect(1).size());
    QRect out;
    EXPECT_EQ(tabs.HitTestScreen(second.center(), &out), 1);
    // The out rectangle is the tab's area in screen coordinates, like the point passed in.
    EXPECT_EQ(out, second);
    EXPECT_EQ(tabs.GetLastHit(), 1);
    EXPECT_EQ(tabs.HitTestScreen(QPoint(second.left(), second.center().y())), -1) << "on the border";
    EXPECT_EQ(tabs.HitTestScreen(QPoint(second.center().x(), second.top())), -1) << "on the border";
    // One pixel in from the top left corner already counts as a hit; the left column and the top
    // row themselves do not.
    EXPECT_EQ(tabs.HitTestScreen(QPoint(second.left() + 1, second.top() + 1)), 1);
    EXPECT_EQ(tabs.HitTestScreen(tabs.mapToGlobal(QPoint(200, 150))), -1) << "the page area";
    // A miss also overwrites the remembered hit, so the last good tab doesn't linger.
    EXPECT_EQ(tabs.GetLastHit(), -1);
}

TEST(ToolBar, ImageListsAreCutFromBitmaps)
{
    // A 240 x 16 bitmap: 15 images of 16 pixels; the lower-left pixel's colour is transparent.
    QImage bmp(240, 16, QImage::Format_RGB32);
    bmp.fill(QColor(192, 192, 192));
    // Column 20 falls into the second image, which covers columns 16 to 31, so the red pixel must
    // turn up there at x = 20 - 16 = 4.
    bmp.setPixelColor(20, 5, Qt::red);
    const QString path = QString::fromStdString((vnt::test::FreshDir("toolbar") / "strip.png").string());
    ASSERT_TRUE(bmp.save(path));

    CToolBarCtrlEx bar;
    EXPECT_TRUE(bar.SetImageLists(16, path, path));
    EXPECT_EQ(bar.GetImageCount(CToolBarCtrlEx::kNormalImages), 15);
    EXPECT_EQ(bar.GetImageCount(CToolBarCtrlEx::kHotImages), 15);
    // The disabled list is optional; without a path it stays empty and the call still succeeds.
    EXPECT_EQ(bar.GetImageCount(CToolBarCtrlEx::kDisabledImages), 0);
    const QImage second = bar.GetImage(CToolBarCtrlEx::kNormalImages, 1).toImage();
    EXPECT_EQ(second.pixelColor(4, 5), QColor(Qt::red));
    EXPECT_EQ(second.pixelColor(0, 0).alpha(), 0);

    // One file that can't be loaded makes the whole call fail, the optional disabled list included
    // once a path is given for it.
    EXPECT_FALSE(bar.SetImageLists(16, path, QStringLiteral("/no/such.png")));
    EXPECT_FALSE(bar.SetImageLists(16, path, path, QStringLiteral("/no/such.png")));
    EXPECT_TRUE(bar.SetImageLists(16, QStringLiteral(":/vantrel/controls/toolbar6007.png"),
                                  QStringLiteral(":/vantrel/controls/toolbar6007hot.png"),
                                  QStringLiteral(":/vantrel/controls/toolbar6007disabled.png")));
    EXPECT_EQ(bar.GetImageCount(CToolBarCtrlEx::kDisabledImages), 5);
}

TEST(ToolBar, HitTestCountsSeparatorsAndCommandsFire)
{
    QWidget window;
    CToolBarCtrlEx* bar = new CToolBarCtrlEx(&window);
    ASSERT_TRUE(bar->SetImageLists(16, QStringLiteral(":/vantrel/controls/toolbar6007.png"),
                                   QStringLiteral(":/vantrel/controls/toolbar6007hot.png")));
    bar->SetButtonSize(QSize(27, 22));
    bar->AddButton(0, 32770);
    bar->AddButton(1, 32771);
    bar->AddButton(2, 32772);
    bar->AddSeparator();
    // Image 3 sits at position 4, because the separator before it takes a position but no image.
    bar->AddButton(3, 32774);
    QAction* write = bar->AddButton(4, 32807);
    bar->adjustSize();
    window.resize(300, 40);
    window.show();
    QCoreApplication::processEvents();

    // Finds the middle of the i-th action on the screen, separators counted, which is the same
    // numbering HitTestScreen answers with.
    auto centreOf = [&](int i) {
        const QRect r = bar->actionGeometry(bar->actions()[i]);
        return bar->mapToGlobal(r.center());
    };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bar->HitTestScreen(centreOf(i)), i);
    const QRect first = bar->actionGeometry(bar->actions()[0]);
    EXPECT_EQ(first.size(), QSize(27, 22));
    // As with the tabs, the corner pixel of a button is border and hits nothing.
    EXPECT_EQ(bar->HitTestScreen(bar->mapToGlobal(first.topLeft())), -1);
    EXPECT_EQ(bar->HitTestScreen(window.mapToGlobal(QPoint(295, 35))), -1);

    QSignalSpy spy(bar, &CToolBarCtrlEx::command);
    write->trigger();
    ASSERT_EQ(spy.count(), 1);
    // The signal carries the command id given to AddButton, not the button's position (5) or its
    // image (4).
    EXPECT_EQ(spy[0][0].toInt(), 32807);
}

} // namespace

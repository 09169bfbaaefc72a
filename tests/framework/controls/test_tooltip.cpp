#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/elidedcombo.h"
#include "framework/controls/tooltipctrlex.h"
#include "framework/controls/windowhelptips.h"

namespace {

// A window with two buttons and a tip owned by it; the clock and cursor are the test's.
struct TipFixture : ::testing::Test {
    vnt::ui::ManualClock clock;
    QWidget window;
    QPushButton* left = new QPushButton(QStringLiteral("left"), &window);
    QPushButton* right = new QPushButton(QStringLiteral("right"), &window);
    CToolTipCtrlEx tip;

    void SetUp() override
    {
        window.setGeometry(100, 100, 300, 100);
        left->setGeometry(10, 10, 100, 30);
        right->setGeometry(150, 10, 100, 30);
        window.show();
        tip.Create(&window);
    }
    QPoint Inside(QWidget* w, int dx = 5, int dy = 5) const { return w->mapToGlobal(QPoint(dx, dy)); }
    // The cursor moves over the window, as the platform reports it (the tip takes no input).
    void MoveTo(QPoint g)
    {
        clock.SetCursorPos(g);
        QTest::mouseMove(window.windowHandle(), window.mapFromGlobal(g));
    }
    void DelayedOver(QWidget* tool, const QString& text)
    {
        const QPoint g = Inside(tool);
        clock.SetCursorPos(g);
        tip.ShowDelayed(tool, g.x(), g.y(), text, 400);
    }
};

TEST_F(TipFixture, DelayedTipAppearsAfterTheDelayOnlyWhenTheCursorRests)
{
    DelayedOver(left, QStringLiteral("help"));
    clock.Advance(749);
    EXPECT_FALSE(tip.isVisible());
    clock.Advance(1);
    EXPECT_TRUE(tip.isVisible());
    EXPECT_FALSE(tip.IsTimerActive());

    tip.Hide();
    EXPECT_FALSE(tip.isVisible());

    // The cursor moved one pixel during the delay: no tip, and the timer is done.
    DelayedOver(left, QStringLiteral("help"));
    clock.SetCursorPos(Inside(left, 6, 5));
    clock.Advance(750);
    EXPECT_FALSE(tip.isVisible());
    EXPECT_FALSE(tip.IsTimerActive());
}

// A closed combo box narrower than its option shows it cut; the tip over it gives the option whole
// before the box's help, and says nothing more while the option fits.
TEST_F(TipFixture, TipOverACutComboBoxGivesItsWholeText)
{
    const QString longOption = QStringLiteral("( 7) Asserts when a packet has been received with OK CRC");
    auto* box = new CColorComboBox(&window);
    box->addItems({QStringLiteral("( 0) RX"), longOption});
    box->setGeometry(10, 50, 120, 22);
    box->show();
    const struct {
        int index;
        QString tip;
    } cases[] = {
        {0, QStringLiteral("help")},
        {1, longOption + QStringLiteral("\n\nhelp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        box->setCurrentIndex(c.index);
        tip.Hide();
        DelayedOver(left, QStringLiteral("other"));
        DelayedOver(box, QStringLiteral("help"));
        EXPECT_EQ(tip.GetText().toStdString(), c.tip.toStdString());
    }

    // What the box shows is the start of the option, cut to its room with the ellipsis.
    const QString shown = vnt::ui::ShownComboText(*box);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(longOption.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LT(box->fontMetrics().horizontalAdvance(shown), 120);
    auto* wide = new CColorComboBox(&window);
    wide->addItem(longOption);
    wide->setGeometry(10, 50, 600, 22);
    EXPECT_EQ(vnt::ui::CutComboText(wide), QString());
}

TEST_F(TipFixture, SecondShowForTheSameToolRestartsTheDelayWithoutNewLayout)
{
    DelayedOver(left, QStringLiteral("first text"));
    EXPECT_EQ(tip.GetLayoutCount(), 1);
    clock.Advance(500);
    DelayedOver(left, QStringLiteral("ignored: same tool"));
    EXPECT_EQ(tip.GetLayoutCount(), 1);
    EXPECT_EQ(tip.GetText(), QStringLiteral("first text"));
    clock.Advance(500);
    EXPECT_FALSE(tip.isVisible()) << "the delay starts again at the second show";
    clock.Advance(250);
    EXPECT_TRUE(tip.isVisible());
    tip.Hide();

    DelayedOver(right, QStringLiteral("other tool"));
    EXPECT_EQ(tip.GetLayoutCount(), 2);
    EXPECT_EQ(tip.GetText(), QStringLiteral("other tool"));
    EXPECT_EQ(tip.GetCurrentTool(), right);

    // An immediate text in between: the same tool's help is laid out again, not the stale text shown.
    tip.ShowNow(0, 0, QStringLiteral("Written to TX FIFO"), 400);
    tip.Hide();
    DelayedOver(right, QStringLiteral("other tool"));
    EXPECT_EQ(tip.GetText(), QStringLiteral("other tool"));
}

TEST_F(TipFixture, RegionModeLaysOutPerRegionId)
{
    const QPoint g = Inside(left);
    clock.SetCursorPos(g);
    // The first tip of all is laid out, though its region id is the one a new tip starts with.
    tip.ShowDelayed(left, g.x(), g.y(), QStringLiteral("tab 0"), 400, true, 0);
    EXPECT_EQ(tip.GetText(), QStringLiteral("tab 0"));
    EXPECT_LE(tip.width(), 400);
    const int first = tip.GetLayoutCount();
    tip.ShowDelayed(left, g.x(), g.y(), QStringLiteral("tab 1"), 400, true, 1);
    EXPECT_EQ(tip.GetLayoutCount(), first + 1);
    EXPECT_EQ(tip.GetText(), QStringLiteral("tab 1"));
    tip.ShowDelayed(left, g.x(), g.y(), QStringLiteral("tab 1 again"), 400, true, 1);
    EXPECT_EQ(tip.GetLayoutCount(), first + 1);

    // Another tool, in either mode, has a text of its own whatever region id it comes with.
    tip.ShowDelayed(right, g.x(), g.y(), QStringLiteral("other bar"), 400, true, 1);
    EXPECT_EQ(tip.GetText(), QStringLiteral("other bar"));
    tip.ShowDelayed(right, g.x(), g.y(), QStringLiteral("plain control"), 400);
    EXPECT_EQ(tip.GetText(), QStringLiteral("plain control"));
}

TEST_F(TipFixture, APressOrKeyKeepsTheToolsTipAwayUntilTheCursorLeavesIt)
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    const struct {
        const char* what;
        bool shown; // the press comes while the tip shows, else while it is pending
        bool byKey;
    } cases[] = {{"press under the tip", true, false}, {"press while pending", false, false}, {"key", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MoveTo(Inside(right));
        DelayedOver(right, QStringLiteral("help"));
        clock.Advance(c.shown ? 750 : 300);
        ASSERT_EQ(tip.isVisible(), c.shown);
        if (c.byKey)
            QApplication::sendEvent(right, &key);
        else
            QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, window.mapFromGlobal(Inside(right)));
        EXPECT_FALSE(tip.isVisible());
        // The click opened something; the cursor rests where it was and the owner asks again.
        DelayedOver(right, QStringLiteral("help"));
        clock.Advance(750);
        EXPECT_FALSE(tip.isVisible());
        if (!c.byKey)
            QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, window.mapFromGlobal(Inside(right)));
        // Moving within the tool changes nothing; leaving it and coming back brings the tip.
        MoveTo(Inside(right, 8, 8));
        DelayedOver(right, QStringLiteral("help"));
        clock.Advance(750);
        EXPECT_FALSE(tip.isVisible());
        MoveTo(Inside(left));
        MoveTo(Inside(right));
        DelayedOver(right, QStringLiteral("help"));
        clock.Advance(750);
        EXPECT_TRUE(tip.isVisible());
        tip.Hide();
    }
}

TEST_F(TipFixture, DismissedToolGetsNoTip)
{
    DelayedOver(left, QStringLiteral("help"));
    tip.SetDismissedTool(left);
    clock.Advance(750);
    EXPECT_FALSE(tip.isVisible());
}

TEST_F(TipFixture, LeavingTheToolHidesAndPassesTheMoveOn)
{
    DelayedOver(left, QStringLiteral("help"));
    clock.Advance(750);
    ASSERT_TRUE(tip.isVisible());
    MoveTo(Inside(left, 50, 20)); // still over the tool
    EXPECT_TRUE(tip.isVisible());
    tip.SetDismissedTool(right);
    MoveTo(Inside(right));
    EXPECT_FALSE(tip.isVisible());
    EXPECT_EQ(tip.GetDismissedTool(), nullptr);
}

TEST_F(TipFixture, KeptTipStaysOnMovesAndGoesOnAKey)
{
    const QPoint g = Inside(left);
    clock.SetCursorPos(g);
    tip.ShowNow(g.x(), g.y(), QStringLiteral("Closest value = 1.0"), 400, true);
    clock.Advance(0);
    ASSERT_TRUE(tip.isVisible());
    MoveTo(Inside(right));
    EXPECT_TRUE(tip.isVisible());

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(right, &key);
    EXPECT_FALSE(tip.isVisible());
}

TEST_F(TipFixture, AClickHidesTheTipAndReachesTheControlUnderIt)
{
    QSignalSpy clicked(right, &QPushButton::clicked);
    const QPoint g = Inside(right, 20, 10);
    for (int round = 0; round < 2; ++round) {
        // The cursor comes onto the button anew (a press keeps the tip away until it leaves).
        MoveTo(Inside(left));
        MoveTo(g);
        DelayedOver(right, QStringLiteral("help"));
        clock.Advance(750);
        ASSERT_TRUE(tip.isVisible());
        // Press and release come from the platform back to back, before the program runs again.
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, window.mapFromGlobal(g));
        EXPECT_FALSE(tip.isVisible());
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, window.mapFromGlobal(g));
        QCoreApplication::processEvents();
        EXPECT_FALSE(right->isDown());
        EXPECT_EQ(clicked.count(), round + 1);
    }

    // A press on the tip itself hides it and goes to the window under it.
    MoveTo(Inside(left));
    DelayedOver(right, QStringLiteral("help"));
    clock.Advance(750);
    ASSERT_TRUE(tip.isVisible());
    QTest::mousePress(tip.windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(tip.isVisible());
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, window.mapFromGlobal(g));
}

// A control's help given as its tool tip shows in the framework's delayed tip, never in Qt's; a
// control given its text later is served too.
TEST_F(TipFixture, WindowHelpTipsShowToolTipTextsInTheDelayedTip)
{
    left->setToolTip(QStringLiteral("left help"));
    CWindowHelpTips help(&window);
    right->setToolTip(QStringLiteral("right help"));
    for (QPushButton* button : {left, right}) {
        SCOPED_TRACE(button->text().toStdString());
        MoveTo(window.mapToGlobal(QPoint(290, 90)));
        MoveTo(Inside(button, 6, 6));
        MoveTo(Inside(button));
        clock.Advance(749);
        EXPECT_FALSE(help.Tip()->isVisible());
        clock.Advance(1);
        EXPECT_TRUE(help.Tip()->isVisible());
        EXPECT_EQ(help.Tip()->GetText(), button->toolTip());
        QHelpEvent qtTip(QEvent::ToolTip, QPoint(5, 5), Inside(button));
        QApplication::sendEvent(button, &qtTip);
        EXPECT_FALSE(QToolTip::isVisible());
        MoveTo(window.mapToGlobal(QPoint(290, 90)));
        EXPECT_FALSE(help.Tip()->isVisible());
    }
}

TEST_F(TipFixture, TextWrapsAtTheMaximumWidthAndTipStaysOnScreen)
{
    const QString longText = QStringLiteral("word ").repeated(200);
    DelayedOver(left, longText);
    EXPECT_LE(tip.width(), 400 - 1 + 8);
    EXPECT_GT(tip.height(), 3 * tip.fontMetrics().height());
    clock.Advance(750);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(screen.contains(tip.geometry())) << "tip must not leave the screen";

    // Near the bottom right corner the tip moves left to the edge and above the cursor.
    tip.Hide();
    QWidget other;
    const QPoint corner(screen.right() - 5, screen.bottom() - 5);
    clock.SetCursorPos(corner);
    tip.ShowDelayed(&other, corner.x(), corner.y(), QStringLiteral("three\r\nshort\r\nlines"), 400);
    EXPECT_GE(tip.height(), 3 * tip.fontMetrics().height()) << "CR LF breaks lines";
    clock.Advance(750);
    ASSERT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.geometry().right(), screen.right());
    EXPECT_EQ(tip.geometry().bottom(), corner.y() - 20 - 1);
}

TEST_F(TipFixture, OverlongTextIsCutToTheBuffer)
{
    tip.ShowNow(0, 0, QString(10000, QLatin1Char('x')), 400);
    EXPECT_EQ(tip.GetText().size(), CToolTipCtrlEx::kTextBufferSize - 1);
}

} // namespace

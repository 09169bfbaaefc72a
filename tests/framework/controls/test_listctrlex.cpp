/*
 * Checks the list control's cell texts, bar painting, selection, scrolling and row values by
 * calling it directly and by sending it key and mouse events. ListFixture builds a new parent and
 * a three-column list with room for five rows before each test, and Fill adds numbered rows. The
 * control posts its notifications, so Parent::Codes first runs the event loop, then hands over
 * what arrived and empties the record. Tests therefore also call Codes just to drop earlier
 * notifications before the step they want to observe. Colours are read from an image of the
 * viewport, whose coordinates match those of CellRect.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "framework/controls/listctrlex.h"
#include "platform/messages.h"

namespace {

// The list's parent: records the posted notifications (code, list).
class Parent : public QWidget {
public:
    Parent() { vnt::RegisterMessageTarget(this); }
    std::vector<std::pair<int, vnt::LPARAM>> received;

    std::vector<int> Codes()
    {
        // Without running the event loop first, notifications still in the queue would be missed
        // here and turn up in the next call.
        QCoreApplication::processEvents();
        std::vector<int> codes;
        for (auto& r : received)
            codes.push_back(r.first);
        received.clear();
        return codes;
    }

protected:
    bool event(QEvent* e) override
    {
        if (const auto* m = vnt::AsWindowMessage(e)) {
            if (m->msg == UWM_LSTCTRLEX_NOTIFICATION)
                received.emplace_back(static_cast<int>(m->wParam), m->lParam);
            return true;
        }
        return QWidget::event(e);
    }
};

// Counts paints of the row area.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint go on to the viewport; true would swallow it and the rows
        // would not be drawn.
        return false;
    }
};

struct ListFixture : ::testing::Test {
    Parent parent;
    // The parent owns the list and deletes it together with itself, after the test body's own
    // local objects are gone.
    CListCtrlEx* list = new CListCtrlEx(&parent);

    void SetUp() override
    {
        parent.resize(400, 300);
        list->InsertColumn(QStringLiteral("Name"), 100, 0);
        list->InsertColumn(QStringLiteral("Level"), 150, 1);
        // The difference between list and viewport height is what the frame takes. It is measured,
        // not assumed, so that five rows fit exactly; the header is not part of it, because it
        // lies inside the viewport and is added separately.
        list->InsertColumn(QStringLiteral("Note"), 100, 2);
        // Room for exactly five rows below the header.
        const int frame = list->height() - list->viewport()->height();
        list->setGeometry(0, 0, 300, CListCtrlEx::kHeaderHeight + 5 * list->GetRowHeight() + frame);
        parent.show();
        QCoreApplication::processEvents();
    }
    void Fill(int n)
    {
        for (int i = 0; i < n; ++i)
            list->InsertItem(QStringLiteral("row %1").arg(i));
        // Drops whatever the inserts posted, so a test starts with an empty record.
        parent.Codes();
    }
    void Key(int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list, &e);
    }
    QPoint RowPoint(int visibleIndex) const
    {
        // The point is in viewport coordinates, 2 pixels below the row's top edge. The index
        // counts from the top visible row, so with the list scrolled to 4, index 1 means row 5.
        return QPoint(20, CListCtrlEx::kHeaderHeight + visibleIndex * list->GetRowHeight() + 2);
    }
    void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        // The button also stands for the buttons held, except on a release. A move with NoButton
        // is therefore a plain hover, and one with LeftButton a drag.
        QMouseEvent e(type, QPointF(at), QPointF(list->viewport()->mapToGlobal(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &e);
    }
    QImage Render()
    {
        // RGB32 has no transparency, so the pixels read back compare equal to opaque colours.
        QImage img(list->viewport()->size(), QImage::Format_RGB32);
        list->viewport()->render(&img);
        return img;
    }
};

TEST(ListBars, PercentCellsAreBars)
{
    // A leading percent sign makes a cell a bar, and the number is held between 0 and 100. A
    // missing number counts as 0, and text after the number is ignored.
    struct Case {
        const char* cell;
        bool bar;
        int percent;
    } cases[] = {
        {"%75", true, 75}, {"%250", true, 100},  {"%100", true, 100}, {"%0", true, 0},    {"%", true, 0},
        {"%-5", true, 0},  {"%50 dB", true, 50}, {"75%", false, 0},   {"text", false, 0}, {"", false, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows whether ParseBar really stored a value, as even 0 is a valid
        // result.
        int percent = -1;
        EXPECT_EQ(CListCtrlEx::ParseBar(QString::fromLatin1(c.cell), &percent), c.bar) << c.cell;
        if (c.bar) {
            EXPECT_EQ(percent, c.percent) << c.cell;
        }
    }
    // The bar keeps one pixel clear on each side, so a cell of 200 by 13 leaves 198 by 11. 75
    // percent of 198 is 148.5, cut to 148.
    EXPECT_EQ(CListCtrlEx::BarRect(QRect(100, 20, 200, 13), 75), QRect(101, 21, 148, 11));
    EXPECT_EQ(CListCtrlEx::BarRect(QRect(100, 20, 200, 13), 100), QRect(101, 21, 198, 11));
}

TEST_F(ListFixture, RowsAndBarsArePaintedInTheirColours)
{
    list->InsertItem(QStringLiteral("plain\t%75\tC"));
    list->InsertItem(QStringLiteral("full\t%250"), -1, true, vnt::RGB(0, 200, 0));
    list->InsertItem(QStringLiteral("chosen\t%40"));
    list->SetCurSel(2);
    const QImage img = Render();
    const QPalette pal = list->palette();
    const QColor highlight = pal.color(QPalette::Active, QPalette::Highlight);
    const QColor base = pal.color(QPalette::Active, QPalette::Base);
    const QColor green(0, 200, 0);

    // Probes sit on both sides of the expected bar end. In a cell 150 pixels wide a 75 percent bar
    // is 148 * 75 / 100 = 111 pixels long, so 70 percent (offset 105) is inside and 80 percent
    // (offset 120) is outside.
    auto at = [&](int row, int percentOfCell) {
        const QRect cell = list->CellRect(row, 1);
        return img.pixelColor(cell.left() + cell.width() * percentOfCell / 100, cell.center().y());
    };
    // Unselected: the bar in the highlight colour, the rest in the row's colour or the background.
    EXPECT_EQ(at(0, 70), highlight);
    EXPECT_EQ(at(0, 80), base);
    EXPECT_EQ(at(1, 97), highlight) << "above 100 the bar is full";
    // One pixel in from the corner lies clear of the text, so the row's own colour is what shows.
    EXPECT_EQ(img.pixelColor(list->CellRect(1, 0).left() + 1, list->CellRect(1, 0).top() + 1), green);
    // Selected: the bar in the highlight text colour on the highlight colour.
    EXPECT_EQ(at(2, 30), pal.color(QPalette::Active, QPalette::HighlightedText));
    EXPECT_EQ(at(2, 60), highlight);
    // Below the last row: the window colour.
    EXPECT_EQ(img.pixelColor(5, img.height() - 2), base);
}

TEST_F(ListFixture, SetItemTextReplacesOneCell)
{
    // Cells are split at tabs. Writing past a row's last cell fills the gap with empty cells, and
    // clearing the last cell drops its tab. Column -1 replaces the whole row, tabs included, while
    // 3 is outside the three columns and is ignored.
    struct Case {
        const char* before;
        int column;
        const char* text;
        const char* after;
    } cases[] = {
        {"A", 2, "X", "A\t\tX"},  {"A\tB\tC", 1, "Y", "A\tY\tC"},           {"A\tB\tC", 2, "", "A\tB"},
        {"A\tB", 0, "Z", "Z\tB"}, {"A\tB", -1, "whole\trow", "whole\trow"}, {"A\tB", 3, "beyond", "A\tB"},
    };
    for (const Case& c : cases) {
        list->InsertItem(QString::fromLatin1(c.before), 0);
        list->SetItemText(QString::fromLatin1(c.text), 0, c.column);
        EXPECT_EQ(list->GetItemText(0), QString::fromLatin1(c.after)) << c.before << " col " << c.column;
        // Removing the row leaves each case an empty list to start from, and the count of 0
        // checked at the end depends on it.
        list->DeleteItem(0);
    }
    list->SetItemText(QStringLiteral("x"), 5, 0); // no such row: nothing happens
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(ListFixture, UnchangedCellCausesNoRepaint)
{
    list->InsertItem(QStringLiteral("A\t%10\tC"));
    // Paints still due from the insert must happen before the counter is installed, or they would
    // be counted as well.
    QCoreApplication::processEvents();
    PaintCounter counter;
    list->viewport()->installEventFilter(&counter);
    list->SetItemText(QStringLiteral("%10"), 0, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    list->SetItemText(QStringLiteral("%20"), 0, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(list->GetItemText(0), QStringLiteral("A\t%20\tC"));
}

TEST_F(ListFixture, SelectionFollowsItsRecordThroughInsertsAndDeletes)
{
    Fill(4);
    list->SetCurSel(2);
    EXPECT_EQ(parent.Codes(), std::vector<int>{CListCtrlEx::kSelectionChanged});

    // The selected index moves so that it keeps pointing at "row 2": 2 becomes 3 here, stays at 3
    // after the append, becomes 4 when a row goes in at the selection and returns to 3 when row 0
    // is deleted.
    list->InsertItem(QStringLiteral("new first"), 0);
    EXPECT_EQ(list->GetItemText(list->GetCurSel()), QStringLiteral("row 2"));
    list->InsertItem(QStringLiteral("appended"));
    list->InsertItem(QStringLiteral("at selection"), list->GetCurSel());
    EXPECT_EQ(list->GetItemText(list->GetCurSel()), QStringLiteral("row 2"));
    list->DeleteItem(0);
    EXPECT_EQ(list->GetItemText(list->GetCurSel()), QStringLiteral("row 2"));
    list->DeleteItem(list->GetCurSel() + 1);
    // There is no row 99, so nothing is deleted.
    list->DeleteItem(99);
    EXPECT_EQ(list->GetItemText(list->GetCurSel()), QStringLiteral("row 2"));
    EXPECT_TRUE(parent.Codes().empty()) << "the same record stays selected";
}

TEST_F(ListFixture, DeletingTheSelectedRowLeavesNoSelection)
{
    Fill(3);
    list->SetCurSel(1);
    parent.Codes();
    list->DeleteItem(1);
    EXPECT_EQ(list->GetCurSel(), -1) << "no other record silently takes its place";
    EXPECT_EQ(parent.Codes(), std::vector<int>{CListCtrlEx::kSelectionChanged});

    list->SetCurSel(1); // now the last row
    parent.Codes();
    list->DeleteItem(1);
    EXPECT_EQ(list->GetCurSel(), -1) << "never an index past the end";
    EXPECT_EQ(parent.Codes(), std::vector<int>{CListCtrlEx::kSelectionChanged});

    // The last remaining row, unselected: the list reports the empty selection.
    list->DeleteItem(0);
    EXPECT_EQ(list->GetCurSel(), -1);
    // The record is read directly because Codes would discard the list pointer that came with the
    // code. The reference sees what arrives during the next line.
    const auto& r = parent.received;
    QCoreApplication::processEvents();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].first, CListCtrlEx::kSelectionChanged);
    EXPECT_EQ(r[0].second, reinterpret_cast<vnt::LPARAM>(list));
}

TEST_F(ListFixture, KeysMoveTheSelectionWithinLimits)
{
    Fill(20);
    ASSERT_EQ(list->GetCountPerPage(), 5);
    // Each step starts from the selection the one before left. With nothing selected, down goes to
    // row 0; page down adds 5, taking 1 to 6, and page up takes 19 to 14. At either end the
    // selection stays put.
    struct Step {
        int key;
        int selection;
    } steps[] = {
        {Qt::Key_Down, 0},  {Qt::Key_Down, 1},    {Qt::Key_PageDown, 6}, {Qt::Key_Up, 5}, {Qt::Key_End, 19},
        {Qt::Key_Down, 19}, {Qt::Key_PageUp, 14}, {Qt::Key_Home, 0},     {Qt::Key_Up, 0},
    };
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(list->GetCurSel(), s.selection) << "key " << s.key;
        const int top = list->GetTopIndex();
        EXPECT_TRUE(s.selection >= top && s.selection < top + list->GetCountPerPage()) << "selection visible";
        EXPECT_EQ(list->verticalScrollBar()->value(), top);
    }

    // The limit is the highest index that can be selected, and it holds for keys and for SetCurSel
    // alike.
    list->SetSelectionLimit(3);
    Key(Qt::Key_End);
    EXPECT_EQ(list->GetCurSel(), 3);
    list->SetCurSel(10);
    EXPECT_EQ(list->GetCurSel(), 3);
    parent.Codes();
    Key(Qt::Key_Down);
    EXPECT_TRUE(parent.Codes().empty()) << "no change, no notification";

    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    // Qt events start out accepted, so the flag is cleared first; otherwise the check could not
    // tell an ignored key from a handled one.
    left.setAccepted(false);
    QApplication::sendEvent(list, &left);
    EXPECT_FALSE(left.isAccepted()) << "other keys pass on";

    list->setEnabled(false);
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    // Home would move the selection from 3 to 0 in an enabled list. Here the key is accepted but
    // has no effect.
    home.setAccepted(false);
    QApplication::sendEvent(list, &home);
    EXPECT_TRUE(home.isAccepted()) << "a disabled list swallows keys";
    EXPECT_EQ(list->GetCurSel(), 3);
}

TEST_F(ListFixture, ScrollBarMovesTheRowsShown)
{
    Fill(20);
    // 20 rows less the 5 visible ones leave 15 as the highest top row.
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 15);
    list->verticalScrollBar()->setValue(7);
    EXPECT_EQ(list->GetTopIndex(), 7);
    // Row 2 lies above the view, so the list scrolls up just until that row is on top.
    list->SetCurSel(2);
    EXPECT_EQ(list->GetTopIndex(), 2);
    // Deleting rows never leaves the view scrolled past the end.
    for (int i = 0; i < 17; ++i)
        list->DeleteItem(0);
    EXPECT_EQ(list->GetTopIndex(), 0);
}

TEST_F(ListFixture, MouseSelectsAndDoubleClicksNotify)
{
    Fill(20);
    list->verticalScrollBar()->setValue(4);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, RowPoint(1));
    EXPECT_EQ(list->GetCurSel(), 5);
    EXPECT_TRUE(list->hasFocus());
    Mouse(QEvent::MouseMove, Qt::LeftButton, RowPoint(3));
    EXPECT_EQ(list->GetCurSel(), 7);
    // During a drag a point over the header counts as the top visible row, 4; a press there
    // selects nothing, as the end of the test shows.
    Mouse(QEvent::MouseMove, Qt::LeftButton, QPoint(20, CListCtrlEx::kHeaderHeight - 4));
    EXPECT_EQ(list->GetCurSel(), 4) << "just above the rows is still the top row";
    Mouse(QEvent::MouseMove, Qt::LeftButton, RowPoint(3));
    EXPECT_EQ(list->GetCurSel(), 7);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, RowPoint(3));
    Mouse(QEvent::MouseMove, Qt::NoButton, RowPoint(0));
    EXPECT_EQ(list->GetCurSel(), 7) << "moves select only while the button is held";
    parent.Codes();

    // Row 2 of the view is row 6, while 7 stays selected. A double click posts its own code
    // without changing the selection, and one on the header posts nothing.
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, RowPoint(2));
    Mouse(QEvent::MouseButtonDblClick, Qt::RightButton, RowPoint(2));
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(20, 5)); // header
    EXPECT_EQ(parent.Codes(), (std::vector<int>{CListCtrlEx::kLeftDoubleClick, CListCtrlEx::kRightDoubleClick}));

    Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(20, 5));
    EXPECT_EQ(list->GetCurSel(), 7) << "the header selects nothing";
}

TEST_F(ListFixture, RowColoursAndItemValues)
{
    Fill(4);
    list->SetItemColor(0, true, vnt::RGB(255, 0, 0));
    list->SetItemColor(2, true, vnt::RGB(0, 0, 255));
    // Index -1 colours row 0, so this replaces the red set two lines above.
    list->SetItemColor(-1, true, vnt::RGB(1, 2, 3));
    vnt::COLORREF c = 0;
    EXPECT_TRUE(list->GetItemColor(0, &c));
    EXPECT_EQ(c, vnt::RGB(1, 2, 3));
    EXPECT_FALSE(list->GetItemColor(1, &c));
    EXPECT_TRUE(list->GetItemColor(2, &c));
    EXPECT_FALSE(list->GetItemColor(3, &c));
    // The search begins after the given index, so -1 covers the whole list, and -1 comes back when
    // no coloured row is left.
    EXPECT_EQ(list->GetNextColoredItem(-1), 0);
    EXPECT_EQ(list->GetNextColoredItem(0), 2);
    EXPECT_EQ(list->GetNextColoredItem(2), -1);

    list->SetItemData(0xDEADBEEF, 3);
    // The value comes first and the row second. Row 9 does not exist, so nothing is stored and
    // reading it gives 0.
    list->SetItemData(1, 9);
    EXPECT_EQ(list->GetItemData(3), 0xDEADBEEFu);
    EXPECT_EQ(list->GetItemData(9), 0u);

    // The row trades places with the one below it; the last row has none, so the move is refused
    // with false.
    EXPECT_TRUE(list->MoveItemDown(0));
    EXPECT_EQ(list->GetItemText(1), QStringLiteral("row 0"));
    EXPECT_FALSE(list->MoveItemDown(3));
}

} // namespace

/*
 * Drives the hex editor with synthetic key and mouse events and checks its caret, scroll position,
 * bytes and line texts. The caret counts nibbles, so a line of 16 bytes spans 32 caret positions,
 * and the expected numbers follow from that. Tests that depend on scrolling build an Editor, which
 * fixes ten visible lines; Cell turns a row and column into viewport pixels for Mouse. Tests of
 * texts and bytes alone use a bare control after Setup and show no window. Notifications reach
 * Parent only once the event loop runs, so they are read after processEvents.
 */
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <array>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

#include "framework/controls/hexeditctrl.h"
#include "platform/messages.h"
#include "tests/support/testenv.h"

namespace {

// The editor's parent: records the posted WM_COMMAND notifications.
class Parent : public QWidget {
public:
    Parent() { vnt::RegisterMessageTarget(this); }
    std::vector<std::pair<vnt::WPARAM, vnt::LPARAM>> commands;

protected:
    bool event(QEvent* e) override
    {
        // Any window message ends here, but just kWmCommand is stored. Other events, such as show
        // and resize, have to go on to QWidget, or the parent would stop behaving as a widget.
        if (const auto* m = vnt::AsWindowMessage(e)) {
            if (m->msg == CHexEditCtrl::kWmCommand)
                commands.emplace_back(m->wParam, m->lParam);
            return true;
        }
        return QWidget::event(e);
    }
};

void Key(CHexEditCtrl& ed, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The event is sent, not posted, so the editor has handled it by the time Key returns. Keys
    // that change nothing, such as G or Space, must be accepted as well.
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(&ed, &press);
    EXPECT_TRUE(press.isAccepted()) << key;
}

void Mouse(CHexEditCtrl& ed, QEvent::Type type, QPoint pt)
{
    // Qt separates the button that caused an event from the buttons held during it. A release
    // names the left button but holds none; a move names none but is always sent here with left
    // held, even after a release.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(pt), QPointF(pt), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(ed.viewport(), &e);
}

// The middle of the character cell at (row relative to the first visible line, column).
QPoint Cell(const CHexEditCtrl& ed, int row, int column)
{
    // The half-cell offset keeps the point off the cell borders. Rows outside the view are
    // allowed: row -1 gives a y above the viewport and row 12 one below a ten-line view, which is
    // how the scrolling clicks are made.
    return QPoint(column * ed.GetCharWidth() + ed.GetCharWidth() / 2,
                  row * ed.GetLineHeight() + ed.GetLineHeight() / 2);
}

void Click(CHexEditCtrl& ed, int row, int column)
{
    // The release matters as much as the press: it ends the drag, so that a later move does not
    // carry the caret along.
    Mouse(ed, QEvent::MouseButtonPress, Cell(ed, row, column));
    Mouse(ed, QEvent::MouseButtonRelease, Cell(ed, row, column));
}

std::vector<std::uint8_t> Bytes(const CHexEditCtrl& ed)
{
    // GetBytes places each byte at its own data offset in the destination, so the buffer has to
    // span the whole data.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(ed.GetSize()));
    ed.GetBytes(out.data(), 0, ed.GetSize());
    return out;
}

// An editor of `size` bytes, 16 a line, shown with exactly ten visible lines.
struct Editor {
    Parent parent;
    // The parent owns the editor and deletes it, so there is no delete here. The parent member
    // must stay declared first, because members are built in that order.
    CHexEditCtrl* ed = new CHexEditCtrl(&parent);

    explicit Editor(int size)
    {
        ed->Setup(size, 16, 30);
        parent.resize(600, 400);
        // The frame takes its width at the top and at the bottom, hence twice frameWidth on top of
        // ten line heights. The 2 spare pixels are too few for an eleventh line; the table of
        // edits asserts the ten.
        ed->setGeometry(0, 0, 560, 10 * ed->GetLineHeight() + 2 * ed->frameWidth() + 2);
        parent.show();
        QCoreApplication::processEvents();
    }
};

// One user action: a key, or a click on a cell given as (row relative to the view, column).
struct Step {
    // A nonzero key makes the step a key press and row and column are ignored; zero makes it a
    // click and mods is ignored.
    int key = 0;
    int row = 0;
    int column = 0;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};
Step K(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    return Step{key, 0, 0, mods};
}
Step C(int row, int column)
{
    return Step{0, row, column, Qt::NoModifier};
}

// Hex columns of the 368-byte RAM (three address digits): byte b's high nibble, low nibble, blank.
constexpr int Hi(int b)
{
    // A line starts with "0x", three digits and two blanks, which is 7 columns, and each byte then
    // takes 3. Byte 2 therefore has its high nibble in column 13, its low nibble in 14 and its
    // blank in 15.
    return 7 + 3 * b;
}
constexpr int Lo(int b)
{
    return 8 + 3 * b;
}
constexpr int Blank(int b)
{
    return 9 + 3 * b;
}

} // namespace

TEST(HexEditCtrl, SetupLinesAndAddresses)
{
    // Lines round up, so 20 bytes at 16 a line make 2. The digits follow from the size, not from
    // the last address: 256 is 0x100 and needs three, although its last byte sits at 0xFF. The
    // last line of 368 bytes starts at 22 * 16 = 352, or 0x160.
    struct Case {
        int size, bytesPerLine;
        int lines, digits;
        int lastLine;
        const char* lastLineStart;
    } cases[] = {
        {368, 16, 23, 3, 22, "0x160  00 "}, // the 802.15.4 transceiver's RAM
        {768, 16, 48, 3, 47, "0x2F0  00 "},
        {256, 16, 16, 3, 15, "0x0F0  00 "},
        {20, 16, 2, 2, 1, "0x10  00 "}, // a last, partial line shows zeros past the data
        {1, 16, 1, 1, 0, "0x0  00 "},
        {0, 16, 0, 0, 0, ""},
        {20, 0, 0, 0, 0, ""}, // no bytes per line: no data at all
        {-4, 16, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        CHexEditCtrl ed;
        ed.Setup(c.size, c.bytesPerLine, 30);
        EXPECT_EQ(ed.GetLineCount(), c.lines) << c.size;
        EXPECT_EQ(ed.GetAddressDigits(), c.digits) << c.size;
        const QString start = QLatin1String(c.lastLineStart);
        EXPECT_EQ(ed.GetLineText(c.lastLine).left(start.size()), start) << c.size;
        // The index one past the last line must give an empty text instead of failing.
        EXPECT_EQ(ed.GetLineText(c.lines), QString()) << c.size;
    }

    CHexEditCtrl ed;
    ed.Setup(4, 4, 10);
    const std::uint8_t bytes[] = {0xDE, 0xAD, 0xBE, 0xEF};
    ed.SetBytes(bytes, 0, 4);
    ed.SetLineLabel(QStringLiteral("RAM"), 0);
    EXPECT_EQ(ed.GetLineText(0), QStringLiteral("0x0  DE AD BE EF  RAM"));
}

TEST(HexEditCtrl, LabelsKeepToTheirWidthAndLines)
{
    CHexEditCtrl ed;
    ed.Setup(368, 16, 30);
    ed.SetLineLabel(QStringLiteral("TXFIFO (first)"), 0);
    EXPECT_TRUE(ed.GetLineText(0).endsWith(QLatin1String("00  TXFIFO (first)")));
    ed.SetLineLabel(QString(31, QLatin1Char('x')), 0); // longer than the label width: ignored
    EXPECT_TRUE(ed.GetLineText(0).endsWith(QLatin1String(" TXFIFO (first)")));
    ed.SetLineLabel(QString(30, QLatin1Char('y')), 5);
    EXPECT_TRUE(ed.GetLineText(5).endsWith(QString(30, QLatin1Char('y'))));
    ed.SetLineLabel(QStringLiteral("KEY0"), -3); // a negative line is line 0
    EXPECT_TRUE(ed.GetLineText(0).endsWith(QLatin1String(" KEY0")));
    ed.SetLineLabel(QStringLiteral("NONE"), 23); // no such line
    for (int line = 0; line < ed.GetLineCount(); ++line)
        EXPECT_FALSE(ed.GetLineText(line).contains(QLatin1String("NONE")));
}

TEST(HexEditCtrl, BytesInAndOutStayInsideTheData)
{
    const std::uint8_t source[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The first source byte belongs to the given offset, even a negative one. With offset -2 and
    // count 5, source bytes 1 and 2 fall before the data and are skipped, so 3, 4 and 5 land at
    // offsets 0 to 2.
    struct SetCase {
        int offset, count;
        std::array<std::uint8_t, 8> data;
    } sets[] = {
        {0, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {6, 10, {0, 0, 0, 0, 0, 0, 1, 2}}, // cut at the end of the data
        {-2, 5, {3, 4, 5, 0, 0, 0, 0, 0}}, // the part from offset 0 on
        {8, 2, {}},
        {0, 0, {}},
        {3, -1, {}},
    };
    for (const SetCase& c : sets) {
        CHexEditCtrl ed;
        ed.Setup(8, 8, 0);
        ed.SetBytes(source, c.offset, c.count);
        // The buffer is longer than the 8 data bytes and filled with 0xEE, so a write past the end
        // of the data shows up in the last four places.
        std::array<std::uint8_t, 12> out;
        out.fill(0xEE);
        ed.GetBytes(out.data(), 0, 12);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(out[i], i < 8 ? c.data[i] : 0xEE) << c.offset << "+" << c.count << " [" << i << "]";
    }

    // Here the buffer lines up with the data, not with the offset: asking for 3 bytes from offset
    // 2 writes places 2 to 4 and leaves 0 and 1 alone. Offset -3 with count 5 ends at 2, so places
    // 0 and 1 are written.
    struct GetCase {
        int offset, count;
        int first, last; // destination bytes written, [first, last)
    } gets[] = {
        {2, 3, 2, 5}, {6, 100, 6, 8}, {-3, 5, 0, 2}, {9, 2, 0, 0}, {0, -1, 0, 0},
    };
    CHexEditCtrl ed;
    ed.Setup(8, 8, 0);
    ed.SetBytes(source, 0, 8);
    for (const GetCase& c : gets) {
        std::array<std::uint8_t, 12> out;
        out.fill(0xEE);
        ed.GetBytes(out.data(), c.offset, c.count);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(out[i], i >= c.first && i < c.last ? source[i] : 0xEE) << c.offset << "+" << c.count;
    }

    CHexEditCtrl empty; // no Setup: no data to copy in or out
    std::uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    empty.SetBytes(source, 0, 4);
    empty.GetBytes(out, 0, 4);
    EXPECT_EQ(out[0], 0xEE);
    // With no data the whole count is cut away, so the null source must not be read; the test just
    // has to survive the call.
    empty.SetBytes(nullptr, 0, 4);
}

TEST(HexEditCtrl, EditsAndCaretMoves)
{
    struct Case {
        const char* what;
        int size;
        std::vector<Step> steps;
        int caret;
        int firstLine;
        int byteIndex; // -1: no byte to check
        int byteValue;
    } cases[] = {
        {"digits overwrite high then low nibble", 368, {K(Qt::Key_A), K(Qt::Key_5)}, 2, 0, 0, 0xA5},
        {"keypad digits", 368, {K(Qt::Key_7, Qt::KeypadModifier), K(Qt::Key_C)}, 2, 0, 0, 0x7C},
        {"a key that is no hex digit does nothing", 368, {K(Qt::Key_G), K(Qt::Key_Space)}, 0, 0, 0, 0},
        {"left at the start stays", 368, {K(Qt::Key_Left), K(Qt::Key_Right), K(Qt::Key_Right)}, 2, 0, -1, 0},
        {"up and down move a line", 368, {K(Qt::Key_Down), K(Qt::Key_Down), K(Qt::Key_Up)}, 32, 0, -1, 0},
        {"up on the first line goes to nibble 0", 368, {K(Qt::Key_Right), K(Qt::Key_Up)}, 0, 0, -1, 0},
        {"end goes to the last nibble and shows it", 368, {K(Qt::Key_End)}, 735, 13, -1, 0},
        {"a digit at the last nibble stays there", 368, {K(Qt::Key_End), K(Qt::Key_F)}, 735, 13, 367, 0x0F},
        {"page down moves the visible lines", 368, {K(Qt::Key_PageDown)}, 320, 1, -1, 0},
        {"page down past the end",
         368,
         {K(Qt::Key_PageDown), K(Qt::Key_PageDown), K(Qt::Key_PageDown)},
         735,
         13,
         -1,
         0},
        {"home scrolls back", 368, {K(Qt::Key_End), K(Qt::Key_Home)}, 0, 0, -1, 0},
        {"page up scrolls back", 368, {K(Qt::Key_End), K(Qt::Key_PageUp)}, 415, 12, -1, 0},
        {"click on a low nibble", 368, {C(1, Lo(2))}, 37, 0, -1, 0},
        {"click on the blank after a byte", 368, {C(0, Blank(2))}, 6, 0, -1, 0},
        {"click on the address column", 368, {C(3, 0)}, 96, 0, -1, 0},
        {"click on the label", 368, {C(2, 80)}, 95, 0, -1, 0},
        {"click below the view scrolls", 368, {C(12, Hi(0))}, 384, 3, -1, 0},
        {"click above the view scrolls", 368, {K(Qt::Key_End), C(-1, Hi(1))}, 386, 12, -1, 0},
        {"click then type", 368, {C(4, Hi(15)), K(Qt::Key_9), K(Qt::Key_1)}, 160, 0, 79, 0x91},
        {"click past the data on a partial line", 20, {C(1, Hi(10))}, 39, 0, -1, 0},
        {"click below the last line", 20, {C(7, Lo(1))}, 35, 0, -1, 0},
        {"one byte: type two digits", 1, {K(Qt::Key_3), K(Qt::Key_C)}, 1, 0, 0, 0x3C},
        {"one byte: click on another byte", 1, {C(0, Hi(5))}, 1, 0, -1, 0},
        {"one byte: home and end", 1, {K(Qt::Key_End), K(Qt::Key_Home), K(Qt::Key_Down)}, 1, 0, -1, 0},
        {"no data: keys and clicks do nothing", 0, {K(Qt::Key_End), K(Qt::Key_A), C(2, Hi(3))}, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a new editor, so caret, scroll position and bytes start from zero.
        Editor f(c.size);
        ASSERT_EQ(f.ed->GetVisibleLines(), 10) << c.what;
        const int digits = f.ed->GetAddressDigits();
        for (const Step& s : c.steps) {
            // Clicks right of the address are shifted when the size needs fewer than three digits.
            // For 20 bytes there are two, so Hi(10) = 37 becomes 36; columns below 7 stay as they
            // are.
            if (s.key != 0)
                Key(*f.ed, s.key, s.mods);
            else // columns are given for three address digits
                Click(*f.ed, s.row, s.column + (s.column >= 7 ? digits - 3 : 0));
        }
        EXPECT_EQ(f.ed->GetCaret(), c.caret) << c.what;
        EXPECT_EQ(f.ed->GetFirstVisibleLine(), c.firstLine) << c.what;
        // The scroll bar has to agree with the editor even when a key or a click, not the bar,
        // caused the scrolling.
        EXPECT_EQ(f.ed->verticalScrollBar()->value(), c.firstLine) << c.what;
        if (c.byteIndex >= 0) {
            EXPECT_EQ(Bytes(*f.ed)[static_cast<std::size_t>(c.byteIndex)], c.byteValue) << c.what;
        }
    }
}

TEST(HexEditCtrl, DraggingWithTheButtonHeldMovesTheCaret)
{
    Editor f(368);
    Mouse(*f.ed, QEvent::MouseButtonPress, Cell(*f.ed, 0, Hi(0)));
    Mouse(*f.ed, QEvent::MouseMove, Cell(*f.ed, 11, Hi(1)));
    EXPECT_EQ(f.ed->GetCaret(), 11 * 32 + 2);
    EXPECT_EQ(f.ed->GetFirstVisibleLine(), 2);
    Mouse(*f.ed, QEvent::MouseButtonRelease, Cell(*f.ed, 9, Hi(1)));
    // The event still claims the left button is held, so the editor must remember the release
    // itself and not go by the event's buttons alone.
    Mouse(*f.ed, QEvent::MouseMove, Cell(*f.ed, 0, Hi(3)));
    EXPECT_EQ(f.ed->GetCaret(), 11 * 32 + 2); // released: a move no longer places it
}

TEST(HexEditCtrl, ClickBeforeTheFirstPaintAndTheParentIsTold)
{
    Parent parent;
    auto* ed = new CHexEditCtrl(&parent);
    bool clicked = false;
    QObject::connect(ed, &CHexEditCtrl::clicked, [&clicked] { clicked = true; });
    ed->resize(0, 0); // never shown or painted: no metric may be zero
    ed->Setup(368, 16, 30);
    Mouse(*ed, QEvent::MouseButtonPress, Cell(*ed, 0, Lo(2)));
    EXPECT_EQ(ed->GetCaret(), 5);
    EXPECT_TRUE(clicked);
    // The clicked signal has arrived at once, but the command is only posted and needs the event
    // loop to run.
    QCoreApplication::processEvents();
    ASSERT_EQ(parent.commands.size(), 1u);
    // The value packs 0x401 into the upper 16 bits and 101 into the lower ones; the second value
    // is the editor's own pointer.
    EXPECT_EQ(parent.commands[0].first, static_cast<vnt::WPARAM>((0x401 << 16) | 101));
    EXPECT_EQ(parent.commands[0].second, reinterpret_cast<vnt::LPARAM>(ed));
}

TEST(HexEditCtrl, BaseAddressShowsAtOnceAndWidensTheColumn)
{
    Editor f(256);
    std::vector<std::uint8_t> zeros(256, 0);
    f.ed->SetBytesWithBase(zeros.data(), 0, 256, 0x100);
    EXPECT_TRUE(f.ed->GetLineText(0).startsWith(QLatin1String("0x100  00 ")));
    EXPECT_TRUE(f.ed->GetLineText(15).startsWith(QLatin1String("0x1F0  00 ")));

    // A radio-SoC XDATA window: four address digits although the size needs three.
    f.ed->SetBytesWithBase(zeros.data(), 0, 0, 0xDF00);
    EXPECT_TRUE(f.ed->GetLineText(0).startsWith(QLatin1String("0xDF00  00 ")));
    EXPECT_TRUE(f.ed->GetLineText(15).startsWith(QLatin1String("0xDFF0  00 ")));
    EXPECT_EQ(f.ed->GetAddressDigits(), 4);
    Click(*f.ed, 0, 8 + 3); // byte 1's high nibble behind the wider address
    EXPECT_EQ(f.ed->GetCaret(), 2);
}

TEST(HexEditCtrl, ScrollBarFollowsTheLines)
{
    Editor f(368);
    QScrollBar* sb = f.ed->verticalScrollBar();
    EXPECT_EQ(sb->minimum(), 0);
    // 23 lines less the 10 visible ones leave 13 positions to scroll.
    EXPECT_EQ(sb->maximum(), 13);
    EXPECT_EQ(sb->pageStep(), 10);
    sb->setValue(5);
    EXPECT_EQ(f.ed->GetFirstVisibleLine(), 5);
    Click(*f.ed, 0, Hi(0)); // rows count from the first visible line
    EXPECT_EQ(f.ed->GetCaret(), 5 * 32);

    f.ed->Setup(16, 16, 30);
    EXPECT_EQ(sb->maximum(), 0);
    EXPECT_EQ(f.ed->GetFirstVisibleLine(), 0);
}

TEST(HexEditCtrl, RendersTheRamWithLabelsAndCaret)
{
    QWidget w;
    w.resize(580, 220);
    auto* ed = new CHexEditCtrl(&w);
    ed->setGeometry(0, 0, 580, 220);
    ed->Setup(368, 16, 30);
    std::vector<std::uint8_t> ram(368);
    // The values wrap at 256: byte 36 is 255 and byte 37 is 262 - 256 = 6.
    for (std::size_t i = 0; i < ram.size(); ++i)
        ram[i] = static_cast<std::uint8_t>(i * 7 + 3);
    ed->SetBytes(ram.data(), 0, 368);
    const std::pair<int, const char*> labels[] = {
        {0, "TXFIFO (first)"},
        {7, "TXFIFO (last)"},
        {8, "RXFIFO (first)"},
        {15, "RXFIFO (last)"},
        {16, "KEY0"},
        {17, "RXNONCE"},
        {18, "SABUF"},
        {19, "KEY1"},
        {20, "TXNONCE"},
        {21, "CBCSTATE"},
        {22, "IEEEADDR:PAN:SHORT"},
    };
    for (const auto& [line, text] : labels)
        ed->SetLineLabel(QString::fromLatin1(text), line);
    w.show();
    QCoreApplication::processEvents();
    Click(*ed, 2, Lo(5));
    ASSERT_EQ(ed->GetCaret(), 2 * 32 + 11);

    const QImage img = w.grab().toImage();
    const auto path = vnt::test::OutputDir() / "controls_hexedit.png";
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(img.save(QString::fromStdString(path.string()))) << path;

    // The caret's line is painted yellow past its text; the other lines keep the window colour.
    const QPoint inViewport = ed->viewport()->mapTo(&w, QPoint(ed->viewport()->width() - 4, 0));
    const int lineHeight = ed->GetLineHeight();
    EXPECT_EQ(img.pixelColor(inViewport + QPoint(0, 2 * lineHeight + lineHeight / 2)), QColor(255, 224, 0));
    EXPECT_EQ(img.pixelColor(inViewport + QPoint(0, 1 * lineHeight + lineHeight / 2)),
              ed->palette().color(QPalette::Active, QPalette::Base));
    // The caret cell is inverted: its top left corner shows the inverse of the yellow line.
    const QRect cell = ed->CaretCellRect();
    ASSERT_FALSE(cell.isEmpty());
    const QPoint corner = ed->viewport()->mapTo(&w, cell.topLeft());
    // Each channel is 255 minus that of the yellow (255, 224, 0), so green becomes 31. The corner
    // is probed because a digit's strokes could cover the middle of the cell.
    EXPECT_EQ(img.pixelColor(corner), QColor(0, 31, 255));
}

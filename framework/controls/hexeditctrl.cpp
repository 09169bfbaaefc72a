/*
 * Shows a block of bytes as lines of address, hex bytes and label, and lets the user overwrite it
 * digit by digit. Setup fixes the geometry and must come before bytes and labels, since it empties
 * both. Changes go into data_, labels_ or baseAddress_, from which RebuildLines makes lines_, the
 * text that paintEvent draws. The caret is a nibble index, two to a byte; keys and mouse both end
 * in PlaceCaret, which also scrolls. firstLine_ holds the scroll position, and the scroll bar is
 * kept in step with it.
 */
#include "framework/controls/hexeditctrl.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <bit>

#include "framework/controls/colorref.h"
#include "platform/messages.h"

namespace {

constexpr vnt::COLORREF kCaretLineColor = vnt::RGB(255, 224, 0);

// Rounds toward minus infinity, so that a point just above or left of the view is row or column -1.
int FloorDiv(int a, int b)
{
    // With b = 16, -1 and -16 give -1 and -17 gives -2; plain division would turn -1 into row 0.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int HexDigits(std::uint32_t v)
{
    int digits = 1;
    // The limit of 8 also keeps the shift below 32 bits, where it would be undefined. Zero counts
    // as one digit, 0x1F0 as three.
    while (digits < 8 && (v >> (4 * digits)) != 0)
        ++digits;
    return digits;
}

int HexDigitOfKey(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    if (key >= Qt::Key_A && key <= Qt::Key_F)
        return key - Qt::Key_A + 10;
    return -1;
}

// The part of [offset, offset + count) that lies inside [0, size); first >= last when none does.
void Overlap(int offset, int count, int size, long long* first, long long* last)
{
    *first = std::max<long long>(offset, 0);
    *last = std::min<long long>(static_cast<long long>(offset) + std::max(count, 0), size);
}

} // namespace

CHexEditCtrl::CHexEditCtrl(QWidget* parent) : QAbstractScrollArea(parent)
{
    QFont courier(QStringLiteral("Courier"), 10);
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    setFont(courier);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(1);
    // Metrics exist before the first paint: a click or a resize never divides by a zero size.
    UpdateMetrics();
    UpdateScrollBar();
}

CHexEditCtrl::~CHexEditCtrl() = default;

// Starts afresh with zero bytes, empty labels and no placed caret. A size or line length below 1
// leaves the control empty, with size_ at 0, the value the caret and key code tests before
// dividing by the line length. The base address is kept.
void CHexEditCtrl::Setup(int size, int bytesPerLine, int labelWidth)
{
    data_.clear();
    lines_.clear();
    labels_.clear();
    size_ = 0;
    lineCount_ = 0;
    addressDigits_ = 0;
    caret_ = 0;
    caretPlaced_ = false;
    firstLine_ = 0;
    bytesPerLine_ = std::max(bytesPerLine, 0);
    labelWidth_ = std::max(labelWidth, 0);
    if (size >= 1 && bytesPerLine >= 1) {
        size_ = size;
        // Rounded up, in 64 bits so that the sum cannot overflow: 20 bytes at 16 per line make 2
        // lines.
        lineCount_ = static_cast<int>((static_cast<long long>(size) + bytesPerLine - 1) / bytesPerLine);
        // Hex digits of the size itself, not of the last offset: 255 has 8 bits and gives 2
        // digits, 256 has 9 bits and gives 3.
        addressDigits_ = (3 + std::bit_width(static_cast<unsigned>(size))) / 4;
        // Whole lines are stored, so that RebuildLines can read every line in full. With 20 bytes
        // at 16 per line, 12 zero bytes follow the data; they are shown as 00, but the caret
        // cannot reach them.
        data_.assign(static_cast<std::size_t>(lineCount_) * static_cast<std::size_t>(bytesPerLine), 0);
        labels_.assign(static_cast<std::size_t>(lineCount_), QString());
    }
    RebuildLines();
    UpdateScrollBar();
    viewport()->update();
}

void CHexEditCtrl::SetBytes(const std::uint8_t* source, int offset, int count)
{
    long long first = 0;
    long long last = 0;
    // Bytes falling outside the block are dropped and the rest keep their places: offset -2 with
    // count 5 copies source[2] to source[4] into bytes 0 to 2.
    Overlap(offset, count, size_, &first, &last);
    if (source != nullptr && first < last)
        std::copy(source + (first - offset), source + (last - offset), data_.begin() + first);
    // Runs even when nothing was copied, so that a base set by SetBytesWithBase gets into the
    // lines.
    RebuildLines();
    if (count >= 1)
        viewport()->update();
}

void CHexEditCtrl::SetBytesWithBase(const std::uint8_t* source, int offset, int count, int base)
{
    // The base is taken before the lines are rebuilt, so the addresses shown match the bytes at once.
    baseAddress_ = base;
    SetBytes(source, offset, count);
}

void CHexEditCtrl::GetBytes(std::uint8_t* destination, int offset, int count) const
{
    long long first = 0;
    long long last = 0;
    Overlap(offset, count, size_, &first, &last);
    if (destination != nullptr && first < last)
        std::copy(data_.begin() + first, data_.begin() + last, destination + first);
}

void CHexEditCtrl::SetLineLabel(const QString& text, int line)
{
    // A negative line means the first one. A label longer than labelWidth_ is refused, not cut,
    // and the old one stays.
    line = std::max(line, 0);
    if (line >= lineCount_ || text.size() > labelWidth_)
        return;
    labels_[static_cast<std::size_t>(line)] = text;
    RebuildLines();
    viewport()->update();
}

QString CHexEditCtrl::GetLineText(int line) const
{
    return line >= 0 && line < lineCount_ ? lines_[static_cast<std::size_t>(line)] : QString();
}

// Makes all lines anew from bytes, labels and base, so it must follow every change to one of them.
// The column arithmetic of the caret depends on the layout built here: each byte takes three
// characters, two digits and a blank.
void CHexEditCtrl::RebuildLines()
{
    lines_.assign(static_cast<std::size_t>(lineCount_), QString());
    shownDigits_ = addressDigits_;
    if (lineCount_ == 0)
        return;
    // Addresses wrap at 32 bits; a base wider than the size's digits widens the column.
    const auto addressOf = [this](int line) {
        return static_cast<std::uint32_t>(baseAddress_) +
               static_cast<std::uint32_t>(line) * static_cast<std::uint32_t>(bytesPerLine_);
    };
    // The last line decides the width for all. With base 0xFFF0 and two lines of 16 bytes its
    // address is 10000, so the first line shows 0x0FFF0.
    shownDigits_ = std::max(addressDigits_, HexDigits(addressOf(lineCount_ - 1)));
    for (int line = 0; line < lineCount_; ++line) {
        QString text = QStringLiteral("0x") +
                       QString::number(addressOf(line), 16).toUpper().rightJustified(shownDigits_, QLatin1Char('0')) +
                       QStringLiteral("  ");
        const std::uint8_t* bytes = data_.data() + static_cast<std::size_t>(line) * bytesPerLine_;
        for (int i = 0; i < bytesPerLine_; ++i)
            text += QString::asprintf("%02X ", bytes[i]);
        text += QLatin1Char(' ');
        text += labels_[static_cast<std::size_t>(line)];
        lines_[static_cast<std::size_t>(line)] = text;
    }
}

void CHexEditCtrl::UpdateMetrics()
{
    const QFontMetrics fm(font());
    lineHeight_ = std::max(fm.height(), 1);
    charWidth_ = std::max(fm.horizontalAdvance(QLatin1Char('0')), 1);
    // Counts whole lines only, and at least one, so that a very low view still has a line for the
    // caret.
    visibleLines_ = std::max(viewport()->height() / lineHeight_, 1);
}

void CHexEditCtrl::UpdateScrollBar()
{
    QScrollBar* sb = verticalScrollBar();
    // Without the blocker, setting range or value would come back through scrollContentsBy.
    // Callers therefore set firstLine_ first and repaint themselves.
    const QSignalBlocker block(sb);
    sb->setRange(0, std::max(lineCount_ - visibleLines_, 0));
    sb->setPageStep(visibleLines_);
    sb->setValue(firstLine_);
}

// The base class is not called and the distances are ignored: the bar's value is the first line,
// and the view is painted anew rather than shifted.
void CHexEditCtrl::scrollContentsBy(int, int)
{
    const int pos = verticalScrollBar()->value();
    if (pos != firstLine_) {
        firstLine_ = pos;
        viewport()->update();
    }
}

QRect CHexEditCtrl::LineRect(int line) const
{
    return QRect(0, (line - firstLine_) * lineHeight_, viewport()->width(), lineHeight_);
}

QRect CHexEditCtrl::CaretCellRect() const
{
    if (!caretPlaced_ || size_ == 0)
        return QRect();
    const int nibblesPerLine = 2 * bytesPerLine_;
    const int row = caret_ / nibblesPerLine - firstLine_;
    // Tested against the height, not visibleLines_, because a partly visible bottom line is
    // painted too.
    if (row < 0 || row * lineHeight_ >= viewport()->height())
        return QRect();
    const int within = caret_ % nibblesPerLine;
    // Same spacing as in RebuildLines: nibble 5 of a line is the low digit of byte 2, 3 * 2 + 1 =
    // 7 columns after the first hex column.
    const int column = FirstHexColumn() + 3 * (within / 2) + (within & 1);
    // The extra pixel matches the x position of 1 at which paintEvent draws the text.
    return QRect(column * charWidth_ + 1, row * lineHeight_, charWidth_, lineHeight_);
}

// Takes a row counted from the first visible line, which may lie above or below the view, and a
// character column. It scrolls just far enough to show the row, then turns the point into a nibble
// index.
void CHexEditCtrl::PlaceCaret(int row, int column)
{
    if (size_ == 0)
        return;
    column = std::clamp(column, FirstHexColumn(), LastHexColumn());
    // The blank after a byte belongs to the next byte's high nibble.
    if ((column - FirstHexColumn()) % 3 == 2)
        ++column;
    int first = firstLine_;
    // With 10 visible lines, row 12 scrolls by 3 and becomes row 9, which is the same line of the
    // data.
    if (row >= visibleLines_) {
        first += row - (visibleLines_ - 1);
        row = visibleLines_ - 1;
    } else if (row < 0) {
        first += row;
        row = 0;
    }
    // At either end of the data scrolling stops here, and the caret stays on the edge row.
    first = std::clamp(first, 0, std::max(lineCount_ - visibleLines_, 0));
    const int line = std::min(first + row, lineCount_ - 1);
    const int c = column - FirstHexColumn();
    const long long nibble = 2LL * bytesPerLine_ * line + 2 * (c / 3) + (c % 3 == 1 ? 1 : 0);
    // A point on a last, partial line beyond the data lands on the last nibble.
    const int caret = static_cast<int>(std::min<long long>(nibble, 2LL * size_ - 1));

    // Taken before caret_ changes, because the old line has to lose its highlight when nothing
    // scrolls.
    const int oldLine = caret_ / (2 * bytesPerLine_);
    caret_ = caret;
    caretPlaced_ = true;
    if (first != firstLine_) {
        firstLine_ = first;
        UpdateScrollBar();
        viewport()->update();
    } else {
        viewport()->update(LineRect(oldLine));
        viewport()->update(LineRect(line));
    }
}

// The inverse of the arithmetic in PlaceCaret: the index becomes a row and column, so key moves
// scroll by the same rules as the mouse. Indexes outside the data go to the nearest end.
void CHexEditCtrl::MoveCaretTo(int nibble)
{
    if (size_ == 0)
        return;
    nibble = std::clamp(nibble, 0, 2 * size_ - 1);
    const int nibblesPerLine = 2 * bytesPerLine_;
    const int within = nibble % nibblesPerLine;
    PlaceCaret(nibble / nibblesPerLine - firstLine_, FirstHexColumn() + 3 * (within / 2) + (within & 1));
}

void CHexEditCtrl::paintEvent(QPaintEvent*)
{
    UpdateMetrics();
    QPainter p(viewport());
    p.setFont(font());
    const QPalette& pal = palette();
    const int width = viewport()->width();
    const int height = viewport()->height();
    p.fillRect(viewport()->rect(), pal.color(QPalette::Active, QPalette::Base));
    p.setPen(pal.color(QPalette::Active, QPalette::ButtonText));
    const int ascent = fontMetrics().ascent();
    // The caret's line is highlighted even before the caret is placed; only the cell waits for
    // caretPlaced_.
    const int caretLine = size_ > 0 ? caret_ / (2 * bytesPerLine_) : -1;
    for (int line = firstLine_, y = 0; line < lineCount_ && y < height; ++line, y += lineHeight_) {
        if (line == caretLine)
            p.fillRect(QRect(0, y, width, lineHeight_), vnt::ToQColor(kCaretLineColor));
        p.drawText(1, y + ascent, lines_[static_cast<std::size_t>(line)]);
    }
    const QRect cell = CaretCellRect();
    if (!cell.isEmpty()) {
        // XOR with white inverts the cell, so the digit stays readable on the highlight. It must
        // come after the text.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(cell, Qt::white);
    }
}

void CHexEditCtrl::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    UpdateMetrics();
    // A taller view has fewer scroll positions, so the first line may have to move up before the
    // bar is set.
    firstLine_ = std::clamp(firstLine_, 0, std::max(lineCount_ - visibleLines_, 0));
    UpdateScrollBar();
    viewport()->update();
}

void CHexEditCtrl::keyPressEvent(QKeyEvent* e)
{
    // Every key reaching the control is its own, also those it does nothing with.
    e->accept();
    if (size_ == 0)
        return;
    const int nibblesPerLine = 2 * bytesPerLine_;
    switch (e->key()) {
    case Qt::Key_Left: MoveCaretTo(caret_ - 1); return;
    case Qt::Key_Right: MoveCaretTo(caret_ + 1); return;
    case Qt::Key_Up: MoveCaretTo(caret_ - nibblesPerLine); return;
    // On the last line this passes the end and is clamped: with 20 bytes at 16 per line, nibble 36
    // goes to 39, the last one.
    case Qt::Key_Down: MoveCaretTo(caret_ + nibblesPerLine); return;
    case Qt::Key_PageUp: MoveCaretTo(caret_ - visibleLines_ * nibblesPerLine); return;
    case Qt::Key_PageDown: MoveCaretTo(caret_ + visibleLines_ * nibblesPerLine); return;
    case Qt::Key_Home: MoveCaretTo(0); return;
    case Qt::Key_End: MoveCaretTo(2 * size_ - 1); return;
    default: break;
    }
    const int digit = HexDigitOfKey(e->key());
    if (digit < 0)
        return;
    std::uint8_t& byte = data_[static_cast<std::size_t>(caret_ / 2)];
    // An even caret replaces the high digit, an odd one the low: on 3A, typing 7 and then C gives
    // 7A and 7C.
    byte = (caret_ & 1) == 0 ? static_cast<std::uint8_t>((byte & 0x0F) | (digit << 4))
                             : static_cast<std::uint8_t>((byte & 0xF0) | digit);
    RebuildLines();
    viewport()->update(LineRect(caret_ / nibblesPerLine));
    // Typing moves on to the next digit, across byte and line ends, and stays on the last nibble
    // at the end of the data.
    MoveCaretTo(caret_ + 1);
}

void CHexEditCtrl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    capturing_ = true;
    const QPoint pt = e->position().toPoint();
    // The caret is placed before listeners hear of the click.
    PlaceCaret(FloorDiv(pt.y(), lineHeight_), FloorDiv(pt.x(), charWidth_));
    Q_EMIT clicked();
    if (QWidget* parent = parentWidget())
        vnt::PostMessage(parent, kWmCommand, static_cast<vnt::WPARAM>((kNotifyClicked << 16) | kCtrlId),
                         reinterpret_cast<vnt::LPARAM>(this));
}

void CHexEditCtrl::mouseMoveEvent(QMouseEvent* e)
{
    if (!capturing_)
        return;
    const QPoint pt = e->position().toPoint();
    // Qt keeps sending moves to the pressed widget when the pointer leaves it, so dragging past
    // the top or bottom edge scrolls.
    PlaceCaret(FloorDiv(pt.y(), lineHeight_), FloorDiv(pt.x(), charWidth_));
}

void CHexEditCtrl::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        capturing_ = false;
}

void CHexEditCtrl::changeEvent(QEvent* e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // The scroll range depends on how many lines fit, so the metrics come first.
        UpdateMetrics();
        UpdateScrollBar();
    }
    if (e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange)
        viewport()->update();
}

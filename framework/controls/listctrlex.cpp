/*
 * Keeps columns and rows in two vectors and paints the part that starts at topRow_. Keys and mouse
 * both end in SetCurSel, which clamps the row, scrolls it into view and reports the change through
 * Notify. topRow_ and page_ tie painting, hit testing and the scroll bar together: UpdatePage
 * derives page_ from font and viewport, ClampTopRow limits topRow_, and UpdateScrollBar copies
 * both into the bar, so they run in that order after a resize. Methods with a redraw flag let a
 * caller change many rows and repaint once.
 */
#include "framework/controls/listctrlex.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <algorithm>
#include <qdrawutil.h>

#include "framework/controls/uifont.h"
#include "platform/messages.h"

const unsigned UWM_LSTCTRLEX_NOTIFICATION =
    vnt::RegisterWindowMessage("UWM_LSTCTRLEX_NOTIFICATION-{B591584D-6695-4b24-858C-64FFA4ECA4F5}");

CListCtrlEx::CListCtrlEx(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFont(vnt::ui::SansSerifFont(8));
    rowHeight_ = std::max(fontMetrics().height(), 1);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(1);
    SetCurSel(1);
    UpdateScrollBar();
}

CListCtrlEx::~CListCtrlEx() = default;

void CListCtrlEx::InsertColumn(const QString& title, int width, int index)
{
    auto col = std::make_unique<LISTCTRLEX_COLUMN>();
    col->title = title;
    col->width = width;
    // A negative index inserts in front and one past the end appends, unlike InsertItem, where a
    // negative index appends.
    index = std::clamp(index, 0, GetColumnCount());
    columns_.insert(columns_.begin() + index, std::move(col));
    LayoutColumns();
    viewport()->update();
}

// An index out of range removes the nearest end column. Row texts stay as they are, so cells
// behind the deleted column move under the next header to the left.
void CListCtrlEx::DeleteColumn(int index)
{
    if (columns_.empty())
        return;
    index = std::clamp(index, 0, GetColumnCount() - 1);
    columns_.erase(columns_.begin() + index);
    LayoutColumns();
    viewport()->update();
}

int CListCtrlEx::InsertItem(const QString& text, int index, bool hasColor, vnt::COLORREF color, bool redraw)
{
    auto row = std::make_unique<LISTCTRLEX_ROW>();
    row->text = text;
    row->hasColor = hasColor;
    row->color = color;
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    rows_.insert(rows_.begin() + index, std::move(row));
    // The selection stays on the same record.
    if (selection_ >= 0 && index <= selection_)
        ++selection_;
    // With redraw off the scroll range also stays as it was, so a batch of insertions needs a last
    // call that redraws.
    if (redraw) {
        UpdateScrollBar();
        viewport()->update();
    }
    return index;
}

// Sends a selection change when the selected record goes or the list becomes empty. A selection
// that merely moves up with its record, say from 5 to 4, is not reported.
void CListCtrlEx::DeleteItem(int row, bool redraw)
{
    if (row < 0 || row >= GetItemCount())
        return;
    rows_.erase(rows_.begin() + row);
    bool changed = false;
    if (selection_ > row) {
        --selection_;
    } else if (selection_ == row) {
        // The selected record is gone: select nothing rather than whatever row took its place.
        selection_ = -1;
        changed = true;
    }
    if (rows_.empty()) {
        selection_ = -1;
        changed = true;
    }
    // Comes before UpdateScrollBar, which copies topRow_ into the bar.
    ClampTopRow();
    if (redraw) {
        UpdateScrollBar();
        viewport()->update();
    }
    if (changed)
        Notify(kSelectionChanged);
}

// Swaps the row pointers, so text, colour and value travel together. The selection is an index and
// stays where it is.
bool CListCtrlEx::MoveItemDown(int row, bool redraw)
{
    if (row < 0 || row + 1 >= GetItemCount())
        return false;
    std::swap(rows_[row], rows_[row + 1]);
    if (redraw)
        viewport()->update();
    return true;
}

void CListCtrlEx::SetItemText(const QString& text, int row, int column, bool redraw)
{
    if (row < 0 || row >= GetItemCount() || column >= GetColumnCount())
        return;
    QString& rowText = rows_[row]->text;
    if (column < 0) {
        rowText = text;
    } else {
        QStringList cells = rowText.split(QLatin1Char('\t'));
        // Pads missing cells: writing "x" to column 3 of a row with cells a and b gives a, b, an
        // empty cell and x.
        while (cells.size() <= column)
            cells.append(QString());
        if (cells[column] == text)
            return;
        cells[column] = text;
        QString joined = cells.join(QLatin1Char('\t'));
        // Trailing empty cells are not stored, so emptying column 1 of a row with cells a and b
        // leaves just "a".
        while (joined.endsWith(QLatin1Char('\t')))
            joined.chop(1);
        rowText = joined;
    }
    if (redraw)
        viewport()->update();
}

QString CListCtrlEx::GetItemText(int row) const
{
    return row >= 0 && row < GetItemCount() ? rows_[row]->text : QString();
}

void CListCtrlEx::SetItemData(std::uint32_t value, int row)
{
    if (row >= 0 && row < GetItemCount())
        rows_[row]->itemData = value;
}

std::uint32_t CListCtrlEx::GetItemData(int row) const
{
    return row >= 0 && row < GetItemCount() ? rows_[row]->itemData : 0;
}

// Clamps rather than rejects, so callers may pass selection_ - page_ or a row below the last one.
// The limit is applied after the clamp, and an empty list gives -1. Selecting the current row
// again returns early, without scrolling or notifying.
void CListCtrlEx::SetCurSel(int row)
{
    const int count = GetItemCount();
    int sel = count == 0 ? -1 : std::clamp(row, 0, count - 1);
    if (selectionLimit_ >= 0 && sel > selectionLimit_)
        sel = selectionLimit_;
    if (sel == selection_)
        return;
    int top = topRow_;
    if (sel >= 0) {
        // Scrolls by the least amount that shows the row. With 100 rows, a page of 10 and top 0,
        // row 15 gives top 6, so rows 6 to 15 are visible. The last clamp avoids blank space below
        // the final row.
        top = std::min(top, sel);
        if (page_ > 0 && page_ < count)
            top = std::max(top, sel + 1 - page_);
        top = std::max(std::min(top, count - page_), 0);
    }
    const int old = selection_;
    selection_ = sel;
    // Without scrolling, just the old and new rows need repainting. RedrawItem ignores -1 because
    // RowRect returns an empty rectangle for it.
    if (top == topRow_) {
        RedrawItem(old);
        RedrawItem(sel);
    } else {
        topRow_ = top;
        UpdateScrollBar();
        viewport()->update();
    }
    Notify(kSelectionChanged);
}

// The row is marked while its index is still known; update() merely queues the repaint, which then
// finds the selection cleared. The notification goes out even if nothing was selected.
void CListCtrlEx::ClearSelection()
{
    RedrawItem(selection_);
    selection_ = -1;
    Notify(kSelectionChanged);
}

// With a negative row and hasColor false the rows lose their mark, so a later call with a negative
// row no longer reaches them.
void CListCtrlEx::SetItemColor(int row, bool hasColor, vnt::COLORREF color)
{
    if (row < 0) {
        for (auto& r : rows_) {
            if (r->hasColor) {
                r->hasColor = hasColor;
                r->color = color;
            }
        }
        viewport()->update();
    } else if (row < GetItemCount()) {
        rows_[row]->hasColor = hasColor;
        rows_[row]->color = color;
        RedrawItem(row);
    }
}

// On false, *color is left untouched; color may be null when just the answer matters.
bool CListCtrlEx::GetItemColor(int row, vnt::COLORREF* color) const
{
    if (row < 0 || row >= GetItemCount() || !rows_[row]->hasColor)
        return false;
    if (color)
        *color = rows_[row]->color;
    return true;
}

// Searches strictly behind the given row without wrapping round. Start with -1 and feed each
// result back in to visit the coloured rows in order.
int CListCtrlEx::GetNextColoredItem(int after) const
{
    for (int i = std::max(after + 1, 0); i < GetItemCount(); ++i)
        if (rows_[i]->hasColor)
            return i;
    return -1;
}

void CListCtrlEx::RedrawItem(int row)
{
    const QRect r = RowRect(row);
    if (!r.isEmpty())
        viewport()->update(r);
}

// Row topRow_ + page_ is included because it may be partly visible below the last full row. With
// top 5 and a row height of 13, row 7 starts at y = 16 + 2 * 13 = 42.
QRect CListCtrlEx::RowRect(int row) const
{
    if (row < topRow_ || row >= GetItemCount() || row > topRow_ + page_)
        return QRect();
    return QRect(0, kHeaderHeight + (row - topRow_) * rowHeight_, viewport()->width(), rowHeight_);
}

QString CListCtrlEx::GetColumnTitle(int column) const
{
    return column >= 0 && column < GetColumnCount() ? columns_[column]->title : QString();
}

QRect CListCtrlEx::HeaderRect(int column) const
{
    return column >= 0 && column < GetColumnCount() ? columns_[column]->headerRect : QRect();
}

QRect CListCtrlEx::CellRect(int row, int column) const
{
    const QRect r = RowRect(row);
    if (r.isEmpty() || column < 0 || column >= GetColumnCount())
        return QRect();
    const LISTCTRLEX_COLUMN& c = *columns_[column];
    return QRect(c.headerRect.left(), r.top(), c.pixelWidth, rowHeight_);
}

// The '%' alone decides that the cell is a bar, so "%" or "%abc" is a bar of 0 percent, as is
// "%-5".
bool CListCtrlEx::ParseBar(const QString& cell, int* percent)
{
    if (!cell.startsWith(QLatin1Char('%')))
        return false;
    // The leading decimal number, as atoi reads it.
    long long value = 0;
    int i = 1;
    bool negative = false;
    if (i < cell.size() && (cell[i] == QLatin1Char('-') || cell[i] == QLatin1Char('+')))
        negative = cell[i++] == QLatin1Char('-');
    // Stopping once the value exceeds 100 prevents overflow on long digit strings; "%250" ends at
    // 250 and is cut to 100.
    for (; i < cell.size() && cell[i].isDigit() && value <= 100; ++i)
        value = value * 10 + cell[i].digitValue();
    if (percent)
        *percent = negative ? 0 : static_cast<int>(std::min<long long>(value, 100));
    return true;
}

// In a cell 100 pixels wide, 50 percent gives 50 pixels, 48 after the inset. At 2 percent the
// inset leaves no width, and the result is an empty rectangle.
QRect CListCtrlEx::BarRect(const QRect& cell, int percent)
{
    percent = std::clamp(percent, 0, 100);
    const QRect bar =
        QRect(cell.left(), cell.top(), percent * cell.width() / 100, cell.height()).adjusted(1, 1, -1, -1);
    return bar.isValid() ? bar : QRect();
}

// Direct signal receivers run inside this call, so callers update the selection first. A list
// without a parent emits the signal alone.
void CListCtrlEx::Notify(int code)
{
    Q_EMIT notification(code);
    if (QWidget* parent = parentWidget())
        vnt::PostMessage(parent, UWM_LSTCTRLEX_NOTIFICATION, static_cast<vnt::WPARAM>(code),
                         reinterpret_cast<vnt::LPARAM>(this));
}

// The last column takes whatever width remains: widths 80, 60 and 50 in a 300 pixel viewport
// become 80, 60 and 160. Its requested width is kept and applies again once another column follows
// it.
void CListCtrlEx::LayoutColumns()
{
    int x = 0;
    const int total = viewport()->width();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        LISTCTRLEX_COLUMN& c = *columns_[i];
        c.pixelWidth = i + 1 == columns_.size() ? std::max(total - x, 0) : c.width;
        c.headerRect = QRect(x, 0, c.pixelWidth, kHeaderHeight);
        x += c.pixelWidth;
    }
}

// Counts whole rows below the header: a viewport 200 pixels high with rows of 13 gives 184 / 13 =
// 14. A viewport lower than the header gives 0.
void CListCtrlEx::UpdatePage()
{
    rowHeight_ = std::max(fontMetrics().height(), 1);
    page_ = std::max((viewport()->height() - kHeaderHeight) / rowHeight_, 0);
}

// With 50 rows and a page of 14 the top row is at most 36. The limit of 0 is applied last because
// the count minus the page is negative for a short list.
void CListCtrlEx::ClampTopRow()
{
    topRow_ = std::max(std::min(topRow_, GetItemCount() - page_), 0);
}

void CListCtrlEx::UpdateScrollBar()
{
    QScrollBar* sb = verticalScrollBar();
    // Blocked so that setting the bar does not come back through scrollContentsBy. The range is
    // set before the value, which Qt would otherwise cut to the old range.
    const QSignalBlocker block(sb);
    sb->setRange(0, std::max(GetItemCount() - page_, 0));
    sb->setPageStep(std::max(page_, 1));
    sb->setValue(topRow_);
}

// The bar counts rows, not pixels, so its value is taken directly and the viewport repainted
// instead of shifted; the header must not move.
void CListCtrlEx::scrollContentsBy(int, int)
{
    const int pos = verticalScrollBar()->value();
    if (pos != topRow_) {
        topRow_ = pos;
        viewport()->update();
    }
}

bool CListCtrlEx::InRowArea(int y) const
{
    return y >= kHeaderHeight && y < kHeaderHeight + (GetItemCount() - topRow_) * rowHeight_;
}

// With top 3 and a row height of 13, y = 45 gives 29 / 13 + 3 = row 5. During a drag y may lie
// outside the rows, so the result can be out of range and SetCurSel has to clamp it.
int CListCtrlEx::RowAt(int y) const
{
    // Integer division rounds toward zero: the top row answers up to a row height above the rows.
    return (y - kHeaderHeight) / rowHeight_ + topRow_;
}

bool CListCtrlEx::event(QEvent* e)
{
    // A disabled list swallows keys rather than letting them reach the dialog.
    if (!isEnabled() && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
        // Accepting ShortcutOverride makes Qt deliver the key as a normal press instead of
        // triggering a shortcut; that press is then swallowed here as well.
        e->accept();
        return true;
    }
    return QAbstractScrollArea::event(e);
}

void CListCtrlEx::paintEvent(QPaintEvent*)
{
    // The loop below depends on the row height and page, so both are taken from the current font
    // and viewport first.
    UpdatePage();
    QPainter p(viewport());
    p.setFont(font());
    const QPalette& pal = palette();
    const QColor background =
        isEnabled() ? pal.color(QPalette::Active, QPalette::Base) : pal.color(QPalette::Active, QPalette::Button);
    const QColor highlight = pal.color(QPalette::Active, QPalette::Highlight);
    const QColor highlightText = pal.color(QPalette::Active, QPalette::HighlightedText);
    const QColor windowText = pal.color(QPalette::Active, QPalette::Text);
    const int width = viewport()->width();

    for (const auto& c : columns_) {
        const QBrush face = pal.brush(QPalette::Active, QPalette::Button);
        qDrawWinButton(&p, c->headerRect, pal, false, &face);
        p.setPen(pal.color(QPalette::Active, QPalette::ButtonText));
        const QRect title = c->headerRect.adjusted(3, 1, -2, 0);
        p.drawText(title, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, c->title);
    }

    const int count = GetItemCount();
    int y = kHeaderHeight;
    for (int i = topRow_; i < count && i <= topRow_ + page_; ++i, y += rowHeight_) {
        const LISTCTRLEX_ROW& row = *rows_[i];
        const bool selected = i == selection_;
        const QColor own = vnt::ToQColor(row.color);
        // A row's own colour is its background while unselected. When selected, the background is
        // the highlight and the own colour moves to the text and bars.
        const QColor fill = selected ? highlight : (row.hasColor ? own : background);
        const QColor text = selected ? (row.hasColor ? own : highlightText) : windowText;
        const QColor bar = selected ? (row.hasColor ? own : highlightText) : highlight;
        p.fillRect(QRect(0, y, width, rowHeight_), fill);
        const QStringList cells = row.text.split(QLatin1Char('\t'));
        // Cells without a column are not drawn, and columns without a cell show just the row's
        // fill.
        for (int c = 0; c < GetColumnCount() && c < cells.size(); ++c) {
            const QRect cell(columns_[c]->headerRect.left(), y, columns_[c]->pixelWidth, rowHeight_);
            int percent = 0;
            if (ParseBar(cells[c], &percent)) {
                p.fillRect(BarRect(cell, percent), bar);
            } else {
                // Clipping keeps a long text out of the next column; save and restore limit the
                // clip to this cell.
                p.save();
                p.setClipRect(cell);
                p.setPen(text);
                p.drawText(cell.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cells[c]);
                p.restore();
            }
        }
        if (selected && hasFocus()) {
            QStyleOptionFocusRect opt;
            opt.initFrom(this);
            opt.rect = QRect(0, y, width, rowHeight_);
            opt.backgroundColor = highlight;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
        }
    }
    if (y < viewport()->height())
        p.fillRect(QRect(0, y, width, viewport()->height() - y), pal.color(QPalette::Active, QPalette::Base));
}

void CListCtrlEx::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // page_ has to be current before ClampTopRow and UpdateScrollBar read it.
    UpdatePage();
    ClampTopRow();
    LayoutColumns();
    UpdateScrollBar();
    viewport()->update();
}

void CListCtrlEx::keyPressEvent(QKeyEvent* e)
{
    // No range checks are needed here, as SetCurSel clamps: with nothing selected, Down goes from
    // -1 to row 0, and Up ends there too.
    switch (e->key()) {
    case Qt::Key_PageUp: SetCurSel(selection_ - page_); break;
    case Qt::Key_PageDown: SetCurSel(selection_ + page_); break;
    case Qt::Key_End: SetCurSel(GetItemCount() - 1); break;
    case Qt::Key_Home: SetCurSel(0); break;
    case Qt::Key_Up: SetCurSel(selection_ - 1); break;
    case Qt::Key_Down: SetCurSel(selection_ + 1); break;
    // Goes to QWidget, past QAbstractScrollArea, whose own handler would use arrow keys to scroll.
    // QWidget ignores the key, so it can reach the parent.
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}

void CListCtrlEx::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const int y = e->position().toPoint().y();
    if (InRowArea(y)) {
        capturing_ = true;
        SetCurSel(RowAt(y));
    }
}

void CListCtrlEx::mouseMoveEvent(QMouseEvent* e)
{
    // Dragging beyond the rows yields a row outside the page, and SetCurSel scrolls to it.
    if (capturing_)
        SetCurSel(RowAt(e->position().toPoint().y()));
}

void CListCtrlEx::mouseReleaseEvent(QMouseEvent*)
{
    capturing_ = false;
}

// The notification carries no row. The first press of the double click has already selected one,
// so the receiver can ask GetCurSel.
void CListCtrlEx::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!InRowArea(e->position().toPoint().y()))
        return;
    if (e->button() == Qt::LeftButton)
        Notify(kLeftDoubleClick);
    else if (e->button() == Qt::RightButton)
        Notify(kRightDoubleClick);
}

void CListCtrlEx::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    // The focus frame is drawn on the selected row just while the list has focus, so that row is
    // repainted on gain and loss.
    RedrawItem(selection_);
}

void CListCtrlEx::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    RedrawItem(selection_);
}

void CListCtrlEx::changeEvent(QEvent* e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        viewport()->update();
    else if (e->type() == QEvent::FontChange)
        UpdatePage();
}

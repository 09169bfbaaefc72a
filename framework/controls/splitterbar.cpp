/*
 * A thin bar that is dragged along one axis, with guide lines showing the target until the button
 * is released. A press records the start, moves clamp pos_ to the range, and the release moves the
 * bar and emits the distance through notify. The bar resizes no pane itself; ChangeWidth and
 * ChangeHeight apply such a distance to a window. pos_ and the range are in the parent's
 * coordinates.
 */
#include "framework/controls/splitterbar.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// Two light lines either side of the drag position, over the panes.
class DragFeedback final : public QWidget {
public:
    DragFeedback(QWidget* parent, bool vertical) : QWidget(parent), vertical_(vertical)
    {
        // The lines lie under the cursor and must not take its mouse events.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QColor(200, 200, 200));
        if (vertical_) {
            p.drawLine(0, 0, 0, height() - 1);
            p.drawLine(2, 0, 2, height() - 1);
        } else {
            p.drawLine(0, 0, width() - 1, 0);
            p.drawLine(0, 2, width() - 1, 2);
        }
    }

private:
    bool vertical_;
};

} // namespace

CSplitterBar::CSplitterBar(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SizeHorCursor);
}

CSplitterBar::~CSplitterBar()
{
    // The guide lines are a child of the bar's parent, so Qt would not delete them along with the
    // bar.
    delete feedback_;
}

bool CSplitterBar::Create(const QRect& rect, QWidget* parent, int id)
{
    if (parent != parentWidget())
        setParent(parent);
    id_ = id;
    QRect r = rect;
    // The longer side sets the orientation; a square becomes horizontal.
    if (r.width() < r.height()) {
        r.setWidth(kThickness);
        SetStyle(kVertical);
    } else {
        r.setHeight(kThickness);
        SetStyle(kHorizontal);
    }
    setGeometry(r);
    pos_ = Centre();
    // An empty range at the centre: until a range is set, a drag ends where it began.
    SetRangeAround(0, 0, -1);
    show();
    return true;
}

void CSplitterBar::SetRange(int min, int max)
{
    min_ = min;
    max_ = max;
}

void CSplitterBar::SetRangeAround(int minus, int plus, int centre)
{
    if (centre < 0)
        centre = Along(Centre());
    SetRange(centre - minus, centre + plus);
}

int CSplitterBar::SetStyle(int orientation)
{
    const int previous = orientation_;
    orientation_ = orientation;
    setCursor(orientation_ == kVertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    return previous;
}

// A positive delta widens the window at either side. After a drag of 20 to the right, the left
// pane takes 20 with side 1 and the right pane -20 with side 2.
void CSplitterBar::ChangeWidth(QWidget* window, int delta, int side)
{
    if (!window)
        return;
    QRect g = window->geometry();
    if (side == 1)
        g.setRight(g.right() + delta);
    else if (side == 2)
        g.setLeft(g.left() - delta);
    window->setGeometry(g);
    window->update();
}

void CSplitterBar::ChangeHeight(QWidget* window, int delta, int side)
{
    if (!window)
        return;
    QRect g = window->geometry();
    if (side == 3)
        g.setBottom(g.bottom() + delta);
    else if (side == 4)
        g.setTop(g.top() - delta);
    window->setGeometry(g);
    window->update();
}

QPoint CSplitterBar::Centre() const
{
    return QPoint(x() + width() / 2, y() + height() / 2);
}

bool CSplitterBar::IsFeedbackShown() const
{
    return feedback_ && feedback_->isVisible();
}

// A toggle: hides visible lines, otherwise shows them at pos_. Callers therefore pair the calls
// around a change of pos_.
void CSplitterBar::DrawLine()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    if (IsFeedbackShown()) {
        feedback_->hide();
        return;
    }
    const bool vertical = orientation_ == kVertical;
    if (!feedback_)
        feedback_ = new DragFeedback(parent, vertical);
    if (vertical)
        feedback_->setGeometry(pos_.x() - 1, y(), 3, height());
    else
        feedback_->setGeometry(x(), pos_.y() - 1, width(), 3);
    feedback_->show();
    feedback_->raise();
}

void CSplitterBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
}

void CSplitterBar::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    pos_ = Centre();
    start_ = Along(pos_);
    DrawLine();
}

void CSplitterBar::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_)
        return;
    DrawLine();
    const QPoint p = mapToParent(e->position().toPoint());
    // Both coordinates get the same range, but just the one on the drag axis is used. Ordering the
    // bounds matters because std::clamp requires low <= high.
    pos_ = QPoint(std::clamp(p.x(), std::min(min_, max_), std::max(min_, max_)),
                  std::clamp(p.y(), std::min(min_, max_), std::max(min_, max_)));
    DrawLine();
}

void CSplitterBar::mouseReleaseEvent(QMouseEvent* e)
{
    if (!dragging_ || e->button() != Qt::LeftButton)
        return;
    DrawLine();
    dragging_ = false;
    if (orientation_ == kVertical)
        move(pos_.x() - width() / 2, y());
    else
        move(x(), pos_.y() - height() / 2);
    SPLITTER_NMHDR nm;
    nm.hdr.hwndFrom = this;
    nm.hdr.idFrom = id_;
    nm.hdr.code = SPLITTER_NOTIFY_MOVED;
    nm.delta = Along(pos_) - start_;
    // Emitted after the move, so receivers see the bar's new place. A click without a drag reports
    // a delta of 0.
    Q_EMIT notify(nm);
}

#pragma once
// A draggable bar between two panes. While dragged it shows a feedback line limited to its range;
// on release it moves there and tells its parent the distance moved (SPLITTER_NMHDR through the
// notify signal); the parent then resizes the panes, for example with ChangeWidth.
#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "platform/messages.h"

constexpr unsigned SPLITTER_NOTIFY_MOVED = vnt::WM_USER + 1;

namespace vnt {
// The standard notification header: sender, sender id, code.
struct NMHDR {
    QWidget* hwndFrom = nullptr;
    int idFrom = 0;
    unsigned code = 0;
};
} // namespace vnt

struct SPLITTER_NMHDR {
    vnt::NMHDR hdr;
    std::int32_t delta = 0; // end position minus start position, pixels
};

class CSplitterBar : public QWidget {
    Q_OBJECT
public:
    enum Orientation : int { kVertical = 1, kHorizontal = 2 }; // a vertical bar moves horizontally
    static constexpr int kThickness = 3;

    explicit CSplitterBar(QWidget* parent = nullptr);
    ~CSplitterBar() override;

    // Vertical when the rectangle is narrower than high; made 3 pixels thick; range 0 around its centre.
    bool Create(const QRect& rect, QWidget* parent, int id);
    void SetRange(int min, int max);
    // centre - minus .. centre + plus; a negative centre means the bar's own centre.
    void SetRangeAround(int minus, int plus, int centre = -1);
    int GetMin() const { return min_; }
    int GetMax() const { return max_; }
    void SetPos(int x, int y) { pos_ = QPoint(x, y); }
    QPoint GetPos() const { return pos_; }
    int SetStyle(int orientation);
    int GetStyle() const { return orientation_; }
    int GetCtrlId() const { return id_; }
    bool IsDragging() const { return dragging_; }

    // Right edge +delta (side 1) or left edge -delta (side 2), in the parent's coordinates.
    static void ChangeWidth(QWidget* window, int delta, int side);
    // Bottom edge +delta (side 3) or top edge -delta (side 4).
    static void ChangeHeight(QWidget* window, int delta, int side);

    // Shows or removes the drag feedback at the current position: each call toggles it.
    virtual void DrawLine();
    bool IsFeedbackShown() const;

Q_SIGNALS:
    void notify(const SPLITTER_NMHDR& nm);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPoint Centre() const;
    int Along(QPoint p) const { return orientation_ == kVertical ? p.x() : p.y(); }

    bool dragging_ = false;
    int orientation_ = kVertical;
    QPoint pos_;
    int min_ = -1;
    int max_ = -1;
    int start_ = 0;
    int id_ = 0;
    QPointer<QWidget> feedback_;
};

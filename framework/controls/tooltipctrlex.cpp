#include "framework/controls/tooltipctrlex.h"

#include "framework/controls/elidedcombo.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "framework/controls/uifont.h"

namespace {

constexpr int kBorder = 1;
constexpr int kMarginX = 3;
constexpr int kMarginY = 2;
constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;

QString Displayed(const QString& text)
{
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

} // namespace

CToolTipCtrlEx::CToolTipCtrlEx()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      clock_(vnt::ui::Clock::Current()), timer_(clock_.MakeTimer())
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // 13 tenths of a point asks for the smallest size of the font, which is 8 points.
    setFont(vnt::ui::SansSerifFont(8));
    setCursor(Qt::ArrowCursor);
    timer_->timeout = [this] { OnTimer(); };
}

CToolTipCtrlEx::~CToolTipCtrlEx()
{
    StopWatching();
}

bool CToolTipCtrlEx::Create(QWidget* owner)
{
    owner_ = owner;
    return true;
}

void CToolTipCtrlEx::ShowDelayed(QWidget* tool, int x, int y, const QString& text, int maxWidth, bool regionMode,
                                 int regionId)
{
    if (pressedTool_) {
        if (tool == pressedTool_ && (!regionMode || regionId == pressedRegion_))
            return;
        pressedTool_ = nullptr;
    }
    // After an immediate text the buffer no longer holds the tool's text, whatever tool was current;
    // before the first layout, or after one in the other mode, it holds nothing of this tool's.
    const bool changed = immediateText_ || !laidOut_ || regionMode != laidOutRegionMode_ || tool != currentTool_ ||
                         (regionMode && regionId != regionId_);
    regionMode_ = regionMode;
    keep_ = false; // only an immediate tip may stay up while the mouse moves
    if (changed) {
        Layout(vnt::ui::TipText(tool, text), maxWidth);
        immediateText_ = false;
        laidOut_ = true;
        laidOutRegionMode_ = regionMode;
        regionId_ = regionId;
        currentTool_ = tool;
    }
    point_ = QPoint(x, y);
    timer_->Start(kDelayMs);
    // A press or key while the tip is pending takes it down as one while it shows.
    StartWatching();
}

void CToolTipCtrlEx::ShowNow(int x, int y, const QString& text, int maxWidth, bool keep)
{
    keep_ = keep;
    Layout(text, maxWidth);
    immediateText_ = true;
    point_ = QPoint(x, y);
    timer_->Start(0);
}

void CToolTipCtrlEx::Hide()
{
    hide();
    timer_->Stop();
    StopWatchingIfIdle();
}

void CToolTipCtrlEx::SetDismissedTool(QWidget* tool)
{
    dismissedTool_ = tool;
    if (!tool && pressedTool_) {
        pressedTool_ = nullptr;
        StopWatchingIfIdle();
    }
}

void CToolTipCtrlEx::StopWatchingIfIdle()
{
    if (!pressedTool_ && !isVisible() && !timer_->IsActive())
        StopWatching();
}

void CToolTipCtrlEx::OnPressOrKey()
{
    // Only a delayed tip of a tool: the click may open a window under a cursor that never moves
    // again, and the tool's tip must not come up over it.
    if (!immediateText_ && currentTool_ && (isVisible() || timer_->IsActive())) {
        pressedTool_ = currentTool_;
        pressedRegion_ = regionId_;
    }
    Hide();
}

void CToolTipCtrlEx::Layout(const QString& text, int maxWidth)
{
    text_ = text.left(kTextBufferSize - 1);
    const QRect r = fontMetrics().boundingRect(QRect(0, 0, std::max(maxWidth - 1, 1), 1), kTextFlags, Displayed(text_));
    textRect_ = QRect(0, 0, r.width(), r.height());
    resize(r.width() + 2 * (kMarginX + kBorder), r.height() + 2 * (kMarginY + kBorder));
    ++layoutCount_;
    update();
}

void CToolTipCtrlEx::OnTimer()
{
    timer_->Stop();
    if (dismissedTool_ && dismissedTool_ == currentTool_) {
        StopWatchingIfIdle();
        return;
    }
    const QPoint cursor = clock_.CursorPos();
    if (cursor != point_) {
        StopWatchingIfIdle();
        return;
    }
    Place(cursor);
    show();
    raise();
    StartWatching();
}

void CToolTipCtrlEx::Place(QPoint cursor)
{
    QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect sr = screen ? screen->geometry() : QRect(0, 0, 1 << 16, 1 << 16);
    QPoint pos(cursor.x() + 20, cursor.y() - 20);
    if (keep_) {
        if (QWidget* focus = QApplication::focusWidget()) {
            const QPoint tl = focus->mapToGlobal(QPoint(0, 0));
            pos = QPoint(tl.x() + focus->width() + 10, tl.y() - 10);
        }
    }
    const int screenRight = sr.x() + sr.width();
    const int screenBottom = sr.y() + sr.height();
    if (pos.x() + width() > screenRight)
        pos.setX(screenRight - width());
    if (pos.y() + height() > screenBottom)
        pos.setY(cursor.y() - 20 - height());
    move(pos);
}

void CToolTipCtrlEx::StartWatching()
{
    if (!watching_) {
        qApp->installEventFilter(this);
        watching_ = true;
    }
}

void CToolTipCtrlEx::StopWatching()
{
    if (watching_) {
        qApp->removeEventFilter(this);
        watching_ = false;
    }
}

QWidget* CToolTipCtrlEx::TargetAt(QPoint global) const
{
    QWidget* w = QApplication::widgetAt(global);
    if (!w || w == this)
        w = owner_;
    return w;
}

void CToolTipCtrlEx::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = QApplication::palette();
    p.fillRect(rect(), pal.color(QPalette::ToolTipBase));
    p.setPen(pal.color(QPalette::ToolTipText));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(font());
    p.drawText(textRect_.translated(kBorder + kMarginX, kBorder + kMarginY), kTextFlags, Displayed(text_));
}

bool CToolTipCtrlEx::HasLeft(QPoint g) const
{
    if (keep_ || !isVisible())
        return false;
    if (regionMode_)
        return !QRect(mapToGlobal(textRect_.topLeft() + QPoint(kBorder + kMarginX, kBorder + kMarginY)),
                      textRect_.size())
                    .contains(g);
    return !(currentTool_ && currentTool_->isVisible() &&
             QRect(currentTool_->mapToGlobal(QPoint(0, 0)), currentTool_->size()).contains(g));
}

void CToolTipCtrlEx::mouseMoveEvent(QMouseEvent* e)
{
    // A move over the tip itself belongs to the window under it.
    const QPoint g = e->globalPosition().toPoint();
    if (!HasLeft(g))
        return;
    dismissedTool_ = nullptr;
    Hide();
    if (QWidget* target = TargetAt(g))
        QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseMove, QPointF(target->mapFromGlobal(g)),
                                                            QPointF(g), Qt::NoButton, e->buttons(), e->modifiers()));
}

void CToolTipCtrlEx::mousePressEvent(QMouseEvent* e)
{
    const QPoint g = e->globalPosition().toPoint();
    Hide();
    QWidget* target = TargetAt(g);
    if (!target)
        return;
    // A press given to the window of the widget under the cursor makes Qt note that widget as the
    // one pressed, so the release that follows completes its click; a press posted to the widget
    // itself would leave it pressed for good.
    QWindow* window = target->window()->windowHandle();
    if (target == QApplication::widgetAt(g) && window) {
        const QPointF local = window->mapFromGlobal(QPointF(g));
        QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, local, local, QPointF(g),
                                                            e->button(), e->buttons(), e->modifiers()));
    } else {
        QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, QPointF(target->mapFromGlobal(g)),
                                                            QPointF(g), e->button(), e->buttons(), e->modifiers()));
    }
}

bool CToolTipCtrlEx::eventFilter(QObject* watched, QEvent* e)
{
    // The tip never takes the mouse from the windows below it: it watches what they get, so a
    // press always reaches the control under the cursor whole, press and release alike.
    if (watched != this && watched->isWidgetType()) {
        switch (e->type()) {
        case QEvent::MouseMove: {
            const QPoint g = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
            if (pressedTool_ && !(pressedTool_->isVisible() &&
                                  QRect(pressedTool_->mapToGlobal(QPoint(0, 0)), pressedTool_->size()).contains(g))) {
                pressedTool_ = nullptr;
                StopWatchingIfIdle();
            }
            if (HasLeft(g)) {
                dismissedTool_ = nullptr;
                Hide();
            }
            break;
        }
        case QEvent::Leave:
            if (watched == pressedTool_) {
                pressedTool_ = nullptr;
                StopWatchingIfIdle();
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress: OnPressOrKey(); break;
        case QEvent::Wheel: Hide(); break;
        default: break;
        }
    } else if (e->type() == QEvent::ApplicationDeactivate) {
        Hide();
    }
    return QWidget::eventFilter(watched, e);
}

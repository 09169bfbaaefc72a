#include "framework/controls/windowhelptips.h"

#include <QApplication>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include "framework/controls/tooltipctrlex.h"
#include "platform/handover.h"

namespace {

// A toolbar's buttons take the text of their action; their owner shows their help itself.
bool HasHelp(const QWidget* w)
{
    if (w->toolTip().isEmpty())
        return false;
    return !(qobject_cast<const QToolButton*>(w) && qobject_cast<const QToolBar*>(w->parentWidget()));
}

// The control whose help applies where the cursor is: the widget itself or the nearest of its
// parents with a text, as for the platform's tips.
QWidget* ControlWithHelp(QWidget* w, const QWidget* window)
{
    for (; w && w != window; w = w->parentWidget())
        if (HasHelp(w))
            return w;
    return nullptr;
}

void TrackWithChildren(QWidget* w)
{
    w->setMouseTracking(true);
    for (QWidget* child : w->findChildren<QWidget*>())
        if (!child->isWindow())
            child->setMouseTracking(true);
}

} // namespace

CWindowHelpTips::CWindowHelpTips(QWidget* window)
    : QObject(window), window_(window), tip_(std::make_unique<CToolTipCtrlEx>())
{
    tip_->Create(window);
    for (QWidget* w : window->findChildren<QWidget*>())
        if (HasHelp(w))
            TrackWithChildren(w);
    qApp->installEventFilter(this);
}

CWindowHelpTips::~CWindowHelpTips()
{
    qApp->removeEventFilter(this);
}

bool CWindowHelpTips::eventFilter(QObject* watched, QEvent* e)
{
    // Events posted from workers pass here before their receiver: take the hand-over before reading them.
    vnt::HandOverEvent::Take(e);
    const QEvent::Type type = e->type();
    if ((type != QEvent::MouseMove && type != QEvent::ToolTip && type != QEvent::ToolTipChange) ||
        !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (type == QEvent::ToolTipChange) {
        // A control given a text later (or before it joined the window) reports its moves too.
        if (HasHelp(w))
            TrackWithChildren(w);
        return false;
    }
    if (w->window() != window_)
        return false;
    QWidget* control = ControlWithHelp(w, window_);
    if (!control)
        return false;
    if (type == QEvent::ToolTip)
        return true;
    if (tip_->isVisible() && tip_->GetCurrentTool() == control)
        return false;
    const QPoint g = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
    tip_->ShowDelayed(control, g.x(), g.y(), control->toolTip(), kTipWidth);
    return false;
}

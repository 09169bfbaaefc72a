/*
 * Shows help texts by filtering the events of the panel and its registered controls. A mouse move
 * asks the tooltip to appear after its delay, while a click or key hides it and marks the control
 * as dismissed. That mark lives in the tooltip object and is cleared by moving over another
 * registered control or by the leave event the Rearm mode selects.
 */
#include "plugins/subghz/ui/simpletests/panelhelptips.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "framework/controls/tooltipctrlex.h"

CPanelHelpTips::CPanelHelpTips(QWidget* panel, Rearm rearm) : QObject(panel), panel_(panel), rearm_(rearm)
{
    tip_ = new CToolTipCtrlEx();
    tip_->Create(panel);
    // Without tracking, Qt reports mouse moves only while a button is held.
    panel->setMouseTracking(true);
    panel->installEventFilter(this);
}

CPanelHelpTips::~CPanelHelpTips()
{
    delete tip_;
}

void CPanelHelpTips::Add(QWidget* control, const QString& text)
{
    // Adding a control again replaces its text; Qt keeps a single entry for a filter installed
    // twice.
    texts_[control] = text;
    control->setMouseTracking(true);
    control->installEventFilter(this);
}

QString CPanelHelpTips::TextOf(QWidget* control) const
{
    const auto it = texts_.find(control);
    return it == texts_.end() ? QString() : it->second;
}

void CPanelHelpTips::OnMouseMove(QWidget* control, QPoint global)
{
    if (control == tip_->GetDismissedTool())
        return;
    if (!tip_->IsTracking())
        tip_->SetTracking(true);
    // Leaves a visible tip alone; otherwise each small movement over the control would request it
    // anew.
    if (tip_->isVisible() && tip_->GetCurrentTool() == control)
        return;
    // Another control's text: the dismissed one may show again later.
    tip_->SetDismissedTool(nullptr);
    tip_->ShowDelayed(control, global.x(), global.y(), TextOf(control), kTipWidth);
}

void CPanelHelpTips::Dismiss(QWidget* control)
{
    tip_->Hide();
    tip_->SetDismissedTool(control);
}

bool CPanelHelpTips::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == panel_) {
        if (e->type() == QEvent::Leave) {
            tip_->SetDismissedTool(nullptr);
            tip_->SetTracking(false);
        }
        return false;
    }
    auto* control = qobject_cast<QWidget*>(watched);
    if (control == nullptr || texts_.find(watched) == texts_.end())
        return false;
    switch (e->type()) {
    case QEvent::MouseMove: OnMouseMove(control, static_cast<QMouseEvent*>(e)->globalPosition().toPoint()); break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const auto button = static_cast<QMouseEvent*>(e)->button();
        // Other buttons, such as back and forward, leave the tip as it is.
        if (button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton)
            Dismiss(control);
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: Dismiss(control); break;
    case QEvent::Leave:
        // Under OnPanelLeave this does nothing: a clicked control stays quiet when the mouse
        // leaves it and comes straight back.
        if (rearm_ == Rearm::OnControlLeave && tip_->GetDismissedTool() == control) {
            tip_->SetDismissedTool(nullptr);
            tip_->SetTracking(false);
        }
        break;
    default: break;
    }
    // The filter only observes; returning false lets the control handle the event as usual.
    return false;
}

/*
 * Watches the mouse over registered controls through an event filter and drives one shared
 * tooltip. Both Add forms end in AddEntry, which stores a text callback; eventFilter finds the
 * entry for an event, asks the callback for the text and region, and shows or hides the tip. The
 * last control and region are remembered so that a change of either hides the old tip first.
 */
#include "devmgr/hovertips.h"

#include <QMouseEvent>
#include <QWidget>

#include "framework/controls/tooltipctrlex.h"

namespace vnt::devmgr {

HoverTips::HoverTips(QWidget* owner) : QObject(owner), tip_(std::make_unique<CToolTipCtrlEx>())
{
    tip_->Create(owner);
}

// Defined here because the header only forward-declares CToolTipCtrlEx, and unique_ptr needs the
// complete type to delete it.
HoverTips::~HoverTips() = default;

void HoverTips::Add(QWidget* control, const QString& text)
{
    AddEntry(
        control,
        [text](QPoint, int* region) {
            *region = 0;
            return text;
        },
        false);
}

void HoverTips::Add(QWidget* control, TextAt textAt)
{
    AddEntry(control, std::move(textAt), true);
}

void HoverTips::AddEntry(QWidget* control, TextAt textAt, bool regions)
{
    entries_.push_back({control, std::move(textAt), regions});
    // Without tracking, Qt sends move events only while a button is held down.
    control->setMouseTracking(true);
    control->installEventFilter(this);
    // Scroll areas get their mouse events on the viewport.
    for (QWidget* child : control->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->objectName() == QLatin1String("qt_scrollarea_viewport")) {
            child->setMouseTracking(true);
            child->installEventFilter(this);
        }
    }
}

void HoverTips::Hide()
{
    tip_->Hide();
}

bool HoverTips::eventFilter(QObject* watched, QEvent* e)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    const Entry* entry = nullptr;
    // The parent test leads from a viewport back to its control. There is no break, so a control
    // added twice uses its later entry; destroyed controls read as null and are skipped.
    for (const Entry& en : entries_)
        if (en.control && (en.control == widget || en.control == widget->parentWidget()))
            entry = &en;
    if (!entry)
        return false;
    switch (e->type()) {
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint global = me->globalPosition().toPoint();
        int region = 0;
        // Mapped from global coordinates because the event may carry the viewport's own.
        const QString text = entry->textAt(entry->control->mapFromGlobal(global), &region);
        if (entry->control != current_ || region != currentRegion_) {
            tip_->Hide();
            current_ = entry->control;
            currentRegion_ = region;
        }
        if (!text.isEmpty())
            tip_->ShowDelayed(entry->control, global.x(), global.y(), text, kTipWidth, entry->regions, region);
        break;
    }
    case QEvent::Leave:
        tip_->Hide();
        current_ = nullptr;
        currentRegion_ = -1;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: tip_->Hide(); break;
    default: break;
    }
    return false;
}

} // namespace vnt::devmgr

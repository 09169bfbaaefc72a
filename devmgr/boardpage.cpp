/*
 * Routes plug-in messages, clicks and keys to the virtual functions of the derived pages. The
 * re-attach mark is shared state: MarkSelectedRow stores a record's key, ReAttachOrStart looks up
 * its current row, and DropRecord clears it along with the record.
 */
#include "devmgr/boardpage.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "framework/controls/listctrlex.h"

namespace {

constexpr vnt::COLORREF kMarkColor = vnt::RGB(255, 204, 0);

} // namespace

bool CBoardPage::event(QEvent* e)
{
    if (const vnt::WindowMessageEvent* m = vnt::AsWindowMessage(e)) {
        if (m->msg == UWM_PLUGIN_NOTIFY && m->wParam != 0) {
            // Only records of this page are taken; a stale pointer is never followed.
            vnt_dlg_data_t* record = RecordFromWParam(m->wParam);
            if (m_records.KeyOf(record) != 0)
                SetDeviceState(record, static_cast<std::uint32_t>(m->lParam));
            update();
            return true;
        }
    }
    return QWidget::event(e);
}

bool CBoardPage::eventFilter(QObject* watched, QEvent* e)
{
    const QWidget* viewport = ClickedViewport();
    if (viewport && watched == viewport && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        OnListLeftButtonUp();
    return QWidget::eventFilter(watched, e);
}

void CBoardPage::keyPressEvent(QKeyEvent* e)
{
    // Returning without the base call leaves the event accepted, so Qt does not pass it on to the
    // parent.
    if (e->key() == Qt::Key_Escape)
        return;
    QWidget::keyPressEvent(e);
}

void CBoardPage::MarkSelectedRow(CListCtrlEx* list)
{
    const int sel = list->GetCurSel();
    if (sel < 0)
        return;
    m_markedKey = list->GetItemData(sel);
    list->SetItemColor(sel, true, kMarkColor);
}

void CBoardPage::ReAttach(vnt_dlg_data_t*, vnt_dlg_data_t*) {}

void CBoardPage::ReAttachOrStart(CListCtrlEx* list)
{
    const int sel = list->GetCurSel();
    const int marked = vnt::devmgr::RowOfKey(list, m_markedKey);
    // A double-click on the marked row itself, or with a mark but no selection, does nothing.
    if (marked >= 0 && sel >= 0 && marked != sel)
        ReAttach(m_records.RecordOfRow(list, marked), m_records.RecordOfRow(list, sel));
    else if (marked < 0)
        OnStart();
}

void CBoardPage::DropRecord(CListCtrlEx* list, std::uint32_t key)
{
    // The rows go first, so that none is left with a key whose record is gone.
    vnt::devmgr::DeleteRowsOfKey(list, key);
    if (m_markedKey == key)
        m_markedKey = 0;
    m_records.Remove(key);
}

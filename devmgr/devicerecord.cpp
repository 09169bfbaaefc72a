#include "devmgr/devicerecord.h"

namespace vnt::devmgr {

StateChangeResult ApplyStateChange(vnt_dlg_data_t* record, std::uint32_t newState)
{
    const std::uint32_t current = record->state.load();
    if (record->calcOnly && newState == VNT_STATE_CLOSED)
        newState = VNT_STATE_LISTED;
    // A record whose window is still open is never freed: a lost board reported lost again stays.
    if (current == VNT_STATE_LOST && newState == VNT_STATE_LOST)
        return StateChangeResult::RewriteRow;
    if ((current == VNT_STATE_LOST && newState == VNT_STATE_CLOSED) ||
        (current != VNT_STATE_OPEN && newState == VNT_STATE_LOST))
        return StateChangeResult::RemoveRecord;
    record->state = newState;
    if (newState == VNT_STATE_LOST) {
        if (record->pDialog)
            vnt::PostMessage(record->pDialog, UWM_DEVICE_LOST, 0, 0);
        record->deviceNumber = VNT_NO_DEVICE_NUMBER;
    }
    return StateChangeResult::RewriteRow;
}

bool RaisePluginWindow(vnt_dlg_data_t* record)
{
    QWidget* w = record->pDialog;
    if (!w)
        return false;
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

void ClosePluginWindow(vnt_dlg_data_t* record)
{
    QPointer<QWidget> w = record->pDialog;
    if (!w)
        return;
    w->close();
    // A closed window is deleted later; it goes now, so that it has let go of the record (and
    // deleted its board object) before the caller frees the record.
    delete w.data();
}

} // namespace vnt::devmgr

#pragma once
// What the board pages have in common: the records they own, the open/close notes their plug-in
// windows send, Escape (which would close the dialog around the page) and a left click released
// on the page's list.
#include <QWidget>
#include <cstdint>

#include "devmgr/devicerecords.h"

class CListCtrlEx;

namespace vnt::devmgr {

// The smallest device page: its rows of controls below the list, `rowsWidth` wide and `rowsHeight`
// high (with the gap above them), under a list that still shows its head and a few rows.
inline QSize MinimumPage(int rowsWidth, int rowsHeight)
{
    return QSize(rowsWidth, rowsHeight + 80);
}

} // namespace vnt::devmgr

class CBoardPage : public QWidget {
    Q_OBJECT
public:
    // Runs the state-change rule on a record of this page and shows the result.
    virtual void SetDeviceState(vnt_dlg_data_t* record, std::uint32_t state) = 0;
    // Starts or raises the selected row's window.
    virtual void OnStart() = 0;
    // A left mouse button released on the list's viewport (pages without the gesture ignore it).
    virtual void OnListLeftButtonUp() {}

protected:
    explicit CBoardPage(QWidget* parent) : QWidget(parent) {}

    // The viewport whose left release reaches OnListLeftButtonUp; none by default.
    virtual QWidget* ClickedViewport() const { return nullptr; }

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    // Moves the window of the lost record `a` to the board of `b`.
    virtual void ReAttach(vnt_dlg_data_t* a, vnt_dlg_data_t* b);
    // A left double-click on the list: with another row marked, that row's window is re-attached to
    // the selected row's board; with none marked, the selected row's window starts.
    void ReAttachOrStart(CListCtrlEx* list);
    // Removes the record with its rows in `list`, and the re-attach mark when it was on it.
    void DropRecord(CListCtrlEx* list, std::uint32_t key);
    // Marks the list's selected row for a re-attach; the caller has cleared the old mark.
    void MarkSelectedRow(CListCtrlEx* list);

    vnt::devmgr::DeviceRecords m_records;
    // The row marked for a re-attach, by its record's key (rows move as boards come and go).
    std::uint32_t m_markedKey = 0;
};

#pragma once
// The device page of the Tornel kit: the boards behind the debug probe, one row per probe port,
// and a calculation entry. Starting a device runs the probe launcher, which opens the board and
// the plug-in window in its own process. The probes are listed on a worker thread; the result is
// applied on the page's thread. Probes with old firmware are offered the probe firmware update.
#include <QDialog>
#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "boards/probe/toralebinfo.h"
#include "devmgr/boardpage.h"

class CListCtrlEx;
class CHyperLink;
class QLabel;
class QProgressBar;
class QPushButton;
namespace vnt::devmgr {
class HoverTips;
}

inline constexpr unsigned VNT_WM_APP = 0x8000;

class CProbeBoardPage : public CBoardPage {
    Q_OBJECT
public:
    static constexpr unsigned UWM_PROBE_FW_UPDATE = VNT_WM_APP + 200;
    // The listing worker is done; its result waits in the page.
    static constexpr unsigned UWM_PROBE_LISTED = VNT_WM_APP + 201;
    static constexpr int kMaxProbes = 16;

    explicit CProbeBoardPage(QWidget* parent = nullptr);
    ~CProbeBoardPage() override;

    // Called on every tab change: shows or hides the page and refreshes the list when shown.
    void Show(bool visible);
    // Refreshes the list when the page is visible and no refresh is running.
    void RefreshList();
    // False while a record is in state 2 (window open).
    bool CanClose() const;

    vnt_dlg_data_t* AddDevice(std::uint32_t calcOnly, std::int32_t listIndex, const CToralEbInfo& info);
    void LogDeviceEvent(vnt_dlg_data_t* record);
    void RemoveDevice(vnt_dlg_data_t* record);
    void SetDeviceState(vnt_dlg_data_t* record, std::uint32_t state) override;
    vnt_dlg_data_t* FindRecord(const char* portName) const;
    vnt_dlg_data_t* FindRecord(std::uint32_t comNumber) const;

    // Runs the probe launcher for the selected row's device.
    void OnStart() override;

    // For tests and the main dialog.
    CListCtrlEx* List() const { return m_list; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* RefreshButton() const { return m_refresh; }
    QString StatusText() const;
    std::vector<vnt_dlg_data_t*> Records() const;
    bool RefreshRunning() const { return m_refreshRunning; }
    // Keeps the event loop going until no refresh runs.
    void WaitForRefresh();

    int m_tabIndex = -1;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    QSize minimumSizeHint() const override;

private:
    struct Listing {
        int result = 0;
        int count = 0;
        CToralEbInfo infos[kMaxProbes];
    };
    void EnumerateDevices();
    void ApplyListing();
    void OnProbeFwUpdate();
    QString RowText(const vnt_dlg_data_t* record) const;
    int RowOfRecord(const vnt_dlg_data_t* record) const;
    void OnListLeftDoubleClick();
    void OnListRightDoubleClick();
    void ClearMark();
    void JoinWorker();

    QLabel* m_statusLabel;
    QPushButton* m_refresh;
    QLabel* m_status;
    QLabel* m_productInfo;
    CListCtrlEx* m_list;
    QPushButton* m_start;
    CHyperLink* m_link;
    vnt::devmgr::HoverTips* m_tips;

    bool m_visible = false;
    bool m_refreshRunning = false;
    std::thread m_worker;
    std::unique_ptr<Listing> m_listing; // written by the worker, read after its message
};

// The update of probes whose firmware does not match, one after the other on a worker thread.
class CProbeFwUpdateDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned UWM_FWUPD_INFO = VNT_WM_APP + 500;
    static constexpr unsigned UWM_FWUPD_DONE = VNT_WM_APP + 501; // lParam: the update's result
    static constexpr unsigned UWM_FWUPD_FAILED = VNT_WM_APP + 502;
    static constexpr unsigned UWM_FWUPD_STARTED = VNT_WM_APP + 503;  // wParam: the probe's index
    static constexpr unsigned UWM_FWUPD_PROGRESS = VNT_WM_APP + 504; // wParam: percent
    static constexpr unsigned UWM_FWUPD_LISTED = VNT_WM_APP + 505;   // lParam: the listing's result

    explicit CProbeFwUpdateDlg(QWidget* parent = nullptr);
    ~CProbeFwUpdateDlg() override;

    void OnUpdate();
    void OnCancel();
    void OnDone();

    QPushButton* UpdateButton() const { return m_update; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* DoneButton() const { return m_done; }
    QString StatusText() const;
    int Progress() const;
    bool Busy() const { return m_busy; }

    void reject() override;

protected:
    bool event(QEvent* e) override;

private:
    // Lists the probes on the worker (the listing initialises every probe, which one that does not
    // answer holds for its time-outs); ShowInformation takes the result on the dialog's thread.
    void CollectInformation();
    void ShowInformation(int result);
    void NextProbe();
    void Finished(bool ok, int result);
    void SetWaitCursor(bool on);

    QProgressBar* m_progress;
    QLabel* m_status;
    QPushButton* m_update;
    QPushButton* m_cancel;
    QPushButton* m_done;
    CToralEbInfo m_infos[CProbeBoardPage::kMaxProbes];
    int m_count = 0;
    // The worker's listing; read on the dialog's thread once the worker has been joined.
    struct Listing {
        CToralEbInfo infos[CProbeBoardPage::kMaxProbes];
        int count = 0;
    };
    std::unique_ptr<Listing> m_listing;
    int m_index = 0;
    bool m_cancelled = true;
    bool m_busy = false;
    bool m_waitCursor = false;
    std::thread m_worker;
};

#pragma once
// The device page of the 04 and 05 kits: one list per kit of the USB evaluation boards found and
// of the calculation entries, plug-in windows started from it, lost windows re-attached, board
// firmware checked and updated.
#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devmgr/boardpage.h"

class CListCtrlEx;
class CHyperLink;
class QLabel;
class QPushButton;
namespace vnt {
class PluginLibrary;
}
namespace vnt::devmgr {
class HoverTips;
}

class CUsbBoardPage : public CBoardPage {
    Q_OBJECT
public:
    // Messages an update worker posts to its page.
    static constexpr unsigned UWM_FWUPD_PROGRESS = vnt::WM_USER + 200; // wParam: board type << 16 | device id
    static constexpr unsigned UWM_FWUPD_END = vnt::WM_USER + 201;      // wParam: update serial, lParam: result

    explicit CUsbBoardPage(QWidget* parent = nullptr);
    ~CUsbBoardPage() override;

    vnt_dlg_data_t* AddDevice(std::uint32_t calcOnly, std::int32_t listIndex, const CKoralEbInfo& info);
    // Rewrites the row of the record for its state.
    void LogDeviceEvent(vnt_dlg_data_t* record);
    void RemoveDevice(vnt_dlg_data_t* record);
    void SetDeviceState(vnt_dlg_data_t* record, std::uint32_t state) override;
    vnt_dlg_data_t* FindRecord(std::uint32_t deviceNumber) const;
    // False while a record's window is open or a firmware update runs.
    bool CanClose() const;
    // Shows the list of the 04 or the 05 tab.
    void ShowList(int tab);

    // The page's part of a discovery pass: the descriptors found, in enumeration order, and the
    // boards found that this user may not open (listed as such: they cannot be started).
    void Discover(const CKoralEbInfo* infos, int count, const KoralDeniedEb* denied = nullptr, int deniedCount = 0);

    // Starts or raises the device of the active list's selected row.
    void OnStart() override;
    void OnLoadUsbFirmware();
    void OnLoadMcuPrototypeFirmware();
    // 1 when the board's firmware is the newest (or the user keeps it), 0 when no window may open.
    int CheckFirmware(vnt_dlg_data_t* record);

    // Where plug-in libraries are loaded from (default: the program's folder).
    void SetPluginFolder(const std::string& folder) { m_pluginFolder = folder; }
    // The folder of the shipped firmware images (default: share/firmware); empty when unknown.
    void SetFirmwareFolder(const QString& folder) { m_firmwareFolder = folder; }
    QString FirmwareFolder() const { return m_firmwareFolder; }

    CListCtrlEx* List04() const { return m_list04; }
    CListCtrlEx* List05() const { return m_list05; }
    CListCtrlEx* ActiveList() const { return m_activeList; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* LoadUsbFirmwareButton() const { return m_loadUsbFw; }
    QPushButton* LoadMcuFirmwareButton() const { return m_loadMcuFw; }
    std::vector<vnt_dlg_data_t*> Records() const;
    // The record of a row of a list, or null.
    vnt_dlg_data_t* RecordOfRow(CListCtrlEx* list, int row) const;
    int RowOfRecord(vnt_dlg_data_t* record) const;
    // Firmware updates running now; WaitForUpdates keeps the event loop going until none is left.
    int UpdatesRunning() const { return m_updatesRunning; }
    void WaitForUpdates();

    // The list gestures, as the mouse gives them.
    void OnListLeftDoubleClick();
    void OnListRightDoubleClick();
    void OnListLeftButtonUp() override;

    int m_tab04 = -1;
    int m_tab05 = -1;

protected:
    bool event(QEvent* e) override;
    QWidget* ClickedViewport() const override;
    void resizeEvent(QResizeEvent* e) override;
    QSize minimumSizeHint() const override;

private:
    struct Family;
    struct UpdateJob;

    CListCtrlEx* ListOf(std::uint16_t ebType) const;
    QString RowText(const vnt_dlg_data_t* record) const;
    void ReAttach(vnt_dlg_data_t* a, vnt_dlg_data_t* b) override;
    void StartUpdate(const CKoralEbInfo& info, const QString& file);
    void SetProgress(std::uint16_t ebType, std::uint32_t deviceId, int percent);
    void UpdateFinished(std::uint32_t serial, int result);
    void EnableFirmwareButtons(vnt_dlg_data_t* record);
    bool IsBeingUpdated(const vnt_dlg_data_t* record) const;
    void ClearMark();
    // Tells the user that the record's board may not be opened, and why; false for other boards.
    bool ReportNoPermission(const vnt_dlg_data_t* record);

    QPushButton* m_loadMcuFw;
    QPushButton* m_loadUsbFw;
    QPushButton* m_start;
    CListCtrlEx* m_list04;
    CListCtrlEx* m_list05;
    CListCtrlEx* m_activeList;
    CHyperLink* m_link;
    QLabel* m_productInfo;
    vnt::devmgr::HoverTips* m_tips;

    std::unique_ptr<vnt::PluginLibrary> m_libraries[6];
    std::string m_pluginFolder;
    QString m_firmwareFolder;
    // Records of boards this user may not open, by key: the board's device node.
    std::map<std::uint32_t, std::string> m_noPermission;

    struct UpdateThread {
        std::uint32_t serial;
        std::uint32_t board; // board type << 16 | device id
        std::thread thread;
    };
    std::list<UpdateThread> m_updateThreads;
    std::uint32_t m_nextUpdate = 1;
    int m_updatesRunning = 0;
};

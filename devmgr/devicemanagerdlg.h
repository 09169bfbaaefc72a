#pragma once
// The device manager's main dialog: six tabs over the five device pages, board discovery at start
// and on every device change, the selected tab kept in the settings, and the file versions.
// A discovery pass asks the boards on a worker thread (a board that does not answer keeps it for
// its time-outs) and the pages take what it found on the dialog's thread, in the pass's order.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <thread>

#include "devmgr/ezusbboardpage.h"
#include "platform/messages.h"

class CTabCtrlEx;
class CLegacyDk01Page;
class CLegacyDk02Page;
class CUsbBoardPage;
class CProbeBoardPage;
class QPushButton;
class QWidget;
namespace vnt {
class DeviceChangeNotifier;
}
namespace vnt::devmgr {
class HoverTips;
}

// A DWORD setting of the program's settings ("activePanel" here).
class CRegDwordSetting {
public:
    CRegDwordSetting(const QString& keyPath, const QString& valueName);
    virtual ~CRegDwordSetting() = default;

    // Reads the value; a value that cannot be read leaves 0.
    void Read();
    // Writes the value; 0 on success, else an error code.
    long Write();

    std::uint32_t m_value = 0;

protected:
    enum class Exchange { Read, Write, Reset };
    virtual bool DoExchange(Exchange what);
    virtual void BeforeWrite() {}
    virtual void AfterRead() {}

private:
    QString m_keyPath;
    QString m_valueName;
};

class CDeviceManagerDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDiscoveryTimer = 103;
    // Posted by the discovery worker when its pass has asked every board.
    static constexpr unsigned UWM_DISCOVERY_DONE = vnt::WM_USER + 210;

    explicit CDeviceManagerDlg(QWidget* parent = nullptr);
    ~CDeviceManagerDlg() override;

    void OnSelchangeTab();
    // Starts a discovery pass (id 103); while one runs, one more follows it.
    void OnTimer(int id);
    void OnDeviceChange();
    void OnFileVersions();
    // The close box: closes only when no page has a window open.
    void OnCancel();
    // The discovery pass's EZ-USB step: boards that came and went since the last pass. A new board
    // found in `prepared` was set up by the pass's worker; any other is set up here.
    void ApplyEzUsbPresence(std::uint32_t mask, const std::uint16_t kinds[32],
                            const CEzUsbBoardPage::PreparedBoards* prepared = nullptr);
    // Discovery passes started, and the number of the last one whose result the pages have taken.
    std::uint32_t DiscoveryPassesStarted() const { return m_passesStarted; }
    std::uint32_t DiscoveryPassesApplied() const { return m_passesApplied; }
    // No pass runs and none is asked for.
    bool DiscoveryIdle() const { return !m_passRunning && !m_passAgain; }

    CTabCtrlEx* Tab() const { return m_tab; }
    CLegacyDk01Page* LegacyDk01Page() const { return m_legacyDk01; }
    CLegacyDk02Page* LegacyDk02Page() const { return m_legacyDk02; }
    CEzUsbBoardPage* EzUsbBoardPage() const { return m_ezUsb; }
    CUsbBoardPage* UsbBoardPage() const { return m_usb; }
    CProbeBoardPage* ProbeBoardPage() const { return m_probe; }
    QPushButton* FileVersionsButton() const { return m_fileVersions; }
    vnt::devmgr::HoverTips* Tips() const { return m_tips; }

    // The tab's tooltip text.
    static QString TabTip(int tab);

protected:
    bool event(QEvent* e) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct DiscoveryPass;

    void Layout();
    void StartDiscoveryPass();
    // The worker's pass has ended: the pages take its result, then a pass asked for meanwhile starts.
    void DiscoveryPassDone();

    QWidget* m_picture;
    CTabCtrlEx* m_tab;
    QPushButton* m_fileVersions;
    CLegacyDk01Page* m_legacyDk01 = nullptr;
    CLegacyDk02Page* m_legacyDk02 = nullptr;
    CEzUsbBoardPage* m_ezUsb = nullptr;
    CUsbBoardPage* m_usb = nullptr;
    CProbeBoardPage* m_probe = nullptr;
    std::uint32_t m_ezUsbMask = 0;
    CRegDwordSetting m_activePanel;
    vnt::devmgr::HoverTips* m_tips;
    vnt::DeviceChangeNotifier* m_deviceChange;
    // Written by the worker; read on the dialog's thread once the worker has been joined.
    std::unique_ptr<DiscoveryPass> m_pass;
    std::thread m_passWorker;
    bool m_passRunning = false;
    bool m_passAgain = false;
    std::uint32_t m_passesStarted = 0;
    std::uint32_t m_passesApplied = 0;
};

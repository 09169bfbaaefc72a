#pragma once
// The device manager's main dialog: six tabs over the five device pages, board discovery at start
// and on every device change, the selected tab kept in the settings, and the file versions.
#include <QDialog>
#include <QString>
#include <cstdint>

class CTabCtrlEx;
class CLegacyDk01Page;
class CLegacyDk02Page;
class CEzUsbBoardPage;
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

    explicit CDeviceManagerDlg(QWidget* parent = nullptr);
    ~CDeviceManagerDlg() override;

    void OnSelchangeTab();
    void OnTimer(int id);
    void OnDeviceChange();
    void OnFileVersions();
    // The close box: closes only when no page has a window open.
    void OnCancel();
    // The discovery pass's EZ-USB step: boards that came and went since the last pass.
    void ApplyEzUsbPresence(std::uint32_t mask, const std::uint16_t kinds[32]);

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
    void reject() override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Layout();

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
};

#pragma once
// The window's right pane: tabs "Normal View", "Register View" and "Notes". It shows the selected
// page, passes the UI state on to the two views, gives help tips for its tabs and sizes the pages.
// The Notes page is a free text the configuration file keeps.
#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <cstdint>

#include "plugins/reference/ui/shell/panelprotocol.h"

class CPluginMainDlg;
class CNormalViewBase;
class CRegisterViewPage;
class CTabCtrlEx;
class CToolTipCtrlEx;
class QPlainTextEdit;

enum : int { VIEW_TAB_NORMAL = 0, VIEW_TAB_REGISTER = 1, VIEW_TAB_NOTES = 2 };

class CNotesPage : public CPluginPanel {
    Q_OBJECT
public:
    static constexpr std::size_t kRecordSize = 32768; // the text with its NUL
    static constexpr int kMaxLength = 32767;

    explicit CNotesPage(CPluginMainDlg* mainDlg, QWidget* parent = nullptr);

    std::size_t SettingsSize() const override { return kRecordSize; }
    // The text, single-byte, NUL-terminated and padded with zeros.
    vnt::io::Bytes SaveSettings() override;
    // The text up to the first NUL; byte 32,767 is taken as NUL whatever it holds.
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;

    QPlainTextEdit* Edit() const { return edit_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void LimitText();

    QPlainTextEdit* edit_;
};

class CViewTabDlg : public QWidget {
    Q_OBJECT
public:
    explicit CViewTabDlg(CPluginMainDlg* mainDlg, QWidget* parent = nullptr);
    ~CViewTabDlg() override;

    // Makes the three pages and selects the Normal View.
    void OnInitDialog();
    // Tabs are locked while a test runs (states 2 and 3); both views get the state.
    void SetUIState(int state);

    CNormalViewBase* NormalView() const { return normalView_; }
    CRegisterViewPage* RegisterView() const { return registerView_; }
    CNotesPage* Notes() const { return notes_; }
    CTabCtrlEx* TabCtrl() const { return tabs_; }
    CToolTipCtrlEx* ToolTip() const { return tooltip_; }
    int CurrentTab() const;
    void SelectTab(int tab);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void OnSelchangeTab(int tab);
    void LayoutPages();
    void OnMouseMove(QPoint globalPos);

    CPluginMainDlg* mainDlg_;
    CTabCtrlEx* tabs_ = nullptr;
    CNormalViewBase* normalView_ = nullptr;
    CRegisterViewPage* registerView_ = nullptr;
    CNotesPage* notes_ = nullptr;
    CToolTipCtrlEx* tooltip_ = nullptr;
    QPointer<QWidget> lastUnderCursor_;
};

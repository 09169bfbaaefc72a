#pragma once
// The window's right pane: tabs "Normal View", "Register View", the family's extra pages (a
// Memory View) and "Notes". It shows the selected page, passes the UI state on to the views, gives
// help tips for its tabs and sizes the pages. The Notes page is a free text the configuration file
// keeps.
#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "plugins/kit/shell/panelprotocol.h"

class IPluginWindow;
class CKitNormalView;
class CRegisterViewPage;
class CTabCtrlEx;
class CToolTipCtrlEx;
class QPlainTextEdit;

// The Notes tab follows the family's extra tabs: VIEW_TAB_NOTES is its index without any.
enum : int { VIEW_TAB_NORMAL = 0, VIEW_TAB_REGISTER = 1, VIEW_TAB_NOTES = 2 };

class CNotesPage : public CPluginPanel {
    Q_OBJECT
public:
    static constexpr std::size_t kRecordSize = 32768; // the text with its NUL
    static constexpr int kMaxLength = 32767;

    explicit CNotesPage(IPluginWindow* window, QWidget* parent = nullptr);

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
    explicit CViewTabDlg(IPluginWindow* window, QWidget* parent = nullptr);
    ~CViewTabDlg() override;

    // The family's pages, each made with the tab control as parent: the Normal View, and the page
    // of extra tab `index` (null: an empty tab).
    struct PageMakers {
        std::function<CKitNormalView*(QWidget* parent)> normalView;
        std::function<CPluginPanel*(int index, QWidget* parent)> extraPage;
    };
    // Makes the pages and selects the Normal View.
    void OnInitDialog(const PageMakers& makers);
    // Tabs are locked while a test runs (states 2 and 3); the views and extra pages get the state.
    void SetUIState(int state);

    CKitNormalView* NormalView() const { return normalView_; }
    // The page of extra tab `index`, null when the family has none there.
    CPluginPanel* ExtraPage(int index) const;
    int ExtraPageCount() const { return static_cast<int>(extraPages_.size()); }
    int NotesTab() const { return VIEW_TAB_NOTES + ExtraPageCount(); }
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

    IPluginWindow* window_;
    CTabCtrlEx* tabs_ = nullptr;
    CKitNormalView* normalView_ = nullptr;
    std::vector<CPluginPanel*> extraPages_;
    CRegisterViewPage* registerView_ = nullptr;
    CNotesPage* notes_ = nullptr;
    CToolTipCtrlEx* tooltip_ = nullptr;
    QPointer<QWidget> lastUnderCursor_;
};

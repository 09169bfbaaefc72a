#pragma once
// The older studio's main window: menus, toolbar, status bar, the status dialog bar (current
// consumption, lock indicator, Update device), the area the one active view fills, the switch
// between normal and register views, and the 500 ms status timer.
#include <QMainWindow>
#include <map>
#include <memory>

#include "oldstudio/app/commands.h"
#include "oldstudio/views/vantrelview.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace vnt::ui {
class Timer;
}

namespace vnt::old {

class CVantrelDoc;

class CMainFrame : public QMainWindow, public CCmdTarget {
    Q_OBJECT
public:
    explicit CMainFrame(CVantrelDoc* doc);
    ~CMainFrame() override;

    CVantrelView* GetActiveView() const { return active_; }
    // Makes `view` the shown, active view (a child of the view area); the old one is hidden.
    void SetActiveView(CVantrelView* view);
    // Adds a view to the view area, hidden.
    void AddView(CVantrelView* view);
    int CurrentKind() const { return kind_; }

    // Runs a command through the active view, the document, this frame and the application.
    bool RouteCommand(int id);
    // The state of a command as its update handlers give it.
    CCmdUI UpdateCommand(int id);
    // Brings every menu entry and button up to date.
    void UpdateAllCommands();
    QAction* Action(int id) const;

    // View > Normal / Register.
    void OnViewSwitch(int id);
    // The status timer's work (every 500 ms).
    void OnStatusTimer();

    QLabel* CurrentText() const { return current_; }
    QLabel* LockText() const { return lock_; }
    QPushButton* UpdateButton() const { return updateButton_; }
    // The whole program ends without asking (a termination request).
    void CloseWithoutAsking();

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;
    bool HandlesCommand(int id) const override;

protected:
    void closeEvent(QCloseEvent* e) override;
    // Files dropped on the window are opened as documents (the first one).
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QAction* AddCommand(QMenu* menu, int id, const QString& text, const QKeySequence& key = {});
    void BuildMenus();
    void BuildDialogBar(QVBoxLayout* layout);
    void RefreshRecentFiles();
    void UpdateTitle();

    CVantrelDoc* doc_;
    CVantrelView* active_ = nullptr;
    int kind_ = ID_VIEW_NORMAL;
    QWidget* viewArea_ = nullptr;
    QVBoxLayout* viewLayout_ = nullptr;
    std::map<int, QAction*> actions_;
    QMenu* fileMenu_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    QLabel* current_ = nullptr;
    QLabel* lock_ = nullptr;
    QPushButton* updateButton_ = nullptr;
    std::unique_ptr<vnt::ui::Timer> statusTimer_;
    bool closeWithoutAsking_ = false;
};

} // namespace vnt::old

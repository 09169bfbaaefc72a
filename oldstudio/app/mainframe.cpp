/*
 * Commands from menus, keys, the toolbar and the update button go down one chain: the active view,
 * the document, the frame, then the application, until one takes them. The same chain is asked for
 * the state of a command, and UpdateAllCommands copies the answers into the actions and the
 * button. A 500 ms timer repeats this and refreshes the current and lock texts for the active
 * view's chip. The menus and the status panel must both exist before UpdateAllCommands first runs,
 * as it uses what they create.
 */
#include "oldstudio/app/mainframe.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/controls/hyperlink.h"
#include "framework/controls/uiclock.h"
#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/app/vantreldoc.h"
#include "oldstudio/bus/chipbus.h"
#include "oldstudio/bus/portjob.h"
#include "oldstudio/views/viewtable.h"
#include "platform/fileio.h"
#include "platform/userdialogs.h"

namespace vnt::old {

namespace {

// Must agree with the count in CVantrelApp, which answers the ids from ID_FILE_MRU_FIRST up to its
// own limit of 3.
constexpr int kRecentFiles = 3;

// Gives five decimals: 12.3 becomes "12.30000". The width of 2 has no effect, as even "0.00000"
// has seven characters.
QString Number(double v)
{
    return QString::fromStdString(vnt::io::CFormat("%2.5f", v));
}

} // namespace

CMainFrame::CMainFrame(CVantrelDoc* doc) : doc_(doc)
{
    resize(685, 635);
    BuildMenus();
    statusBar()->showMessage(QStringLiteral("Ready"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    viewArea_ = new QWidget(central);
    viewLayout_ = new QVBoxLayout(viewArea_);
    viewLayout_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewArea_, 1);
    BuildDialogBar(layout);
    setCentralWidget(central);
    connect(doc_, &CVantrelDoc::titleChanged, this, [this] { UpdateTitle(); });
    UpdateTitle();
    statusTimer_ = vnt::ui::Clock::Current().MakeTimer();
    statusTimer_->timeout = [this] { OnStatusTimer(); };
    statusTimer_->Start(500);
    setAcceptDrops(true);
}

CMainFrame::~CMainFrame()
{
    statusTimer_->Stop();
}

// Without a menu the action is added to the window itself, since a QAction's shortcut works only
// when the action belongs to a widget.
QAction* CMainFrame::AddCommand(QMenu* menu, int id, const QString& text, const QKeySequence& key)
{
    auto* action = new QAction(text, this);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    if (menu)
        menu->addAction(action);
    else
        addAction(action); // accelerator only
    connect(action, &QAction::triggered, this, [this, id] {
        RouteCommand(id);
        // Qt flips the mark of a checkable action when it is clicked. If Normal is chosen while
        // the normal view is already shown, OnViewSwitch does nothing and this call puts the mark
        // back.
        UpdateAllCommands();
    });
    actions_[id] = action;
    return action;
}

void CMainFrame::BuildMenus()
{
    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    AddCommand(fileMenu_, ID_FILE_NEW, QStringLiteral("&New\tCtrl+N"), QKeySequence(Qt::CTRL | Qt::Key_N));
    AddCommand(fileMenu_, ID_FILE_OPEN, QStringLiteral("&Open...\tCtrl+O"), QKeySequence(Qt::CTRL | Qt::Key_O));
    AddCommand(fileMenu_, ID_FILE_SAVE, QStringLiteral("&Save\tCtrl+S"), QKeySequence(Qt::CTRL | Qt::Key_S));
    AddCommand(fileMenu_, ID_FILE_SAVE_AS, QStringLiteral("Save &As..."));
    fileMenu_->addSeparator();
    AddCommand(fileMenu_, ID_PRINT_SETTINGS, QStringLiteral("Print s&ettings to file..."));
    AddCommand(fileMenu_, ID_PRINT_REGISTERS, QStringLiteral("Print re&gisters to file..."));
    AddCommand(fileMenu_, ID_LOAD_REGISTERS, QStringLiteral("&Load register from file..."));
    AddCommand(fileMenu_, ID_RESET_SETTINGS, QStringLiteral("&Reset settings"));
    recentSeparator_ = fileMenu_->addSeparator();
    // The entries are made once, empty and hidden. RefreshRecentFiles fills them in place, so
    // their ids and their position in the menu stay fixed.
    for (int i = 0; i < kRecentFiles; ++i)
        AddCommand(fileMenu_, ID_FILE_MRU_FIRST + i, QString())->setVisible(false);
    fileMenu_->addSeparator();
    AddCommand(fileMenu_, ID_APP_EXIT, QStringLiteral("E&xit"));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    AddCommand(view, ID_VIEW_NORMAL, QStringLiteral("&Normal\tF2"), QKeySequence(Qt::Key_F2))->setCheckable(true);
    AddCommand(view, ID_VIEW_REGISTER, QStringLiteral("&Register\tF3"), QKeySequence(Qt::Key_F3))->setCheckable(true);
    view->addSeparator();
    AddCommand(view, ID_VIEW_TOOLBAR, QStringLiteral("&Toolbar"))->setCheckable(true);
    AddCommand(view, ID_VIEW_STATUS_BAR, QStringLiteral("&Status Bar"))->setCheckable(true);

    QMenu* config = menuBar()->addMenu(QStringLiteral("&Configuration"));
    AddCommand(config, ID_UPDATE_DEVICE, QStringLiteral("Update Device\tF5"), QKeySequence(Qt::Key_F5));
    AddCommand(config, ID_SELECT_PORT, QStringLiteral("Select &Port..."));
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    AddCommand(tools, ID_PROGRAMMING, QStringLiteral("&Programming..."));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    AddCommand(help, ID_REVISION_HISTORY, QStringLiteral("&Revision history"));
    AddCommand(help, ID_HELP_TOPICS, QStringLiteral("&Help Topics"));
    AddCommand(help, ID_APP_ABOUT, QStringLiteral("&About Vantrel Studio"));
    AddCommand(help, ID_CONTACT, QStringLiteral("&Contact Corvane"));
    AddCommand(nullptr, ID_RECALCULATE, QString(), QKeySequence(Qt::Key_Return));
    AddCommand(nullptr, ID_NO_OPERATION, QString(), QKeySequence(Qt::Key_F10));
    AddCommand(nullptr, ID_DEVICE_SELECTION, QString());
    for (QMenu* m : {fileMenu_, view, config, tools, help})
        connect(m, &QMenu::aboutToShow, this, [this] { UpdateAllCommands(); });

    QToolBar* bar = addToolBar(QStringLiteral("Standard"));
    bar->setObjectName(QStringLiteral("0xE800"));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The toolbar shares the menu's QAction, so one setEnabled serves both. at() throws for an id
    // not yet added, so the menu entries have to come first.
    const auto toolbarButton = [this, bar](int id, QStyle::StandardPixmap icon, const QString& tip) {
        QAction* a = actions_.at(id);
        a->setIcon(style()->standardIcon(icon));
        a->setToolTip(tip);
        bar->addAction(a);
    };
    toolbarButton(ID_RESET_SETTINGS, QStyle::SP_BrowserReload, QStringLiteral("Reset settings"));
    toolbarButton(ID_FILE_NEW, QStyle::SP_FileIcon, QStringLiteral("New"));
    toolbarButton(ID_FILE_OPEN, QStyle::SP_DialogOpenButton, QStringLiteral("Open"));
    toolbarButton(ID_FILE_SAVE, QStyle::SP_DialogSaveButton, QStringLiteral("Save"));
    bar->addSeparator();
    toolbarButton(ID_HELP_TOPICS, QStyle::SP_MessageBoxQuestion, QStringLiteral("Help Topics"));
    // UpdateAllCommands cannot be called yet: it also sets updateButton_, which is null until
    // BuildDialogBar runs.
    RefreshRecentFiles();
}

void CMainFrame::BuildDialogBar(QVBoxLayout* layout)
{
    auto* barWidget = new QWidget(this);
    barWidget->setObjectName(QStringLiteral("134"));
    auto* row = new QHBoxLayout(barWidget);
    auto* group = new QGroupBox(QStringLiteral("Status information"), barWidget);
    auto* grid = new QGridLayout(group);
    current_ = new QLabel(group);
    current_->setObjectName(QStringLiteral("1157"));
    current_->setMinimumWidth(80);
    lock_ = new QLabel(QStringLiteral("N/A"), group);
    lock_->setObjectName(QStringLiteral("1158"));
    grid->addWidget(new QLabel(QStringLiteral("Typical current consumption"), group), 0, 0);
    grid->addWidget(current_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("mA"), group), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Lock indicator"), group), 1, 0);
    grid->addWidget(lock_, 1, 1);
    updateButton_ = new QPushButton(QStringLiteral("Update device"), group);
    updateButton_->setObjectName(QStringLiteral("1106"));
    grid->addWidget(updateButton_, 0, 3, 2, 1);
    connect(updateButton_, &QPushButton::clicked, this, [this] {
        RouteCommand(ID_UPDATE_DEVICE);
        UpdateAllCommands();
    });
    row->addWidget(group, 1);
    auto* maker = new QLabel(QStringLiteral("Corvane"), barWidget);
    row->addWidget(maker);
    auto* link = new CHyperLink(barWidget, 1162);
    link->SetLinkText(QStringLiteral("Vantrel"));
    link->SetURL(QStringLiteral("https://www.corvane.example/vantrel"));
    row->addWidget(link);
    layout->addWidget(barWidget);
}

void CMainFrame::UpdateTitle()
{
    setWindowTitle(doc_->GetTitle().isEmpty() ? CVantrelApp::Title()
                                              : doc_->GetTitle() + QStringLiteral(" - ") + CVantrelApp::Title());
}

QAction* CMainFrame::Action(int id) const
{
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

// Hidden widgets take no room in a Qt layout, so several views can share viewLayout_ while the
// shown one fills the area.
void CMainFrame::AddView(CVantrelView* view)
{
    view->setParent(viewArea_);
    view->hide();
    viewLayout_->addWidget(view);
}

// `view` must not be null. The previous view is hidden but not deleted; that is left to the
// caller, as in OnViewSwitch and CVantrelApp::SelectDevice.
void CMainFrame::SetActiveView(CVantrelView* view)
{
    if (view->parentWidget() != viewArea_)
        AddView(view);
    if (active_ && active_ != view)
        active_->hide();
    active_ = view;
    view->show();
    view->update();
}

// Null targets are skipped, so this also works before a view is set. The frame declines
// ID_FILE_OPEN, for example, so it reaches the application unless the view or the document takes
// it first. Returns false when no target takes the id.
bool CMainFrame::RouteCommand(int id)
{
    CCmdTarget* targets[] = {active_, doc_, this, CVantrelApp::Instance()};
    for (CCmdTarget* t : targets)
        if (t && t->OnCommand(id))
            return true;
    return false;
}

// Works in two passes. The first target that answers decides alone, even when its answer is
// "disabled". If none answers, the command is enabled when some target says it can run it: the
// frame gives no state for ID_APP_EXIT, but its HandlesCommand claims it.
CCmdUI CMainFrame::UpdateCommand(int id)
{
    CCmdUI ui;
    ui.id = id;
    CCmdTarget* targets[] = {active_, doc_, this, CVantrelApp::Instance()};
    for (CCmdTarget* t : targets)
        if (t && t->OnUpdateCommand(ui))
            return ui;
    for (CCmdTarget* t : targets)
        if (t && t->HandlesCommand(id))
            ui.enabled = true;
    return ui;
}

// Qt does not trigger a disabled action, by menu or by key, so the states set here also decide
// whether a shortcut works.
void CMainFrame::UpdateAllCommands()
{
    RefreshRecentFiles();
    for (auto& [id, action] : actions_) {
        const CCmdUI ui = UpdateCommand(id);
        action->setEnabled(ui.enabled);
        if (action->isCheckable())
            action->setChecked(ui.checked);
    }
    updateButton_->setEnabled(UpdateCommand(ID_UPDATE_DEVICE).enabled);
}

// With two stored files, entries 0 and 1 are shown, numbered 1 and 2, and entry 2 is hidden. With
// no files, or no application object, the separator is hidden too.
void CMainFrame::RefreshRecentFiles()
{
    const QStringList files = CVantrelApp::Instance() ? CVantrelApp::Instance()->RecentFiles() : QStringList();
    for (int i = 0; i < kRecentFiles; ++i) {
        QAction* a = actions_.at(ID_FILE_MRU_FIRST + i);
        const bool shown = i < files.size();
        a->setVisible(shown);
        if (shown)
            a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()));
    }
    recentSeparator_->setVisible(!files.isEmpty());
}

// Keep in step with OnCommand. ID_HELP_TOPICS and ID_APP_EXIT have no case in OnUpdateCommand, so
// without their entries here the frame would no longer enable them.
bool CMainFrame::HandlesCommand(int id) const
{
    switch (id) {
    case ID_VIEW_NORMAL:
    case ID_VIEW_REGISTER:
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
    case ID_HELP_TOPICS:
    case ID_APP_EXIT: return true;
    default: return false;
    }
}

bool CMainFrame::OnCommand(int id)
{
    switch (id) {
    case ID_VIEW_NORMAL:
    case ID_VIEW_REGISTER: OnViewSwitch(id); return true;
    case ID_VIEW_TOOLBAR:
        for (QToolBar* bar : findChildren<QToolBar*>())
            bar->setVisible(!bar->isVisible());
        return true;
    case ID_VIEW_STATUS_BAR: statusBar()->setVisible(!statusBar()->isVisible()); return true;
    case ID_HELP_TOPICS:
        vnt::ui::MessageBox(this,
                            QStringLiteral("Help is available by clicking on the info buttons.\nYou may also consult "
                                           "the manual that accompanied\nthe Vantrel Development Kit"),
                            QStringLiteral("Help Topics"), vnt::ui::MB_OK | vnt::ui::MB_ICONINFORMATION);
        return true;
    case ID_APP_EXIT: close(); return true;
    default: return false;
    }
}

bool CMainFrame::OnUpdateCommand(CCmdUI& ui)
{
    switch (ui.id) {
    case ID_VIEW_NORMAL:
    case ID_VIEW_REGISTER:
        ui.Enable();
        ui.SetCheck(ui.id == kind_);
        return true;
    // The frame does not run these commands itself; it only ties their state to the view kind, so
    // they are off while the register view is shown.
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_DEVICE_SELECTION: ui.Enable(kind_ == ID_VIEW_NORMAL); return true;
    case ID_PROGRAMMING: {
        // SelectDevice stores whole numbers here, so the exact comparison works: 4 is the QX847
        // and 9 the QX691, the two word chips. Other codes, such as 15 for the QX9372, turn the
        // command off.
        const double code = doc_->m_pConfig->deviceCode;
        ui.Enable(code == 4.0 || code == 9.0);
        return true;
    }
    case ID_VIEW_TOOLBAR: {
        const auto bars = findChildren<QToolBar*>();
        ui.Enable();
        ui.SetCheck(!bars.isEmpty() && !bars.front()->isHidden());
        return true;
    }
    case ID_VIEW_STATUS_BAR:
        ui.Enable();
        ui.SetCheck(!statusBar()->isHidden());
        return true;
    default: return false;
    }
}

// Replaces the active view with a new one of the other kind for the same chip. Nothing changes
// when that kind is already shown, no view is active or MakeView returns null.
void CMainFrame::OnViewSwitch(int id)
{
    if (id == kind_ || !active_)
        return;
    CVantrelView* old = active_;
    CVantrelView* fresh =
        MakeView(old->Device(), id == ID_VIEW_REGISTER ? ViewKind::Register : ViewKind::Normal, doc_, viewArea_);
    if (!fresh)
        return;
    // SetActiveView adds only views whose parent is not viewArea_. This one was created with
    // viewArea_ as its parent, so without this call it could be shown without a place in the
    // layout.
    AddView(fresh);
    fresh->OnInitialUpdate();
    SetActiveView(fresh);
    kind_ = id;
    // Must follow SetActiveView, which still hides the old view through active_. The application
    // may keep this pointer in its list of start-up views, but SelectDevice looks it up among the
    // document's live views before using it.
    delete old;
    UpdateAllCommands();
    if (id == ID_VIEW_REGISTER)
        vnt::ui::MessageBox(this,
                            QStringLiteral("Any changes of the registers value done here could lead to a non-valid\n "
                                           "configuration or errorious operation."),
                            CVantrelApp::Title());
}

void CMainFrame::OnStatusTimer()
{
    UpdateAllCommands();
    if (!active_)
        return;
    switch (active_->CurrentShown()) {
    case CurrentDisplay::Always: current_->setText(Number(active_->TypicalCurrentMa())); break;
    case CurrentDisplay::TbdWhenZero:
        current_->setText(active_->TypicalCurrentMa() == 0.0 ? QStringLiteral("TBD")
                                                             : Number(active_->TypicalCurrentMa()));
        break;
    case CurrentDisplay::None: current_->setText(QString()); break;
    }
    // The lock is read from the chip: while a job holds the port, the frame waits for the next tick.
    if (!active_->GetDocument() || PortClaim::Busy())
        return;
    CChipBus* bus = active_->GetDocument()->m_pRegister->GetBus();
    const int device = active_->Device();
    if (device == kQX9345) {
        // With the indicator off, the chip is not read at all. Otherwise bit 0 of the value read
        // decides: 0x03 shows "In Lock", 0x02 shows "Not Locked".
        if (active_->GetDocument()->m_pConfig->qx9345LockIndicator == 0)
            lock_->setText(QStringLiteral("Disabled"));
        else
            lock_->setText((bus->ReadAdapterSpi(0xE4) & 1) ? QStringLiteral("In Lock") : QStringLiteral("Not Locked"));
    } else if (device >= kQX9356) {
        lock_->setText(bus->IsLocked() ? QStringLiteral("Not locked:1") : QStringLiteral("In lock: 0"));
    } else {
        lock_->setText(bus->IsLocked() ? QStringLiteral("In Lock") : QStringLiteral("Not Locked"));
    }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* e)
{
    // Follows the rule for File > Open: no document is opened while the register view is shown.
    if (e->mimeData()->hasUrls() && kind_ == ID_VIEW_NORMAL)
        e->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* e)
{
    const QList<QUrl> urls = e->mimeData()->urls();
    // dragEnterEvent accepts any kind of URL, so the test for a local file has to be made here.
    if (urls.isEmpty() || !urls.front().isLocalFile() || kind_ != ID_VIEW_NORMAL)
        return;
    e->acceptProposedAction();
    activateWindow();
    CVantrelApp::Instance()->OpenDocumentFile(urls.front().toLocalFile());
}

// The flag must be set before close(), which calls closeEvent at once. Unsaved changes are then
// dropped without a question, and a running port job does not keep the window open;
// CVantrelApp::ExitInstance waits for that job.
void CMainFrame::CloseWithoutAsking()
{
    closeWithoutAsking_ = true;
    close();
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    // The job is tested first, so no save question appears while one is running. A false result
    // from SaveModified keeps the window open and the timer running.
    if (!closeWithoutAsking_) {
        // A job holding the port ends first; the window is disabled meanwhile anyway.
        if (PortJobRunning() || !doc_->SaveModified()) {
            e->ignore();
            return;
        }
    }
    statusTimer_->Stop();
    e->accept();
}

} // namespace vnt::old

#include "oldstudio/app/vantrelapp.h"

#include <QSettings>

#include "framework/controls/dialogs.h"
#include "oldstudio/app/demoboarddlg.h"
#include "oldstudio/app/mainframe.h"
#include "oldstudio/app/revisionhistory.h"
#include "oldstudio/app/settingdlgs.h"
#include "oldstudio/app/vantreldoc.h"
#include "oldstudio/bus/parallelport.h"
#include "oldstudio/bus/portjob.h"
#include "oldstudio/views/viewtable.h"
#include "platform/settings.h"
#include "platform/userdialogs.h"
#include "pport/qxpport.h"

namespace vnt::old {

namespace {

constexpr int kRecentFiles = 3;
const QString kFilter = QStringLiteral("Vantre Files (*.vnt);;All Files (*)");

// Per device list index: the device code stored, and the chip id the About dialog names.
constexpr double kDeviceCodes[kDeviceCount] = {4, 9, -1, 15, 11, 12, 12, 17};
constexpr std::uint32_t kChipIds[kDeviceCount] = {0x847, 0x691, 0x9327, 0x9372, 0x9345, 0x9356, 0x9361, 0x9383};
// The slot of each index among the normal views made at start-up (word chips, QX9327, QX9372,
// QX9345, QX9356, QX9383, QX9361).
constexpr int kViewSlot[kDeviceCount] = {0, 0, 1, 2, 3, 4, 6, 5};
constexpr int kFurtherViews[] = {kQX9327, kQX9372, kQX9345, kQX9356, kQX9383, kQX9361};

QSettings RecentStore()
{
    // The framework keeps its recent-file list in a section of its own in the shared store.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Corvane"),
                     QStringLiteral("Vantrel Studio"));
}

} // namespace

CVantrelApp* CVantrelApp::instance_ = nullptr;

CVantrelApp::CVantrelApp()
{
    instance_ = this;
    LoadRecentFiles();
}

CVantrelApp::~CVantrelApp()
{
    delete frame_;
    delete doc_;
    if (instance_ == this)
        instance_ = nullptr;
}

CParallelPort* CVantrelApp::GetParallelPort()
{
    if (instance_ && instance_->port_)
        return instance_->port_.get();
    static CParallelPort standIn(0x378);
    return &standIn;
}

QWidget* CVantrelApp::MainWindow()
{
    return instance_ ? instance_->frame_ : nullptr;
}

void CVantrelApp::LoadRecentFiles()
{
    QSettings s = RecentStore();
    recent_.clear();
    for (int i = 1; i <= kRecentFiles; ++i) {
        const QString f = s.value(QStringLiteral("Recent File List/File%1").arg(i)).toString();
        if (!f.isEmpty())
            recent_.append(f);
    }
}

void CVantrelApp::AddToRecentFileList(const QString& path)
{
    if (!instance_)
        return;
    QStringList& list = instance_->recent_;
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > kRecentFiles)
        list.removeLast();
    instance_->StoreRecentFiles();
}

void CVantrelApp::StoreRecentFiles()
{
    QSettings s = RecentStore();
    for (int i = 0; i < kRecentFiles; ++i)
        s.setValue(QStringLiteral("Recent File List/File%1").arg(i + 1), i < recent_.size() ? recent_[i] : QString());
    s.sync();
}

bool CVantrelApp::InitApplication()
{
    if (!qxpportInit()) {
        vnt::ui::MessageBox(nullptr, QStringLiteral("Not able to initiate paralell port."), Title(),
                            vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
        return false;
    }
    portOpen_ = true;
    port_ = std::make_unique<CParallelPort>(qxpportGetParPortBaseAdr(1));
    return true;
}

bool CVantrelApp::InitInstance(const QStringList& args)
{
    doc_ = new CVantrelDoc(this);
    frame_ = new CMainFrame(doc_);
    // The word-chip view is the document's first view; the device selection tells it its chip.
    CVantrelView* word = MakeView(kQX691, ViewKind::Normal, doc_, nullptr);
    frame_->SetActiveView(word);
    views_[0] = word;
    doc_->OnNewDocument();
    if (!args.isEmpty() && !OpenDocumentFile(args.front()))
        return false;
    word->OnInitialUpdate();
    for (std::size_t i = 0; i < std::size(kFurtherViews); ++i) {
        CVantrelView* v = MakeView(kFurtherViews[i], ViewKind::Normal, doc_, nullptr);
        frame_->AddView(v);
        views_[i + 1] = v;
        v->OnInitialUpdate();
    }
    frame_->show();
    frame_->UpdateAllCommands();
    // The chip is chosen once the window is up, as the window's first event.
    QMetaObject::invokeMethod(
        this,
        [this] {
            CDeviceSettingDlg dlg(doc_);
            dlg.DoModal();
        },
        Qt::QueuedConnection);
    return true;
}

void CVantrelApp::ExitInstance()
{
    WaitForPortJob();
    if (portOpen_)
        qxpportRelease();
    portOpen_ = false;
}

CVantrelView* CVantrelApp::SwapView(CVantrelView* view)
{
    CVantrelView* old = frame_->GetActiveView();
    frame_->SetActiveView(view);
    return old;
}

void CVantrelApp::SelectDevice(int index)
{
    if (index < 0 || index >= kDeviceCount)
        index = 1;
    CVantrelView* view = views_[static_cast<std::size_t>(kViewSlot[index])];
    const auto& live = doc_->Views();
    const bool fresh = std::find(live.begin(), live.end(), view) == live.end();
    if (fresh) {
        // The start-up views are gone after a view switch: the chip gets a fresh normal view.
        view = MakeView(index, ViewKind::Normal, doc_, nullptr);
        frame_->AddView(view);
        view->OnInitialUpdate();
    }
    if (index == kQX847 || index == kQX691)
        view->SetDevice(index);
    CVantrelView* old = SwapView(view);
    if (fresh && old != view)
        delete old;
    doc_->SetTitle(DeviceName(index));
    vnt::settings::SetDword(QStringLiteral("DeviceDefault"), static_cast<std::uint32_t>(index));
    doc_->m_nDevice = index;
    doc_->m_pConfig->deviceCode = kDeviceCodes[index];
    doc_->m_pConfig->SetDefaults();
    doc_->UpdateAllViews(nullptr);
    // The register image's shared arrays hold the chip whose view calculated last: the selected
    // view calculates now, so its register view and printouts show its own values. That is a
    // refresh, not an edit of the document.
    const bool modified = doc_->IsModified();
    view->Recalculate();
    doc_->SetModifiedFlag(modified);
    doc_->SetCalculated(false);
    frame_->UpdateAllCommands();
}

bool CVantrelApp::OpenDocumentFile(const QString& path)
{
    if (path == doc_->GetPathName() && !doc_->IsModified())
        return true; // the open document already is that file
    if (!doc_->SaveModified())
        return false;
    if (!doc_->OnOpenDocument(path))
        return false;
    AddToRecentFileList(path);
    const std::vector<CVantrelView*> views = doc_->Views();
    for (CVantrelView* v : views)
        v->OnInitialUpdate();
    return true;
}

void CVantrelApp::OnFileNew()
{
    if (!doc_->SaveModified())
        return;
    doc_->OnNewDocument();
    const std::vector<CVantrelView*> views = doc_->Views();
    for (CVantrelView* v : views)
        v->OnInitialUpdate();
}

void CVantrelApp::OnFileOpen()
{
    const auto path = vnt::ui::GetOpenFileName(frame_, QStringLiteral("Open"), QString(), kFilter);
    if (path)
        OpenDocumentFile(*path);
}

void CVantrelApp::RunProgrammingDialog()
{
    CDemoBoardProgramDlg dlg(doc_, frame_);
    dlg.exec();
}

bool CVantrelApp::HandlesCommand(int id) const
{
    if (id >= ID_FILE_MRU_FIRST && id < ID_FILE_MRU_FIRST + kRecentFiles)
        return true;
    switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_APP_ABOUT:
    case ID_CONTACT:
    case ID_REVISION_HISTORY: return true;
    default: return false;
    }
}

bool CVantrelApp::OnUpdateCommand(CCmdUI& ui)
{
    if (ui.id >= ID_FILE_MRU_FIRST && ui.id < ID_FILE_MRU_FIRST + kRecentFiles) {
        ui.Enable(ui.id - ID_FILE_MRU_FIRST < recent_.size());
        return true;
    }
    return false;
}

bool CVantrelApp::OnCommand(int id)
{
    if (id >= ID_FILE_MRU_FIRST && id < ID_FILE_MRU_FIRST + kRecentFiles) {
        const int i = id - ID_FILE_MRU_FIRST;
        if (i < recent_.size()) {
            const QString path = recent_[i];
            // A file that can no longer be read leaves the list.
            if (!OpenDocumentFile(path) && doc_->GetPathName() != path) {
                recent_.removeAll(path);
                StoreRecentFiles();
            }
        }
        return true;
    }
    switch (id) {
    case ID_FILE_NEW: OnFileNew(); return true;
    case ID_FILE_OPEN: OnFileOpen(); return true;
    case ID_APP_ABOUT: {
        const int device = doc_->m_nDevice >= 0 && doc_->m_nDevice < kDeviceCount ? doc_->m_nDevice : 1;
        CAboutDlg dlg(kChipIds[device], frame_, QStringLiteral("About Vantrel Studio"));
        dlg.exec();
        return true;
    }
    case ID_CONTACT: {
        CContactDlg dlg(frame_);
        dlg.exec();
        return true;
    }
    case ID_REVISION_HISTORY: {
        CRevisionHistoryDlg dlg(RevisionHistoryText(), frame_);
        dlg.exec();
        return true;
    }
    default: return false;
    }
}

} // namespace vnt::old

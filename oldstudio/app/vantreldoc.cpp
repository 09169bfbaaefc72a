/*
 * Holds the parameter model together with its .vnt file and passes refreshes on to the attached
 * views. Commands arrive through OnCommand and end in DoSave, a modal dialog or the application
 * object. Both save commands share DoSave, which asks for a name when it has none and leaves the
 * disk write to OnSaveDocument. Path, title and modified flag change only after the read or write
 * succeeded, so a failed one leaves them as they were.
 */
#include "oldstudio/app/vantreldoc.h"

#include <QFileInfo>
#include <algorithm>
#include <fstream>

#include "oldstudio/app/settingdlgs.h"
#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/views/vantrelview.h"
#include "platform/fileio.h"
#include "platform/userdialogs.h"

namespace vnt::old {

namespace {

const QString kFilter = QStringLiteral("Vantre Files (*.vnt);;All Files (*)");

void Report(const QString& text)
{
    vnt::ui::MessageBox(nullptr, text, CVantrelApp::Title(), vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
}

} // namespace

CVantrelDoc::CVantrelDoc(QObject* parent)
    : QObject(parent), m_pConfig(std::make_unique<CConfig>()), m_pRegister(std::make_unique<CRegister>())
{
}

CVantrelDoc::~CVantrelDoc() = default;

void CVantrelDoc::SetTitle(const QString& title)
{
    title_ = title;
    Q_EMIT titleChanged();
}

void CVantrelDoc::AddView(CVantrelView* view)
{
    views_.push_back(view);
}

void CVantrelDoc::RemoveView(CVantrelView* view)
{
    // The list holds plain pointers: removal deletes no view, and a view that is not listed
    // changes nothing.
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void CVantrelDoc::UpdateAllViews(CVantrelView* sender)
{
    // A view's update may build or drop views; walk a copy.
    const std::vector<CVantrelView*> views = views_;
    // The search in the live list comes before the call, so a view dropped by an earlier update is
    // never dereferenced. Views added during the pass are not in the copy and get no call.
    for (CVantrelView* v : views)
        if (v != sender && std::find(views_.begin(), views_.end(), v) != views_.end())
            v->OnUpdate(sender);
}

bool CVantrelDoc::OnNewDocument()
{
    m_pConfig->SetDefaults();
    // With an empty path, the next File > Save goes to the Save As dialog in DoSave.
    path_.clear();
    modified_ = false;
    SetTitle(QStringLiteral("VNTDK"));
    return true;
}

bool CVantrelDoc::OnOpenDocument(const QString& path)
{
    // The document is its first 600 bytes; whatever follows is not read.
    std::ifstream file(path.toStdString(), std::ios::binary);
    if (!file) {
        Report(QStringLiteral("Failed to open document."));
        return false;
    }
    std::vector<std::uint8_t> bytes(CConfig::kFileSize);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Cut to the count really read, so Deserialize sees the true length: a 200-byte file gives 200
    // bytes, not 600 padded with zeros.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    if (!m_pConfig->Deserialize(bytes)) {
        Report(QStringLiteral("Unexpected file format."));
        return false;
    }
    path_ = path;
    modified_ = false;
    m_bCalculated = true;
    SetTitle(QFileInfo(path).fileName());
    return true;
}

bool CVantrelDoc::OnSaveDocument(const QString& path)
{
    if (!vnt::io::WriteFileAtomic(path.toStdString(), m_pConfig->Serialize())) {
        Report(QStringLiteral("Failed to save document."));
        return false;
    }
    modified_ = false;
    return true;
}

bool CVantrelDoc::DoSave(const QString& path, bool replace)
{
    QString target = path;
    if (target.isEmpty()) {
        const auto chosen =
            vnt::ui::GetSaveFileName(nullptr, QStringLiteral("Save As"), title_, kFilter, QStringLiteral("vnt"));
        // Cancelling counts as not saved; through DoFileSave this false also reaches SaveModified.
        if (!chosen)
            return false;
        target = *chosen;
    }
    if (!OnSaveDocument(target))
        return false;
    // Without replace the target is written, but path, title and recent list stay with the old
    // file.
    if (replace) {
        path_ = target;
        SetTitle(QFileInfo(target).fileName());
        CVantrelApp::AddToRecentFileList(target);
    }
    return true;
}

bool CVantrelDoc::DoFileSave()
{
    return DoSave(path_, true);
}

bool CVantrelDoc::SaveModified()
{
    // True tells the caller to go on: nothing to save, saved, or the user declined.
    if (!modified_)
        return true;
    const int answer = vnt::ui::MessageBox(nullptr, QStringLiteral("Save changes to %1?").arg(title_),
                                           CVantrelApp::Title(), vnt::ui::MB_YESNOCANCEL | vnt::ui::MB_ICONWARNING);
    if (answer == vnt::ui::IDCANCEL)
        return false;
    if (answer == vnt::ui::IDYES)
        return DoFileSave();
    return true;
}

bool CVantrelDoc::HandlesCommand(int id) const
{
    // The same five ids that OnCommand handles; keep the two switches in step.
    switch (id) {
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_SELECT_PORT:
    case ID_PROGRAMMING:
    case ID_DEVICE_SELECTION: return true;
    default: return false;
    }
}

bool CVantrelDoc::OnCommand(int id)
{
    switch (id) {
    case ID_FILE_SAVE: DoFileSave(); return true;
    // The empty path forces the dialog even when the document already has a file.
    case ID_FILE_SAVE_AS: DoSave(QString(), true); return true;
    case ID_SELECT_PORT: OnSelectPort(); return true;
    case ID_PROGRAMMING: CVantrelApp::Instance()->RunProgrammingDialog(); return true;
    case ID_DEVICE_SELECTION: {
        CDeviceSettingDlg dlg(this);
        dlg.DoModal();
        return true;
    }
    default: return false;
    }
}

void CVantrelDoc::OnSelectPort()
{
    CPortSettingDlg dlg(this, CVantrelApp::MainWindow());
    if (dlg.DoModal() != vnt::ui::IDOK)
        return;
    // Without a selection the port stays as it is.
    const std::uint16_t address = CPortSettingDlg::AddressOfIndex(m_nPort);
    if (address != 0)
        m_pRegister->SetPortBase(address);
}

} // namespace vnt::old

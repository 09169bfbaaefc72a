/*
 * Keeps one row per debug probe port plus a calculation row, and hands a started row to a separate
 * launcher process. A refresh goes from RefreshList to EnumerateDevices on a worker, then through
 * UWM_PROBE_LISTED to ApplyListing, which merges the result into the records on the page's thread.
 * m_refreshRunning is set and cleared on that thread and spans the whole path, so listings do not
 * overlap. When the listing asks for newer probe firmware, the dialog in the second half lists the
 * probes again and updates them one after the other.
 */
#include "devmgr/probeboardpage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "boards/probe/toraleb.h"
#include "devmgr/hovertips.h"
#include "devmgr/productlink.h"
#include "framework/controls/hyperlink.h"
#include "framework/controls/listctrlex.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/userdialogs.h"

namespace {

using vnt::ui::MessageBox;

const QString kCaption = QStringLiteral("Vantrel Studio");
// Port number of the calculation entry, which has no probe behind it; ApplyListing uses it to keep
// that row from being marked lost.
constexpr std::uint32_t kCalcComNumber = 0xFFFFFFFF;

// A listing whose entries carry the outcome of each probe; only these results say that the
// probes could not be listed at all.
bool ListingFailed(int result)
{
    return result == TORAL_COUNT_FAILED || result == TORAL_TOO_MANY;
}

QString ListingFailure(int result)
{
    return result == TORAL_TOO_MANY
               ? QStringLiteral("more than %1 probes are attached").arg(CProbeBoardPage::kMaxProbes)
               : QStringLiteral("the probe library could not count the probes");
}

} // namespace

CProbeBoardPage::CProbeBoardPage(QWidget* parent)
    : CBoardPage(parent), m_statusLabel(new QLabel(QStringLiteral("Status:"), this)),
      m_refresh(new QPushButton(QStringLiteral("Refresh"), this)), m_status(new QLabel(this)),
      m_productInfo(new QLabel(QStringLiteral("Productinfo:"), this)), m_list(new CListCtrlEx(this)),
      m_start(new QPushButton(QStringLiteral("Start"), this)), m_link(vnt::devmgr::CreateProductLink(this, 1023)),
      m_tips(new vnt::devmgr::HoverTips(this))
{
    vnt::RegisterMessageTarget(this);
    m_list->InsertColumn(QStringLiteral("Current Status"), 230, 0);
    m_list->InsertColumn(QStringLiteral("Port Name"), 70, 1);
    m_list->InsertColumn(QStringLiteral("Device Name"), 100, 2);
    connect(m_list, &CListCtrlEx::notification, this, [this](int code) {
        if (code == CListCtrlEx::kLeftDoubleClick)
            OnListLeftDoubleClick();
        else if (code == CListCtrlEx::kRightDoubleClick)
            OnListRightDoubleClick();
    });
    connect(m_start, &QPushButton::clicked, this, &CProbeBoardPage::OnStart);
    connect(m_refresh, &QPushButton::clicked, this, &CProbeBoardPage::RefreshList);

    CToralEbInfo calc;
    // AddDevice derives the chip id from this name, so the calculation row gets its chip in the
    // same way as a real probe.
    std::strcpy(calc.deviceName, "QX583Px07x");
    calc.comNumber = kCalcComNumber;
    AddDevice(1, -1, calc);

    m_tips->Add(m_start, QStringLiteral("Open window for selected device"));
    m_tips->Add(m_refresh, QStringLiteral("Refresh device list."));
    m_tips->Add(m_list,
                QStringLiteral("Device list.\r\nConnected devices will be shown with the Chip ID to the left.\r\n"
                               "All supported chips will be given with one line starting with "
                               "\"Calculation...\"\r\nThe \"Calculation\" window can only be used for "
                               "register calculation."));
}

CProbeBoardPage::~CProbeBoardPage()
{
    // The worker writes m_listing and posts to this page, so it has to end before the members go.
    // Destroying a std::thread that is still joinable would also terminate the program.
    JoinWorker();
    m_records.CloseAll();
}

void CProbeBoardPage::JoinWorker()
{
    // A thread that was never started or has already been joined is not joinable, and joining it
    // would throw. The test lets this be called at any time.
    if (m_worker.joinable())
        m_worker.join();
}

int CProbeBoardPage::RowOfRecord(const vnt_dlg_data_t* record) const
{
    return vnt::devmgr::RowOfKey(m_list, m_records.KeyOf(record));
}

std::vector<vnt_dlg_data_t*> CProbeBoardPage::Records() const
{
    return m_records.All();
}

QString CProbeBoardPage::StatusText() const
{
    return m_status->text();
}

void CProbeBoardPage::Show(bool visible)
{
    // Set before RefreshList, which returns at once while the page counts as hidden.
    m_visible = visible;
    setVisible(visible);
    if (visible)
        RefreshList();
}

void CProbeBoardPage::RefreshList()
{
    // A request that comes during a running refresh is dropped, not queued.
    if (!m_visible || m_refreshRunning)
        return;
    m_refreshRunning = true;
    m_status->setText(QStringLiteral("Updating the device list..."));
    // The last worker may have finished without being joined, and assigning a new thread over a
    // joinable one terminates the program.
    JoinWorker();
    m_worker = std::thread([this] { EnumerateDevices(); });
}

void CProbeBoardPage::WaitForRefresh()
{
    // The flag is cleared by ApplyListing, which runs from an event of this same thread. Waiting
    // without processing events would therefore never end.
    while (m_refreshRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}

// Worker thread: only the probe library is called here; the page applies the result on its own
// thread when the message arrives.
void CProbeBoardPage::EnumerateDevices()
{
    auto listing = std::make_unique<Listing>();
    // count goes in as the room in infos and comes back as the number of entries filled, which
    // ApplyListing uses as its loop bound.
    listing->count = kMaxProbes;
    listing->result = ToralEnumEbs(&listing->count, listing->infos);
    // The result is stored before the message is posted, and the page joins the worker before
    // reading it, so the hand-over needs no lock.
    m_listing = std::move(listing);
    vnt::PostMessage(this, UWM_PROBE_LISTED, 0, 0);
}

void CProbeBoardPage::ApplyListing()
{
    // Posting the message is the worker's last act, so this join is short. It also makes the
    // worker's write to m_listing visible here.
    JoinWorker();
    // Taking the result leaves m_listing empty, so a second message without a new listing ends in
    // the branch below and changes no row.
    const std::unique_ptr<Listing> listing = std::move(m_listing);
    if (!listing) {
        m_refreshRunning = false;
        return;
    }
    if (listing->result == TORAL_NEEDS_FW_UPDATE) {
        // Posted instead of called, so that this method finishes and clears m_refreshRunning
        // before the modal dialog opens and sets it again. The rows stay as they are in this case.
        vnt::PostMessage(this, UWM_PROBE_FW_UPDATE, 0, 0);
        m_status->setText(QStringLiteral("FW update required..."));
    } else if (ListingFailed(listing->result)) {
        MessageBox(this, QStringLiteral("Enumeration failed.: %1").arg(ListingFailure(listing->result)), kCaption,
                   vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
        m_status->setText(QStringLiteral("Enumeration failed."));
    } else {
        const int count = listing->count;
        // First pass: a port that no record has yet gets a new row. Results that concern a single
        // probe also come this way, since ListingFailed picks out just the two that spoil the
        // whole listing.
        for (int i = 0; i < count; ++i)
            if (!FindRecord(listing->infos[i].portName))
                AddDevice(0, i, listing->infos[i]);
        // Second pass: the known records are compared with the listing. It walks keys because
        // SetDeviceState can remove a record on the way; a key that no longer leads to a record is
        // skipped.
        for (std::uint32_t key : m_records.Keys()) {
            vnt_dlg_data_t* record = m_records.RecordOfKey(key);
            if (!record)
                continue;
            const std::uint32_t c = record->probeInfo.comNumber;
            const CToralEbInfo* found = nullptr;
            for (int i = 0; i < count && !found; ++i)
                if (listing->infos[i].comNumber == c)
                    found = &listing->infos[i];
            if (found) {
                // A probe in use is present but its entry is not taken over: the row is neither
                // refreshed nor marked lost.
                if (found->status == TORAL_IN_USE)
                    continue;
                if (vnt_dlg_data_t* target = FindRecord(found->portName)) {
                    target->probeInfo.CopyFrom(*found);
                    // The chip id follows from the device name, so it has to be derived again
                    // after the new entry has been copied in.
                    target->chipId = ToralGetChipId(target->probeInfo.deviceName);
                    LogDeviceEvent(target);
                }
            } else if (c != kCalcComNumber) {
                SetDeviceState(record, VNT_STATE_LOST);
            }
        }
        // This is the number of listed probes, not of rows: the calculation entry and lost devices
        // are not in it, probes in use are.
        m_status->setText(QString::asprintf("%d connected device(s)", count));
    }
    // Cleared last, so that a refresh asked for while the message box above is open does not start
    // in the middle of this one.
    m_refreshRunning = false;
}

void CProbeBoardPage::OnProbeFwUpdate()
{
    // No listing runs while the update dialog has probes open.
    m_refreshRunning = true;
    CProbeFwUpdateDlg dlg(this);
    const int answer = vnt::ui::RunModal(dlg);
    m_refreshRunning = false;
    // The flag must be down before this call or RefreshList would do nothing. The dialog is
    // accepted only if Update was pressed and Cancel was not pressed after it; otherwise the list
    // stays as it was.
    if (answer == QDialog::Accepted)
        RefreshList();
}

// Builds the whole row, with tabs between the columns: chip and status, port name, device name. A
// calculation entry fills the first column alone.
QString CProbeBoardPage::RowText(const vnt_dlg_data_t* record) const
{
    const char* chip = ToralGetChipName(static_cast<std::uint16_t>(record->chipId), 0);
    const std::uint32_t state = record->state.load();
    if (record->calcOnly)
        return state == VNT_STATE_OPEN ? QString::asprintf("Calculation Window - opened - %s", chip)
                                       : QString::asprintf("Calculation Window - %s", chip);
    // The probe's own status shows only while the record is in none of the three states tested
    // below; lost, opened and closed replace it.
    const char* status = record->probeInfo.status == TORAL_IDENTIFY_FAILED ? "disconnected(?)" : "new device";
    if (state == VNT_STATE_LOST)
        status = "Lost Device";
    else if (state == VNT_STATE_OPEN)
        status = "Vantrel\u00AE Studio opened";
    else if (state == VNT_STATE_CLOSED)
        status = "Vantrel\u00AE Studio closed";
    // This form of arg fills the four places in one pass, so a sequence such as %1 inside a name
    // read from a probe stays plain text.
    return QStringLiteral("%1 - %2\t%3\t%4")
        .arg(QString::fromLatin1(chip), QString::fromUtf8(status), QString::fromLatin1(record->probeInfo.portName),
             QString::fromLatin1(record->probeInfo.deviceName));
}

// Makes a record, gives it to m_records and adds its row. Row 0 is used for each insert, so the
// newest device stands on top.
vnt_dlg_data_t* CProbeBoardPage::AddDevice(std::uint32_t calcOnly, std::int32_t listIndex, const CToralEbInfo& info)
{
    auto record = std::make_unique<vnt_dlg_data_t>();
    record->probeInfo = info;
    record->deviceNumber = info.comNumber;
    record->chipId = ToralGetChipId(info.deviceName);
    record->calcOnly = calcOnly;
    record->listIndex = listIndex;
    record->hHostWnd = this;
    vnt_dlg_data_t* r = record.get();
    const std::uint32_t key = m_records.Add(std::move(record));
    m_list->InsertItem(RowText(r), 0);
    // The key stored with the row is the link back to the record. Row numbers shift with each
    // insert, so they cannot serve for that.
    m_list->SetItemData(key, 0);
    return r;
}

void CProbeBoardPage::LogDeviceEvent(vnt_dlg_data_t* record)
{
    // The row is looked up by key each time; a record without a row gives a negative number and
    // nothing is written.
    const int row = RowOfRecord(record);
    if (row >= 0)
        m_list->SetItemText(RowText(record), row, -1);
}

void CProbeBoardPage::RemoveDevice(vnt_dlg_data_t* record)
{
    // Key 0 means that m_records does not know the record, so there is nothing to drop. Callers
    // must not use the pointer after this.
    const std::uint32_t key = m_records.KeyOf(record);
    if (!key)
        return;
    DropRecord(m_list, key);
}

// The state change itself can decide that the record has to go, so the record may no longer exist
// when this returns.
void CProbeBoardPage::SetDeviceState(vnt_dlg_data_t* record, std::uint32_t state)
{
    if (vnt::devmgr::ApplyStateChange(record, state) == vnt::devmgr::StateChangeResult::RemoveRecord)
        RemoveDevice(record);
    else
        LogDeviceEvent(record);
}

// The comparison is exact and case-sensitive, and a null port name matches no record.
vnt_dlg_data_t* CProbeBoardPage::FindRecord(const char* portName) const
{
    return m_records.Find(
        [portName](const vnt_dlg_data_t& r) { return portName && std::strcmp(r.probeInfo.portName, portName) == 0; });
}

vnt_dlg_data_t* CProbeBoardPage::FindRecord(std::uint32_t comNumber) const
{
    return m_records.Find([comNumber](const vnt_dlg_data_t& r) { return r.probeInfo.comNumber == comNumber; });
}

bool CProbeBoardPage::CanClose() const
{
    return !m_records.AnyOpen();
}

void CProbeBoardPage::OnStart()
{
    // The selection is a row number, or negative without one. The record is reached through the
    // key kept in that row.
    const int sel = m_list->GetCurSel();
    vnt_dlg_data_t* r = sel >= 0 ? m_records.RecordOfKey(m_list->GetItemData(sel)) : nullptr;
    if (!r)
        return;
    // Id 0 means that the device name led to no known chip, and the launcher needs the id.
    if (r->chipId == 0) {
        MessageBox(this, QString::asprintf("Unknown chip id: 0x%04X", r->chipId), kCaption);
        return;
    }
    // The names come from the probe: they travel as arguments of their own, never through a shell.
    QStringList args;
    // A calculation start has no port, so fixed names are written into its record and then passed
    // on like those of a probe.
    if (r->calcOnly) {
        args << QStringLiteral("/calc");
        std::strcpy(r->probeInfo.deviceName, "QX583Px07x");
        std::strcpy(r->probeInfo.portName, "Offline");
    }
    // The id travels as upper-case hex without a prefix: 0x25a0 is passed as 25A0. The record's
    // state is not changed here, since the window belongs to another process.
    args << QStringLiteral("/chipid") << QString::number(r->chipId, 16).toUpper() << QStringLiteral("/pname")
         << QString::fromLatin1(r->probeInfo.portName) << QStringLiteral("/dname")
         << QString::fromLatin1(r->probeInfo.deviceName);
    const QString program = QString::fromStdString((vnt::paths::ProgramDir() / "tornelLauncher").string());
    vnt::StartProcess(program, args, QString::fromStdString(vnt::paths::ProgramDir().string()));
}

void CProbeBoardPage::ClearMark()
{
    m_list->SetItemColor(-1, false, 0);
    m_markedKey = 0;
}

void CProbeBoardPage::OnListLeftDoubleClick()
{
    // Records of this page never have a window here, so there is nothing to re-attach.
    if (m_markedKey == 0)
        OnStart();
    ClearMark();
}

void CProbeBoardPage::OnListRightDoubleClick()
{
    // The old mark goes first, so that at most one row is marked.
    ClearMark();
    MarkSelectedRow(m_list);
}

bool CProbeBoardPage::event(QEvent* e)
{
    if (const vnt::WindowMessageEvent* m = vnt::AsWindowMessage(e)) {
        if (m->msg == UWM_PROBE_LISTED) {
            ApplyListing();
            return true;
        }
        if (m->msg == UWM_PROBE_FW_UPDATE) {
            OnProbeFwUpdate();
            return true;
        }
    }
    return CBoardPage::event(e);
}

QSize CProbeBoardPage::minimumSizeHint() const
{
    // The width of 408 is the right edge of the product link, which starts at 248 and is 160 wide.
    // The 52 is the strip below the list.
    return vnt::devmgr::MinimumPage(248 + 160, 52);
}

void CProbeBoardPage::resizeEvent(QResizeEvent* e)
{
    if (e)
        QWidget::resizeEvent(e);
    const int w = width();
    const int h = height();
    m_statusLabel->setGeometry(0, h - 44, 160, 22);
    m_status->setGeometry(0, h - 22, 160, 22);
    m_productInfo->setGeometry(160, h - 44, 88, 22);
    m_link->setGeometry(248, h - 44, 160, 22);
    m_refresh->setGeometry(w - 160, h - 22, 80, 22);
    m_start->setGeometry(w - 80, h - 22, 80, 22);
    // The two 22-pixel rows and a gap of 8 make up the 52 below the list: at a height of 420 the
    // list gets 368 and the first row starts at 376. A page lower than 52 gives the list height 0
    // instead of a negative one.
    m_list->setGeometry(0, 0, w, std::max(0, h - 52));
}

// --- probe firmware update ---

namespace {

// Called while the update runs on the worker, so it posts the value instead of touching the
// progress bar. Of the callback's messages only number 2 is passed on.
void UpdateProgress(unsigned message, unsigned long, unsigned long value2, long clientHandle)
{
    if (message == 2)
        vnt::PostMessage(reinterpret_cast<QObject*>(clientHandle), CProbeFwUpdateDlg::UWM_FWUPD_PROGRESS,
                         static_cast<vnt::WPARAM>(value2), 0);
}

} // namespace

CProbeFwUpdateDlg::CProbeFwUpdateDlg(QWidget* parent)
    : QDialog(parent), m_progress(new QProgressBar(this)), m_status(new QLabel(this)),
      m_update(new QPushButton(QStringLiteral("Update"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)), m_done(new QPushButton(QStringLiteral("Done"), this))
{
    vnt::RegisterMessageTarget(this);
    setWindowTitle(QStringLiteral("FW update of Tornel-UIF"));
    auto* text = new QLabel(QStringLiteral("The Tornel-UIF FW is not compatible with the SW on the PC.\nA FW update is "
                                           "required to communicate with the device.\nClick \"Update\" if you want to "
                                           "start FW update."),
                            this);
    text->setGeometry(12, 12, 376, 60);
    m_status->setGeometry(12, 78, 376, 22);
    m_progress->setGeometry(12, 104, 376, 20);
    m_update->setGeometry(12, 134, 80, 24);
    m_cancel->setGeometry(100, 134, 80, 24);
    m_done->setGeometry(308, 134, 80, 24);
    setFixedSize(400, 170);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    connect(m_update, &QPushButton::clicked, this, &CProbeFwUpdateDlg::OnUpdate);
    connect(m_cancel, &QPushButton::clicked, this, &CProbeFwUpdateDlg::OnCancel);
    connect(m_done, &QPushButton::clicked, this, &CProbeFwUpdateDlg::OnDone);
    // Posted so that the listing starts from the event loop and not inside the constructor.
    vnt::PostMessage(this, UWM_FWUPD_INFO, 0, 0);
}

CProbeFwUpdateDlg::~CProbeFwUpdateDlg()
{
    // Blocks until a running listing or update has ended, because the worker still uses this
    // dialog.
    if (m_worker.joinable())
        m_worker.join();
    SetWaitCursor(false);
}

QString CProbeFwUpdateDlg::StatusText() const
{
    return m_status->text();
}

int CProbeFwUpdateDlg::Progress() const
{
    return m_progress->value();
}

// Qt keeps override cursors on a stack. m_waitCursor makes repeated calls harmless, so each cursor
// set is taken back exactly once.
void CProbeFwUpdateDlg::SetWaitCursor(bool on)
{
    if (on == m_waitCursor)
        return;
    m_waitCursor = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void CProbeFwUpdateDlg::CollectInformation()
{
    m_status->setText(QStringLiteral("Collecting information ..."));
    SetWaitCursor(true);
    // No update starts and the dialog does not close until the listing is back.
    m_busy = true;
    m_listing = std::make_unique<Listing>();
    m_listing->count = CProbeBoardPage::kMaxProbes;
    // The worker fills the heap listing through a plain pointer, so m_listing must stay in place
    // until ShowInformation has joined the thread.
    m_worker = std::thread([this, listing = m_listing.get()] {
        const int result = ToralEnumEbs(&listing->count, listing->infos);
        vnt::PostMessage(this, UWM_FWUPD_LISTED, 0, result);
    });
}

void CProbeFwUpdateDlg::ShowInformation(int result)
{
    // Without a listing there is no worker to join, and joining a thread that is not joinable
    // would throw.
    if (!m_listing)
        return;
    m_worker.join();
    m_busy = false;
    // The count is held between 0 and 16 before the copy, as m_infos has room for 16 entries.
    m_count = std::clamp(m_listing->count, 0, CProbeBoardPage::kMaxProbes);
    std::copy(m_listing->infos, m_listing->infos + m_count, m_infos);
    m_listing.reset();
    if (result != TORAL_NEEDS_FW_UPDATE) {
        MessageBox(this, QStringLiteral("Unexpected Return Code"), kCaption);
        // After these two results the entries do not describe probes, so none is kept for an
        // update. Other codes keep the list and the flags of its probes.
        if (result == TORAL_COUNT_FAILED || result == TORAL_TOO_MANY)
            m_count = 0;
    } else {
        const auto n = std::count_if(m_infos, m_infos + m_count, [](const CToralEbInfo& i) { return i.needsFwUpdate; });
        m_status->setText(QString::asprintf("%d device(s) needs to be updated.", static_cast<int>(n)));
    }
    SetWaitCursor(false);
}

void CProbeFwUpdateDlg::OnUpdate()
{
    if (m_busy)
        return;
    m_index = 0;
    // From here on Done accepts the dialog, which makes the page refresh its list, unless Cancel
    // is pressed later.
    m_cancelled = false;
    SetWaitCursor(true);
    NextProbe();
}

// Finds the next flagged probe from m_index on and updates it on a worker. With flags no, yes, no,
// yes the index goes from 0 to 1, then through 2 to 3, and ends at 4.
void CProbeFwUpdateDlg::NextProbe()
{
    while (m_index < m_count && !m_infos[m_index].needsFwUpdate)
        ++m_index;
    if (m_index >= m_count) {
        m_status->setText(QStringLiteral("All devices has been updated."));
        SetWaitCursor(false);
        return;
    }
    if (m_worker.joinable())
        m_worker.join();
    m_busy = true;
    // The worker gets copies of the entry and the index, so it does not read members that the
    // dialog's thread may change, as OnCancel does with m_index.
    const CToralEbInfo info = m_infos[m_index];
    const int index = m_index;
    m_worker = std::thread([this, info, index] {
        // Each run ends with exactly one message, FAILED or DONE. Both lead to Finished, without
        // which m_busy would stay set and the dialog could not be closed.
        CToralEb* board = ToralOpenEb(&info);
        if (!board) {
            vnt::PostMessage(this, UWM_FWUPD_FAILED, 0, 0);
            return;
        }
        vnt::PostMessage(this, UWM_FWUPD_STARTED, static_cast<vnt::WPARAM>(index), 0);
        // The pointer is turned into QObject* before it becomes a number, because UpdateProgress
        // turns the number back into exactly that type.
        const int result =
            ToralUpdateProbeFirmware(UpdateProgress, reinterpret_cast<long>(static_cast<QObject*>(this)));
        // The board is released before DONE is posted, so the next probe is not opened while this
        // one is still held.
        delete board;
        vnt::PostMessage(this, UWM_FWUPD_DONE, 0, result);
    });
}

void CProbeFwUpdateDlg::Finished(bool opened, int result)
{
    if (m_worker.joinable())
        m_worker.join();
    m_busy = false;
    if (!opened)
        MessageBox(this, QStringLiteral("Not able to initialize Tornel-UIF for update"), kCaption);
    if (!opened || result != 0) {
        // A failed update is reported as failed, and no further probe starts.
        m_status->setText(QStringLiteral("Update failed."));
        SetWaitCursor(false);
        return;
    }
    m_status->setText(QStringLiteral("Update for one device complete..."));
    // If Cancel was pressed during the update, m_index already equals m_count and now passes it;
    // the >= test in NextProbe still ends the run.
    ++m_index;
    NextProbe();
}

// Does not interrupt a running update or close the dialog. It moves the index to the end, so no
// further probe starts, and makes Done reject the dialog.
void CProbeFwUpdateDlg::OnCancel()
{
    m_index = m_count;
    m_cancelled = true;
}

void CProbeFwUpdateDlg::OnDone()
{
    if (m_busy)
        return;
    if (m_cancelled)
        QDialog::reject();
    else
        accept();
}

void CProbeFwUpdateDlg::reject()
{
    // The close box and Escape never leave an update running behind the dialog.
    if (!m_busy)
        QDialog::reject();
}

bool CProbeFwUpdateDlg::event(QEvent* e)
{
    if (const vnt::WindowMessageEvent* m = vnt::AsWindowMessage(e)) {
        switch (m->msg) {
        case UWM_FWUPD_INFO: CollectInformation(); return true;
        case UWM_FWUPD_LISTED: ShowInformation(static_cast<int>(m->lParam)); return true;
        case UWM_FWUPD_STARTED: {
            const auto index = static_cast<int>(m->wParam);
            // The index comes out of a message, so it is checked against the current count before
            // m_infos is read.
            if (index >= 0 && index < m_count)
                m_status->setText(QStringLiteral("Started update of device on port: %1. Please wait...")
                                      .arg(QString::fromLatin1(m_infos[index].portName)));
            return true;
        }
        case UWM_FWUPD_PROGRESS:
            // The limit is applied before the conversion to int, so a very large value becomes 100
            // and not a negative number.
            m_progress->setValue(static_cast<int>(std::min<vnt::WPARAM>(m->wParam, 100)));
            return true;
        case UWM_FWUPD_DONE: Finished(true, static_cast<int>(m->lParam)); return true;
        case UWM_FWUPD_FAILED: Finished(false, 0); return true;
        default: break;
        }
    }
    return QDialog::event(e);
}

// FH Network: takes the board on line as a node of the boards' frequency-hopping network, sends one
// file at a time to another node and rebuilds the files the others send into the destination
// folder. A send worker streams the file into pipe 4 and a receive worker takes pipe 5; both take
// the board number when they start and hand what they find to the window's thread, which owns the
// node records. Every 500 ms a worker asks the firmware for its status under the board's lock (a
// tick while the last request still runs is skipped); going on line and off line run on the
// window's job. A board that does not answer thus holds no window but its own.
#include <QFile>
#include <QLabel>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <thread>

#include "devmgr/devicerecord.h"
#include "framework/controls/clamp.h"
#include "framework/controls/listctrlex.h"
#include "framework/controls/uiclock.h"
#include "platform/clock.h"
#include "platform/userdialogs.h"
#include "plugins/ezusb/ezusbchipaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/transceiver-24ghz/core/net/fhreceiver.h"
#include "plugins/transceiver-24ghz/core/net/fhsender.h"
#include "plugins/transceiver-24ghz/ui/pages/pagestyle.h"
#include "plugins/transceiver-24ghz/ui/pages/qx6546normalview.h"
#include "plugins/transceiver-24ghz/ui/pages/qx6546testpanels.h"

namespace vnt::qx6546 {

namespace {

constexpr int kNodes = fh::kNodeCount;
constexpr std::uint32_t kSendPipe = 4;
constexpr std::uint32_t kReceivePipe = 5;
constexpr std::uint8_t kCmdOnline = 0xC7;
constexpr std::uint8_t kCmdStatus = 0xC9;
constexpr int kStatusMs = 500;
constexpr std::uint16_t kStatusReportSize = 36;
// One second of the board library's wait.
constexpr int kPipeWait = 1;
const QString kProduct = QStringLiteral("Vantrel\u00AE Studio");

} // namespace

CFhNetworkPanel::CFhNetworkPanel(CPluginMainDlg* window, CQx6546NormalView* normalView, QWidget* parent)
    : CQx6546TestPanel(window, normalView, parent), node_(new QComboBox(this)),
      chooseFolder_(new QPushButton(QStringLiteral("Set destination folder:"), this)), folder_(new CColorEdit(this)),
      enable_(new QCheckBox(QStringLiteral("Enable"), this)),
      label_(
          new QLabel(QStringLiteral("Register settings are hardcoded into the USB microcontroller firmware! "), this)),
      nodes_(new CListCtrlEx(this)), statusTimer_(vnt::ui::Clock::Current().MakeTimer()), sendJob_(this),
      receiveJob_(this), statusJob_(this)
{
    preview_->hide();
    (new QLabel(QStringLiteral("Select node:"), this))->setGeometry(0, 4, 90, 22);
    for (int n = 0; n < kNodes; ++n)
        node_->addItem(QString::number(n));
    folder_->setObjectName(QStringLiteral("folder6114"));
    nodes_->setObjectName(QStringLiteral("nodes"));
    folder_->setReadOnly(true);
    const std::pair<const char*, int> columns[] = {
        {"ID", 24}, {"Status", 100}, {"Progress", 120}, {"Link quality", 120}, {"File Name", 180}};
    for (int c = 0; c < 5; ++c)
        nodes_->InsertColumn(QString::fromLatin1(columns[c].first), columns[c].second, c);
    for (int n = 0; n < kNodes; ++n)
        nodes_->InsertItem(QString::number(n) + QStringLiteral("\tOffline\t%0%\tIdle\t"));
    chooseFolder_->setToolTip(
        QStringLiteral("Click this button to set the folder in which received files should be "
                       "stored.\r\nPlease note that old files will be overwritten without notice!"));
    enable_->setToolTip(QStringLiteral(
        "Enables the frequency hopping file sharing network, where 2 to 8 nodes can transfer one file each to another "
        "node in the network (simultaneously). To transfer a file: Double-click on the destination node. The "
        "transmission progress will be displayed in your own list entry, which is colored yellow."));
    node_->setToolTip(QStringLiteral(
        "The number that corresponds to this unit's transmission time slot in the FH Network (there are 8 slots, one "
        "for each node).\r\nThis number MUST be unique for each node in the network.\r\nThe default/reset value is the "
        "board index (see the Vantrel Studio title bar / LED indicators)"));
    folder_->setToolTip(QStringLiteral("The currently selected destination folder"));
    nodes_->setToolTip(
        QStringLiteral("Displays the status for the FH Network. Double-click on an ONLINE node to open a "
                       "file selection dialog, and then transmit the file automatically."));
    connect(chooseFolder_, &QPushButton::clicked, this, [this] { OnChooseFolder(); });
    connect(enable_, &QCheckBox::clicked, this, [this] { OnOnline(); });
    connect(nodes_, &CListCtrlEx::notification, this, [this](int code) {
        if (code == CListCtrlEx::kLeftDoubleClick)
            OnSendFile();
        else if (code == CListCtrlEx::kRightDoubleClick)
            OnAbortSend();
    });
    statusTimer_->timeout = [this] { OnTimer(); };
}

CFhNetworkPanel::~CFhNetworkPanel()
{
    StopWorkers();
}

bool CFhNetworkPanel::PrepareRegisters()
{
    registerList = nullptr;
    registerListSize = 0;
    return true;
}

vnt::io::Bytes CFhNetworkPanel::DefaultRecord(int boardNumber)
{
    io::RecordWriter w;
    w.U32(static_cast<std::uint32_t>(boardNumber >= 0 ? boardNumber : 0));
    vnt::io::Bytes record = w.data();
    record.resize(kRecordSize, 0);
    return record;
}

vnt::io::Bytes CFhNetworkPanel::SaveSettings()
{
    io::RecordWriter w;
    w.U32(static_cast<std::uint32_t>(node_->currentIndex()));
    vnt::io::Bytes record = w.data();
    record.resize(kRecordSize, 0);
    std::memcpy(record.data() + 4, folderPath_.data(), std::min(folderPath_.size(), kFolderSize - 1));
    return record;
}

bool CFhNetworkPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    if (!record || size < kRecordSize)
        return false;
    io::RecordReader r(record, size);
    std::uint32_t node = 0;
    r.U32(node);
    // A board number beyond the nodes leaves no node selected.
    node_->setCurrentIndex(node < kNodes ? static_cast<int>(node) : -1);
    const auto* folder = reinterpret_cast<const char*>(record + 4);
    folderPath_.assign(folder, strnlen(folder, kFolderSize - 1));
    folder_->setText(QString::fromLocal8Bit(folderPath_.c_str()));
    return true;
}

void CFhNetworkPanel::EnableControls(int uiState)
{
    node_->setEnabled(uiState == UI_STATE_IDLE);
    chooseFolder_->setEnabled(uiState == UI_STATE_IDLE);
    enable_->setEnabled(uiState != UI_STATE_NO_DEVICE);
    if (uiState == UI_STATE_NO_DEVICE && online_)
        GoOffline(false);
}

void CFhNetworkPanel::StopTest()
{
    // The window frees or replaces the board's access next: everything ends here, before it does.
    const bool wasOnline = online_;
    if (online_)
        LeaveOnlineState();
    StopWorkers();
    if (wasOnline && LeavesNetwork())
        ezusb::CEzUsbAccess::ForBoard(board_).Execute(kCmdNetworkOffline, false, nullptr, 0, 0, 0);
    if (wasOnline || leaving_)
        ShowOffline(false);
}

void CFhNetworkPanel::OnChooseFolder()
{
    const auto chosen = vnt::ui::GetExistingDirectory(this, QStringLiteral("Destination folder"));
    if (!chosen || chosen->isEmpty())
        return;
    std::string path = QFile::encodeName(*chosen).toStdString();
    if (path.back() != '/')
        path += '/';
    // A folder the record cannot hold whole is refused.
    if (path.size() > kFolderSize - 1) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    folderPath_ = path;
    folder_->setText(QString::fromLocal8Bit(folderPath_.c_str()));
}

void CFhNetworkPanel::OnOnline()
{
    if (mainDlg_->Record()->state.load() == VNT_STATE_LOST) {
        enable_->setChecked(online_);
        return;
    }
    if (!enable_->isChecked()) {
        if (online_)
            GoOffline(true);
        return;
    }
    // Without a folder or a node of its own the board stays off line.
    if (folderPath_.empty() || node_->currentIndex() < 0) {
        enable_->setChecked(false);
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    ownNode_ = node_->currentIndex();
    board_ = BoardOf(*mainDlg_).Board();
    for (fh::NodeRecord& r : records_) {
        r = fh::NodeRecord{};
        r.state = fh::NODE_IDLE;
    }
    online_ = true;
    nodes_->SetItemColor(ownNode_, true, kWarnYellow);
    mainDlg_->SetUIState(UI_STATE_PACKET_TEST);
    ShowRows();
    // The firmware joins the network on the window's job; the receiver and the status poll start
    // once it has.
    const bool started = ezusb::RunBoardCommand(
        *mainDlg_,
        [own = ownNode_](CChipAccess&, const ezusb::CEzUsbAccess& board) {
            board.Execute(kCmdOnline, false, nullptr, 0, static_cast<std::uint16_t>(own), 0);
        },
        [this] {
            if (online_)
                StartNode();
        },
        false);
    if (!started) {
        LeaveOnlineState();
        ShowOffline(true);
    }
}

void CFhNetworkPanel::StartNode()
{
    const auto board = ezusb::CEzUsbAccess::ForBoard(board_);
    receiveJob_.SetCancel([board] { board.AbortPipe(kReceivePipe); });
    receiveJob_.Start([this, board, folder = std::filesystem::path(folderPath_),
                       own = ownNode_](const vnt::kit::TestJob::Context& ctx) {
        fh::FhReceiver receiver(folder, own);
        auto post = [&](int source) {
            ctx.Post([this, source, r = receiver.Record(source)] { OnReceived(source, r); });
        };
        fh::Frame frame{};
        while (!ctx.Stopping()) {
            const std::uint32_t n = board.ReadBulk(kReceivePipe, frame.data(), fh::kFrameSize, kPipeWait);
            const std::uint64_t now = vnt::clock::NowMs();
            if (n == fh::kFrameSize) {
                const int source = receiver.OnFrame(frame, now);
                if (source >= 0)
                    post(source);
            } else if (ctx.Stopping() || board.IsAlive() == 0) {
                // A read that timed out reads again while the board answers.
                break;
            }
            // A sender gone silent (off line, or its END lost on the air) ends its transfer here.
            const unsigned dropped = receiver.ExpireIdle(now);
            for (int source = 0; source < kNodes; ++source)
                if (dropped & (1U << source))
                    post(source);
        }
        receiver.CloseAll();
    });
    statusTimer_->Start(kStatusMs);
}

void CFhNetworkPanel::LeaveOnlineState()
{
    statusTimer_->Stop();
    if (ownNode_ >= 0)
        nodes_->SetItemColor(ownNode_, false, 0);
    online_ = false;
    enable_->setChecked(false);
}

bool CFhNetworkPanel::LeavesNetwork() const
{
    // The firmware leaves the network unless the board is gone.
    return board_ >= 0 && mainDlg_->Record()->state.load() != VNT_STATE_LOST;
}

void CFhNetworkPanel::GoOffline(bool userAsked)
{
    LeaveOnlineState();
    abortSend_ = true;
    for (vnt::kit::TestJob* job : {&sendJob_, &receiveJob_, &statusJob_})
        job->RequestStop();
    // The window's job aborts the pipes until the workers have returned, then takes the firmware
    // off the network; the panel shows the nodes off line once it has. The workers' ends, joins of
    // threads already done, follow on this thread as they come.
    const auto board = ezusb::CEzUsbAccess::ForBoard(board_);
    leaving_ = true;
    const bool started = mainDlg_->RunRegisterCommand(
        [this, board, leave = LeavesNetwork()](CChipAccess& chip) {
            for (;;) {
                const bool sending = !sendJob_.BodyDone();
                const bool receiving = !receiveJob_.BodyDone();
                if (!sending && !receiving && statusJob_.BodyDone())
                    break;
                if (sending)
                    board.AbortPipe(kSendPipe);
                if (receiving)
                    board.AbortPipe(kReceivePipe);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (leave) {
                const auto hold = chip.Hold();
                board.Execute(kCmdNetworkOffline, false, nullptr, 0, 0, 0);
            }
        },
        [this, userAsked] { ShowOffline(userAsked); }, false);
    // Without the board's access (or with the job taken) the workers end here.
    if (!started) {
        StopWorkers();
        ShowOffline(userAsked);
    }
}

void CFhNetworkPanel::ShowOffline(bool userAsked)
{
    leaving_ = false;
    for (fh::NodeRecord& r : records_)
        r.state = fh::NODE_OFFLINE;
    ShowRows();
    if (userAsked)
        mainDlg_->SetUIState(UI_STATE_IDLE);
}

void CFhNetworkPanel::StopWorkers()
{
    abortSend_ = true;
    // The jobs' cancels abort the pipes until the workers have returned.
    sendJob_.StopAndJoin();
    receiveJob_.StopAndJoin();
    statusJob_.StopAndJoin();
}

void CFhNetworkPanel::OnSendFile()
{
    if (!online_)
        return;
    const int destination = nodes_->GetCurSel();
    fh::NodeRecord& own = records_[static_cast<std::size_t>(ownNode_)];
    if (own.state != fh::NODE_IDLE || sendJob_.IsRunning() || destination < 0 || destination >= kNodes ||
        records_[static_cast<std::size_t>(destination)].state == fh::NODE_OFFLINE || destination == ownNode_) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    const auto chosen =
        vnt::ui::GetOpenFileName(this, QStringLiteral("Open"), QString(), QStringLiteral("All files (*)"));
    if (!chosen)
        return;
    if (chosen->isEmpty()) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    const std::string path = QFile::encodeName(*chosen).toStdString();
    // An unreadable file sends nothing at all.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    struct stat st {};
    if (!file || ::fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (file)
            std::fclose(file);
        vnt::ui::MessageBox(this, QStringLiteral("Could not open the specified file for read access!"), kProduct,
                            vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
        return;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size >= fh::kFileLimit) {
        std::fclose(file);
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    own.state = fh::NODE_DATA;
    own.total = size;
    own.done = 0;
    own.name = path;
    own.destination = destination;
    own.counterB = 1;
    own.counterA = 0;
    sendDone_ = 0;
    abortSend_ = false;
    const auto board = ezusb::CEzUsbAccess::ForBoard(board_);
    sendJob_.SetCancel([board] { board.AbortPipe(kSendPipe); });
    // The outcome reaches the own record only once the worker has been joined: a state that is
    // finished (and then idle) always lets the next send start.
    auto ok = std::make_shared<std::atomic<bool>>(true);
    sendJob_.Start(
        [this, board, file, size, path, own = ownNode_, destination, ok](const vnt::kit::TestJob::Context& ctx) {
            fh::FhSender sender(file, size, path, own, destination);
            bool ended = false;
            while (auto frame = sender.Next()) {
                if (abortSend_.load() || ctx.Stopping() ||
                    board.WriteBulk(kSendPipe, frame->data(), fh::kFrameSize, kPipeWait) != fh::kFrameSize) {
                    ended = true;
                    break;
                }
                sendDone_ += fh::kPayloadMax;
            }
            std::fclose(file);
            if (ended) {
                // The receiver learns of the abort while the link is up (a write the abort itself
                // cut short is tried once more); off line, its idle rule ends the transfer.
                const fh::Frame abort = sender.Abort();
                for (int attempt = 0; attempt < 2 && !ctx.Stopping() && board.IsAlive() != 0; ++attempt)
                    if (board.WriteBulk(kSendPipe, abort.data(), fh::kFrameSize, kPipeWait) == fh::kFrameSize)
                        break;
            }
            if (ended || sender.Failed())
                *ok = false;
        },
        [this, ok] { OnSent(ok->load()); });
}

void CFhNetworkPanel::OnAbortSend()
{
    if (!online_)
        return;
    records_[static_cast<std::size_t>(ownNode_)].state = fh::NODE_ABORTED;
    abortSend_ = true;
    if (sendJob_.IsRunning())
        ezusb::CEzUsbAccess::ForBoard(board_).AbortPipe(kSendPipe);
}

void CFhNetworkPanel::OnSent(bool ok)
{
    fh::NodeRecord& own = records_[static_cast<std::size_t>(ownNode_)];
    // An abort the user asked for has been shown already.
    if (ok || !abortSend_.load())
        own.state = ok ? fh::NODE_FINISHED : fh::NODE_ABORTED;
}

void CFhNetworkPanel::OnReceived(int source, const fh::NodeRecord& received)
{
    fh::NodeRecord& r = records_[static_cast<std::size_t>(source)];
    // A new file's length restarts its link figures.
    if (received.state == fh::NODE_LENGTH) {
        r.counterA = 0;
        r.counterB = 0;
    }
    r.state = received.state;
    r.total = received.total;
    r.done = received.done;
    r.name = received.name;
}

void CFhNetworkPanel::OnTimer()
{
    // A tick while the last request still runs (a busy or silent board) is skipped.
    CChipAccess* chip = mainDlg_->GetChipAccess();
    if (statusJob_.IsRunning() || !chip)
        return;
    const auto board = ezusb::CEzUsbAccess::ForBoard(board_);
    auto report = std::make_shared<StatusReport>();
    statusJob_.Start(
        [chip, board, report](const vnt::kit::TestJob::Context& ctx) {
            const auto hold = chip->Hold();
            if (!ctx.Stopping())
                report->answered = board.Execute(kCmdStatus, true, report->bytes.data(), 0, 0, kStatusReportSize) != 0;
        },
        [this, report] {
            // A failed status request leaves the rows as they were.
            if (online_ && report->answered)
                ShowStatus(report->bytes.data());
        });
}

void CFhNetworkPanel::ShowStatus(const std::uint8_t* report)
{
    for (int n = 0; n < kNodes; ++n) {
        fh::NodeRecord& r = records_[static_cast<std::size_t>(n)];
        if (n == ownNode_) {
            r.counterB += report[34];
            r.counterA += report[35];
            r.done = sendDone_.load();
            continue;
        }
        if (report[10 + n] == 0xFF)
            r.state = fh::NODE_OFFLINE;
        else if (r.state == fh::NODE_OFFLINE)
            r.state = fh::NODE_IDLE;
        r.counterB += report[18 + n];
        r.counterA += report[26 + n];
    }
    ShowRows();
    // Aborted and finished are shown once.
    for (fh::NodeRecord& r : records_)
        if (r.state == fh::NODE_ABORTED || r.state == fh::NODE_FINISHED)
            r.state = fh::NODE_IDLE;
}

void CFhNetworkPanel::ShowRows()
{
    for (int n = 0; n < kNodes; ++n) {
        const fh::NodeRecord& r = records_[static_cast<std::size_t>(n)];
        const bool own = n == ownNode_;
        nodes_->SetItemText(QString::fromStdString(fh::StatusText(r, own)), n, 1);
        nodes_->SetItemText(QString::fromStdString(fh::ProgressText(r)), n, 2);
        nodes_->SetItemText(QString::fromStdString(fh::LinkText(r, own)), n, 3);
        nodes_->SetItemText(QString::fromLocal8Bit(r.name.c_str()), n, 4);
    }
}

void CFhNetworkPanel::resizeEvent(QResizeEvent* e)
{
    CQx6546TestPanel::resizeEvent(e);
    const int w = width();
    const int h = height();
    node_->setGeometry(94, 4, 60, 22);
    enable_->setGeometry(170, 4, 80, 22);
    chooseFolder_->setGeometry(0, 30, 160, 22);
    folder_->setGeometry(164, 30, std::max(0, w - 164), 22);
    label_->setGeometry(0, 56, w, 20);
    nodes_->setGeometry(0, 80, w, std::max(0, h - 80));
}

} // namespace vnt::qx6546

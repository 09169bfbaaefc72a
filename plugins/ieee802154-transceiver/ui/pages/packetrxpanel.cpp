/*
 * Receives a set number of radio frames, showing the payload, running statistics and, if a file is
 * named, writing a dump. OnStart checks the settings and sets up the chip; StartReceiver then
 * resets the counters and starts a worker in ReceiveLoop, which reads the capture pipe and queues
 * frames under framesLock_. DrainFrames empties that queue into the display and the dump, while a
 * timer refreshes the statistics and asks for a stop once enough frames are in. A run ends in
 * OnRunEnded, or in StopTest when the panel goes away or the board is lost; both drain the queue
 * before closing the dump.
 */
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPalette>

#include "devmgr/devicerecord.h"
#include "framework/controls/clamp.h"
#include "framework/controls/colorref.h"
#include "framework/controls/uiclock.h"
#include "platform/clock.h"
#include "platform/userdialogs.h"
#include "plugins/ieee802154-transceiver/core/regtable/qx6559regtable.h"
#include "plugins/ieee802154-transceiver/ui/family/qx6559access.h"
#include "plugins/ieee802154-transceiver/ui/pages/panelcommon.h"
#include "plugins/ieee802154-transceiver/ui/pages/qx6559normalview.h"
#include "plugins/ieee802154-transceiver/ui/pages/qx6559panels.h"
#include "plugins/ieee802154/core/packetcheck.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6559 {

namespace {
// ReceiveLoop reads this pipe and AbortCapture aborts it, so both must use the same number.
constexpr std::uint32_t kCapturePipe = 4;
// Board commands that bracket a run: the start carries two bytes with the channel first, the stop
// carries no data.
constexpr std::uint8_t kStartCapture = 0xCB;
constexpr std::uint8_t kStopCapture = 0xCC;
// The status text is written again after this many ticks without a new frame.
constexpr int kStatusRefreshTicks = 21;

} // namespace

CQx6559PacketRxPanel::CQx6559PacketRxPanel(CPluginMainDlg* window, CQx6559NormalView* normalView, QWidget* parent)
    : CQx6559TestPanel(window, normalView, parent), payload_(new CColorEdit(this)), count_(new CColorEdit(this)),
      format_(new QComboBox(this)), manualInit_(new QCheckBox(QStringLiteral("Manual init"), this)),
      dumpFile_(new CColorEdit(this)), browse_(new QPushButton(QStringLiteral("..."), this)),
      status_(new CColorMultiLineEdit(this)), received_box_(new CColorMultiLineEdit(this)),
      start_(new QPushButton(QStringLiteral("Start packet RX"), this)),
      stop_(new QPushButton(QStringLiteral("Stop RX"), this)), upper_(EtchedLine(this)), lower_(EtchedLine(this)),
      timer_(vnt::ui::Clock::Current().MakeTimer())
{
    payload_->setObjectName(QStringLiteral("payload6089"));
    count_->setObjectName(QStringLiteral("count6091"));
    dumpFile_->setObjectName(QStringLiteral("dumpFile6100"));
    status_->setObjectName(QStringLiteral("status6094"));
    received_box_->setObjectName(QStringLiteral("received6048"));
    format_->addItem(QStringLiteral("Text"));
    format_->addItem(QStringLiteral("Hexadecimal"));
    format_->setCurrentIndex(1);
    (new QLabel(QStringLiteral("Dump data to file:"), this))->setGeometry(0, 62, 116, 20);
    (new QLabel(QStringLiteral("Max payload size:"), this))->setGeometry(0, 4, 146, 20);
    (new QLabel(QStringLiteral("Packet count:"), this))->setGeometry(0, 28, 146, 20);
    status_->setReadOnly(true);
    received_box_->setReadOnly(true);
    count_->setText(QStringLiteral("5"));
    payload_->setText(QStringLiteral("128"));
    browse_->setToolTip(QStringLiteral("Browse: Opens a file dialog where the dump file can be selected"));
    start_->setToolTip(QStringLiteral("Start Packet RX test"));
    stop_->setToolTip(QStringLiteral("Stop Packet RX test"));
    format_->setToolTip(QStringLiteral("Select hex/text format. This setting will also be used for the dump file"));
    dumpFile_->setToolTip(QStringLiteral("If a valid file name is entered in this field, all received packets will be "
                                         "dumped to this file in hex/text format, one packet for each line"));
    count_->setToolTip(QStringLiteral("The number of packets that will be received."));
    payload_->setToolTip(
        QStringLiteral("The maximum packet payload size. The default value (128) should always be used"));
    received_box_->setToolTip(QStringLiteral("The received data (in text or hex format)"));

    // textEdited fires for the user's typing but not for setText, so the defaults above and a
    // loaded record do not run the check. The preview replaces the status text only when the
    // settings are valid.
    for (CColorEdit* e : {payload_, count_})
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (PrepareRegisters())
                ShowRegisterPreview();
        });
    connect(browse_, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
    timer_->timeout = [this] { OnTimer(); };
}

CQx6559PacketRxPanel::~CQx6559PacketRxPanel()
{
    // The worker uses this panel's members, so it must be joined before they are destroyed.
    StopTest();
}

bool CQx6559PacketRxPanel::PrepareRegisters()
{
    // The block may be absent; the check then runs without an FSCTRL value.
    const auto& block = normalView_->Block();
    const auto check = ieee802154::CheckPacketSettings(
        payload_->text().toStdString(), count_->text().toStdString(),
        block ? std::optional<std::uint32_t>(block->fsctrl) : std::nullopt, ieee802154::kRxCountText);
    ShowPacketCheck(check, payload_, count_, status_);
    // Channel 0 means the check found none, and the channel from an earlier check is kept.
    if (check.channel != 0)
        channel_ = static_cast<std::uint8_t>(check.channel);
    valid_ = check.valid;
    return valid_;
}

void CQx6559PacketRxPanel::ShowRegisterPreview()
{
    status_->setPlainText(QString::fromLatin1(PacketRxPreview(kRxMdmctrl0, kRxMdmctrl1).c_str()));
}

// The record holds the two numbers, the format and the manual init box. The dump file name is not
// part of it.
vnt::io::Bytes CQx6559PacketRxPanel::SaveSettings()
{
    PacketRxRecord r;
    r.maxPayload = static_cast<std::uint32_t>(ieee802154::LeadingDecimal(payload_->text().toStdString()));
    r.count = static_cast<std::uint32_t>(ieee802154::LeadingDecimal(count_->text().toStdString()));
    r.format = static_cast<std::uint32_t>(format_->currentIndex());
    r.manualInit = manualInit_->isChecked() ? 1 : 0;
    return Encode(r);
}

bool CQx6559PacketRxPanel::LoadSettings(const std::uint8_t* data, std::size_t size)
{
    if (size < kPacketRxRecordSize)
        return false;
    const PacketRxRecord r = DecodePacketRx({data, size});
    // The stored format is forced to one of the two list entries: 7 becomes 1, and 0xFFFFFFFF,
    // read as -1, becomes 0.
    format_->setCurrentIndex(ClampInt(static_cast<std::int32_t>(r.format), 0, 1));
    payload_->setText(QString::number(static_cast<std::int32_t>(r.maxPayload)));
    count_->setText(QString::number(static_cast<std::int32_t>(r.count)));
    manualInit_->setChecked(r.manualInit != 0);
    return true;
}

void CQx6559PacketRxPanel::EnableControls(int uiState)
{
    browse_->setEnabled(uiState == UI_STATE_IDLE);
    start_->setEnabled(uiState == UI_STATE_IDLE);
    stop_->setEnabled(uiState == UI_STATE_PACKET_TEST);
    // The settings lock only during a test, so they can also be edited with no device attached.
    // Start needs the idle state.
    const bool settings = uiState != UI_STATE_PACKET_TEST;
    for (QWidget* w : std::initializer_list<QWidget*>{format_, dumpFile_, count_, payload_, received_box_, manualInit_})
        w->setEnabled(settings);
}

// False just for the two registers that PanelRegisters supplies; the two methods must be changed
// together.
bool CQx6559PacketRxPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return address != REG_MDMCTRL0 && address != REG_MDMCTRL1;
}

std::vector<ieee802154::RegisterWrite> CQx6559PacketRxPanel::PanelRegisters() const
{
    return {{REG_MDMCTRL0, kRxMdmctrl0}, {REG_MDMCTRL1, kRxMdmctrl1}};
}

void CQx6559PacketRxPanel::OnBrowse()
{
    // Without a path, or with an empty one, the field keeps its old name.
    if (const auto path = vnt::ui::GetSaveFileName(this, QStringLiteral("Save As"), QString(),
                                                   QStringLiteral("Dump file (*)"), QString());
        path && !path->isEmpty())
        dumpFile_->setText(*path);
}

void CQx6559PacketRxPanel::OnStart()
{
    // The order of the tests matters: while a job runs, PrepareRegisters is not called, so the
    // running test's status text and channel stay as they are.
    const auto& block = normalView_->Block();
    // A stopped run still sending its stop ends first.
    if (job_.IsRunning() || !PrepareRegisters() || !block) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    // The start's writes, its pause and SRXON run on the window job; the test's state (with the
    // window's board check) and the receiver follow once they are done.
    RunBoardCommand(
        *mainDlg_,
        [writes = PacketRxStartWrites(manualInit_->isChecked(), block->fsctrl)](CChipAccess& chip,
                                                                                const ezusb::CEzUsbAccess&) {
            WriteRegisters(chip, writes);
            vnt::clock::Sleep(1);
            chip.WriteRegister(STROBE_SRXON, 0);
        },
        [this] { StartReceiver(); }, false);
}

void CQx6559PacketRxPanel::StartReceiver()
{
    // The counters are reset before the worker starts, since it adds to them from its own thread.
    // The -1 in lastShown_ differs from every real count, so the first frame brings up the
    // statistics at once.
    expected_ = ieee802154::LeadingDecimal(count_->text().toStdString());
    mainDlg_->SetUIState(UI_STATE_PACKET_TEST);
    received_ = 0;
    good_ = 0;
    crcErrors_ = 0;
    rssiSum_ = 0;
    lastShown_ = -1;
    ticksSinceText_ = 0;
    lastFrame_.fill(0);
    // Opening empties an existing file. If it fails, dump_ stays null and the test runs without a
    // dump.
    if (!dumpFile_->text().isEmpty())
        dump_ = std::fopen(QFile::encodeName(dumpFile_->text()).constData(), "wb");
    status_->setPlainText(QStringLiteral("Waiting..."));

    // The board is the one the window has now: a later re-attach does not move a running test.
    board_ = BoardOf(*mainDlg_).Board();
    job_.SetCancel([this] { AbortCapture(); });
    // Chip, board and channel are passed as copies, so the worker does not ask the window for
    // them.
    job_.Start([this, chip = mainDlg_->GetChipAccess(), board = board_,
                channel = channel_](const vnt::kit::TestJob::Context& ctx) { ReceiveLoop(ctx, chip, board, channel); },
               [this] { OnRunEnded(); }, ThreadPriority::Highest);
    // The tick is a quarter of the packet speed setting but at least 1: 40 gives 10, while 3 / 4 =
    // 0 is raised to 1.
    timer_->Start(std::max(1, static_cast<int>(mainDlg_->GetPacketTxSpeed()) / 4));
}

void CQx6559PacketRxPanel::ReceiveLoop(const vnt::kit::TestJob::Context& ctx, CChipAccess* chip, int board,
                                       std::uint8_t channel)
{
    if (!chip || board < 0)
        return;
    const auto access = ezusb::CEzUsbAccess::ForBoard(board);
    {
        // The hold covers only the start command. It is released before the reads begin and taken
        // again for the stop.
        const auto hold = chip->Hold();
        std::uint8_t command[2] = {channel, 0};
        access.Execute(kStartCapture, false, command, 0, 0, 2);
    }
    ieee802154::RetryCredit credit;
    ieee802154::CaptureAssembler assembler;
    std::uint8_t record[ieee802154::kCaptureRecordSize];
    while (!ctx.Stopping()) {
        const std::uint32_t n = access.ReadBulk(kCapturePipe, record, sizeof record, 0);
        const auto step = assembler.Feed({record, n});
        if (step == ieee802154::CaptureAssembler::Step::Failed) {
            // A failed read uses up credit and each received frame earns some back, so scattered
            // failures are ridden out but an unbroken row of them ends the run. During a stop a
            // failure is expected, as the pipe was aborted, and ends the loop at once.
            if (ctx.Stopping() || !credit.Spend())
                break;
            continue;
        }
        // This read did not complete a frame; the assembler is fed again with the next one.
        if (step != ieee802154::CaptureAssembler::Step::Frame)
            continue;
        const ieee802154::CapturedFrame frame = assembler.Frame();
        if (frame.crcOk) {
            ++good_;
            rssiSum_ += frame.rssi;
        } else {
            ++crcErrors_;
        }
        // Raised after the good and error counts, so when OnTimer reads received_ first, those
        // frames are already in the other two.
        ++received_;
        credit.Earn();
        {
            const std::lock_guard<std::mutex> lock(framesLock_);
            frames_.push_back(frame);
        }
        // One call is posted for each frame, but a call takes all that is queued, so a later one
        // may find nothing left.
        ctx.Post([this] { DrainFrames(); });
    }
    // Every way out of the loop comes through here, so a capture that was started is also told to
    // stop.
    const auto hold = chip->Hold();
    access.Execute(kStopCapture, false, nullptr, 0, 0, 0);
}

// Breaks a read the worker is waiting in. It uses the board_ stored at the start, so it reaches
// the pipe of the running test even if the window has moved to another board.
void CQx6559PacketRxPanel::AbortCapture() const
{
    ezusb::CEzUsbAccess::ForBoard(board_).AbortPipe(kCapturePipe);
}

void CQx6559PacketRxPanel::OnRunEnded()
{
    timer_->Stop();
    // Frames still queued must be written before the file is closed.
    DrainFrames();
    if (dump_ != nullptr) {
        std::fclose(dump_);
        dump_ = nullptr;
    }
    // A lost board leaves the window without a device (SetUIState's rule).
    mainDlg_->SetUIState(UI_STATE_IDLE);
}

void CQx6559PacketRxPanel::DrainFrames()
{
    // The queue is swapped out under the lock and shown after its release, so slow display and
    // file work does not hold up the worker.
    std::vector<ieee802154::CapturedFrame> frames;
    {
        const std::lock_guard<std::mutex> lock(framesLock_);
        frames.swap(frames_);
    }
    for (const auto& f : frames)
        ShowPacket(f);
}

void CQx6559PacketRxPanel::ShowPacket(const ieee802154::CapturedFrame& frame)
{
    // Only a good frame replaces lastFrame_. After a CRC error the last good payload is shown and
    // dumped again, and its dump line lacks the "CRC ok" mark.
    if (frame.crcOk)
        lastFrame_ = frame.bytes;
    const std::string text = ieee802154::FormatReceivedPayload(lastFrame_, format_->currentIndex());
    received_box_->setPlainText(QString::fromLatin1(text.c_str()));
    if (dump_ != nullptr) {
        if (frame.crcOk)
            std::fputs("CRC ok ", dump_);
        std::fputs(text.c_str(), dump_);
        std::fputs("\n", dump_);
    }
}

void CQx6559PacketRxPanel::OnTimer()
{
    // A lost board ends the test here; StopTest leaves the window's state alone, so it is set
    // afterwards.
    if (mainDlg_->Record()->state.load() == VNT_STATE_LOST) {
        StopTest();
        mainDlg_->SetUIState(UI_STATE_NO_DEVICE);
        return;
    }
    // Stopping: a worker that was not yet in its read when the pipe was aborted is cut here.
    if (job_.StopRequested()) {
        AbortCapture();
        return;
    }
    const int received = received_.load();
    if (received > 0) {
        ++ticksSinceText_;
        // The text is rewritten when the count has moved, or after 21 ticks without a change.
        if (received != lastShown_ || ticksSinceText_ >= kStatusRefreshTicks) {
            const int good = good_.load();
            // The average covers good frames only, and the division is done in double to keep the
            // fraction: -40 and -51 give -91 / 2 = -45.5. With no good frame it is 0.
            const double average = good > 0 ? static_cast<double>(rssiSum_.load()) / good : 0.0;
            status_->setPlainText(QString::fromLatin1(
                ieee802154::RxStatisticsText(received, expected_, crcErrors_.load(), average).c_str()));
            lastShown_ = received;
            ticksSinceText_ = 0;
        }
    }
    // The target is checked only on a tick, so a few frames more than asked for may be received,
    // shown and dumped.
    if (received >= expected_)
        OnStop();
}

void CQx6559PacketRxPanel::OnStop()
{
    if (!job_.IsRunning())
        return;
    // The request must come before the abort: the worker wakes with a failed read, sees that it is
    // stopping and leaves, where otherwise it would spend credit and read again. Nothing waits
    // here; OnRunEnded does the closing work.
    job_.RequestStop();
    AbortCapture();
}

// Unlike OnStop, this waits for the worker to end, so it must not be called from the worker
// itself. It does no harm when no dump is open.
void CQx6559PacketRxPanel::StopTest()
{
    timer_->Stop();
    job_.StopAndJoin();
    // Frames the worker decoded before it ended still reach the display and the dump.
    DrainFrames();
    if (dump_ != nullptr) {
        std::fclose(dump_);
        dump_ = nullptr;
    }
}

void CQx6559PacketRxPanel::resizeEvent(QResizeEvent* e)
{
    CQx6559TestPanel::resizeEvent(e);
    const int w = width();
    const int h = height();
    payload_->setGeometry(150, 4, 60, 20);
    count_->setGeometry(150, 28, 60, 20);
    format_->setGeometry(220, 4, 120, 22);
    manualInit_->setGeometry(220, 28, 120, 20);
    upper_->setGeometry(0, 54, w, 2);
    // The right-hand parts are placed from the right edge. With w = 800 the file name is 390 wide
    // and ends at 510, the browse button spans 516 to 542 and the status starts at 550.
    dumpFile_->setGeometry(120, 62, std::max(0, w - 120 - 290), 20);
    browse_->setGeometry(w - 284, 62, 26, 20);
    // The 38 taken off at the bottom leaves room for the divider at h - 30 and the buttons at h -
    // 20.
    received_box_->setGeometry(0, 88, std::max(0, w - 258), std::max(0, h - 88 - 38));
    status_->setGeometry(w - 250, 62, 250, std::max(0, h - 62 - 38));
    lower_->setGeometry(0, h - 30, w, 2);
    start_->setGeometry(0, h - 20, std::max(0, w - 258), 20);
    stop_->setGeometry(w - 250, h - 20, 250, 20);
}

} // namespace vnt::qx6559

// Packet RX: the board's FPGA collects each packet at 0x3800; a window timer of a quarter of the
// packet interval has the test's worker poll for it, and the window shows and counts each packet
// the worker fetched and can dump them to a file. The start's set-up with its pauses runs on the
// window's job; every exchange holds the board's lock.
#include <QFile>
#include <QLabel>

#include "devmgr/devicerecord.h"
#include "framework/controls/clamp.h"
#include "framework/controls/uiclock.h"
#include "platform/clock.h"
#include "platform/userdialogs.h"
#include "plugins/ezusb/ezusbchipaccess.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/transceiver-24ghz/core/regtable/qx6546regtable.h"
#include "plugins/transceiver-24ghz/ui/pages/pagestyle.h"
#include "plugins/transceiver-24ghz/ui/pages/qx6546normalview.h"
#include "plugins/transceiver-24ghz/ui/pages/qx6546testpanels.h"

namespace vnt::qx6546 {

namespace {

constexpr std::uint32_t kSettleMs = 5;
constexpr std::uint8_t kModeRxSetup = 0x20;
// This is the set-up value with bit 0x40 added. ReceiveLoop drops back to the set-up value while
// it reads a packet's status, then returns to this one before the next receive strobe.
constexpr std::uint8_t kModeRxRunning = 0x60;
// The board the user is told to restart when it stops answering.
constexpr char kBoardName[] = "QX6546EB";

const char kStartTip[] =
    "QX6546 will attempt to receive a series of packets.\r\nPacket statistics will appear to the right when the first "
    "packet has been received.\r\nNo other communication with the QX6546 is allowed during this test.\r\n\r\nPacket "
    "format: [010101....010101] [Sync word (1-4 bytes)] [length (1 byte)] [packet counter (2 bytes)] [payload data (n "
    "bytes)] [crc (2 bytes)]";
const char kManualInitTip[] =
    "This option allows you to manually control the register settings used in the test via register "
    "view.\r\nUnchecked:\r\n1. Push the start button below to begin the test.\r\n\r\nChecked:\r\n1. Write the settings "
    "to QX6546 and copy them to register view using the two buttons above.\r\n2. Make the necessary changes in "
    "register view (registers must be written to QX6546 manually).\r\n3. Push the start button.";

// The index is what gets calculated with and saved: index 0 stands for 8 bits and index 3 for 32,
// that is 8 * (index + 1).
QComboBox* SyncList(QWidget* parent)
{
    auto* c = new QComboBox(parent);
    for (const char* s : {"8 MSB", "16 MSB", "24 MSB", "32 MSB"})
        c->addItem(QString::fromLatin1(s));
    return c;
}

// An empty style sheet removes the warning colour and gives the combo its normal look back.
void MarkCombo(QComboBox* combo, bool warning)
{
    combo->setStyleSheet(warning ? QStringLiteral("QComboBox { background-color: #FFE000; }") : QString());
}

} // namespace

CPacketRxPanel::CPacketRxPanel(CPluginMainDlg* window, CQx6546NormalView* normalView, QWidget* parent)
    : CQx6546TestPanel(window, normalView, parent), sync_(SyncList(this)),
      crc_(new QCheckBox(QStringLiteral("CRC"), this)), maxSize_(new CColorEdit(this)), count_(new CColorEdit(this)),
      manualInit_(new QCheckBox(QStringLiteral("Manual Init"), this)), format_(new QComboBox(this)),
      received_(new CColorMultiLineEdit(this)), dumpFile_(new CColorEdit(this)),
      browse_(new QPushButton(QStringLiteral("..."), this)), timer_(vnt::ui::Clock::Current().MakeTimer())
{
    const char* labels[] = {
        "Sync word:", "Max packet size: ", "Expected packet count:", "Viewing format:", "Dump data to file:"};
    for (int i = 0; i < 5; ++i)
        (new QLabel(QString::fromLatin1(labels[i]), this))->setGeometry(0, 4 + 26 * i, 140, 22);
    maxSize_->setObjectName(QStringLiteral("maxSize6078"));
    count_->setObjectName(QStringLiteral("count6079"));
    received_->setObjectName(QStringLiteral("received6048"));
    dumpFile_->setObjectName(QStringLiteral("dumpFile6088"));
    format_->addItem(QStringLiteral("Text"));
    format_->addItem(QStringLiteral("Hexadecimal"));
    // Index 1 is hexadecimal; ShowPacket compares with this index, so the two items must keep
    // their order.
    format_->setCurrentIndex(1);
    maxSize_->setText(QStringLiteral("255"));
    count_->setText(QStringLiteral("5"));
    received_->setReadOnly(true);
    start_ = new QPushButton(QStringLiteral("Start buffered RX"), this);
    stop_ = new QPushButton(QStringLiteral("Stop RX"), this);
    browse_->setToolTip(QStringLiteral("Browse: Opens a file dialog where the dump file can be selected"));
    stop_->setToolTip(QStringLiteral("Stop this RX test"));
    crc_->setToolTip(QStringLiteral("Enable CRC checking (the transmitting device must also enable CRC)"));
    format_->setToolTip(QStringLiteral("Select hex/text format. This setting will also be used for the dump file"));
    sync_->setToolTip(QStringLiteral("Select sync word (e.g. the 8 or 24 most significant bits of [SYNCH][SYNCL])"));
    dumpFile_->setToolTip(QStringLiteral("If a valid file name is entered in this field, all received packets will be "
                                         "dumped to this file in hex/text format, one packet for each line"));
    count_->setToolTip(QStringLiteral("The number of packets that will be received."));
    maxSize_->setToolTip(QStringLiteral("The maximum packet size. The default value (252) should always be used"));
    received_->setToolTip(QStringLiteral("The received data (in text or hex format)"));
    start_->setToolTip(QString::fromLatin1(kStartTip));
    manualInit_->setToolTip(QString::fromLatin1(kManualInitTip));

    // Runs on the user's edits only. Values set by LoadSettings are checked when OnStart calls
    // PrepareRegisters.
    auto recheck = [this] {
        if (PrepareRegisters())
            ShowRegisterPreview();
    };
    connect(crc_, &QCheckBox::clicked, this, recheck);
    connect(sync_, &QComboBox::activated, this, recheck);
    for (CColorEdit* e : {maxSize_, count_})
        connect(e, &QLineEdit::textEdited, this, recheck);
    // Only redraws the packet already in buffer_; nothing is fetched again.
    connect(format_, &QComboBox::activated, this, [this] { ShowPacket(); });
    connect(browse_, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
    timer_->timeout = [this] { OnTimer(); };
}

// StopTest joins the worker, which uses this panel's members, and closes an open dump file.
CPacketRxPanel::~CPacketRxPanel()
{
    StopTest();
}

// Refreshes check_ from the controls and marks the rejected fields. OnStart, PanelWrites and the
// preview rely on the stored result.
bool CPacketRxPanel::PrepareRegisters()
{
    check_ = PacketRxCalculate(sync_->currentIndex(), crc_->isChecked(), maxSize_->text().toStdString(),
                               count_->text().toStdString());
    // Clears a warning left by an earlier preview before a message may be shown in the same box.
    MarkPreview(preview_, false);
    MarkInput(maxSize_, check_.sizeRejected);
    MarkInput(count_, check_.countRejected);
    if (!check_.message.empty())
        preview_->setPlainText(QString::fromLatin1(check_.message.c_str()));
    // The pointer refers to check_ itself and is withdrawn when the input is not valid.
    registerList = check_.valid ? reinterpret_cast<const std::uint8_t*>(&check_.grmdmBits) : nullptr;
    registerListSize = check_.valid ? 2 : 0;
    return check_.valid;
}

void CPacketRxPanel::ShowRegisterPreview()
{
    const PacketPreview p = PacketRxPreview(check_.grmdmBits);
    MarkPreview(preview_, p.syncWarning);
    MarkCombo(sync_, p.syncWarning);
    preview_->setPlainText(QString::fromLatin1(p.text.c_str()));
}

// Six numbers in the sequence LoadSettings reads them. The dump file name is not part of the
// record.
vnt::io::Bytes CPacketRxPanel::SaveSettings()
{
    io::RecordWriter w;
    w.U32(static_cast<std::uint32_t>(sync_->currentIndex()))
        .U32(crc_->isChecked() ? 1 : 0)
        .U32(manualInit_->isChecked() ? 1 : 0)
        .U32(static_cast<std::uint32_t>(io::ParseInt(maxSize_->text().toStdString()).value_or(0)))
        .U32(static_cast<std::uint32_t>(io::ParseInt(count_->text().toStdString()).value_or(0)))
        .U32(static_cast<std::uint32_t>(format_->currentIndex()));
    return w.data();
}

// A null or short record is refused before any control changes, and both list indexes are clamped
// to their lists, so a stored sync index of 9 selects 3.
bool CPacketRxPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    if (!record || size < kRecordSize)
        return false;
    io::RecordReader r(record, size);
    std::uint32_t v[6] = {};
    for (std::uint32_t& x : v)
        r.U32(x);
    sync_->setCurrentIndex(ClampInt(static_cast<std::int32_t>(v[0]), 0, 3));
    crc_->setChecked(v[1] != 0);
    manualInit_->setChecked(v[2] != 0);
    maxSize_->setText(QString::number(v[3]));
    count_->setText(QString::number(v[4]));
    format_->setCurrentIndex(ClampInt(static_cast<std::int32_t>(v[5]), 0, 1));
    return true;
}

void CPacketRxPanel::EnableControls(int uiState)
{
    EnableStartStop(uiState, UI_STATE_PACKET_TEST);
    browse_->setEnabled(uiState == UI_STATE_IDLE);
    // The format is locked during the test as well. ShowPacket also writes to an open dump, so a
    // format change in mid-run would put the same packet there twice.
    const bool settings = uiState != UI_STATE_PACKET_TEST;
    for (QWidget* w :
         std::initializer_list<QWidget*>{sync_, crc_, maxSize_, count_, manualInit_, format_, dumpFile_, received_})
        w->setEnabled(settings);
}

bool CPacketRxPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return address != REG_GRMDM;
}

std::optional<std::vector<RegisterWrite>> CPacketRxPanel::PanelWrites(std::uint16_t grmdm) const
{
    if (!check_.valid)
        return std::nullopt;
    return PacketPanelWrites(check_, grmdm);
}

// starting_ covers the time from the click to the end of the set-up, and running_ the time after
// it. After OnStop this is already true while the worker may still be sending its stop, which is
// why OnStart asks the job as well.
bool CPacketRxPanel::IsStopped() const
{
    return !starting_ && !running_;
}

void CPacketRxPanel::OnBrowse()
{
    // A cancelled dialog or an empty path leaves the old file name in place.
    if (const auto path = vnt::ui::GetSaveFileName(this, QStringLiteral("Save As"), QString(),
                                                   QStringLiteral("Dump file (*)"), QString());
        path && !path->isEmpty())
        dumpFile_->setText(*path);
}

void CPacketRxPanel::OnStart()
{
    const auto& block = normalView_->Block();
    // A stopped run still sending its stop ends first.
    if (job_.IsRunning() || !PrepareRegisters() || !block) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    expected_ = static_cast<std::uint32_t>(io::ParseInt(count_->text().toStdString()).value_or(0));
    // Keeps the setting the run began with, for the statistics text.
    crcRun_ = crc_->isChecked();
    // The counters and the packet buffer start empty, so nothing of the previous run is counted or
    // redrawn.
    stats_ = RxStatistics{};
    buffer_.fill(0);

    const std::vector<MapByte> setup =
        PacketTestSetup(kModeRxSetup, mainDlg_->GetEmNumber(), normalView_->SpiDivider());
    std::vector<RegisterWrite> writes;
    // With manual init the reset and the derived register writes are left out, so the values the
    // user wrote by hand stay in the chip. The board's map bytes and the interrupt register below
    // are written either way.
    if (!manualInit_->isChecked()) {
        writes = ChipReset();
        writes.push_back({STROBE_SXOSCON, 0});
        const auto nv = TestRegisterWrites(*block, check_.grmdmBits);
        writes.insert(writes.end(), nv.begin(), nv.end());
    }
    writes.push_back({REG_INT, check_.intValue});
    // Set before the job is handed over, so IsStopped is false during the set-up. It is cleared by
    // the completion, or below when the job was not started.
    starting_ = true;
    const bool started = ezusb::RunBoardCommand(
        *mainDlg_,
        [setup, writes](CChipAccess&, const ezusb::CEzUsbAccess& board) {
            // The order matters: the map bytes and registers go first, then the strobe with a 5 ms
            // pause on each side, and only then the running mode and the receive strobe. The 10 ms
            // are spent on the job, not on the window's thread.
            WriteMapBytes(board, setup);
            WriteRegisters(board, writes);
            clock::Sleep(kSettleMs);
            board.Qx6546WriteRegister(STROBE_SFSON, 0);
            clock::Sleep(kSettleMs);
            WriteMapBytes(board, {{MAP_MODE, kModeRxRunning}});
            board.Qx6546WriteRegister(STROBE_SRX, 0);
            // Asks the same question as the receive loop once and drops the answer, so whatever it
            // reports here is not counted as a packet.
            std::uint8_t discard = 0;
            board.Execute(kCmdPacketWaiting, true, &discard, 0, 0, 1);
        },
        [this] {
            starting_ = false;
            // The test's state, with the window's board check, once the set-up is done.
            mainDlg_->SetUIState(UI_STATE_PACKET_TEST);
            // SetUIState may settle on another state; the receiver starts only if the test was
            // really entered.
            if (mainDlg_->GetUIState() == UI_STATE_PACKET_TEST)
                StartReceiver();
        },
        false);
    if (!started)
        starting_ = false;
}

// Runs on the window's thread after the set-up. It readies the state shared with the worker, then
// starts the worker and last the timer that feeds it.
void CPacketRxPanel::StartReceiver()
{
    // A dump file that cannot be opened is said once; the test runs without it.
    if (!dumpFile_->text().isEmpty()) {
        // An existing file is emptied. Binary mode keeps each line end a single byte. The panel
        // owns the handle until OnRunEnded or StopTest closes it.
        dump_ = std::fopen(QFile::encodeName(dumpFile_->text()).constData(), "wb");
        if (!dump_)
            vnt::ui::MessageBox(this, QStringLiteral("Could not open the specified file for write access!"),
                                QStringLiteral("Vantrel\u00AE Studio"), vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
    }
    preview_->setPlainText(QStringLiteral("Waiting..."));
    running_ = true;
    // The stop flag and the ticks are reset before the worker starts, so nothing left by an
    // earlier stop reaches the new run.
    sendStop_ = false;
    ticks_.Clear();
    // The board is the one the window has now: a later re-attach does not move a running test.
    const auto board = ezusb::CEzUsbAccess::ForBoard(BoardOf(*mainDlg_).Board());
    // Filled by the worker and read by OnRunEnded. It starts with a copy of the window's register
    // values, so the read-back on the worker does not touch the window's own.
    auto end = std::make_shared<RxRunEnd>();
    end->values = mainDlg_->readValues;
    job_.Start([this, chip = mainDlg_->GetChipAccess(), board, expected = expected_,
                end](const vnt::kit::TestJob::Context& ctx) { ReceiveLoop(ctx, chip, board, expected, *end); },
               [this, end] { OnRunEnded(*end); });
    // A quarter of the interval, but at least 1 ms: 100 gives 25, while 3 gives 0 and is raised to
    // 1.
    timer_->Start(std::max(1, static_cast<int>(mainDlg_->GetPacketTxSpeed()) / 4));
}

// The worker's body: each tick allows one poll, and a waiting packet is read, queued and posted to
// the window. It ends after the expected count, on a board that does not answer, or on a stop, and
// it leaves the outcome in end.
void CPacketRxPanel::ReceiveLoop(const vnt::kit::TestJob::Context& ctx, CChipAccess* chip,
                                 const ezusb::CEzUsbAccess& board, std::uint32_t expected, RxRunEnd& end)
{
    if (!chip)
        return;
    std::uint32_t received = 0;
    while (ticks_.Take(ctx)) {
        FetchedPacket packet;
        bool last = false;
        {
            // Held from the poll until the receiver is running again, so no other exchange can
            // disturb the sequence. It is released before the packet is queued.
            const auto hold = chip->Hold();
            // Waiting for the lock can take a while, so the stop is checked again. The break also
            // releases the lock, which the code after the loop takes anew.
            if (ctx.Stopping())
                break;
            std::uint8_t waiting = 0;
            // Returns without sending a stop, since the board did not even answer the poll.
            if (board.Execute(kCmdPacketWaiting, true, &waiting, 0, 0, 1) == 0) {
                end.silent = true;
                return;
            }
            // A failed read skips the tick: nothing of an old buffer is counted again.
            if (waiting == 0 || board.Qx6546ReadMemMap(packet.bytes.data(), MAP_RX_PACKET, kRxPacketSize) == 0)
                continue;
            // Counts this packet first: with 5 expected, the fifth gives 5 >= 5 and ends the run.
            // An expected count of 0 would end it at the first packet.
            last = ++received >= expected;
            if (last) {
                SendStop(*chip, board, end);
            } else {
                WriteMapBytes(board, {{MAP_MODE, kModeRxSetup}});
            }
            // Starts without the CRC-ok bit, so only a value delivered by the read can mark the
            // packet as good.
            std::uint16_t status = 0;
            board.Qx6546ReadRegister(REG_PKTSTATUS, &status);
            packet.status = status;
            if (!last) {
                WriteMapBytes(board, {{MAP_MODE, kModeRxRunning}});
                board.Qx6546WriteRegister(STROBE_SRX, 0);
            }
        }
        {
            // A separate lock guards only the queue, so the window never waits for a board
            // exchange to collect packets.
            const std::lock_guard<std::mutex> lock(fetchedLock_);
            fetched_.push_back(packet);
        }
        // One call is posted for each packet, but a call takes everything queued, so a later one
        // may find nothing.
        ctx.Post([this] { DrainPackets(); });
        if (last)
            return;
    }
    // Reached when the loop ends by a stop. Only OnStop asks for the stop to be sent; StopTest
    // clears the flag, and the last packet has sent its own.
    if (sendStop_.load()) {
        const auto hold = chip->Hold();
        SendStop(*chip, board, end);
    }
}

// Takes no lock itself, so the caller must hold the board's. The read-back goes into end, and
// readBack tells OnRunEnded whether there is something to show.
void CPacketRxPanel::SendStop(CChipAccess& chip, const ezusb::CEzUsbAccess& board, RxRunEnd& end) const
{
    // The strobe's read-back follows only a write that went through.
    if (board.Qx6546WriteRegister(STROBE_SFSON, 0) != 0)
        end.readBack = mainDlg_->ReadRegistersOn(chip, end.values);
    // Written even when the strobe failed.
    WriteMapBytes(board, {{MAP_3007, 0}, {MAP_3006, 0}});
}

// Does no board exchange itself: it hands the worker a tick, so a slow board does not hold up the
// window.
void CPacketRxPanel::OnTimer()
{
    if (mainDlg_->Record()->state.load() == VNT_STATE_LOST) {
        // StopTest and not OnStop, because a lost board should get no further stop sequence.
        StopTest();
        mainDlg_->SetUIState(UI_STATE_NO_DEVICE);
        return;
    }
    ticks_.Give();
}

// Swaps the queue out under the lock and shows the packets after releasing it, so drawing and file
// output do not block the worker. Packets keep their arrival order, and an empty queue does
// nothing.
void CPacketRxPanel::DrainPackets()
{
    std::vector<FetchedPacket> packets;
    {
        const std::lock_guard<std::mutex> lock(fetchedLock_);
        packets.swap(fetched_);
    }
    for (const FetchedPacket& p : packets)
        OnPacket(p);
}

void CPacketRxPanel::OnPacket(const FetchedPacket& packet)
{
    buffer_ = packet.bytes;
    ++stats_.received;
    const bool crcOk = (packet.status & kPktCrcOk) != 0;
    // Has to come before ShowPacket, which adds the packet text and the line end; together they
    // make one dump line such as "CRC ok " followed by the data.
    if (dump_)
        std::fputs(crcOk ? "CRC ok " : "CRC error ", dump_);
    CountReceivedPacket(stats_, expected_, crcOk);
    ShowPacket();
    preview_->setPlainText(QString::fromLatin1(RxStatisticsText(stats_, expected_, crcRun_).c_str()));
}

// Runs on the window's thread when the worker has ended. The timer is stopped here because a run
// that ended by itself leaves it ticking.
void CPacketRxPanel::OnRunEnded(const RxRunEnd& end)
{
    timer_->Stop();
    running_ = false;
    // The last packet is in the dump before the run ends.
    DrainPackets();
    // The values go to the window only after a successful read-back, so a failed one leaves the
    // shown registers alone.
    if (end.readBack)
        mainDlg_->ShowRegistersRead(end.values);
    if (dump_) {
        std::fclose(dump_);
        dump_ = nullptr;
    }
    if (end.silent) {
        // A board that does not answer the tick's request ends the test as the status poll ends a
        // window on such a board: the communication message, then the close.
        mainDlg_->SetUIState(UI_STATE_NO_DEVICE);
        if (CChipStatusPanel* panel = mainDlg_->StatusPanel())
            panel->ReportBoardNotAnswering(kBoardName);
        return;
    }
    // A lost board leaves the window without a device (SetUIState's rule).
    mainDlg_->SetUIState(UI_STATE_IDLE);
}

// Draws buffer_ in the chosen format and, while a dump is open, writes the same text to it. The
// file is therefore in the format seen on screen.
void CPacketRxPanel::ShowPacket()
{
    const std::string text = PacketText(buffer_.data(), buffer_.size(), format_->currentIndex() == 1);
    received_->setPlainText(QString::fromLatin1(text.c_str()));
    if (dump_) {
        std::fputs(text.c_str(), dump_);
        std::fputs("\n", dump_);
    }
}

void CPacketRxPanel::OnStop()
{
    // A second click finds running_ already false and does nothing.
    if (!running_)
        return;
    running_ = false;
    timer_->Stop();
    // Set before the stop request and the wake, so the worker sees it when it leaves the loop.
    // This call does not wait; the dump is closed and the state set in OnRunEnded.
    sendStop_ = true;
    job_.RequestStop();
    ticks_.Wake();
}

// Ends the run at once and waits for the worker, without sending the board a stop. It can also be
// called when nothing runs, as the destructor may do.
void CPacketRxPanel::StopTest()
{
    timer_->Stop();
    running_ = false;
    sendStop_ = false;
    job_.RequestStop();
    // Comes before the join, so that a worker waiting for a tick gets out of its wait.
    ticks_.Wake();
    job_.StopAndJoin();
    // Packets the worker fetched before it ended still reach the display and the dump.
    DrainPackets();
    if (dump_) {
        std::fclose(dump_);
        // Cleared after closing, so a later OnRunEnded or second StopTest does not close the file
        // again.
        dump_ = nullptr;
    }
}

void CPacketRxPanel::resizeEvent(QResizeEvent* e)
{
    CQx6546TestPanel::resizeEvent(e);
    const int w = width();
    const int h = height();
    sync_->setGeometry(144, 4, 100, 22);
    crc_->setGeometry(254, 4, 60, 22);
    maxSize_->setGeometry(144, 30, 60, 22);
    count_->setGeometry(144, 56, 60, 22);
    manualInit_->setGeometry(214, 56, 100, 22);
    format_->setGeometry(144, 82, 110, 22);
    // The left half is shared out from the middle. At a width of 800 the field spans 144 to 364,
    // the button 368 to 396, and the packet box below also ends at 396. In a narrow panel the
    // field shrinks to zero and the button stays at 144.
    dumpFile_->setGeometry(144, 108, std::max(0, w / 2 - 180), 22);
    browse_->setGeometry(std::max(144, w / 2 - 32), 108, 28, 22);
    received_->setGeometry(0, 136, std::max(0, w / 2 - 4), std::max(0, h - 136 - 28));
    LayoutBottom(4);
}

} // namespace vnt::qx6546

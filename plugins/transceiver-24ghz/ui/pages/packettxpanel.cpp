// Packet TX: one packet per tick of the packet interval, written into the board's TX buffer with
// its header and sent by the FPGA on STX. The start's set-up with its pause runs on the window's
// job; the test's worker sends a packet for each tick of the window's timer, waits out the pause
// after the last one and sends the stop. Every exchange holds the board's lock.
#include <QLabel>
#include <cstdlib>
#include <cstring>

#include "devmgr/devicerecord.h"
#include "framework/controls/clamp.h"
#include "framework/controls/uiclock.h"
#include "framework/regdesc/regdesc.h"
#include "platform/clock.h"
#include "platform/userdialogs.h"
#include "plugins/ezusb/ezusbchipaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/transceiver-24ghz/core/regtable/qx6546regtable.h"
#include "plugins/transceiver-24ghz/ui/pages/pagestyle.h"
#include "plugins/transceiver-24ghz/ui/pages/qx6546normalview.h"
#include "plugins/transceiver-24ghz/ui/pages/qx6546testpanels.h"

namespace vnt::qx6546 {

namespace {

// Pause in the start's set-up between the SXOSCON strobe, the last of its register writes, and the
// SFSON strobe that follows.
constexpr std::uint32_t kSettleMs = 5;
constexpr std::uint32_t kFinishMs = 10;
// The text takes 300 bytes of the saved record but at most 250 are filled, so at least 50 zero
// bytes end it.
constexpr std::size_t kTextField = 300;
constexpr std::size_t kTextMax = 250;

const char kStartTip[] =
    "QX6546 will attempt transmit a series of packets, at a rate of 10 packets per second (this rate can be changed "
    "in the Settings menu).\r\nPacket statistics will appear to the right when the first packet has been "
    "received.\r\nNo other communication with the QX6546 is allowed during this test.\r\n\r\nPacket format: "
    "[010101....010101] [Sync word (1-4 bytes)] [length (1 byte)] [packet counter (2 bytes)] [payload data (n bytes)] "
    "[crc (2 bytes)]";

QComboBox* List(QWidget* parent, std::initializer_list<const char*> items)
{
    auto* c = new QComboBox(parent);
    for (const char* i : items)
        c->addItem(QString::fromLatin1(i));
    return c;
}

// An empty style sheet takes the yellow off again. It is the same yellow as kWarnYellow, which
// holds its bytes in blue, green, red order.
void MarkList(QComboBox* combo, bool warning)
{
    combo->setStyleSheet(warning ? QStringLiteral("QComboBox { background-color: #FFE000; }") : QString());
}

// Text that does not parse, an empty field included, reads as 0.
std::uint32_t Number(const CColorEdit* edit)
{
    return static_cast<std::uint32_t>(io::ParseInt(edit->text().toStdString()).value_or(0));
}

} // namespace

// The random data starts as the byte's own index, so the field shows a known pattern until
// Initialize replaces it.
CPacketTxPanel::CPacketTxPanel(CPluginMainDlg* window, CQx6546NormalView* normalView, QWidget* parent)
    : CQx6546TestPanel(window, normalView, parent),
      preamble_(List(this, {"1 byte", "2 bytes", "4 bytes", "8 bytes", "16 bytes", "32 bytes"})),
      sync_(List(this, {"8 MSB", "16 MSB", "24 MSB", "32 MSB"})), crc_(new QCheckBox(QStringLiteral("CRC"), this)),
      size_(new CColorEdit(this)), count_(new CColorEdit(this)),
      manualInit_(new QCheckBox(QStringLiteral("Manual init"), this)), random_(new CColorMultiLineEdit(this)),
      initialize_(new QPushButton(QStringLiteral("Initialize"), this)), payload_(new CColorEdit(this)),
      tick_(vnt::ui::Clock::Current().MakeTimer())
{
    const char* labels[] = {"Preamble count:", "Sync word:", "Packet size:", "Packet count:"};
    for (int i = 0; i < 4; ++i)
        (new QLabel(QString::fromLatin1(labels[i]), this))->setGeometry(0, 4 + 26 * i, 110, 22);
    const char* sources[] = {"Random:", "Text:", "Hex:"};
    for (int i = 0; i < 3; ++i) {
        sources_[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromLatin1(sources[i]), this);
        // clicked comes from the user alone: setChecked in LoadSettings does not run SetSource,
        // which would put the stored size back to 30.
        connect(sources_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { SetSource(i); });
    }
    size_->setObjectName(QStringLiteral("size6251"));
    count_->setObjectName(QStringLiteral("count6252"));
    payload_->setObjectName(QStringLiteral("payload6048"));
    random_->setReadOnly(true);
    start_ = new QPushButton(QStringLiteral("Start buffered TX"), this);
    stop_ = new QPushButton(QStringLiteral("Stop TX"), this);
    for (std::size_t i = 0; i < randomData_.size(); ++i)
        randomData_[i] = static_cast<std::uint8_t>(i);
    ShowRandomData();
    sources_[0]->setChecked(true);
    initialize_->setToolTip(QStringLiteral("The 'Random data' field is initialized to 0,1,2,3,4,5, and so on at "
                                           "startup. Press this button to select a random data string."));
    stop_->setToolTip(QStringLiteral("Stop this TX test."));
    crc_->setToolTip(QStringLiteral("Transmit CRC-16 as the last two bytes of the packet"));
    preamble_->setToolTip(
        QStringLiteral("Select the number of preamble bytes to be transmitted before the sync word."));
    sync_->setToolTip(QStringLiteral("Select sync word (e.g. the 8 or 24 most significant bits of [SYNCH][SYNCL])."));
    count_->setToolTip(QStringLiteral("The number of packets that will be sent"));
    size_->setToolTip(QStringLiteral("The length of the transmitted packet. This value must be between 1 and 252"));
    random_->setToolTip(QStringLiteral("The data sequence that will be transmitted if 'Random' is checked. The pattern "
                                       "can be changed by pressing the Initialize button to the right"));
    payload_->setToolTip(QStringLiteral("The text that will be transmitted if 'Text' is checked"));
    start_->setToolTip(QString::fromLatin1(kStartTip));

    auto recheck = [this] {
        if (PrepareRegisters())
            ShowRegisterPreview();
    };
    connect(crc_, &QCheckBox::clicked, this, recheck);
    connect(preamble_, &QComboBox::activated, this, recheck);
    connect(sync_, &QComboBox::activated, this, recheck);
    // textEdited leaves out text set by code, so CheckPayload can write the derived size without
    // starting a second check from here.
    for (CColorEdit* e : {size_, count_})
        connect(e, &QLineEdit::textEdited, this, recheck);
    // textChanged also fires for text set by code, so a loaded payload is measured like a typed
    // one.
    connect(payload_, &QLineEdit::textChanged, this, [this] { CheckPayload(); });
    connect(initialize_, &QPushButton::clicked, this, [this] { OnInitialize(); });
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
    tick_->timeout = [this] { OnTick(); };
}

// The worker uses this panel's members, so it has to be joined before they are destroyed.
CPacketTxPanel::~CPacketTxPanel()
{
    StopTest();
}

// Calculates check_ afresh from the controls and marks the refused fields. On false the preview
// holds the message, if there is one; callers then leave out ShowRegisterPreview, which would
// overwrite it.
bool CPacketTxPanel::PrepareRegisters()
{
    check_ = PacketTxCalculate(preamble_->currentIndex(), sync_->currentIndex(), crc_->isChecked(),
                               size_->text().toStdString(), count_->text().toStdString());
    MarkPreview(preview_, false);
    MarkInput(size_, check_.sizeRejected);
    MarkInput(count_, check_.countRejected);
    if (!check_.message.empty())
        preview_->setPlainText(QString::fromLatin1(check_.message.c_str()));
    // The list points into check_ itself, so it lives as long as the panel and shows the latest
    // bits. A refused input clears both pointer and size, so the base class has no outdated value
    // to use.
    registerList = check_.valid ? reinterpret_cast<const std::uint8_t*>(&check_.grmdmBits) : nullptr;
    registerListSize = check_.valid ? 2 : 0;
    return check_.valid;
}

// Needs a valid check_, so it is called only after PrepareRegisters returned true. Modulation and
// preset come from the normal view at the time of the call. Either warning colours the preview,
// while each list is coloured by its own warning alone.
void CPacketTxPanel::ShowRegisterPreview()
{
    const PacketPreview p = PacketTxPreview(check_.grmdmBits, check_.intValue, preamble_->currentIndex(),
                                            normalView_->Modulation(), normalView_->Preset());
    MarkPreview(preview_, p.syncWarning || p.preambleWarning);
    MarkList(sync_, p.syncWarning);
    MarkList(preamble_, p.preambleWarning);
    preview_->setPlainText(QString::fromLatin1(p.text.c_str()));
}

// The record is seven 32-bit values, 28 bytes, followed by the 300-byte text field. LoadSettings
// reads by position, so the order here and there must stay the same.
vnt::io::Bytes CPacketTxPanel::SaveSettings()
{
    io::RecordWriter w;
    w.U32(static_cast<std::uint32_t>(preamble_->currentIndex()))
        .U32(static_cast<std::uint32_t>(sync_->currentIndex()))
        .U32(crc_->isChecked() ? 1 : 0)
        .U32(manualInit_->isChecked() ? 1 : 0)
        .U32(Number(size_))
        .U32(Number(count_))
        .U32(static_cast<std::uint32_t>(source_));
    vnt::io::Bytes record = w.data();
    vnt::io::Bytes text(kTextField, 0);
    const QByteArray latin = payload_->text().toLatin1().left(static_cast<qsizetype>(kTextMax));
    std::memcpy(text.data(), latin.constData(), static_cast<std::size_t>(latin.size()));
    record.insert(record.end(), text.begin(), text.end());
    return record;
}

// A null or short record returns false before any control is touched.
bool CPacketTxPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    if (!record || size < kRecordSize)
        return false;
    io::RecordReader r(record, size);
    std::uint32_t v[7] = {};
    for (std::uint32_t& x : v)
        r.U32(x);
    // The values are clamped as signed numbers: a list saved with no selection stored -1 as
    // 0xFFFFFFFF, which reads back as -1 and becomes 0. A too large index becomes the last entry.
    preamble_->setCurrentIndex(ClampInt(static_cast<std::int32_t>(v[0]), 0, 5));
    sync_->setCurrentIndex(ClampInt(static_cast<std::int32_t>(v[1]), 0, 3));
    crc_->setChecked(v[2] != 0);
    manualInit_->setChecked(v[3] != 0);
    size_->setText(QString::number(v[4]));
    count_->setText(QString::number(v[5]));
    payloadSize_ = v[4];
    // The text begins after the seven 4-byte values. strnlen ends at 250, so text without a
    // closing zero is not read beyond that.
    const auto* text = reinterpret_cast<const char*>(record + 28);
    payload_->setText(QString::fromLatin1(text, static_cast<qsizetype>(strnlen(text, kTextMax))));
    // Every stored source checks its button, Hex included.
    source_ = ClampInt(static_cast<std::int32_t>(v[6]), 0, 2);
    sources_[static_cast<std::size_t>(source_)]->setChecked(true);
    size_->setReadOnly(source_ != PAYLOAD_RANDOM);
    // setText emits nothing when the text is unchanged, so the check is called here as well, now
    // with the loaded source in place.
    CheckPayload();
    return true;
}

// Random lets the user type the size and starts at 30 bytes. For Text and Hex the size is derived
// from the payload, so the field is read-only. CheckPayload leaves payloadSize_ alone for Random,
// which is why it is set here.
void CPacketTxPanel::SetSource(int source)
{
    source_ = source;
    sources_[static_cast<std::size_t>(source)]->setChecked(true);
    size_->setReadOnly(source != PAYLOAD_RANDOM);
    if (source == PAYLOAD_RANDOM) {
        payloadSize_ = 30;
        size_->setText(QStringLiteral("30"));
    } else {
        payloadSize_ = Number(size_);
    }
    CheckPayload();
}

// Brings size, payload and registers into step after a change of text or source. For Text the size
// is the count of Latin-1 bytes, so "abc" gives 3; for Hex it is the count of parsed bytes.
void CPacketTxPanel::CheckPayload()
{
    MarkInput(payload_, false);
    if (source_ == PAYLOAD_TEXT) {
        size_->setText(QString::number(payload_->text().toLatin1().size()));
    } else if (source_ == PAYLOAD_HEX) {
        std::uint8_t bytes[kMaxPacketSize];
        const int n = ParseHexBytes(payload_->text().toStdString(), bytes, kMaxPacketSize);
        // A negative parse result counts as no bytes. The line below then marks the field as
        // refused, unless it is empty: an empty field is not coloured, though its size still
        // becomes 0.
        hexData_.assign(bytes, bytes + std::max(0, n));
        size_->setText(QString::number(hexData_.size()));
        MarkInput(payload_, !payload_->text().isEmpty() && hexData_.empty());
    }
    if (source_ != PAYLOAD_RANDOM)
        payloadSize_ = Number(size_);
    if (PrepareRegisters())
        ShowRegisterPreview();
}

void CPacketTxPanel::OnInitialize()
{
    for (std::uint8_t& b : randomData_)
        b = static_cast<std::uint8_t>(std::rand() & 0xFF);
    ShowRandomData();
}

void CPacketTxPanel::ShowRandomData()
{
    random_->setPlainText(QString::fromLatin1(FormatHexBytes(randomData_.data(), randomData_.size()).c_str()));
}

// Only a running packet test locks the settings. In other states, with no board too, they can
// still be edited and their registers previewed.
void CPacketTxPanel::EnableControls(int uiState)
{
    EnableStartStop(uiState, UI_STATE_PACKET_TEST);
    const bool settings = uiState != UI_STATE_PACKET_TEST;
    for (QWidget* w : std::initializer_list<QWidget*>{preamble_, sync_, crc_, manualInit_, size_, count_, sources_[0],
                                                      sources_[1], sources_[2], initialize_, payload_})
        w->setEnabled(settings);
}

// GRMDM is the one register this panel's list stands for.
bool CPacketTxPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return address != REG_GRMDM;
}

// Gives the writes for the result of the last PrepareRegisters, or nothing when that input was
// refused.
std::optional<std::vector<RegisterWrite>> CPacketTxPanel::PanelWrites(std::uint16_t grmdm) const
{
    if (!check_.valid)
        return std::nullopt;
    return PacketPanelWrites(check_, grmdm);
}

// starting_ covers the set-up job and running_ the packets after it. After OnStop this is true at
// once, even while the worker is still sending its stop; OnStart therefore asks job_ as well.
bool CPacketTxPanel::IsStopped() const
{
    return !starting_ && !running_;
}

// Checks the input, fixes the values of the run and queues the set-up. The transmitter starts from
// the completion callback, once the set-up is done and the window has taken the test state.
void CPacketTxPanel::OnStart()
{
    const auto& block = normalView_->Block();
    // A stopped run still sending its stop ends first.
    if (job_.IsRunning() || !PrepareRegisters() || !block) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    countRun_ = Number(count_);
    // Typing a size for Random goes through the recheck, which leaves payloadSize_ alone, so the
    // field is read again here. A size changed from 30 to 40 would otherwise still send 30.
    payloadSize_ = Number(size_);
    txMode_ = PacketTxMode(check_.intValue, false);
    sent_ = 0;

    const std::vector<MapByte> setup = PacketTestSetup(txMode_, mainDlg_->GetEmNumber(), normalView_->SpiDivider());
    std::vector<RegisterWrite> writes;
    // Manual init leaves out the chip reset and the register block. The memory map set-up, INT and
    // the two strobes are still sent.
    if (!manualInit_->isChecked()) {
        writes = ChipReset();
        const auto nv = TestRegisterWrites(*block, check_.grmdmBits);
        writes.insert(writes.end(), nv.begin(), nv.end());
    }
    writes.push_back({REG_INT, check_.intValue});
    writes.push_back({STROBE_SXOSCON, 0});
    // Set before the job is queued, so IsStopped is false during the set-up. A refused job clears
    // it below, as its callback will not.
    starting_ = true;
    const bool started = ezusb::RunBoardCommand(
        *mainDlg_,
        [setup, writes](CChipAccess&, const ezusb::CEzUsbAccess& board) {
            // The lambda holds copies of both lists and reads no control, because it runs off the
            // window's thread.
            WriteMapBytes(board, setup);
            WriteRegisters(board, writes);
            clock::Sleep(kSettleMs);
            board.Qx6546WriteRegister(STROBE_SFSON, 0);
        },
        [this] {
            starting_ = false;
            // The test's state, with the window's board check, once the set-up is done.
            mainDlg_->SetUIState(UI_STATE_PACKET_TEST);
            // The window may end up in another state than the one asked for. In that case neither
            // worker nor timer starts.
            if (mainDlg_->GetUIState() == UI_STATE_PACKET_TEST)
                StartTransmitter();
        },
        false);
    if (!started)
        starting_ = false;
}

// Copies all that the worker needs into a TxRun while still on the window's thread, so
// TransmitLoop reads no widgets.
void CPacketTxPanel::StartTransmitter()
{
    TxRun run;
    run.source = source_;
    run.payloadSize = payloadSize_;
    run.randomData = randomData_;
    run.text = payload_->text().toLatin1().toStdString();
    run.hexData = hexData_;
    run.count = countRun_;
    run.intValue = check_.intValue;
    run.txMode = txMode_;
    // Flags and ticks are reset before the worker exists. A tick or stop left from the run before
    // would otherwise count for this one.
    running_ = true;
    sendStop_ = false;
    ticks_.Clear();
    // The board is the one the window has now: a later re-attach does not move a running test.
    const auto board = ezusb::CEzUsbAccess::ForBoard(BoardOf(*mainDlg_).Board());
    job_.Start([this, chip = mainDlg_->GetChipAccess(), board,
                run = std::move(run)](const vnt::kit::TestJob::Context& ctx) { TransmitLoop(ctx, chip, board, run); },
               [this] {
                   // The timer knows nothing of the packet count, so the worker's end has to stop
                   // it, also when the last packet is out.
                   tick_->Stop();
                   running_ = false;
                   // A lost board leaves the window without a device (SetUIState's rule).
                   mainDlg_->SetUIState(UI_STATE_IDLE);
               });
    // The worker is already waiting when the timer starts. The first packet goes out on the first
    // tick, not at the start.
    tick_->Start(static_cast<int>(mainDlg_->GetPacketTxSpeed()));
}

// Runs on the worker: waits for a tick, builds one packet, writes it and strobes it out under the
// board's lock, then posts the count to the window. It ends at the count, on a stop, or at once
// without chip access.
void CPacketTxPanel::TransmitLoop(const vnt::kit::TestJob::Context& ctx, CChipAccess* chip,
                                  const ezusb::CEzUsbAccess& board, const TxRun& run)
{
    if (!chip)
        return;
    // The worker counts for itself; sent_ belongs to the window's thread and gets its value
    // through Post.
    std::uint32_t sent = 0;
    bool finished = false;
    while (!finished && ticks_.Take(ctx)) {
        // The packet is built from the count before it is raised: the first gets 0, and the last
        // of 100 gets 99.
        const TxPacket p =
            BuildTxPacket(run.source, run.payloadSize, run.randomData.data(), run.text, run.hexData, sent);
        {
            const auto hold = chip->Hold();
            // The wait for the lock can be long, so a stop that came meanwhile is seen here before
            // anything is written.
            if (ctx.Stopping())
                break;
            // Payload and header are in the buffer before the mode changes and STX is strobed; an
            // earlier strobe would send what the buffer held before.
            board.Qx6546WriteMemMap(p.payload.data(), MAP_TX_PAYLOAD, static_cast<std::uint16_t>(p.payload.size()));
            board.Qx6546WriteMemMap(p.header.data(), MAP_TX_HEADER, 3);
            // Each packet first puts MAP_MODE back to the run's base value and then to the value
            // for sending, so the change between the two happens anew every time.
            WriteMapBytes(board, {{MAP_MODE, run.txMode}, {MAP_MODE, PacketTxMode(run.intValue, true)}});
            board.Qx6546WriteRegister(STROBE_STX, 0);
        }
        // Raised outside the lock's scope: neither the posting nor the final pause keeps others
        // from the board.
        ++sent;
        ctx.Post([this, sent] {
            sent_ = sent;
            preview_->setPlainText(QString::asprintf("Transmitted %05u of %05u packets", sent_, countRun_));
        });
        if (sent >= run.count) {
            // The last packet leaves the chip before the stop.
            ctx.Wait(kFinishMs);
            // A stop that arrives during the pause still leaves this true, so the condition after
            // the loop asks Stopping again.
            finished = true;
        }
    }
    // A stop the user asked for, or the count reached; a run the window ends (close, loss) sends
    // nothing more.
    if (sendStop_.load() || (finished && !ctx.Stopping())) {
        const auto hold = chip->Hold();
        WriteMapBytes(board, {{MAP_3007, 0}, {MAP_3006, 0}, {MAP_MODE, run.txMode}});
    }
}

// Runs on the window's thread and makes no board exchange, it only lets the worker send one
// packet. A lost board ends the test here, before another tick is given.
void CPacketTxPanel::OnTick()
{
    if (mainDlg_->Record()->state.load() == VNT_STATE_LOST) {
        StopTest();
        mainDlg_->SetUIState(UI_STATE_NO_DEVICE);
        return;
    }
    ticks_.Give();
}

// Returns without waiting for the worker. The run's completion callback sets the idle state when
// the stop has been sent.
void CPacketTxPanel::OnStop()
{
    if (!running_)
        return;
    running_ = false;
    tick_->Stop();
    // Set before the stop is requested: the worker may leave its loop at once and reads this flag
    // right after, so the other order could lose the stop writes.
    sendStop_ = true;
    job_.RequestStop();
    // Frees a worker that is waiting for a tick; with the timer stopped none would come.
    ticks_.Wake();
}

// Ends a run without the stop writes and waits for the worker. Clearing sendStop_ first also
// withdraws a user's stop that the worker has not yet acted on.
void CPacketTxPanel::StopTest()
{
    tick_->Stop();
    running_ = false;
    sendStop_ = false;
    job_.RequestStop();
    ticks_.Wake();
    job_.StopAndJoin();
}

// Only the random data, Initialize and payload follow the width. At 800 the random box is 240 wide
// and ends at 314, and Initialize runs from 318 to 394, where the payload ends too. The lower
// bounds keep a narrow panel from giving negative widths.
void CPacketTxPanel::resizeEvent(QResizeEvent* e)
{
    CQx6546TestPanel::resizeEvent(e);
    const int w = width();
    const int h = height();
    preamble_->setGeometry(114, 4, 100, 22);
    sync_->setGeometry(114, 30, 100, 22);
    crc_->setGeometry(224, 30, 60, 22);
    size_->setGeometry(114, 56, 60, 22);
    count_->setGeometry(114, 82, 60, 22);
    manualInit_->setGeometry(184, 82, 100, 22);
    sources_[0]->setGeometry(0, 110, 70, 22);
    random_->setGeometry(74, 110, std::max(0, w / 2 - 160), 48);
    initialize_->setGeometry(std::max(74, w / 2 - 82), 110, 76, 22);
    sources_[1]->setGeometry(0, 164, 70, 22);
    sources_[2]->setGeometry(0, 190, 70, 22);
    payload_->setGeometry(74, 176, std::max(0, w / 2 - 80), 22);
    (void)h;
    LayoutBottom(4);
}

} // namespace vnt::qx6546

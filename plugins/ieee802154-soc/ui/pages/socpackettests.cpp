/*
 * Runs the packet receive and packet transmit tests of a radio from two panels, one for each
 * direction. Edits to the inputs go through PrepareRegisters, which validates the fields and
 * publishes the register values. OnStart repeats that check, gathers on the window's side what the
 * run needs, and hands a worker function to job_. The worker drives the chip with strobes,
 * register reads and FIFO transfers, and reports back through posted calls and end_. OnRunEnded
 * reads end_ to choose between the idle and the no-device state. running_ refuses a second start
 * meanwhile, and both destructors stop the job because the worker uses panel members.
 */
#include "plugins/ieee802154-soc/ui/pages/socpackettests.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPalette>
#include <algorithm>
#include <cstdlib>
#include <thread>

#include "devmgr/devicerecord.h"
#include "framework/controls/clamp.h"
#include "framework/controls/colorref.h"
#include "framework/regdesc/regdesc.h"
#include "platform/userdialogs.h"
#include "plugins/ieee802154/core/packetcheck.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::ieee802154soc {

namespace {

// The radio off after a run, on the window's job, so a board that stops answering holds only its
// own window; then the idle state (at once without a chip). A command that has the job when the run
// ends (a Normal View edit's port exchange) is followed: the radio is never left receiving with the
// window idle.
void EndRun(CPluginMainDlg* window, std::uint32_t srfoff)
{
    // Both callbacks capture plain values and the window, not the panel that ended its run. The
    // result passed to the second one is ignored, so the window goes idle whatever it says.
    window->RunTestStop([srfoff](CChipAccess& chip) { chip.Strobe(srfoff); },
                        [window](bool) { window->SetUIState(UI_STATE_IDLE); });
}

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRejected = RGB(160, 0, 0);
// The pause before the end of a run that sent all.
constexpr std::uint32_t kTxLastPauseMs = 10;
// A worker's pause is taken in slices of at most this, so that a stop (and the join that may
// follow on the window's thread) waits no longer than one slice.
constexpr std::uint32_t kPauseSliceMs = 10;

// Waits up to ms milliseconds on the worker and returns early once a stop is requested. 25 ms, for
// example, is taken as slices of 10, 10 and 5, with the stop flag tested before each.
void Pause(const vnt::kit::TestJob::Context& ctx, std::uint32_t ms)
{
    while (ms > 0 && !ctx.Stopping()) {
        const std::uint32_t slice = std::min(ms, kPauseSliceMs);
        ctx.Wait(slice);
        ms -= slice;
    }
}

QString Latin1(std::string_view s)
{
    // The length is passed explicitly because a string_view need not end in a null character.
    return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}

QFrame* EtchedLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void SetInputColours(CColorEdit* edit, bool rejected)
{
    if (rejected)
        edit->SetColors(kRejected, kWhite);
    else
        edit->SetColors(kWhite, kBlack);
}

// The input check of both panels, shown: colours of the two inputs and the status box, and its text.
bool CheckInputs(IPacketTestHost* host, CColorEdit* size, CColorEdit* count, CColorMultiLineEdit* status,
                 const char* countText)
{
    // The fields are handed over as raw text, so the check also sees input that is not a number.
    // The host's channel block is part of the verdict, along with the two fields.
    const auto check = ieee802154::CheckPacketInputs(size->text().toStdString(), count->text().toStdString(),
                                                     host->BlockChannel(), countText);
    SetInputColours(size, check.sizeRejected);
    SetInputColours(count, check.countRejected);
    if (check.statusRejected)
        status->SetColors(kRejected, kWhite);
    else
        status->SetColors(ToColorRef(QApplication::palette().color(QPalette::Button)), kBlack);
    // The status text is replaced only when the check supplies one. Otherwise the old text stays
    // until the caller shows the register preview.
    if (check.status)
        status->setPlainText(QString::fromLatin1(check.status->c_str()));
    return check.valid;
}

// Drops the addresses and keeps the order, so value i still belongs to register i of the list it
// came from.
std::vector<std::uint8_t> ValuesOf(const RegisterValues& registers)
{
    std::vector<std::uint8_t> v;
    for (const auto& r : registers)
        v.push_back(r.second);
    return v;
}

bool InList(const RegisterValues& registers, std::uint32_t address)
{
    return std::any_of(registers.begin(), registers.end(), [&](const auto& r) { return r.first == address; });
}

QString ManualInitTip(std::string_view chips)
{
    // %1 stands twice in the text; the single arg call replaces both.
    return QStringLiteral("This option allows you to manually control the register settings used in the test via "
                          "register view.\r\nUnchecked:\r\n1. Push the start button below to begin the test.\r\n\r\n"
                          "Checked:\r\n1. Write the settings to %1 and copy them to register view using the two "
                          "buttons above.\r\n2. Make the necessary changes in register view (registers must be "
                          "written to %1 manually).\r\n3. Push the start button.")
        .arg(Latin1(chips));
}

// Polled by the workers on each pass of their loops. A null record counts as "not lost", so a run
// without a device record is not ended by this test.
bool BoardLost(const vnt_dlg_data_t* record)
{
    return record && record->state.load() == VNT_STATE_LOST;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Packet RX

CSocPacketRxPanel::CSocPacketRxPanel(CPluginMainDlg* window, IPacketTestHost* host, const PacketRadio& radio,
                                     const PacketPanelRegisters& registers)
    : CSocTestPanel(window, nullptr), host_(host), radio_(radio), registers_(registers), payload_(new CColorEdit(this)),
      count_(new CColorEdit(this)), format_(new QComboBox(this)),
      manualInit_(new QCheckBox(QStringLiteral("Manual init"), this)), packet_(new CColorMultiLineEdit(this)),
      dumpFile_(new QLineEdit(this)), browse_(new QPushButton(QStringLiteral("..."), this)),
      status_(new CColorMultiLineEdit(this)), start_(new QPushButton(QStringLiteral("Start packet RX"), this)),
      stop_(new QPushButton(QStringLiteral("Stop RX"), this)), upper_(EtchedLine(this)), lower_(EtchedLine(this)),
      values_(ValuesOf(registers.registers)), job_(this)
{
    payload_->setObjectName(QStringLiteral("rxPayload6169"));
    count_->setObjectName(QStringLiteral("rxCount6094"));
    format_->setObjectName(QStringLiteral("rxFormat6080"));
    packet_->setObjectName(QStringLiteral("rxPacket6061"));
    dumpFile_->setObjectName(QStringLiteral("rxDumpFile6095"));
    status_->setObjectName(QStringLiteral("rxStatus6083"));
    (new QLabel(QStringLiteral("Max packet payload size: "), this))->setGeometry(0, 4, 150, 20);
    (new QLabel(QStringLiteral("Expected packet count:"), this))->setGeometry(0, 28, 150, 20);
    (new QLabel(QStringLiteral("Viewing format:"), this))->setGeometry(230, 4, 100, 20);
    // The label has no member of its own; resizeEvent finds it again by this object name, so the
    // two strings must stay equal.
    auto* dumpLabel = new QLabel(QStringLiteral("Dump data to file:"), this);
    dumpLabel->setObjectName(QStringLiteral("rxDumpLabel6104"));
    // The item order is part of the saved format: SaveSettings stores the index, and ShowPacket
    // passes it on to select the view. Text must stay 0 and Hexadecimal 1.
    format_->addItem(QStringLiteral("Text"));
    format_->addItem(QStringLiteral("Hexadecimal"));
    format_->setCurrentIndex(1);
    packet_->setReadOnly(true);
    status_->setReadOnly(true);
    count_->setText(QStringLiteral("5"));
    payload_->setText(QStringLiteral("128"));
    browse_->setToolTip(QStringLiteral("Browse: Opens a file dialog where the dump file can be selected"));
    start_->setToolTip(QStringLiteral("Start Packet RX test"));
    stop_->setToolTip(QStringLiteral("Stop Packet RX test"));
    format_->setToolTip(QStringLiteral("Select hex/text format. This setting will also be used for the dump file"));
    dumpFile_->setToolTip(QStringLiteral("If a valid file name is entered in this field, all received packets will be "
                                         "dumped to this file in hex/text format, one packet for each line"));
    count_->setToolTip(QStringLiteral("The number of packets that will be received."));
    if (radio.payloadTips)
        payload_->setToolTip(
            QStringLiteral("The maximum packet payload size. The default value (128) should always be used"));
    packet_->setToolTip(QStringLiteral("The received data (in text or hex format)"));
    manualInit_->setToolTip(ManualInitTip(radio.chips));
    // textEdited fires for typing but not for setText, so code that fills these fields, such as
    // LoadSettings, has to run the check itself.
    for (CColorEdit* e : {payload_, count_})
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (PrepareRegisters())
                ShowRegisterPreview();
        });
    // activated is raised by a user's choice only, not by setCurrentIndex, so loading settings
    // does not redraw the last packet.
    connect(format_, &QComboBox::activated, this, [this] { ShowPacket(); });
    connect(browse_, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
    EnableControls(UI_STATE_IDLE);
}

CSocPacketRxPanel::~CSocPacketRxPanel()
{
    // The worker captures this and a reference to radio_, so it must be joined before any member
    // is destroyed.
    StopTest();
}

// Validates the inputs and refreshes what the base panel publishes as its register list. Runs on
// every edit, after loading and again at start, so valid_ describes the fields as they were at the
// latest of these.
bool CSocPacketRxPanel::PrepareRegisters()
{
    valid_ = CheckInputs(host_, payload_, count_, status_, ieee802154::kRxCountText);
    values_ = ValuesOf(registers_.registers);
    // registerList points into values_ and does not own it. Assigning values_ may move its buffer,
    // so the pointer has to be set again after each assignment. Rejected input publishes null with
    // size 0.
    registerList = valid_ ? values_.data() : nullptr;
    registerListSize = valid_ ? values_.size() : 0;
    return valid_;
}

void CSocPacketRxPanel::ShowRegisterPreview()
{
    status_->setPlainText(QString::fromLatin1(registers_.preview(registers_.registers).c_str()));
}

// Answers from the last PrepareRegisters result without checking again; after rejected input the
// list is empty.
RegisterValues CSocPacketRxPanel::PanelRegisters() const
{
    return valid_ ? registers_.registers : RegisterValues{};
}

// The fields are stored as the numbers read from them, not as typed, and they are not validated
// first.
vnt::io::Bytes CSocPacketRxPanel::SaveSettings()
{
    PacketRxRecord r;
    r.maxPayload = static_cast<std::uint32_t>(ieee802154::LeadingDecimal(payload_->text().toStdString()));
    r.count = static_cast<std::uint32_t>(ieee802154::LeadingDecimal(count_->text().toStdString()));
    r.format = static_cast<std::uint32_t>(format_->currentIndex());
    r.manualInit = manualInit_->isChecked() ? 1 : 0;
    return Encode(r);
}

// A record that is too short is refused before any control is touched. A longer one is accepted.
bool CSocPacketRxPanel::LoadSettings(const std::uint8_t* data, std::size_t size)
{
    if (size < kPacketRxRecordSize)
        return false;
    const PacketRxRecord r = DecodePacketRx({data, size});
    // An index outside the two items is pulled into range: a stored 7 becomes 1, and 0xFFFFFFFF,
    // read as -1, becomes 0.
    format_->setCurrentIndex(ClampInt(static_cast<std::int32_t>(r.format), 0, 1));
    // The signed cast lets a stored 0xFFFFFFFF come back as -1 instead of 4294967295.
    count_->setText(QString::number(static_cast<std::int32_t>(r.count)));
    payload_->setText(QString::number(static_cast<std::int32_t>(r.maxPayload)));
    manualInit_->setChecked(r.manualInit != 0);
    // setText above raised no textEdited, so the check and the preview are run here by hand.
    if (PrepareRegisters())
        ShowRegisterPreview();
    return true;
}

// Start and Browse need the idle state and Stop needs a running test, while the fields are locked
// only during a test. With no device, neither Start nor Stop can be pressed, but the inputs can
// still be edited.
void CSocPacketRxPanel::EnableControls(int uiState)
{
    browse_->setEnabled(uiState == UI_STATE_IDLE);
    start_->setEnabled(uiState == UI_STATE_IDLE);
    stop_->setEnabled(uiState == UI_STATE_PACKET_TEST);
    for (QWidget* w : std::initializer_list<QWidget*>{format_, dumpFile_, count_, payload_, packet_, manualInit_})
        w->setEnabled(uiState != UI_STATE_PACKET_TEST);
}

bool CSocPacketRxPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return !InList(registers_.registers, address);
}

void CSocPacketRxPanel::OnBrowse()
{
    // A cancelled dialog gives no path; that and an empty path leave the current file name alone.
    if (const auto path = vnt::ui::GetSaveFileName(this, QStringLiteral("Save As"), QString(),
                                                   QStringLiteral("Dump file (*)"), QString());
        path && !path->isEmpty())
        dumpFile_->setText(*path);
}

// Everything the run takes from widgets is read here, before the worker starts. The input check
// comes before any state change, so a refused start only beeps and leaves the window as it was.
void CSocPacketRxPanel::OnStart()
{
    if (running_)
        return;
    if (!PrepareRegisters() || !host_->BlockChannel()) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    const auto expected = static_cast<std::uint32_t>(ieee802154::LeadingDecimal(count_->text().toStdString()));
    mainDlg_->SetUIState(UI_STATE_PACKET_TEST);
    // Only builds the start sequence; the worker calls it later. The state of the manual init box
    // is thus fixed at this moment.
    auto start = host_->PacketStartSequence(PacketTest::Rx, manualInit_->isChecked(), registers_.registers);

    if (!dumpFile_->text().isEmpty()) {
        // "wb" empties an existing file. If opening fails, the user is told and the run goes on
        // with dump_ null, which makes ShowPacket skip the dump.
        dump_ = std::fopen(QFile::encodeName(dumpFile_->text()).constData(), "wb");
        if (!dump_)
            vnt::ui::MessageBox(this, QStringLiteral("Could not open the specified file for write access!"),
                                QStringLiteral("Vantrel\u00AE Studio"), vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
    }
    // OnRunEnded compares the box with this same text to find out whether a run reported nothing.
    status_->setPlainText(QString::fromLatin1(kRxWaitingText));
    packet_->setPlainText(QString());
    last_ = RxFrame{};
    // Both are set before the worker exists, since it may finish at once. Stopped is the default
    // result: a worker that leaves because of a stop request writes nothing to end_.
    running_ = true;
    end_ = RunEnd::Stopped;

    CChipAccess* chip = mainDlg_->GetChipAccess();
    const vnt_dlg_data_t* record = mainDlg_->Record();
    const PacketRadio& radio = radio_;
    job_.Start(
        [this, chip, record, &radio, expected, start](const vnt::kit::TestJob::Context& ctx) {
            // The start sequence gets Pause as its wait function, so a stop request also cuts
            // short the delays inside it.
            start(chip, [&ctx](std::uint32_t ms) { Pause(ctx, ms); });
            // Without a chip there is nothing to poll; the run stays open until it is stopped and
            // then ends as Stopped.
            if (!chip) {
                while (!ctx.Stopping())
                    ctx.Wait(kPauseSliceMs);
                return;
            }
            // The radio is off while the receive FIFO is flushed, and reception begins only
            // afterwards. Bytes left from earlier would otherwise be taken for the beginning of
            // the first frame.
            chip->Strobe(radio.strobeSrfoff);
            for (int i = 0; i < radio.startFlushes; ++i)
                chip->Strobe(radio.strobeSflushrx);
            chip->Strobe(radio.strobeSrxon);
            RxStreamSplitter stream;
            RxStatistics stats;
            // Each pass does one thing: hand on a buffered frame, recover from an overflow, or
            // move waiting bytes from the FIFO into the splitter. The count and the stop flag are
            // tested between passes.
            while (stats.good < expected && !ctx.Stopping()) {
                if (BoardLost(record)) {
                    end_ = RunEnd::BoardLost;
                    return;
                }
                // Buffered frames are used up before the chip is read again. One FIFO read may
                // bring several frames; if the first of them completes the expected count, the
                // loop ends and the rest are not reported.
                if (const auto frame = stream.TakeFrame()) {
                    stats.Count(*frame, expected, radio.rssiOffset);
                    // Frame and statistics are copied into the posted call, because the worker
                    // goes on changing its own stats before OnFrame gets to run.
                    ctx.Post([this, f = *frame, stats] { OnFrame(f, stats); });
                    continue;
                }
                // Overflow is tested before the byte count is used, so bytes from an overflowed
                // FIFO never reach the splitter.
                const std::uint32_t status = chip->ReadRegister(radio.overflowRegister);
                if ((status & radio.overflowMask) == radio.overflowValue) {
                    // All ones from a board that stopped answering look like an overflow; the
                    // count tells them apart.
                    // An unplugged board's reads fail the same way; its loss ends the run as a
                    // loss, whether or not the device manager has told the window yet.
                    if (radio.failedReadsAllOnes && (status & 0xFF) == 0xFF &&
                        (chip->ReadRegister(radio.rxfifocnt) & 0xFF) == 0xFF) {
                        // The chip and the device record are both asked, as either may notice the
                        // loss first. Only when neither reports it does the run end as NoAnswer.
                        end_ = chip->BoardGone() || BoardLost(record) ? RunEnd::BoardLost : RunEnd::NoAnswer;
                        return;
                    }
                    // Nothing is posted here, so the status box can show the overflow only once a
                    // later frame is reported.
                    stats.overflow = true;
                    for (int i = 0; i < radio.overflowFlushes; ++i)
                        chip->Strobe(radio.strobeSflushrx);
                    // The flush threw away the rest of any partly received frame. Keeping its
                    // first bytes would join them to the next frame and put the splitter out of
                    // step.
                    stream.Clear();
                    continue;
                }
                const std::uint32_t waiting = chip->ReadRegister(radio.rxfifocnt) & 0xFF;
                if (waiting == 0) {
                    // No pause: the next poll follows at once, after any thread that waits to run.
                    std::this_thread::yield();
                    continue;
                }
                // The waiting bytes must be strictly fewer than the room left: with room for 40, a
                // count of 39 is read and 40 ends the run. The test precedes the read because
                // ReadRxFifo writes directly into the splitter's buffer.
                if (waiting >= stream.Room()) {
                    end_ = RunEnd::StreamOverflow;
                    return;
                }
                // n goes in as the requested length and may come back changed. The commit is
                // capped at waiting, the amount that was checked against the room.
                std::uint32_t n = waiting;
                chip->ReadRxFifo(stream.Tail(), &n);
                stream.Commit(std::min(n, waiting));
            }
            // Reached when the count is complete or on a stop. If a stop was requested as well,
            // end_ keeps Stopped.
            if (!ctx.Stopping())
                end_ = RunEnd::Count;
        },
        [this] { OnRunEnded(); }, ThreadPriority::Highest);
}

// Called through the worker's Post, once for each frame taken from the stream. A frame with a bad
// checksum updates the statistics but leaves the last good packet on view and out of the dump
// file.
void CSocPacketRxPanel::OnFrame(const RxFrame& frame, const RxStatistics& stats)
{
    const std::uint32_t expected = static_cast<std::uint32_t>(ieee802154::LeadingDecimal(count_->text().toStdString()));
    if (frame.crcOk) {
        last_ = frame;
        ShowPacket();
    }
    status_->setPlainText(QString::fromLatin1(RxStatisticsText(stats, expected).c_str()));
}

// Draws last_ in the chosen format, both for a new good frame and when the user changes the
// format. While a dump file is open, the same text goes there too, followed by a newline.
void CSocPacketRxPanel::ShowPacket()
{
    const std::string text = PacketViewText(last_, format_->currentIndex(), radio_.viewTrailer);
    packet_->setPlainText(QString::fromLatin1(text.c_str()));
    if (dump_) {
        std::fputs(text.c_str(), dump_);
        std::fputc('\n', dump_);
    }
}

// Only asks the worker to leave and does not wait for it. The closing steps follow in OnRunEnded.
void CSocPacketRxPanel::OnStop()
{
    job_.RequestStop();
}

void CSocPacketRxPanel::CloseDump()
{
    if (dump_) {
        std::fclose(dump_);
        // A null dump_ makes a second call do nothing, and stops later format changes from writing
        // to a closed file.
        dump_ = nullptr;
    }
}

// Completion handler of the job. The file is closed first, then the final text is chosen, and only
// then does the window change state.
void CSocPacketRxPanel::OnRunEnded()
{
    CloseDump();
    const RunEnd end = end_.load();
    // The overflow message takes priority. Otherwise the register preview returns only if the
    // radio asks for it and the waiting text is still there, meaning that no frame, good or bad,
    // was reported.
    if (end == RunEnd::StreamOverflow)
        status_->setPlainText(QString::fromLatin1(kRxStreamOverflowText));
    else if (radio_.previewAfterEmptyRun && status_->toPlainText() == QLatin1String(kRxWaitingText))
        ShowRegisterPreview();
    running_ = false;
    // Neither result goes through EndRun: a board that is gone or silent could not carry out the
    // radio-off strobe.
    if (end == RunEnd::BoardLost || end == RunEnd::NoAnswer) {
        mainDlg_->SetUIState(UI_STATE_NO_DEVICE);
        // As the status poll does with a board that does not answer: the message, then the close.
        if (end == RunEnd::NoAnswer)
            if (CChipStatusPanel* panel = mainDlg_->StatusPanel())
                panel->ReportBoardNotAnswering();
        return;
    }
    EndRun(mainDlg_, radio_.strobeSrfoff);
}

// Unlike OnStop, this blocks until the worker has left. It does the closing of the dump and the
// reset of running_ itself instead of leaving them to OnRunEnded.
void CSocPacketRxPanel::StopTest()
{
    job_.StopAndJoin();
    CloseDump();
    running_ = false;
}

// The right column is 250 wide with a gap of 8, hence the 258. At 700 by 400 the packet box is 442
// wide and 272 high, and the status box starts at x = 450. The max calls keep widths and heights
// from going negative in a small panel.
void CSocPacketRxPanel::resizeEvent(QResizeEvent* e)
{
    CSocTestPanel::resizeEvent(e);
    const int w = width();
    const int h = height();
    payload_->setGeometry(154, 4, 60, 20);
    count_->setGeometry(154, 28, 60, 20);
    format_->setGeometry(330, 4, 120, 22);
    manualInit_->setGeometry(230, 28, 120, 20);
    upper_->setGeometry(0, 54, w, 2);
    packet_->setGeometry(0, 62, std::max(0, w - 258), std::max(0, h - 62 - 66));
    if (auto* label = findChild<QLabel*>(QStringLiteral("rxDumpLabel6104")))
        label->setGeometry(0, h - 56, 112, 20);
    // Runs from x = 116 to w - 286, which leaves 8 pixels before the browse button at w - 278.
    dumpFile_->setGeometry(116, h - 58, std::max(0, w - 402), 20);
    browse_->setGeometry(w - 278, h - 58, 20, 20);
    status_->setGeometry(w - 250, 62, 250, std::max(0, h - 62 - 38));
    lower_->setGeometry(0, h - 30, w, 2);
    start_->setGeometry(0, h - 20, std::max(0, w - 258), 20);
    stop_->setGeometry(w - 250, h - 20, 250, 20);
}

// ---------------------------------------------------------------------------------------------
// Packet TX

CSocPacketTxPanel::CSocPacketTxPanel(CPluginMainDlg* window, IPacketTestHost* host, const PacketRadio& radio,
                                     const PacketPanelRegisters& registers)
    : CSocTestPanel(window, nullptr), host_(host), radio_(radio), registers_(registers), size_(new CColorEdit(this)),
      count_(new CColorEdit(this)), manualInit_(new QCheckBox(QStringLiteral("Manual init"), this)),
      numberBox_(new QCheckBox(Latin1(radio.numberBoxText), this)), random_(new QLineEdit(this)),
      initialize_(new QPushButton(QStringLiteral("Initialize"), this)), payload_(new CColorEdit(this)),
      status_(new CColorMultiLineEdit(this)), start_(new QPushButton(QStringLiteral("Start packet TX"), this)),
      stop_(new QPushButton(QStringLiteral("Stop packet TX"), this)), upper_(EtchedLine(this)),
      lower_(EtchedLine(this)), values_(ValuesOf(registers.registers)), job_(this)
{
    size_->setObjectName(QStringLiteral("txSize6170"));
    count_->setObjectName(QStringLiteral("txCount6142"));
    random_->setObjectName(QStringLiteral("txRandom6059"));
    payload_->setObjectName(QStringLiteral("txPayload6061"));
    status_->setObjectName(QStringLiteral("txStatus6083"));
    (new QLabel(QStringLiteral("Packet payload size:"), this))->setGeometry(0, 4, 130, 20);
    (new QLabel(QStringLiteral("Packet count:"), this))->setGeometry(0, 28, 130, 20);
    // The position in this array is the value of source_: 0 random, 1 text, 2 hex. Saved records
    // and the branches in OnChangePayload depend on this order.
    const char* sourceTexts[3] = {"Random:", "Text:", "Hex:"};
    for (int i = 0; i < 3; ++i) {
        sources_[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromLatin1(sourceTexts[i]), this);
        // clicked is not raised by setChecked, so SetSource and LoadSettings can set the buttons
        // without calling SetSource again. i is captured by value because it changes with each
        // turn of the loop.
        connect(sources_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { SetSource(i); });
    }
    sources_[0]->setChecked(true);
    random_->setReadOnly(true);
    status_->setReadOnly(true);
    for (std::size_t i = 0; i < randomData_.size(); ++i)
        randomData_[i] = static_cast<std::uint8_t>(i);
    ShowRandomData();
    initialize_->setToolTip(QStringLiteral("The 'Random data' field is initialized to 0,1,2,3,4,5, and so on at "
                                           "startup. Press this button to select a random data string."));
    start_->setToolTip(QStringLiteral("Start Packet TX test"));
    stop_->setToolTip(QStringLiteral("Stop Packet TX test"));
    count_->setToolTip(QStringLiteral("The number of packets that will be sent"));
    if (radio.payloadTips)
        size_->setToolTip(QStringLiteral("The length of the transmitted packet. This value must be between 1 and 128"));
    random_->setToolTip(QStringLiteral("The data sequence that will be transmitted if 'Random' is checked. The "
                                       "pattern can be changed by pressing the Initialize button to the right"));
    payload_->setToolTip(QStringLiteral("The text that will be transmitted if 'Text' is checked"));
    manualInit_->setToolTip(ManualInitTip(radio.chips));
    // The same box has opposite meanings on different radios, so its tip follows
    // numberBoxAddsNumber, as does the decision in OnStart.
    numberBox_->setToolTip(radio.numberBoxAddsNumber
                               ? QStringLiteral("This option will add a 16 bit sequencial number at the end of the "
                                                "packet.\r\nThis means that the packet will not be IEEE 802.15.4 "
                                                "compliant.")
                               : QStringLiteral("This option enables/disables [IEEE 802.15.4] compliant package "
                                                "format\r\nin Packet TX (hex mode only)."));
    for (CColorEdit* e : {size_, count_})
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (PrepareRegisters())
                ShowRegisterPreview();
        });
    // textChanged, unlike textEdited above, also fires for setText. That is why LoadSettings needs
    // loading_ to hold the handler back.
    connect(payload_, &QLineEdit::textChanged, this, [this] { OnChangePayload(); });
    connect(initialize_, &QPushButton::clicked, this, [this] { OnInitialize(); });
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
    EnableControls(UI_STATE_IDLE);
}

CSocPacketTxPanel::~CSocPacketTxPanel()
{
    StopTest();
}

bool CSocPacketTxPanel::PrepareRegisters()
{
    valid_ = CheckInputs(host_, size_, count_, status_, ieee802154::kTxCountText);
    values_ = ValuesOf(registers_.registers);
    registerList = valid_ ? values_.data() : nullptr;
    registerListSize = valid_ ? values_.size() : 0;
    return valid_;
}

void CSocPacketTxPanel::ShowRegisterPreview()
{
    status_->setPlainText(QString::fromLatin1(registers_.preview(registers_.registers).c_str()));
}

RegisterValues CSocPacketTxPanel::PanelRegisters() const
{
    return valid_ ? registers_.registers : RegisterValues{};
}

vnt::io::Bytes CSocPacketTxPanel::SaveSettings()
{
    PacketTxRecord r;
    // Besides filling the record, this brings payloadSize_ up to date with the size field. OnStart
    // relies on that side effect.
    payloadSize_ = ieee802154::LeadingDecimal(size_->text().toStdString());
    r.payloadSize = static_cast<std::uint32_t>(payloadSize_);
    r.count = static_cast<std::uint32_t>(ieee802154::LeadingDecimal(count_->text().toStdString()));
    r.source = static_cast<std::uint32_t>(source_);
    // Characters outside Latin-1 cannot be kept in the record.
    r.text = payload_->text().toLatin1().toStdString();
    r.manualInit = manualInit_->isChecked() ? 1 : 0;
    r.numberBox = numberBox_->isChecked() ? 1 : 0;
    return Encode(r);
}

bool CSocPacketTxPanel::LoadSettings(const std::uint8_t* data, std::size_t size)
{
    if (size < kPacketTxRecordSize)
        return false;
    const PacketTxRecord r = DecodePacketTx({data, size});
    count_->setText(QString::number(static_cast<std::int32_t>(r.count)));
    size_->setText(QString::number(static_cast<std::int32_t>(r.payloadSize)));
    payloadSize_ = static_cast<std::int32_t>(r.payloadSize);
    // The source first: the payload text is then read as what the record says it is.
    source_ = r.source <= 2 ? static_cast<int>(r.source) : -1;
    for (int i = 0; i < 3; ++i)
        sources_[static_cast<std::size_t>(i)]->setChecked(i == source_);
    // Text and hex take their size from the payload, so the field is locked for them. A stored
    // source above 2 has become -1 and leaves the size editable.
    size_->setReadOnly(source_ == 1 || source_ == 2);
    {
        // Holds back the textChanged handler during setText. The explicit OnChangePayload call
        // below then does the work once, even when the text is unchanged and no signal would come.
        loading_ = true;
        payload_->setText(QString::fromLatin1(r.text.c_str()));
        loading_ = false;
    }
    OnChangePayload();
    manualInit_->setChecked(r.manualInit != 0);
    numberBox_->setChecked(r.numberBox != 0);
    if (PrepareRegisters())
        ShowRegisterPreview();
    return true;
}

void CSocPacketTxPanel::EnableControls(int uiState)
{
    start_->setEnabled(uiState == UI_STATE_IDLE);
    stop_->setEnabled(uiState == UI_STATE_PACKET_TEST);
    // random_ and status_ are absent from the list because they are permanently read-only.
    for (QWidget* w : std::initializer_list<QWidget*>{size_, count_, sources_[0], sources_[1], sources_[2], initialize_,
                                                      payload_, manualInit_, numberBox_})
        w->setEnabled(uiState != UI_STATE_PACKET_TEST);
}

bool CSocPacketTxPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return !InList(registers_.registers, address);
}

// Switches where the payload comes from. Random starts again at 30 bytes with an editable size;
// for text and hex the size field is locked and OnChangePayload derives its number.
void CSocPacketTxPanel::SetSource(int source)
{
    source_ = source;
    for (int i = 0; i < 3; ++i)
        sources_[static_cast<std::size_t>(i)]->setChecked(i == source);
    if (source == 0) {
        payloadSize_ = 30;
        size_->setText(QString::number(payloadSize_));
        size_->setReadOnly(false);
    } else {
        size_->setReadOnly(true);
        payloadSize_ = ieee802154::LeadingDecimal(size_->text().toStdString());
    }
    OnChangePayload();
}

// Derives the size from the payload text, one byte per character for text or the number of parsed
// bytes for hex, then checks the inputs again. For the random source only the payload colours are
// reset.
void CSocPacketTxPanel::OnChangePayload()
{
    if (loading_)
        return;
    bool rejected = false;
    if (source_ == 1) {
        size_->setText(QString::number(payload_->text().size()));
    } else if (source_ == 2) {
        const std::string text = payload_->text().toLatin1().toStdString();
        // The buffer is grown to its full size before parsing, so the parser has room to write,
        // and is then cut to the bytes it found. A negative result leaves it empty.
        hexData_.assign(ieee802154::kHexDataSize, 0);
        const int n = ParseHexBytes(text, hexData_.data(), hexData_.size());
        hexData_.resize(static_cast<std::size_t>(std::max(n, 0)));
        size_->setText(QString::number(n));
        // Text that yields no bytes is shown as rejected; an empty field keeps the normal colours.
        rejected = !text.empty() && n == 0;
    }
    SetInputColours(payload_, rejected);
    if (source_ == 1 || source_ == 2) {
        payloadSize_ = ieee802154::LeadingDecimal(size_->text().toStdString());
        if (PrepareRegisters())
            ShowRegisterPreview();
    }
}

void CSocPacketTxPanel::OnInitialize()
{
    // The clamp keeps the loop inside the array for negative or too large sizes. With payloadSize_
    // at 30, the first 30 bytes are replaced and the later ones keep their values.
    const int n = std::clamp(payloadSize_, 0, static_cast<int>(randomData_.size()));
    for (int i = 0; i < n; ++i)
        randomData_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::rand() & 0xFF);
    ShowRandomData();
}

void CSocPacketTxPanel::ShowRandomData()
{
    random_->setText(QString::fromLatin1(FormatHexBytes(randomData_.data(), randomData_.size()).c_str()));
    // setText leaves the cursor at the end; moving it to 0 shows the beginning of the long
    // sequence.
    random_->setCursorPosition(0);
}

void CSocPacketTxPanel::OnStart()
{
    if (running_)
        return;
    // Called for its effect on payloadSize_, not for the record: typing in the size field does not
    // update that member, and SelectPayload below needs it.
    SaveSettings();
    if (!PrepareRegisters() || !host_->BlockChannel()) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    const int count = ieee802154::LeadingDecimal(count_->text().toStdString());
    const std::string text = payload_->text().toLatin1().toStdString();
    const auto payload = ieee802154::SelectPayload(source_, payloadSize_, randomData_, text, hexData_);
    // True when the box asks for a packet number, whichever way round the radio labels it. If the
    // box adds the number, checked gives true; if it selects the compliant format, unchecked gives
    // true.
    const bool withNumber = numberBox_->isChecked() == radio_.numberBoxAddsNumber;
    // Built once; each frame only takes its packet number.
    const std::vector<std::uint8_t> frame = ieee802154::BuildTxFrame(payload, !withNumber, 0);
    mainDlg_->SetUIState(UI_STATE_PACKET_TEST);
    auto start = host_->PacketStartSequence(PacketTest::Tx, manualInit_->isChecked(), registers_.registers);
    running_ = true;
    end_ = RunEnd::Stopped;

    CChipAccess* chip = mainDlg_->GetChipAccess();
    const vnt_dlg_data_t* record = mainDlg_->Record();
    const PacketRadio& radio = radio_;
    job_.Start(
        [this, chip, record, &radio, count, withNumber, frame, start](const vnt::kit::TestJob::Context& ctx) {
            // The captured frame is const inside the lambda, so the packet number is written into
            // a copy.
            std::vector<std::uint8_t> bytes = frame;
            start(chip, [&ctx](std::uint32_t ms) { Pause(ctx, ms); });
            // Without a chip the strobes and FIFO writes are skipped, but the pauses and the
            // progress text still run through the whole count.
            if (chip) {
                chip->Strobe(radio.strobeSrfoff);
                chip->Strobe(radio.strobeSflushtx);
            }
            Pause(ctx, radio.txFlushPauseMs);
            const int n = static_cast<int>(bytes.size());
            for (int sent = 0; sent < count && !ctx.Stopping();) {
                if (BoardLost(record)) {
                    end_ = RunEnd::BoardLost;
                    return;
                }
                // The last two bytes carry the number, high byte first, counting from 0. For sent
                // = 300, which is 0x012C, they become 0x01 and 0x2C. After 65535 the number wraps
                // to 0. Frames under 3 bytes are left alone, so at least one byte stays in front
                // of it.
                if (withNumber && n >= 3) {
                    bytes[static_cast<std::size_t>(n - 2)] = static_cast<std::uint8_t>(sent >> 8);
                    bytes[static_cast<std::size_t>(n - 1)] = static_cast<std::uint8_t>(sent & 0xFF);
                }
                if (chip) {
                    std::uint32_t written = static_cast<std::uint32_t>(n);
                    // The frame must be in the FIFO before the transmit strobe that follows.
                    chip->WriteTxFifo(bytes.data(), &written);
                    chip->Strobe(radio.strobeStxon);
                }
                // Spaces the packets by a time that depends on the frame length; a stop request
                // ends it early.
                Pause(ctx, TxPauseMs(n, radio.pacing));
                // Raised before the post, so the text counts finished packets: the first report
                // says 1 although that packet carried number 0.
                ++sent;
                ctx.Post([this, sent, count] {
                    status_->setPlainText(QString::fromLatin1(ieee802154::TxProgressText(sent, count).c_str()));
                });
                if (sent >= count) {
                    // The pause comes before the worker returns, and so before EndRun switches the
                    // radio off after the last packet.
                    Pause(ctx, kTxLastPauseMs);
                    end_ = RunEnd::Count;
                }
            }
        },
        [this] { OnRunEnded(); }, ThreadPriority::Lowest);
}

void CSocPacketTxPanel::OnStop()
{
    job_.RequestStop();
}

void CSocPacketTxPanel::OnRunEnded()
{
    running_ = false;
    // This worker sets only BoardLost or Count, so there is no branch for a silent board or a
    // stream overflow. A lost board gets no radio-off strobe.
    if (end_.load() == RunEnd::BoardLost) {
        mainDlg_->SetUIState(UI_STATE_NO_DEVICE);
        return;
    }
    EndRun(mainDlg_, radio_.strobeSrfoff);
}

void CSocPacketTxPanel::StopTest()
{
    job_.StopAndJoin();
    running_ = false;
}

// The layout shares the receive panel's bottom rows and its 250-wide right column. At a width of
// 700 the random field spans 88 to 380, Initialize 388 to 446, and the status box starts at 450.
void CSocPacketTxPanel::resizeEvent(QResizeEvent* e)
{
    CSocTestPanel::resizeEvent(e);
    const int w = width();
    const int h = height();
    size_->setGeometry(134, 4, 60, 20);
    count_->setGeometry(134, 28, 60, 20);
    manualInit_->setGeometry(210, 4, 120, 20);
    numberBox_->setGeometry(210, 28, 300, 20);
    upper_->setGeometry(0, 54, w, 2);
    // The three buttons stand 24 pixels apart, at y = 62, 86 and 110. The payload field begins
    // level with the second one and serves both text and hex.
    for (int i = 0; i < 3; ++i)
        sources_[static_cast<std::size_t>(i)]->setGeometry(0, 62 + 24 * i, 84, 20);
    random_->setGeometry(88, 62, std::max(0, w - 88 - 320), 20);
    payload_->setGeometry(88, 86, std::max(0, w - 88 - 320), std::max(0, h - 86 - 38));
    initialize_->setGeometry(w - 312, 62, 58, 20);
    status_->setGeometry(w - 250, 62, 250, std::max(0, h - 62 - 38));
    lower_->setGeometry(0, h - 30, w, 2);
    start_->setGeometry(0, h - 20, std::max(0, w - 258), 20);
    stop_->setGeometry(w - 250, h - 20, 250, 20);
}

} // namespace vnt::ieee802154soc

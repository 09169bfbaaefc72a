/*
 * Receives a counted series of packets from a radio chip and shows them with running statistics.
 * Setting edits ask the Normal View to recalculate, and PrepareRegisters turns the controls into
 * registers_ and publishes them. OnStart gathers the values for a run into a Job, which
 * ReceiveLoop works through on the worker, posting packets and statistics back for display.
 * OnWorkerEnded then closes the dump and sets the window's state. The threads share stopped_ and
 * boardLost_, and both must be reset before a worker starts.
 */
#include "plugins/subghz/ui/packettests/packetrxpanel.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "boards/probe/toralradio.h"
#include "devmgr/devicerecord.h"
#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "platform/userdialogs.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginwindow.h"
#include "plugins/subghz/ui/normalview/normalviewbase.h"
#include "plugins/subghz/ui/simpletests/panelhelptips.h"

using namespace vnt::pkt;

CPacketRxPanel::CPacketRxPanel(IPluginWindow* mainDlg, QWidget* parent) : CPluginPanel(mainDlg, parent)
{
    // Labels are stored in the order they are created, and resizeEvent pairs them with the inputs
    // by index. A label added in the middle shifts the ones after it, including the file dump
    // label at index 7.
    auto label = [this](const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        labels_.push_back(l);
        return l;
    };
    label("Sync word:");
    // The index of the chosen entry is what the settings record stores as syncMode, so reordering
    // these lines would change the meaning of saved records.
    sync_ = MakeList(this, {"No preamble/sync", "15/16 sync word bits detected", "16/16 sync word bits detected",
                            "30/32 sync word bits detected", "No preamble/sync, carrier-sense above threshold",
                            "15/16 + carrier-sense above threshold", "16/16 + carrier-sense above threshold",
                            "30/32 + carrier-sense above threshold"});
    label("Address config:");
    addressConfig_ =
        MakeList(this, {"No address check", "Address check, no broadcast", "Address check, 0 (0x00) broadcast",
                        "Address check, 0 (0x00) and 255 (0xFF) broadcast"});
    label("Address:");
    address_ = new CColorEdit(this);
    label("Length config:");
    lengthConfig_ = MakeList(this, {"Fixed length", "Variable length", "Infinite length"});
    label("Packet length:");
    length_ = new CColorEdit(this);
    length_->setEnabled(false);
    label("Packet count:");
    count_ = new CColorEdit(this);
    label("View format:");
    viewFormat_ = MakeList(this, {"Text", "Hex"});
    crc_ = new QCheckBox(QStringLiteral("CRC"), this);
    autoflush_ = new QCheckBox(QStringLiteral("FIFO Autoflush"), this);
    manualInit_ = new QCheckBox(QStringLiteral("Manual Init"), this);
    fec_ = new QCheckBox(QStringLiteral("FEC"), this);
    label("File dump:");
    dumpFile_ = new CColorEdit(this);
    browse_ = new QPushButton(QStringLiteral("..."), this);
    data_ = new CColorMultiLineEdit(this);
    data_->setReadOnly(true);
    statistics_ = new CColorMultiLineEdit(this);
    statistics_->setReadOnly(true);
    start_ = new QPushButton(QStringLiteral("Start buffered RX"), this);
    stop_ = new QPushButton(QStringLiteral("Stop RX"), this);
    separator_ = new QFrame(this);
    separator_->setFrameShape(QFrame::HLine);
    separator_->setFrameShadow(QFrame::Sunken);

    cancelTimer_ = new QTimer(this);
    cancelTimer_->setInterval(10);
    // Repeats the cancel every 10 ms and stops itself once the worker's body has finished.
    connect(cancelTimer_, &QTimer::timeout, this, [this] {
        CancelWait();
        if (worker_.BodyDone())
            cancelTimer_->stop();
    });

    help_ = new CPanelHelpTips(this, CPanelHelpTips::Rearm::OnPanelLeave);
    AddHelp(help_, browse_, "Browse: Opens a file dialog where the dump file can be selected.");
    AddHelp(help_, start_,
            "The chip will attempt to receive a series of packets.\r\nPacket statistics will appear to the right "
            "when the first packet has been received.");
    AddHelp(help_, stop_, "Stop this RX test.");
    AddHelp(help_, crc_,
            "Enable CRC checking (the transmitting device must also enable CRC).\r\nThis parameter has been fixed "
            "to [CRC enabled]\r\nbecause the associated Vantrel\u00AE04EB Firmware packetengine\r\nonly supports "
            "[CRC enabled] packetformat.");
    AddHelp(help_, viewFormat_, "Select hex/text format. This setting will also be used for the dump file.");
    AddHelp(help_, sync_, "Select sync word.");
    AddHelp(help_, dumpFile_,
            "If a valid file name is entered in this field, all received packets\r\nwill be dumped to this file in "
            "hex/text format, one packet for each line.");
    AddHelp(help_, count_, "The number of packets that is expected to be received.");
    AddHelp(help_, length_,
            "The maximum packet size. Due to the implentation of the FW on Vantrel04EB board, the max packet size "
            "is set to 61 bytes. See user Manual for more details.");
    AddHelp(help_, data_, "The received data (in text or hex format).");
    AddHelp(help_, manualInit_, kManualInitHelp);
    AddHelp(help_, fec_, "Enable/disable Forward Error Correction in the bitstream.");
    AddHelp(help_, addressConfig_, "Configuration of address filtering.");
    AddHelp(help_, lengthConfig_,
            "Configures packetlength processing in receive mode.\r\nThis parameter has been fixed to [Variable "
            "length packets]\r\nbecause the associated Vantrel\u00AE04EB Firmware packetengine\r\nonly supports "
            "[Variable length packets] packetformat.");
    AddHelp(help_, autoflush_, "Disable/enable FIFO flush upon CRC ok.");
    AddHelp(help_, address_,
            "This field specifies the receivers address and the value\r\nwill be used to filter incomming packets.");

    connect(start_, &QPushButton::clicked, this, &CPacketRxPanel::OnStart);
    connect(stop_, &QPushButton::clicked, this, &CPacketRxPanel::OnStop);
    connect(browse_, &QPushButton::clicked, this, &CPacketRxPanel::OnBrowse);
    connect(viewFormat_, &QComboBox::currentIndexChanged, this, [this] { ShowPacket(); });
    // The clicked signal comes from the user only, so setChecked in LoadSettings does not raise
    // it. The list and edit signals below also fire on changes made in code, which is why loading_
    // is needed. Manual Init is not connected because it is read when a run starts and does not
    // affect the calculation.
    for (auto* box : {crc_, autoflush_, fec_})
        connect(box, &QCheckBox::clicked, this, &CPacketRxPanel::OnSettingChanged);
    for (auto* list : {sync_, addressConfig_, lengthConfig_})
        connect(list, &QComboBox::currentIndexChanged, this, &CPacketRxPanel::OnSettingChanged);
    for (auto* edit : {count_, length_, address_})
        connect(edit, &QLineEdit::textChanged, this, &CPacketRxPanel::OnSettingChanged);

    // The dialog's own start values; the record the window loads afterwards overrides them.
    loading_ = true;
    // The signals are already connected, so loading_ keeps these values from asking for a
    // recalculation while the panel is still being built. The view format still triggers
    // ShowPacket, which does not test loading_.
    viewFormat_->setCurrentIndex(1);
    count_->setText(QStringLiteral("5"));
    length_->setText(QStringLiteral("61"));
    loading_ = false;
    // Hidden but still saved and loaded, so the setting in a record survives a round trip through
    // the panel.
    fec_->hide();
    ShowPacket();
}

CPacketRxPanel::~CPacketRxPanel()
{
    // Set before the join so that the loop ends after its current step. The worker uses this
    // object, so it must be gone before the members are destroyed.
    stopped_ = true;
    JoinWorker();
    CloseDump();
}

bool CPacketRxPanel::PrepareRegisters()
{
    CPacketRxSettings s;
    SaveSettings(s);
    statistics_->SetColors(ButtonFaceColor(), kBlack);
    // The packet check depends on the Normal View's data rate. Without a reference page the record
    // keeps its default values and the check runs on those.
    CNormalViewSettings nv;
    if (auto* page = ReferenceNormalView(pluginWindow_))
        page->SaveSettings(nv, false);
    const RxCheck c = CheckPacketRx(s, nv.dataRate);
    ApplyLook(length_, c.length);
    ApplyLook(count_, c.count);
    ApplyLook(address_, c.address);
    if (!c.valid)
        SetPreviewText(statistics_, c.message);
    length_->setEnabled(s.lengthConfig != 1);
    // Stored even when the check fails, while the published list is withheld. A non-null list
    // therefore means the settings passed. The list points into registers_, so the next call
    // changes what it shows.
    registers_ = c.registers;
    registerList = c.valid ? registers_.data() : nullptr;
    registerListSize = c.valid ? registers_.size() : 0;
    return c.valid;
}

void CPacketRxPanel::ShowRegisterPreview()
{
    SetPreviewText(statistics_, PacketRxPreview(registers_));
}

void CPacketRxPanel::SaveSettings(CPacketRxSettings& s) const
{
    s.syncMode = sync_->currentIndex();
    s.crc = crc_->isChecked() ? 1 : 0;
    s.fifoAutoflush = autoflush_->isChecked() ? 1 : 0;
    s.manualInit = manualInit_->isChecked() ? 1 : 0;
    s.fec = fec_->isChecked() ? 1 : 0;
    s.packetLength = ReadDecimal(length_->text().toStdString());
    s.packetCount = ReadDecimal(count_->text().toStdString());
    s.viewFormat = viewFormat_->currentIndex();
    s.addressConfig = addressConfig_->currentIndex();
    s.lengthConfig = lengthConfig_->currentIndex();
    s.address = ReadDecimal(address_->text().toStdString());
}

vnt::io::Bytes CPacketRxPanel::SaveSettings()
{
    CPacketRxSettings s;
    SaveSettings(s);
    return s.ToBytes();
}

bool CPacketRxPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    CPacketRxSettings s;
    // A missing or unreadable record leaves the controls as they were.
    if (!record || !s.FromBytes(record, size))
        return false;
    LoadSettings(s);
    return true;
}

void CPacketRxPanel::LoadSettings(const CPacketRxSettings& in)
{
    // Holds back the recalculation that each changed list or edit would ask for; the single
    // OnSettingChanged at the end replaces them all.
    loading_ = true;
    crc_->setChecked(in.crc != 0);
    autoflush_->setChecked(in.fifoAutoflush != 0);
    manualInit_->setChecked(in.manualInit != 0);
    fec_->setChecked(in.fec != 0);
    viewFormat_->setCurrentIndex(std::clamp(in.viewFormat, 0, 1));
    // A record can hold an index the list does not have. Clamping turns a syncMode of 9 into 7,
    // the last entry, and a negative one into 0.
    sync_->setCurrentIndex(std::clamp(in.syncMode, 0, 7));
    addressConfig_->setCurrentIndex(std::clamp(in.addressConfig, 0, 3));
    lengthConfig_->setCurrentIndex(std::clamp(in.lengthConfig, 0, 2));
    count_->setText(QString::number(in.packetCount));
    length_->setText(QString::number(in.packetLength));
    // With address checking off, the field keeps its present text and the record's address is not
    // shown.
    if (in.addressConfig != 0)
        address_->setText(QString::number(in.address));
    loading_ = false;
    OnSettingChanged();
}

void CPacketRxPanel::EnableControls(int uiState)
{
    // Start and browse need the idle state, while the settings below only need that no packet test
    // is running. They can therefore be edited with no device connected.
    const bool idle = uiState == UI_STATE_IDLE;
    const bool notRunning = uiState != UI_STATE_PACKET_TEST;
    browse_->setEnabled(idle);
    start_->setEnabled(idle);
    // Once a stop has been asked for, the button stays off even though the window is still in the
    // test state until the worker ends.
    stop_->setEnabled(uiState == UI_STATE_PACKET_TEST && !stopped_.load());
    for (QWidget* w :
         {static_cast<QWidget*>(crc_), static_cast<QWidget*>(lengthConfig_), static_cast<QWidget*>(length_)})
        w->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{sync_, addressConfig_, address_, autoflush_, manualInit_,
                                                      viewFormat_, dumpFile_, count_, data_, fec_})
        w->setEnabled(notRunning);
}

bool CPacketRxPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return std::find(kRxRegisterAddress.begin(), kRxRegisterAddress.end(), address) == kRxRegisterAddress.end();
}

void CPacketRxPanel::OnSettingChanged()
{
    if (!loading_)
        RecalculateNormalView(pluginWindow_);
}

void CPacketRxPanel::OnStart()
{
    // The run uses this snapshot, so the packet count cannot change under it.
    SaveSettings(settings_);
    CNormalViewSettings nv;
    CNormalViewBase* page = NormalViewForStart(this, pluginWindow_, nv);
    if (!page)
        return;
    JoinWorker(); // a run that ended on its own but whose end has not been handled yet
    Job job;
    if (!TakeDevice(job, pluginWindow_))
        return;
    job.manualInit = settings_.manualInit != 0;
    // With manual init the job carries no register writes and no power table, and the channel
    // below becomes -1 instead of the Normal View's number.
    if (!job.manualInit) {
        job.writes = StartWrites(*page, job.device.chipId);
        std::copy_n(page->GetPaTable(), 8, job.pa);
    }
    job.calibrate = CalibratesAtStart(job.device.chipId, nv.revision);
    job.channel = job.manualInit ? -1 : nv.channelNumber;
    job.rssiOffset = page->GetRssiOffset();
    job.packetCount = settings_.packetCount;

    // Opening with wb empties an existing file of that name at each start. A non-null dump_ is
    // what makes ShowPacket write lines.
    const QString dumpName = dumpFile_->text();
    if (!dumpName.isEmpty())
        dump_ = std::fopen(dumpName.toLocal8Bit().constData(), "wb"); // no dump when it fails

    SetPreviewText(statistics_, "Waiting...");
    data_->clear();
    lastLength = 0;
    // Still set from the previous run, so it must be cleared before Start or the loop would end
    // without receiving.
    stopped_ = false;
    // A state change handled before stopped_ was cleared leaves this button off, so it is switched
    // on here directly.
    stop_->setEnabled(true);
    workerChip_ = job.device.chip;
    boardLost_ = false;
    // Set before Start, so that a cancel is available from the worker's first wait. CancelWait
    // relies on workerChip_, which is why that is stored first.
    worker_.SetCancel([this] { CancelWait(); });
    worker_.Start([this, job = std::move(job)](const vnt::kit::TestJob::Context& run) { ReceiveLoop(job, run); },
                  [this] { OnWorkerEnded(); });
}

void CPacketRxPanel::ReceiveLoop(const Job& job, const vnt::kit::TestJob::Context& run)
{
    const TestDevice& d = job.device;
    StartOnBoard(job);

    RxStatistics stats;
    bool boardLost = false;
    std::uint8_t buffer[kBufferSize];
    // A packet count of zero or less skips the loop, but the start and stop steps still run on the
    // board.
    while (stats.received < job.packetCount && !stopped_.load()) {
        if (d.BoardLost()) {
            boardLost = true;
            break;
        }
        const ReceivedFrame frame = ReceiveStep(job, buffer);
        const RxOutcome outcome = frame.outcome;
        // Signal strength is worked out only for a good packet; other outcomes are counted with
        // 0.0.
        const double rssi = outcome == RxOutcome::Good ? RssiDbm(frame.rssi, job.rssiOffset) : 0.0;
        stats.Count(outcome, rssi);
        if (outcome == RxOutcome::Good) {
            // Bounds the reported length before the copy: 300 becomes 256, and a negative length
            // gives an empty payload.
            const int n = std::clamp(frame.length, 0, 256);
            // The loop reuses its buffer for the next packet while the posted call may still be
            // waiting, so the call needs a copy of its own.
            std::vector<std::uint8_t> payload(buffer, buffer + n);
            run.Post(
                [this, payload = std::move(payload)] { OnPacket(payload.data(), static_cast<int>(payload.size())); });
        }
        // Nothing is posted before the first counted packet, and a step that received nothing does
        // not redraw unchanged figures.
        if (stats.received > 0 && outcome != RxOutcome::Nothing) {
            run.Post([this, text = FormatRxStatistics(stats, job.packetCount)] { SetPreviewText(statistics_, text); });
        }
    }
    // The stop steps run here, on the thread that uses the board, whoever asked for the stop.
    stopped_ = true;
    StopOnBoard(d);
    // Passed on once the loop is over, for OnWorkerEnded to choose between the no-device and idle
    // states.
    boardLost_ = boardLost;
}

RegisterWrites CPacketRxPanel::StartWrites(const CNormalViewBase& page, std::uint16_t chipId) const
{
    // Combines the Normal View's list with this panel's registers_, so both must have been
    // prepared before a start. It runs while OnStart fills the job, which spares the worker from
    // reading either one.
    return PacketTestSetup(page.registerList, BlockAddresses(chipId), registers_[0], registers_[1],
                           PacketRxOwnRegisters(registers_));
}

bool CPacketRxPanel::CalibratesAtStart(std::uint16_t chipId, int revision) const
{
    // Both conditions must hold: chip 0x8203 with revision 0 gives false, and so does revision 1
    // on another chip.
    return chipId == 0x8203 && revision == 1;
}

ReceivedFrame CPacketRxPanel::ReceiveStep(const PacketJob& job, std::uint8_t* buffer)
{
    const TestDevice& d = job.device;
    ReceivedFrame frame;
    int result;
    // This chip receives in a single call that takes the channel. The others are put into receive
    // again for each packet and then waited on. In both branches length is set before the call and
    // holds the packet's length afterwards, so the caller's buffer must have room for the 256 used
    // below.
    if (d.chipId == 0x8217) {
        frame.length = 65;
        result = d.chip->ReceivePacketDirect(job.channel, buffer, &frame.length, &frame.rssi);
    } else {
        d.chip->StartPacketRx(job.channel, 5000);
        frame.length = 256;
        result = d.chip->ReceivePacket(buffer, &frame.length, 1100, &frame.rssi);
    }
    frame.outcome = ClassifyReceive(result, frame.length);
    return frame;
}

void CPacketRxPanel::StopOnBoard(const TestDevice& d) const
{
    d.LeaveIdle();
}

void CPacketRxPanel::OnPacket(const std::uint8_t* payload, int length)
{
    // Clearing first removes the tail of a longer earlier packet. At most kBufferSize - 1 bytes
    // are copied, so the last byte stays zero.
    buffer_.fill(0);
    std::copy_n(payload, std::min(length, kBufferSize - 1), buffer_.begin());
    lastLength = std::min(length, kBufferSize - 1);
    ShowPacket();
}

// Runs for each packet and again when the view format changes. While a dump is open each call adds
// a line to it, which is why EnableControls locks the format during a test.
void CPacketRxPanel::ShowPacket()
{
    const int view = viewFormat_->currentIndex();
    const std::string line = FormatPacketLine(buffer_.data(), lastLength, view, addressConfig_->currentIndex());
    if (view == 0 || view == 1)
        data_->setPlainText(QString::fromLatin1(line.c_str()));
    else
        data_->clear();
    if (dump_) {
        std::fputs(line.c_str(), dump_);
        std::fputc('\n', dump_);
    }
}

void CPacketRxPanel::OnStop()
{
    // Set before the cancel, so that the loop does not begin another receive once the wait ends.
    // The worker is not joined here, which keeps the window responsive; OnWorkerEnded does the
    // rest.
    stopped_ = true;
    stop_->setEnabled(false);
    // Packets already posted but not yet handled are still displayed, though they no longer reach
    // the file.
    CloseDump();
    CancelWait();
    // A cancel that came just before the worker began its next wait is lost: ask again until it ends.
    cancelTimer_->start();
}

// Does nothing when there is no chip or it is not reached through a probe, because the cast then
// gives null. It also does nothing once the body is done, so the repeating timer cannot cancel a
// run that has finished.
void CPacketRxPanel::CancelWait()
{
    // Behind the debug probe a receive waits for a packet without end; only a cancel ends it.
    if (auto* probe = dynamic_cast<CProbeChipAccess*>(workerChip_); probe && !worker_.BodyDone())
        probe->Radio()->CancelReceive();
}

void CPacketRxPanel::OnWorkerEnded()
{
    cancelTimer_->stop();
    CloseDump();
    // A board that went during the test leaves the window without a device, never idle.
    if (pluginWindow_)
        pluginWindow_->SetUIState(boardLost_.load() ? UI_STATE_NO_DEVICE : UI_STATE_IDLE);
}

// Unlike OnStop, returns only after the worker has ended, so the caller may then use the board or
// drop the panel.
void CPacketRxPanel::StopTest()
{
    stopped_ = true;
    JoinWorker();
    CloseDump();
}

void CPacketRxPanel::JoinWorker()
{
    worker_.StopAndJoin();
    cancelTimer_->stop();
}

void CPacketRxPanel::CloseDump()
{
    // Both OnStop and OnWorkerEnded close the dump in one run, so the pointer is tested and then
    // cleared; closing the same file twice is undefined.
    if (dump_)
        std::fclose(dump_);
    dump_ = nullptr;
}

void CPacketRxPanel::OnBrowse()
{
    // Cancelling the dialog gives no name, and the field keeps its text.
    if (auto name = vnt::ui::GetSaveFileName(this, QString(), dumpFile_->text(), QStringLiteral("Dump file (*)")))
        dumpFile_->setText(*name);
}

void CPacketRxPanel::keyPressEvent(QKeyEvent* e)
{
    // The panel never closes itself: Esc is swallowed, Enter does nothing.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    CPluginPanel::keyPressEvent(e);
}

void CPacketRxPanel::resizeEvent(QResizeEvent*)
{
    const int bottom = LayoutBottomRow(this, start_, stop_, separator_);
    constexpr int kLabelW = 105, kInputW = 190, kRow = 24, kX = 4;
    QWidget* inputs[] = {sync_, addressConfig_, address_, lengthConfig_, length_, count_, viewFormat_};
    int y = 4;
    // The order of inputs must match the order in which the constructor made the labels. Seven
    // rows of 24 starting at 4 put the check boxes at y = 172.
    for (std::size_t i = 0; i < std::size(inputs); ++i, y += kRow) {
        labels_[i]->setGeometry(kX, y, kLabelW, 20);
        inputs[i]->setGeometry(kX + kLabelW, y, kInputW, 20);
    }
    crc_->setGeometry(kX, y, 120, 20);
    autoflush_->setGeometry(kX + 125, y, 125, 20);
    y += kRow;
    manualInit_->setGeometry(kX, y, 120, 20);
    fec_->setGeometry(kX + 125, y, 125, 20);
    y += kRow;
    // Index 7 is the file dump label, the only one outside the loop, because its row also holds
    // the browse button.
    labels_[7]->setGeometry(kX, y, kLabelW, 20);
    dumpFile_->setGeometry(kX + kLabelW, y, kInputW - 26, 20);
    browse_->setGeometry(kX + kLabelW + kInputW - 24, y, 24, 20);
    // The input columns end at 299, so the text boxes begin at 307. A panel 600 wide leaves them
    // 289, and a panel that is too narrow gives zero instead of a negative width.
    const int right = kX + kLabelW + kInputW + 8;
    const int w = std::max(0, width() - right - 4);
    // With bottom at 304, h is 300: the data box takes 100 from y = 4, and the statistics box
    // starts at 108 with 196, ending exactly at 304.
    const int h = std::max(0, bottom - 4);
    data_->setGeometry(right, 4, w, h / 3);
    statistics_->setGeometry(right, 4 + h / 3 + 4, w, std::max(0, h - h / 3 - 4));
}

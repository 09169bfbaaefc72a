/*
 * Runs a packet transmit test from a panel of controls. Edits to the connected controls reach
 * OnSettingChanged, which has the Normal View recalculated, while PrepareRegisters turns the
 * controls into register values or withdraws the list when the check rejects them. OnStart freezes
 * settings, register writes and the finished packet into a Job, and TransmitLoop works through it
 * on the worker. The two sides share the atomics stopped_ and boardLost_, and progress comes back
 * through posted calls and OnWorkerEnded. LoadSettings raises loading_ so that filling the
 * controls does not set off recalculations.
 */
#include "plugins/subghz/ui/packettests/packettxpanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "framework/regdesc/regdesc.h"
#include "platform/userdialogs.h"
#include "plugins/kit/shell/pluginwindow.h"
#include "plugins/subghz/ui/normalview/normalviewbase.h"
#include "plugins/subghz/ui/simpletests/panelhelptips.h"

using namespace vnt::pkt;

namespace {
constexpr std::size_t kMaxHexBytes = 252;
}

CPacketTxPanel::CPacketTxPanel(IPluginWindow* mainDlg, QWidget* parent) : CPluginPanel(mainDlg, parent)
{
    // resizeEvent pairs labels_ with its inputs by index, so the labels are created in the order
    // preamble, sync, length config, length, count.
    auto label = [this](const char* text) { labels_.push_back(new QLabel(QString::fromLatin1(text), this)); };
    label("Preamble count:");
    preamble_ = MakeList(
        this, {"  2 bytes", "  3 bytes", "  4 bytes", "  6 bytes", "  8 bytes", "12 bytes", "16 bytes", "24 bytes"});
    label("Sync word:");
    sync_ = MakeList(this, {"16 bit", "32 bit"});
    label("Length config:");
    lengthConfig_ = MakeList(this, {"Fixed length", "Variable length", "Infinite length"});
    label("Packet length:");
    length_ = new CColorEdit(this);
    label("Packet count:");
    count_ = new CColorEdit(this);
    addressBox_ = new QCheckBox(QStringLiteral("Address"), this);
    address_ = new CColorEdit(this);
    crc_ = new QCheckBox(QStringLiteral("CRC"), this);
    fec_ = new QCheckBox(QStringLiteral("FEC"), this);
    manualInit_ = new QCheckBox(QStringLiteral("Manual init"), this);
    random_ = new QRadioButton(QStringLiteral("Random:"), this);
    text_ = new QRadioButton(QStringLiteral("Text:"), this);
    hex_ = new QRadioButton(QStringLiteral("Hex:"), this);
    // The ids equal the payloadKind values 0 to 2, and the group makes the three choices
    // exclusive.
    auto* group = new QButtonGroup(this);
    group->addButton(random_, 0);
    group->addButton(text_, 1);
    group->addButton(hex_, 2);
    randomBox_ = new CColorMultiLineEdit(this);
    randomBox_->setReadOnly(true);
    initialize_ = new QPushButton(QStringLiteral("Initialize"), this);
    payload_ = new CColorMultiLineEdit(this);
    status_ = new CColorMultiLineEdit(this);
    status_->setReadOnly(true);
    start_ = new QPushButton(QStringLiteral("Start buffered TX"), this);
    stop_ = new QPushButton(QStringLiteral("Stop TX"), this);
    separator_ = new QFrame(this);
    separator_->setFrameShape(QFrame::HLine);
    separator_->setFrameShadow(QFrame::Sunken);

    help_ = new CPanelHelpTips(this, CPanelHelpTips::Rearm::OnPanelLeave);
    AddHelp(help_, initialize_,
            "The 'Random data' field is initialized to 0,1,2,3,4,5, and so on at startup.\r\nPress this button to "
            "select a random data string.");
    AddHelp(help_, start_,
            "The chip will attempt transmit a series of packets, at an adaptive\r\nrate, depending on the overall "
            "packet size. Packet statistics will\r\nappear to the right when the first packet has been received.");
    AddHelp(help_, stop_, "Stop this TX test.");
    AddHelp(help_, crc_, "Transmit CRC-16 as the last two bytes of the packet.");
    AddHelp(help_, preamble_, "Select the number of preamble bytes to be transmitted before the sync word.");
    AddHelp(help_, sync_, "Select sync word.");
    AddHelp(help_, count_, "The number of packets that will be sent.");
    AddHelp(help_, length_, "The length of the transmitted packet. This value must be between 1 and 61.");
    AddHelp(help_, randomBox_,
            "The data sequence that will be transmitted if 'Random' is checked.\r\nThe pattern can be changed by "
            "pressing the Initialize button to the right.");
    AddHelp(help_, payload_, "The text/data that will be transmitted if 'Text' or 'Hex' is checked.");
    AddHelp(help_, manualInit_, kManualInitHelp);
    AddHelp(help_, fec_, "Enable/disable Forward Error Correction in the bitstream.");
    AddHelp(help_, address_,
            "This field specifies the receivers address and the value will be inserted\r\ninto the packet payload, "
            "after the length byte.");
    AddHelp(help_, lengthConfig_,
            "Configures packetlength control in transmit mode.\r\nThis parameter has been fixed to [Variable length "
            "packets]\r\nbecause the associated Vantrel\u00AE04EB Firmware packetengine\r\nonly supports [Variable "
            "length packets] packetformat.");
    AddHelp(help_, addressBox_, "Enables/disables packet addressing.");

    connect(start_, &QPushButton::clicked, this, &CPacketTxPanel::OnStart);
    connect(stop_, &QPushButton::clicked, this, &CPacketTxPanel::OnStop);
    connect(initialize_, &QPushButton::clicked, this, &CPacketTxPanel::OnInitialize);
    // clicked fires for the user, not for setChecked, so LoadSettings can set the buttons without
    // running these handlers.
    connect(random_, &QRadioButton::clicked, this, &CPacketTxPanel::OnRandom);
    connect(text_, &QRadioButton::clicked, this, &CPacketTxPanel::OnText);
    connect(hex_, &QRadioButton::clicked, this, &CPacketTxPanel::OnHex);
    connect(addressBox_, &QCheckBox::clicked, this, &CPacketTxPanel::UpdatePacketLength);
    connect(payload_, &QPlainTextEdit::textChanged, this, &CPacketTxPanel::UpdatePacketLength);
    for (auto* box : {crc_, fec_})
        connect(box, &QCheckBox::clicked, this, &CPacketTxPanel::OnSettingChanged);
    for (auto* list : {sync_, preamble_, lengthConfig_})
        connect(list, &QComboBox::currentIndexChanged, this, &CPacketTxPanel::OnSettingChanged);
    // textChanged also fires for setText, so a length written by UpdatePacketLength reaches
    // OnSettingChanged too, and LoadSettings needs the loading_ guard.
    for (auto* edit : {count_, length_, address_})
        connect(edit, &QLineEdit::textChanged, this, &CPacketTxPanel::OnSettingChanged);

    std::iota(randomData_.begin(), randomData_.end(), 0);
    ShowRandomData();
    fec_->hide();
}

CPacketTxPanel::~CPacketTxPanel()
{
    // Raised before the join, since TransmitLoop ends its series and its pause on this flag.
    stopped_ = true;
    worker_.StopAndJoin();
}

void CPacketTxPanel::ShowRandomData()
{
    randomBox_->setPlainText(QString::fromLatin1(FormatHexBytes(randomData_.data(), randomData_.size()).c_str()));
}

// Derives the length field from the chosen payload plus one for a ticked address box: the text
// HELLO with an address gives 6, three hex bytes without one give 3. The setText at the end
// triggers OnSettingChanged, so a changed length also has the Normal View recalculated.
void CPacketTxPanel::UpdatePacketLength()
{
    if (loading_)
        return; // a loaded record's length stands as stored
    const int a = addressBox_->isChecked() ? 1 : 0;
    int length;
    if (text_->isChecked()) {
        length = static_cast<int>(payload_->toPlainText().toLatin1().size()) + a;
        payload_->SetColors(kWhite, kBlack);
    } else if (hex_->isChecked()) {
        const std::string text = payload_->toPlainText().toStdString();
        // The buffer is opened to its full size for the parser, then cut to the bytes found; a
        // negative result counts as none.
        hexData_.assign(kMaxHexBytes, 0);
        const int n = ParseHexBytes(text, hexData_.data(), kMaxHexBytes);
        hexData_.resize(std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), kMaxHexBytes));
        length = n + a;
        // n can exceed the buffer, so the length field shows the full number while hexData_ stops
        // at 252. With 260 bytes the flag is set and OnStart refuses.
        hexOverflow_ = n > static_cast<int>(kMaxHexBytes);
        if ((!text.empty() && n == 0) || hexOverflow_)
            payload_->SetColors(kBadBackground, kWhite);
        else
            payload_->SetColors(kWhite, kBlack);
    } else {
        // Built from lengthBase, not from the field, which may already include the address byte;
        // toggling the box would otherwise add one each time.
        length = lengthBase + a;
        payload_->SetColors(kWhite, kBlack);
    }
    length_->setText(QString::number(length));
}

// Keeps payloadKind and the buttons in step; SaveSettings reads the member, not the buttons.
void CPacketTxPanel::SetPayloadKind(int kind)
{
    payloadKind = kind;
    random_->setChecked(kind == 0);
    text_->setChecked(kind == 1);
    hex_->setChecked(kind == 2);
}

void CPacketTxPanel::OnRandom()
{
    SetPayloadKind(0);
    // Random is the one kind whose length the user may type; text and hex lock the field and
    // follow the payload.
    length_->setReadOnly(false);
    lengthBase = 10;
    length_->setText(QStringLiteral("10"));
    UpdatePacketLength();
}

void CPacketTxPanel::OnText()
{
    SetPayloadKind(1);
    length_->setReadOnly(true);
    lengthBase = ReadDecimal(length_->text().toStdString());
    UpdatePacketLength();
}

void CPacketTxPanel::OnHex()
{
    SetPayloadKind(2);
    length_->setReadOnly(true);
    lengthBase = ReadDecimal(length_->text().toStdString());
    // Parses the field again as hex, because text typed under another kind has not been put into
    // hexData_.
    UpdatePacketLength();
}

void CPacketTxPanel::OnInitialize()
{
    // std::rand draws on the process-wide generator, which is not seeded here. A run keeps the
    // packet it was started with, so new bytes count from the next start.
    for (auto& b : randomData_)
        b = static_cast<std::uint8_t>(std::rand() & 0xFF);
    ShowRandomData();
}

// Rebuilds the registers from the current controls. When the check fails, its message goes to the
// status box and registerList becomes null with size 0, so whoever reads the list must test for
// that.
bool CPacketTxPanel::PrepareRegisters()
{
    CPacketTxSettings s;
    SaveSettings(s);
    status_->SetColors(ButtonFaceColor(), kBlack);
    const TxCheck c = CheckPacketTx(s, limits_.maxPacketLength);
    ApplyLook(length_, c.length);
    ApplyLook(count_, c.count);
    ApplyLook(address_, c.address);
    if (!c.valid)
        SetPreviewText(status_, c.message);
    registers_ = c.registers;
    registerList = c.valid ? registers_.data() : nullptr;
    registerListSize = c.valid ? registers_.size() : 0;
    return c.valid;
}

void CPacketTxPanel::ShowRegisterPreview()
{
    // Shows what the last PrepareRegisters left in registers_, so that call has to come first.
    SetPreviewText(status_, PacketTxPreview(registers_));
}

void CPacketTxPanel::SaveSettings(CPacketTxSettings& s) const
{
    s.preambleCount = preamble_->currentIndex();
    s.syncWord = sync_->currentIndex();
    s.lengthConfig = lengthConfig_->currentIndex();
    s.address = ReadDecimal(address_->text().toStdString());
    s.addressEnable = addressBox_->isChecked() ? 1 : 0;
    s.fec = fec_->isChecked() ? 1 : 0;
    s.crc = crc_->isChecked() ? 1 : 0;
    s.manualInit = manualInit_->isChecked() ? 1 : 0;
    s.packetLength = ReadDecimal(length_->text().toStdString());
    s.packetCount = ReadDecimal(count_->text().toStdString());
    s.payloadKind = payloadKind;
    // Set before the text, because SetPayloadText cuts to it.
    s.textLimit = limits_.textLimit;
    s.SetPayloadText(payload_->toPlainText().toLatin1().toStdString());
}

vnt::io::Bytes CPacketTxPanel::SaveSettings()
{
    CPacketTxSettings s;
    SaveSettings(s);
    return s.ToBytes();
}

bool CPacketTxPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    CPacketTxSettings s;
    // FromBytes carries this limit over from the record it is called on. A null or short block
    // returns false before a control is touched.
    s.textLimit = limits_.textLimit;
    if (!record || !s.FromBytes(record, size))
        return false;
    LoadSettings(s);
    return true;
}

// Fills the controls with loading_ raised, so the stored length is kept and no recalculation runs
// until the single one at the end. Indexes are clamped to their lists: a stored preambleCount of
// 12 selects entry 7, 24 bytes.
void CPacketTxPanel::LoadSettings(const CPacketTxSettings& in)
{
    loading_ = true;
    crc_->setChecked(in.crc != 0);
    manualInit_->setChecked(in.manualInit != 0);
    preamble_->setCurrentIndex(std::clamp(in.preambleCount, 0, 7));
    sync_->setCurrentIndex(std::clamp(in.syncWord, 0, 1));
    lengthConfig_->setCurrentIndex(std::clamp(in.lengthConfig, 0, 2));
    fec_->setChecked(in.fec != 0);
    count_->setText(QString::number(in.packetCount));
    length_->setText(QString::number(in.packetLength));
    lengthBase = in.packetLength;
    CPacketTxSettings cut = in;
    // A NUL at loadedTextEnd, or at 299 if that is smaller, ends a longer stored text; by default
    // at most 59 characters are shown.
    cut.payloadText[std::min(limits_.loadedTextEnd, CPacketTxSettings::kPayloadAreaSize - 1)] = 0;
    payload_->setPlainText(QString::fromLatin1(PayloadText(cut).c_str()));
    SetPayloadKind(in.payloadKind);
    length_->setReadOnly(in.payloadKind == 1 || in.payloadKind == 2);
    if (in.payloadKind == 2) { // the hex bytes the payload holds, for the next start
        // UpdatePacketLength returns early while loading, so the bytes are parsed here as well;
        // otherwise a start right after loading would use those of an earlier payload.
        hexData_.assign(kMaxHexBytes, 0);
        const int n = ParseHexBytes(PayloadText(cut), hexData_.data(), kMaxHexBytes);
        hexData_.resize(static_cast<std::size_t>(std::clamp<int>(n, 0, kMaxHexBytes)));
        hexOverflow_ = n > static_cast<int>(kMaxHexBytes);
    }
    addressBox_->setChecked(in.addressEnable != 0);
    address_->setText(in.addressEnable != 0 ? QString::number(in.address) : QString());
    loading_ = false;
    OnSettingChanged();
}

void CPacketTxPanel::EnableControls(int uiState)
{
    const bool notRunning = uiState != UI_STATE_PACKET_TEST;
    start_->setEnabled(uiState == UI_STATE_IDLE);
    // stopped_ keeps Stop disabled while a stopped run is still winding down.
    stop_->setEnabled(uiState == UI_STATE_PACKET_TEST && !stopped_.load());
    // The user cannot change CRC and length config here; a loaded record still sets them.
    crc_->setEnabled(false);
    lengthConfig_->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{preamble_, sync_, manualInit_, length_, count_, fec_, addressBox_,
                                                      address_, random_, text_, hex_, initialize_, payload_})
        w->setEnabled(notRunning);
}

bool CPacketTxPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return std::find(kTxRegisterAddress.begin(), kTxRegisterAddress.end(), address) == kTxRegisterAddress.end();
}

void CPacketTxPanel::OnSettingChanged()
{
    if (!loading_)
        RecalculateNormalView(pluginWindow_);
}

void CPacketTxPanel::OnStart()
{
    // Hex bytes beyond what a packet takes would not be sent.
    if (hex_->isChecked() && hexOverflow_) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    SaveSettings(settings_);
    CNormalViewSettings nv;
    CNormalViewBase* page = NormalViewForStart(this, pluginWindow_, nv);
    if (!page)
        return;
    worker_.Join(); // a run that ended on its own but whose end has not been handled yet
    Job job;
    if (!TakeDevice(job, pluginWindow_))
        return;
    job.manualInit = settings_.manualInit != 0;
    // With manual init no set-up writes or PA table are collected, and the channel is passed as
    // -1.
    if (!job.manualInit) {
        job.writes = StartWrites(*page, job.device.chipId);
        std::copy_n(page->GetPaTable(), 8, job.pa);
    }
    job.calibrate = CalibratesAtStart(job.device.chipId, nv.revision);
    job.channel = job.manualInit ? -1 : nv.channelNumber;
    job.packetCount = settings_.packetCount;
    job.pauseMs = PauseMs(job.device.chipId, nv.dataRate, settings_.packetLength);
    job.endPauseMs = EndPauseMs();
    // The packet is built once, here, from the whole payload field: the worker never reads the controls.
    CPacketTxSettings packetSource = settings_;
    // settings_ holds the text cut to textLimit, 59 by default; the packet source takes up to 299
    // characters, leaving the last byte of the cleared area as NUL.
    const QByteArray text = payload_->toPlainText().toLatin1().left(CPacketTxSettings::kPayloadAreaSize - 1);
    packetSource.payloadText.fill(0);
    std::copy(text.begin(), text.end(), packetSource.payloadText.begin());
    job.packet = BuildPacket(packetSource);

    // Cleared before the worker starts, or the series would end at its first check.
    stopped_ = false;
    // EnableControls keeps Stop disabled while stopped_ is true, so it is enabled here once the
    // flag is down.
    stop_->setEnabled(true);
    boardLost_ = false;
    // The job moves into the closure, so the worker owns its data and later edits in the panel
    // cannot change it.
    worker_.Start([this, job = std::move(job)](const vnt::kit::TestJob::Context& run) { TransmitLoop(job, run); },
                  [this] { OnWorkerEnded(); });
}

// Worker side of a run: sets up the board, sends until the count is reached, a step fails or
// stopping says so, then leaves the board idle. Widgets are reached only through run.Post.
void CPacketTxPanel::TransmitLoop(const Job& job, const vnt::kit::TestJob::Context& run)
{
    const TestDevice& d = job.device;
    StartOnBoard(job);

    bool boardLost = false;
    // Latches a lost board: once seen, it is not asked about again, and the value survives for
    // boardLost_ below. A lost board and a press on Stop both end the series but lead to different
    // UI states.
    auto stopping = [&] {
        boardLost = boardLost || d.BoardLost();
        return boardLost || stopped_.load();
    };
    RunTxSeries(
        job.packetCount, stopping,
        [&] {
            if (!TransmitStep(d, job.packet, job.channel))
                return false;
            // Stop cuts the pause short.
            WaitMsUnless(static_cast<std::uint32_t>(job.pauseMs), [this] { return stopped_.load(); });
            return true;
        },
        [&](std::int32_t sent) {
            run.Post([this, text = vnt::io::CFormat("Transmitted %d of %d packets", sent, job.packetCount)] {
                SetPreviewText(status_, text);
            });
        });
    if (job.endPauseMs > 0)
        run.Wait(job.endPauseMs);
    // Also set when the count was reached, so IsStopped reports the end whichever way it came.
    stopped_ = true;
    StopOnBoard(d);
    // Stored for OnWorkerEnded, which picks the UI state from it.
    boardLost_ = boardLost;
}

std::vector<std::uint8_t> CPacketTxPanel::BuildPacket(const CPacketTxSettings& s) const
{
    return BuildTxPacket(s, randomData_, hexData_);
}

bool CPacketTxPanel::TransmitStep(const TestDevice& d, const std::vector<std::uint8_t>& packet, int channel) const
{
    auto length = static_cast<std::uint32_t>(packet.size());
    d.chip->TransmitPacket(packet.data(), &length, channel, 0, 0);
    return true;
}

void CPacketTxPanel::StopOnBoard(const TestDevice& d) const
{
    d.LeaveIdle();
}

RegisterWrites CPacketTxPanel::StartWrites(const CNormalViewBase& page, std::uint16_t chipId) const
{
    // Uses registers_ as PrepareRegisters last left them; nothing is recomputed here, so a start
    // relies on that call having seen the current settings.
    return PacketTestSetup(page.registerList, BlockAddresses(chipId), registers_[0], registers_[1],
                           PacketTxOwnRegisters(registers_));
}

bool CPacketTxPanel::CalibratesAtStart(std::uint16_t chipId, int revision) const
{
    // Both must match: chip 0x8203 at another revision starts without calibration.
    return chipId == 0x8203 && revision == 1;
}

int CPacketTxPanel::PauseMs(std::uint16_t chipId, double dataRateKBaud, int packetLength) const
{
    // Called from OnStart, as it reads the window's speed setting; the worker gets the finished
    // number.
    return TxPauseMs(chipId, dataRateKBaud, packetLength, static_cast<int>(pluginWindow_->GetPacketTxSpeed()));
}

void CPacketTxPanel::OnStop()
{
    // Only asks for the end and returns at once; the UI state changes later, in OnWorkerEnded.
    stopped_ = true;
    stop_->setEnabled(false);
}

void CPacketTxPanel::OnWorkerEnded()
{
    if (pluginWindow_)
        pluginWindow_->SetUIState(boardLost_.load() ? UI_STATE_NO_DEVICE : UI_STATE_IDLE);
}

void CPacketTxPanel::StopTest()
{
    // Unlike OnStop, this blocks until the worker has finished.
    stopped_ = true;
    worker_.StopAndJoin();
}

void CPacketTxPanel::keyPressEvent(QKeyEvent* e)
{
    // Swallowed here so that these keys do not travel on to a parent, where a dialog would take
    // them as cancel or default button.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    CPluginPanel::keyPressEvent(e);
}

void CPacketTxPanel::resizeEvent(QResizeEvent*)
{
    const int bottom = LayoutBottomRow(this, start_, stop_, separator_);
    constexpr int kLabelW = 105, kInputW = 110, kRow = 24, kX = 4;
    QWidget* inputs[] = {preamble_, sync_, lengthConfig_, length_, count_};
    int y = 4;
    for (std::size_t i = 0; i < std::size(inputs); ++i, y += kRow) {
        labels_[i]->setGeometry(kX, y, kLabelW, 20);
        inputs[i]->setGeometry(kX + kLabelW, y, kInputW, 20);
    }
    // Five rows of 24 from y = 4 put the address row at 124, the check boxes at 148 and the status
    // box at 172.
    addressBox_->setGeometry(kX, y, kLabelW, 20);
    address_->setGeometry(kX + kLabelW, y, kInputW, 20);
    y += kRow;
    crc_->setGeometry(kX, y, 60, 20);
    fec_->setGeometry(kX + 62, y, 60, 20);
    // Starts at 104, inside the FEC box's span of 66 to 126; this does not show because FEC is
    // hidden.
    manualInit_->setGeometry(kX + 100, y, 100, 20);
    const int x2 = kX + kLabelW + kInputW + 10;
    // Clamped so a narrow panel gives zero, not negative, widths; a panel 600 wide gives 367 here
    // and 293 for the payload.
    const int w2 = std::max(0, width() - x2 - 4);
    random_->setGeometry(x2, 4, 70, 20);
    initialize_->setGeometry(x2, 28, 70, 20);
    randomBox_->setGeometry(x2 + 74, 4, std::max(0, w2 - 74), 44);
    text_->setGeometry(x2, 52, 70, 20);
    hex_->setGeometry(x2, 76, 70, 20);
    payload_->setGeometry(x2 + 74, 52, std::max(0, w2 - 74), 44);
    const int statusTop = std::max(y + kRow, 100);
    status_->setGeometry(x2, statusTop, w2, std::max(0, bottom - statusTop));
}

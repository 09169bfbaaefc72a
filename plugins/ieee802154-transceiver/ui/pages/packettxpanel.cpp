/*
 * Sends a numbered series of test packets from a panel and reports progress in its status box.
 * OnStart checks the inputs, copies payload, count and format for the run, writes the start
 * registers and starts a repeating timer. Each tick loads one frame into the chip and starts a
 * pause timer, whose end runs FinishFrame to count the frame and decide whether to go on. The two
 * timers share the flags pausing_, tickDue_ and stopping_, so frames cannot overlap and the last
 * one gets a longer wait. The frequency and power registers come from the Normal View's block,
 * without which no test starts.
 */
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <cstdlib>
#include <numeric>

#include "devmgr/devicerecord.h"
#include "framework/controls/colorref.h"
#include "framework/controls/uiclock.h"
#include "framework/regdesc/regdesc.h"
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
const char kManualInitTip[] =
    "This option allows you to manually control the register settings used in the test via register "
    "view.\r\nUnchecked:\r\n1. Push the start button below to begin the test.\r\n\r\nChecked:\r\n1. Write the settings "
    "to QX6559 and copy them to register view using the two buttons above.\r\n2. Make the necessary changes in "
    "register view (registers must be written to QX6559 manually).\r\n3. Push the start button.";

} // namespace

CQx6559PacketTxPanel::CQx6559PacketTxPanel(CPluginMainDlg* window, CQx6559NormalView* normalView, QWidget* parent)
    : CQx6559TestPanel(window, normalView, parent),
      compliant_(new QCheckBox(QStringLiteral("IEEE 802.15.4 compliant (hex mode only)"), this)),
      manualInit_(new QCheckBox(QStringLiteral("Manual init"), this)),
      initialize_(new QPushButton(QStringLiteral("Initialize"), this)), payload_(new CColorEdit(this)),
      random_(new QLineEdit(this)), status_(new CColorMultiLineEdit(this)), size_(new CColorEdit(this)),
      count_(new CColorEdit(this)), start_(new QPushButton(QStringLiteral("Start packet TX"), this)),
      stop_(new QPushButton(QStringLiteral("Stop packet TX"), this)), upper_(EtchedLine(this)),
      lower_(EtchedLine(this)), tick_(vnt::ui::Clock::Current().MakeTimer()),
      pause_(vnt::ui::Clock::Current().MakeTimer())
{
    size_->setObjectName(QStringLiteral("size6150"));
    count_->setObjectName(QStringLiteral("count6151"));
    payload_->setObjectName(QStringLiteral("payload6048"));
    status_->setObjectName(QStringLiteral("status6094"));
    (new QLabel(QStringLiteral("Packet payload size:"), this))->setGeometry(0, 4, 116, 20);
    (new QLabel(QStringLiteral("Packet count:"), this))->setGeometry(0, 28, 116, 20);
    const char* captions[3] = {"Random:", "Text:", "Hex:"};
    auto* group = new QButtonGroup(this);
    // The button ids 0, 1 and 2 are the values of source_ for random, text and hex, so the caption
    // order must match the tests in SetSource and OnChangePayload.
    for (int s = 0; s < 3; ++s) {
        sources_[static_cast<std::size_t>(s)] = new QRadioButton(QString::fromLatin1(captions[s]), this);
        group->addButton(sources_[static_cast<std::size_t>(s)], s);
    }
    // idClicked comes from the user's clicks only, so the setChecked calls in SetSource and
    // LoadSettings do not lead back here.
    connect(group, &QButtonGroup::idClicked, this, [this](int s) { SetSource(s); });
    random_->setReadOnly(true);
    status_->setReadOnly(true);
    // The bytes count up from 0 and wrap after 255, which gives a known pattern until OnInitialize
    // replaces it.
    std::iota(randomData_.begin(), randomData_.end(), std::uint8_t{0});
    ShowRandomData(static_cast<int>(randomData_.size()));

    initialize_->setToolTip(
        QStringLiteral("The 'Random data' field is initialized to 0,1,2,3,4,5, and so on at startup. "
                       "Press this button to select a random data string."));
    start_->setToolTip(QStringLiteral("Start Packet TX test"));
    stop_->setToolTip(QStringLiteral("Stop Packet TX test"));
    count_->setToolTip(QStringLiteral("The number of packets that will be sent"));
    size_->setToolTip(QStringLiteral("The length of the transmitted packet. This value must be between 1 and 128"));
    random_->setToolTip(QStringLiteral("The data sequence that will be transmitted if 'Random' is checked. The pattern "
                                       "can be changed by pressing the Initialize button to the right"));
    payload_->setToolTip(QStringLiteral("The text that will be transmitted if 'Text' is checked"));
    manualInit_->setToolTip(QString::fromLatin1(kManualInitTip));
    compliant_->setToolTip(QStringLiteral(
        "This option enables/disables [IEEE 802.15.4] compliant package format\r\nin Packet TX (hex mode only)."));

    connect(initialize_, &QPushButton::clicked, this, [this] { OnInitialize(); });
    connect(payload_, &QLineEdit::textChanged, this, [this] { OnChangePayload(); });
    // textEdited leaves out sizes the program sets, such as those from OnChangePayload. The
    // preview follows a passed check only, since the status box may otherwise be holding the
    // check's message.
    for (CColorEdit* e : {size_, count_})
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (PrepareRegisters())
                ShowRegisterPreview();
        });
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
    tick_->timeout = [this] { OnTick(); };
    // The pause is stopped before FinishFrame because FinishFrame may start it again, directly for
    // the final wait or through OnTick for the next frame. Stopping it afterwards would cancel
    // that new pause and leave the run hanging.
    pause_->timeout = [this] {
        pause_->Stop();
        FinishFrame();
    };
}

CQx6559PacketTxPanel::~CQx6559PacketTxPanel()
{
    // Both callbacks capture this, so neither timer may fire once the panel is being destroyed.
    tick_->Stop();
    pause_->Stop();
}

void CQx6559PacketTxPanel::ShowRandomData(int count)
{
    random_->setText(QString::fromLatin1(FormatHexBytes(randomData_.data(), static_cast<std::size_t>(count)).c_str()));
}

// Random mode takes its size from the user and begins at 30. In text and hex mode the size follows
// from the payload, so the box is read-only and OnChangePayload fills it.
void CQx6559PacketTxPanel::SetSource(int source)
{
    source_ = source;
    for (int s = 0; s < 3; ++s)
        sources_[static_cast<std::size_t>(s)]->setChecked(s == source);
    if (source == 0) {
        size_->setReadOnly(false);
        size_->setText(QStringLiteral("30"));
    } else {
        size_->setReadOnly(true);
    }
    OnChangePayload();
}

void CQx6559PacketTxPanel::OnChangePayload()
{
    // One Latin-1 byte per character makes the text's length the payload size: "Hello" gives 5.
    const std::string text = payload_->text().toLatin1().toStdString();
    if (source_ == 1) {
        size_->setText(QString::number(text.size()));
        SetInputColours(payload_, false);
    } else if (source_ == 2) {
        const int n = ParseHexBytes(text, hexData_.data(), hexData_.size());
        size_->setText(QString::number(n));
        // An empty hex field is not an error; only text that yields no bytes at all is shown as
        // rejected.
        SetInputColours(payload_, !text.empty() && n == 0);
    } else {
        SetInputColours(payload_, false);
    }
}

void CQx6559PacketTxPanel::OnInitialize()
{
    // The clamp keeps the loop inside the array whatever the size box holds. With a size of 5, the
    // first five bytes are replaced and shown, while the later ones keep their earlier values.
    const int n =
        std::clamp(ieee802154::LeadingDecimal(size_->text().toStdString()), 0, static_cast<int>(randomData_.size()));
    for (int i = 0; i < n; ++i)
        randomData_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::rand() & 0xFF);
    ShowRandomData(n);
}

// Checks size and count, colours the boxes and tells the caller whether the panel can take part.
// The Normal View calls it before it previews, copies or writes this panel's registers, and
// OnStart calls it again before a run. Without a register block the check still runs, with an
// empty optional in place of FSCTRL.
bool CQx6559PacketTxPanel::PrepareRegisters()
{
    const auto& block = normalView_->Block();
    const auto check = ieee802154::CheckPacketSettings(
        size_->text().toStdString(), count_->text().toStdString(),
        block ? std::optional<std::uint32_t>(block->fsctrl) : std::nullopt, ieee802154::kTxCountText);
    ShowPacketCheck(check, size_, count_, status_);
    valid_ = check.valid;
    return valid_;
}

void CQx6559PacketTxPanel::ShowRegisterPreview()
{
    if (const auto& block = normalView_->Block())
        status_->setPlainText(QString::fromLatin1(PacketTxPreview(block->fsctrl, block->txctrl).c_str()));
}

// Stores what the boxes hold at this moment, without checking it, so an input that
// PrepareRegisters would refuse is kept as well.
vnt::io::Bytes CQx6559PacketTxPanel::SaveSettings()
{
    PacketTxRecord r;
    r.payloadSize = ieee802154::LeadingDecimal(size_->text().toStdString());
    r.count = ieee802154::LeadingDecimal(count_->text().toStdString());
    r.source = source_;
    r.text = payload_->text().toLatin1().toStdString();
    r.manualInit = manualInit_->isChecked() ? 1 : 0;
    r.compliant = compliant_->isChecked() ? 1 : 0;
    return Encode(r);
}

bool CQx6559PacketTxPanel::LoadSettings(const std::uint8_t* data, std::size_t size)
{
    // A record that is too short is refused before any control has changed.
    if (size < kPacketTxRecordSize)
        return false;
    const PacketTxRecord r = DecodePacketTx({data, size});
    count_->setText(QString::number(r.count));
    size_->setText(QString::number(r.payloadSize));
    // The source is set before the text, so that a stored text is taken in its own mode.
    source_ = r.source;
    for (int s = 0; s < 3; ++s)
        sources_[static_cast<std::size_t>(s)]->setChecked(s == r.source);
    // SetSource is not used here because it would replace a stored random size with 30.
    size_->setReadOnly(r.source == 1 || r.source == 2);
    payload_->setText(QString::fromLatin1(r.text.c_str()));
    // setText signals a change only when the text differs, so this call makes sure that size and
    // colours fit the restored source even if the text was already there. In text and hex mode it
    // replaces the stored size with the one counted from the payload.
    OnChangePayload();
    manualInit_->setChecked(r.manualInit != 0);
    compliant_->setChecked(r.compliant != 0);
    return true;
}

// Inputs lock during a packet test only, so they can still be edited with no device present. Start
// needs the idle state and Stop a running test, so at most one of the two is enabled.
void CQx6559PacketTxPanel::EnableControls(int uiState)
{
    const bool settings = uiState != UI_STATE_PACKET_TEST;
    for (QWidget* w : std::initializer_list<QWidget*>{count_, size_, sources_[0], sources_[1], sources_[2], initialize_,
                                                      payload_, manualInit_, compliant_})
        w->setEnabled(settings);
    start_->setEnabled(uiState == UI_STATE_IDLE);
    stop_->setEnabled(uiState == UI_STATE_PACKET_TEST);
}

bool CQx6559PacketTxPanel::IsRunning() const
{
    // After the last frame the tick has stopped but the final pause still runs, and that counts as
    // running too.
    return tick_->IsActive() || pause_->IsActive();
}

void CQx6559PacketTxPanel::OnStart()
{
    SaveSettings();
    const auto& block = normalView_->Block();
    // A refused input or an absent block ends here with a beep, before the UI state or the chip
    // has been touched.
    if (!PrepareRegisters() || !block) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    const int size = ieee802154::LeadingDecimal(size_->text().toStdString());
    const std::string text = payload_->text().toLatin1().toStdString();
    const auto payload = ieee802154::SelectPayload(source_, size, randomData_, text, hexData_);
    // The run works on its own copies of payload, format and count, so OnTick and FinishFrame do
    // not read the input boxes.
    payloadBytes_.assign(payload.begin(), payload.end());
    compliantRun_ = compliant_->isChecked();
    countRun_ = ieee802154::LeadingDecimal(count_->text().toStdString());
    mainDlg_->SetUIState(UI_STATE_PACKET_TEST);
    // These are reset before the tick starts, because a run that was stopped or lost its device
    // can leave a flag set. A stale pausing_ would make every tick wait for a pause that is not
    // running.
    packetNumber_ = 0;
    pausing_ = false;
    tickDue_ = false;
    stopping_ = false;
    WriteRegisters(*mainDlg_, PacketTxStartWrites(manualInit_->isChecked(), block->fsctrl, block->txctrl));
    // The first frame follows one packet interval later, after the chip has had its millisecond.
    tick_->Start(static_cast<int>(mainDlg_->GetPacketTxSpeed()));
}

void CQx6559PacketTxPanel::OnTick()
{
    // A lost device ends the run before anything is written to it, and the state becomes "no
    // device" rather than idle.
    if (mainDlg_->Record()->state.load() == VNT_STATE_LOST) {
        tick_->Stop();
        pause_->Stop();
        mainDlg_->SetUIState(UI_STATE_NO_DEVICE);
        return;
    }
    // A tick during a frame's pause is taken when the pause ends, as a tick waiting behind a busy
    // window would be.
    if (pausing_) {
        tickDue_ = true;
        return;
    }
    // The TX FIFO is flushed first so that it holds just this frame, and transmission is strobed
    // only once the whole frame is in.
    mainDlg_->WriteRegister(STROBE_SFLUSHTX, 0);
    // The index goes out as 16 bits and starts at 0, so packet 65536 carries index 0 again while
    // packetNumber_ itself counts on.
    const auto frame =
        ieee802154::BuildTxFrame(payloadBytes_, compliantRun_, static_cast<std::uint16_t>(packetNumber_));
    WriteChipTxFifo(*mainDlg_, frame.data(), frame.size());
    mainDlg_->WriteRegister(STROBE_STXON, 0);
    pausing_ = true;
    // The wait is derived from the frame's first byte and is at least 1 ms, so the timer gets a
    // positive interval.
    pause_->Start(std::max(1, TxFramePauseMs(frame[0])));
}

// Runs at the end of each pause. With a count of 2, the first call counts 1 and waits for a tick;
// the second counts 2, stops the tick and starts the final pause; the third finds stopping_ set
// and ends the test through OnStop.
void CQx6559PacketTxPanel::FinishFrame()
{
    pausing_ = false;
    if (stopping_) {
        OnStop();
        return;
    }
    ++packetNumber_;
    status_->setPlainText(QString::fromLatin1(ieee802154::TxProgressText(packetNumber_, countRun_).c_str()));
    if (packetNumber_ >= countRun_) {
        tick_->Stop();
        stopping_ = true;
        pausing_ = true;
        pause_->Start(kTxFinalPauseMs);
        return;
    }
    // Several ticks in one pause leave a single flag, so a slow frame is followed by one immediate
    // frame and not by a burst. The flag is cleared before OnTick so that it is used once.
    if (tickDue_) {
        tickDue_ = false;
        OnTick();
    }
}

// Serves both the Stop button and the normal end of a run. Pressed during a pause, it cancels
// FinishFrame, so that frame is not added to the progress text.
void CQx6559PacketTxPanel::OnStop()
{
    tick_->Stop();
    pause_->Stop();
    pausing_ = false;
    stopping_ = false;
    mainDlg_->SetUIState(UI_STATE_IDLE);
}

// Halts the run like OnStop but leaves the UI state to the caller.
void CQx6559PacketTxPanel::StopTest()
{
    tick_->Stop();
    pause_->Stop();
    pausing_ = false;
    stopping_ = false;
}

void CQx6559PacketTxPanel::resizeEvent(QResizeEvent* e)
{
    CQx6559TestPanel::resizeEvent(e);
    const int w = width();
    const int h = height();
    size_->setGeometry(120, 4, 60, 20);
    count_->setGeometry(120, 28, 60, 20);
    manualInit_->setGeometry(200, 4, 200, 20);
    compliant_->setGeometry(200, 28, 300, 20);
    upper_->setGeometry(0, 54, w, 2);
    sources_[0]->setGeometry(0, 62, 70, 20);
    // The right column is 250 wide with a gap of 8. At a width of 600 this field ends at 284, the
    // button spans 292 to 342 and the status box starts at 350. The lower limit of 0 keeps narrow
    // windows from giving a negative width.
    random_->setGeometry(72, 62, std::max(0, w - 72 - 316), 20);
    initialize_->setGeometry(w - 308, 62, 50, 20);
    sources_[1]->setGeometry(0, 86, 70, 20);
    sources_[2]->setGeometry(0, 110, 70, 20);
    payload_->setGeometry(72, 86, std::max(0, w - 72 - 316), 20);
    status_->setGeometry(w - 250, 86, 250, std::max(0, h - 86 - 38));
    lower_->setGeometry(0, h - 30, w, 2);
    start_->setGeometry(0, h - 20, std::max(0, w - 258), 20);
    stop_->setGeometry(w - 250, h - 20, 250, 20);
}

} // namespace vnt::qx6559

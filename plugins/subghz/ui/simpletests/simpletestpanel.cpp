/*
 * Runs the continuous receive and transmit tests from two panels over one base that holds the
 * shared controls, the layout and the stop path. The options on a panel become a small array of
 * register values in PrepareRegisters, which ShowRegisterPreview prints and OnStart merges with
 * the Normal View's register block. A start reads what it needs on the window's thread, then hands
 * the host a closure of copies and the host pointer, so the chip sequence touches no widget or
 * panel member. PrepareRegisters has to run before the preview or the set-up list is built, since
 * both read the values it stores.
 */
#include "plugins/subghz/ui/simpletests/simpletestpanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "platform/userdialogs.h"
#include "plugins/subghz/core/profile/rfprofile.h"
#include "plugins/subghz/ui/simpletests/panelhelptips.h"
#include "plugins/subghz/ui/simpletests/simpletesthost.h"

using namespace vnt::simpletest;

namespace {

constexpr int kRowHeight = 20;
constexpr int kListGap = 8;
constexpr int kListWidth = 150;
// Waited before the calibration in both tests and, in RX, once more between the calibration and
// the receive strobe.
constexpr int kPauseMs = 5;
// These three numbers go out through SetUIState and come back in EnableControls, so they must stay
// in step with the host's own states.
constexpr int kUiIdle = 1;
constexpr int kUiPacketTest = 2;
constexpr int kUiSimpleTest = 3;

const char kFormatHelp[] = "Data format selection; random (by the chip) generation, external generation, etc.";

// The set-up both tests write: the Normal View's modem settings with the test's data format in the
// low bits of MDMCFG2, and the test's own PKTCTRL0 and GDO pins. values: PKTCTRL0, IOCFG2, IOCFG0,
// data format.
StandardSetup TestSetup(const std::uint8_t* block, const std::uint8_t* values, std::uint8_t deviatn, bool fscal1,
                        std::uint32_t chip)
{
    StandardSetup setup;
    // The mask clears bits 2:0 and keeps the others, then the test's bits are ORed in. With 0x13
    // in the block, RX (0x00) gives 0x10 and an unmodulated TX (0x30) gives 0x30.
    setup.mdmcfg2 = static_cast<std::uint8_t>((block[vnt::rf::reg::MDMCFG2] & 0xF8) | values[3]);
    setup.mdmcfg1 = block[vnt::rf::reg::MDMCFG1];
    setup.deviatn = deviatn;
    // The values array holds IOCFG2 at index 1 and IOCFG0 at index 2, while the chip gets IOCFG0
    // first, hence the crossed indexes.
    setup.ownRegisters = {{kAddrPktctrl0, values[0]}, {kAddrIocfg0, values[2]}, {kAddrIocfg2, values[1]}};
    setup.fscal1 = fscal1;
    setup.fifothr = SimpleTestWritesFifothr(chip);
    return setup;
}

// The PA bytes of the Normal View, copied for a sequence that runs later.
std::array<std::uint8_t, 8> PaBytes(const ISimpleTestHost& host)
{
    std::array<std::uint8_t, 8> pa{};
    // Eight bytes are read regardless of the chip, so GetPaTable must point at no fewer.
    std::copy_n(host.GetPaTable(), pa.size(), pa.begin());
    return pa;
}

// The standard register set-up and the PA bytes, after the caller's reset.
void WriteSetup(ISimpleTestHost& host, const RegisterWrites& writes, std::array<std::uint8_t, 8> pa)
{
    for (const auto& [address, value] : writes)
        host.WriteRegister(address, value);
    // The pointer is to this call's own copy and is valid only until the function returns.
    host.WritePaTable(pa.data());
}

// The synthesizer calibration the chip needs before a test starts.
void CalibrateSynthesizer(ISimpleTestHost& host, std::uint32_t chip, int revision)
{
    // This chip gets the calibration strobe twice, and a revision 1 QX8203 goes through the host's
    // VCO routine instead. Other chips and revisions fall through with no explicit calibration.
    if (chip == kChipQx7302) {
        host.Strobe(kStrobeScal);
        host.Strobe(kStrobeScal);
    } else if (chip == kChipQx8203 && revision == 1) {
        host.CalibrateVco();
    }
}

// A packet test counts as running too, so Stop is available and the options are locked while one
// is active. A state outside the three constants is neither idle nor running, which disables both
// Start and Stop.
bool TestRunning(int uiState)
{
    return uiState == kUiPacketTest || uiState == kUiSimpleTest;
}

QFrame* MakeLine(QWidget* parent, QFrame::Shape shape)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

const char CSimpleTestPanel::kManualInitHelp[] =
    "This option allows manual control of the register settings\r\napplied in the test, via Register View.\r\n\r\n"
    "Unchecked:\r\n1. Push the start button below to begin the test.\r\n\r\nChecked:\r\n1. Write the settings to the "
    "chip and copy to Register View\r\n    using the two buttons above.\r\n2. Make the necessary/wanted changes in "
    "Register View\r\n    (remember to press the associated \"Write\" button for\r\n    each of the changed registers "
    "in Register View).\r\n3. Return to Normal View and push the start button.";

// Builds the shared controls as children of the panel, so Qt deletes them with it. Layout is left
// to the derived constructors, because the extra top control does not exist yet at this point. The
// host is only stored, which lets a panel be built first and given its host by AdoptHost.
CSimpleTestPanel::CSimpleTestPanel(ISimpleTestHost* host, IPluginWindow* mainDlg, QWidget* parent)
    : CPluginPanel(mainDlg, parent), host_(host)
{
    formatLabel_ = new QLabel(QStringLiteral("Data format:"), this);
    format_ = new CAutoWidthComboBox(this);
    format_->setObjectName(QStringLiteral("dataFormat"));
    const vnt::COLORREF black = vnt::RGB(0, 0, 0), white = vnt::RGB(255, 255, 255);
    format_->SetColors(black, white, black, white);
    manualInit_ = new QCheckBox(QStringLiteral("Manual init"), this);
    manualInit_->setObjectName(QStringLiteral("manualInit"));
    topLine_ = MakeLine(this, QFrame::HLine);
    preview_ = new CColorMultiLineEdit(this);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setReadOnly(true);
    bottomLine_ = MakeLine(this, QFrame::HLine);
    start_ = new QPushButton(this);
    start_->setObjectName(QStringLiteral("start"));
    stop_ = new QPushButton(this);
    stop_->setObjectName(QStringLiteral("stop"));
    // Inside a dialog a push button is auto-default unless told otherwise, and Enter could then
    // start or stop a test.
    start_->setAutoDefault(false);
    stop_->setAutoDefault(false);
    tips_ = std::make_unique<CPanelHelpTips>(this, CPanelHelpTips::Rearm::OnPanelLeave);
    tips_->Add(format_, QString::fromLatin1(kFormatHelp));
    tips_->Add(manualInit_, QString::fromLatin1(kManualInitHelp));
    // OnStart is virtual and is reached only on a click, by which time the derived panel is fully
    // constructed.
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
}

// Defined here because the header only forward-declares the help tips and host classes, and
// unique_ptr needs the complete types to delete them.
CSimpleTestPanel::~CSimpleTestPanel() = default;

// Replaces the host and destroys one adopted earlier. A chip sequence or stop already handed over
// keeps the old raw pointer, so the swap belongs before the first start. An empty pointer would
// leave host_ null, and the other methods use it unchecked.
void CSimpleTestPanel::AdoptHost(std::unique_ptr<ISimpleTestHost> host)
{
    ownedHost_ = std::move(host);
    host_ = ownedHost_.get();
}

void CSimpleTestPanel::OnStop()
{
    // The strobe waits for the board off the window's thread; the idle state shows once it is sent.
    ISimpleTestHost* host = host_;
    // The callback captures the host rather than the panel, so it does not depend on the panel's
    // members when it runs.
    host->RunStop(idleStrobe_, [host] { host->SetUIState(kUiIdle); });
}

void CSimpleTestPanel::ShowPreviewText(const std::string& text)
{
    QString shown = QString::fromLatin1(text.c_str());
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Setting the text moves the view back to the top, so the position has to be read first. If
    // the new text is shorter, the scroll bar limits the restored value to its new range.
    const int position = preview_->verticalScrollBar()->value();
    preview_->setPlainText(shown);
    preview_->verticalScrollBar()->setValue(position);
}

void CSimpleTestPanel::SetPreviewColors()
{
    // The palette is read afresh on each call, and PrepareRegisters calls this every time it
    // computes values, so a changed palette shows at the next recalculation.
    preview_->SetColors(vnt::ToColorRef(QApplication::palette().color(QPalette::Active, QPalette::Button)),
                        vnt::RGB(0, 0, 0));
}

RegisterWrites CSimpleTestPanel::SetupWrites(const StandardSetup& setup) const
{
    return StandardSetupWrites(host_->GetRegisterBlock(), host_->GetRegisterBlockAddresses(), setup);
}

void CSimpleTestPanel::RunChipSteps(std::function<void()> sequence, std::function<void()> done)
{
    // A false result means the sequence was not taken on. Both panels leave `done` empty: they set
    // the test state before the sequence, and it is OnStop's callback that returns it to idle.
    if (!host_->RunSequence(std::move(sequence), std::move(done)))
        vnt::ui::MessageBeep(0xFFFFFFFF);
}

void CSimpleTestPanel::keyPressEvent(QKeyEvent* e)
{
    // The panel never closes itself and has no default button.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Accepting the event keeps it from travelling up to a parent dialog, which would close on
        // Escape or press its default button on Enter.
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void CSimpleTestPanel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

// Places everything by hand from the current size. At 600 by 300 the preview spans y 38 to 256,
// the lower line sits at 270 and the buttons at 280; Start is 342 wide and Stop begins at x 350.
// The max calls keep sizes from going negative when the panel is under 82 high or 258 wide.
void CSimpleTestPanel::Layout()
{
    const int w = width(), h = height();
    const int labelWidth = formatLabel_->sizeHint().width();
    formatLabel_->setGeometry(0, 0, labelWidth, kRowHeight);
    format_->setGeometry(labelWidth + kListGap, 0, kListWidth, kRowHeight);
    const int manualWidth = manualInit_->sizeHint().width();
    manualInit_->setGeometry(w - manualWidth, 0, manualWidth, kRowHeight);
    // Null on the RX panel. On TX its width comes from the size hint, so its text must be set
    // before Layout runs.
    if (extraTopControl_ != nullptr) {
        const int extraWidth = extraTopControl_->sizeHint().width();
        extraTopControl_->setGeometry(w - manualWidth - kListGap - extraWidth, 0, extraWidth, kRowHeight);
    }
    const int lineY = kRowHeight + kListGap;
    topLine_->setGeometry(0, lineY, w, 2);
    preview_->setGeometry(0, lineY + 2 + kListGap, w, std::max(0, h - 44 - (lineY + 2 + kListGap)));
    bottomLine_->setGeometry(0, h - 30, w, 2);
    start_->setGeometry(0, h - kRowHeight, std::max(0, w - 258), kRowHeight);
    stop_->setGeometry(w - 250, h - kRowHeight, 250, kRowHeight);
}

// ---------------------------------------------------------------------------------------------
// Simple RX

CSimpleRxPanel::CSimpleRxPanel(ISimpleTestHost* host, IPluginWindow* mainDlg, QWidget* parent)
    : CSimpleTestPanel(host, mainDlg, parent)
{
    setObjectName(QStringLiteral("simpleRx"));
    format_->addItems({QStringLiteral("Serial Synchronous mode, used for backwards compatibility"),
                       QStringLiteral("Asynchronous transparent mode"), QString()});
    format_->setCurrentIndex(0);
    start_->setText(QStringLiteral("Start unbuffered RX"));
    stop_->setText(QStringLiteral("Stop RX"));
    tips_->Add(start_, QStringLiteral("Start unbuffered RX."));
    tips_->Add(stop_, QStringLiteral("Stop this RX test."));
    // The activated signal fires for a user's choice only, not for setCurrentIndex, so neither the
    // constructor nor LoadSettings triggers a recalculation through it.
    connect(format_, &QComboBox::activated, this, [this] { OnFormatChanged(); });
    Layout();
}

void CSimpleRxPanel::OnFormatChanged()
{
    host_->RecalculateAndDisplay();
}

// Turns the current controls into values_ and publishes a pointer to that member, so registerList
// stays valid as long as the panel and changes content on the next call. The entries follow the
// order of kSimpleRxAddresses. The values need nothing from the register block, so this cannot
// fail.
bool CSimpleRxPanel::PrepareRegisters()
{
    CSimpleRxSettings s;
    SaveSettings(&s);
    SetPreviewColors();
    values_ = SimpleRxRegisterValues(s.dataFormat);
    registerList = values_.data();
    registerListSize = values_.size();
    return true;
}

// Prints the stored values_ but reads the data format from the control again, so the two agree
// only if PrepareRegisters ran after the last change.
void CSimpleRxPanel::ShowRegisterPreview()
{
    CSimpleRxSettings s;
    SaveSettings(&s);
    ShowPreviewText(SimpleRxPreview(values_, s.dataFormat, host_->GetChipId(), host_->GetChipName()));
}

void CSimpleRxPanel::EnableControls(int uiState)
{
    start_->setEnabled(uiState == kUiIdle);
    stop_->setEnabled(TestRunning(uiState));
    manualInit_->setEnabled(!TestRunning(uiState));
}

void CSimpleRxPanel::SaveSettings(CSimpleRxSettings* out) const
{
    out->dataFormat = format_->currentIndex();
    out->manualInit = manualInit_->isChecked() ? 1 : 0;
}

void CSimpleRxPanel::LoadSettings(const CSimpleRxSettings* in)
{
    // A stored format outside the two named modes is pulled into range: -3 becomes 0 and 5 becomes
    // 1. This also keeps a record from selecting the empty last entry.
    format_->setCurrentIndex(std::clamp(in->dataFormat, 0, 1));
    manualInit_->setChecked(in->manualInit != 0);
    // Needed explicitly, because setting the controls from code raises none of the signals
    // connected here; once after both changes is enough.
    host_->RecalculateAndDisplay();
}

vnt::io::Bytes CSimpleRxPanel::SaveSettings()
{
    CSimpleRxSettings s;
    SaveSettings(&s);
    return s.ToBytes();
}

bool CSimpleRxPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    CSimpleRxSettings s;
    // Decoding goes into a local record, so one that is refused leaves the controls as they were.
    if (!s.FromBytes(record, size))
        return false;
    LoadSettings(&s);
    return true;
}

// DEVIATN (0x15) counts as outside here, though it is inside for the TX panel, which sets its own
// deviation.
bool CSimpleRxPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return std::find(kSimpleRxAddresses.begin(), kSimpleRxAddresses.end(), address) == kSimpleRxAddresses.end();
}

// Works in two halves. The first, on the window's thread, stores the settings, computes the values
// and builds the write list; the second is the closure that drives the chip later from those
// copies.
void CSimpleRxPanel::OnStart()
{
    host_->SetUIState(kUiSimpleTest);
    host_->SetTestMode(1);
    SaveSettings(&record_);
    const int revision = host_->GetRevision();
    PrepareRegisters();
    // Checked before the register block is indexed for the set-up and the PA table is copied.
    if (host_->GetRegisterList() == nullptr) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    const std::uint32_t chip = host_->GetChipId();
    const bool manual = record_.manualInit != 0;
    RegisterWrites writes;
    if (!manual) {
        const std::uint8_t* block = host_->GetRegisterBlock();
        // RX keeps the block's deviation and asks for FSCAL1 to be written, whereas TX supplies
        // its own deviation and leaves FSCAL1 out.
        writes = SetupWrites(TestSetup(block, values_.data(), block[vnt::rf::reg::DEVIATN], true, chip));
    }
    ISimpleTestHost* host = host_;
    RunChipSteps(
        [host, chip, revision, manual, writes = std::move(writes), pa = PaBytes(*host_), format = record_.dataFormat] {
            // With manual init the chip is neither reset nor rewritten, since a reset would
            // discard what the user set through Register View. Pauses, calibration and the final
            // strobe still run.
            if (!manual) {
                host->ResetChip();
                WriteSetup(*host, writes, pa);
            }
            host->Pause(kPauseMs);
            CalibrateSynthesizer(*host, chip, revision);
            host->Pause(kPauseMs);
            // On this part the host must be told the unbuffered mode before the receive strobe.
            // The format here is the list index, 0 or 1, unlike TX, which counts from 1.
            if (chip == kChipProbePart)
                host->SetUnbufferedRx(format);
            host->Strobe(kStrobeSrx);
        });
}

// ---------------------------------------------------------------------------------------------
// Simple TX

CSimpleTxPanel::CSimpleTxPanel(ISimpleTestHost* host, IPluginWindow* mainDlg, QWidget* parent)
    : CSimpleTestPanel(host, mainDlg, parent)
{
    setObjectName(QStringLiteral("simpleTx"));
    format_->addItems({QStringLiteral("Serial Synchronous mode, used for backwards compatibility"),
                       QStringLiteral("Random TX mode (sends random data using PN9 generator)"),
                       QStringLiteral("Asynchronous transparent mode")});
    format_->setCurrentIndex(0);
    unmodulated_ = new QCheckBox(QStringLiteral("Unmodulated"), this);
    unmodulated_->setObjectName(QStringLiteral("unmodulated"));
    // Set before Layout, which places this control to the left of "Manual init".
    extraTopControl_ = unmodulated_;
    start_->setText(QStringLiteral("Start unbuffered TX"));
    stop_->setText(QStringLiteral("Stop TX"));
    tips_->Add(start_, QStringLiteral("Start unbuffered TX."));
    tips_->Add(stop_, QStringLiteral("Stop this TX test."));
    tips_->Add(unmodulated_, QStringLiteral("Transmit an unmodulated signal by setting the frequency deviation to 0."));
    // Both options feed the same register values, so they share one handler. Like activated,
    // clicked is not raised by setChecked, so loading settings recalculates once, not per control.
    connect(format_, &QComboBox::activated, this, [this] { OnUnmodulated(); });
    connect(unmodulated_, &QCheckBox::clicked, this, [this] { OnUnmodulated(); });
    Layout();
}

void CSimpleTxPanel::OnUnmodulated()
{
    host_->RecalculateAndDisplay();
}

bool CSimpleTxPanel::IsUnmodulated() const
{
    return unmodulated_->isChecked();
}

bool CSimpleTxPanel::PrepareRegisters()
{
    CSimpleTxSettings s;
    SaveSettings(&s);
    SetPreviewColors();
    // Unlike RX, the values depend on the block's DEVIATN, so a missing register list stops the
    // work before the block is read. Callers must heed the false result, because values_ then
    // still holds the previous contents.
    if (host_->GetRegisterList() == nullptr) {
        registerList = nullptr;
        return false;
    }
    values_ = SimpleTxRegisterValues(s, host_->GetChipId(), host_->GetRegisterBlock()[vnt::rf::reg::DEVIATN]);
    registerList = values_.data();
    registerListSize = values_.size();
    return true;
}

void CSimpleTxPanel::ShowRegisterPreview()
{
    CSimpleTxSettings s;
    SaveSettings(&s);
    ShowPreviewText(SimpleTxPreview(values_, s, host_->GetChipId(), host_->GetChipName()));
}

void CSimpleTxPanel::EnableControls(int uiState)
{
    start_->setEnabled(uiState == kUiIdle);
    stop_->setEnabled(TestRunning(uiState));
    unmodulated_->setEnabled(!TestRunning(uiState));
    format_->setEnabled(!TestRunning(uiState));
    manualInit_->setEnabled(!TestRunning(uiState));
}

void CSimpleTxPanel::SaveSettings(CSimpleTxSettings* out) const
{
    // The list counts from 0 and the record from 1: serial synchronous is 1, random 2 and
    // asynchronous 3. SimpleTxRegisterValues shifts this number straight into PKTCTRL0.
    out->pktFormat = format_->currentIndex() + 1;
    out->unmodulated = unmodulated_->isChecked() ? 1 : 0;
    out->manualInit = manualInit_->isChecked() ? 1 : 0;
}

void CSimpleTxPanel::LoadSettings(const CSimpleTxSettings* in)
{
    unmodulated_->setChecked(in->unmodulated != 0);
    // Undoes the offset of SaveSettings and limits the result to the three entries, so 3 selects
    // index 2, 0 selects index 0 and 7 selects index 2.
    format_->setCurrentIndex(std::clamp(in->pktFormat - 1, 0, 2));
    manualInit_->setChecked(in->manualInit != 0);
    host_->RecalculateAndDisplay();
}

vnt::io::Bytes CSimpleTxPanel::SaveSettings()
{
    CSimpleTxSettings s;
    SaveSettings(&s);
    return s.ToBytes();
}

bool CSimpleTxPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    CSimpleTxSettings s;
    if (!s.FromBytes(record, size))
        return false;
    LoadSettings(&s);
    return true;
}

bool CSimpleTxPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return std::find(kSimpleTxAddresses.begin(), kSimpleTxAddresses.end(), address) == kSimpleTxAddresses.end();
}

void CSimpleTxPanel::OnStart()
{
    host_->SetUIState(kUiSimpleTest);
    host_->SetTestMode(2);
    const int revision = host_->GetRevision();
    SaveSettings(&record_);
    // PrepareRegisters must come first, as it fills the values_ that the set-up below reads.
    if (!PrepareRegisters() || host_->GetRegisterList() == nullptr) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    const std::uint32_t chip = host_->GetChipId();
    const bool manual = record_.manualInit != 0;
    RegisterWrites writes;
    if (!manual)
        writes = SetupWrites(TestSetup(host_->GetRegisterBlock(), values_.data(), values_[4], false, chip));
    ISimpleTestHost* host = host_;
    RunChipSteps(
        [host, chip, revision, manual, writes = std::move(writes), pa = PaBytes(*host_), format = record_.pktFormat] {
            if (!manual) {
                // The reset has to precede the set-up, or it would wipe the registers just
                // written.
                host->Strobe(kStrobeSres);
                WriteSetup(*host, writes, pa);
            }
            host->Pause(kPauseMs);
            CalibrateSynthesizer(*host, chip, revision);
            if (chip == kChipProbePart)
                host->SetUnbufferedTx(format);
            host->Strobe(kStrobeStx);
        });
}

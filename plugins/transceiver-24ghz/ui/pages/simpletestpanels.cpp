// The panels' common parts, and the simple RX and TX tests: the chip in continuous, unbuffered
// reception or transmission until Stop. The start's board set-up with its pauses and the stop's
// strobe, each with the read-back, run on the window's job under the board's lock; the UI state is
// 3 from the click on, also when the start is refused, and 1 once the stop has run.
#include <QLabel>

#include "framework/controls/clamp.h"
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

// Used twice in a start, before STROBE_SFSON and before the RX or TX strobe, so a start sleeps 10
// ms in all.
constexpr std::uint32_t kSettleMs = 5;

// The set-up, the Normal View's registers and the start strobe, with the pauses between them.
void StartSimpleTest(CPluginMainDlg* window, const NormalViewBlock& block, bool tx, std::uint32_t spiDivider)
{
    // Everything the job needs is worked out here and captured by value, so the job does not
    // depend on the caller's block or widgets.
    const std::vector<MapByte> setup = SimpleTestSetup(tx, window->GetEmNumber(), spiDivider);
    // The list is written in order: reset first, then STROBE_SXOSCON, then the test's registers.
    // Settings placed before the reset would be exposed to it.
    std::vector<RegisterWrite> writes = ChipReset();
    writes.push_back({STROBE_SXOSCON, 0});
    const auto mine = TestRegisterWrites(block, tx ? kSimpleTxGrmdm : kSimpleRxGrmdm);
    writes.insert(writes.end(), mine.begin(), mine.end());
    const std::uint8_t strobe = tx ? STROBE_STX : STROBE_SRX;
    ezusb::RunBoardCommand(*window, [setup, writes, strobe](CChipAccess&, const ezusb::CEzUsbAccess& board) {
        WriteMapBytes(board, setup);
        WriteRegisters(board, writes);
        clock::Sleep(kSettleMs);
        board.Qx6546WriteRegister(STROBE_SFSON, 0);
        clock::Sleep(kSettleMs);
        // The RX or TX strobe comes last, after the registers are written and the second pause is
        // over.
        board.Qx6546WriteRegister(strobe, 0);
    });
}

// The strobe and the read-back on the window job; the test ends once they have run.
void StopSimpleTest(CPluginMainDlg* window)
{
    // The idle state is set in the completion step, so Start stays disabled until the stop strobe
    // has gone out.
    const bool started = ezusb::RunBoardCommand(
        *window, [](CChipAccess&, const ezusb::CEzUsbAccess& board) { board.Qx6546WriteRegister(STROBE_SFSON, 0); },
        [window] { window->SetUIState(UI_STATE_IDLE); });
    // With no job started, the completion step cannot be counted on to set the idle state; without
    // this the panel would stay in the running state.
    if (!started)
        window->SetUIState(UI_STATE_IDLE);
}

} // namespace

CQx6546TestPanel::CQx6546TestPanel(CPluginMainDlg* window, CQx6546NormalView* normalView, QWidget* parent)
    : CPluginPanel(window, parent), normalView_(normalView), preview_(new CColorMultiLineEdit(this))
{
    preview_->setObjectName(QStringLiteral("preview6082"));
    preview_->setReadOnly(true);
    MarkPreview(preview_, false);
}

// With w 400, h 300 and top 4, the preview sits at x 204, is 196 wide and 268 high and ends at
// 272, six pixels above the buttons at 278. The max calls keep a very small panel from giving
// negative sizes. A button not yet created is skipped.
void CQx6546TestPanel::LayoutBottom(int top)
{
    const int w = width();
    const int h = height();
    preview_->setGeometry(w / 2 + 4, top, std::max(0, w - w / 2 - 4), std::max(0, h - top - 28));
    if (start_)
        start_->setGeometry(0, h - 22, w / 2 - 4, 22);
    if (stop_)
        stop_->setGeometry(w / 2 + 4, h - 22, w - w / 2 - 4, 22);
}

// Both buttons must exist by now. While another kind of test runs, uiState matches neither value
// and both are greyed.
void CQx6546TestPanel::EnableStartStop(int uiState, int runningState)
{
    start_->setEnabled(uiState == UI_STATE_IDLE);
    stop_->setEnabled(uiState == runningState);
}

// --- Simple RX ---

CSimpleRxPanel::CSimpleRxPanel(CPluginMainDlg* window, CQx6546NormalView* normalView, QWidget* parent)
    : CQx6546TestPanel(window, normalView, parent)
{
    start_ = new QPushButton(QStringLiteral("Start unbuffered RX"), this);
    stop_ = new QPushButton(QStringLiteral("Stop RX"), this);
    start_->setToolTip(QStringLiteral("Start unbuffered RX"));
    stop_->setToolTip(QStringLiteral("Stop unbuffered RX"));
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
    // Possible in the constructor because the RX list and preview take nothing from the Normal
    // View's block.
    PrepareRegisters();
    ShowRegisterPreview();
}

bool CSimpleRxPanel::PrepareRegisters()
{
    // Points at a constant, so this list is never null and preparing it cannot fail.
    registerList = reinterpret_cast<const std::uint8_t*>(&kSimpleRxGrmdm);
    registerListSize = 1;
    return true;
}

void CSimpleRxPanel::ShowRegisterPreview()
{
    preview_->setPlainText(QString::fromLatin1(SimpleRxPreview().c_str()));
}

void CSimpleRxPanel::EnableControls(int uiState)
{
    EnableStartStop(uiState, UI_STATE_SIMPLE_TEST);
}

bool CSimpleRxPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return address != REG_GRMDM;
}

std::optional<std::vector<RegisterWrite>> CSimpleRxPanel::PanelWrites(std::uint16_t grmdm) const
{
    // The low four bits come from the Normal View alone; the panel only adds bits above them. For
    // instance, 0x0005 from the view and 0x0A03 from a panel would give 0x0A05.
    return std::vector<RegisterWrite>{{REG_GRMDM, static_cast<std::uint16_t>(grmdm | (kSimpleRxGrmdm & 0xFFF0))}};
}

void CSimpleRxPanel::OnStart()
{
    // Set before the check, so after a refused start Stop is enabled and is the way back to idle.
    mainDlg_->SetUIState(UI_STATE_SIMPLE_TEST);
    PrepareRegisters();
    if (!normalView_->Block()) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    StartSimpleTest(mainDlg_, *normalView_->Block(), false, normalView_->SpiDivider());
}

void CSimpleRxPanel::OnStop()
{
    StopSimpleTest(mainDlg_);
}

void CSimpleRxPanel::resizeEvent(QResizeEvent* e)
{
    CQx6546TestPanel::resizeEvent(e);
    LayoutBottom(4);
}

// --- Simple TX ---

CSimpleTxPanel::CSimpleTxPanel(CPluginMainDlg* window, CQx6546NormalView* normalView, QWidget* parent)
    : CQx6546TestPanel(window, normalView, parent), source_(new QComboBox(this)),
      unmodulated_(new QCheckBox(QStringLiteral("Unmodulated"), this))
{
    (new QLabel(QStringLiteral("Data source:"), this))->setGeometry(0, 4, 90, 22);
    // The item order is the source number: it is saved in the record and passed to
    // SimpleTxCalculate.
    source_->addItem(QStringLiteral("DIO / DTEST2"));
    source_->addItem(QStringLiteral("Internal PRNG"));
    start_ = new QPushButton(QStringLiteral("Start unbuffered TX"), this);
    stop_ = new QPushButton(QStringLiteral("Stop TX"), this);
    // Both signals fire on user action only, so LoadSettings can set the controls without a
    // recalculation for each; it calls RefreshPreview once at the end.
    connect(source_, &QComboBox::activated, this, [this] { RefreshPreview(); });
    connect(unmodulated_, &QCheckBox::clicked, this, [this] { RefreshPreview(); });
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
}

bool CSimpleTxPanel::PrepareRegisters()
{
    const auto& block = normalView_->Block();
    // Without a valid block the values and the list are dropped together, so registerList never
    // points at discarded registers.
    if (!block) {
        regs_.reset();
        registerList = nullptr;
        registerListSize = 0;
        return false;
    }
    regs_ = SimpleTxCalculate(Source(), Unmodulated(), block->mdmctrl);
    // Points into regs_ itself, so the list is good only while regs_ holds a value.
    registerList = reinterpret_cast<const std::uint8_t*>(&*regs_);
    registerListSize = 3;
    return true;
}

void CSimpleTxPanel::ShowRegisterPreview()
{
    // With no registers the previous preview text stays.
    if (regs_)
        preview_->setPlainText(QString::fromLatin1(SimpleTxPreview(*regs_, Unmodulated()).c_str()));
}

void CSimpleTxPanel::RefreshPreview()
{
    // The Normal View reads the source and Unmodulated for MDMCTRL and TX_PRNG; its recalculation
    // shows this panel's preview too.
    normalView_->Recalculate();
}

vnt::io::Bytes CSimpleTxPanel::SaveSettings()
{
    io::RecordWriter w;
    // Two 32-bit values, source first, make up the 8 bytes of kRecordSize.
    w.U32(static_cast<std::uint32_t>(Source())).U32(Unmodulated() ? 1 : 0);
    return w.data();
}

bool CSimpleTxPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    // A longer record is accepted; only its first 8 bytes are read.
    if (!record || size < kRecordSize)
        return false;
    io::RecordReader r(record, size);
    std::uint32_t source = 0;
    std::uint32_t unmodulated = 0;
    r.U32(source) && r.U32(unmodulated);
    // The signed cast comes before the clamp: a stored 0xFFFFFFFF becomes -1 and then 0, while 7
    // becomes 1.
    source_->setCurrentIndex(ClampInt(static_cast<std::int32_t>(source), 0, 1));
    unmodulated_->setChecked(unmodulated != 0);
    RefreshPreview();
    return true;
}

void CSimpleTxPanel::EnableControls(int uiState)
{
    EnableStartStop(uiState, UI_STATE_SIMPLE_TEST);
    // Locked only during a simple test, so the choices shown stay those the test was started with.
    source_->setEnabled(uiState != UI_STATE_SIMPLE_TEST);
    unmodulated_->setEnabled(uiState != UI_STATE_SIMPLE_TEST);
}

bool CSimpleTxPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return address != REG_MDMTST0 && address != REG_GRMDM;
}

std::optional<std::vector<RegisterWrite>> CSimpleTxPanel::PanelWrites(std::uint16_t grmdm) const
{
    // regs_ is empty when the last PrepareRegisters found no valid Normal View input.
    if (!regs_)
        return std::nullopt;
    // The same merge as in Simple RX, but with the GRMDM value calculated from this panel's
    // choices.
    return std::vector<RegisterWrite>{{REG_GRMDM, static_cast<std::uint16_t>(grmdm | (regs_->grmdm & 0xFFF0))}};
}

void CSimpleTxPanel::OnStart()
{
    mainDlg_->SetUIState(UI_STATE_SIMPLE_TEST);
    // PrepareRegisters recalculates from the current controls and fails without a block; then
    // there is a beep and nothing is sent to the board.
    if (!PrepareRegisters() || !normalView_->Block()) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    StartSimpleTest(mainDlg_, *normalView_->Block(), true, normalView_->SpiDivider());
}

void CSimpleTxPanel::OnStop()
{
    StopSimpleTest(mainDlg_);
}

void CSimpleTxPanel::resizeEvent(QResizeEvent* e)
{
    CQx6546TestPanel::resizeEvent(e);
    // Starts at 94 to clear the label, which is 90 wide.
    source_->setGeometry(94, 4, 150, 22);
    unmodulated_->setGeometry(0, 32, 150, 22);
    LayoutBottom(4);
}

} // namespace vnt::qx6546

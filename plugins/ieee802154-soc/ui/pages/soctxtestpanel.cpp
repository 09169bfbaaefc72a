/*
 * Offers two transmit tests, previews the registers they set, and starts or stops them.
 * PrepareRegisters works out the mode's values into values_ and records in valid_ whether the
 * Normal View has a register block; the preview, PanelRegisters and the start rely on that result,
 * so it has to run first. OnStart collects the Normal View's and the panel's values on the
 * caller's side and gives the finished list to the window's job, which does the slow chip work.
 * The saved settings hold just the mode and the manual flag, as the values can be worked out
 * again.
 */
#include "plugins/ieee802154-soc/ui/pages/soctxtestpanel.h"

#include <QLabel>
#include <algorithm>

#include "boards/debug/koraldebugif.h"
#include "framework/controls/clamp.h"
#include "platform/clock.h"
#include "platform/userdialogs.h"
#include "plugins/ieee802154-soc/ui/family/socaccess.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/windowjob.h"

namespace vnt::ieee802154soc {

namespace {
// The pause after the debug reset before the clock start-up.
constexpr std::uint32_t kResetPauseMs = 100;
} // namespace

CSocTxTestPanel::CSocTxTestPanel(CPluginMainDlg* window, CSocNormalView* normalView, const SocRadio& radio)
    : CSocTestPanel(window, nullptr), normalView_(normalView), radio_(radio), mode_(new QComboBox(this)),
      manualInit_(new QCheckBox(QStringLiteral("Manual init"), this)), preview_(new QPlainTextEdit(this)),
      start_(new QPushButton(QStringLiteral("Start TX test"), this)),
      stop_(new QPushButton(QStringLiteral("Stop TX test"), this))
{
    (new QLabel(QStringLiteral("Test mode:"), this))->setGeometry(8, 8, 70, 22);
    mode_->setObjectName(QStringLiteral("testMode6171"));
    preview_->setObjectName(QStringLiteral("txPreview6083"));
    mode_->addItem(QStringLiteral("Unmodulated Carrier"));
    mode_->addItem(QStringLiteral("Modulated Spectrum"));
    mode_->setToolTip(QStringLiteral("Select test mode"));
    start_->setToolTip(QStringLiteral("Start simple TX test"));
    stop_->setToolTip(QStringLiteral("Stop simple TX test"));
    preview_->setReadOnly(true);
    connect(mode_, &QComboBox::activated, this, [this] { RefreshPreview(); });
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
}

bool CSocTxTestPanel::PrepareRegisters()
{
    // Without a block the register list is withdrawn (null, size 0), but values_ keeps its last
    // contents; valid_ tells whether they count.
    valid_ = normalView_->Block().has_value();
    if (valid_) {
        TxTestValues v{};
        // The current values go in and the mode's result replaces them. Both copies shift by one
        // because element 0 is unused.
        std::copy(values_.begin() + 1, values_.end(), v.begin());
        v = TxTestModeValues(mode_->currentIndex(), v);
        std::copy(v.begin(), v.end(), values_.begin() + 1);
    }
    // Points into the member array, so later changes to values_ show through the same pointer. The
    // size includes the unused first element.
    registerList = valid_ ? values_.data() : nullptr;
    registerListSize = valid_ ? values_.size() : 0;
    return valid_;
}

void CSocTxTestPanel::ShowRegisterPreview()
{
    // Shows values_ as they stand and works nothing out, so callers run PrepareRegisters first.
    TxTestValues v{};
    std::copy(values_.begin() + 1, values_.end(), v.begin());
    preview_->setPlainText(QString::fromLatin1(TxTestPreview(mode_->currentIndex(), v).c_str()));
}

std::vector<std::pair<std::uint16_t, std::uint8_t>> CSocTxTestPanel::PanelRegisters() const
{
    std::vector<std::pair<std::uint16_t, std::uint8_t>> out;
    if (!valid_)
        return out;
    const auto addresses = TxTestRegisters(radio_);
    // Address i belongs to values_[i + 1], again because of element 0.
    for (std::size_t i = 0; i < addresses.size(); ++i)
        out.emplace_back(addresses[i], values_[i + 1]);
    return out;
}

vnt::io::Bytes CSocTxTestPanel::SaveSettings()
{
    io::RecordWriter w;
    // Two 32-bit fields make up the kRecordSize of 8 bytes; LoadSettings reads them in the same
    // order.
    w.I32(mode_->currentIndex()).U32(manualInit_->isChecked() ? 1 : 0);
    return w.data();
}

bool CSocTxTestPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    // A short record is refused before a control is changed; a longer one is accepted.
    if (size < kRecordSize)
        return false;
    io::RecordReader r(record, size);
    std::uint32_t mode = 0;
    std::uint32_t manual = 0;
    r.U32(mode) && r.U32(manual);
    // -1 means no selection: a stored 0xFFFFFFFF comes back as -1, and a stored 7 becomes 1.
    // Setting the index from code does not emit activated, hence the explicit refresh below.
    mode_->setCurrentIndex(ClampInt(static_cast<std::int32_t>(mode), -1, 1));
    manualInit_->setChecked(manual != 0);
    if (PrepareRegisters())
        ShowRegisterPreview();
    return true;
}

void CSocTxTestPanel::EnableControls(int uiState)
{
    start_->setEnabled(uiState == UI_STATE_IDLE);
    stop_->setEnabled(uiState == UI_STATE_SIMPLE_TEST);
    mode_->setEnabled(uiState != UI_STATE_SIMPLE_TEST);
    manualInit_->setEnabled(uiState != UI_STATE_SIMPLE_TEST);
}

bool CSocTxTestPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    const auto addresses = TxTestRegisters(radio_);
    return std::find(addresses.begin(), addresses.end(), address) == addresses.end();
}

void CSocTxTestPanel::RefreshPreview()
{
    // Without a block the old preview text stays, but the Normal View is still asked to update.
    if (PrepareRegisters())
        ShowRegisterPreview();
    normalView_->UpdateDisplay();
}

void CSocTxTestPanel::OnStart()
{
    // State 3 comes first: a refused start leaves Stop usable.
    mainDlg_->SetUIState(UI_STATE_SIMPLE_TEST);
    // PrepareRegisters also refreshes valid_ and values_, which PanelRegisters reads further down.
    if (!PrepareRegisters() || !normalView_->Block()) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    const bool manual = manualInit_->isChecked();
    // The block and the write list are copies, so the job needs neither the widgets nor this
    // panel's arrays while it runs.
    const RegisterBlock block = *normalView_->Block();
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes = {
        {radio_.rfpwr, block[BLOCK_RFPWR]},     {radio_.fstst1l, block[BLOCK_FSTST1L]},
        {radio_.fstst2h, block[BLOCK_FSTST2H]}, {radio_.fsctrlh, block[BLOCK_FSCTRLH]},
        {radio_.fsctrll, block[BLOCK_FSCTRLL]}, {radio_.txctrll, block[BLOCK_TXCTRLL]}};
    const auto mine = PanelRegisters();
    writes.insert(writes.end(), mine.begin(), mine.end());
    // The port's direction is written before its level, and both come after the radio and test
    // registers.
    writes.emplace_back(radio_.p1dir, block[BLOCK_P1DIR]);
    writes.emplace_back(radio_.p1, block[BLOCK_P1]);
    CChipAccess* chip = mainDlg_->GetChipAccess();
    // Lets the job capture the radio without capturing this. It still refers to the caller's
    // object, which must outlive the job.
    const SocRadio& radio = radio_;
    mainDlg_->Job()->Start([chip, &radio, manual, writes] {
        // Manual init skips the reset, the pause and the register writes, leaving the clock
        // start-up and the strobe, so registers set by hand are not overwritten from the list.
        if (!manual) {
            if (CKoralDebugIf* debug = DebugIfOf(chip))
                debug->Reset(1);
            vnt::clock::Sleep(kResetPauseMs);
        }
        RunClockStartup(chip, radio);
        if (!chip)
            return;
        if (!manual) {
            for (const auto& [address, value] : writes)
                chip->WriteRegister(address, value);
        }
        // The strobe comes last so that transmission starts with the listed values already
        // written.
        chip->Strobe(radio.strobeStxon);
    });
}

void CSocTxTestPanel::OnStop()
{
    StopTxTest(*mainDlg_, radio_.strobeSrfoff);
}

void CSocTxTestPanel::resizeEvent(QResizeEvent* e)
{
    CSocTestPanel::resizeEvent(e);
    const int w = width();
    const int h = height();
    mode_->setGeometry(80, 8, 180, 22);
    manualInit_->setGeometry(280, 8, 120, 22);
    // At a height of 400 the preview takes 322 pixels from 40 down, leaving 18 above the buttons
    // at 380. The clamp keeps a very small panel from giving a negative height.
    preview_->setGeometry(0, 40, w, std::max(0, h - 40 - 38));
    start_->setGeometry(0, h - 20, std::max(0, w - 258), 20);
    stop_->setGeometry(w - 250, h - 20, 250, 20);
}

} // namespace vnt::ieee802154soc

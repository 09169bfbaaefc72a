
/*
 * Runs the TX test: a start writes the Normal View's FSCTRL and TXCTRL together with the two test
 * registers and then strobes the transmitter on; a stop strobes the radio off. PrepareRegisters
 * refreshes values_ from the selected mode, and the preview, the register list and the start all
 * use that stored pair, so it has to run before them. On an accepted start and on a stop, the UI
 * state changes in the completion step of the board command.
 */
#include "platform/userdialogs.h"
#include "plugins/ieee802154-transceiver/core/regtable/qx6559regtable.h"
#include "plugins/ieee802154-transceiver/ui/family/qx6559access.h"
#include "plugins/ieee802154-transceiver/ui/pages/panelcommon.h"
#include "plugins/ieee802154-transceiver/ui/pages/qx6559normalview.h"
#include "plugins/ieee802154-transceiver/ui/pages/qx6559panels.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6559 {

CQx6559TestPanel::CQx6559TestPanel(CPluginMainDlg* window, CQx6559NormalView* normalView, QWidget* parent)
    : CPluginPanel(window, parent), normalView_(normalView)
{
}

CTxTestModePanel::CTxTestModePanel(CPluginMainDlg* window, CQx6559NormalView* normalView, QWidget* parent)
    : CQx6559TestPanel(window, normalView, parent),
      controls_(
          this,
          {QStringLiteral("Unmodulated Carrier"), QStringLiteral("Modulated Spectrum"), QStringLiteral("preview6094")},
          [this] {
              // The display is refreshed only when the Normal View's inputs give registers.
              if (normalView_->CalculateRegisters())
                  normalView_->UpdateDisplay();
          },
          [this] { OnStart(); }, [this] { OnStop(); })
{
}

bool CTxTestModePanel::PrepareRegisters()
{
    // Validity rests on the Normal View's block alone. If the mode yields no values, values_ keeps
    // its earlier pair and the result is still true.
    valid_ = normalView_->Block().has_value();
    if (valid_) {
        if (const auto v = TxTestModeRegisters(controls_.Mode()))
            values_ = *v;
    }
    return valid_;
}

void CTxTestModePanel::ShowRegisterPreview()
{
    controls_.Preview()->setPlainText(QString::fromLatin1(TxTestModePreview(controls_.Mode(), values_).c_str()));
}

vnt::io::Bytes CTxTestModePanel::SaveSettings()
{
    return controls_.SaveSettings();
}

bool CTxTestModePanel::LoadSettings(const std::uint8_t* data, std::size_t size)
{
    // The size is tested first, so a short record is refused before the controls read it.
    return size >= kTxTestModeRecordSize && controls_.LoadSettings(data, size);
}

void CTxTestModePanel::EnableControls(int uiState)
{
    controls_.EnableControls(uiState);
}

bool CTxTestModePanel::IsOutsideRegisterList(std::uint32_t address) const
{
    // Must name the same two registers as PanelRegisters.
    return address != REG_MDMCTRL1 && address != REG_DACTST;
}

std::vector<ieee802154::RegisterWrite> CTxTestModePanel::PanelRegisters() const
{
    return {{REG_MDMCTRL1, values_.mdmctrl1}, {REG_DACTST, values_.dactst}};
}

void CTxTestModePanel::OnStart()
{
    const auto& block = normalView_->Block();
    // PrepareRegisters tests the same optional that block refers to; the second test guards the
    // dereferences below.
    if (!PrepareRegisters() || !block) {
        // A refused start stays in the test's state until "Stop TX test".
        mainDlg_->SetUIState(UI_STATE_SIMPLE_TEST);
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    // Built before the command is queued and captured by value, so later edits to the inputs
    // cannot change a start under way.
    auto writes = TxTestModeStartWrites(block->fsctrl, block->txctrl, values_);
    // The strobe goes last, so that transmission begins only with the registers above already
    // written.
    writes.push_back({STROBE_STXON, 0});
    // The state's board check (IsAlive) waits for the writes, so that nothing of the start holds the
    // GUI thread on a board that does not answer.
    RunBoardCommand(
        *mainDlg_, [writes](CChipAccess& chip, const ezusb::CEzUsbAccess&) { WriteRegisters(chip, writes); },
        [w = mainDlg_] { w->SetUIState(UI_STATE_SIMPLE_TEST); });
}

void CTxTestModePanel::OnStop()
{
    // Only the strobe is written here; MDMCTRL1 and DACTST are not put back to other values.
    RunBoardCommand(
        *mainDlg_, [](CChipAccess& chip, const ezusb::CEzUsbAccess&) { chip.WriteRegister(STROBE_SRFOFF, 0); },
        [w = mainDlg_] { w->SetUIState(UI_STATE_IDLE); });
}

void CTxTestModePanel::resizeEvent(QResizeEvent* e)
{
    CQx6559TestPanel::resizeEvent(e);
    controls_.Layout(width(), height());
}

} // namespace vnt::qx6559

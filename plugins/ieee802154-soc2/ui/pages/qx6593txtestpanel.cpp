/*
 * Runs the transmit test modes: it derives the panel's register values from the chosen mode and
 * writes them with the Normal View's block before switching the transmitter on. PrepareRegisters
 * must run before PanelRegisters, which returns nothing while registerList is null. A mode change
 * goes through the Normal View's Recalculate, while start and stop are handled here.
 */
#include "plugins/ieee802154-soc2/ui/pages/qx6593txtestpanel.h"

#include "boards/debug/koraldebugif.h"
#include "platform/userdialogs.h"
#include "plugins/ieee802154-soc/ui/family/socaccess.h"
#include "plugins/ieee802154-soc2/core/calc/radio.h"
#include "plugins/ieee802154-soc2/core/regtable/qx6593regtable.h"
#include "plugins/ieee802154-soc2/ui/pages/qx6593normalview.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6593 {

CQx6593TxTestPanel::CQx6593TxTestPanel(CPluginMainDlg* window, CQx6593NormalView* normalView)
    : CSocTestPanel(window, nullptr), normalView_(normalView),
      controls_(
          this,
          {QStringLiteral("Unmodulated Carrier"), QStringLiteral("Modulated Spectrum"), QStringLiteral("preview6083")},
          [this] { normalView_->Recalculate(); }, [this] { OnStart(); }, [this] { OnStop(); }),
      manualInit_(new QCheckBox(QStringLiteral("Manual init"), this))
{
    manualInit_->setObjectName(QStringLiteral("manualInit6123"));
}

// Recomputes values_ even when the Normal View has no valid block, but publishes them through
// registerList only when it has one. The list points into values_ and is no copy, so it is set
// after the assignment.
bool CQx6593TxTestPanel::PrepareRegisters()
{
    values_ = TxTestModeValues(controls_.Mode(), values_);
    const bool valid = normalView_->Block().has_value();
    registerList = valid ? values_.data() : nullptr;
    registerListSize = valid ? values_.size() : 0;
    return valid;
}

void CQx6593TxTestPanel::ShowRegisterPreview()
{
    controls_.Preview()->setPlainText(QString::fromLatin1(TxTestPreview(values_).c_str()));
}

vnt::io::Bytes CQx6593TxTestPanel::SaveSettings()
{
    vnt::io::Bytes record = controls_.SaveSettings();
    io::RecordWriter w;
    w.U32(manualInit_->isChecked() ? 1 : 0);
    record.insert(record.end(), w.data().begin(), w.data().end());
    return record;
}

// The record is the mode controls' part followed by a 32-bit flag for the manual box. A record
// that is too short is refused before anything is changed, and any nonzero flag checks the box.
bool CQx6593TxTestPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    if (size < kRecordSize || !controls_.LoadSettings(record, size))
        return false;
    io::RecordReader r(record + ieee802154::kTxTestModeRecordBytes, size - ieee802154::kTxTestModeRecordBytes);
    std::uint32_t manual = 0;
    r.U32(manual);
    manualInit_->setChecked(manual != 0);
    return true;
}

void CQx6593TxTestPanel::EnableControls(int uiState)
{
    controls_.EnableControls(uiState);
    // OnStart reads the box once, so it is locked while a test runs.
    manualInit_->setEnabled(uiState != UI_STATE_SIMPLE_TEST);
}

// False for FRMCTRL1 and MDMTEST1, true for every other address.
bool CQx6593TxTestPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return address != REG_FRMCTRL1 && address != REG_MDMTEST1;
}

ieee802154soc::RegisterValues CQx6593TxTestPanel::PanelRegisters() const
{
    if (!registerList)
        return {};
    ieee802154soc::RegisterValues out;
    for (std::size_t i = 0; i < kTxTestRegisters.size(); ++i)
        out.emplace_back(kTxTestRegisters[i], values_[i]);
    return out;
}

void CQx6593TxTestPanel::OnStart()
{
    mainDlg_->SetUIState(UI_STATE_SIMPLE_TEST);
    const auto& block = normalView_->Block();
    if (!PrepareRegisters() || !block) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    // Shown before the chip access check, so the values appear even with no chip to write them to.
    ShowRegisterPreview();
    const bool manual = manualInit_->isChecked();
    // The panel's three registers, then TXFILTCFG and the Normal View's other four.
    ieee802154soc::RegisterValues writes = PanelRegisters();
    writes.emplace_back(kBlockRegisters[BLOCK_TXFILTCFG], (*block)[BLOCK_TXFILTCFG]);
    // The bound leaves out the last of the radio registers, TXFILTCFG, which is already queued
    // above.
    for (int i = 0; i < kRadioRegisters - 1; ++i)
        writes.emplace_back(kBlockRegisters[static_cast<std::size_t>(i)], (*block)[static_cast<std::size_t>(i)]);
    const GpioSettings gpio = normalView_->Gpio();
    if (!mainDlg_->GetChipAccess())
        return;
    // The job gets copies of the flag, the register list and the port settings, so input edited
    // after the start does not reach a test under way.
    mainDlg_->RunRegisterCommand([manual, writes, gpio](CChipAccess& chip) {
        // The order matters: a reset puts registers back to their defaults, so it has to come
        // before the clock start-up, ports and register writes. Without a debug interface only the
        // reset is skipped. With manual init the chip keeps its present setup and receives just
        // the strobe.
        if (!manual) {
            if (CKoralDebugIf* debug = ieee802154soc::DebugIfOf(&chip))
                debug->Reset(1);
            ieee802154soc::RunClockStartup(&chip, Qx6593Radio());
            ApplyGpioToChip(gpio, chip);
            for (const auto& [address, value] : writes)
                chip.WriteRegister(address, value);
        }
        // Sent last, so that transmission begins with the registers already in place.
        chip.Strobe(kStrobeStxon);
    });
}

void CQx6593TxTestPanel::OnStop()
{
    ieee802154soc::StopTxTest(*mainDlg_, kStrobeSrfoff);
}

void CQx6593TxTestPanel::resizeEvent(QResizeEvent* e)
{
    CSocTestPanel::resizeEvent(e);
    controls_.Layout(width(), height());
    manualInit_->setGeometry(290, 4, 120, 22);
}

} // namespace vnt::qx6593

#include "plugins/ieee802154-transceiver2/ui/pages/qx6592testpanels.h"

#include <memory>

#include "platform/userdialogs.h"
#include "plugins/ieee802154-transceiver2/ui/family/qx6592access.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592strobes.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6592 {

CTxTestModesPanel::CTxTestModesPanel(CPluginMainDlg* window, ITxTestModesHost* normalView, QWidget* parent)
    : CPluginPanel(window, parent), normalView_(normalView),
      controls_(
          this,
          {QStringLiteral("Unmodulated carrier"), QStringLiteral("Modulated spectrum"), QStringLiteral("preview6083")},
          [this] { normalView_->Recalculate(); }, [this] { OnStart(); }, [this] { OnStop(); })
{
}

bool CTxTestModesPanel::PrepareRegisters()
{
    // The chip's MDMTEST0 as last read: every command and refresh reads all registers back, and
    // this runs on each edit of the Normal View, where the GUI thread must not wait for the board.
    const bool fromChip = controls_.LastUiState() == UI_STATE_IDLE && mainDlg_->GetChipAccess();
    SetRegisters(TxTestModeRegisters(
        controls_.Mode(), fromChip ? static_cast<std::uint8_t>(mainDlg_->readValues[REG_MDMTEST0]) : kMdmtest0Reset));
    return registerList != nullptr;
}

void CTxTestModesPanel::SetRegisters(const TxTestRegisters& registers)
{
    registers_ = registers;
    const bool valid = normalView_->List().has_value();
    list_[0] = registers_.frmctrl0;
    list_[1] = registers_.frmctrl1;
    list_[2] = registers_.mdmtest0;
    registerList = valid ? list_ : nullptr;
    registerListSize = valid ? 3 : 0;
}

void CTxTestModesPanel::ShowRegisterPreview()
{
    controls_.Preview()->setPlainText(QString::fromLatin1(TxTestModePreview(registers_).c_str()));
}

bool CTxTestModesPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    return controls_.LoadSettings(record, size);
}

void CTxTestModesPanel::OnStart()
{
    // The state follows at once, and a refused start stays in it until "Stop TX test".
    const bool fromChip = controls_.LastUiState() == UI_STATE_IDLE;
    const bool valid = PrepareRegisters();
    mainDlg_->SetUIState(UI_STATE_SIMPLE_TEST);
    const auto& list = normalView_->List();
    if (!valid || !list) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    ShowRegisterPreview();
    // MDMTEST0 comes from the chip as the idle window finds it, read on the job with the writes.
    const int mode = controls_.Mode();
    const RegisterList normal = *list;
    const bool extender = normalView_->ExtenderChecked();
    auto registers = std::make_shared<TxTestRegisters>(registers_);
    RunQx6592Command(
        *mainDlg_,
        [fromChip, mode, normal, extender, registers](const Qx6592Link& link) {
            if (fromChip)
                *registers =
                    TxTestModeRegisters(mode, static_cast<std::uint8_t>(link.access->ReadRegister(REG_MDMTEST0)));
            PowerUpChip(link.board);
            for (const RegisterWrite& w : TxTestStartWrites(normal, extender, *registers))
                link.access->WriteRegister(w.address, w.value);
            link.access->Strobe(kStrobeStxon);
        },
        true,
        [this, registers] {
            SetRegisters(*registers);
            ShowRegisterPreview();
        });
}

void CTxTestModesPanel::OnStop()
{
    const auto idle = [window = mainDlg_] { window->SetUIState(UI_STATE_IDLE); };
    if (!RunQx6592Command(
            *mainDlg_, [](const Qx6592Link& link) { link.access->Strobe(kStrobeSrfoff); }, false, idle))
        idle();
}

void CTxTestModesPanel::resizeEvent(QResizeEvent* e)
{
    CPluginPanel::resizeEvent(e);
    controls_.Layout(width(), height());
}

} // namespace vnt::qx6592

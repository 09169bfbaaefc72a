#include "plugins/ieee802154-transceiver2/ui/pages/qx6592testpanels.h"

#include "platform/userdialogs.h"
#include "plugins/ieee802154-transceiver2/ui/family/qx6592access.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592normalview.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592strobes.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/windowjob.h"

namespace vnt::qx6592 {

CTxTestModesPanel::CTxTestModesPanel(CPluginMainDlg* window, CQx6592NormalView* normalView, QWidget* parent)
    : CPluginPanel(window, parent), normalView_(normalView),
      controls_(
          this,
          {QStringLiteral("Unmodulated carrier"), QStringLiteral("Modulated spectrum"), QStringLiteral("preview6083")},
          [this] { normalView_->Recalculate(); }, [this] { OnStart(); }, [this] { OnStop(); })
{
}

bool CTxTestModesPanel::PrepareRegisters()
{
    std::uint32_t base = kMdmtest0Reset;
    if (controls_.LastUiState() != UI_STATE_IDLE || !mainDlg_->ReadRegister(REG_MDMTEST0, &base))
        base = kMdmtest0Reset;
    registers_ = TxTestModeRegisters(controls_.Mode(), static_cast<std::uint8_t>(base));
    const bool valid = normalView_->List().has_value();
    list_[0] = registers_.frmctrl0;
    list_[1] = registers_.frmctrl1;
    list_[2] = registers_.mdmtest0;
    registerList = valid ? list_ : nullptr;
    registerListSize = valid ? 3 : 0;
    return valid;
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
    // The registers come from the chip's MDMTEST0 as the idle window reads it; the state follows,
    // and a refused start stays in it until "Stop TX test".
    const bool valid = PrepareRegisters();
    mainDlg_->SetUIState(UI_STATE_SIMPLE_TEST);
    const auto& list = normalView_->List();
    if (!valid || !list) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    ShowRegisterPreview();
    const auto writes = TxTestStartWrites(*list, normalView_->ExtenderChecked(), registers_);
    CChipAccess* chip = mainDlg_->GetChipAccess();
    CBoardAccess* board = mainDlg_->GetBoardAccess();
    mainDlg_->Job()->Start(
        [chip, board, writes] {
            PowerUpChip(board);
            if (chip)
                for (const RegisterWrite& w : writes)
                    chip->WriteRegister(w.address, w.value);
        },
        [window = mainDlg_] {
            window->RefreshRegisters();
            if (CChipAccess* c = window->GetChipAccess())
                c->Strobe(kStrobeStxon);
        });
}

void CTxTestModesPanel::OnStop()
{
    if (CChipAccess* chip = mainDlg_->GetChipAccess())
        chip->Strobe(kStrobeSrfoff);
    mainDlg_->SetUIState(UI_STATE_IDLE);
}

void CTxTestModesPanel::resizeEvent(QResizeEvent* e)
{
    CPluginPanel::resizeEvent(e);
    controls_.Layout(width(), height());
}

} // namespace vnt::qx6592

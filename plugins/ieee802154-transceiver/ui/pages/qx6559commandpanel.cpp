/*
 * Drives the chip's strobes, its reset and two board pins from below the register rows. A click on
 * a pin box writes both pins together through WritePins, while SetPins changes the boxes alone, so
 * a caller that restores them must call WritePins to reach the board. Reset runs as a board
 * command, and the controls are enabled only in the idle state.
 */
#include "plugins/ieee802154-transceiver/ui/pages/qx6559commandpanel.h"

#include "plugins/ieee802154-transceiver/core/calc/qx6559calc.h"
#include "plugins/ieee802154-transceiver/core/regtable/qx6559regtable.h"
#include "plugins/ieee802154-transceiver/ui/family/qx6559access.h"
#include "plugins/kit/shell/panelprotocol.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6559 {

CQx6559CommandPanel::CQx6559CommandPanel(CPluginMainDlg* window, QWidget* parent)
    : CRegisterViewCommandPanel(parent), window_(window), line_(new QFrame(this)), strobes_(window, this),
      reset_(new QPushButton(QStringLiteral("Reset QX6559"), this)),
      resetN_(new QCheckBox(QStringLiteral("RESET_N pin"), this)),
      vregEn_(new QCheckBox(QStringLiteral("VREG_EN pin"), this))
{
    line_->setFrameShape(QFrame::HLine);
    line_->setFrameShadow(QFrame::Sunken);
    reset_->setObjectName(QStringLiteral("reset6041"));
    reset_->setToolTip(
        QStringLiteral("Resets the QX6559 by writing 0x0000, and then 0xF800 to the MAIN register (address 0x10)"));
    resetN_->setToolTip(QStringLiteral("Controls the RESET_N pin on QX6559"));
    vregEn_->setToolTip(QStringLiteral("Controls the VREG_EN pin on QX6559"));
    resetN_->setChecked(true);
    vregEn_->setChecked(true);
    connect(reset_, &QPushButton::clicked, this, [this] {
        window_->SetLastCommand(CommandText(reset_).toStdString());
        OnReset();
    });
    // clicked is not sent by setChecked, so restoring the boxes causes no board write.
    connect(resetN_, &QCheckBox::clicked, this, [this] { WritePins(true); });
    connect(vregEn_, &QCheckBox::clicked, this, [this] { WritePins(true); });
}

void CQx6559CommandPanel::EnableControls(int uiState)
{
    const bool on = uiState == UI_STATE_IDLE;
    strobes_.SetEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{reset_, line_, resetN_, vregEn_})
        w->setEnabled(on);
}

void CQx6559CommandPanel::SetPins(bool resetN, bool vregEn)
{
    resetN_->setChecked(resetN);
    vregEn_->setChecked(vregEn);
}

void CQx6559CommandPanel::WritePins(bool onJob)
{
    WritePinByte(*window_, ResetN(), VregEn(), onJob);
}

void CQx6559CommandPanel::OnReset()
{
    // The module number is read here and captured by value, so the command itself needs nothing
    // from the window.
    const std::uint8_t em = EmByte(static_cast<int>(window_->GetEmNumber()));
    RunBoardCommand(*window_, [em](CChipAccess& chip, const ezusb::CEzUsbAccess& board) {
        // The order matters: the register image is read while MAIN holds the reset value, then
        // MAIN is set to run, and the two board memory bytes are written last.
        chip.WriteRegister(REG_MAIN, kMainResetAll);
        ReadRegisterImage(chip);
        chip.WriteRegister(REG_MAIN, kMainRunAll);
        const std::uint8_t zero = 0;
        board.Qx6559WriteMemMap(&zero, kMapResetState, 1);
        board.Qx6559WriteMemMap(&em, kMapEm, 1);
    });
}

void CQx6559CommandPanel::resizeEvent(QResizeEvent* e)
{
    CRegisterViewCommandPanel::resizeEvent(e);
    const int w = width();
    line_->setGeometry(0, 0, w, 2);
    strobes_.Layout(0, 9, w);
    resetN_->setGeometry(0, 58, 120, 20);
    vregEn_->setGeometry(130, 58, 120, 20);
    // Aligned to the right edge, unlike the pin boxes, which keep fixed places on the left.
    reset_->setGeometry(w - 160, 58, 160, 20);
}

} // namespace vnt::qx6559

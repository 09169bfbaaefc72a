#include <QLabel>

#include "framework/controls/clamp.h"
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
    : CQx6559TestPanel(window, normalView, parent), mode_(new QComboBox(this)), preview_(new CColorMultiLineEdit(this)),
      start_(new QPushButton(QStringLiteral("Start TX test"), this)),
      stop_(new QPushButton(QStringLiteral("Stop TX test"), this)), upper_(EtchedLine(this)), lower_(EtchedLine(this))
{
    preview_->setObjectName(QStringLiteral("preview6094"));
    (new QLabel(QStringLiteral("Test mode:"), this))->setGeometry(0, 4, 76, 22);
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

bool CTxTestModePanel::PrepareRegisters()
{
    valid_ = normalView_->Block().has_value();
    if (valid_) {
        if (const auto v = TxTestModeRegisters(mode_->currentIndex()))
            values_ = *v;
    }
    return valid_;
}

void CTxTestModePanel::ShowRegisterPreview()
{
    preview_->setPlainText(QString::fromLatin1(TxTestModePreview(mode_->currentIndex(), values_).c_str()));
}

vnt::io::Bytes CTxTestModePanel::SaveSettings()
{
    return Encode(TxTestModeRecord{mode_->currentIndex()});
}

bool CTxTestModePanel::LoadSettings(const std::uint8_t* data, std::size_t size)
{
    if (size < kTxTestModeRecordSize)
        return false;
    mode_->setCurrentIndex(ClampInt(DecodeTxTestMode({data, size}).mode, -1, 1));
    if (PrepareRegisters())
        ShowRegisterPreview();
    return true;
}

void CTxTestModePanel::EnableControls(int uiState)
{
    start_->setEnabled(uiState == UI_STATE_IDLE);
    stop_->setEnabled(uiState == UI_STATE_SIMPLE_TEST);
    mode_->setEnabled(uiState != UI_STATE_SIMPLE_TEST);
}

bool CTxTestModePanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return address != REG_MDMCTRL1 && address != REG_DACTST;
}

std::vector<ieee802154::RegisterWrite> CTxTestModePanel::PanelRegisters() const
{
    return {{REG_MDMCTRL1, values_.mdmctrl1}, {REG_DACTST, values_.dactst}};
}

void CTxTestModePanel::RefreshPreview()
{
    if (PrepareRegisters())
        ShowRegisterPreview();
    if (normalView_->CalculateRegisters())
        normalView_->UpdateDisplay();
}

void CTxTestModePanel::OnStart()
{
    // The state comes first: a refused start stays in it until "Stop TX test".
    mainDlg_->SetUIState(UI_STATE_SIMPLE_TEST);
    const auto& block = normalView_->Block();
    if (!PrepareRegisters() || !block) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    WriteRegisters(*mainDlg_, TxTestModeStartWrites(block->fsctrl, block->txctrl, values_));
    mainDlg_->WriteRegisterAndRefresh(STROBE_STXON, 0);
}

void CTxTestModePanel::OnStop()
{
    mainDlg_->WriteRegisterAndRefresh(STROBE_SRFOFF, 0);
    mainDlg_->SetUIState(UI_STATE_IDLE);
}

void CTxTestModePanel::resizeEvent(QResizeEvent* e)
{
    CQx6559TestPanel::resizeEvent(e);
    const int w = width();
    const int h = height();
    mode_->setGeometry(80, 4, 200, 22);
    upper_->setGeometry(0, 32, w, 2);
    preview_->setGeometry(0, 40, w, std::max(0, h - 40 - 38));
    lower_->setGeometry(0, h - 30, w, 2);
    start_->setGeometry(0, h - 20, std::max(0, w - 258), 20);
    stop_->setGeometry(w - 250, h - 20, 250, 20);
}

} // namespace vnt::qx6559

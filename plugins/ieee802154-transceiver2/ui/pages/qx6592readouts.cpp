/*
 * Shows a few status registers of the chip on labels and check boxes, one poll at a time.
 * StartPoll works in three stages: it takes what it needs from the widgets, returns a function
 * that only reads registers, and that function returns another that puts the values on the
 * widgets. The register reads therefore touch no widget. The flag for the first poll runs through
 * all three stages, because silence counts as a dead board only then. EnableControls decides from
 * the window's state whether polling may run.
 */
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592readouts.h"

#include "plugins/ieee802154-transceiver2/core/regtable/qx6592regtable.h"
#include "plugins/ieee802154-transceiver2/core/status/statustext.h"
#include "plugins/kit/shell/panelprotocol.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6592 {

namespace {
QCheckBox* Indicator(const QString& text, QWidget* parent)
{
    // The box shows a chip state, so mouse and keyboard are both kept from toggling it.
    auto* box = new QCheckBox(text, parent);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}
} // namespace

CQx6592Readouts::CQx6592Readouts(CPluginMainDlg* window, QWidget* parent)
    : CStatusReadouts(window, parent), fsm_(new QLabel(QStringLiteral("FSM State: 0"), this)),
      rssi_(new QLabel(QStringLiteral("RSSI: 0 dBm"), this)), dBm_(new QCheckBox(QStringLiteral("dBm"), this)),
      fifo_(Indicator(QStringLiteral("FIFO"), this)), fifop_(Indicator(QStringLiteral("FIFOP"), this)),
      lock_(Indicator(QStringLiteral("LOCK"), this)), cca_(Indicator(QStringLiteral("CCA"), this))
{
    fsm_->setObjectName(QStringLiteral("fsm6166"));
    rssi_->setObjectName(QStringLiteral("rssi6074"));
}

CStatusReadouts::ChipRead CQx6592Readouts::StartPoll()
{
    const bool dbm = dBm_->isChecked();
    // A chip that does not answer the first poll stops the polling: the rest is not read.
    const bool first = firstPoll_;
    return [this, dbm, first](const StatusPollReader& chip) -> Show {
        // Preset to the no-answer value, so a read that leaves v untouched counts as silence.
        std::uint32_t v = kNoAnswer;
        chip.ReadRegister(REG_FSMSTAT0, &v);
        const auto fsmstat0 = static_cast<std::uint8_t>(v);
        // On later polls the same value is an ordinary reading and the other registers are still
        // read.
        const bool noAnswer = fsmstat0 == kNoAnswer && first;
        std::uint32_t stat = 0;
        std::uint32_t rssi = 0;
        std::uint32_t fsmstat1 = 0;
        if (!noAnswer) {
            chip.ReadRegister(REG_RSSISTAT, &stat);
            // Without bit 0 rssi stays 0, and RssiText gets stat as well to tell the cases apart.
            if (stat & 0x01)
                chip.ReadRegister(REG_RSSI, &rssi);
            chip.ReadRegister(REG_FSMSTAT1, &fsmstat1);
        }
        return [this, dbm, fsmstat0, stat, rssi, fsmstat1] {
            CPluginMainDlg* window = Window();
            fsm_->setText(QString::fromLatin1(FsmStateText(window->GetRegisterTable(), fsmstat0).c_str()));
            if (fsmstat0 == kNoAnswer && firstPoll_) {
                // Cleared before the report, so a later poll cannot report the board again.
                firstPoll_ = false;
                if (CChipStatusPanel* panel = window->StatusPanel())
                    panel->ReportBoardNotAnswering();
                return;
            }
            firstPoll_ = false;
            rssi_->setText(QString::fromLatin1(
                RssiText(static_cast<std::uint8_t>(stat), static_cast<std::uint8_t>(rssi), dbm).c_str()));
            lock_->setChecked(LockStatus(static_cast<std::uint8_t>(fsmstat1)));
        };
    };
}

void CQx6592Readouts::EnableControls(int uiState)
{
    // live_ starts false, so polling is refused until one of these two states arrives.
    live_ = uiState == UI_STATE_IDLE || uiState == UI_STATE_SIMPLE_TEST;
    for (QWidget* w : std::initializer_list<QWidget*>{fsm_, rssi_, dBm_, fifo_, fifop_, lock_, cca_})
        w->setEnabled(live_);
}

bool CQx6592Readouts::PollingAllowed() const
{
    return live_;
}

void CQx6592Readouts::resizeEvent(QResizeEvent* e)
{
    CStatusReadouts::resizeEvent(e);
    const int w = width();
    // At width 200 the labels get the left 140 pixels and the indicators the remaining 60.
    const int right = 7 * w / 10;
    fsm_->setGeometry(2, 2, right - 4, 30);
    dBm_->setGeometry(2, 36, 50, 16);
    rssi_->setGeometry(56, 36, right - 58, 16);
    fifo_->setGeometry(right, 2, w - right, 16);
    fifop_->setGeometry(right, 20, w - right, 16);
    lock_->setGeometry(right, 38, w - right, 16);
    cca_->setGeometry(right, 56, w - right, 16);
}

} // namespace vnt::qx6592

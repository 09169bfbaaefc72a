/*
 * Polls the radio's FSM state, RSSI and lock from three registers and the pins from one memory-map
 * byte, and shows them. StartPoll takes what it needs from the window and returns a reader; the
 * reader talks to the board and returns a second closure, which alone writes to the widgets.
 * Values pass between the stages as copies, so neither closure depends on the locals of the one
 * before. The enabled state of the FIFO box doubles as the polling gate: EnableControls sets it
 * and PollingAllowed reads it.
 */
#include "plugins/ieee802154-transceiver/ui/pages/qx6559readouts.h"

#include <QCheckBox>
#include <QLabel>

#include "plugins/ieee802154-transceiver/core/calc/qx6559calc.h"
#include "plugins/ieee802154-transceiver/core/regtable/qx6559regtable.h"
#include "plugins/ieee802154-transceiver/ui/family/qx6559access.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6559 {

namespace {
const char kRssiTip[] = "RSSI unit in dBm:\r\n  1. Offset enabled => RSSI = P = RSSI_VAL + RSSI_OFFSET [dBm]\r\n  2. "
                        "Offset disabled => RSSI = RSSI_VAL [dBm].";
const char kOffsetTip[] =
    "This option will toggle RSSI display between:\r\n  1. Offset enabled => RSSI = P = RSSI_VAL + "
    "RSSI_OFFSET [dBm]\r\n  2. Offset disabled => RSSI = RSSI_VAL [dBm].";

// A box the user cannot change: it shows a pin.
QCheckBox* Indicator(const QString& text, QWidget* parent)
{
    // Blocking mouse and focus, rather than disabling the box, keeps its normal look and leaves
    // the enabled state free to follow the UI state. setChecked still works on it.
    auto* box = new QCheckBox(text, parent);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}
} // namespace

CQx6559Readouts::CQx6559Readouts(CPluginMainDlg* window, QWidget* parent)
    : CStatusReadouts(window, parent), state_(new QLabel(QStringLiteral("FSM State: 0"), this)),
      rssi_(new QLabel(QStringLiteral("RSSI: 0 dBm"), this)), offset_(new QCheckBox(QStringLiteral("Offset"), this)),
      cca_(Indicator(QStringLiteral("CCA"), this)), fifo_(Indicator(QStringLiteral("FIFO"), this)),
      fifop_(Indicator(QStringLiteral("FIFOP"), this)), lock_(new QCheckBox(QStringLiteral("LOCK"), this))
{
    state_->setObjectName(QStringLiteral("state6067"));
    rssi_->setObjectName(QStringLiteral("rssi6065"));
    rssi_->setToolTip(QString::fromLatin1(kRssiTip));
    offset_->setToolTip(QString::fromLatin1(kOffsetTip));
}

CStatusReadouts::ChipRead CQx6559Readouts::StartPoll()
{
    // The board the window has now; the worker keeps to it.
    const auto board = ezusb::CEzUsbAccess::ForBoard(BoardOf(*Window()).Board());
    // Read here because the reader must not touch widgets; a change of the box shows with the next
    // poll.
    const bool offset = offset_->isChecked();
    return [this, board, offset](const StatusPollReader& chip) -> Show {
        QX6559_REG_ITEM items[3] = {};
        const std::uint8_t addresses[3] = {REG_FSMSTATE, REG_RSSI, REG_FSCTRL};
        // The order of the addresses fixes the meaning of items[0] to items[2] below, so both must
        // change together.
        for (int i = 0; i < 3; ++i) {
            items[i].address = addresses[i];
            items[i].read = 1;
        }
        std::uint8_t pins = 0;
        // Under the board's lock, so that the poll never comes between the steps of another exchange.
        const bool read = chip.Exchange([&] {
            board.Qx6559RegAccess(items, 3);
            // A return of 0 counts as a failed read: the pin byte is cleared, and the registers
            // are still shown.
            if (board.Qx6559ReadMemMap(&pins, kMapPins, 1) == 0)
                pins = 0;
            return true;
        });
        // Without a completed exchange there is nothing to show, and the widgets keep their last
        // values.
        if (!read)
            return {};
        const auto fsmstate = static_cast<std::uint16_t>(items[0].value);
        const auto rssi = static_cast<std::uint16_t>(items[1].value);
        const auto fsctrl = static_cast<std::uint16_t>(items[2].value);
        return [this, offset, fsmstate, rssi, fsctrl, pins] {
            state_->setText(QString::fromLatin1(FsmStateText(Window()->GetRegisterTable(), fsmstate).c_str()));
            // The namespace is needed: inside the class, the member RssiText() hides the free
            // function.
            rssi_->setText(QString::fromLatin1(qx6559::RssiText(rssi, offset).c_str()));
            const PinIndicators p = PinIndicatorsOf(pins);
            cca_->setChecked(p.cca);
            fifo_->setChecked(p.fifo);
            fifop_->setChecked(p.fifop);
            lock_->setChecked(LockOf(fsctrl));
        };
    };
}

void CQx6559Readouts::EnableControls(int uiState)
{
    const bool live = uiState == UI_STATE_IDLE || uiState == UI_STATE_SIMPLE_TEST;
    for (QWidget* w : std::initializer_list<QWidget*>{cca_, state_, rssi_, fifo_, lock_, fifop_, offset_})
        w->setEnabled(live);
}

bool CQx6559Readouts::PollingAllowed() const
{
    // isEnabled is also false while a parent widget is disabled, so that stops polling too.
    return fifo_->isEnabled();
}

void CQx6559Readouts::resizeEvent(QResizeEvent* e)
{
    CStatusReadouts::resizeEvent(e);
    const int w = width();
    const int b = 0;
    // The right column starts at 70% of the width. At a width of 200 it starts at 140 and is 58
    // wide, leaving 2 px at the edge; the lowest row ends at 73, within the area height of 84.
    state_->setGeometry(2, b + 4, 7 * w / 10 - 2, 30);
    fifo_->setGeometry(7 * w / 10, b + 17, w - 2 - 7 * w / 10, 14);
    offset_->setGeometry(2, b + 38, 60, 14);
    rssi_->setGeometry(70, b + 38, 80, 26);
    fifop_->setGeometry(7 * w / 10, b + 38, w - 2 - 7 * w / 10, 14);
    cca_->setGeometry(2, b + 59, 60, 14);
    lock_->setGeometry(7 * w / 10, b + 59, w - 2 - 7 * w / 10, 14);
}

} // namespace vnt::qx6559

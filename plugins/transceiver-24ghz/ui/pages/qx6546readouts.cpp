/*
 * Shows five chip registers as three texts and three tick boxes, refreshed by polling. StartPoll
 * fixes the board and hands back a read step; that step fetches all five values in one exchange
 * and hands back a show step, which alone touches the widgets. EnableControls greys or enables the
 * widgets by UI state, and PollingAllowed reads that same enabled flag, so it also decides whether
 * polling goes on.
 */
#include "plugins/transceiver-24ghz/ui/pages/qx6546readouts.h"

#include <QCheckBox>
#include <QLabel>
#include <array>

#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/transceiver-24ghz/core/calc/qx6546calc.h"
#include "plugins/transceiver-24ghz/core/regtable/qx6546regtable.h"
#include "plugins/transceiver-24ghz/ui/family/qx6546board.h"

namespace vnt::qx6546 {

namespace {
// A box that shows a state; the user cannot change it.
QCheckBox* Indicator(const char* text, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    // Blocks mouse and keyboard without disabling the box, because PollingAllowed relies on the
    // enabled flag.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}
} // namespace

CQx6546Readouts::CQx6546Readouts(CPluginMainDlg* window, QWidget* parent)
    : CStatusReadouts(window, parent), state_(new QLabel(QStringLiteral("FSM State: 0"), this)),
      rssi_(new QLabel(QStringLiteral("RSSI: 0 dBm"), this)), afc_(new QLabel(QStringLiteral("AFC: 0 kHz"), this)),
      crcOk_(Indicator("CRC OK", this)), sync_(Indicator("Sync RX", this)), lock_(Indicator("Lock", this))
{
    state_->setObjectName(QStringLiteral("state6066"));
    rssi_->setObjectName(QStringLiteral("rssi6064"));
    afc_->setObjectName(QStringLiteral("afc6062"));
}

CStatusReadouts::ChipRead CQx6546Readouts::StartPoll()
{
    // The board the window has now; the worker keeps to it.
    const auto board = ezusb::CEzUsbAccess::ForBoard(BoardOf(*Window()).Board());
    return [this, board](const StatusPollReader& chip) -> Show {
        // The order here fixes the indexes used in the show step: words[3] is the packet status,
        // words[4] the lock register.
        const std::uint8_t addresses[5] = {REG_FSMSTATE, REG_RSSI, REG_FREQEST, REG_PKTSTATUS, REG_FSCTRL};
        QX6546_REG_ITEM items[5] = {};
        for (int i = 0; i < 5; ++i) {
            items[i].address = addresses[i];
            items[i].read = 1;
        }
        if (!chip.Exchange([&] { return board.Qx6546RegAccess(items, 5) != 0; }))
            return {};
        // Copied by value into the show step, since items is gone once this read step returns.
        std::array<std::uint16_t, 5> words{};
        for (int i = 0; i < 5; ++i)
            words[i] = static_cast<std::uint16_t>(items[i].value);
        return [this, words] {
            state_->setText(QString::fromLatin1(FsmStateText(words[0]).c_str()));
            rssi_->setText(QString::fromLatin1(qx6546::RssiText(words[1]).c_str()));
            afc_->setText(QString::fromLatin1(qx6546::AfcText(words[2]).c_str()));
            crcOk_->setChecked((words[3] & kPktCrcOk) != 0);
            sync_->setChecked((words[3] & kPktSyncWordReceived) != 0);
            lock_->setChecked((words[4] & kFsctrlLockStatus) != 0);
        };
    };
}

void CQx6546Readouts::EnableControls(int uiState)
{
    const bool live = uiState == UI_STATE_IDLE || uiState == UI_STATE_SIMPLE_TEST;
    for (QWidget* w : std::initializer_list<QWidget*>{state_, rssi_, afc_, crcOk_, sync_, lock_})
        w->setEnabled(live);
}

bool CQx6546Readouts::PollingAllowed() const
{
    // One box can answer for all six, as EnableControls sets them together.
    return crcOk_->isEnabled();
}

void CQx6546Readouts::resizeEvent(QResizeEvent* e)
{
    CStatusReadouts::resizeEvent(e);
    const int w = width();
    // At a width of 300, right is 180: the texts are 176 wide and the boxes start at 180, 118
    // wide.
    const int right = 6 * w / 10;
    state_->setGeometry(2, 4, right - 4, 30);
    rssi_->setGeometry(2, 38, right - 4, 18);
    afc_->setGeometry(2, 60, right - 4, 18);
    crcOk_->setGeometry(right, 4, w - right - 2, 18);
    sync_->setGeometry(right, 30, w - right - 2, 18);
    lock_->setGeometry(right, 56, w - right - 2, 18);
}

} // namespace vnt::qx6546

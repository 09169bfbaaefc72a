/*
 * Polls the radio's status registers and shows them as a state text, an RSSI text and four
 * indicator boxes. A poll runs in three steps: StartPoll takes the dBm choice from its box, the
 * function it returns reads the chip, and the function that one returns updates the widgets.
 * EnableControls sets the flag that PollingAllowed reports, so polling is allowed only in the idle
 * and simple test states.
 */
#include "plugins/ieee802154-soc2/ui/pages/qx6593readouts.h"

#include <QCheckBox>
#include <QLabel>
#include <initializer_list>

#include "plugins/ieee802154-soc2/core/calc/testpanels.h"
#include "plugins/ieee802154-soc2/core/regtable/qx6593regtable.h"
#include "plugins/ieee802154/core/status.h"
#include "plugins/kit/shell/panelprotocol.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6593 {

namespace {
struct Indicator {
    const char* text;
    std::uint8_t fsmstat1Bit;
};
// The order matches indicators_, which the constructor and the poll index in step with this table.
// An FSMSTAT1 value of 0x50 checks FIFOP and CCA and clears the other two.
constexpr Indicator kIndicators[4] = {{"FIFO", 0x80}, {"FIFOP", 0x40}, {"CCA", 0x10}, {"LOCK", 0x04}};
} // namespace

CQx6593Readouts::CQx6593Readouts(CPluginMainDlg* window, QWidget* parent)
    : CStatusReadouts(window, parent), state_(new QLabel(QStringLiteral("FSM State: 0"), this)),
      rssi_(new QLabel(QStringLiteral("RSSI: 0 dBm"), this)), dbm_(new QCheckBox(QStringLiteral("dBm"), this))
{
    state_->setObjectName(QStringLiteral("state6166"));
    rssi_->setObjectName(QStringLiteral("rssi6074"));
    dbm_->setChecked(true);
    for (std::size_t i = 0; i < indicators_.size(); ++i) {
        // A box the user cannot change: it shows a status bit.
        auto* box = new QCheckBox(QString::fromLatin1(kIndicators[i].text), this);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
        indicators_[i] = box;
    }
}

CStatusReadouts::ChipRead CQx6593Readouts::StartPoll()
{
    const bool dbm = dbm_->isChecked();
    // This part touches only the chip reader and captured values, leaving widgets to the function
    // it returns. Because dbm is captured, toggling the box during a poll counts from the next
    // one.
    return [this, dbm](const StatusPollReader& chip) -> Show {
        // A register that cannot be read counts as 0.
        const auto read = [&chip](std::uint16_t address) {
            std::uint32_t v = 0;
            if (!chip.ReadRegister(address, &v))
                v = 0;
            return static_cast<std::uint8_t>(v);
        };
        const std::uint8_t fsmstat0 = read(REG_FSMSTAT0);
        const std::uint8_t rssistat = read(REG_RSSISTAT);
        // RSSI is read only while it is valid.
        const std::uint8_t rssi = (rssistat & 0x01) != 0 ? read(REG_RSSI) : 0;
        const std::uint8_t fsmstat1 = read(REG_FSMSTAT1);
        return [this, dbm, fsmstat0, rssistat, rssi, fsmstat1] {
            // The mask keeps the low six bits, so 0xC6 is looked up as state 6.
            state_->setText(
                QString::fromStdString("FSM state:\n" + GetFieldOptionText16(Window()->GetRegisterTable(), REG_FSMSTAT0,
                                                                             kFsmStateField, fsmstat0 & 0x3F)));
            rssi_->setText(QString::fromStdString(ieee802154::RssiStatusText(rssistat, rssi, dbm, kRssiOffset)));
            for (std::size_t i = 0; i < indicators_.size(); ++i)
                indicators_[i]->setChecked((fsmstat1 & kIndicators[i].fsmstat1Bit) != 0);
        };
    };
}

void CQx6593Readouts::EnableControls(int uiState)
{
    live_ = uiState == UI_STATE_IDLE || uiState == UI_STATE_SIMPLE_TEST;
    // Outside those states the readouts keep their last values, greyed.
    for (QWidget* w : std::initializer_list<QWidget*>{state_, rssi_, dbm_})
        w->setEnabled(live_);
    for (QCheckBox* box : indicators_)
        box->setEnabled(live_);
}

void CQx6593Readouts::resizeEvent(QResizeEvent* e)
{
    CStatusReadouts::resizeEvent(e);
    const int w = width();
    // The left 70 percent holds the texts and the rest the indicators: a width of 200 puts the
    // boxes at x 140, 60 wide. The last box ends at y 80, within the 84 of AreaHeight.
    const int right = 7 * w / 10;
    state_->setGeometry(2, 8, right - 4, 30);
    dbm_->setGeometry(2, 42, 48, 16);
    rssi_->setGeometry(54, 42, right - 56, 16);
    for (std::size_t i = 0; i < indicators_.size(); ++i)
        indicators_[i]->setGeometry(right, 4 + 20 * static_cast<int>(i), w - right, 16);
}

} // namespace vnt::qx6593

/*
 * Polls the radio's status and shows it as two texts and four check boxes. StartPoll copies the
 * dBm choice and returns a reading step, which fetches the registers and returns a show step
 * holding the plain values; of the two, only the show step touches widgets. EnableControls turns
 * the UI state into live_, which both greys the controls and answers PollingAllowed.
 */
#include "plugins/ieee802154-soc/ui/pages/socreadouts.h"

#include <QCheckBox>
#include <QLabel>
#include <initializer_list>

#include "plugins/ieee802154-soc/core/calc/normalviewcalc.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::ieee802154soc {

namespace {
// A box the user cannot change: it shows a status bit.
QCheckBox* Indicator(const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    // Mouse and focus are refused instead of disabling the box, so that its enabled look stays
    // free to show whether the readouts are live.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}
} // namespace

CSocReadouts::CSocReadouts(CPluginMainDlg* window, QWidget* parent, const SocRadio& radio)
    : CStatusReadouts(window, parent), radio_(radio), state_(new QLabel(QStringLiteral("FSM State: 0"), this)),
      rssi_(new QLabel(QStringLiteral("RSSI: 0 dBm"), this)), dbm_(new QCheckBox(QStringLiteral("dBm"), this)),
      cca_(Indicator(QStringLiteral("CCA"), this)), fifo_(Indicator(QStringLiteral("FIFO"), this)),
      fifop_(Indicator(QStringLiteral("FIFOP"), this)), lock_(new QCheckBox(QStringLiteral("LOCK"), this))
{
    state_->setObjectName(QStringLiteral("state6166"));
    rssi_->setObjectName(QStringLiteral("rssi6074"));
}

CStatusReadouts::ChipRead CSocReadouts::StartPoll()
{
    // Read here because the reading step must not touch widgets; a change of the box shows with
    // the next poll.
    const bool dbm = dbm_->isChecked();
    return [this, dbm](const StatusPollReader& chip) -> Show {
        // A register that cannot be read counts as 0.
        auto read = [&chip](std::uint16_t address) {
            std::uint32_t v = 0;
            if (!chip.ReadRegister(address, &v))
                v = 0;
            return v;
        };
        const std::uint32_t fsmstate = read(radio_.fsmstate);
        const std::uint32_t rssil = read(radio_.rssil);
        const std::uint32_t status = read(radio_.rfstatus);
        const std::uint32_t fsctrlh = read(radio_.fsctrlh);
        // Captured by value: the reading step's locals are gone by the time this step runs.
        return [this, dbm, fsmstate, rssil, status, fsctrlh] {
            state_->setText(QString::fromLatin1(FsmStateText(Window()->GetRegisterTable(), radio_, fsmstate).c_str()));
            rssi_->setText(QString::fromLatin1(ieee802154soc::RssiText(rssil, dbm, radio_).c_str()));
            // A status of 0x09 checks FIFO and CCA and clears FIFOP.
            fifo_->setChecked((status & 0x08) != 0);
            fifop_->setChecked((status & 0x04) != 0);
            cca_->setChecked((status & 0x01) != 0);
            lock_->setChecked((fsctrlh & 0x04) != 0);
        };
    };
}

void CSocReadouts::EnableControls(int uiState)
{
    // Starts out false, so nothing is polled until EnableControls has been called with one of
    // these two states.
    live_ = uiState == UI_STATE_IDLE || uiState == UI_STATE_SIMPLE_TEST;
    // Outside those states the readouts keep their last values, greyed.
    for (QWidget* w : std::initializer_list<QWidget*>{cca_, state_, rssi_, fifo_, lock_, fifop_, dbm_})
        w->setEnabled(live_);
}

bool CSocReadouts::PollingAllowed() const
{
    return live_;
}

void CSocReadouts::resizeEvent(QResizeEvent* e)
{
    CStatusReadouts::resizeEvent(e);
    const int w = width();
    const int b = 0;
    // Check boxes as high as their text, the state clear of the column on the right.
    state_->setGeometry(2, b + 8, 7 * w / 10 - 4, 26);
    // The right column starts at seven tenths of the width: with w = 200 it runs from 140 for 58
    // pixels, and the state text ends at 138.
    fifo_->setGeometry(7 * w / 10, b + 21, w - 2 - 7 * w / 10, 16);
    dbm_->setGeometry(2, b + 42, 46, 16);
    rssi_->setGeometry(50, b + 42, 80, 26);
    fifop_->setGeometry(7 * w / 10, b + 42, w - 2 - 7 * w / 10, 16);
    cca_->setGeometry(2, b + 63, 46, 16);
    lock_->setGeometry(7 * w / 10, b + 63, w - 2 - 7 * w / 10, 16);
}

} // namespace vnt::ieee802154soc

#pragma once
// The 802.15.4 SoC's live readouts in the status panel: the radio's state machine state, the RSSI
// (raw or in dBm with the radio's offset), the FIFO, FIFOP and CCA bits of RFSTATUS and the PLL
// lock. Four register reads per poll.
#include "plugins/ieee802154-soc/core/calc/socradio.h"
#include "plugins/kit/shell/chipstatuspanel.h"

class QCheckBox;
class QLabel;

namespace vnt::ieee802154soc {

class CSocReadouts final : public CStatusReadouts {
    Q_OBJECT
public:
    CSocReadouts(CPluginMainDlg* window, QWidget* parent, const SocRadio& radio);

    int AreaHeight() const override { return 84; }
    ChipRead StartPoll() override;
    void EnableControls(int uiState) override;
    bool PollingAllowed() const override;

    QLabel* StateText() const { return state_; }
    QLabel* RssiText() const { return rssi_; }
    QCheckBox* DbmBox() const { return dbm_; }
    QCheckBox* CcaBox() const { return cca_; }
    QCheckBox* FifoBox() const { return fifo_; }
    QCheckBox* FifopBox() const { return fifop_; }
    QCheckBox* LockBox() const { return lock_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    const SocRadio& radio_;
    QLabel* state_;
    QLabel* rssi_;
    QCheckBox* dbm_;
    QCheckBox* cca_;
    QCheckBox* fifo_;
    QCheckBox* fifop_;
    QCheckBox* lock_;
    bool live_ = false;
};

} // namespace vnt::ieee802154soc

#pragma once
// The QX6593/QX6597 readouts in the status panel: the radio's state machine state from FSMSTAT0,
// the RSSI (raw or in dBm, "NV" while not valid) and the FIFO, FIFOP, CCA and LOCK bits of
// FSMSTAT1.
#include "plugins/kit/shell/chipstatuspanel.h"

class QCheckBox;
class QLabel;

namespace vnt::qx6593 {

class CQx6593Readouts final : public CStatusReadouts {
    Q_OBJECT
public:
    CQx6593Readouts(CPluginMainDlg* window, QWidget* parent);

    int AreaHeight() const override { return 84; }
    ChipRead StartPoll() override;
    void EnableControls(int uiState) override;
    bool PollingAllowed() const override { return live_; }

    QLabel* StateText() const { return state_; }
    QLabel* RssiText() const { return rssi_; }
    QCheckBox* DbmBox() const { return dbm_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QLabel* state_;
    QLabel* rssi_;
    QCheckBox* dbm_;
    // FIFO, FIFOP, CCA, LOCK.
    std::array<QCheckBox*, 4> indicators_{};
    bool live_ = false;
};

} // namespace vnt::qx6593

#pragma once
// The QX6559's live readouts in the status panel: the radio's state machine state, the RSSI (raw or
// with the offset of -45 dB), and the CCA, FIFO and FIFOP pins and the PLL lock. Read with one
// register batch and one memory-map byte per poll.
#include "plugins/kit/shell/chipstatuspanel.h"

class QCheckBox;
class QLabel;

namespace vnt::qx6559 {

class CQx6559Readouts final : public CStatusReadouts {
    Q_OBJECT
public:
    CQx6559Readouts(CPluginMainDlg* window, QWidget* parent);

    int AreaHeight() const override { return 84; }
    ChipRead StartPoll() override;
    // The seven readouts are live in UI states 1 and 3 only.
    void EnableControls(int uiState) override;
    bool PollingAllowed() const override;
    // "Never" keeps the last values shown.
    bool FollowRefreshesWhenNotPolling() const override { return false; }

    QLabel* StateText() const { return state_; }
    QLabel* RssiText() const { return rssi_; }
    QCheckBox* OffsetBox() const { return offset_; }
    QCheckBox* CcaBox() const { return cca_; }
    QCheckBox* FifoBox() const { return fifo_; }
    QCheckBox* FifopBox() const { return fifop_; }
    QCheckBox* LockBox() const { return lock_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QLabel* state_;
    QLabel* rssi_;
    QCheckBox* offset_;
    QCheckBox* cca_;
    QCheckBox* fifo_;
    QCheckBox* fifop_;
    QCheckBox* lock_;
};

} // namespace vnt::qx6559

#pragma once
// The QX6592's status readouts between the register tree and the help box: the radio state, the
// RSSI (raw or in dBm), the LOCK indicator and the FIFO, FIFOP and CCA boxes. The first poll is
// the board link's watchdog: a chip that does not answer it closes the window.
#include <QCheckBox>
#include <QLabel>

#include "plugins/kit/shell/chipstatuspanel.h"

namespace vnt::qx6592 {

class CQx6592Readouts final : public CStatusReadouts {
    Q_OBJECT
public:
    CQx6592Readouts(CPluginMainDlg* window, QWidget* parent);

    int AreaHeight() const override { return 80; }
    ChipRead StartPoll() override;
    void EnableControls(int uiState) override;
    bool PollingAllowed() const override;

    QLabel* FsmText() const { return fsm_; }
    QLabel* RssiLabel() const { return rssi_; }
    QCheckBox* DbmBox() const { return dBm_; }
    QCheckBox* LockBox() const { return lock_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QLabel* fsm_;
    QLabel* rssi_;
    QCheckBox* dBm_;
    QCheckBox* fifo_;
    QCheckBox* fifop_;
    QCheckBox* lock_;
    QCheckBox* cca_;
    bool firstPoll_ = true;
    bool live_ = false;
};

} // namespace vnt::qx6592

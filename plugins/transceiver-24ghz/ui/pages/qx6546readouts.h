#pragma once
// The QX6546's live readouts in the status panel: the state machine state, RSSI, the frequency
// offset and the CRC OK, sync and lock indicators, read with one list of five register reads.
#include "plugins/kit/shell/chipstatuspanel.h"

class QCheckBox;
class QLabel;

namespace vnt::qx6546 {

class CQx6546Readouts final : public CStatusReadouts {
    Q_OBJECT
public:
    CQx6546Readouts(CPluginMainDlg* window, QWidget* parent);

    int AreaHeight() const override { return 84; }
    // A failed read leaves every readout as it was.
    ChipRead StartPoll() override;
    void EnableControls(int uiState) override;
    bool PollingAllowed() const override;

    QLabel* StateText() const { return state_; }
    QLabel* RssiText() const { return rssi_; }
    QLabel* AfcText() const { return afc_; }
    QCheckBox* CrcOkBox() const { return crcOk_; }
    QCheckBox* SyncBox() const { return sync_; }
    QCheckBox* LockBox() const { return lock_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QLabel* state_;
    QLabel* rssi_;
    QLabel* afc_;
    QCheckBox* crcOk_;
    QCheckBox* sync_;
    QCheckBox* lock_;
};

} // namespace vnt::qx6546

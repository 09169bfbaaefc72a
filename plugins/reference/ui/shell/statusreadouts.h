#pragma once
// The reference family's readouts in the status panel: occupied bandwidth, RSSI, CRC OK, lock,
// radio state and frequency offset, polled from the chip. The first poll after the window opened
// also finds a board that does not answer and closes the window then.
#include <QString>
#include <cstdint>

#include "plugins/kit/shell/chipstatuspanel.h"

struct CNormalViewSettings;
class QCheckBox;
class QLabel;

class CReferenceStatusReadouts : public CStatusReadouts {
    Q_OBJECT
public:
    // Status registers read by a poll.
    static constexpr std::uint32_t kFreqEst = 0x32;
    static constexpr std::uint32_t kRssi = 0x34;
    static constexpr std::uint32_t kMarcState = 0x35;
    static constexpr std::uint32_t kPktStatus = 0x38;
    static constexpr int kAreaHeight = 105;

    CReferenceStatusReadouts(CPluginMainDlg* window, CChipStatusPanel* panel);

    int AreaHeight() const override { return kAreaHeight; }
    void Read() override;
    void EnableControls(int uiState) override;
    // While a simple test runs "CRC OK" is left alone.
    void SetTestMode(int mode) override;
    bool PollingAllowed() const override;

    // The readouts' texts from the settings and register values.
    static QString ObwText(const CNormalViewSettings& settings);
    static QString RssiText(std::uint32_t rssiRegister, int rssiOffset);
    static QString FrequencyOffsetText(std::uint32_t freqEstRegister, double xtalMHz);

    QLabel* FreqOffsetText() const { return freqOff_; }
    QLabel* MarcStateText() const { return marcState_; }
    QLabel* ObwText() const { return obw_; }
    QLabel* RssiText() const { return rssi_; }
    QCheckBox* SyncRxBox() const { return syncRx_; }
    QCheckBox* LockBox() const { return lock_; }
    QCheckBox* CrcOkBox() const { return crcOk_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void LayoutReadouts();

    CChipStatusPanel* panel_;
    QLabel* freqOff_ = nullptr;
    QLabel* marcState_ = nullptr;
    QLabel* obw_ = nullptr;
    QLabel* rssi_ = nullptr;
    QCheckBox* syncRx_ = nullptr;
    QCheckBox* lock_ = nullptr;
    QCheckBox* crcOk_ = nullptr;
    bool commErrorArmed = true;
    int testMode = 0;
};

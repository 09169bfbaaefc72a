#pragma once
// The status panel's readouts of the packet-radio families: occupied bandwidth, RSSI, CRC OK,
// lock, radio state and frequency offset, polled from the chip. What differs between families is
// data (where the four status registers lie, whether the first poll checks that the board
// answers) and where the Normal View's values come from.
#include <QString>
#include <cstdint>

#include "plugins/kit/shell/chipstatuspanel.h"

class QCheckBox;
class QLabel;

struct RadioReadoutRegisters {
    std::uint32_t freqEst;
    std::uint32_t rssi;
    std::uint32_t marcState; // its MARC_STATE[4:0] field names the state
    std::uint32_t pktStatus;
};

// The Normal View's values the texts are computed from.
struct RadioReadoutInputs {
    int modulation = 0;     // 0 2-FSK, 1 GFSK, 7 MSK; others have no bandwidth formula
    double deviation = 0.0; // kHz
    double dataRate = 0.0;  // kBaud
    double xtalMHz = 0.0;
    int rssiOffset = 0; // dB
};

class CRadioStatusReadouts : public CStatusReadouts {
    Q_OBJECT
public:
    static constexpr int kAreaHeight = 105;

    // checkFirstPoll: a radio state the first poll cannot read means the board does not answer;
    // the panel then reports it and the window closes. receiverRows: the frequency offset, RSSI and
    // CRC OK rows are shown and polled (a chip without a receiver has MARCSTATE, OBW and Lock only).
    CRadioStatusReadouts(IPluginWindow* window, CChipStatusPanel* panel, const RadioReadoutRegisters& registers,
                         bool checkFirstPoll, bool receiverRows = true);

    int AreaHeight() const override { return kAreaHeight; }
    ChipRead StartPoll() override;
    void EnableControls(int uiState) override;
    // While a simple test runs "CRC OK" is left alone.
    void SetTestMode(int mode) override;
    bool PollingAllowed() const override;

    // The readouts' texts from the settings and register values.
    static QString ObwText(int modulation, double deviation, double dataRate);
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
    virtual RadioReadoutInputs Inputs() const = 0;
    void resizeEvent(QResizeEvent* e) override;

private:
    void LayoutReadouts();

    CChipStatusPanel* panel_;
    RadioReadoutRegisters registers_;
    QLabel* freqOff_ = nullptr;
    QLabel* marcState_ = nullptr;
    QLabel* obw_ = nullptr;
    QLabel* rssi_ = nullptr;
    QCheckBox* syncRx_ = nullptr;
    QCheckBox* lock_ = nullptr;
    QCheckBox* crcOk_ = nullptr;
    bool commErrorArmed;
    bool receiverRows_;
    int testMode = 0;
};

#pragma once
// The window's left pane: every register and bit field of the chip in a tree with the values last
// read, a help box for the selected item, and live readouts polled from the chip on a timer
// (occupied bandwidth, RSSI, CRC OK, lock, radio state, frequency offset). The first poll after the
// panel is made also finds a board that does not answer and closes the window then.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

struct CNormalViewSettings;

class CPluginMainDlg;
class CRegisterTree;
class CColorMultiLineEdit;
class QCheckBox;
class QFrame;
class QLabel;
namespace vnt::ui {
class Timer;
}

class CChipStatusPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPollTimerId = 6001;
    // Status registers read by a poll.
    static constexpr std::uint32_t kFreqEst = 0x32;
    static constexpr std::uint32_t kRssi = 0x34;
    static constexpr std::uint32_t kMarcState = 0x35;
    static constexpr std::uint32_t kPktStatus = 0x38;

    explicit CChipStatusPanel(CPluginMainDlg* mainDlg, QWidget* parent = nullptr);
    ~CChipStatusPanel() override;

    // Fills the tree and reads all registers once; polling stays off until EnableControls.
    void OnInitDialog();
    // values: 256 entries indexed by address. With polling off the readouts are read at once too.
    void UpdateFromShadow(const std::uint32_t* values);
    void SetPollInterval(std::uint32_t ms);
    void SetPollTimer(std::uint32_t ms);
    void EnableControls(int uiState);
    // 1 simple RX running, 2 simple TX running, 0 otherwise; while nonzero "CRC OK" is left alone.
    void SetTestMode(int mode);
    void ReadStatusValues();

    // The readouts' texts from the settings and register values.
    static QString ObwText(const CNormalViewSettings& settings);
    static QString RssiText(std::uint32_t rssiRegister, int rssiOffset);
    static QString FrequencyOffsetText(std::uint32_t freqEstRegister, double xtalMHz);

    std::uint32_t GetPollInterval() const { return pollInterval; }
    vnt::ui::Timer* PollTimer() const { return pollTimer_.get(); }
    int GetTestMode() const { return testMode; }
    CRegisterTree* Tree() const { return tree_; }
    CColorMultiLineEdit* HelpBox() const { return help_; }
    QLabel* FreqOffsetText() const { return freqOff_; }
    QLabel* MarcStateText() const { return marcState_; }
    QLabel* ObwText() const { return obw_; }
    QLabel* RssiText() const { return rssi_; }
    QCheckBox* SyncRxBox() const { return syncRx_; }
    QCheckBox* LockBox() const { return lock_; }
    QCheckBox* CrcOkBox() const { return crcOk_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void LayoutPanel();

    CPluginMainDlg* mainDlg_;
    QLabel* title_ = nullptr;
    QLabel* freqOff_ = nullptr;
    QLabel* marcState_ = nullptr;
    QLabel* obw_ = nullptr;
    QLabel* rssi_ = nullptr;
    QCheckBox* syncRx_ = nullptr;
    QCheckBox* lock_ = nullptr;
    QCheckBox* crcOk_ = nullptr;
    QFrame* separator_ = nullptr;
    CColorMultiLineEdit* help_ = nullptr;
    CRegisterTree* tree_ = nullptr;
    std::unique_ptr<vnt::ui::Timer> pollTimer_;
    std::uint32_t pollInterval = 100;
    bool commErrorArmed = true;
    int testMode = 0;
};

#pragma once
// The "Packet TX" test: configures the radio as a packet transmitter from the Normal View's
// register block and its own packet settings and has the board send a number of packets, each
// with the same random, text or hex payload (optionally behind an address byte), on a worker
// thread paced by data rate, length, chip and the window's packet TX speed.
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "plugins/kit/jobs/testjob.h"
#include "plugins/kit/shell/panelprotocol.h"
#include "plugins/subghz/ui/packettests/packettestcalc.h"
#include "plugins/subghz/ui/packettests/testpanelcommon.h"

class CAutoWidthComboBox;
class CColorEdit;
class CColorMultiLineEdit;
class CPanelHelpTips;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

class CPacketTxPanel : public CPluginPanel {
    Q_OBJECT
public:
    explicit CPacketTxPanel(IPluginWindow* mainDlg, QWidget* parent = nullptr);
    ~CPacketTxPanel() override;

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    std::size_t SettingsSize() const override { return CPacketTxSettings::kSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    void SaveSettings(CPacketTxSettings& out) const;
    void LoadSettings(const CPacketTxSettings& in);
    void EnableControls(int uiState) override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    bool IsStopped() const override { return stopped_.load(); }
    void StopTest() override;

    void OnStart();
    void OnStop();
    void OnInitialize();
    void OnRandom();
    void OnText();
    void OnHex();
    void UpdatePacketLength();

    CAutoWidthComboBox* PreambleList() const { return preamble_; }
    CAutoWidthComboBox* SyncList() const { return sync_; }
    CAutoWidthComboBox* LengthConfigList() const { return lengthConfig_; }
    CColorEdit* PacketLengthEdit() const { return length_; }
    CColorEdit* PacketCountEdit() const { return count_; }
    CColorEdit* AddressEdit() const { return address_; }
    QCheckBox* AddressBox() const { return addressBox_; }
    QCheckBox* CrcBox() const { return crc_; }
    QCheckBox* FecBox() const { return fec_; }
    QCheckBox* ManualInitBox() const { return manualInit_; }
    QRadioButton* RandomButton() const { return random_; }
    QRadioButton* TextButton() const { return text_; }
    QRadioButton* HexButton() const { return hex_; }
    CColorMultiLineEdit* RandomBox() const { return randomBox_; }
    CColorMultiLineEdit* PayloadEdit() const { return payload_; }
    QPushButton* InitializeButton() const { return initialize_; }
    CColorMultiLineEdit* StatusBox() const { return status_; }
    QPushButton* StartButton() const { return start_; }
    QPushButton* StopButton() const { return stop_; }
    const std::array<std::uint8_t, 256>& RandomData() const { return randomData_; }
    CPanelHelpTips* Help() const { return help_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    // What a family's packet TX sets up differently; the reference chips' by default. The set-up
    // written at the start from the Normal View's page (its block and register addresses).
    virtual vnt::pkt::RegisterWrites StartWrites(const CNormalViewBase& page, std::uint16_t chipId) const;
    // Whether the chip runs the synthesizer calibration before the packet engine starts.
    virtual bool CalibratesAtStart(std::uint16_t chipId, int revision) const;
    // The pause after each packet, and the one before the board is set idle after the last.
    virtual int PauseMs(std::uint16_t chipId, double dataRateKBaud, int packetLength) const;
    virtual std::uint32_t EndPauseMs() const { return 400; }
    // The bytes handed to the chip for each packet of the run.
    virtual std::vector<std::uint8_t> BuildPacket(const CPacketTxSettings& s) const;
    // On the worker: the board set up for the run (the set-up writes unless "Manual init").
    virtual void StartOnBoard(const vnt::pkt::PacketJob& job) const { job.StartOnBoard(); }
    // On the worker: one packet handed to the chip and sent; false when the chip could not place
    // it (the run ends there).
    virtual bool TransmitStep(const vnt::pkt::TestDevice& device, const std::vector<std::uint8_t>& packet,
                              int channel) const;
    // On the worker, after the last packet or a stop: the radio and the board left idle.
    virtual void StopOnBoard(const vnt::pkt::TestDevice& device) const;

    // What a family's packet engine takes: the longest packet, and the characters of payload
    // text the record keeps (a loaded text ends at loadedTextEnd at the latest).
    struct Limits {
        int maxPacketLength = 61;
        std::size_t textLimit = CPacketTxSettings::kPayloadTextMax - 1;
        std::size_t loadedTextEnd = CPacketTxSettings::kPayloadTextMax - 1;
    };
    void SetLimits(const Limits& limits) { limits_ = limits; }
    const std::array<std::uint8_t, 256>& RandomBytes() const { return randomData_; }
    const std::vector<std::uint8_t>& HexBytes() const { return hexData_; }

private:
    struct Job : vnt::pkt::PacketJob {
        int pauseMs = 150;
        std::uint32_t endPauseMs = 400;
        std::vector<std::uint8_t> packet;
    };
    void OnSettingChanged();
    void TransmitLoop(const Job& job, const vnt::kit::TestJob::Context& run);
    void OnWorkerEnded();
    void ShowRandomData();
    void SetPayloadKind(int kind);

    CAutoWidthComboBox* preamble_;
    CAutoWidthComboBox* sync_;
    CAutoWidthComboBox* lengthConfig_;
    CColorEdit* length_;
    CColorEdit* count_;
    CColorEdit* address_;
    QCheckBox* addressBox_;
    QCheckBox* crc_;
    QCheckBox* fec_;
    QCheckBox* manualInit_;
    QRadioButton* random_;
    QRadioButton* text_;
    QRadioButton* hex_;
    CColorMultiLineEdit* randomBox_;
    CColorMultiLineEdit* payload_;
    QPushButton* initialize_;
    CColorMultiLineEdit* status_;
    QPushButton* start_;
    QPushButton* stop_;
    QFrame* separator_;
    std::vector<QLabel*> labels_;
    CPanelHelpTips* help_;

    int payloadKind = -1;
    std::array<std::uint8_t, 256> randomData_{};
    std::vector<std::uint8_t> hexData_;
    bool hexOverflow_ = false; // more hex bytes than a packet takes
    int lengthBase = 10;
    Limits limits_;
    std::array<std::uint8_t, 7> registers_{};
    CPacketTxSettings settings_;

    std::atomic<bool> stopped_{true};
    std::atomic<bool> boardLost_{false};
    vnt::kit::TestJob worker_{this};
    bool loading_ = false;
};

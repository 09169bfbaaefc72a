#pragma once
// The "Packet RX" test: configures the radio as a packet receiver from the Normal View's register
// block and its own packet settings, lets the board firmware collect packets on a worker thread,
// and shows the last payload and running statistics; received packets can be appended to a dump
// file, one line each.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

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
class QTimer;

class CPacketRxPanel : public CPluginPanel {
    Q_OBJECT
public:
    static constexpr int kBufferSize = 260;

    explicit CPacketRxPanel(IPluginWindow* mainDlg, QWidget* parent = nullptr);
    ~CPacketRxPanel() override;

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    std::size_t SettingsSize() const override { return CPacketRxSettings::kSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    void SaveSettings(CPacketRxSettings& out) const;
    void LoadSettings(const CPacketRxSettings& in);
    void EnableControls(int uiState) override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    bool IsStopped() const override { return stopped_.load(); }
    void StopTest() override;

    void OnStart();
    void OnStop();
    void OnBrowse();
    void ShowPacket();

    // The controls, for the window's owner and for tests.
    CAutoWidthComboBox* SyncList() const { return sync_; }
    CAutoWidthComboBox* AddressConfigList() const { return addressConfig_; }
    CAutoWidthComboBox* LengthConfigList() const { return lengthConfig_; }
    CAutoWidthComboBox* ViewFormatList() const { return viewFormat_; }
    CColorEdit* PacketLengthEdit() const { return length_; }
    CColorEdit* PacketCountEdit() const { return count_; }
    CColorEdit* AddressEdit() const { return address_; }
    CColorEdit* DumpFileEdit() const { return dumpFile_; }
    QCheckBox* CrcBox() const { return crc_; }
    QCheckBox* AutoflushBox() const { return autoflush_; }
    QCheckBox* ManualInitBox() const { return manualInit_; }
    QCheckBox* FecBox() const { return fec_; }
    QPushButton* BrowseButton() const { return browse_; }
    QPushButton* StartButton() const { return start_; }
    QPushButton* StopButton() const { return stop_; }
    CColorMultiLineEdit* DataBox() const { return data_; }
    CColorMultiLineEdit* StatisticsBox() const { return statistics_; }
    CPanelHelpTips* Help() const { return help_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    // What a family's packet RX does differently; the reference chips' by default. The set-up
    // written at the start from the Normal View's page (its block and register addresses).
    virtual vnt::pkt::RegisterWrites StartWrites(const CNormalViewBase& page, std::uint16_t chipId) const;
    // Whether the chip runs the synthesizer calibration before the packet engine starts.
    virtual bool CalibratesAtStart(std::uint16_t chipId, int revision) const;
    // On the worker: the board set up for the run (the set-up writes unless "Manual init").
    virtual void StartOnBoard(const vnt::pkt::PacketJob& job) const { job.StartOnBoard(); }
    // On the worker: waits for one packet into buffer (kBufferSize bytes). Nothing when the wait
    // ended without one (a stop, a lost board, a timeout).
    virtual vnt::pkt::ReceivedFrame ReceiveStep(const vnt::pkt::PacketJob& job, std::uint8_t* buffer);
    // On the worker, after the last packet or a stop: the radio and the board left idle.
    virtual void StopOnBoard(const vnt::pkt::TestDevice& device) const;

private:
    struct Job : vnt::pkt::PacketJob {
        int rssiOffset = 0;
    };
    void OnSettingChanged();
    void ReceiveLoop(const Job& job, const vnt::kit::TestJob::Context& run);
    void OnPacket(const std::uint8_t* payload, int length);
    void OnWorkerEnded();
    void CloseDump();
    // Ends a receive the worker waits in (behind the debug probe).
    void CancelWait();
    void JoinWorker();

    CAutoWidthComboBox* sync_;
    CAutoWidthComboBox* addressConfig_;
    CAutoWidthComboBox* lengthConfig_;
    CAutoWidthComboBox* viewFormat_;
    CColorEdit* length_;
    CColorEdit* count_;
    CColorEdit* address_;
    CColorEdit* dumpFile_;
    QCheckBox* crc_;
    QCheckBox* autoflush_;
    QCheckBox* manualInit_;
    QCheckBox* fec_;
    QPushButton* browse_;
    QPushButton* start_;
    QPushButton* stop_;
    CColorMultiLineEdit* data_;
    CColorMultiLineEdit* statistics_;
    QFrame* separator_;
    std::vector<QLabel*> labels_;
    CPanelHelpTips* help_;

    std::array<std::uint8_t, 9> registers_{};
    std::array<std::uint8_t, kBufferSize> buffer_{}; // the last good packet, on the window's side
    int lastLength = 0;
    CPacketRxSettings settings_;
    std::FILE* dump_ = nullptr; // written and closed on the window's thread only

    std::atomic<bool> stopped_{true};
    std::atomic<bool> boardLost_{false};
    CChipAccess* workerChip_ = nullptr;
    QTimer* cancelTimer_ = nullptr;
    vnt::kit::TestJob worker_{this};
    bool loading_ = false;
};

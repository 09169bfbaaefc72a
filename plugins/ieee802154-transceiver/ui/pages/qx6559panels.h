#pragma once
// The QX6559 Normal View's three test panels: TX test modes (a continuous carrier or modulated
// spectrum), Packet RX (the board captures frames; a worker decodes them) and Packet TX (one frame
// per tick of the window's packet interval).
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "framework/controls/coloredit.h"
#include "plugins/ieee802154-transceiver/core/calc/qx6559calc.h"
#include "plugins/ieee802154-transceiver/core/calc/qx6559records.h"
#include "plugins/ieee802154/core/capture.h"
#include "plugins/ieee802154/core/fifo.h"
#include "plugins/ieee802154/core/txframe.h"
#include "plugins/ieee802154/ui/txtestmodecontrols.h"
#include "plugins/kit/jobs/testjob.h"
#include "plugins/kit/shell/panelprotocol.h"

class CChipAccess;

namespace vnt::ui {
class Timer;
}

namespace vnt::qx6559 {

class CQx6559NormalView;

// What the Normal View asks of its test panels beyond the panel protocol.
class CQx6559TestPanel : public CPluginPanel {
    Q_OBJECT
public:
    CQx6559TestPanel(CPluginMainDlg* window, CQx6559NormalView* normalView, QWidget* parent);
    // The registers the panel's test sets, for "Copy settings" and "Reset and write"; valid after
    // a PrepareRegisters that returned true.
    virtual std::vector<ieee802154::RegisterWrite> PanelRegisters() const { return {}; }
    // A running test never keeps the QX6559 window open: its close stops the test (StopTest).
    bool IsStopped() const override { return true; }

protected:
    CQx6559NormalView* normalView_;
};

class CTxTestModePanel final : public CQx6559TestPanel {
    Q_OBJECT
public:
    CTxTestModePanel(CPluginMainDlg* window, CQx6559NormalView* normalView, QWidget* parent);

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    std::size_t SettingsSize() const override { return kTxTestModeRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    void EnableControls(int uiState) override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    std::vector<ieee802154::RegisterWrite> PanelRegisters() const override;

    void OnStart();
    void OnStop();

    QComboBox* ModeList() const { return controls_.ModeList(); }
    CColorMultiLineEdit* Preview() const { return controls_.Preview(); }
    QPushButton* StartButton() const { return controls_.StartButton(); }
    QPushButton* StopButton() const { return controls_.StopButton(); }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    ieee802154::CTxTestModeControls controls_;
    TxTestModeValues values_{0x000C, 0x1800};
    bool valid_ = false;
};

class CQx6559PacketRxPanel final : public CQx6559TestPanel {
    Q_OBJECT
public:
    CQx6559PacketRxPanel(CPluginMainDlg* window, CQx6559NormalView* normalView, QWidget* parent);
    ~CQx6559PacketRxPanel() override;

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    std::size_t SettingsSize() const override { return kPacketRxRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    void EnableControls(int uiState) override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    std::vector<ieee802154::RegisterWrite> PanelRegisters() const override;
    // Stops the worker, ends the board's pending read, joins the worker and closes the dump file
    // (the window's close, a lost board, a board that must no longer be used).
    void StopTest() override;

    void OnStart();
    // Asks the worker to stop and ends the board's pending read; the test ends on the window's
    // thread once the worker has sent its stop (OnRunEnded).
    void OnStop();
    void AskToStop() override { OnStop(); }
    bool IsRunning() const { return job_.IsRunning(); }
    int Received() const { return received_.load(); }
    int CrcErrors() const { return crcErrors_.load(); }

    CColorEdit* PayloadEdit() const { return payload_; }
    CColorEdit* CountEdit() const { return count_; }
    QComboBox* FormatList() const { return format_; }
    QCheckBox* ManualInitBox() const { return manualInit_; }
    CColorEdit* DumpFileEdit() const { return dumpFile_; }
    CColorMultiLineEdit* StatusBox() const { return status_; }
    CColorMultiLineEdit* ReceivedBox() const { return received_box_; }
    QPushButton* StartButton() const { return start_; }
    QPushButton* StopButton() const { return stop_; }
    QPushButton* BrowseButton() const { return browse_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // Once the start's writes are done: the test's state and the receiver.
    void StartReceiver();
    // The receiver's board side: the capture's start, its records and its stop.
    void ReceiveLoop(const vnt::kit::TestJob::Context& ctx, CChipAccess* chip, int board, std::uint8_t channel);
    void OnRunEnded();
    void AbortCapture() const;
    // On the window's thread: shows and dumps the frames the worker has decoded so far.
    void DrainFrames();
    void ShowPacket(const ieee802154::CapturedFrame& frame);
    void OnTimer();
    void OnBrowse();

    CColorEdit* payload_;
    CColorEdit* count_;
    QComboBox* format_;
    QCheckBox* manualInit_;
    CColorEdit* dumpFile_;
    QPushButton* browse_;
    CColorMultiLineEdit* status_;
    CColorMultiLineEdit* received_box_;
    QPushButton* start_;
    QPushButton* stop_;
    QFrame* upper_;
    QFrame* lower_;
    bool valid_ = false;
    std::uint8_t channel_ = 11;

    // What the worker shares with the window's thread.
    int board_ = -1;
    std::atomic<int> received_{0};
    std::atomic<int> good_{0};
    std::atomic<int> crcErrors_{0};
    std::atomic<long long> rssiSum_{0};
    std::mutex framesLock_;
    std::vector<ieee802154::CapturedFrame> frames_;
    // Window thread only.
    std::FILE* dump_ = nullptr;
    ieee802154::LastFrame lastFrame_{};
    std::unique_ptr<vnt::ui::Timer> timer_;
    int expected_ = 0;
    int lastShown_ = -1;
    int ticksSinceText_ = 0;
    // Last: joined before the rest of the panel goes.
    vnt::kit::TestJob job_{this};
};

class CQx6559PacketTxPanel final : public CQx6559TestPanel {
    Q_OBJECT
public:
    CQx6559PacketTxPanel(CPluginMainDlg* window, CQx6559NormalView* normalView, QWidget* parent);
    ~CQx6559PacketTxPanel() override;

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    std::size_t SettingsSize() const override { return kPacketTxRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    void EnableControls(int uiState) override;
    void StopTest() override;

    void OnStart();
    void OnStop();
    void OnInitialize();
    void SetSource(int source);
    bool IsRunning() const;
    int Sent() const { return packetNumber_; }

    CColorEdit* SizeEdit() const { return size_; }
    CColorEdit* CountEdit() const { return count_; }
    CColorEdit* PayloadEdit() const { return payload_; }
    QCheckBox* CompliantBox() const { return compliant_; }
    QCheckBox* ManualInitBox() const { return manualInit_; }
    CColorMultiLineEdit* StatusBox() const { return status_; }
    QPushButton* StartButton() const { return start_; }
    QPushButton* StopButton() const { return stop_; }
    QRadioButton* SourceButton(int source) const { return sources_[static_cast<std::size_t>(source)]; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void OnChangePayload();
    void OnTick();
    void FinishFrame();
    void ShowRandomData(int count);

    QCheckBox* compliant_;
    QCheckBox* manualInit_;
    QPushButton* initialize_;
    CColorEdit* payload_;
    QLineEdit* random_;
    CColorMultiLineEdit* status_;
    CColorEdit* size_;
    CColorEdit* count_;
    std::array<QRadioButton*, 3> sources_{};
    QPushButton* start_;
    QPushButton* stop_;
    QFrame* upper_;
    QFrame* lower_;
    int source_ = 0;
    std::array<std::uint8_t, ieee802154::kRandomDataSize> randomData_{};
    std::array<std::uint8_t, ieee802154::kHexDataSize> hexData_{};
    bool valid_ = false;

    // A run: frames on the packet timer, each finished after its pause on the window's clock.
    std::unique_ptr<vnt::ui::Timer> tick_;
    std::unique_ptr<vnt::ui::Timer> pause_;
    std::vector<std::uint8_t> payloadBytes_;
    bool compliantRun_ = false;
    int packetNumber_ = 0;
    int countRun_ = 0;
    bool pausing_ = false;
    bool tickDue_ = false;
    bool stopping_ = false;
};

} // namespace vnt::qx6559

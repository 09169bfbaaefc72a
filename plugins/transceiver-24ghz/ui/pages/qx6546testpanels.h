#pragma once
// The QX6546 Normal View's test panels: Simple RX and Simple TX (continuous, unbuffered), Packet RX
// and Packet TX (the board's FPGA buffers the packets; both paced by window timers whose ticks
// their test job's worker serves), FH Network and Hop Sequence (a worker steps the chip's hop
// generator). Board exchanges run off the GUI thread, on the window's job or the panel's test job,
// under the board's lock.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/controls/coloredit.h"
#include "plugins/kit/jobs/testjob.h"
#include "plugins/kit/shell/panelprotocol.h"
#include "plugins/transceiver-24ghz/core/calc/qx6546calc.h"
#include "plugins/transceiver-24ghz/core/net/fhframes.h"
#include "plugins/transceiver-24ghz/ui/family/qx6546board.h"

class CChipAccess;
class CListCtrlEx;
class QLabel;
namespace vnt::ui {
class Timer;
}

namespace vnt::qx6546 {

class CQx6546NormalView;

// A window timer's ticks handed to a test's worker, which serves each with one board exchange: a
// tick that falls due while the worker still serves the last one follows it at once, so a slow
// board never piles ticks up and the window's thread never waits for it.
class TickHandOver {
public:
    // Window's thread.
    void Give()
    {
        {
            const std::lock_guard<std::mutex> lock(lock_);
            due_ = true;
        }
        wake_.notify_all();
    }
    // After the worker's stop was asked for: lets a worker waiting for a tick see it.
    void Wake()
    {
        {
            const std::lock_guard<std::mutex> lock(lock_);
        }
        wake_.notify_all();
    }
    void Clear()
    {
        const std::lock_guard<std::mutex> lock(lock_);
        due_ = false;
    }
    // Worker: waits for a tick; false once the run is asked to stop.
    bool Take(const vnt::kit::TestJob::Context& ctx)
    {
        std::unique_lock<std::mutex> lock(lock_);
        wake_.wait(lock, [&] { return due_ || ctx.Stopping(); });
        if (ctx.Stopping())
            return false;
        due_ = false;
        return true;
    }

private:
    std::mutex lock_;
    std::condition_variable wake_;
    bool due_ = false;
};

// What the Normal View asks of its test panels beyond the panel protocol.
class CQx6546TestPanel : public CPluginPanel {
    Q_OBJECT
public:
    CQx6546TestPanel(CPluginMainDlg* window, CQx6546NormalView* normalView, QWidget* parent);
    // The registers the panel adds to "Copy settings" and "Reset and write" (GRMDM holds the Normal
    // View's bits): none when its register list is null (invalid input, or a panel without one).
    // Valid after PrepareRegisters.
    virtual std::optional<std::vector<RegisterWrite>> PanelWrites(std::uint16_t normalViewGrmdm) const = 0;

    CColorMultiLineEdit* Preview() const { return preview_; }

protected:
    // Start and Stop buttons at the bottom, the preview box above them.
    void LayoutBottom(int top);
    void EnableStartStop(int uiState, int runningState);

    CQx6546NormalView* normalView_;
    CColorMultiLineEdit* preview_;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
};

class CSimpleRxPanel final : public CQx6546TestPanel {
    Q_OBJECT
public:
    CSimpleRxPanel(CPluginMainDlg* window, CQx6546NormalView* normalView, QWidget* parent);
    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    void EnableControls(int uiState) override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    std::optional<std::vector<RegisterWrite>> PanelWrites(std::uint16_t normalViewGrmdm) const override;
    void OnStart();
    void OnStop();

protected:
    void resizeEvent(QResizeEvent* e) override;
};

class CSimpleTxPanel final : public CQx6546TestPanel {
    Q_OBJECT
public:
    static constexpr std::size_t kRecordSize = 8;

    CSimpleTxPanel(CPluginMainDlg* window, CQx6546NormalView* normalView, QWidget* parent);
    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    std::size_t SettingsSize() const override { return kRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    void EnableControls(int uiState) override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    std::optional<std::vector<RegisterWrite>> PanelWrites(std::uint16_t normalViewGrmdm) const override;
    void OnStart();
    void OnStop();

    int Source() const { return source_->currentIndex(); }
    bool Unmodulated() const { return unmodulated_->isChecked(); }
    QComboBox* SourceList() const { return source_; }
    QCheckBox* UnmodulatedBox() const { return unmodulated_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void RefreshPreview();

    QComboBox* source_;
    QCheckBox* unmodulated_;
    std::optional<SimpleTxRegisters> regs_;
};

class CPacketRxPanel final : public CQx6546TestPanel {
    Q_OBJECT
public:
    static constexpr std::size_t kRecordSize = 24;

    CPacketRxPanel(CPluginMainDlg* window, CQx6546NormalView* normalView, QWidget* parent);
    ~CPacketRxPanel() override;
    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    std::size_t SettingsSize() const override { return kRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    void EnableControls(int uiState) override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    std::optional<std::vector<RegisterWrite>> PanelWrites(std::uint16_t normalViewGrmdm) const override;
    bool IsStopped() const override;
    // Ends a run without touching the board: the worker stopped and joined, the dump file closed.
    void StopTest() override;
    void AskToStop() override { OnStop(); }
    void OnStart();
    // Asks the worker to send the board the stop and end; the test ends on the window's thread
    // once it has (OnRunEnded).
    void OnStop();

    const RxStatistics& Statistics() const { return stats_; }
    CColorMultiLineEdit* ReceivedBox() const { return received_; }
    CColorEdit* DumpFileEdit() const { return dumpFile_; }
    CColorEdit* CountEdit() const { return count_; }
    QCheckBox* CrcBox() const { return crc_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // A packet the worker fetched, with the chip's packet status read after it.
    struct FetchedPacket {
        std::array<std::uint8_t, 256> bytes{};
        std::uint32_t status = 0;
    };
    // What a run leaves for its end on the window's thread.
    struct RxRunEnd {
        bool silent = false; // the board did not answer a tick's request
        // The registers read after the stop's strobe, over the window's values of the start.
        bool readBack = false;
        std::array<std::uint32_t, 256> values{};
    };

    // Once the start's set-up is done: the worker and the timer.
    void StartReceiver();
    void ReceiveLoop(const vnt::kit::TestJob::Context& ctx, CChipAccess* chip, const ezusb::CEzUsbAccess& board,
                     std::uint32_t expected, RxRunEnd& end);
    // The stop's strobe with its read-back, and the board's stop bytes; on the worker, lock held.
    void SendStop(CChipAccess& chip, const ezusb::CEzUsbAccess& board, RxRunEnd& end) const;
    void OnTimer();
    // Window's thread: counts, dumps and shows the packets the worker has fetched so far.
    void DrainPackets();
    void OnPacket(const FetchedPacket& packet);
    void OnRunEnded(const RxRunEnd& end);
    void ShowPacket();
    void OnBrowse();

    QComboBox* sync_;
    QCheckBox* crc_;
    CColorEdit* maxSize_;
    CColorEdit* count_;
    QCheckBox* manualInit_;
    QComboBox* format_;
    CColorMultiLineEdit* received_;
    CColorEdit* dumpFile_;
    QPushButton* browse_;
    PacketCheck check_;
    std::array<std::uint8_t, 256> buffer_{};
    // A run.
    std::unique_ptr<vnt::ui::Timer> timer_;
    bool starting_ = false;
    bool running_ = false; // from the start until the stop is asked for
    RxStatistics stats_;
    std::uint32_t expected_ = 0;
    bool crcRun_ = true;
    std::FILE* dump_ = nullptr;
    // Shared with the worker.
    TickHandOver ticks_;
    std::atomic<bool> sendStop_{false};
    std::mutex fetchedLock_;
    std::vector<FetchedPacket> fetched_;
    // Last: joined before the rest of the panel goes.
    vnt::kit::TestJob job_{this};
};

class CPacketTxPanel final : public CQx6546TestPanel {
    Q_OBJECT
public:
    static constexpr std::size_t kRecordSize = 328;

    CPacketTxPanel(CPluginMainDlg* window, CQx6546NormalView* normalView, QWidget* parent);
    ~CPacketTxPanel() override;
    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    std::size_t SettingsSize() const override { return kRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    void EnableControls(int uiState) override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    std::optional<std::vector<RegisterWrite>> PanelWrites(std::uint16_t normalViewGrmdm) const override;
    bool IsStopped() const override;
    // Ends a run without touching the board: the worker stopped and joined.
    void StopTest() override;
    void AskToStop() override { OnStop(); }
    void OnStart();
    // Asks the worker to send the board the stop and end; the test ends on the window's thread
    // once it has.
    void OnStop();
    void OnInitialize();
    void SetSource(int source);

    std::uint32_t Sent() const { return sent_; }
    CColorEdit* SizeEdit() const { return size_; }
    CColorEdit* CountEdit() const { return count_; }
    CColorEdit* PayloadEdit() const { return payload_; }
    QRadioButton* SourceButton(int source) const { return sources_[static_cast<std::size_t>(source)]; }
    QComboBox* PreambleList() const { return preamble_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // What the worker sends: the payload settings of the start, fixed for the run.
    struct TxRun {
        int source = PAYLOAD_RANDOM;
        std::uint32_t payloadSize = 0;
        std::array<std::uint8_t, 256> randomData{};
        std::string text;
        std::vector<std::uint8_t> hexData;
        std::uint32_t count = 0;
        std::uint16_t intValue = 0;
        std::uint8_t txMode = 0;
    };

    void StartTransmitter();
    void TransmitLoop(const vnt::kit::TestJob::Context& ctx, CChipAccess* chip, const ezusb::CEzUsbAccess& board,
                      const TxRun& run);
    void OnTick();
    void CheckPayload();
    void ShowRandomData();

    QComboBox* preamble_;
    QComboBox* sync_;
    QCheckBox* crc_;
    CColorEdit* size_;
    CColorEdit* count_;
    QCheckBox* manualInit_;
    std::array<QRadioButton*, 3> sources_{};
    CColorMultiLineEdit* random_;
    QPushButton* initialize_;
    CColorEdit* payload_;
    PacketCheck check_;
    int source_ = PAYLOAD_RANDOM;
    std::uint32_t payloadSize_ = 30;
    std::array<std::uint8_t, 256> randomData_{};
    std::vector<std::uint8_t> hexData_;
    // A run.
    std::unique_ptr<vnt::ui::Timer> tick_;
    bool starting_ = false;
    bool running_ = false; // from the start until the stop is asked for
    std::uint32_t sent_ = 0;
    std::uint32_t countRun_ = 0;
    std::uint8_t txMode_ = 0;
    // Shared with the worker.
    TickHandOver ticks_;
    std::atomic<bool> sendStop_{false};
    // Last: joined before the rest of the panel goes.
    vnt::kit::TestJob job_{this};
};

class CFhNetworkPanel final : public CQx6546TestPanel {
    Q_OBJECT
    // A status request is under way: its report is not shown yet.
    Q_PROPERTY(bool statusPolling READ StatusPolling)
public:
    static constexpr std::size_t kRecordSize = 308;
    static constexpr std::size_t kFolderSize = 302;

    CFhNetworkPanel(CPluginMainDlg* window, CQx6546NormalView* normalView, QWidget* parent);
    ~CFhNetworkPanel() override;
    // No registers: a null list.
    bool PrepareRegisters() override;
    std::size_t SettingsSize() const override { return kRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    // State 0 takes the board off line (0xC8 unless it is lost).
    void EnableControls(int uiState) override;
    bool IsOutsideRegisterList(std::uint32_t) const override { return true; }
    std::optional<std::vector<RegisterWrite>> PanelWrites(std::uint16_t) const override { return std::nullopt; }
    // On line the window does not close.
    bool IsStopped() const override { return !online_; }
    // Takes the board off line and waits for the workers, on this thread: the window frees or
    // replaces the board's access next.
    void StopTest() override;

    // The default record: the board number as the own node when it is one, an empty folder.
    static vnt::io::Bytes DefaultRecord(int boardNumber);

    void OnChooseFolder();
    void OnOnline();
    void OnSendFile();
    void OnAbortSend();
    const fh::NodeRecord& Node(int node) const { return records_[static_cast<std::size_t>(node & 7)]; }

    QComboBox* NodeList() const { return node_; }
    CColorEdit* FolderEdit() const { return folder_; }
    QCheckBox* EnableBox() const { return enable_; }
    CListCtrlEx* Nodes() const { return nodes_; }
    bool SendRunning() const { return sendJob_.IsRunning(); }
    bool StatusPolling() const { return statusJob_.IsRunning(); }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // The firmware's answer to a status request.
    struct StatusReport {
        std::array<std::uint8_t, 36> bytes{};
        bool answered = false;
    };

    // Once the firmware is on line: the receive worker and the status timer.
    void StartNode();
    // The Enable box, the own row and the status timer as off line.
    void LeaveOnlineState();
    bool LeavesNetwork() const;
    // Asks the workers to end; the window's job aborts their pipes until they have and takes the
    // firmware off line, then the panel shows the nodes off line.
    void GoOffline(bool userAsked);
    void ShowOffline(bool userAsked);
    // Stops the workers and the status request: pipes aborted until they have returned, then joined.
    void StopWorkers();
    void OnSent(bool ok);
    void OnReceived(int source, const fh::NodeRecord& received);
    void OnTimer();
    void ShowStatus(const std::uint8_t* report);
    void ShowRows();

    QComboBox* node_;
    QPushButton* chooseFolder_;
    CColorEdit* folder_;
    QCheckBox* enable_;
    QLabel* label_;
    CListCtrlEx* nodes_;
    std::string folderPath_;
    std::unique_ptr<vnt::ui::Timer> statusTimer_;
    // Window thread only.
    std::array<fh::NodeRecord, fh::kNodeCount> records_{};
    int ownNode_ = -1;
    int board_ = -1;
    bool online_ = false;
    bool leaving_ = false; // off line asked for, not shown yet
    // Shared with the send worker.
    std::atomic<bool> abortSend_{false};
    std::atomic<std::uint64_t> sendDone_{0};
    vnt::kit::TestJob sendJob_;
    vnt::kit::TestJob receiveJob_;
    vnt::kit::TestJob statusJob_;
};

class CHopSequencePanel final : public CQx6546TestPanel {
    Q_OBJECT
public:
    static constexpr std::size_t kRecordSize = 16;

    CHopSequencePanel(CPluginMainDlg* window, CQx6546NormalView* normalView, QWidget* parent);
    ~CHopSequencePanel() override;
    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    std::size_t SettingsSize() const override { return kRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    void EnableControls(int uiState) override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    std::optional<std::vector<RegisterWrite>> PanelWrites(std::uint16_t normalViewGrmdm) const override;
    bool IsStopped() const override { return !job_.IsRunning(); }
    void StopTest() override;
    void OnStart();
    void OnStop();

    QComboBox* OrderList() const { return order_; }
    CColorEdit* ValueEdit() const { return value_; }
    CColorEdit* CountEdit() const { return count_; }
    CColorEdit* SpacingEdit() const { return spacing_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // Once the set-up is done: the worker that steps the hops on `board`.
    void StartHops(const ezusb::CEzUsbAccess& board, std::uint32_t hops);

    QComboBox* order_;
    CColorEdit* value_;
    CColorEdit* count_;
    CColorEdit* spacing_;
    HopCheck check_;
    vnt::kit::TestJob job_;
};

} // namespace vnt::qx6546

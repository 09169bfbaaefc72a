#pragma once
// The QX6546 Normal View's test panels: Simple RX and Simple TX (continuous, unbuffered), Packet RX
// and Packet TX (the board's FPGA buffers the packets; both run on window timers), FH Network and
// Hop Sequence (a worker steps the chip's hop generator). Board sequences with pauses run off the
// GUI thread, on the window's job or the panel's test job.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "framework/controls/coloredit.h"
#include "plugins/kit/jobs/testjob.h"
#include "plugins/kit/shell/panelprotocol.h"
#include "plugins/transceiver-24ghz/core/calc/qx6546calc.h"
#include "plugins/transceiver-24ghz/core/net/fhframes.h"
#include "plugins/transceiver-24ghz/ui/family/qx6546board.h"

class CListCtrlEx;
class QLabel;
namespace vnt::ui {
class Timer;
}

namespace vnt::qx6546 {

class CQx6546NormalView;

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
    // Ends a run without touching the board (timer stopped, dump file closed).
    void StopTest() override;
    void OnStart();
    void OnStop();

    const RxStatistics& Statistics() const { return stats_; }
    CColorMultiLineEdit* ReceivedBox() const { return received_; }
    CColorEdit* DumpFileEdit() const { return dumpFile_; }
    CColorEdit* CountEdit() const { return count_; }
    QCheckBox* CrcBox() const { return crc_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void OnTimer();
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
    RxStatistics stats_;
    std::uint32_t expected_ = 0;
    bool crcRun_ = true;
    std::FILE* dump_ = nullptr;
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
    void StopTest() override;
    void OnStart();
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
    std::unique_ptr<vnt::ui::Timer> finish_;
    bool starting_ = false;
    std::uint32_t sent_ = 0;
    std::uint32_t countRun_ = 0;
    std::uint8_t txMode_ = 0;
};

class CFhNetworkPanel final : public CQx6546TestPanel {
    Q_OBJECT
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

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void GoOffline(bool userAsked);
    // Stops both workers: their pipes aborted until they have returned, then joined.
    void StopWorkers();
    void OnSent(bool ok);
    void OnReceived(int source, const fh::NodeRecord& received);
    void OnTimer();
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
    // Shared with the send worker.
    std::atomic<bool> abortSend_{false};
    std::atomic<std::uint64_t> sendDone_{0};
    vnt::kit::TestJob sendJob_;
    vnt::kit::TestJob receiveJob_;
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
    QComboBox* order_;
    CColorEdit* value_;
    CColorEdit* count_;
    CColorEdit* spacing_;
    HopCheck check_;
    vnt::kit::TestJob job_;
};

} // namespace vnt::qx6546

#pragma once
// The packet RX and TX test panels of the 802.15.4 SoC pages, one code for every family that has
// this radio: the chip's constants come from its PacketRadio, the registers a test sets and their
// preview from its PacketPanelRegisters, the channel rule and the start's reset and writes from the
// family's Normal View through IPacketTestHost.
//
// A run is a vnt::kit::TestJob: the start sequence, the strobes and the receive or send loop run on
// its worker; frames, statistics and progress come back to the window's thread, which alone writes
// widgets and the dump file. Stop only asks the worker to end; once it is joined, on the window's
// thread, the dump is closed, SRFOFF strobed and UI state 1 set, and only then may the window
// close. A board lost during a run leaves the window in UI state 0 with no strobe.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>

#include "framework/controls/coloredit.h"
#include "plugins/ieee802154-soc/core/packet/packetradio.h"
#include "plugins/ieee802154-soc/core/packet/packetrecords.h"
#include "plugins/ieee802154-soc/core/packet/rxstream.h"
#include "plugins/ieee802154-soc/ui/pages/packettesthost.h"
#include "plugins/ieee802154-soc/ui/pages/socnormalview.h"
#include "plugins/ieee802154/core/txframe.h"
#include "plugins/kit/jobs/testjob.h"

namespace vnt::ieee802154soc {

// How a run ended, for the end handler on the window's thread.
enum class RunEnd { Count, Stopped, BoardLost, StreamOverflow, NoAnswer };

class CSocPacketRxPanel final : public CSocTestPanel {
    Q_OBJECT
public:
    CSocPacketRxPanel(CPluginMainDlg* window, IPacketTestHost* host, const PacketRadio& radio,
                      const PacketPanelRegisters& registers);
    ~CSocPacketRxPanel() override;

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    std::size_t SettingsSize() const override { return kPacketRxRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    void EnableControls(int uiState) override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    bool IsStopped() const override { return !running_; }
    void StopTest() override;
    RegisterValues PanelRegisters() const override;

    void OnStart();
    void OnStop();
    void OnBrowse();

    CColorEdit* PayloadEdit() const { return payload_; }
    CColorEdit* CountEdit() const { return count_; }
    QComboBox* FormatList() const { return format_; }
    QCheckBox* ManualInitBox() const { return manualInit_; }
    QLineEdit* DumpFileEdit() const { return dumpFile_; }
    CColorMultiLineEdit* PacketBox() const { return packet_; }
    CColorMultiLineEdit* StatusBox() const { return status_; }
    QPushButton* StartButton() const { return start_; }
    QPushButton* StopButton() const { return stop_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void ShowPacket();
    void OnFrame(const RxFrame& frame, const RxStatistics& stats);
    void OnRunEnded();
    void CloseDump();

    IPacketTestHost* host_;
    const PacketRadio& radio_;
    const PacketPanelRegisters& registers_;
    CColorEdit* payload_;
    CColorEdit* count_;
    QComboBox* format_;
    QCheckBox* manualInit_;
    CColorMultiLineEdit* packet_;
    QLineEdit* dumpFile_;
    QPushButton* browse_;
    CColorMultiLineEdit* status_;
    QPushButton* start_;
    QPushButton* stop_;
    QFrame* upper_;
    QFrame* lower_;
    std::vector<std::uint8_t> values_;
    bool valid_ = false;

    vnt::kit::TestJob job_;
    bool running_ = false; // the window's thread: from Start to the end steps
    std::atomic<RunEnd> end_{RunEnd::Stopped};
    std::FILE* dump_ = nullptr;
    RxFrame last_;
};

class CSocPacketTxPanel final : public CSocTestPanel {
    Q_OBJECT
public:
    CSocPacketTxPanel(CPluginMainDlg* window, IPacketTestHost* host, const PacketRadio& radio,
                      const PacketPanelRegisters& registers);
    ~CSocPacketTxPanel() override;

    bool PrepareRegisters() override;
    void ShowRegisterPreview() override;
    std::size_t SettingsSize() const override { return kPacketTxRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    void EnableControls(int uiState) override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    bool IsStopped() const override { return !running_; }
    void StopTest() override;
    RegisterValues PanelRegisters() const override;

    void OnStart();
    void OnStop();
    void OnInitialize();
    void SetSource(int source);

    CColorEdit* SizeEdit() const { return size_; }
    CColorEdit* CountEdit() const { return count_; }
    CColorEdit* PayloadEdit() const { return payload_; }
    QLineEdit* RandomBox() const { return random_; }
    QCheckBox* NumberBox() const { return numberBox_; }
    QCheckBox* ManualInitBox() const { return manualInit_; }
    CColorMultiLineEdit* StatusBox() const { return status_; }
    QPushButton* StartButton() const { return start_; }
    QPushButton* StopButton() const { return stop_; }
    QRadioButton* SourceButton(int source) const { return sources_[static_cast<std::size_t>(source)]; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void OnChangePayload();
    void ShowRandomData();
    void OnRunEnded();

    IPacketTestHost* host_;
    const PacketRadio& radio_;
    const PacketPanelRegisters& registers_;
    CColorEdit* size_;
    CColorEdit* count_;
    QCheckBox* manualInit_;
    QCheckBox* numberBox_;
    std::array<QRadioButton*, 3> sources_{};
    QLineEdit* random_;
    QPushButton* initialize_;
    CColorEdit* payload_;
    CColorMultiLineEdit* status_;
    QPushButton* start_;
    QPushButton* stop_;
    QFrame* upper_;
    QFrame* lower_;
    int source_ = 0;
    int payloadSize_ = 30;
    bool loading_ = false;
    std::array<std::uint8_t, ieee802154::kRandomDataSize> randomData_{};
    std::vector<std::uint8_t> hexData_;
    std::vector<std::uint8_t> values_;
    bool valid_ = false;

    vnt::kit::TestJob job_;
    bool running_ = false;
    std::atomic<RunEnd> end_{RunEnd::Stopped};
};

} // namespace vnt::ieee802154soc

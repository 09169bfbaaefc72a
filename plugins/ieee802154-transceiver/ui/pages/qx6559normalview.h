#pragma once
// The QX6559 Normal View: an RF frequency (or an IEEE 802.15.4 channel) and an output power become
// FSCTRL and TXCTRL; the page shows them, hosts the three test panels, copies its settings into the
// Register View and resets the chip and writes them. It reaches the chip only through the window.
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <array>
#include <functional>
#include <optional>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/tabctrlex.h"
#include "plugins/ieee802154-transceiver/core/calc/qx6559calc.h"
#include "plugins/ieee802154-transceiver/core/calc/qx6559records.h"
#include "plugins/kit/shell/kitnormalview.h"

namespace vnt::qx6559 {

class CQx6559TestPanel;
class CTxTestModePanel;
class CQx6559PacketRxPanel;
class CQx6559PacketTxPanel;

enum : int { TEST_TAB_TX_MODES = 0, TEST_TAB_PACKET_RX = 1, TEST_TAB_PACKET_TX = 2 };

class CQx6559NormalView final : public CKitNormalView {
    Q_OBJECT
public:
    // The values computed from valid inputs.
    struct RegisterBlock {
        std::uint16_t fsctrl = 0;
        std::uint16_t txctrl = 0;
    };

    CQx6559NormalView(CPluginMainDlg* window, QWidget* parent);

    // --- panel protocol ---
    std::size_t SettingsSize() const override { return kNormalViewRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;

    // --- CKitNormalView ---
    void SetUIState(int state) override;
    void UpdateDisplay() override;
    int TestPanelCount() const override { return 3; }
    CPluginPanel* GetTestPanel(int testTab) const override;
    int GetTestTab() const override;
    bool IsOutsideRegisterBlock(std::uint32_t address) const override;
    void CopyToRegisterView() override;

    bool CalculateRegisters();
    // "Reset QX6559 and write settings" on the window job; `then` runs on the window's thread once
    // the writes (and the read-back) are done. False, with nothing run, when the inputs give no
    // registers or no job was started.
    bool ResetAndWrite(std::function<void()> then = {});
    // The register block while the inputs are valid.
    const std::optional<RegisterBlock>& Block() const { return block_; }
    NormalViewRecord Record() const;
    CQx6559TestPanel* TestPanel(int testTab) const;
    CTxTestModePanel* TxModes() const { return txModes_; }
    CQx6559PacketRxPanel* PacketRx() const { return packetRx_; }
    CQx6559PacketTxPanel* PacketTx() const { return packetTx_; }

    CColorEdit* FrequencyEdit() const { return frequency_; }
    CColorComboBox* ChannelList() const { return channel_; }
    QComboBox* PowerList() const { return power_; }
    CColorMultiLineEdit* RegisterBox() const { return registers_; }
    CTabCtrlEx* TestTabs() const { return tabs_; }
    QPushButton* ResetWriteButton() const { return resetWrite_; }
    QPushButton* CopyButton() const { return copy_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Recalculate();
    void OnSelchangeChannel(int item);
    void OnSelchangeTestTab(int tab);

    CColorEdit* frequency_;
    CColorComboBox* channel_;
    QComboBox* power_;
    CColorMultiLineEdit* registers_;
    QFrame* separator_;
    CTabCtrlEx* tabs_;
    QPushButton* resetWrite_;
    QPushButton* copy_;
    CTxTestModePanel* txModes_;
    CQx6559PacketRxPanel* packetRx_;
    CQx6559PacketTxPanel* packetTx_;
    std::optional<RegisterBlock> block_;
};

} // namespace vnt::qx6559

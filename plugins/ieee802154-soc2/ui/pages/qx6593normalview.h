#pragma once
// The QX6593/QX6597 Normal View: the RF frequency (or an IEEE 802.15.4 channel), the output power
// and the QX7386 range extender with its receive High Gain Mode become the five radio registers
// (core/calc/normalviewcalc.h); every recalculation also applies the General Purpose I/O settings
// of ports 0 and 1 (core/calc/gpio.h), which the page keeps for its window and the extender box
// presets. The page copies its registers with the active test's into the Register View, resets the
// chip and writes them as the window's job, and holds the three test panels: its own TX test modes
// panel and the 802.15.4 SoC family's packet panels, whose host it is.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <array>
#include <functional>
#include <optional>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/tabctrlex.h"
#include "plugins/ieee802154-soc/ui/pages/packettesthost.h"
#include "plugins/ieee802154-soc/ui/pages/socnormalview.h"
#include "plugins/ieee802154-soc2/core/calc/gpio.h"
#include "plugins/ieee802154-soc2/core/calc/normalviewcalc.h"
#include "plugins/kit/shell/kitnormalview.h"

class CChipAccess;

namespace vnt::qx6593 {

class CGpioDlg;

// Applies the port settings (core/calc/gpio.h) to the chip behind the access object.
std::array<std::uint8_t, 4> ApplyGpioToChip(const GpioSettings& gpio, CChipAccess& chip);

class CQx6593NormalView final : public CKitNormalView, public ieee802154soc::IPacketTestHost {
    Q_OBJECT
public:
    CQx6593NormalView(CPluginMainDlg* window, QWidget* parent);

    // --- panel protocol ---
    std::size_t SettingsSize() const override { return ieee802154::kNormalViewRecordSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;

    // --- CKitNormalView ---
    void SetUIState(int state) override;
    void UpdateDisplay() override;
    int TestPanelCount() const override { return kTestTabCount; }
    CPluginPanel* GetTestPanel(int testTab) const override;
    int GetTestTab() const override { return tabs_->currentIndex(); }
    bool IsOutsideRegisterBlock(std::uint32_t address) const override { return IsNotOwnRegister(address); }
    void CopyToRegisterView() override;

    // --- the packet tests' host ---
    std::optional<int> BlockChannel() const override;
    // Unless "Manual init": the debug reset, the clock start-up, the port settings, then the
    // test's register and the Normal View's five.
    StartSequence PacketStartSequence(ieee802154soc::PacketTest test, bool manualInit,
                                      const ieee802154soc::RegisterValues& panel) const override;

    // The clock start-up once the window is there.
    void OnWindowOpened();
    // The block from the inputs, with the ports the last application of the port settings gave;
    // then, on the window's job, the port settings reach the chip, after which the block is
    // calculated and shown again.
    bool CalculateRegisters();
    void Recalculate();
    // Starts the reset and the writes as the window's job; false when nothing started. `then` runs
    // on the window's thread after the job.
    bool ResetAndWrite(std::function<void()> then = {});
    void SetTestPanel(int testTab, ieee802154soc::CSocTestPanel* panel);
    ieee802154soc::CSocTestPanel* TestPanel(int testTab) const;
    // Bytes 0-4 (and the ports computed with them) while the input is valid.
    const std::optional<RegisterBlock>& Block() const { return block_; }
    NormalViewRecord Record() const;
    bool ExtenderChecked() const { return extender_->isChecked(); }

    // --- General Purpose I/O ---
    const GpioSettings& Gpio() const { return gpio_; }
    // Port 0 or 1 enabled with the masks; false for another port.
    bool SetGpioPort(int port, std::uint8_t direction, std::uint8_t level);
    // Settings > "General Purpose I/O...": the dialog, modal to this window; OK takes its settings
    // (applied by the next recalculation or test start), Cancel changes nothing.
    void OnGpioDialog();
    CGpioDlg* GpioDialog() const { return gpioDialog_; }

    CColorEdit* FrequencyEdit() const { return frequency_; }
    CColorComboBox* ChannelList() const { return channel_; }
    QComboBox* PowerList() const { return power_; }
    QCheckBox* ExtenderBox() const { return extender_; }
    QCheckBox* HighGainBox() const { return highGain_; }
    CColorMultiLineEdit* RegisterBox() const { return registers_; }
    ieee802154soc::CSocTestTabs* TestTabs() const { return tabs_; }
    QPushButton* CopyButton() const { return copy_; }
    QPushButton* ResetWriteButton() const { return resetWrite_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void FillPowerList();
    void OnRangeExtender();
    void OnSelchangeChannel(int item);
    void OnSelchangeTestTab();
    bool ChipInReach() const;
    // The calculation alone.
    bool Calculate();
    void ApplyGpioOnJob();
    // The block again with the ports the settings gave.
    void ShowPortsApplied();

    CPluginMainDlg* window_;
    CColorEdit* frequency_;
    QComboBox* power_;
    CColorComboBox* channel_;
    QGroupBox* extenderGroup_;
    QCheckBox* extender_;
    QCheckBox* highGain_;
    CColorMultiLineEdit* registers_;
    QPushButton* copy_;
    QPushButton* resetWrite_;
    ieee802154soc::CSocTestTabs* tabs_;
    QFrame* separator_;
    std::optional<RegisterBlock> block_;
    GpioSettings gpio_{};
    // P0, P0DIR, P1, P1DIR as the port settings last left them on the chip.
    std::array<std::uint8_t, 4> chipPorts_{};
    bool gpioPending_ = false;
    bool clockStartupPending_ = false;
    CGpioDlg* gpioDialog_ = nullptr;
    int uiState_ = 0;
};

} // namespace vnt::qx6593

/*
 * Turns the user's frequency, power and extender choices into a register block, shows it, and
 * brings it to the Register View or the chip. Calculate does the computing and leaves the result
 * in block_, which is empty while the input is invalid; display, copy, reset and packet tests all
 * work from it. The port settings in gpio_ take a second path: a window job applies them, and its
 * completion stores the resulting port bytes in chipPorts_ and calculates again. Only one job runs
 * at a time, so what has to wait is marked by a pending flag and started when the job has
 * finished.
 */
#include "plugins/ieee802154-soc2/ui/pages/qx6593normalview.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <algorithm>
#include <memory>
#include <utility>

#include "boards/debug/koraldebugif.h"
#include "devmgr/devicerecord.h"
#include "framework/controls/clamp.h"
#include "framework/controls/colorref.h"
#include "framework/registers/registerviewpage.h"
#include "platform/userdialogs.h"
#include "plugins/ieee802154-soc/ui/family/socaccess.h"
#include "plugins/ieee802154-soc2/core/calc/radio.h"
#include "plugins/ieee802154-soc2/core/calc/testpanels.h"
#include "plugins/ieee802154-soc2/core/regtable/qx6593regtable.h"
#include "plugins/ieee802154-soc2/ui/pages/gpiodialog.h"
#include "plugins/ieee802154/core/channel.h"
#include "plugins/ieee802154/core/packetcheck.h"
#include "plugins/ieee802154/ui/normalviewrecord.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/windowjob.h"

namespace vnt::qx6593 {

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The edit field and the channel list are coloured separately, as the check can judge them
// differently. A colour that is neither Warning nor Rejected falls through to black on white.
void Paint(CColorEdit* edit, CColorComboBox* list, ieee802154::InputColour frequency, ieee802154::InputColour channel)
{
    const auto background = [](ieee802154::InputColour c) {
        return c == ieee802154::InputColour::Warning    ? RGB(255, 224, 0)
               : c == ieee802154::InputColour::Rejected ? RGB(160, 0, 0)
                                                        : kWhite;
    };
    const auto text = [](ieee802154::InputColour c) {
        return c == ieee802154::InputColour::Rejected ? kWhite : kBlack;
    };
    edit->SetColors(background(frequency), text(frequency));
    // The list takes two pairs of text and background; both get the same colours, so it looks the
    // same in either state.
    list->SetColors(text(channel), background(channel), text(channel), background(channel));
}

const char kPacketRxTip[] =
    "The transceiver will attempt to receive a series of packets.\r\nPacket statistics will appear to the right when "
    "the first packet has been received.\r\nNo other communication with the QX6593 is allowed during this "
    "test.\r\n\r\nPacket format: [Preamble = 4*0x00 bytes] [SFD = 1*0xA7 byte] [length = 1 byte] [payload data = n "
    "bytes] [packet counter/index = 2 bytes] [RSSI+CRC/COR = 2 bytes]";
const char kPacketTxTip[] =
    "The transceiver will attempt to transmit a series of packets.\r\nNo other communication with the QX6593 is "
    "allowed during this test.\r\n\r\nPacket format: [Preamble = 4*0x00 bytes] [SFD = 1*0xA7 byte] [length = 1 "
    "byte] [payload data = n bytes] [packet counter/index = 2 bytes] [FCS = 2 bytes]";

// The radio part of a test's writes: the test's own registers, then the Normal View's five.
ieee802154soc::RegisterValues RadioWrites(const RegisterBlock& block, const ieee802154soc::RegisterValues& panel)
{
    // The order counts when an address occurs twice: the later write stays in the chip, so here
    // the Normal View's value would win over the test's.
    ieee802154soc::RegisterValues writes = panel;
    for (int i = 0; i < kRadioRegisters; ++i)
        writes.emplace_back(kBlockRegisters[static_cast<std::size_t>(i)], block[static_cast<std::size_t>(i)]);
    return writes;
}

} // namespace

namespace {
bool AnyGpioPortEnabled(const GpioSettings& gpio)
{
    return gpio[0].enabled || gpio[1].enabled;
}
} // namespace

// Returns the port bytes in the order P0, P0DIR, P1, P1DIR, which is how Calculate copies them
// into the block. It accesses the chip directly, so it is called from within a job or a packet
// test's start sequence.
std::array<std::uint8_t, 4> ApplyGpioToChip(const GpioSettings& gpio, CChipAccess& chip)
{
    return ApplyGpioSettings(
        gpio, [&chip](std::uint16_t a) { return static_cast<std::uint8_t>(chip.ReadRegister(a)); },
        [&chip](std::uint16_t a, std::uint8_t v) { chip.WriteRegister(a, v); });
}

// The extender group has to be constructed before the two boxes that take it as parent. Members
// are initialized in the order of their declaration in the class, so that order must be kept
// there. The window's record is already read here for the button text; a chip id of 0x6593 prints
// as 6593.
CQx6593NormalView::CQx6593NormalView(CPluginMainDlg* window, QWidget* parent)
    : CKitNormalView(window, parent), window_(window), frequency_(new CColorEdit(this)), power_(new QComboBox(this)),
      channel_(new CColorComboBox(this)), extenderGroup_(new QGroupBox(QStringLiteral("Range Extender"), this)),
      extender_(new QCheckBox(QStringLiteral("QX7386"), extenderGroup_)),
      highGain_(new QCheckBox(QStringLiteral("High Gain Mode (RX)"), extenderGroup_)),
      registers_(new CColorMultiLineEdit(this)),
      copy_(new QPushButton(QStringLiteral("Copy settings to Register View"), this)),
      resetWrite_(new QPushButton(QString::asprintf("Reset QX%x and write settings", window->Record()->chipId), this)),
      tabs_(new ieee802154soc::CSocTestTabs(
          this, {QStringLiteral("Put RF transceiver in TX mode and output RF carrier signal (unmodulated, or "
                                "modulated spectrum)"),
                 QString::fromLatin1(kPacketRxTip), QString::fromLatin1(kPacketTxTip)})),
      separator_(new QFrame(this))
{
    const char* labels[3] = {"RF frequency:", "Output power:", "IEEE 802.15.4 channel:"};
    const char* units[2] = {"MHz", "dBm"};
    // The rows lie at y = 8, 36 and 64, the same values that resizeEvent uses for the input
    // fields.
    for (int i = 0; i < 3; ++i)
        (new QLabel(QString::fromLatin1(labels[i]), this))->setGeometry(0, 8 + 28 * i, 140, 22);
    for (int i = 0; i < 2; ++i)
        (new QLabel(QString::fromLatin1(units[i]), this))->setGeometry(222, 8 + 28 * i, 30, 22);
    (new QLabel(QStringLiteral("Register values:"), this))->setGeometry(424, 0, 200, 18);
    auto* note = new QLabel(QStringLiteral("All other settings are configured automatically in each test mode (TX "
                                           "test and Packet RX/TX)"),
                            this);
    note->setObjectName(QStringLiteral("note1"));
    note->setWordWrap(true);
    auto* note2 = new QLabel(QStringLiteral("The registers that need to be modified after reset in a microcontroller "
                                            "program, are displayed to the right and in the test tabs below."),
                             this);
    note2->setObjectName(QStringLiteral("note2"));
    note2->setWordWrap(true);
    frequency_->setObjectName(QStringLiteral("frequency6037"));
    power_->setObjectName(QStringLiteral("power6134"));
    channel_->setObjectName(QStringLiteral("channel6168"));
    registers_->setObjectName(QStringLiteral("registers6083"));
    extender_->setObjectName(QStringLiteral("extender6322"));
    highGain_->setObjectName(QStringLiteral("highGain6323"));
    // "Invalid" takes position 0, so position 1 is channel 11, shown in hexadecimal as 0B, and
    // position 16 is channel 26, shown as 1A.
    channel_->addItem(QStringLiteral("Invalid"));
    for (int k = ieee802154::kFirstChannel; k <= ieee802154::kLastChannel; ++k)
        channel_->addItem(QString::asprintf("%02X", k));
    registers_->setReadOnly(true);
    separator_->setFrameShape(QFrame::HLine);
    separator_->setFrameShadow(QFrame::Sunken);
    extender_->setGeometry(8, 18, 100, 18);
    highGain_->setGeometry(8, 38, 150, 18);

    frequency_->setToolTip(QStringLiteral("Channels defined by IEEE 802.15.4 are from 2405 MHz to 2480 MHz"));
    power_->setToolTip(QStringLiteral("The output RF power can be configured from about -25 and up to 1 dBm. Power in "
                                      "dBm is 10 log (P) where P is in mW.\r\nThe output power are typical values "
                                      "measured during characterisation of the chip."));
    copy_->setToolTip(
        QStringLiteral("Copies the register settings from Normal View and the active test mode to Register View."));
    resetWrite_->setToolTip(QStringLiteral(
        "Resets the QX6593 and writes the register settings from Normal View and the active test mode to the chip. "
        "Please note that that you do not have to push this button in order to run the tests below. This action "
        "will not affect Register View, except for the 'Read value' field."));
    extenderGroup_->setToolTip(QStringLiteral(
        "The range extender mode is only applicable with a QX7386 combo board.\r\nIf needed, High Gain Mode can be "
        "switched off to reduce LNA gain.\r\nSee Data Sheet for details."));
    // Only the user's edits recalculate; values the program writes do not.
    connect(frequency_, &QLineEdit::textEdited, this, [this] { Recalculate(); });
    connect(power_, &QComboBox::activated, this, [this] { Recalculate(); });
    connect(channel_, &QComboBox::activated, this, [this](int item) { OnSelchangeChannel(item); });
    connect(extender_, &QCheckBox::clicked, this, [this] { OnRangeExtender(); });
    connect(highGain_, &QCheckBox::clicked, this, [this] { OnRangeExtender(); });
    // Unlike the signals above, currentChanged also fires when the program changes the tab.
    // LoadSettings therefore blocks it and calls the handler itself.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { OnSelchangeTestTab(); });
    connect(copy_, &QPushButton::clicked, this, [this] { CopyToRegisterView(); });
    connect(resetWrite_, &QPushButton::clicked, this, [this] { ResetAndWrite(); });
    // What was asked for while another job ran follows it: the clock start-up first, then the port
    // settings once, with the latest records.
    connect(window_->Job(), &CWindowJob::Finished, this, [this] {
        // The flag is cleared before the attempt and set again if the job could not start, so the
        // request is not lost. The else lets one Finished start at most one job; waiting port
        // settings get their turn at the next one.
        if (std::exchange(clockStartupPending_, false))
            clockStartupPending_ = !ieee802154soc::StartClockStartupJob(*window_, Qx6593Radio());
        else if (std::exchange(gpioPending_, false))
            ApplyGpioOnJob();
    });
    // Needs the extender box to exist, since its state decides which texts and which default row
    // are used.
    FillPowerList();
}

// A start-up that cannot begin now stays marked as pending and is tried again when the running job
// has finished.
void CQx6593NormalView::OnWindowOpened()
{
    // The defaults' port settings may still be applied; the clock start-up then follows them.
    clockStartupPending_ = !ieee802154soc::StartClockStartupJob(*window_, Qx6593Radio());
}

// True only for a window with a board, open chip access and no packet test running. Calculations
// and port writes ask here before they rely on the chip.
bool CQx6593NormalView::ChipInReach() const
{
    // A packet test's worker owns the chip while it runs.
    return window_->Record()->calcOnly == 0 && window_->GetChipAccess() && uiState_ != UI_STATE_PACKET_TEST;
}

void CQx6593NormalView::FillPowerList()
{
    const bool extender = extender_->isChecked();
    power_->clear();
    for (int row = 0; row < kPowerRows; ++row)
        power_->addItem(QString::fromLatin1(PowerText(extender, row)));
    // Refilling loses the previous selection and puts the default row in its place, so a caller
    // that wants another row has to set it afterwards.
    power_->setCurrentIndex(DefaultPowerRow(extender));
}

// Marks the port as enabled in any case and only stores the setting; the chip gets it with a later
// calculation or reset. A port other than 0 or 1 changes nothing.
bool CQx6593NormalView::SetGpioPort(int port, std::uint8_t direction, std::uint8_t level)
{
    if (port != 0 && port != 1)
        return false;
    gpio_[static_cast<std::size_t>(port)] = {true, direction, level};
    return true;
}

void CQx6593NormalView::OnRangeExtender()
{
    const ExtenderPresets presets = PresetsFor(extender_->isChecked(), GetTestTab(), highGain_->isChecked());
    // A port without a preset keeps its present setting, including one made in the dialog.
    if (presets.port0)
        gpio_[0] = *presets.port0;
    if (presets.port1)
        gpio_[1] = *presets.port1;
    // The list is refilled before the calculation because the selected row is one of its inputs.
    FillPowerList();
    Recalculate();
}

// The port settings are applied even when the frequency is invalid, as they do not depend on it.
// The returned value speaks for the calculation only; the port job finishes later and updates the
// display itself.
bool CQx6593NormalView::CalculateRegisters()
{
    const bool valid = Calculate();
    ApplyGpioOnJob();
    return valid;
}

// Computes and colours without starting a job, so completions and ResetAndWrite can call it
// freely. The caller has to show the new block, as the register text is not written here except
// for a hint.
bool CQx6593NormalView::Calculate()
{
    // The box goes back to its normal colours first; otherwise the yellow of an earlier warning
    // would remain after the input was corrected.
    registers_->SetColors(ToColorRef(QApplication::palette().color(QPalette::Button)), kBlack);
    // Kept in a local variable because the string_view passed below points into its buffer.
    const QByteArray text = frequency_->text().toLatin1();
    // The namespace has to be named, since the member function CalculateRegisters hides the free
    // one inside this class.
    const NormalViewResult r = qx6593::CalculateRegisters(
        {std::string_view(text.constData(), static_cast<std::size_t>(text.size())), power_->currentIndex()});
    Paint(frequency_, channel_, r.check.frequencyColour, r.check.channelColour);
    if (r.check.registerBoxWarning)
        registers_->SetColors(RGB(255, 224, 0), kBlack);
    // Setting the index from code does not emit activated, so the channel handler is not called
    // and no second calculation follows.
    if (r.check.channelItem)
        channel_->setCurrentIndex(*r.check.channelItem);
    if (r.check.hint)
        registers_->setPlainText(QString::fromLatin1(r.check.hint->c_str()));
    const bool enabled = uiState_ != UI_STATE_PACKET_TEST && uiState_ != UI_STATE_SIMPLE_TEST;
    // High gain can be switched only on the packet RX tab and while no test is running.
    highGain_->setEnabled(enabled && GetTestTab() == TEST_TAB_PACKET_RX);
    // Dropping the old block keeps later steps from using values that no longer match the input.
    if (!r.block) {
        block_.reset();
        return false;
    }
    // With the chip the ports are those the last application of the records gave; a calculation
    // window computes them from zero.
    const auto ports = ChipInReach() && AnyGpioPortEnabled(gpio_) ? chipPorts_ : ApplyGpioSettings(gpio_, {}, {});
    RegisterBlock block = *r.block;
    // The calculation fills bytes 0 to 4 only; the four port bytes go to positions 5 to 8.
    std::copy(ports.begin(), ports.end(), block.begin() + BLOCK_P0);
    block_ = block;
    return true;
}

// Runs after the ports have been written. It has to use Calculate and not CalculateRegisters: that
// one would start another port job, whose completion would come back here without end.
void CQx6593NormalView::ShowPortsApplied()
{
    if (!Calculate())
        return;
    // A test started meanwhile shows its own run in its panel's box.
    if (uiState_ == UI_STATE_PACKET_TEST || uiState_ == UI_STATE_SIMPLE_TEST)
        registers_->setPlainText(QString::fromLatin1(RegisterText(*block_, extender_->isChecked()).c_str()));
    else
        UpdateDisplay();
}

void CQx6593NormalView::ApplyGpioOnJob()
{
    if (!ChipInReach() || !AnyGpioPortEnabled(gpio_))
        return;
    // One flag is enough for several requests, because gpio_ is read only when the job really
    // starts and the latest settings then apply.
    if (window_->Job()->Running()) {
        gpioPending_ = true;
        return;
    }
    // The port settings reach the chip, and every register is read again after them.
    auto ports = std::make_shared<std::array<std::uint8_t, 4>>();
    // The command gets its own copy of the settings, as the user may change gpio_ while it runs.
    // The shared array carries the result over to the completion, which alone touches the view.
    window_->RunRegisterCommand([ports, gpio = gpio_](CChipAccess& chip) { *ports = ApplyGpioToChip(gpio, chip); },
                                [this, ports] {
                                    // Has to be stored before the display is updated, since
                                    // Calculate takes the port bytes from chipPorts_.
                                    chipPorts_ = *ports;
                                    ShowPortsApplied();
                                });
}

void CQx6593NormalView::Recalculate()
{
    // With invalid input the display is left alone, so the hint from Calculate stays in the box.
    if (CalculateRegisters())
        UpdateDisplay();
}

void CQx6593NormalView::UpdateDisplay()
{
    if (!block_)
        return;
    // A panel whose input is invalid skips its preview, while the Normal View's own registers are
    // still shown.
    if (ieee802154soc::CSocTestPanel* panel = TestPanel(GetTestTab()); panel && panel->PrepareRegisters())
        panel->ShowRegisterPreview();
    registers_->setPlainText(QString::fromLatin1(RegisterText(*block_, extender_->isChecked()).c_str()));
}

void CQx6593NormalView::OnSelchangeChannel(int item)
{
    // Position 0 is "Invalid" and has no frequency, so the text stays. Position 1 writes 2405 and
    // position 16 writes 2480. Text set by code does not emit textEdited, hence the call to
    // Recalculate below.
    if (item > 0)
        frequency_->setText(QString::number(ieee802154::ChannelFrequencyMhz(ieee802154::ChannelOfListItem(item))));
    Recalculate();
}

void CQx6593NormalView::OnSelchangeTestTab()
{
    // The extender presets depend on the selected tab, so a tab change goes through the extender
    // handler too. This also puts the power list back to its default row.
    tabs_->ShowSelectedPanel();
    OnRangeExtender();
}

NormalViewRecord CQx6593NormalView::Record() const
{
    return ieee802154::ReadNormalViewRecord<NormalViewRecord>(*frequency_, *power_, *channel_, GetTestTab(), *extender_,
                                                              *highGain_);
}

vnt::io::Bytes CQx6593NormalView::SaveSettings()
{
    return Encode(Record());
}

bool CQx6593NormalView::LoadSettings(const std::uint8_t* data, std::size_t size)
{
    // Decoding comes before the first change to a control, so a refused record leaves the window
    // as it was.
    const std::optional<NormalViewRecord> r = DecodeNormalViewRecord(data, size);
    if (!r)
        return false;
    frequency_->setText(QString::number(r->frequency));
    // Both boxes are set before the tab handler runs, because the presets and the power list are
    // derived from them.
    extender_->setChecked(r->extender != 0);
    highGain_->setChecked(r->highGain != 0);
    {
        // Without the block the handler would run a second time on a changed tab. Relying on the
        // signal alone would not do either, as it stays silent when the stored tab is already
        // selected.
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(r->testTab);
    }
    // The tab's panel, the port presets and the power list for the stored boxes, then the stored
    // positions in that list.
    OnSelchangeTestTab();
    // Has to follow the tab handler, which refills the list and selects its default row.
    power_->setCurrentIndex(r->powerRow);
    channel_->setCurrentIndex(r->channelItem);
    // Gives the frequency the last word: when the check names a channel position, it replaces the
    // stored one.
    Recalculate();
    return true;
}

void CQx6593NormalView::CopyToRegisterView()
{
    if (!CalculateRegisters())
        return;
    UpdateDisplay();
    std::uint32_t* edited = window_->GetEditedValues();
    // The edited values are indexed from the register base: FREQCTRL at 0x618F goes to element
    // 0x0F and TXFILTCFG at 0x61FA to element 0x7A. The port bytes are not copied.
    for (int i = 0; i < kRadioRegisters; ++i)
        edited[kBlockRegisters[static_cast<std::size_t>(i)] - kRegisterBase] = (*block_)[static_cast<std::size_t>(i)];
    ieee802154soc::CSocTestPanel* panel = TestPanel(GetTestTab());
    if (!panel || !panel->PrepareRegisters()) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    // Written after the five radio registers, so the active test's value would win at a shared
    // address.
    for (const auto& [address, value] : panel->PanelRegisters())
        edited[address - kRegisterBase] = value;
    if (CRegisterViewPage* page = window_->RegisterView())
        page->RefreshRows();
}

bool CQx6593NormalView::ResetAndWrite(std::function<void()> then)
{
    // Calculate is used because the job below applies the ports itself; CalculateRegisters could
    // start a separate port job just ahead of it. Invalid input ends here with false, and the
    // continuation is not called.
    if (!Calculate())
        return false;
    UpdateDisplay();
    ieee802154soc::CSocTestPanel* panel = TestPanel(GetTestTab());
    const bool panelValid = panel && panel->PrepareRegisters();
    // The Normal View's five, then the active test's registers when its input is valid.
    auto writes = RadioWrites(*block_, {});
    // An invalid panel does not stop the reset; the five radio registers are still written, and
    // the job is told through panelValid.
    if (panelValid) {
        const auto more = panel->PanelRegisters();
        writes.insert(writes.end(), more.begin(), more.end());
    }
    // The port settings reach the chip first, as every calculation applies them.
    auto ports = std::make_shared<std::array<std::uint8_t, 4>>(chipPorts_);
    // The ports array starts as a copy of chipPorts_, so the completion keeps the former values if
    // the port step did not run. The settings are copied into the step for the same reason as in
    // ApplyGpioOnJob.
    return ieee802154soc::StartResetAndWriteJob(
        *window_, Qx6593Radio(), std::move(writes), panelValid,
        [this, ports, then = std::move(then)] {
            chipPorts_ = *ports;
            // The display is brought up to date before the continuation runs, so a following code
            // export finds the new block.
            ShowPortsApplied();
            if (then)
                then();
        },
        [ports, gpio = gpio_](CChipAccess& chip, ieee802154soc::RegisterValues&) {
            *ports = ApplyGpioToChip(gpio, chip);
        });
}

// Two kinds of "no channel" are kept apart: no value means there is no valid block, while 0 means
// the block's FREQCTRL belongs to no channel. A FREQCTRL of 0x0B gives 11.
std::optional<int> CQx6593NormalView::BlockChannel() const
{
    if (!block_)
        return std::nullopt;
    return PacketChannel((*block_)[BLOCK_FREQCTRL]);
}

ieee802154soc::IPacketTestHost::StartSequence
CQx6593NormalView::PacketStartSequence(ieee802154soc::PacketTest, bool manualInit,
                                       const ieee802154soc::RegisterValues& panel) const
{
    // With manual init the user has set up the chip, so the sequence does nothing. The same empty
    // sequence is returned when there is no valid block to write.
    if (manualInit || !block_)
        return [](CChipAccess*, const PauseFn&) {};
    // Writes and port settings are copied, so the returned function does not use the view and may
    // run later on the test's worker.
    const auto writes = RadioWrites(*block_, panel);
    const GpioSettings gpio = gpio_;
    return [writes, gpio](CChipAccess* chip, const PauseFn& pause) {
        if (!chip)
            return;
        // The order is fixed: the reset discards earlier register values, the clock start-up
        // follows, and the ports and radio registers are written last so that they remain. Without
        // a debug interface only the reset is left out.
        if (CKoralDebugIf* debug = ieee802154soc::DebugIfOf(chip))
            debug->Reset(1);
        ieee802154soc::RunClockStartup(chip, Qx6593Radio(), pause);
        ApplyGpioToChip(gpio, *chip);
        for (const auto& [address, value] : writes)
            chip->WriteRegister(address, value);
    };
}

void CQx6593NormalView::SetUIState(int state)
{
    // Stored first, because ChipInReach and Calculate decide by this member.
    uiState_ = state;
    const bool enabled = state != UI_STATE_PACKET_TEST && state != UI_STATE_SIMPLE_TEST;
    for (QWidget* w : std::initializer_list<QWidget*>{copy_, power_, channel_, frequency_, extender_})
        w->setEnabled(enabled);
    tabs_->tabBar()->setEnabled(enabled);
    // Stricter than the inputs above: a reset is allowed only in the idle state, not merely
    // outside the two test states.
    resetWrite_->setEnabled(state == UI_STATE_IDLE);
    // In other cases the box keeps the state that Calculate gave it.
    if (extender_->isChecked() && GetTestTab() == TEST_TAB_PACKET_RX)
        highGain_->setEnabled(enabled);
    tabs_->EnablePanels(state);
}

void CQx6593NormalView::SetTestPanel(int testTab, ieee802154soc::CSocTestPanel* panel)
{
    tabs_->SetPanel(testTab, panel);
}

ieee802154soc::CSocTestPanel* CQx6593NormalView::TestPanel(int testTab) const
{
    return tabs_->Panel(testTab);
}

CPluginPanel* CQx6593NormalView::GetTestPanel(int testTab) const
{
    return TestPanel(testTab);
}

void CQx6593NormalView::OnGpioDialog()
{
    // The pointer is set while a dialog exists, so a second menu click does not open another one.
    if (gpioDialog_)
        return;
    // Modal to this window only: the other windows share the GUI thread and go on.
    gpioDialog_ = new CGpioDlg(gpio_, window_);
    gpioDialog_->setAttribute(Qt::WA_DeleteOnClose);
    gpioDialog_->setWindowModality(Qt::WindowModal);
    // The controls are read while the dialog still exists, as Qt deletes it only after accepted.
    // The handler just stores the settings, port by port; a later calculation or reset brings them
    // to the chip.
    connect(gpioDialog_, &QDialog::accepted, this, [this] {
        for (int p = 0; p < 2; ++p)
            gpio_[static_cast<std::size_t>(p)] = AfterDialog(
                gpio_[static_cast<std::size_t>(p)], gpioDialog_->IsPortEnabled(p), gpioDialog_->GetPortSetting(p));
    });
    // Clears the pointer after OK, Cancel or any other way of closing, which allows the dialog to
    // be opened again.
    connect(gpioDialog_, &QObject::destroyed, this, [this] { gpioDialog_ = nullptr; });
    // Returns at once, so the result arrives through the signals connected above.
    gpioDialog_->open();
}

void CQx6593NormalView::resizeEvent(QResizeEvent* e)
{
    CKitNormalView::resizeEvent(e);
    const int w = width();
    const int h = height();
    frequency_->setGeometry(144, 8, 74, 22);
    power_->setGeometry(144, 36, 74, 22);
    channel_->setGeometry(144, 64, 74, 22);
    extenderGroup_->setGeometry(256, 4, 160, 62);
    // The notes are not kept as members, so they are looked up by the object names given in the
    // constructor.
    if (auto* note = findChild<QLabel*>(QStringLiteral("note1")))
        note->setGeometry(0, 94, 416, 36);
    if (auto* note = findChild<QLabel*>(QStringLiteral("note2")))
        note->setGeometry(0, 132, 416, 36);
    copy_->setGeometry(0, 174, 204, 22);
    resetWrite_->setGeometry(212, 174, 204, 22);
    // The left part has fixed positions; the register box takes the width beyond x = 424. A view
    // narrower than that gives 0 instead of a negative width.
    registers_->setGeometry(424, 20, std::max(0, w - 424), 176);
    separator_->setGeometry(0, 204, w, 2);
    // The tabs take the height that remains below y = 212, again limited to 0.
    tabs_->setGeometry(0, 212, w, std::max(0, h - 212));
}

} // namespace vnt::qx6593

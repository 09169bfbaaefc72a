/*
 * Keeps one register block in step with the page's inputs and hands it to the display, the
 * Register View or the chip. An edit runs Calculate, which fills or clears block_, and then a read
 * of the chip's two port registers on the window's job; the result lands in chipPorts_ and the
 * block is calculated again. One job runs at a time, so requests made meanwhile wait in two
 * pending flags until the job's Finished signal. Code that reaches the chip runs on a worker and
 * works on copied values, apart from the radio data, which must outlive it.
 */
#include "plugins/ieee802154-soc/ui/pages/socnormalview.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "boards/debug/koraldebugif.h"
#include "devmgr/devicerecord.h"
#include "framework/controls/clamp.h"
#include "framework/controls/colorref.h"
#include "framework/registers/registerviewpage.h"
#include "platform/userdialogs.h"
#include "plugins/ieee802154-soc/ui/family/socaccess.h"
#include "plugins/ieee802154/core/channel.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/windowjob.h"

namespace vnt::ieee802154soc {

namespace {
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kWarning = RGB(255, 224, 0);
constexpr COLORREF kRejected = RGB(160, 0, 0);

// Looked up at each call, so the register box picks up the palette's current button colour the
// next time Calculate paints it.
COLORREF ButtonFace()
{
    return ToColorRef(QApplication::palette().color(QPalette::Button));
}

// The chip names are separated by slashes; the short form keeps the first name whole and the last
// four characters of the second, so "AB1234/AB5678" becomes "AB1234/5678".
QString TabTip(int tab, const SocRadio& radio)
{
    const QString chips = QString::fromLatin1(radio.chips.data(), static_cast<int>(radio.chips.size()));
    const QString shortChips =
        chips.section(QLatin1Char('/'), 0, 0) + QLatin1Char('/') + chips.section(QLatin1Char('/'), 1, 1).right(4);
    switch (tab) {
    case TEST_TAB_TX_MODES:
        return QStringLiteral(
            "Put RF transceiver in TX mode and output RF carrier signal (unmodulated, or modulated spectrum)");
    case TEST_TAB_PACKET_RX:
        return QStringLiteral("The transceiver will attempt to receive a series of packets.\r\nPacket statistics will "
                              "appear to the right when the first packet has been received.\r\nNo other communication "
                              "with the %1 is allowed during this test.\r\n\r\nPacket format: [Preamble = 4*0x00 "
                              "bytes] [SFD = 1*0xA7 byte] [length = 1 byte] [payload data = n bytes] [packet "
                              "counter/index = 2 bytes] [RSSI+CRC/COR = 2 bytes]")
            .arg(shortChips);
    default:
        return QStringLiteral("The transceiver will attempt to transmit a series of packets, at a rate of 2, 5, 10 or "
                              "20 packets per second (can be changed in the Settings menu).\r\nPacket statistics will "
                              "appear to the right when the first packet has been received.\r\nNo other communication "
                              "with the %1 is allowed during this test.\r\n\r\nPacket format: [Preamble = 4*0x00 "
                              "bytes] [SFD = 1*0xA7 byte] [length = 1 byte] [payload data = n bytes] [packet "
                              "counter/index = 2 bytes] [FCS = 2 bytes]")
            .arg(shortChips);
    }
}
} // namespace

// The window must already have its record and its job: both are used here. The test panels come
// later through SetTestPanel, so the first calculation runs with no panel on any tab.
CSocNormalView::CSocNormalView(CPluginMainDlg* window, QWidget* parent, const SocRadio& radio)
    : CKitNormalView(window, parent), window_(window), radio_(radio), frequency_(new CColorEdit(this)),
      channel_(new CColorComboBox(this)), power_(new QComboBox(this)), registers_(new CColorMultiLineEdit(this)),
      separator_(new QFrame(this)),
      tabs_(new CSocTestTabs(this, {TabTip(0, radio), TabTip(1, radio), TabTip(2, radio)})),
      resetWrite_(new QPushButton(this)),
      copy_(new QPushButton(QStringLiteral("Copy settings to Register View"), this)),
      emRev2_(new QCheckBox(QStringLiteral("EM rev. 2.x"), this)),
      highGain_(new QCheckBox(QStringLiteral("High Gain Mode (RX)"), this)),
      extenderGroup_(new QGroupBox(QStringLiteral("Range extender"), this))
{
    const QString chips = QString::fromLatin1(radio.chips.data(), static_cast<int>(radio.chips.size()));
    const char* labels[3] = {"RF frequency [MHz]:", "IEEE 802.15.4 channel:", "Output power [dBm]:"};
    for (int i = 0; i < 3; ++i)
        (new QLabel(QString::fromLatin1(labels[i]), this))->setGeometry(0, 8 + 28 * i, 136, 22);
    frequency_->setObjectName(QStringLiteral("frequency6037"));
    registers_->setObjectName(QStringLiteral("registers6083"));
    channel_->setObjectName(QStringLiteral("channel6168"));
    power_->setObjectName(QStringLiteral("power6134"));
    frequency_->setToolTip(QStringLiteral("Channels defined by IEEE 802.15.4 are from 2405 MHz to 2480 MHz"));
    // Item 0 stands for a frequency that is no channel, so the real channels start at item 1;
    // OnSelchangeChannel relies on this. The labels are two hex digits: channel 11 reads 0B.
    channel_->addItem(QStringLiteral("Invalid"));
    for (int k = ieee802154::kFirstChannel; k <= ieee802154::kLastChannel; ++k)
        channel_->addItem(QString::asprintf("%02X", k));
    power_->setToolTip(QStringLiteral("The output RF power can be configured from about -25 and up to 1 dBm. Power in "
                                      "dBm is 10 log (P) where P is in mW.\r\nThe output power are typical values "
                                      "measured during characterisation of the chip."));
    registers_->setReadOnly(true);
    separator_->setFrameShape(QFrame::HLine);
    separator_->setFrameShadow(QFrame::Sunken);
    // The chip id is printed in hex, so an id of 0x1234 reads as 1234.
    resetWrite_->setText(QString::asprintf("Reset QX%x and write settings", window->Record()->chipId));
    copy_->setToolTip(
        QStringLiteral("Copies the register settings from Normal View and the active test mode to Register View."));
    resetWrite_->setToolTip(
        QStringLiteral("Resets %1 and writes the register settings from Normal View and the active test mode to the "
                       "chip. Please note that that you do not have to push this button in order to run the tests "
                       "below (e.g. Simple RX). This action will not affect Register View, except for the 'Read "
                       "value' field (press the refresh button on the tool bar to update this value).")
            .arg(chips));
    extenderGroup_->setToolTip(QStringLiteral(
        "The range extender mode is only applicable with a QX7385-86 combo board.\r\nIf needed, High Gain Mode can be "
        "switched off to reduce LNA gain.\r\nSee Data Sheet for details."));
    const char* extenderNames[3] = {"None", "QX7385", "QX7386"};
    for (int e = 0; e < 3; ++e) {
        // The button's position is the RangeExtender value: Extender and ChooseExtender cast
        // between the two, so the names must stay in the enum's order.
        extenders_[static_cast<std::size_t>(e)] =
            new QRadioButton(QString::fromLatin1(extenderNames[e]), extenderGroup_);
        extenders_[static_cast<std::size_t>(e)]->setGeometry(8, 18 + 20 * e, 90, 18);
        // Uses clicked rather than toggled, because ChooseExtender sets the buttons itself and
        // would otherwise call itself again.
        connect(extenders_[static_cast<std::size_t>(e)], &QRadioButton::clicked, this,
                [this, e] { ChooseExtender(static_cast<RangeExtender>(e)); });
    }

    // Only the user's edits recalculate; values the program writes do not.
    connect(frequency_, &QLineEdit::textEdited, this, [this] { Recalculate(); });
    connect(channel_, &QComboBox::activated, this, [this](int item) { OnSelchangeChannel(item); });
    connect(power_, &QComboBox::activated, this, [this] { Recalculate(); });
    connect(highGain_, &QCheckBox::clicked, this, [this] { Recalculate(); });
    connect(emRev2_, &QCheckBox::clicked, this, [this] { Recalculate(); });
    // Unlike the signals above, currentChanged also fires when the program switches the tab, which
    // is why LoadSettings blocks it.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { OnSelchangeTestTab(); });
    connect(copy_, &QPushButton::clicked, this, [this] { CopyToRegisterView(); });
    connect(resetWrite_, &QPushButton::clicked, this, [this] { ResetAndWrite(); });
    // What was asked for while another job ran follows it: the clock start-up first, then one port
    // read with the latest inputs.
    connect(window_->Job(), &CWindowJob::Finished, this, [this] {
        // The flag is cleared before the attempt and set again if the start-up did not start, so
        // it is retried after the next job. A waiting port read keeps its own flag through this
        // branch and gets its turn at a later Finished.
        if (std::exchange(clockStartupPending_, false))
            clockStartupPending_ = !StartClockStartupJob(*window_, radio_);
        else if (std::exchange(portReadPending_, false))
            ReadPortsOnJob();
    });
    // Has to come last: it fills the power list and runs the first calculation, which reads the
    // input widgets and may start a port read on the job.
    ChooseExtender(EXTENDER_NONE);
}

void CSocNormalView::OnWindowOpened()
{
    // The defaults' port read may still run; the clock start-up then follows it.
    clockStartupPending_ = !StartClockStartupJob(*window_, radio_);
}

// The buttons themselves hold the choice; there is no separate member to keep in step. With none
// checked, as during construction, the answer is None.
RangeExtender CSocNormalView::Extender() const
{
    for (int e = 0; e < 3; ++e) {
        if (extenders_[static_cast<std::size_t>(e)]->isChecked())
            return static_cast<RangeExtender>(e);
    }
    return EXTENDER_NONE;
}

// The order matters: the power list depends on the checked button, and the calculation on the
// list's selected entry. Rebuilding the list puts the power back to that extender's default, so a
// caller that wants another power must set it afterwards, as LoadSettings does.
void CSocNormalView::ChooseExtender(RangeExtender extender)
{
    // Qt refuses to uncheck the checked button of an auto-exclusive group, so passing false to the
    // old choice does nothing; checking the new button is what clears it.
    for (int e = 0; e < 3; ++e)
        extenders_[static_cast<std::size_t>(e)]->setChecked(e == extender);
    // The tick is set on choosing this extender but not taken away on leaving it;
    // UpdateOptionBoxes then only greys the box.
    if (extender == EXTENDER_QX7386)
        emRev2_->setChecked(true);
    UpdateOptionBoxes();
    BuildOutputPowerList();
    CalculateRegisters();
    UpdateDisplay();
}

// A power index has a meaning only within the current extender's list, since each extender has its
// own entries and its own default.
void CSocNormalView::BuildOutputPowerList()
{
    const ieee802154soc::PowerList& list = radio_.powerLists[static_cast<std::size_t>(Extender())];
    power_->clear();
    for (int i = 0; i < list.count; ++i)
        power_->addItem(
            QString::fromLatin1(list.entries[i].text.data(), static_cast<int>(list.entries[i].text.size())));
    power_->setCurrentIndex(list.defaultEntry);
}

// Greying a box leaves its tick alone, and Inputs still passes that tick to the calculation.
// Depends on the UI state, the extender and the selected tab, so it has to run after a change of
// any of them.
void CSocNormalView::UpdateOptionBoxes()
{
    const bool enabled = uiState_ != UI_STATE_PACKET_TEST && uiState_ != UI_STATE_SIMPLE_TEST;
    const RangeExtender extender = Extender();
    highGain_->setEnabled(enabled && extender != EXTENDER_NONE && GetTestTab() == TEST_TAB_PACKET_RX);
    emRev2_->setEnabled(enabled && extender == EXTENDER_QX7386);
}

NormalViewRecord CSocNormalView::Record() const
{
    NormalViewRecord r;
    // Takes the leading digits only: "2405.5" is stored as 2405 and an empty field as 0.
    r.frequency = static_cast<std::uint32_t>(std::strtol(frequency_->text().toLatin1().constData(), nullptr, 10));
    // A list with no selection gives -1, stored as 0xFFFFFFFF; LoadSettings casts it back to a
    // signed -1 before it clamps.
    r.powerIndex = static_cast<std::uint32_t>(power_->currentIndex());
    r.channelIndex = static_cast<std::uint32_t>(channel_->currentIndex());
    r.testTab = static_cast<std::uint32_t>(tabs_->currentIndex());
    // Only None or not None is stored, not which extender it was; on loading, ExtenderAfterLoad
    // decides from this flag and the button checked at that time.
    r.none = Extender() == EXTENDER_NONE ? 1 : 0;
    r.highGain = highGain_->isChecked() ? 1 : 0;
    return r;
}

vnt::io::Bytes CSocNormalView::SaveSettings()
{
    return Encode(Record());
}

bool CSocNormalView::LoadSettings(const std::uint8_t* data, std::size_t size)
{
    // A record that does not decode leaves the page untouched.
    const std::optional<NormalViewRecord> rec = DecodeNormalViewRecord(data, size);
    if (!rec)
        return false;
    const NormalViewRecord& r = *rec;
    frequency_->setText(QString::number(static_cast<std::int32_t>(r.frequency)));
    // The extender goes first, the way a click takes it: its list decides which power the index names.
    ChooseExtender(ExtenderAfterLoad(r.none != 0, Extender()));
    // The upper limit comes from the list ChooseExtender has just built, so an index saved with a
    // longer list ends on the last entry.
    power_->setCurrentIndex(ClampInt(static_cast<std::int32_t>(r.powerIndex), 0, power_->count() - 1));
    // Provisional: if the calculation below finds a channel item for the frequency, that item
    // replaces this one.
    channel_->setCurrentIndex(
        ClampInt(static_cast<std::int32_t>(r.channelIndex), 0, ieee802154::kChannelListItems - 1));
    highGain_->setChecked(r.highGain != 0);
    const int tab = ClampInt(static_cast<std::int32_t>(r.testTab), 0, 2);
    {
        // Without the blocker a changed tab would run OnSelchangeTestTab through the signal and
        // again below, while an unchanged tab sends no signal at all; the direct call covers both
        // cases.
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(tab);
    }
    OnSelchangeTestTab();
    Recalculate();
    return true;
}

bool CSocNormalView::ChipInReach() const
{
    // A packet test's worker owns the chip while it runs.
    return window_->Record()->calcOnly == 0 && window_->GetChipAccess() && uiState_ != UI_STATE_PACKET_TEST;
}

NormalViewInputs CSocNormalView::Inputs(std::string_view frequencyText) const
{
    NormalViewInputs in;
    in.frequencyText = frequencyText;
    in.powerIndex = power_->currentIndex();
    in.extender = Extender();
    in.highGain = highGain_->isChecked();
    in.emRev2 = emRev2_->isChecked();
    // A running packet test does not matter here, unlike in ChipInReach: the stored port bytes are
    // used without touching the chip.
    if (window_->Record()->calcOnly == 0 && window_->GetChipAccess()) {
        // Until the first read the ports count from a calculation window's start.
        if (chipPorts_) {
            in.p1dir = chipPorts_->first;
            in.p1 = chipPorts_->second;
        }
    }
    return in;
}

// The result and the block at return rest on the ports as last read. The new read reports later
// through ShowPortsRead, and it is requested even when the inputs are not valid.
bool CSocNormalView::CalculateRegisters()
{
    const bool valid = Calculate();
    ReadPortsOnJob();
    return valid;
}

void CSocNormalView::ShowPortsRead()
{
    // Calls Calculate and not CalculateRegisters, which would ask for another port read after each
    // one and so go on without end.
    if (!Calculate())
        return;
    // A test started meanwhile shows its own run in its panel's box.
    if (uiState_ == UI_STATE_PACKET_TEST || uiState_ == UI_STATE_SIMPLE_TEST)
        registers_->setPlainText(QString::fromLatin1(RegisterText(*block_).c_str()));
    else
        UpdateDisplay();
}

// Does nothing in a calculation window, without chip access or during a packet test.
void CSocNormalView::ReadPortsOnJob()
{
    if (!ChipInReach())
        return;
    // Requests made while a job runs collapse into one flag: five quick edits lead to one further
    // read when the job is done.
    if (window_->Job()->Running()) {
        portReadPending_ = true;
        return;
    }
    // Filled on the worker and read on the window's thread afterwards; the shared pointer keeps
    // the pair alive until both callbacks are gone. The port addresses are copied for the same
    // hand-over, so the worker uses no member of the page.
    auto read = std::make_shared<std::pair<std::uint8_t, std::uint8_t>>();
    const std::uint16_t p1dir = radio_.p1dir;
    const std::uint16_t p1 = radio_.p1;
    window_->RunRegisterCommand(
        [read, p1dir, p1](CChipAccess& chip) {
            read->first = static_cast<std::uint8_t>(chip.ReadRegister(p1dir));
            read->second = static_cast<std::uint8_t>(chip.ReadRegister(p1));
        },
        [this, read] {
            chipPorts_ = *read;
            ShowPortsRead();
        },
        false);
}

// Touches no hardware. Besides the block it sets the colours, the channel item, the hint and the
// option boxes, so each caller gets a page that matches the result.
bool CSocNormalView::Calculate()
{
    // Must stay a named local: the inputs hold only a view of these bytes.
    const QByteArray text = frequency_->text().toLatin1();
    const NormalViewResult r = ieee802154soc::CalculateRegisters(
        Inputs(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))), radio_);
    registers_->SetColors(r.registerBoxWarning ? kWarning : ButtonFace(), kBlack);
    // The two controls take their colours in opposite order: the edit gets the highlight first and
    // the text colour second, the list the other way round, given twice.
    switch (r.inputColour) {
    case InputColour::Normal:
        frequency_->SetColors(kWhite, kBlack);
        channel_->SetColors(kBlack, kWhite, kBlack, kWhite);
        break;
    case InputColour::Warning:
        frequency_->SetColors(kWarning, kBlack);
        channel_->SetColors(kBlack, kWarning, kBlack, kWarning);
        break;
    case InputColour::Rejected:
        frequency_->SetColors(kRejected, kWhite);
        channel_->SetColors(kWhite, kRejected, kWhite, kRejected);
        break;
    }
    // Makes the list follow a typed frequency. Setting the index from code does not emit
    // activated, so this does not come back through OnSelchangeChannel.
    if (r.channelItem)
        channel_->setCurrentIndex(*r.channelItem);
    // With inputs that are not valid the hint stays in the box, because UpdateDisplay returns
    // early without a block.
    if (r.hint)
        registers_->setPlainText(QString::fromLatin1(r.hint->c_str()));
    UpdateOptionBoxes();
    // Dropping the old block keeps a copy, a reset or a packet test from using settings that no
    // longer match the inputs.
    if (r.valid)
        block_ = r.block;
    else
        block_.reset();
    return r.valid;
}

void CSocNormalView::UpdateDisplay()
{
    if (!block_)
        return;
    // A tab without a panel, or a panel that refuses its inputs, only loses its preview; the block
    // is shown all the same.
    if (CSocTestPanel* panel = TestPanel(GetTestTab()); panel && panel->PrepareRegisters())
        panel->ShowRegisterPreview();
    registers_->setPlainText(QString::fromLatin1(RegisterText(*block_).c_str()));
}

void CSocNormalView::Recalculate()
{
    if (CalculateRegisters())
        UpdateDisplay();
}

void CSocNormalView::OnSelchangeChannel(int item)
{
    // Choosing "Invalid" leaves the frequency alone. Item 1 is channel 11 and writes 2405. Setting
    // the text from code emits no textEdited, hence the explicit Recalculate.
    if (item > 0)
        frequency_->setText(
            QString::asprintf("%4d", ieee802154::ChannelFrequencyMhz(ieee802154::ChannelOfListItem(item))));
    Recalculate();
}

void CSocNormalView::OnSelchangeTestTab()
{
    // The new tab's panel also decides the preview and whether High Gain Mode can be clicked, so
    // the recalculation follows the switch.
    tabs_->ShowSelectedPanel();
    Recalculate();
}

void CSocNormalView::CopyToRegisterView()
{
    if (!CalculateRegisters())
        return;
    UpdateDisplay();
    std::uint32_t* edited = window_->GetEditedValues();
    const auto addresses = BlockRegisters(radio_);
    // The edited values are indexed from registerBase: the register at registerBase + 5 goes to
    // slot 5. The address list starts at BLOCK_FSCTRLH while the block starts at its own first
    // entry, so only the former needs the shift, and no index in the write order may lie before
    // BLOCK_FSCTRLH.
    for (int b : kBlockWriteOrder)
        edited[addresses[static_cast<std::size_t>(b - BLOCK_FSCTRLH)] - radio_.registerBase] =
            (*block_)[static_cast<std::size_t>(b)];
    CSocTestPanel* panel = TestPanel(GetTestTab());
    // The block's values have been copied by now; a missing or refusing panel adds none of its own
    // and beeps.
    if (!panel || !panel->PrepareRegisters()) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    // Comes after the block, so where both name the same register the panel's value stands.
    for (const auto& [address, value] : panel->PanelRegisters())
        edited[address - radio_.registerBase] = value;
    if (CRegisterViewPage* page = window_->RegisterView())
        page->RefreshRows();
}

bool CSocNormalView::ResetAndWrite(std::function<void()> then)
{
    // Uses Calculate alone, as the job below reads the ports itself; a separate port read started
    // here would occupy the window's job.
    if (!Calculate())
        return false;
    UpdateDisplay();
    CSocTestPanel* panel = TestPanel(GetTestTab());
    const bool panelValid = panel && panel->PrepareRegisters();
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
    const auto addresses = BlockRegisters(radio_);
    const RegisterBlock block = *block_;
    for (int b : kBlockWriteOrder)
        writes.emplace_back(addresses[static_cast<std::size_t>(b - BLOCK_FSCTRLH)], block[static_cast<std::size_t>(b)]);
    const bool extender = Extender() != EXTENDER_NONE;
    // Marks where the port pair will sit, P1DIR at this index and P1 right after it, so that the
    // worker can replace the two values. With 8 block writes they are entries 8 and 9. Entries may
    // be added behind the pair, but not in front of it once this is taken.
    const std::size_t portsAt = writes.size();
    // Without an extender the two ports are read but not written.
    if (extender) {
        writes.emplace_back(radio_.p1dir, block[BLOCK_P1DIR]);
        writes.emplace_back(radio_.p1, block[BLOCK_P1]);
    }
    if (panelValid) {
        const auto more = panel->PanelRegisters();
        writes.insert(writes.end(), more.begin(), more.end());
    }
    // The port bytes keep the chip's other pins: they come from its P1DIR and P1 as read before the
    // reset, on the job's worker.
    auto read = std::make_shared<std::pair<std::uint8_t, std::uint8_t>>();
    const QByteArray text = frequency_->text().toLatin1();
    const SocRadio& radio = radio_;
    // Runs on the worker, so it carries the frequency as a string of its own: the inputs are
    // captured with an empty view, and the copy made inside is pointed at that string.
    PrepareWrites readPorts = [read, frequency = std::string(text.constData(), static_cast<std::size_t>(text.size())),
                               in = Inputs({}), &radio, extender, portsAt](CChipAccess& chip, RegisterValues& w) {
        read->first = static_cast<std::uint8_t>(chip.ReadRegister(radio.p1dir));
        read->second = static_cast<std::uint8_t>(chip.ReadRegister(radio.p1));
        NormalViewInputs ports = in;
        ports.frequencyText = frequency;
        ports.p1dir = read->first;
        ports.p1 = read->second;
        // The whole block is calculated again with the fresh port bytes, but only the two port
        // entries are taken from it; the other writes stay as they were when the button was
        // pressed.
        const RegisterBlock fresh = ieee802154soc::CalculateRegisters(ports, radio).block;
        if (extender) {
            w[portsAt].second = fresh[BLOCK_P1DIR];
            w[portsAt + 1].second = fresh[BLOCK_P1];
        }
    };
    return StartResetAndWriteJob(
        *window_, radio_, std::move(writes), panelValid,
        [this, read, then = std::move(then)] {
            // Stored before ShowPortsRead, which calculates from it; `then` comes last and so
            // finds the page already updated.
            chipPorts_ = *read;
            ShowPortsRead();
            if (then)
                then();
        },
        std::move(readPorts));
}

std::optional<int> CSocNormalView::BlockChannel() const
{
    if (!block_)
        return std::nullopt;
    const RegisterBlock& b = *block_;
    // Joins the two register bytes into one field, high byte first: 0x12 and 0x34 give 0x1234.
    return ieee802154::ChannelOfFreqField(static_cast<std::uint32_t>(b[BLOCK_FSCTRLH] << 8 | b[BLOCK_FSCTRLL]));
}

// Only builds the sequence; nothing reaches the chip until the returned function is called. With
// manual initialisation, or with no valid block, it is the clock start-up alone.
IPacketTestHost::StartSequence CSocNormalView::PacketStartSequence(PacketTest test, bool manualInit,
                                                                   const RegisterValues& panel) const
{
    const SocRadio& radio = radio_;
    if (manualInit || !block_)
        return [&radio](CChipAccess* chip, const PauseFn& pause) { RunClockStartup(chip, radio, pause); };
    // A copy, so later edits on the page do not alter a sequence already handed out.
    const RegisterBlock b = *block_;
    // The synthesizer test registers first; the frequency, with the power in TX, after the test's own
    // registers (RX) or after a short settling pause (TX); the extender's port last.
    RegisterValues writes = {
        {radio.rfpwr, b[BLOCK_RFPWR]}, {radio.fstst1l, b[BLOCK_FSTST1L]}, {radio.fstst2h, b[BLOCK_FSTST2H]}};
    // The panel's registers are used for RX only; a TX start leaves them out.
    if (test == PacketTest::Rx)
        writes.insert(writes.end(), panel.begin(), panel.end());
    RegisterValues after = {{radio.fsctrlh, b[BLOCK_FSCTRLH]}, {radio.fsctrll, b[BLOCK_FSCTRLL]}};
    if (test == PacketTest::Tx)
        after.emplace_back(radio.txctrll, b[BLOCK_TXCTRLL]);
    after.emplace_back(radio.p1dir, b[BLOCK_P1DIR]);
    after.emplace_back(radio.p1, b[BLOCK_P1]);
    const std::uint32_t settleMs = test == PacketTest::Tx ? 1 : 0;
    return [&radio, writes, after, settleMs](CChipAccess* chip, const PauseFn& pause) {
        // The reset goes first because it would undo any register written before it. A chip
        // without a debug interface skips it.
        if (CKoralDebugIf* debug = DebugIfOf(chip))
            debug->Reset(1);
        // The clock start-up without its first write: the debug reset stopped the clock already.
        if (chip)
            chip->WriteRegister(radio.sleepSfr, 0);
        // Also kept when there is no chip, so the sequence takes its time either way; the register
        // writes are what is left out.
        pause(static_cast<std::uint32_t>(radio.clockPauseMs));
        if (!chip)
            return;
        chip->WriteRegister(radio.clkcon, radio.clkconRun);
        chip->WriteRegister(radio.sleepSfr, radio.sleepRun);
        for (const auto& [address, value] : writes)
            chip->WriteRegister(address, value);
        if (settleMs)
            pause(settleMs);
        for (const auto& [address, value] : after)
            chip->WriteRegister(address, value);
    };
}

void CSocNormalView::SetUIState(int state)
{
    // Stored first, because UpdateOptionBoxes below and later port reads look at it.
    uiState_ = state;
    const bool enabled = state != UI_STATE_PACKET_TEST && state != UI_STATE_SIMPLE_TEST;
    for (QWidget* w : std::initializer_list<QWidget*>{copy_, power_, channel_, frequency_})
        w->setEnabled(enabled);
    for (QRadioButton* b : extenders_)
        b->setEnabled(enabled);
    // Only the tab bar is disabled. Disabling the whole tab control would disable the panels
    // inside it as well, and these set their own controls from the state.
    tabs_->tabBar()->setEnabled(enabled);
    // Stricter than the other controls: any state but idle blocks it, not just a running test.
    resetWrite_->setEnabled(state == UI_STATE_IDLE);
    UpdateOptionBoxes();
    tabs_->EnablePanels(state);
}

void CSocNormalView::SetTestPanel(int testTab, CSocTestPanel* panel)
{
    tabs_->SetPanel(testTab, panel);
}

CSocTestPanel* CSocNormalView::TestPanel(int testTab) const
{
    return tabs_->Panel(testTab);
}

CPluginPanel* CSocNormalView::GetTestPanel(int testTab) const
{
    return TestPanel(testTab);
}

int CSocNormalView::GetTestTab() const
{
    return tabs_->currentIndex();
}

bool CSocNormalView::IsOutsideRegisterBlock(std::uint32_t address) const
{
    const auto addresses = BlockRegisters(radio_);
    return std::find(addresses.begin(), addresses.end(), address) == addresses.end();
}

// The left column has fixed places; the register box, the separator and the tabs take up the rest.
// At a width of 600 the box is 340 wide; below 260 it stops at 0 rather than going negative.
void CSocNormalView::resizeEvent(QResizeEvent* e)
{
    CKitNormalView::resizeEvent(e);
    const int w = width();
    const int h = height();
    frequency_->setGeometry(140, 8, 80, 22);
    channel_->setGeometry(140, 36, 80, 22);
    power_->setGeometry(140, 64, 80, 22);
    extenderGroup_->setGeometry(230, 4, 110, 82);
    highGain_->setGeometry(350, 12, 160, 20);
    emRev2_->setGeometry(350, 36, 160, 20);
    resetWrite_->setGeometry(0, 96, 250, 22);
    copy_->setGeometry(0, 124, 250, 22);
    registers_->setGeometry(260, 96, std::max(0, w - 260), 150);
    separator_->setGeometry(0, 254, w, 2);
    tabs_->setGeometry(0, 262, w, std::max(0, h - 262));
}

CSocTestTabs::CSocTestTabs(QWidget* parent, const std::array<QString, kTabCount>& tips) : CTabCtrlEx(parent)
{
    setObjectName(QStringLiteral("testTabs6029"));
    const char* names[kTabCount] = {"TX Test modes", "Packet RX", "Packet TX"};
    for (int t = 0; t < kTabCount; ++t) {
        // Created without a parent: addTab hands the page to the tab control, which then owns it.
        pages_[static_cast<std::size_t>(t)] = new QWidget;
        addTab(pages_[static_cast<std::size_t>(t)], QString::fromLatin1(names[t]));
        setTabToolTip(t, tips[static_cast<std::size_t>(t)]);
    }
}

// Meant to be called once for each tab with a panel that is not null, since a Qt widget holds just
// one layout. The layout makes the panel a child of the page; a tab number out of range is
// ignored.
void CSocTestTabs::SetPanel(int tab, CSocTestPanel* panel)
{
    if (tab < 0 || tab >= kTabCount)
        return;
    const auto t = static_cast<std::size_t>(tab);
    panels_[t] = panel;
    auto* layout = new QVBoxLayout(pages_[t]);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    panel->setVisible(tab == currentIndex());
}

// Accepts -1, which currentIndex gives when no tab is selected, so callers can pass the current
// tab unchecked and test the result for null.
CSocTestPanel* CSocTestTabs::Panel(int tab) const
{
    return tab >= 0 && tab < kTabCount ? panels_[static_cast<std::size_t>(tab)] : nullptr;
}

void CSocTestTabs::ShowSelectedPanel()
{
    for (int t = 0; t < kTabCount; ++t)
        if (CSocTestPanel* panel = Panel(t))
            panel->setVisible(t == currentIndex());
}

void CSocTestTabs::EnablePanels(int uiState)
{
    // Hidden panels get the state too, so switching tabs needs no further update.
    for (CSocTestPanel* panel : panels_)
        if (panel)
            panel->EnableControls(uiState);
}

} // namespace vnt::ieee802154soc

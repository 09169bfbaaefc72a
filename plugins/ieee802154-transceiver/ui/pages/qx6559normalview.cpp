/*
 * Turns a frequency and an output power into the chip's FSCTRL and TXCTRL values and hosts the
 * three test panels that build on them. User edits go through Recalculate: CalculateRegisters
 * checks the inputs and sets or clears block_, then UpdateDisplay shows the registers and the
 * active panel's preview. The panels read that block, so it has to be calculated before a panel is
 * asked to prepare its own registers. The same two steps come first when settings are copied to
 * the Register View or written to the chip after a reset.
 */
#include "plugins/ieee802154-transceiver/ui/pages/qx6559normalview.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

#include "framework/controls/clamp.h"
#include "framework/controls/colorref.h"
#include "framework/registers/registerviewpage.h"
#include "platform/userdialogs.h"
#include "plugins/ieee802154-transceiver/core/regtable/qx6559regtable.h"
#include "plugins/ieee802154-transceiver/ui/family/qx6559access.h"
#include "plugins/ieee802154-transceiver/ui/pages/panelcommon.h"
#include "plugins/ieee802154-transceiver/ui/pages/qx6559panels.h"
#include "plugins/ieee802154/core/channel.h"
#include "plugins/ieee802154/core/packetcheck.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6559 {

namespace {
const char kTabTips[3][700] = {
    "Put RF transceiver in TX mode and output RF carrier signal (unmodulated, or modulated spectrum)",
    "The transceiver will attempt to receive a series of packets.\r\nPacket statistics will appear to the right when "
    "the first packet has been received.\r\nNo other communication with the QX6559 is allowed during this "
    "test.\r\n\r\nPacket format: [Preamble = 4*0x00 bytes] [SFD = 1*0xA7 byte] [length = 1 byte] [payload data = n "
    "bytes] [packet counter/index = 2 bytes] [RSSI+CRC/COR = 2 bytes]",
    "The transceiver will attempt to transmit a series of packets, at a rate of 2, 5, 10 or 20 packets per second "
    "(can be changed in the Settings menu).\r\nPacket statistics will appear to the right when the first packet has "
    "been received.\r\nNo other communication with the QX6559 is allowed during this test.\r\n\r\nPacket format: "
    "[Preamble = 4*0x00 bytes] [SFD = 1*0xA7 byte] [length = 1 byte] [payload data = n bytes] [packet counter/index = "
    "2 bytes] [FCS = 2 bytes]",
};
} // namespace

CQx6559NormalView::CQx6559NormalView(CPluginMainDlg* window, QWidget* parent)
    : CKitNormalView(window, parent), frequency_(new CColorEdit(this)), channel_(new CColorComboBox(this)),
      power_(new QComboBox(this)), registers_(new CColorMultiLineEdit(this)), separator_(new QFrame(this)),
      tabs_(new CTabCtrlEx(this)),
      resetWrite_(new QPushButton(QStringLiteral("Reset QX6559 and write settings"), this)),
      copy_(new QPushButton(QStringLiteral("Copy settings to Register View"), this)),
      txModes_(new CTxTestModePanel(window, this, nullptr)), packetRx_(new CQx6559PacketRxPanel(window, this, nullptr)),
      packetTx_(new CQx6559PacketTxPanel(window, this, nullptr))
{
    const char* labels[3] = {"RF frequency [MHz]:", "IEEE 802.15.4 channel:", "Output power [dBm]:"};
    // Rows are 28 pixels apart, at 8, 36 and 64, and must stay level with the input boxes placed
    // in resizeEvent.
    for (int i = 0; i < 3; ++i)
        (new QLabel(QString::fromLatin1(labels[i]), this))->setGeometry(0, 8 + 28 * i, 136, 22);
    frequency_->setObjectName(QStringLiteral("frequency6037"));
    registers_->setObjectName(QStringLiteral("registers6094"));
    tabs_->setObjectName(QStringLiteral("testTabs6029"));
    frequency_->setToolTip(QStringLiteral("Channels defined by IEEE 802.15.4 are from 2405 MHz to 2480 MHz"));
    // Item 0 stands for a frequency that is no channel, so real channels start at item 1. Their
    // numbers are shown in hexadecimal: channel 11 would read 0B.
    channel_->addItem(QStringLiteral("Invalid"));
    for (int k = ieee802154::kFirstChannel; k <= ieee802154::kLastChannel; ++k)
        channel_->addItem(QString::asprintf("%02X", k));
    // The calculation receives the item's index and not its text, so the order and number of these
    // entries must agree with the power table and kPowerSteps.
    for (const char* p : {"0", "-1", "-3", "-5", "-7", "-10", "-15", "-25"})
        power_->addItem(QString::fromLatin1(p));
    power_->setToolTip(QStringLiteral("The output RF power can be configured from -25 and up to 0 dBm. Power in dBm is "
                                      "10 log (P) where P is in mW."));
    registers_->setReadOnly(true);
    copy_->setToolTip(
        QStringLiteral("Copies the register settings from Normal View and the active test mode to Register View."));
    resetWrite_->setToolTip(QStringLiteral(
        "Resets QX6559 and writes the register settings from Normal View and the active test mode to the chip. Please "
        "note that that you do not have to push this button in order to run the tests below (e.g. Simple RX). This "
        "action will not affect Register View, except for the 'Read value' field (press the refresh button on the tool "
        "bar to update this value)."));
    tabs_->addTab(txModes_, QStringLiteral("TX Test modes"));
    tabs_->addTab(packetRx_, QStringLiteral("Packet RX"));
    tabs_->addTab(packetTx_, QStringLiteral("Packet TX"));
    for (int t = 0; t < 3; ++t)
        tabs_->setTabToolTip(t, QString::fromLatin1(kTabTips[t]));

    // Only the user's edits recalculate; values the program writes do not.
    connect(frequency_, &QLineEdit::textEdited, this, [this] { Recalculate(); });
    // activated is sent for the user's choice only, so CalculateRegisters can select the matching
    // channel without being called again.
    connect(channel_, &QComboBox::activated, this, [this](int item) { OnSelchangeChannel(item); });
    connect(power_, &QComboBox::activated, this, [this] { Recalculate(); });
    // Connected after the tabs are added, because adding the first tab already changes the current
    // one. Unlike activated, this signal also follows changes made by the program.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) { OnSelchangeTestTab(tab); });
    connect(copy_, &QPushButton::clicked, this, [this] { CopyToRegisterView(); });
    connect(resetWrite_, &QPushButton::clicked, this, [this] { ResetAndWrite(); });
}

// The record's fields are unsigned, so an index of -1 for "nothing selected" is stored as
// 0xFFFFFFFF. LoadSettings casts it back to -1 and clamps it to item 0.
NormalViewRecord CQx6559NormalView::Record() const
{
    NormalViewRecord r;
    r.frequency = static_cast<std::uint32_t>(ieee802154::LeadingDecimal(frequency_->text().toStdString()));
    r.powerItem = static_cast<std::uint32_t>(power_->currentIndex());
    r.channelItem = static_cast<std::uint32_t>(channel_->currentIndex());
    r.testTab = static_cast<std::uint32_t>(tabs_->currentIndex());
    return r;
}

vnt::io::Bytes CQx6559NormalView::SaveSettings()
{
    return Encode(Record());
}

bool CQx6559NormalView::LoadSettings(const std::uint8_t* data, std::size_t size)
{
    // Too short a record is refused before any control has changed.
    if (size < kNormalViewRecordSize)
        return false;
    const NormalViewRecord r = DecodeNormalView({data, size});
    frequency_->setText(QString::number(static_cast<std::int32_t>(r.frequency)));
    power_->setCurrentIndex(ClampInt(static_cast<std::int32_t>(r.powerItem), 0, kPowerSteps - 1));
    // This selection lasts only until the recalculation below, which picks the channel from the
    // frequency. If the two stored values disagree, the frequency wins.
    channel_->setCurrentIndex(ClampInt(static_cast<std::int32_t>(r.channelItem), 0, ieee802154::kChannelListItems - 1));
    const int tab = ClampInt(static_cast<std::int32_t>(r.testTab), 0, 2);
    {
        // Blocks the tab signal so that OnSelchangeTestTab runs once, through the call below, and
        // also runs when the stored tab is already the current one and no signal would come.
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(tab);
    }
    OnSelchangeTestTab(tab);
    Recalculate();
    return true;
}

// Brings colours, channel selection and block_ into line with the present inputs, and returns
// whether they are usable. It writes nothing to the chip and does not touch the test panels.
bool CQx6559NormalView::CalculateRegisters()
{
    const NormalViewResult r = CalculateNormalView(frequency_->text().toStdString(), power_->currentIndex());
    registers_->SetColors(r.registerBoxWarning ? kWarning : ButtonFace(), kBlack);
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
    // Keeps the channel list in step with a typed frequency, whether or not the inputs were
    // accepted.
    channel_->setCurrentIndex(r.channelItem);
    if (r.hint)
        registers_->setPlainText(QString::fromLatin1(r.hint->c_str()));
    // Clearing the block on refused input keeps the panels from using registers that belong to an
    // earlier, valid frequency.
    if (r.valid)
        block_ = RegisterBlock{r.fsctrl, r.txctrl};
    else
        block_.reset();
    return r.valid;
}

// Shows the registers of an accepted calculation and gives only the active tab's panel a chance to
// check itself. A panel that refuses keeps its own message, since the preview is skipped.
void CQx6559NormalView::UpdateDisplay()
{
    if (!block_)
        return;
    if (CQx6559TestPanel* panel = TestPanel(GetTestTab()); panel && panel->PrepareRegisters())
        panel->ShowRegisterPreview();
    registers_->setPlainText(QString::fromLatin1(NormalViewRegisterText(block_->fsctrl, block_->txctrl).c_str()));
}

void CQx6559NormalView::Recalculate()
{
    // With refused input the display step is left out, so a hint placed in the register box stays
    // readable.
    if (CalculateRegisters())
        UpdateDisplay();
}

void CQx6559NormalView::OnSelchangeChannel(int item)
{
    // Choosing "Invalid" leaves the frequency as it is, and the recalculation then selects the
    // item that belongs to that frequency.
    if (item > 0)
        frequency_->setText(QString::fromLatin1(ChannelItemFrequencyText(item).c_str()));
    Recalculate();
}

void CQx6559NormalView::OnSelchangeTestTab(int tab)
{
    for (int t = 0; t < 3; ++t)
        TestPanel(t)->setVisible(t == tab);
    // The newly shown panel may have last been checked against other frequency or power settings,
    // so it is checked and previewed again here.
    Recalculate();
}

// Changes only the Register View's edited values; the chip keeps its registers until they are
// written separately. If the Normal View's inputs are refused, nothing is copied.
void CQx6559NormalView::CopyToRegisterView()
{
    if (!CalculateRegisters())
        return;
    UpdateDisplay();
    std::uint32_t* edited = mainDlg_->GetEditedValues();
    edited[REG_FSCTRL] = block_->fsctrl;
    edited[REG_TXCTRL] = block_->txctrl;
    edited[REG_RXCTRL1] = kRxctrl1Value;
    CQx6559TestPanel* panel = TestPanel(GetTestTab());
    if (!panel || !panel->PrepareRegisters()) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    // The panel's values come after the general ones, so a register that is in both ends up with
    // the value the test mode needs.
    for (const auto& w : panel->PanelRegisters())
        edited[w.address] = w.value;
    if (CRegisterViewPage* page = mainDlg_->RegisterView())
        page->RefreshRows();
}

// Returns false without starting a command when frequency or power is refused, and in that case
// the given continuation is not passed on.
bool CQx6559NormalView::ResetAndWrite(std::function<void()> then)
{
    if (!CalculateRegisters())
        return false;
    UpdateDisplay();
    // The writes are carried out from first to last. The reset pair has to lead, since a reset
    // after the settings would undo them.
    std::vector<ieee802154::RegisterWrite> writes = {{REG_MAIN, kMainResetAll},
                                                     {REG_MAIN, kMainRunAll},
                                                     {REG_FSCTRL, block_->fsctrl},
                                                     {REG_TXCTRL, block_->txctrl},
                                                     {REG_RXCTRL1, kRxctrl1Value}};
    // A test panel that refuses its inputs gets the reset and the Normal View's registers only, and
    // nothing is read back.
    CQx6559TestPanel* panel = TestPanel(GetTestTab());
    const bool panelValid = panel && panel->PrepareRegisters();
    if (panelValid) {
        const auto more = panel->PanelRegisters();
        // Appended at the end so that for an address in both lists the panel's value is written
        // last and stands.
        writes.insert(writes.end(), more.begin(), more.end());
    } else {
        vnt::ui::MessageBeep(0xFFFFFFFF);
    }
    // The list is captured by copy, so the command does not depend on this function's local
    // variables or on later edits in the view.
    return RunBoardCommand(
        *mainDlg_, [writes](CChipAccess& chip, const ezusb::CEzUsbAccess&) { WriteRegisters(chip, writes); },
        std::move(then), panelValid);
}

// Running tests lock the inputs, but with no device they stay editable and only the chip write is
// disabled. The panels get the state last and set their own buttons from it.
void CQx6559NormalView::SetUIState(int state)
{
    const bool enabled = state != UI_STATE_PACKET_TEST && state != UI_STATE_SIMPLE_TEST;
    for (QWidget* w : std::initializer_list<QWidget*>{copy_, power_, channel_, frequency_})
        w->setEnabled(enabled);
    // Only the tab bar is disabled. Disabling the whole tab control would also disable the page
    // inside it, and with it the Stop button of the running test.
    tabs_->tabBar()->setEnabled(enabled);
    resetWrite_->setEnabled(state == UI_STATE_IDLE);
    packetRx_->EnableControls(state);
    txModes_->EnableControls(state);
    packetTx_->EnableControls(state);
}

// Gives null for any other index, including the -1 of a tab control without a current page, so
// callers that pass GetTestTab check the result.
CQx6559TestPanel* CQx6559NormalView::TestPanel(int testTab) const
{
    switch (testTab) {
    case TEST_TAB_TX_MODES: return txModes_;
    case TEST_TAB_PACKET_RX: return packetRx_;
    case TEST_TAB_PACKET_TX: return packetTx_;
    default: return nullptr;
    }
}

CPluginPanel* CQx6559NormalView::GetTestPanel(int testTab) const
{
    return TestPanel(testTab);
}

int CQx6559NormalView::GetTestTab() const
{
    return tabs_->currentIndex();
}

bool CQx6559NormalView::IsOutsideRegisterBlock(std::uint32_t address) const
{
    return std::find(kNormalViewRegisters.begin(), kNormalViewRegisters.end(), address) == kNormalViewRegisters.end();
}

void CQx6559NormalView::resizeEvent(QResizeEvent* e)
{
    CKitNormalView::resizeEvent(e);
    const int w = width();
    const int h = height();
    frequency_->setGeometry(140, 8, 80, 22);
    channel_->setGeometry(140, 36, 80, 22);
    power_->setGeometry(140, 64, 80, 22);
    resetWrite_->setGeometry(0, 96, 220, 22);
    copy_->setGeometry(0, 124, 220, 22);
    // The box takes the width to the right of the 220 pixel buttons and a gap of 10. At a width of
    // 600 it is 370 wide, and below 230 it shrinks to 0 instead of going negative.
    registers_->setGeometry(230, 8, std::max(0, w - 230), 138);
    separator_->setGeometry(0, 154, w, 2);
    tabs_->setGeometry(0, 162, w, std::max(0, h - 162));
}

} // namespace vnt::qx6559

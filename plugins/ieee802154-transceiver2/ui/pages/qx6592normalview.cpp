/*
 * Turns the radio inputs into a register list and hands that list to the display, the Register
 * View, the chip and the packet tests. User edits lead to Recalculate: CalculateRegisters reads
 * the widgets, colours them and stores list_, and UpdateDisplay then shows the list and the active
 * panel's preview. list_ is empty while the input is invalid, so code that uses it tests it or
 * calls CalculateRegisters first. Chip writes are gathered from the widgets beforehand and passed
 * on as copies, with the Normal View's values ahead of the active test's. SetUIState locks the
 * inputs while a test runs.
 */
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592normalview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QVBoxLayout>

#include "devmgr/devicerecord.h"
#include "framework/controls/colorref.h"
#include "framework/registers/registerviewpage.h"
#include "platform/userdialogs.h"
#include "plugins/ieee802154-transceiver2/ui/family/qx6592access.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592testpanels.h"
#include "plugins/ieee802154/core/channel.h"
#include "plugins/ieee802154/core/packetcheck.h"
#include "plugins/ieee802154/ui/normalviewrecord.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6592 {

namespace {

struct Colours {
    COLORREF background, text;
};
constexpr Colours kNormal{RGB(255, 255, 255), RGB(0, 0, 0)};
constexpr Colours kWarning{RGB(255, 224, 0), RGB(0, 0, 0)};
constexpr Colours kError{RGB(160, 0, 0), RGB(255, 255, 255)};

// An input without a remark falls to the default and gets the normal colours.
Colours ColoursOf(InputColour c)
{
    switch (c) {
    case InputColour::Warning: return kWarning;
    case InputColour::Rejected: return kError;
    default: return kNormal;
    }
}

// Gives the read-only register box the look of the dialog's surface while there is no warning. The
// palette is read on each call, so a changed theme shows at the next calculation.
COLORREF FaceColour()
{
    return ToColorRef(QApplication::palette().color(QPalette::Button));
}

} // namespace

// The pages have to exist before a panel is placed on them, and the tabs before FillPowerList,
// which asks for the current tab. The constructor itself calculates nothing, so list_ stays empty
// until a first Recalculate. The chip id is printed in hex digits, so an id of 0x6592 reads as
// 6592.
CQx6592NormalView::CQx6592NormalView(CPluginMainDlg* window, QWidget* parent)
    : CKitNormalView(window, parent), window_(window), frequency_(new CColorEdit(this)), power_(new QComboBox(this)),
      channel_(new CColorComboBox(this)), extenderGroup_(new QGroupBox(QStringLiteral("Range Extender"), this)),
      extender_(new QCheckBox(QStringLiteral("QX7386"), extenderGroup_)),
      highGain_(new QCheckBox(QStringLiteral("High Gain Mode (RX)"), extenderGroup_)),
      registers_(new CColorMultiLineEdit(this)),
      copy_(new QPushButton(QStringLiteral("Copy settings to Register View"), this)),
      resetWrite_(new QPushButton(QString::asprintf("Reset QX%x and write settings", window->Record()->chipId), this)),
      tabs_(new CTabCtrlEx(this)), separator_(new QFrame(this))
{
    struct Label {
        const char* text;
        int x, y, w;
    };
    for (const Label& l : {Label{"Radio / Modem", 0, 0, 200}, Label{"RF frequency:", 0, 24, 130},
                           Label{"RF output power:", 0, 52, 130}, Label{"IEEE 802.15.4 RF channel:", 0, 80, 150},
                           Label{"0x", 150, 80, 16}, Label{"Register values:", 300, 0, 200}})
        (new QLabel(QString::fromLatin1(l.text), this))->setGeometry(l.x, l.y, l.w, 22);
    const char* notes[3] = {"All other settings are configured automatically in each test mode (TX test and Packet "
                            "RX/TX)",
                            "The registers that need to be modified after reset in a microcontroller program, are "
                            "displayed to the right and in the test tabs below.",
                            nullptr};
    for (int i = 0; i < 2; ++i) {
        notes_[static_cast<std::size_t>(i)] = new QLabel(QString::fromLatin1(notes[i]), this);
        notes_[static_cast<std::size_t>(i)]->setWordWrap(true);
    }
    frequency_->setObjectName(QStringLiteral("frequency6037"));
    power_->setObjectName(QStringLiteral("power6134"));
    channel_->setObjectName(QStringLiteral("channel6168"));
    registers_->setObjectName(QStringLiteral("registers6083"));
    tabs_->setObjectName(QStringLiteral("testTabs6029"));
    frequency_->setMaxLength(4);
    frequency_->setToolTip(QStringLiteral("Channels defined by IEEE 802.15.4 are from 2405 MHz to 2480 MHz"));
    // This entry takes position 0 and shifts the channels by one: channel 11 is item 1. The
    // numbers are in hex to go with the "0x" label, so channel 11 reads 0B and channel 26 reads
    // 1A.
    channel_->addItem(QStringLiteral("Invalid"));
    for (int k = ieee802154::kFirstChannel; k <= ieee802154::kLastChannel; ++k)
        channel_->addItem(QString::asprintf("%02X", k));
    registers_->setReadOnly(true);
    separator_->setFrameShape(QFrame::HLine);
    separator_->setFrameShadow(QFrame::Sunken);
    // Both boxes are children of the group, so these positions count from its corner and
    // resizeEvent need not move them.
    extender_->setGeometry(8, 18, 120, 18);
    highGain_->setGeometry(8, 38, 160, 18);
    extenderGroup_->setToolTip(QStringLiteral(
        "The range extender mode is only applicable with a QX7385-86 combo board.\r\nIf needed, High Gain Mode can be "
        "switched off to reduce LNA gain.\r\nSee Data Sheet for details."));
    copy_->setToolTip(
        QStringLiteral("Copies the register settings from Normal View and the active test mode to Register View."));
    resetWrite_->setToolTip(QStringLiteral(
        "Resets QX6592 and writes the register settings from Normal View and the active test mode to the chip. Please "
        "note that that you do not have to push this button in order to run the tests below (e.g. Simple RX). This "
        "action will not affect Register View, except for the 'Read value' field (press the refresh button on the "
        "tool bar to update this value)."));

    const char* tabNames[kTestTabCount] = {"TX Test modes", "Packet RX", "Packet TX"};
    // Adding the first tab already changes the current tab. The connection to currentChanged is
    // made further down, so this does not start a calculation on a half-built page.
    for (int t = 0; t < kTestTabCount; ++t) {
        pages_[static_cast<std::size_t>(t)] = new QWidget;
        tabs_->addTab(pages_[static_cast<std::size_t>(t)], QString::fromLatin1(tabNames[t]));
    }
    SetTestPanel(TEST_TAB_TX_MODES, new CTxTestModesPanel(window, this, nullptr));

    // The user's edits recalculate; texts the page sets itself do not.
    connect(frequency_, &QLineEdit::textEdited, this, [this] { Recalculate(); });
    // The signal activated comes from the user's choice alone, so CalculateRegisters can select a
    // channel without coming back here.
    connect(channel_, &QComboBox::activated, this, [this](int item) { OnSelchangeChannel(item); });
    connect(power_, &QComboBox::activated, this, [this] { Recalculate(); });
    connect(highGain_, &QCheckBox::clicked, this, [this] { Recalculate(); });
    connect(extender_, &QCheckBox::clicked, this, [this] { OnRangeExtender(); });
    // Unlike the signals above, currentChanged also fires when code selects a tab, which is why
    // LoadSettings blocks it.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { Recalculate(); });
    connect(copy_, &QPushButton::clicked, this, [this] { CopyToRegisterView(); });
    connect(resetWrite_, &QPushButton::clicked, this, [this] { ResetAndWrite(); });
    FillPowerList();
}

void CQx6592NormalView::SetTestPanel(int testTab, CPluginPanel* panel)
{
    // A panel for a tab outside the range is ignored and stays with its old parent.
    if (testTab < 0 || testTab >= kTestTabCount)
        return;
    panels_[static_cast<std::size_t>(testTab)] = panel;
    // The panel fills its tab less 12 px on each side.
    QWidget* page = pages_[static_cast<std::size_t>(testTab)];
    // The layout installs itself on the page, and Qt refuses a second one there, so a tab can be
    // given a panel once. Adding the panel makes the page its parent and owner.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(panel);
}

CPluginPanel* CQx6592NormalView::GetTestPanel(int testTab) const
{
    // The answer is null for a tab still without a panel and for -1, the index a tab widget gives
    // when it has no current tab.
    return testTab >= 0 && testTab < kTestTabCount ? panels_[static_cast<std::size_t>(testTab)] : nullptr;
}

CTxTestModesPanel* CQx6592NormalView::TxTestModes() const
{
    return dynamic_cast<CTxTestModesPanel*>(panels_[TEST_TAB_TX_MODES]);
}

void CQx6592NormalView::FillPowerList()
{
    const bool extender = extender_->isChecked();
    // The two tables have their own rows, so the old position means nothing in the new list and
    // the default row is selected. A caller that wants another row has to set it after this call.
    power_->clear();
    for (const PowerRow& row : PowerTable(extender))
        power_->addItem(QString::fromLatin1(row.dBm));
    power_->setCurrentIndex(DefaultPowerRow(extender));
    UpdateHighGainBox();
}

void CQx6592NormalView::OnRangeExtender()
{
    // The list comes first because Recalculate reads the row position, which would otherwise
    // belong to the other table.
    FillPowerList();
    Recalculate();
}

void CQx6592NormalView::OnSelchangeChannel(int item)
{
    const int channel = ieee802154::ChannelOfListItem(item);
    // Choosing "Invalid" leaves the frequency and the register list as they are.
    if (channel == 0)
        return;
    // Setting the text sends no textEdited, so the calculation has to be started by hand. Channel
    // 11 puts in 2405, channel 26 puts in 2480.
    frequency_->setText(QString::asprintf("%4d", ieee802154::ChannelFrequencyMhz(channel)));
    Recalculate();
}

void CQx6592NormalView::UpdateHighGainBox()
{
    // The extender's receive gain matters in the Packet RX test only.
    const bool locked = uiState_ == UI_STATE_PACKET_TEST || uiState_ == UI_STATE_SIMPLE_TEST;
    // The result depends on the extender box, the tab and the stored state, so this runs again
    // after a change to one of them.
    highGain_->setEnabled(extender_->isChecked() && GetTestTab() == TEST_TAB_PACKET_RX && !locked);
}

int CQx6592NormalView::SelectedPowerRow() const
{
    return PowerRowInUse(extender_->isChecked(), power_->currentIndex());
}

bool CQx6592NormalView::CalculateRegisters()
{
    const std::string text = frequency_->text().toStdString();
    // The qualifier is needed: inside the class the bare name would find this method and not the
    // free function that does the calculation.
    const NormalViewResult r =
        qx6592::CalculateRegisters({text, power_->currentIndex(), extender_->isChecked(), highGain_->isChecked()});
    registers_->SetColors(r.registerBoxWarning ? kWarning.background : FaceColour(), RGB(0, 0, 0));
    const Colours f = ColoursOf(r.frequencyColour);
    frequency_->SetColors(f.background, f.text);
    const Colours c = ColoursOf(r.channelColour);
    // The combo box takes the text colour before the background, the reverse of the edit boxes.
    channel_->SetColors(c.text, c.background, c.text, c.background);
    // Without a value here the selection stays. Setting it sends no activated, so the frequency
    // the user is typing is not overwritten by OnSelchangeChannel.
    if (r.channelItem)
        channel_->setCurrentIndex(*r.channelItem);
    UpdateHighGainBox();
    // The hint takes the place of the register text. With valid input UpdateDisplay writes the
    // list over it; with invalid input it stays to be read.
    if (r.hint)
        registers_->setPlainText(QString::fromLatin1(r.hint->c_str()));
    // Invalid input removes the old list, so a copy, a write or a test cannot go on with values
    // that no longer match the fields.
    list_ = r.valid ? std::optional<RegisterList>(r.list) : std::nullopt;
    // This reads list_ and so has to follow its assignment. It runs for invalid input too, which
    // keeps GPIOCTRL3 in step with the extender.
    rxRegisters_.registers =
        Qx6592PacketRxRegisters(PacketRxTestRegisters(list_, extender_->isChecked()).gpioctrl3).registers;
    return r.valid;
}

std::optional<int> CQx6592NormalView::BlockChannel() const
{
    if (!list_)
        return std::nullopt;
    return PacketChannel(*list_);
}

ieee802154soc::IPacketTestHost::StartSequence
CQx6592NormalView::PacketStartSequence(ieee802154soc::PacketTest test, bool manualInit,
                                       const ieee802154soc::RegisterValues&) const
{
    // The caller gets a function that does nothing, not an empty one, and can call it without a
    // test.
    if (manualInit || !list_)
        return [](CChipAccess*, const PauseFn&) {};
    const bool extender = extender_->isChecked();
    const bool rx = test == ieee802154soc::PacketTest::Rx;
    // The writes are worked out now, from the widgets, and the returned function holds copies. An
    // edit between this call and the start of the test does not change what is written.
    const auto writes = rx ? PacketRxStartWrites(*list_, extender, PacketRxTestRegisters(list_, extender))
                           : PacketTxStartWrites(*list_, extender);
    CBoardAccess* board = window_->GetBoardAccess();
    return [board, writes, rx](CChipAccess* chip, const PauseFn& pause) {
        if (!chip)
            return;
        // The power-up comes before the writes because registers set earlier would be lost in the
        // chip's reset.
        PowerUpChip(board);
        // The receiver settles after its power-up before it is set.
        if (rx)
            pause(500);
        for (const RegisterWrite& w : writes)
            chip->WriteRegister(w.address, w.value);
    };
}

void CQx6592NormalView::Recalculate()
{
    // For invalid input the hint and the colours are the whole result; the test panel keeps its
    // last preview.
    if (CalculateRegisters())
        UpdateDisplay();
}

void CQx6592NormalView::UpdateDisplay()
{
    if (list_)
        registers_->setPlainText(QString::fromLatin1(RegisterText(*list_, extender_->isChecked()).c_str()));
    // A panel that refuses its own input is not asked to draw, so its earlier preview stays.
    if (CPluginPanel* panel = GetTestPanel(GetTestTab()); panel && panel->PrepareRegisters())
        panel->ShowRegisterPreview();
}

NormalViewRecord CQx6592NormalView::Record() const
{
    return ieee802154::ReadNormalViewRecord<NormalViewRecord>(*frequency_, *power_, *channel_, GetTestTab(), *extender_,
                                                              *highGain_);
}

vnt::io::Bytes CQx6592NormalView::SaveSettings()
{
    return Encode(Record());
}

bool CQx6592NormalView::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    // The record is decoded in full before a widget changes, so a bad one leaves the page as it
    // was.
    const auto r = DecodeNormalViewRecord(record, size);
    if (!r)
        return false;
    frequency_->setText(QString::number(r->frequency));
    // setChecked sends no clicked, so OnRangeExtender does not run and the power list has to be
    // refilled here.
    extender_->setChecked(r->extender != 0);
    FillPowerList();
    power_->setCurrentIndex(PowerRowInUse(r->extender != 0, r->powerRow));
    channel_->setCurrentIndex(r->channelItem);
    highGain_->setChecked(r->highGain != 0);
    // Without the blocker the tab change would start a calculation of its own. The one below runs
    // after the fields are in place.
    const QSignalBlocker quiet(tabs_);
    tabs_->setCurrentIndex(r->testTab);
    Recalculate();
    return true;
}

void CQx6592NormalView::SetUIState(int state)
{
    // Stored first, because UpdateHighGainBox reads it further down.
    uiState_ = state;
    const bool free = state != UI_STATE_PACKET_TEST && state != UI_STATE_SIMPLE_TEST;
    for (QWidget* w : std::initializer_list<QWidget*>{copy_, power_, channel_, frequency_, extender_})
        w->setEnabled(free);
    // Just the tab bar is disabled. Disabling the tab widget would disable its pages too, and with
    // them the controls of the running test.
    tabs_->tabBar()->setEnabled(free);
    // Stricter than the inputs: in a state that is neither idle nor a test the fields can be
    // edited, but the chip cannot be reset from here.
    resetWrite_->setEnabled(state == UI_STATE_IDLE);
    UpdateHighGainBox();
    for (CPluginPanel* panel : panels_)
        if (panel)
            panel->EnableControls(state);
}

bool CQx6592NormalView::IsOutsideRegisterBlock(std::uint32_t address) const
{
    return IsNotOwnRegister(extender_->isChecked(), address);
}

std::optional<TestPart> CQx6592NormalView::ActiveTest()
{
    TestPart test;
    test.testTab = GetTestTab();
    // There are three outcomes: a tab without a panel gives a part marked -1, a panel that refuses
    // its input gives nothing, and otherwise the part carries the registers.
    CPluginPanel* panel = GetTestPanel(test.testTab);
    if (!panel) {
        test.testTab = -1; // a tab without a panel adds nothing
        return test;
    }
    if (!panel->PrepareRegisters())
        return std::nullopt;
    if (CTxTestModesPanel* tx = TxTestModes(); tx && test.testTab == TEST_TAB_TX_MODES)
        test.tx = tx->Registers();
    // Filled in for each tab with a panel, as testTab tells which part counts. It depends on
    // list_, so the callers run CalculateRegisters first.
    test.rx = PacketRxTestRegisters(list_, extender_->isChecked());
    return test;
}

void CQx6592NormalView::CopyToRegisterView()
{
    // With invalid input nothing is copied. Past this point list_ holds a value and can be
    // dereferenced.
    if (!CalculateRegisters())
        return;
    UpdateDisplay();
    std::uint32_t* edited = window_->GetEditedValues();
    const bool extender = extender_->isChecked();
    // The array is indexed by register address. The test's values go in after these, so where both
    // set a register the test's value stays.
    for (const RegisterWrite& w : NormalViewWrites(*list_, extender))
        edited[w.address] = w.value;
    const auto test = ActiveTest();
    if (test) {
        for (const RegisterWrite& w : CopyTestValues(*test))
            edited[w.address] = w.value;
    }
    if (CRegisterViewPage* page = window_->RegisterView())
        page->RefreshRows();
    // When the test refuses its input, the Normal View's values have still been copied and shown;
    // the beep tells that the test's are absent.
    if (!test)
        vnt::ui::MessageBeep(0xFFFFFFFF);
}

bool CQx6592NormalView::ResetAndWrite(std::function<void()> written)
{
    // Nothing is started here and `written` is not called, so a caller has to look at the result.
    if (!CalculateRegisters())
        return false;
    UpdateDisplay();
    const bool extender = extender_->isChecked();
    std::vector<RegisterWrite> writes = NormalViewWrites(*list_, extender);
    const auto test = ActiveTest();
    if (test) {
        const auto more = ResetAndWriteTestWrites(*test, extender);
        // Appending keeps the order of the copy to the Register View: the test's writes reach the
        // chip last and win on a shared address.
        writes.insert(writes.end(), more.begin(), more.end());
    }
    // A test that refuses its input beeps once the Normal View's registers are written; only a
    // caller that goes on with what the chip holds has them read back then.
    const bool valid = test.has_value();
    return RunQx6592Command(
        *window_,
        [writes](const Qx6592Link& link) {
            // The reset has to precede the writes, or it would undo them. The job works on its own
            // copy of the list and does not touch the widgets.
            PowerUpChip(link.board);
            for (const RegisterWrite& w : writes)
                link.access->WriteRegister(w.address, w.value);
        },
        valid || written,
        [valid, written = std::move(written)] {
            if (!valid)
                vnt::ui::MessageBeep(0xFFFFFFFF);
            if (written)
                written();
        });
}

void CQx6592NormalView::keyPressEvent(QKeyEvent* e)
{
    // Escape stops here and does not reach a parent dialog, which would close on it.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    CKitNormalView::keyPressEvent(e);
}

void CQx6592NormalView::resizeEvent(QResizeEvent* e)
{
    CKitNormalView::resizeEvent(e);
    const int w = width();
    const int h = height();
    frequency_->setGeometry(170, 24, 60, 22);
    power_->setGeometry(170, 52, 60, 22);
    channel_->setGeometry(170, 80, 80, 22);
    extenderGroup_->setGeometry(0, 110, 280, 62);
    notes_[0]->setGeometry(0, 176, 290, 44);
    copy_->setGeometry(0, 222, 280, 22);
    resetWrite_->setGeometry(0, 248, 280, 22);
    // The left column has fixed places, and this box takes the remaining width, at least 60
    // pixels. Its bottom edge, 24 + 246 = 270, is level with that of the reset button, 248 + 22.
    registers_->setGeometry(300, 24, std::max(60, w - 300), 246);
    notes_[1]->setGeometry(0, 274, w, 32);
    separator_->setGeometry(0, 310, w, 2);
    // The tabs take the height that is left: 282 pixels at a height of 600, and never less than
    // 80.
    tabs_->setGeometry(0, 318, w, std::max(80, h - 318));
}

} // namespace vnt::qx6592

/*
 * Turns the controls of a radio settings page into a register block, shows it as text, and passes
 * it on either to the Register View's edited values or to the chip. Input changes meet in
 * Recalculate, where PrepareRegisters computes block_ and, if the inputs are valid,
 * ShowRegisterPreview renders it. The copy and reset paths run the same two steps and then add the
 * registers of the panel on the current test tab. block_ and the registerList pointer into it hold
 * the last result and are emptied when an input is refused, so code that reads them has to run
 * after PrepareRegisters.
 */
#include "plugins/transceiver-24ghz/ui/pages/qx6546normalview.h"

#include <QLabel>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <algorithm>

#include "framework/controls/clamp.h"
#include "framework/controls/listctrlex.h"
#include "framework/registers/registerviewpage.h"
#include "platform/fileio.h"
#include "platform/userdialogs.h"
#include "plugins/ezusb/ezusbchipaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/transceiver-24ghz/core/regtable/qx6546regtable.h"
#include "plugins/transceiver-24ghz/ui/pages/pagestyle.h"

namespace vnt::qx6546 {

namespace {

// The row number is the preset number: it is stored in the settings record, indexes
// kCrystalAccuracyPpm and goes into the calculation, so reordering the rows changes the meaning of
// saved settings. Tabs separate the three columns.
const char* const kPresetRows[3] = {"1 Mbps\t1 MHz\t250 kHz", "250 kbps\t1 MHz\t250 kHz", "10 kbps\t500 kHz\t125 kHz"};
const char* const kPowerItems[8] = {"0", "-1.7", "-3.4", "-5.2", "-7.5", "-10", "-15", "-25"};

const char* const kTabTitles[kTestCount] = {"Simple RX", "Simple TX",  "Packet RX",
                                            "Packet TX", "FH Network", "Hop Sequence"};
const char* const kTabTips[kTestCount] = {
    "The received data stream will be output on DTEST2. DCLK will be output on DTEST1.",
    "Put RF transceiver in TX mode and output RF carrier signal. Data can be generated internally or externally "
    "(fed through DTEST2, with DCLK on DTEST1).",
    "The transceiver will attempt to receive a series of packets.\r\nPacket statistics will appear to the right when "
    "the first packet has been received.\r\nNo other communication with the QX6546 is allowed during this "
    "test.\r\n\r\nPacket format: [010101....010101] [Sync word (1-4 bytes)] [length (1 byte)] [packet counter (2 "
    "bytes)] [payload data (n bytes)] [crc (2 bytes)]",
    "The transceiver will attempt transmit a series of packets, at a rate of 10 packets per second (this rate can be "
    "changed in the Settings menu).\r\nPacket statistics will appear to the right when the first packet has been "
    "received.\r\nNo other communication with the QX6546 is allowed during this test.\r\n\r\nPacket format: "
    "[010101....010101] [Sync word (1-4 bytes)] [length (1 byte)] [packet counter (2 bytes)] [payload data (n "
    "bytes)] [crc (2 bytes)]",
    "Frequency hopping file sharing network, where 2 to 8 nodes can transfer one file each to another node in the "
    "network (simultaneously)",
    "Steps the chip's hop generator through one period and lists the channel sequence.",
};

QComboBox* Combo(QWidget* parent, std::initializer_list<const char*> items)
{
    auto* c = new QComboBox(parent);
    for (const char* i : items)
        c->addItem(QString::fromLatin1(i));
    return c;
}

// The 64 option lines of a pin field of IOCFG.
void FillPinList(QComboBox* list, const char* field)
{
    // Row n holds the text of option n, so the list's currentIndex can be handed to the
    // calculation as the field's value without a lookup. LoadSettings relies on the same 64 rows
    // when it limits the index to 63.
    for (std::uint32_t n = 0; n < 64; ++n)
        list->addItem(QString::fromStdString(GetFieldOptionText(kRegisterTable, REG_IOCFG, field, n)));
}

} // namespace

// Builds and fills the controls first and connects them last, so filling them triggers no handler
// of this page. No calculation runs here: block_ stays empty until the first PrepareRegisters, for
// example through LoadSettings.
CQx6546NormalView::CQx6546NormalView(CPluginMainDlg* window, QWidget* parent)
    : CKitNormalView(window, parent), presets_(new CListCtrlEx(this)), crystal_(new CColorEdit(this)),
      frequency_(new CColorEdit(this)), power_(new QComboBox(this)),
      format_(Combo(this, {"NRZ", "Manchester", "8/10 coding"})), modulation_(Combo(this, {"FSK", "GFSK"})),
      differentialPa_(new QCheckBox(QStringLiteral("Differential PA"), this)), gio1_(new QComboBox(this)),
      gio6_(new QComboBox(this)), preview_(new CColorMultiLineEdit(this)),
      resetWrite_(new QPushButton(QStringLiteral("Reset QX6546 and write settings"), this)),
      copy_(new QPushButton(QStringLiteral("Copy settings to Register View"), this)), tabs_(new CTabCtrlEx(this)),
      simpleRx_(new CSimpleRxPanel(window, this, nullptr)), simpleTx_(new CSimpleTxPanel(window, this, nullptr)),
      packetRx_(new CPacketRxPanel(window, this, nullptr)), packetTx_(new CPacketTxPanel(window, this, nullptr)),
      fh_(new CFhNetworkPanel(window, this, nullptr)), hop_(new CHopSequencePanel(window, this, nullptr))
{
    const char* labels[] = {"Crystal accuracy:", "RF frequency:", "RF output power:", "Data format:",
                            "Modulation:",       "GIO1 pin:",     "GIO6 pin:"};
    for (int i = 0; i < 7; ++i)
        (new QLabel(QString::fromLatin1(labels[i]), this))->setGeometry(200, 4 + 26 * i, 110, 22);
    (new QLabel(QStringLiteral("Register values:"), this))->setGeometry(560, 4, 150, 18);
    presets_->setObjectName(QStringLiteral("presets"));
    frequency_->setObjectName(QStringLiteral("frequency6037"));
    preview_->setObjectName(QStringLiteral("registers6082"));
    tabs_->setObjectName(QStringLiteral("testTabs6029"));
    presets_->InsertColumn(QStringLiteral("Data rate"), 60, 0);
    presets_->InsertColumn(QStringLiteral("Bandwidth"), 60, 1);
    presets_->InsertColumn(QStringLiteral("Deviation"), 60, 2);
    for (const char* row : kPresetRows)
        presets_->InsertItem(QString::fromLatin1(row));
    crystal_->setReadOnly(true);
    // The star also admits empty text, so the calculation has to cope with an empty frequency. A
    // validator restricts typing only; setText in LoadSettings bypasses it.
    frequency_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    for (const char* p : kPowerItems)
        power_->addItem(QString::fromLatin1(p));
    FillPinList(gio1_, "GIO1_CFG");
    FillPinList(gio6_, "GIO6_CFG");
    preview_->setReadOnly(true);
    resetWrite_->setToolTip(QStringLiteral(
        "Resets QX6546 and writes the register settings from Normal View and the active test mode to the chip. Please "
        "note that that you do not have to push this button in order to run the tests below (e.g. Simple RX). This "
        "action will not affect Register View, except for the 'Read value' field (press the refresh button on the tool "
        "bar to update this value)."));
    // The position here becomes the tab index, and GetTestTab returns that index as the test
    // number. The order therefore has to agree with the TEST_ values in TestPanel and with
    // kTabTitles and kTabTips. addTab also reparents each panel, which gives the tab widget
    // ownership.
    CQx6546TestPanel* panels[kTestCount] = {simpleRx_, simpleTx_, packetRx_, packetTx_, fh_, hop_};
    for (int t = 0; t < kTestCount; ++t) {
        tabs_->addTab(panels[t], QString::fromLatin1(kTabTitles[t]));
        tabs_->setTabToolTip(t, QString::fromLatin1(kTabTips[t]));
    }

    // textEdited, activated and clicked fire for user input only, not for setText, setCurrentIndex
    // or setChecked. LoadSettings can thus fill all the fields without a calculation per field and
    // run a single one at the end.
    connect(frequency_, &QLineEdit::textEdited, this, [this] { Recalculate(); });
    for (QComboBox* c : {power_, format_, modulation_, gio1_, gio6_})
        connect(c, &QComboBox::activated, this, [this] { Recalculate(); });
    connect(format_, &QComboBox::activated, this, [this] { ColourPresetRows(); });
    connect(differentialPa_, &QCheckBox::clicked, this, [this] { Recalculate(); });
    connect(presets_, &CListCtrlEx::notification, this, [this](int code) {
        // Acts only on a real change to another row. A negative selection leaves presetShown_ at
        // the last preset, so the inputs keep a valid preset even while no row is selected.
        if (code == CListCtrlEx::kSelectionChanged && presets_->GetCurSel() >= 0 &&
            presets_->GetCurSel() != presetShown_) {
            presetShown_ = presets_->GetCurSel();
            Recalculate();
        }
    });
    // Connected after the tabs were added, because adding the first tab already changes the
    // current index and would run OnTestTab inside the constructor.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) { OnTestTab(tab); });
    connect(copy_, &QPushButton::clicked, this, [this] { CopyToRegisterView(); });
    connect(resetWrite_, &QPushButton::clicked, this, [this] { ResetAndWrite(); });
}

NormalViewInputs CQx6546NormalView::Inputs() const
{
    NormalViewInputs in;
    // The frequency is passed as typed, not as a number, so that CalculateNormalView can judge the
    // text itself and report it as normal, doubtful or refused.
    in.frequencyText = frequency_->text().toStdString();
    in.preset = presetShown_;
    in.powerIndex = power_->currentIndex();
    in.dataFormat = format_->currentIndex();
    in.modulation = modulation_->currentIndex();
    in.differentialPa = differentialPa_->isChecked();
    in.gio1 = gio1_->currentIndex();
    in.gio6 = gio6_->currentIndex();
    in.test = GetTestTab();
    in.simpleTxSource = simpleTx_->Source();
    in.simpleTxUnmodulated = simpleTx_->Unmodulated();
    return in;
}

// Writes ten 32-bit words, 40 bytes, in the order LoadSettings reads them back; a change to one
// needs the same change in the other and in kRecordSize. It also refreshes the crystal field,
// which PrepareRegisters depends on. A frequency that does not parse is stored as 0.
vnt::io::Bytes CQx6546NormalView::SaveSettings()
{
    // The crystal accuracy shown is the selected preset's.
    const int crystal = kCrystalAccuracyPpm[static_cast<std::size_t>(std::clamp(presetShown_, 0, 2))];
    crystal_->setText(QString::number(crystal));
    const long long frequency = io::ParseInt(frequency_->text().toStdString()).value_or(0);
    io::RecordWriter w;
    w.U32(static_cast<std::uint32_t>(crystal))
        .U32(static_cast<std::uint32_t>(frequency))
        .U32(static_cast<std::uint32_t>(presetShown_))
        .U32(static_cast<std::uint32_t>(power_->currentIndex()))
        .U32(static_cast<std::uint32_t>(format_->currentIndex()))
        .U32(static_cast<std::uint32_t>(modulation_->currentIndex()))
        .U32(differentialPa_->isChecked() ? 1 : 0)
        .U32(static_cast<std::uint32_t>(gio1_->currentIndex()))
        .U32(static_cast<std::uint32_t>(gio6_->currentIndex()))
        .U32(static_cast<std::uint32_t>(GetTestTab()));
    return w.data();
}

bool CQx6546NormalView::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    // A longer record is accepted and its extra bytes are ignored; a null or short one leaves
    // every control as it was.
    if (!record || size < kRecordSize)
        return false;
    io::RecordReader r(record, size);
    std::uint32_t v[10] = {};
    for (std::uint32_t& x : v)
        r.U32(x);
    // The word is made signed before it is limited, so a list saved with no selection, 0xFFFFFFFF,
    // is read as -1 and becomes 0. Limited as unsigned it would have become the last entry
    // instead.
    auto index = [&](int word, int last) { return ClampInt(static_cast<std::int32_t>(v[word]), 0, last); };
    // Shown only briefly: the recalculation started by OnTestTab below replaces it with the
    // accuracy of the loaded preset.
    crystal_->setText(QString::number(static_cast<std::int32_t>(v[0])));
    frequency_->setText(QString::number(static_cast<std::int32_t>(v[1])));
    SelectPreset(index(2, 2));
    power_->setCurrentIndex(index(3, 7));
    format_->setCurrentIndex(index(4, 2));
    modulation_->setCurrentIndex(index(5, 1));
    differentialPa_->setChecked(v[6] != 0);
    gio1_->setCurrentIndex(index(7, 63));
    gio6_->setCurrentIndex(index(8, 63));
    // A stored tab beyond the panels there are shows the last one.
    const int tab = index(9, kTestCount - 1);
    {
        // Whether currentChanged fires depends on whether the stored tab differs from the current
        // one. Blocking it and calling OnTestTab directly gives exactly one run in both cases,
        // after all the fields are loaded.
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(tab);
    }
    OnTestTab(tab);
    return true;
}

void CQx6546NormalView::SelectPreset(int row)
{
    // Set by hand because the blocked signal would otherwise have done it. With the signal
    // blocked, selecting the row does not start a calculation while LoadSettings is still filling
    // the other fields.
    presetShown_ = row;
    const QSignalBlocker block(presets_);
    presets_->SetCurSel(row);
}

bool CQx6546NormalView::PrepareRegisters()
{
    // Called for its side effect, the crystal field's text; the returned bytes are dropped.
    SaveSettings();
    // Clears the mark left by an earlier result. ShowRegisterPreview only ever sets the mark, so
    // it counts on this step having run first.
    MarkPreview(preview_, false);
    const NormalViewResult r = CalculateNormalView(Inputs());
    switch (r.frequencyColour) {
    case InputColour::Normal: frequency_->SetColors(kFieldWhite, kTextBlack); break;
    case InputColour::Warning:
        frequency_->SetColors(kWarnYellow, kTextBlack);
        MarkPreview(preview_, true);
        break;
    case InputColour::Rejected: frequency_->SetColors(kRefusedRed, kFieldWhite); break;
    }
    // When the result is valid, ShowRegisterPreview normally follows and replaces this text. When
    // it is refused, the message stays in the box as the explanation.
    if (!r.message.empty())
        preview_->setPlainText(QString::fromLatin1(r.message.c_str()));
    if (r.valid)
        block_ = r.block;
    else
        block_.reset();
    // registerList points into block_ itself and owns nothing, so pointer and size must be renewed
    // whenever block_ is set or reset.
    registerList = block_ ? reinterpret_cast<const std::uint8_t*>(&*block_) : nullptr;
    registerListSize = block_ ? sizeof(NormalViewBlock) : 0;
    return r.valid;
}

void CQx6546NormalView::ShowRegisterPreview()
{
    if (!block_)
        return;
    std::string text = NormalViewPreview(*block_);
    const int test = GetTestTab();
    // The test panel prepares its own registers before it shows them, and a panel that cannot do
    // so is left alone. The page's own preview is shown either way.
    if (CQx6546TestPanel* panel = TestPanel(test); panel && panel->PrepareRegisters())
        panel->ShowRegisterPreview();
    if (test == TEST_PACKET_RX || test == TEST_PACKET_TX) {
        const std::string warning = PacketRateWarning(presetShown_, format_->currentIndex());
        if (!warning.empty()) {
            MarkPreview(preview_, true);
            text = warning + text;
        }
    }
    preview_->setPlainText(QString::fromLatin1(text.c_str()));
}

void CQx6546NormalView::Recalculate()
{
    if (PrepareRegisters())
        ShowRegisterPreview();
}

void CQx6546NormalView::UpdateDisplay()
{
    Recalculate();
}

void CQx6546NormalView::ColourPresetRows()
{
    for (int row = 0; row < 3; ++row)
        presets_->SetItemColor(row, PresetRowWarned(GetTestTab(), format_->currentIndex(), row), kWarnYellow);
}

void CQx6546NormalView::OnTestTab(int test)
{
    // The loop uses each panel without a null check, so every number below kTestCount needs its
    // case in TestPanel.
    for (int t = 0; t < kTestCount; ++t)
        TestPanel(t)->setVisible(t == test);
    ColourPresetRows();
    Recalculate();
}

CQx6546TestPanel* CQx6546NormalView::TestPanel(int test) const
{
    switch (test) {
    case TEST_SIMPLE_RX: return simpleRx_;
    case TEST_SIMPLE_TX: return simpleTx_;
    case TEST_PACKET_RX: return packetRx_;
    case TEST_PACKET_TX: return packetTx_;
    case TEST_FH_NETWORK: return fh_;
    case TEST_HOP_SEQUENCE: return hop_;
    default: return nullptr;
    }
}

CPluginPanel* CQx6546NormalView::GetTestPanel(int testTab) const
{
    return TestPanel(testTab);
}

int CQx6546NormalView::GetTestTab() const
{
    return tabs_->currentIndex();
}

bool CQx6546NormalView::IsOutsideRegisterBlock(std::uint32_t address) const
{
    // The range check must come before the cast, which keeps the low eight bits only: 0x109 would
    // be looked up as 0x09.
    return address > 0xFF || !IsNormalViewRegister(static_cast<std::uint8_t>(address));
}

void CQx6546NormalView::CopyToRegisterView()
{
    if (!PrepareRegisters())
        return;
    ShowRegisterPreview();
    std::uint32_t* edited = mainDlg_->GetEditedValues();
    const NormalViewBlock& b = *block_;
    // Only the low four bits of grmdm are passed here, so 0x1234 would give 4, while ResetAndWrite
    // passes the whole value. The two write lists therefore need not agree.
    for (const RegisterWrite& w : NormalViewWrites(b, b.grmdm & 15))
        edited[w.address] = w.value;
    CQx6546TestPanel* panel = TestPanel(GetTestTab());
    const auto writes = panel && panel->PrepareRegisters() ? panel->PanelWrites(b.grmdm & 15) : std::nullopt;
    if (!writes) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    for (const RegisterWrite& w : *writes)
        edited[w.address] = w.value;
    if (CRegisterViewPage* page = mainDlg_->RegisterView())
        page->RefreshRows();
}

void CQx6546NormalView::ResetAndWrite(std::function<void()> written)
{
    if (!PrepareRegisters())
        return;
    ShowRegisterPreview();
    const NormalViewBlock& b = *block_;
    // The order is the order of writing: reset first, as it would undo earlier settings, then the
    // page's registers, then the panel's, so the panel has the last word on an address both
    // contain.
    std::vector<RegisterWrite> writes = ChipReset();
    const auto nv = NormalViewWrites(b, b.grmdm);
    writes.insert(writes.end(), nv.begin(), nv.end());
    CQx6546TestPanel* panel = TestPanel(GetTestTab());
    const auto mine = panel && panel->PrepareRegisters() ? panel->PanelWrites(b.grmdm) : std::nullopt;
    if (mine)
        writes.insert(writes.end(), mine->begin(), mine->end());
    // The job gets its own copy of the list, so later edits on the page cannot change what is
    // being written.
    ezusb::RunBoardCommand(
        *mainDlg_, [writes](CChipAccess&, const ezusb::CEzUsbAccess& board) { WriteRegisters(board, writes); },
        std::move(written), mine.has_value());
    // A test without registers of its own (FH Network) gets the Normal View's, no read-back.
    if (!mine)
        vnt::ui::MessageBeep(0xFFFFFFFF);
}

void CQx6546NormalView::SetUIState(int state)
{
    const bool inputs = state != UI_STATE_PACKET_TEST && state != UI_STATE_SIMPLE_TEST;
    for (QWidget* w : std::initializer_list<QWidget*>{copy_, differentialPa_, gio1_, gio6_, modulation_, power_,
                                                      format_, frequency_, crystal_, presets_})
        w->setEnabled(inputs);
    // Only the tab bar is disabled. Disabling tabs_ would disable the panels inside it too, and
    // they choose their own state in EnableControls, for which a running test may need live
    // controls.
    tabs_->tabBar()->setEnabled(inputs);
    resetWrite_->setEnabled(state == UI_STATE_IDLE);
    for (int t = 0; t < kTestCount; ++t)
        TestPanel(t)->EnableControls(state);
}

void CQx6546NormalView::resizeEvent(QResizeEvent* e)
{
    CKitNormalView::resizeEvent(e);
    const int w = width();
    const int h = height();
    presets_->setGeometry(0, 4, 190, 80);
    differentialPa_->setGeometry(0, 92, 150, 20);
    resetWrite_->setGeometry(0, 130, 190, 22);
    copy_->setGeometry(0, 156, 190, 22);
    // Same order and same 26-pixel step as the labels in the constructor. The seventh row starts
    // at 4 + 26 * 6 = 160 and ends at 182, above the tabs at 196.
    QWidget* fields[] = {crystal_, frequency_, power_, format_, modulation_, gio1_, gio6_};
    for (int i = 0; i < 7; ++i)
        fields[i]->setGeometry(310, 4 + 26 * i, 240, 22);
    // A window narrower than 560 would give a negative width, so 500 yields 0 rather than -60.
    preview_->setGeometry(560, 24, std::max(0, w - 560), 164);
    tabs_->setGeometry(0, 196, w, std::max(0, h - 196));
}

} // namespace vnt::qx6546

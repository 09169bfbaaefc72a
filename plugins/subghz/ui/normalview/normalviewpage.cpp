/*
 * Keeps three things in step: the controls, entered_ with what was typed or chosen, and state_
 * with the calculated register block, PATABLE and the values those registers really give. A key
 * press sets editFlag_ in the event filter; the field's handler takes the flag, parses the text
 * into entered_ and calculates. UpdateDisplay then replaces field texts with the real values, for
 * typed numbers mostly on Enter or a right click. The two buttons calculate afresh and hand the
 * block, the PATABLE and the active test's registers to the Register View or the chip.
 */
#include "plugins/subghz/ui/normalview/normalviewpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>
#include <charconv>
#include <limits>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/listctrlex.h"
#include "framework/controls/tabctrlex.h"
#include "framework/controls/tooltipctrlex.h"
#include "framework/controls/uiclock.h"
#include "framework/controls/uifont.h"
#include "platform/fileio.h"
#include "platform/userdialogs.h"
#include "plugins/kit/files/familylayout.h"
#include "plugins/subghz/core/calc/vcocalibration.h"
#include "plugins/subghz/core/presets/presets.h"
#include "plugins/subghz/ui/normalview/componentspanel.h"
#include "plugins/subghz/ui/normalview/normalviewhelp.h"
#include "plugins/subghz/ui/normalview/settingscheckpanel.h"

using namespace vnt::normalview;
namespace reg = vnt::rf::reg;

namespace {

// With this modulation the deviation field holds a whole-number phase (mskPhase) instead of a
// deviation in kHz.
constexpr int kMsk = 7;
// With this one the deviation field is disabled.
constexpr int kOok = 3;

// strtod: the longest leading number, 0 when there is none; in the C locale whatever the user's.
double ParseLeadingDouble(const QString& text)
{
    const std::string s = text.toLatin1().toStdString();
    std::size_t i = s.find_first_not_of(" \t\r\n\f\v");
    if (i == std::string::npos)
        return 0.0;
    // std::from_chars does not accept a leading plus sign, unlike strtod, so it is stepped over
    // here.
    if (s[i] == '+')
        ++i;
    double v = 0.0;
    // The decimal separator is a point whatever the locale: "38.4 kBaud" gives 38.4, while "38,4"
    // stops at the comma and gives 38.
    const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
    // A number beyond the range of a double, such as 1e999, also ends as 0 and not as infinity.
    return r.ec == std::errc() ? v : 0.0;
}

// strtol base 10 with the 32-bit range of the chips' tool: out-of-range values saturate.
int ParseLeadingInt(const QString& text)
{
    const std::string s = text.toLatin1().toStdString();
    std::size_t i = s.find_first_not_of(" \t\r\n\f\v");
    if (i == std::string::npos)
        return 0;
    if (s[i] == '+')
        ++i;
    long long v = 0;
    // A lone "+" leaves an empty range here, which counts as invalid and gives 0.
    const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
    // On a range error v is left unchanged, so the result is chosen by the sign: twenty nines give
    // the largest int, the same with a minus the smallest.
    if (r.ec == std::errc::result_out_of_range)
        return s[i] == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    if (r.ec != std::errc())
        return 0;
    // Values that fit 64 bits but not an int are caught here: 3000000000 becomes 2147483647.
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// "%f" in the C locale.
QString FormatF(double v)
{
    return QString::fromStdString(vnt::io::CFormat("%f", v));
}

// Decides whether a key counts as an edit of a number. The decimal point is not among the keys,
// which costs nothing: for "38.4" the handler stores 3, then 38, skips the change made by the
// point, and stores 38.4 after the last digit.
bool IsEditKey(const QKeyEvent* k)
{
    const int key = k->key();
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Delete || key == Qt::Key_Backspace;
}

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The main dialog's register access and strobes, for the VCO calibration loop.
class HostVcoAccess final : public vnt::rf::VcoChipAccess {
public:
    explicit HostVcoAccess(INormalViewHost* host) : host_(host) {}
    bool ReadRegister(std::uint8_t address, std::uint8_t& value) override
    {
        // The caller's value is written after a successful read, so a failed one leaves it
        // untouched.
        std::uint32_t v = 0;
        if (!host_->ReadRegister(address, v))
            return false;
        value = static_cast<std::uint8_t>(v);
        return true;
    }
    // The interface returns nothing for a write, so a failure is not passed on to the calibration
    // loop.
    void WriteRegister(std::uint8_t address, std::uint8_t value) override { host_->WriteRegister(address, value); }
    void Strobe(std::uint8_t command) override { host_->Strobe(command); }

private:
    // Borrowed from the page; an access object lives for one CalibrateVco call.
    INormalViewHost* host_;
};

} // namespace

// The constructor already uses the host, so it gets a plain pointer first, and the page takes
// ownership afterwards. Until then the local unique_ptr would free the host if construction threw.
// The page itself belongs to its Qt parent.
CNormalViewPage* CNormalViewPage::Create(IPluginWindow* mainDlg, QWidget* parent)
{
    auto host = std::make_unique<CMainDlgNormalViewHost>(mainDlg);
    auto* page = new CNormalViewPage(mainDlg, host.get(), parent);
    // Moving a unique_ptr does not move the object, so the host_ pointer taken by the constructor
    // stays valid.
    page->ownedHost_ = std::move(host);
    return page;
}

// For a family that brings its own host and description. The host must not be null, as the
// constructor asks it for the chip id and the register table straight away.
CNormalViewPage* CNormalViewPage::Create(IPluginWindow* mainDlg, QWidget* parent, std::unique_ptr<INormalViewHost> host,
                                         NormalViewDescription description)
{
    auto* page = new CNormalViewPage(mainDlg, host.get(), parent, std::move(description));
    page->ownedHost_ = std::move(host);
    return page;
}

// Picks the reference description by the host's chip id and leaves the rest to the other
// constructor.
CNormalViewPage::CNormalViewPage(IPluginWindow* mainDlg, INormalViewHost* host, QWidget* parent)
    : CNormalViewPage(mainDlg, host, parent, ReferenceNormalViewDescription(host->GetChipId()))
{
}

// The steps build on each other: the profile and chip id come first, then the start values of the
// register block, then the controls, and last InitDialog, which applies a preset and so needs all
// of them.
CNormalViewPage::CNormalViewPage(IPluginWindow* mainDlg, INormalViewHost* host, QWidget* parent,
                                 NormalViewDescription description)
    : CNormalViewBase(mainDlg, parent), host_(host), desc_(std::move(description))
{
    setObjectName(QStringLiteral("normalView"));
    // Points to the profile named by the description and is not owned, so the profile has to
    // outlive the page.
    profile_ = desc_.profile;
    chipId_ = host_->GetChipId();
    // A chip the description's family does not serve is calculated as the profile's chip.
    if (profile_->chipId != chipId_ && vnt::rf::GetReferenceProfile(chipId_) == nullptr && desc_.registerBase == 0)
        chipId_ = profile_->chipId;
    const REG_DESC_ITEM* table = host_->GetRegisterTable();
    // Block addresses are offsets from the description's base; the table holds full addresses.
    const std::uint32_t base = desc_.registerBase;
    // The profile asks for block addresses of one byte; the lambda adds the base before it
    // searches the table. If the base were 0x100, address 0x0B would be looked up as 0x10B.
    state_.block = vnt::rf::MakeInitialRegisterBlock(*profile_, [table, base](std::uint8_t address) {
        return static_cast<std::uint8_t>(vnt::pluginfiles::StartValue(table, base + address));
    });
    entered_ = CNormalViewSettings{};
    // Minus one means that no test is chosen; LoadSettings looks for it and hides the current
    // tab's panel.
    entered_.testTab = -1;
    entered_.sideTab = -1;
    BuildControls();
    InitDialog();
}

// The two tips are constructed without a Qt parent, so the page deletes them itself; the controls
// made with the page as parent are deleted by Qt.
CNormalViewPage::~CNormalViewPage()
{
    delete helpTip_;
    delete closestTip_;
}

// Accepts -1 for "no test" and returns nullptr for it. A tab in range can give nullptr too, when
// the host made no panel, so callers check the result.
CPluginPanel* CNormalViewPage::GetTestPanel(int tab) const
{
    return tab >= 0 && tab < kTestTabs ? testPanels_[static_cast<std::size_t>(tab)] : nullptr;
}

// Creates the fixed controls at pixel positions and connects them. The object names are built from
// the control ids, such as "edit6047" for the data rate. What depends on the chip, such as list
// entries and the reset button's text, is filled in by InitDialog.
void CNormalViewPage::BuildControls()
{
    setFont(vnt::ui::SansSerifFont(8));
    // Labels start 3 pixels below the row, which brings their text level with that of the taller
    // fields.
    auto label = [this](const char* text, int x, int y, int w) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setGeometry(x, y + 3, w, 16);
        return l;
    };
    auto edit = [this](int id, int x, int y, int w) {
        auto* e = new CColorEdit(this);
        e->setObjectName(QStringLiteral("edit%1").arg(id));
        e->setGeometry(x, y, w, 21);
        return e;
    };
    auto list = [this](int id, int x, int y, int w, bool editable = false) {
        auto* c = new CColorComboBox(this);
        c->setObjectName(QStringLiteral("list%1").arg(id));
        c->setEditable(editable);
        c->setGeometry(x, y, w, 22);
        return c;
    };
    auto check = [this](int id, const char* text, int x, int y, int w) {
        auto* c = new QCheckBox(QString::fromLatin1(text), this);
        c->setObjectName(QStringLiteral("check%1").arg(id));
        // Clear of the buttons below the last row.
        c->setGeometry(x, y, w, 16);
        return c;
    };

    // Three columns of label, field and unit over four rows; the preferred settings below.
    // The fields are as wide as their longest numbers ("26.000000", "199.951172").
    constexpr int lx[3] = {0, 216, 416};
    constexpr int fx[3] = {92, 318, 530};
    constexpr int fw[2] = {84, 68};
    // A unit stands 3 pixels to the right of its field: 92 + 84 + 3 = 179 and 318 + 68 + 3 = 389.
    // The third, 603, is 530 + 70 + 3, where 70 is the width of the RX filter bandwidth field.
    constexpr int ux[3] = {fx[0] + fw[0] + 3, fx[1] + fw[1] + 3, 603};
    constexpr int lw[3] = {90, 100, 112};
    constexpr int row[4] = {2, 25, 48, 71};

    label("X-tal frequency:", lx[0], row[0], lw[0]);
    xtalList_ = list(kIdXtalFrequency, fx[0], row[0], fw[0], true);
    label("MHz", ux[0], row[0], 34);
    label("RF output power:", lx[1], row[0], lw[1]);
    outputPower_ = list(kIdOutputPower, fx[1], row[0], fw[1]);
    label("dBm", ux[1], row[0], 26);
    label("Chip revision:", lx[2], row[0], lw[2]);
    revision_ = list(kIdRevision, fx[2], row[0], 118);

    label("RF frequency:", lx[0], row[1], lw[0]);
    rfFrequency_ = edit(kIdRfFrequency, fx[0], row[1], fw[0]);
    label("MHz", ux[0], row[1], 34);
    label("Channel spacing:", lx[1], row[1], lw[1]);
    channelSpacing_ = edit(kIdChannelSpacing, fx[1], row[1], fw[1]);
    label("kHz", ux[1], row[1], 26);
    label("Channel number:", lx[2], row[1], lw[2]);
    channelNumber_ = edit(kIdChannelNumber, fx[2], row[1], 45);
    // The two arrows are 11 and 10 pixels high, together the 21 of the edit beside them.
    spinUp_ = new QToolButton(this);
    spinUp_->setObjectName(QStringLiteral("spin%1up").arg(kIdChannelSpin));
    spinUp_->setArrowType(Qt::UpArrow);
    spinUp_->setGeometry(fx[2] + 45, row[1], 16, 11);
    spinDown_ = new QToolButton(this);
    spinDown_->setObjectName(QStringLiteral("spin%1down").arg(kIdChannelSpin));
    spinDown_->setArrowType(Qt::DownArrow);
    spinDown_->setGeometry(fx[2] + 45, row[1] + 11, 16, 10);

    label("Datarate:", lx[0], row[2], lw[0]);
    dataRate_ = edit(kIdDataRate, fx[0], row[2], fw[0]);
    label("kBaud", ux[0], row[2], 34);
    deviationLabel_ = label("Deviation:", lx[1], row[2], lw[1]);
    deviation_ = edit(kIdDeviation, fx[1], row[2], fw[1]);
    deviationUnit_ = label("kHz", ux[1], row[2], 26);
    rxBandwidthLabel_ = label("RX filterbandwidth:", lx[2], row[2], lw[2]);
    rxBandwidth_ = edit(kIdRxFilterBandwidth, fx[2], row[2], 70);
    rxBandwidthUnit_ = label("kHz", ux[2], row[2], 28);

    label("Modulation:", lx[0], row[3], lw[0]);
    modulation_ = list(kIdModulation, fx[0], row[3], fw[0]);
    manchester_ = check(kIdManchester, "Manchester", fx[1], row[3], 90);
    paRamping_ = check(kIdPaRamping, "PA ramping", fx[2], row[3], 90);
    xtalAccuracy_ = edit(kIdXtalAccuracy, ux[2], row[3], 30);
    ifFrequency_ = edit(kIdIfFrequency, ux[2], row[0], 30);
    // Hidden but still in use: UpdateDisplay writes the calculated IF into it, and OnIfFrequency
    // reads it back into entered_.
    ifFrequency_->hide();

    presetLabel_ = label("Preferred settings:", 0, 94, 120);
    presetLabel_->setObjectName(QStringLiteral("label%1").arg(kIdPreferredLabel));
    presetLabel_->setGeometry(0, 94, 120, 14);

    resetButton_ = new QPushButton(this);
    resetButton_->setObjectName(QStringLiteral("button%1").arg(kIdReset));
    resetButton_->setGeometry(206, 87, 205, 20);
    copyButton_ = new QPushButton(QStringLiteral("Copy settings to Register View"), this);
    copyButton_->setObjectName(QStringLiteral("button%1").arg(kIdCopy));
    copyButton_->setGeometry(416, 87, 215, 20);

    sideTabs_ = new CTabCtrlEx(this);
    sideTabs_->setObjectName(QStringLiteral("tab%1").arg(kIdSideTabs));
    sideTabs_->setGeometry(654, 0, 246, 240);
    separator_ = new QFrame(this);
    separator_->setObjectName(QStringLiteral("line%1").arg(kIdSeparator));
    separator_->setFrameShape(QFrame::HLine);
    separator_->setFrameShadow(QFrame::Sunken);
    separator_->setGeometry(0, 246, 900, 2);
    testTabs_ = new CTabCtrlEx(this);
    testTabs_->setObjectName(QStringLiteral("tab%1").arg(kIdTestTabs));
    testTabs_->setGeometry(0, 256, 900, 300);

    connect(copyButton_, &QPushButton::clicked, this, [this] { CopyToRegisterView(); });
    connect(resetButton_, &QPushButton::clicked, this, [this] { ResetAndWrite(); });
    // textChanged is also sent when the program sets a text. Two things keep that from counting as
    // typing: SetFieldText blocks the signal, and these handlers, apart from the one for the IF,
    // ask for editFlag_.
    connect(rfFrequency_, &QLineEdit::textChanged, this, [this] { OnRfFrequency(); });
    connect(channelNumber_, &QLineEdit::textChanged, this, [this] { OnChannelNumber(); });
    connect(channelSpacing_, &QLineEdit::textChanged, this, [this] { OnChannelSpacing(); });
    connect(dataRate_, &QLineEdit::textChanged, this, [this] { OnDataRate(); });
    connect(deviation_, &QLineEdit::textChanged, this, [this] { OnDeviation(); });
    connect(rxBandwidth_, &QLineEdit::textChanged, this, [this] { OnRxFilterBandwidth(); });
    connect(xtalAccuracy_, &QLineEdit::textChanged, this, [this] { OnXtalAccuracy(); });
    connect(ifFrequency_, &QLineEdit::textChanged, this, [this] { OnIfFrequency(); });
    // activated is sent for a user's choice and not for setCurrentIndex, so LoadSettings can set
    // the lists without starting their handlers.
    connect(outputPower_, &QComboBox::activated, this, [this] { OnOutputPower(); });
    connect(modulation_, &QComboBox::activated, this, [this] { OnModulation(); });
    connect(revision_, &QComboBox::activated, this, [this] { OnRevision(); });
    connect(xtalList_, &QComboBox::activated, this, [this] { OnXtalSelected(); });
    // lineEdit() exists because the list was made editable; for a plain combo box it is nullptr.
    // textEdited is sent for typing and not for setEditText.
    connect(xtalList_->lineEdit(), &QLineEdit::textEdited, this, [this] { OnXtalTyped(); });
    // clicked is not sent by setChecked, so code that changes a box has to call the handler itself
    // if entered_ is to follow.
    connect(manchester_, &QCheckBox::clicked, this, [this] { OnManchester(); });
    connect(paRamping_, &QCheckBox::clicked, this, [this] { OnPaRamping(); });
    connect(spinUp_, &QToolButton::clicked, this, [this] { OnChannelSpin(1); });
    connect(spinDown_, &QToolButton::clicked, this, [this] { OnChannelSpin(-1); });
}

// Fills the controls from the description and the profile, creates the test and side panels, and
// starts the page with the first preset. The event filter and that preset come last, because they
// need the finished set of controls.
void CNormalViewPage::InitDialog()
{
    helpTip_ = new CToolTipCtrlEx();
    helpTip_->Create(this);
    closestTip_ = new CToolTipCtrlEx();
    closestTip_->Create(this);

    // Preferred settings.
    presets_ = new CListCtrlEx(this);
    presets_->setObjectName(QStringLiteral("list%1").arg(kIdPresetList));
    presets_->setFrameShape(QFrame::StyledPanel);
    presets_->setFocusPolicy(Qt::StrongFocus);
    presets_->setGeometry(0, 109, desc_.presetListWidth, desc_.presetListHeight);
    static constexpr PresetColumn kReferenceColumns[] = {
        {"Datarate", 70}, {"Deviation", 70}, {"Modulation", 70}, {"RX filterbandwidth", 110}, {"Optimization", 110}};
    const std::span<const PresetColumn> columns =
        desc_.presetColumns.empty() ? std::span<const PresetColumn>(kReferenceColumns) : desc_.presetColumns;
    for (std::size_t i = 0; i < columns.size(); ++i)
        presets_->InsertColumn(QString::fromLatin1(columns[i].title), columns[i].width, static_cast<int>(i));
    for (const vnt::rf::PresetRow& row : profile_->presets)
        presets_->InsertItem(QString::fromLatin1(row.text));
    // ApplyPreset at the end works from the current row, so one has to be selected by then.
    presets_->SetCurSel(0);

    // The list index is the MOD_FORMAT value.
    for (const char* m : desc_.modulations)
        modulation_->addItem(QString::fromLatin1(m != nullptr ? m : "-"));

    // The chip's list band; unless it follows the calculation's band, other bands of the chip use
    // the same indexes.
    ShowPowerBand(profile_->listBand);
    // The three widgets are hidden, not left out, so code that reads or writes the field needs no
    // special case.
    if (!desc_.rxFilterBandwidth)
        for (QWidget* w : std::initializer_list<QWidget*>{rxBandwidthLabel_, rxBandwidth_, rxBandwidthUnit_})
            w->hide();

    for (const char* text : profile_->revisions)
        revision_->addItem(QString::fromLatin1(text));
    // SetUIState leaves this box alone for such a description, so it does not enable it again.
    if (desc_.noPaRamping)
        paRamping_->setEnabled(false);

    for (const char* entry : desc_.xtalEntries)
        xtalList_->addItem(QString::fromLatin1(entry));
    if (desc_.xtalFixed)
        xtalList_->setEnabled(false);

    resetButton_->setText(QStringLiteral("Reset %1 and write settings").arg(host_->GetChipName()));

    // Test panels, each in its tab; a test the description does not offer has its panel hidden.
    for (int tab = 0; tab < kTestTabs; ++tab) {
        // A panel is requested for each tab number, also for tests not offered. The panel starts
        // as a child of the page and moves into the tab control when it is added there.
        CPluginPanel* panel = host_->CreateTestPanel(tab, this);
        testPanels_[static_cast<std::size_t>(tab)] = panel;
        if (desc_.testTabs[tab] == nullptr) {
            // It stays a direct child of the page and would otherwise appear on top of the page's
            // own controls.
            if (panel != nullptr)
                panel->hide();
            continue;
        }
        // The tab control needs a widget for its tab, so an empty one stands in when there is no
        // panel.
        QWidget* content = panel != nullptr ? static_cast<QWidget*>(panel) : new QWidget();
        // The tab control's index is later used to index testPanels_ and the test layouts, which
        // fits as long as the tests a description leaves out come after those it offers.
        testTabs_->addTab(content, QString::fromLatin1(desc_.testTabs[tab]));
    }
    vnt::normalview::CheckedPage checked;
    // Runs when the check panel asks for it, on a record taken at that moment. It passes true, so
    // the check looks at the values the registers really give and not at those typed. Capturing
    // the page is sound because the panel is its child.
    checked.check = [this] {
        CNormalViewSettings record;
        SaveSettings(record, true);
        return desc_.check({chipId_, record, state_, *profile_});
    };
    checked.page = this;
    checked.dataRate = dataRate_;
    checked.rxFilterBandwidth = rxBandwidth_;
    checked.rfFrequency = rfFrequency_;
    checked.channelNumber = channelNumber_;
    checked.xtalAccuracy = xtalAccuracy_;
    checked.xtal = xtalList_;
    checked.modulation = modulation_;
    settingsCheck_ = new CSettingsCheckPanel(PluginWindow(), std::move(checked), this);
    // Created even when its tab is not offered, because UpdateDisplay and SetUIState use
    // components_ without a null check.
    components_ = new CComponentsPanel(PluginWindow(), desc_, this);
    sideTabs_->addTab(settingsCheck_, QStringLiteral("Register"));
    if (desc_.componentsTab)
        sideTabs_->addTab(components_, QStringLiteral("Components"));
    else
        components_->hide();
    testTabs_->setCurrentIndex(-1);
    // Connected after the tabs are in, as adding the first tab changes the current index and would
    // run OnTestTab too early.
    connect(testTabs_, &QTabWidget::currentChanged, this, [this] { OnTestTab(); });
    // With no test selected the tab that still looks current must be selectable too.
    connect(testTabs_, &QTabWidget::tabBarClicked, this, [this](int tab) {
        if (entered_.testTab == -1 && tab >= 0 && tab == testTabs_->currentIndex())
            OnTestTab();
    });
    connect(sideTabs_, &QTabWidget::currentChanged, this, [this] { OnSideTab(); });

    for (CColorComboBox* c : {revision_, xtalList_, outputPower_, modulation_})
        c->SetColors(kNormalText, kNormalBk, kNormalText, kNormalBk);
    xtalAccuracy_->SetColors(ButtonFaceColor(), 0xFFFFFF);
    xtalAccuracy_->setEnabled(false);
    xtalAccuracy_->hide();

    // Has to follow the creation of the panels, so that their inner controls are watched from the
    // start; the eventFilter picks up those added later.
    WatchChildren(this);
    lastDataRate_ = 0.0;
    ApplyPreset();
}

// findChildren goes through all levels, so inner widgets such as a combo box's line edit are
// included. Without mouse tracking a widget reports moves only while a button is held, and the
// help tips would not appear on hovering.
void CNormalViewPage::WatchChildren(QWidget* root)
{
    for (QWidget* w : root->findChildren<QWidget*>()) {
        w->installEventFilter(this);
        w->setMouseTracking(true);
    }
    if (QWidget* viewport = presets_ != nullptr ? presets_->viewport() : nullptr)
        viewport->setMouseTracking(true);
}

// ---- Data exchange --------------------------------------------------------------------------------

void CNormalViewPage::SaveSettings(CNormalViewSettings& out, bool actual)
{
    // With actual set, the save also receives the values that the registers give; without it, it
    // has what was entered.
    vnt::rf::SaveNormalViewSettings(out, entered_, actual ? &state_.actual : nullptr);
    // Families with this flag keep the RSSI offset in reserved4, where ApplyPreset and OnDataRate
    // put it.
    if (desc_.rssiOffsetInRecord)
        out.reserved4 = entered_.reserved4;
}

// The blocker keeps textChanged from reaching the field's handler, so the page's own text is not
// parsed as an edit. With the cursor at 0, a text wider than the field shows its leading digits.
void CNormalViewPage::SetFieldText(CColorEdit* edit, const QString& text)
{
    const QSignalBlocker block(edit);
    edit->setText(text);
    edit->setCursorPosition(0);
}

void CNormalViewPage::ShowNumber(CColorEdit* edit, double value)
{
    SetFieldText(edit, FormatF(value));
}

// Takes a record over into entered_ and then sets the controls from entered_. The setters used
// here do not start the controls' handlers, so the needed calculations are started explicitly
// further down. Since entered_ is written while the argument is still in use, the two must not be
// the same object.
void CNormalViewPage::LoadSettings(const CNormalViewSettings& in)
{
    vnt::rf::LoadNormalViewSettings(entered_, in, *profile_);

    presets_->SetCurSel(vnt::rf::PresetListRow(*profile_, entered_.preset));
    ShowNumber(channelSpacing_, entered_.channelSpacing);
    SetFieldText(channelNumber_, QString::number(entered_.channelNumber));
    ShowNumber(rfFrequency_, entered_.rfFrequency);
    SetFieldText(xtalAccuracy_, QString::number(entered_.xtalAccuracy));
    ShowNumber(rxBandwidth_, entered_.rxFilterBandwidth);
    ShowNumber(dataRate_, entered_.dataRate);
    CheckPreambleCount();
    // The inverse of OnRevision: the record holds the revision itself, the list a position.
    revision_->setCurrentIndex(vnt::rf::RevisionListIndex(*profile_, entered_.revision));
    {
        const QSignalBlocker block(xtalList_);
        // The record holds the frequency without the factor and the list shows it multiplied; the
        // two crystal handlers divide again. With a factor of 2, a stored 26 would show as
        // 52.000000.
        xtalList_->setEditText(FormatF(entered_.xtalFrequency * desc_.xtalShownFactor));
        xtalList_->lineEdit()->setCursorPosition(0);
    }
    // An index beyond the chip's list leaves it without a selection; the record keeps the index.
    outputPower_->setCurrentIndex(entered_.outputPower < outputPower_->count() ? entered_.outputPower : -1);
    modulation_->setCurrentIndex(entered_.modulation);
    manchester_->setChecked(entered_.manchester != 0);
    paRamping_->setChecked(entered_.paRamping != 0);
    if (entered_.modulation == kMsk)
        SetFieldText(deviation_, QString::number(entered_.mskPhase));
    else
        ShowNumber(deviation_, entered_.deviation);
    ShowNumber(ifFrequency_, entered_.ifFrequency);
    // ShowNumber blocks the field's signal, so the handler is called by hand to store the whole
    // number and calculate.
    OnIfFrequency();

    // A tab index the control does not have keeps its current tab; -1 is no test at all, which a
    // tab control cannot show, so its panel is hidden and the record keeps -1.
    {
        // Keeps the tab handlers from running halfway, while one tab is set and the other is still
        // old; they are called below once both are in place.
        const QSignalBlocker blockTest(testTabs_);
        const QSignalBlocker blockSide(sideTabs_);
        if (entered_.testTab >= 0 && entered_.testTab < testTabs_->count())
            testTabs_->setCurrentIndex(entered_.testTab);
        if (entered_.sideTab >= 0 && entered_.sideTab < sideTabs_->count())
            sideTabs_->setCurrentIndex(entered_.sideTab);
    }
    // OnTestTab reads the index back from the control, so an index the control lacks is replaced
    // by that of the shown tab. That is why -1 must take the other way.
    if (entered_.testTab == -1)
        ShowNoTest();
    else
        OnTestTab();
    OnSideTab();
}

void CNormalViewPage::ShowNoTest()
{
    // OnTestTab shows the panel again when the user picks a test.
    if (QWidget* shown = testTabs_->currentWidget())
        shown->hide();
    CalculateRegisters(false);
    UpdateDisplay();
}

// ---- Calculation and display ----------------------------------------------------------------------

bool CNormalViewPage::CalculateRegisters(bool optimize)
{
    // A counter and not a flag, because calculations can nest: answering No to the PA ramping
    // question runs OnPaRamping, which calculates inside this call.
    ++calculating_;
    // Asked before the calculation because either answer changes entered_, the power index or the
    // ramping, and the registers must be built from the result.
    if (vnt::rf::NeedsPaRampingLimitCheck(entered_, *profile_))
        AskPaRampingLimit();

    vnt::rf::TestPanelRegisters merge;
    merge.testTab = entered_.testTab;
    if (CPluginPanel* panel = GetTestPanel(entered_.testTab)) {
        // Comes before the list is read, so that the pointer and the size belong to the panel's
        // present input. Both refer to the panel's own memory and are used within this call.
        panel->PrepareRegisters();
        merge.list = panel->registerList;
        merge.size = panel->registerListSize;
        merge.unmodulated = host_->IsUnmodulated(panel);
    }
    vnt::rf::CalculateRegisters(entered_, *profile_, optimize, state_, &merge);
    // The list shown and the PATABLE written come from one band: an index the calculation's band
    // lacks is clamped to it and calculated again.
    if (desc_.powerListFollowsBand && ShowPowerBand(state_.powerBand))
        vnt::rf::CalculateRegisters(entered_, *profile_, optimize, state_, &merge);

    // The packet tests share one FEC setting: the active one's box is the one that counts.
    QCheckBox* rxFec = host_->FecCheck(GetTestPanel(desc_.packetRxTab));
    QCheckBox* txFec = host_->FecCheck(GetTestPanel(desc_.packetTxTab));
    // With neither packet test active, both boxes stay as they are. setChecked sends no clicked
    // signal.
    if (rxFec != nullptr && txFec != nullptr) {
        if (entered_.testTab == desc_.packetRxTab)
            txFec->setChecked(rxFec->isChecked());
        else if (entered_.testTab == desc_.packetTxTab)
            rxFec->setChecked(txFec->isChecked());
    }
    host_->EnablePacketTxSpeedMenu(entered_.testTab == desc_.packetTxTab);
    // Points into state_.block and is no copy, so it stays valid as long as the page and shows the
    // results of later calculations too.
    registerList = state_.block.value;
    registerListSize = reg::kCount;
    --calculating_;
    return true;
}

// Fills the power list for a band and returns true when entered_.outputPower had to be changed.
// CalculateRegisters takes true as the sign to calculate once more, since its registers were built
// from the old index.
bool CNormalViewPage::ShowPowerBand(int band)
{
    const COutputPowerTable& power = *profile_->power;
    const int count = power.GetCount(band);
    // A band without entries keeps the list that is shown.
    if (count <= 0)
        return false;
    const QSignalBlocker block(outputPower_);
    // Refilling drops the selection, so it is done on a change of band and not on each
    // calculation.
    if (band != shownPowerBand_) {
        shownPowerBand_ = band;
        outputPower_->clear();
        for (int i = 0; i < count; ++i)
            outputPower_->addItem(QString::fromLatin1(power.GetEntry(i, band)->dBm));
    }
    // For other chips the selection is set by LoadSettings, and the index in the record is left
    // alone.
    if (!desc_.powerListFollowsBand)
        return false;
    // With 8 entries, an index of 9 becomes 7 and one of -1 becomes 0; both count as changed.
    const int index = std::clamp(entered_.outputPower, 0, count - 1);
    const bool changed = index != entered_.outputPower;
    entered_.outputPower = index;
    outputPower_->setCurrentIndex(index);
    return changed;
}

// These registers are calculated like the rest, but both buttons skip them.
bool CNormalViewPage::LeftOutByButtons(std::uint8_t address) const
{
    return std::find(desc_.buttonsLeaveOut.begin(), desc_.buttonsLeaveOut.end(), address) !=
           desc_.buttonsLeaveOut.end();
}

// Resolves a power setting above the limit for PA ramping: Yes lowers the power and keeps the
// ramping, No keeps the power and turns the ramping off.
void CNormalViewPage::AskPaRampingLimit()
{
    const int limit = profile_->paRampingLimitDbm;
    const vnt::rf::PaRampingLimitDecision d =
        vnt::rf::CheckPaRampingLimit(*profile_, outputPower_->currentIndex(), limit);
    if (!d.ask)
        return;
    const QString text = QString::fromStdString(
        vnt::io::CFormat("Max Output power with PA ramping is %d.\n Do you want to use PA ramping?", limit));
    const int answer =
        vnt::ui::MessageBox(this, text, QStringLiteral("Warning!"), vnt::ui::MB_YESNO | vnt::ui::MB_ICONWARNING);
    if (answer == vnt::ui::IDYES) {
        // Setting the index sends no activated signal, so entered_ is brought up to date by hand.
        outputPower_->setCurrentIndex(d.indexOnYes);
        entered_.outputPower = outputPower_->currentIndex();
    } else {
        // Unchecking by program sends no clicked signal, so the handler is called to clear
        // entered_.paRamping.
        paRamping_->setChecked(false);
        OnPaRamping();
    }
}

void CNormalViewPage::ShowDeviationKind(bool msk)
{
    deviationLabel_->setText(msk ? QStringLiteral("Phase:") : QStringLiteral("Deviation:"));
    deviationUnit_->setText(msk ? QString() : QStringLiteral("kHz"));
}

// Replaces the field texts by the values the registers really give, while entered_ keeps the typed
// ones except for the IF. An entered spacing of 200 kHz may show as 199.951172, and the next
// calculation still starts from 200, so rounding does not add up. The channel number and the
// crystal frequency are not rewritten.
void CNormalViewPage::UpdateDisplay()
{
    const CNormalViewSettings& a = state_.actual;
    ShowNumber(channelSpacing_, a.channelSpacing);
    ShowNumber(rfFrequency_, a.rfFrequency);
    ShowNumber(dataRate_, a.dataRate);
    CheckPreambleCount();
    ShowNumber(rxBandwidth_, a.rxFilterBandwidth);
    ShowNumber(ifFrequency_, a.ifFrequency);
    OnIfFrequency();
    const bool msk = entered_.modulation == kMsk;
    ShowDeviationKind(msk);
    if (msk)
        SetFieldText(deviation_, QString::fromStdString(vnt::io::CFormat("%.0f", static_cast<double>(a.mskPhase))));
    else
        ShowNumber(deviation_, a.deviation);

    if (CPluginPanel* panel = GetTestPanel(entered_.testTab))
        panel->ShowRegisterPreview();
    // The check panel is refreshed for both side tabs, the components panel just for its own and
    // when it has registers to show.
    if (entered_.sideTab == 0 || entered_.sideTab == 1)
        settingsCheck_->ShowRegisterPreview();
    if (entered_.sideTab == 1 && components_->PrepareRegisters())
        components_->ShowRegisterPreview();
}

void CNormalViewPage::ApplyPreset()
{
    vnt::rf::ApplyPreset(entered_, *profile_, presets_->GetCurSel());
    // The offset is worked out from entered_, so the preset has to be in place first.
    if (desc_.rssiOffsetInRecord)
        entered_.reserved4 = static_cast<std::uint32_t>(GetRssiOffset());
    // Makes the rate count as new in CheckPreambleCount, so the preamble is chosen again even when
    // the preset has the data rate already in use.
    lastDataRate_ = 0.0;
    // LoadSettings takes its argument by reference and overwrites entered_, hence the copy.
    const CNormalViewSettings record = entered_;
    LoadSettings(record);
    // LoadSettings has calculated with optimize off; a preset wants it on, so the registers are
    // worked out once more before they are shown.
    CalculateRegisters(true);
    UpdateDisplay();
}

bool CNormalViewPage::IsSensitivityPreset() const
{
    return vnt::rf::IsSensitivityPreset(entered_, *profile_);
}

int CNormalViewPage::GetRssiOffset()
{
    return vnt::rf::GetRssiOffset(entered_, *profile_);
}

void CNormalViewPage::CalibrateVco()
{
    HostVcoAccess access(host_);
    vnt::rf::CalibrateVco(access);
}

bool CNormalViewPage::IsOutsideRegisterBlock(std::uint32_t address) const
{
    // Checking the lower bound first keeps the unsigned subtraction from wrapping, and the upper
    // bound makes the cast to one byte lossless. With a base of 0x100, 0x0FF and 0x200 are
    // outside, while 0x1FF goes on to the profile as 0xFF.
    if (address < desc_.registerBase || address - desc_.registerBase > 0xFF)
        return true;
    return vnt::rf::IsOutsideRegisterBlock(*profile_, static_cast<std::uint8_t>(address - desc_.registerBase));
}

// Clears the mark in the list; entered_.preset is not touched here.
void CNormalViewPage::ClearPresetSelection()
{
    presets_->ClearSelection();
}

// ---- The two buttons ------------------------------------------------------------------------------

void CNormalViewPage::WriteTestRegisters(CPluginPanel* panel, NormalViewChipWrites* chip)
{
    // A null chip means the target is the Register View's edited values; otherwise the writes are
    // queued for the chip.
    const bool toChip = chip != nullptr;
    if (entered_.testTab < 0 || entered_.testTab >= kTestTabs)
        return;
    const TestRegisterLayout& layout = desc_.testRegisters[entered_.testTab];
    const std::uint8_t* b = panel->registerList;
    const std::size_t n = panel->registerListSize;
    // A list shorter than the layout's minimum is left out as a whole, so no half of a test's
    // setting is written.
    if (b == nullptr || n < layout.minSize)
        return;
    const std::uint8_t* block = state_.block.value;
    std::uint32_t* edited = host_->GetEditedValues();
    // The chip is addressed with the base added, the edited values are indexed by the bare
    // address. The mask keeps the value to one register byte.
    auto put = [&](std::uint8_t address, std::uint32_t value) {
        if (toChip)
            chip->test.emplace_back(desc_.registerBase + address, value & 0xFF);
        else
            edited[address] = value & 0xFF;
    };
    // Registers the panels share with the block keep the block's bits outside the panel's field.
    auto base = [&](int index) { return toChip ? std::uint32_t{block[index]} : edited[GetRegisterAddress(index)]; };
    const bool unmodulated = host_->IsUnmodulated(panel);
    // For the Register View, base() reads edited values that CopyToRegisterView has just filled
    // from the block, so this loop has to run after that copy.
    for (const TestRegister& w : layout.writes) {
        // A register beyond the end of the panel's list counts as 0.
        const std::uint8_t v = w.index < n ? b[w.index] : 0;
        switch (w.kind) {
        case TestRegisterKind::Plain: put(w.address, v); break;
        // The panel owns the low three bits: a base of 0x73 and a panel value of 0x02 give 0x70 |
        // 0x02 = 0x72.
        case TestRegisterKind::SyncBits: put(w.address, (base(reg::MDMCFG2) & 0xF8) | (v & 0x07)); break;
        // Here the panel owns the high four bits: 0x22 and 0xA3 give 0x02 | 0xA0 = 0xA2.
        case TestRegisterKind::PreambleFec: put(w.address, (base(reg::MDMCFG1) & 0x0F) | (v & 0xF0)); break;
        // When the carrier is modulated, the block's deviation is written instead, which also puts
        // it back after an unmodulated run.
        case TestRegisterKind::Unmodulated: put(w.address, unmodulated && w.index < n ? v : block[reg::DEVIATN]); break;
        }
    }
}

// Fills the edited values in layers: first the block, then the PATABLE, then the active test's
// registers, which may replace bits of the block. The rows are refreshed at the end.
void CNormalViewPage::CopyToRegisterView()
{
    if (!CalculateRegisters(false))
        return;
    UpdateDisplay();
    std::uint32_t* edited = host_->GetEditedValues();
    // i counts positions in the block, while the edited values are indexed by address. Positions
    // that this chip has no register for are skipped.
    for (int i = 0; i < reg::kCount; ++i)
        if (GetRegisterAddress(i) != vnt::rf::kNoRegister && !LeftOutByButtons(GetRegisterAddress(i)))
            edited[GetRegisterAddress(i)] = state_.block.value[i];

    // The current record is fetched first so that its other settings survive; the PATABLE is
    // replaced in it and the whole is loaded back.
    CRegisterViewSettings record;
    host_->SaveRegisterViewSettings(record);
    std::copy(std::begin(state_.paTable), std::end(state_.paTable), record.paTable.begin());
    host_->LoadRegisterViewSettings(record);

    // No test selected (or none in the tab) adds no registers; a test with invalid input stops here.
    if (CPluginPanel* panel = GetTestPanel(entered_.testTab)) {
        if (!panel->PrepareRegisters() || panel->registerList == nullptr) {
            vnt::ui::MessageBeep(0xFFFFFFFF);
            return;
        }
        WriteTestRegisters(panel, nullptr);
    }
    host_->RefreshRegisterView();
}

void CNormalViewPage::ResetAndWrite()
{
    ResetAndWriteThen({});
}

// Everything to be sent is collected here on the window's thread, so the job works on its own copy
// and does not touch the controls or state_. done is called from the closing callback, after the
// writes have gone out.
void CNormalViewPage::ResetAndWriteThen(std::function<void()> done)
{
    if (!CalculateRegisters(false))
        return;
    UpdateDisplay();
    NormalViewChipWrites writes;
    // The same choice of registers as in CopyToRegisterView, but with full addresses, since these
    // go to the chip.
    for (int i = 0; i < reg::kCount; ++i)
        if (GetRegisterAddress(i) != vnt::rf::kNoRegister && !LeftOutByButtons(GetRegisterAddress(i)))
            writes.block.emplace_back(desc_.registerBase + GetRegisterAddress(i), state_.block.value[i]);
    std::copy(std::begin(state_.paTable), std::end(state_.paTable), writes.paTable.begin());
    // A test whose input is refused leaves the chip with the block and the PATABLE, not read back.
    CPluginPanel* panel = GetTestPanel(entered_.testTab);
    const bool refused = panel != nullptr && (!panel->PrepareRegisters() || panel->registerList == nullptr);
    if (refused)
        writes.readBack = false;
    else if (panel != nullptr)
        WriteTestRegisters(panel, &writes);
    // refused is captured by value because the callback runs later. The beep therefore comes after
    // the block and the PATABLE have been sent.
    host_->ResetAndWrite(std::move(writes), [refused, done = std::move(done)] {
        if (refused)
            vnt::ui::MessageBeep(0xFFFFFFFF);
        if (done)
            done();
    });
}

// ---- Field handlers -------------------------------------------------------------------------------

bool CNormalViewPage::TakeEditFlag()
{
    // Taking the flag clears it, so one key press accounts for one text change and a later change
    // by the program is not mistaken for typing.
    const bool flag = editFlag_;
    editFlag_ = false;
    return flag;
}

void CNormalViewPage::CheckPreambleCount()
{
    // "  4 bytes" up to 300 kBaud, "  8 bytes" above; selected as a program choice, not a user's.
    QComboBox* preamble = host_->PreambleCountList(GetTestPanel(desc_.packetTxTab));
    // The list is set again when the rate has changed, so a count chosen by the user survives
    // further calculations at the same rate. Exactly 300 kBaud still picks index 2; 300.1 picks
    // index 4.
    if (preamble != nullptr && entered_.dataRate != lastDataRate_) {
        const QSignalBlocker block(preamble);
        preamble->setCurrentIndex(entered_.dataRate <= 300.0 ? 2 : 4);
    }
    // Remembered even when there is no list, so the next call compares with the latest rate.
    lastDataRate_ = entered_.dataRate;
}

void CNormalViewPage::OnDataRate()
{
    if (TakeEditFlag()) {
        entered_.dataRate = ParseLeadingDouble(dataRate_->text());
        // Follows the new rate in entered_ and comes before the calculation.
        if (desc_.rssiOffsetInRecord)
            entered_.reserved4 = static_cast<std::uint32_t>(GetRssiOffset());
        // No UpdateDisplay here: it would replace the text while the user is still typing. The
        // handlers of the deviation, bandwidth, spacing and RF frequency fields hold back for the
        // same reason.
        CalculateRegisters(false);
    }
    CheckPreambleCount();
}

void CNormalViewPage::OnDeviation()
{
    if (!TakeEditFlag())
        return;
    // The same field feeds two members, so the modulation decides which one is stored; the other
    // keeps its last value.
    if (entered_.modulation == kMsk)
        entered_.mskPhase = ParseLeadingInt(deviation_->text());
    else
        entered_.deviation = ParseLeadingDouble(deviation_->text());
    CalculateRegisters(false);
}

void CNormalViewPage::OnRxFilterBandwidth()
{
    if (!TakeEditFlag())
        return;
    entered_.rxFilterBandwidth = ParseLeadingDouble(rxBandwidth_->text());
    CalculateRegisters(false);
}

void CNormalViewPage::OnChannelSpacing()
{
    if (!TakeEditFlag())
        return;
    entered_.channelSpacing = ParseLeadingDouble(channelSpacing_->text());
    CalculateRegisters(false);
}

void CNormalViewPage::OnRfFrequency()
{
    if (!TakeEditFlag())
        return;
    entered_.rfFrequency = ParseLeadingDouble(rfFrequency_->text());
    // A typed frequency starts again from channel 0, in the record and in the field, before the
    // registers are worked out. SetFieldText blocks the signal, so OnChannelNumber does not run as
    // well.
    entered_.channelNumber = 0;
    SetFieldText(channelNumber_, QStringLiteral("0"));
    CalculateRegisters(false);
}

void CNormalViewPage::OnXtalAccuracy()
{
    if (!TakeEditFlag())
        return;
    entered_.xtalAccuracy = ParseLeadingInt(xtalAccuracy_->text());
    CalculateRegisters(false);
    UpdateDisplay();
}

void CNormalViewPage::OnChannelNumber()
{
    if (!TakeEditFlag())
        return;
    entered_.channelNumber = ParseLeadingInt(channelNumber_->text());
    CalculateRegisters(false);
    // Safe for the typing user because UpdateDisplay leaves the channel number field alone; it is
    // needed to show the RF frequency that goes with the new channel.
    UpdateDisplay();
}

void CNormalViewPage::OnChannelSpin(int step)
{
    // The channel stays within one byte: up from 255 gives 255, and down from an empty field, read
    // as 0, gives 0.
    const int channel = std::clamp(ParseLeadingInt(channelNumber_->text()) + step, 0, 255);
    SetFieldText(channelNumber_, QString::number(channel));
    // Set by hand, because the release of the mouse has cleared it and OnChannelNumber would
    // return without it.
    editFlag_ = true;
    OnChannelNumber();
}

void CNormalViewPage::OnXtalSelected()
{
    entered_.xtalFrequency = ParseLeadingDouble(xtalList_->currentText()) / desc_.xtalShownFactor;
    // Typing clears the preset in FilterEvent when the key is released; a choice from the list
    // needs no key, so it is cleared here.
    ClearPresetSelection();
    CalculateRegisters(false);
    UpdateDisplay();
}

void CNormalViewPage::OnXtalTyped()
{
    if (!TakeEditFlag())
        return;
    entered_.xtalFrequency = ParseLeadingDouble(xtalList_->currentText()) / desc_.xtalShownFactor;
    CalculateRegisters(false);
    UpdateDisplay();
}

void CNormalViewPage::OnOutputPower()
{
    entered_.outputPower = outputPower_->currentIndex();
    CalculateRegisters(false);
    UpdateDisplay();
}

void CNormalViewPage::OnManchester()
{
    entered_.manchester = manchester_->isChecked() ? 1 : 0;
    CalculateRegisters(false);
    UpdateDisplay();
}

void CNormalViewPage::OnIfFrequency()
{
    // Any change of the (hidden) IF text, also the page's own, stores its integer value.
    entered_.ifFrequency = ParseLeadingInt(ifFrequency_->text());
    // UpdateDisplay must not be called from here, because it calls this handler itself and the two
    // would call each other without end.
    CalculateRegisters(false);
}

// Also called directly by AskPaRampingLimit and OnModulation, to carry a box they have set into
// entered_.
void CNormalViewPage::OnPaRamping()
{
    entered_.paRamping = paRamping_->isChecked() ? 1 : 0;
    CalculateRegisters(false);
    UpdateDisplay();
}

void CNormalViewPage::OnModulation()
{
    // The position is stored as it is. InitDialog fills unnamed formats with "-", so that the
    // positions keep matching the register's values.
    entered_.modulation = modulation_->currentIndex();
    if (!desc_.noPaRamping)
        paRamping_->setEnabled(true);
    const bool msk = entered_.modulation == kMsk;
    ShowDeviationKind(msk);
    // The box is cleared before OnPaRamping runs below, which then stores the 0 and calculates
    // with it.
    if (!msk && desc_.noPaRamping && entered_.modulation == kOok) {
        paRamping_->setChecked(false);
        paRamping_->setEnabled(false);
    }
    // SetUIState applies the same rule when it enables the fields again.
    deviation_->setEnabled(entered_.modulation != kOok);
    OnPaRamping();
    ClearPresetSelection();
    CalculateRegisters(false);
    UpdateDisplay();
}

void CNormalViewPage::OnRevision()
{
    // The profile's list begins at revisionBase: with a base of 3, the second entry would be
    // stored as 1 + 3 = 4.
    entered_.revision = revision_->currentIndex() + profile_->revisionBase;
    CalculateRegisters(false);
    UpdateDisplay();
}

void CNormalViewPage::OnTestTab()
{
    entered_.testTab = testTabs_->currentIndex();
    // ShowNoTest may have hidden this panel; choosing a test brings it back.
    if (QWidget* shown = testTabs_->currentWidget())
        shown->show();
    CalculateRegisters(false);
    UpdateDisplay();
}

// Besides a change of tab, the Enter key ends here, because storing the unchanged tab, calculating
// and updating the display is just what applying a typed value needs.
void CNormalViewPage::OnSideTab()
{
    entered_.sideTab = sideTabs_->currentIndex();
    CalculateRegisters(false);
    UpdateDisplay();
}

// ---- UI state ------------------------------------------------------------------------------------

void CNormalViewPage::SetUIState(int state)
{
    uiState_ = state;
    // States 0 and 1 leave the inputs open, other values lock them. The reset button needs state 1
    // and the chip revision state 0, so they are handled apart.
    const bool idle = state == 0 || state == 1;
    copyButton_->setEnabled(idle);
    resetButton_->setEnabled(state == 1);
    // Only the tab items: the running test's panel sits in the tab control and keeps its Stop.
    for (QWidget* w : std::initializer_list<QWidget*>{modulation_, outputPower_, xtalList_, rfFrequency_,
                                                      testTabs_->tabBar(), presets_, rxBandwidth_, dataRate_,
                                                      channelSpacing_, channelNumber_, spinUp_, spinDown_, manchester_})
        w->setEnabled(idle);
    // The loop above has just enabled the list, so a fixed crystal has to be locked again after
    // it.
    if (desc_.xtalFixed)
        xtalList_->setEnabled(false);
    if (!desc_.noPaRamping)
        paRamping_->setEnabled(idle);
    deviation_->setEnabled(idle && modulation_->currentIndex() != kOok);
    revision_->setEnabled(state == 0);
    xtalAccuracy_->setEnabled(false);
    // Panels of tests that are not offered are told the state too.
    for (CPluginPanel* panel : testPanels_)
        if (panel != nullptr)
            panel->EnableControls(state);
    settingsCheck_->EnableControls(state);
    components_->EnableControls(state);
}

// ---- Keys, clicks and tooltips -------------------------------------------------------------------

QWidget* CNormalViewPage::ChildAt(QPoint global) const
{
    // childAt returns the innermost widget, such as the line edit within a combo box. Climbing to
    // the page's direct child lets callers compare the result with the member pointers.
    QWidget* w = childAt(mapFromGlobal(global));
    while (w != nullptr && w->parentWidget() != this)
        w = w->parentWidget();
    return w != nullptr && w->isVisible() ? w : nullptr;
}

// For the two tab controls the text depends on the tab under the point, for the other controls on
// the widget alone. A control that is not in the table, such as the spin arrows, has no help.
QString CNormalViewPage::HelpTextAt(QWidget* child, QPoint global) const
{
    if (child == testTabs_)
        return desc_.testTabHelp != nullptr ? desc_.testTabHelp(testTabs_->HitTestScreen(global)) : QString();
    if (child == sideTabs_)
        return desc_.sideTabHelp != nullptr ? desc_.sideTabHelp(sideTabs_->HitTestScreen(global)) : QString();
    const std::pair<const QWidget*, int> controls[] = {
        {revision_, kIdRevision},
        {copyButton_, kIdCopy},
        {resetButton_, kIdReset},
        {outputPower_, kIdOutputPower},
        {rfFrequency_, kIdRfFrequency},
        {presets_, kIdPresetList},
        {xtalList_, kIdXtalFrequency},
        {rxBandwidth_, kIdRxFilterBandwidth},
        {deviation_, kIdDeviation},
        {dataRate_, kIdDataRate},
        {channelSpacing_, kIdChannelSpacing},
        {channelNumber_, kIdChannelNumber},
        {manchester_, kIdManchester},
        {modulation_, kIdModulation},
        {paRamping_, kIdPaRamping},
    };
    for (const auto& [w, id] : controls)
        if (w == child)
            return desc_.helpText != nullptr ? desc_.helpText(id, chipId_) : QString();
    return QString();
}

void CNormalViewPage::OnMouseMoveHelp(QPoint global)
{
    QWidget* child = ChildAt(global);
    // After a key or a click the control under the cursor is marked as dismissed, and its tip
    // stays away until the cursor leaves the page or another dismissal replaces the mark.
    if (child == nullptr || child == helpTip_->GetDismissedTool())
        return;
    helpTip_->SetTracking(true);
    if (helpTip_->isVisible() && helpTip_->GetCurrentTool() == child)
        return;
    const QString text = HelpTextAt(child, global);
    if (text.isEmpty())
        return;
    // A tab control's text follows the tab under the cursor: a new tab lays its text out again.
    if (child == testTabs_ || child == sideTabs_) {
        // The two controls share one member, so their tabs get separate number ranges: test tab 2
        // is 102 and side tab 1 is 201. HelpTextAt has hit-tested the tab before the last hit is
        // read here.
        const int item = (child == testTabs_ ? 100 : 200) + static_cast<CTabCtrlEx*>(child)->GetLastHit();
        if (item != lastTabTip_)
            helpTip_->ShowDelayed(nullptr, global.x(), global.y(), text, kTipWidth);
        lastTabTip_ = item;
    } else {
        lastTabTip_ = -1;
    }
    helpTip_->ShowDelayed(child, global.x(), global.y(), text, kTipWidth);
}

// Called for key and mouse button events. With the cursor over no child of the page, the mark is
// cleared instead of set.
void CNormalViewPage::DismissHelp()
{
    helpTip_->Hide();
    helpTip_->SetDismissedTool(ChildAt(vnt::ui::Clock::Current().CursorPos()));
}

void CNormalViewPage::leaveEvent(QEvent* e)
{
    // Forgetting the dismissed control lets its tip appear again when the cursor comes back.
    helpTip_->SetDismissedTool(nullptr);
    helpTip_->SetTracking(false);
    lastTabTip_ = -1;
    QWidget::leaveEvent(e);
}

// Tells the user what the registers would really give while the field still shows the typed text.
// The focused field decides the value and the cursor the place, and nothing is shown when the
// cursor is over no child of the page.
void CNormalViewPage::ShowClosestValueTip()
{
    const QPoint cursor = vnt::ui::Clock::Current().CursorPos();
    if (ChildAt(cursor) == nullptr)
        return;
    // Hidden first, so that a focus on a field without such a value does not leave the old tip
    // standing.
    closestTip_->Hide();
    const CNormalViewSettings& a = state_.actual;
    QWidget* focus = QApplication::focusWidget();
    QString text;
    if (focus == channelSpacing_)
        text = ClosestValueText(a.channelSpacing);
    else if (focus == rfFrequency_)
        text = ClosestValueText(a.rfFrequency);
    else if (focus == dataRate_)
        text = ClosestValueText(a.dataRate);
    else if (focus == rxBandwidth_)
        text = ClosestValueText(a.rxFilterBandwidth);
    else if (focus == deviation_)
        text = entered_.modulation == kMsk ? ClosestPhaseText(a.mskPhase) : ClosestValueText(a.deviation);
    if (!text.isEmpty())
        closestTip_->ShowNow(cursor.x(), cursor.y(), text, kTipWidth);
}

bool CNormalViewPage::eventFilter(QObject* watched, QEvent* e)
{
    auto* target = qobject_cast<QWidget*>(watched);
    // A combo box's drop-down list is a window of its own and fails this test, so its keys and
    // clicks are not handled here.
    if (target == nullptr || !isAncestorOf(target))
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::ChildAdded: {
        // Controls a panel makes later are watched as well.
        auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child());
        if (child != nullptr) {
            // The child now reports its own new children in the same way. Installing a filter
            // twice just moves it, so a widget watched already is still filtered once.
            child->installEventFilter(this);
            child->setMouseTracking(true);
        }
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        // An event a child ignored comes again for its parents; it counts once.
        if (e == lastFiltered_ && e->type() == lastType_ && lastWatched_ && target != lastWatched_ &&
            target->isAncestorOf(lastWatched_))
            return false;
        // A new event may reuse the address of an old one, which is why the type and the widget
        // are remembered along with the pointer.
        lastFiltered_ = e;
        lastType_ = e->type();
        lastWatched_ = target;
        if (FilterEvent(target, e))
            return true;
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, e);
}

// Returns true to swallow an event. A key press sets editFlag_ before the control sees the key, so
// that the resulting text change finds it set; the key release then calculates and shows the tip.
bool CNormalViewPage::FilterEvent(QWidget* target, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress: {
        const auto* k = static_cast<QKeyEvent*>(e);
        DismissHelp();
        if (k->key() == Qt::Key_Escape)
            return true;
        // Applies the typed value and swallows the key, so that it does not go on to the control
        // or its parents.
        if (IsEnter(k->key())) {
            OnSideTab();
            return true;
        }
        editFlag_ = IsEditKey(k);
        return false;
    }
    case QEvent::KeyRelease: {
        const auto* k = static_cast<QKeyEvent*>(e);
        DismissHelp();
        // The release sets the flag again after the text change has used it; it then stands until
        // a handler takes it or the next key or mouse release sets it anew.
        editFlag_ = IsEditKey(k);
        if (editFlag_) {
            // Frequency, spacing, channel and crystal accuracy leave the preset marked; an edit
            // elsewhere means that the settings no longer match it.
            if (target != rfFrequency_ && target != channelSpacing_ && target != channelNumber_ &&
                target != xtalAccuracy_)
                ClearPresetSelection();
            CalculateRegisters(false);
        } else if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            // By the time the key is released the list has moved its selection, so the new row is
            // the one applied.
            ApplyPreset();
        }
        ShowClosestValueTip();
        return false;
    }
    case QEvent::MouseButtonPress: DismissHelp(); return false;
    case QEvent::MouseButtonRelease: {
        const auto* m = static_cast<QMouseEvent*>(e);
        DismissHelp();
        // A text change that follows a click is not typing.
        editFlag_ = false;
        // The right button applies a typed value, as the closest-value tip says.
        if (m->button() == Qt::RightButton) {
            CalculateRegisters(false);
            UpdateDisplay();
        } else if (m->button() == Qt::LeftButton && (target == presets_ || presets_->isAncestorOf(target))) {
            // OOK may have disabled the field, and the preset brings its own modulation, so the
            // field is opened before the preset is applied. The click may land on the list's
            // viewport, hence the ancestor test above.
            deviation_->setEnabled(true);
            ApplyPreset();
        }
        return false;
    }
    case QEvent::MouseMove: OnMouseMoveHelp(static_cast<QMouseEvent*>(e)->globalPosition().toPoint()); return false;
    default: return false;
    }
}

// ---- Layout and showing --------------------------------------------------------------------------

void CNormalViewPage::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

// The two tab controls and the line stretch to the page's right edge; the fields keep the
// positions from BuildControls, and the test tabs take the height that is left.
void CNormalViewPage::Layout()
{
    if (sideTabs_ == nullptr)
        return;
    const int w = width();
    const QRect side = sideTabs_->geometry();
    sideTabs_->setGeometry(side.x(), side.y(), std::max(w - side.x(), 0), side.height());
    // QRect::bottom() is the last row inside the rectangle, so 1 leads to the edge and 2 more are
    // the gap: a label at 94 with a height of 14 ends at 107, and the list starts at 110.
    presets_->move(0, presetLabel_->geometry().bottom() + 1 + 2);
    const QRect line = separator_->geometry();
    separator_->setGeometry(line.x(), line.y(), std::max(w - line.x(), 0), line.height());
    // With the line at 246 and 2 pixels high the tabs start at 256, as in BuildControls. In a page
    // lower than that their height becomes 0 instead of negative.
    const int top = line.y() + line.height() + 8;
    testTabs_->setGeometry(0, top, w, std::max(height() - top, 0));
}

void CNormalViewPage::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; the page was not chosen anew, so the board is left alone.
    if (e->spontaneous())
        return;
    // The flag skips one show and then clears itself, so the board mode is set from the next show
    // on.
    if (skipFirstShow_) {
        skipFirstShow_ = false;
        return;
    }
    if (host_->HasBoardAccess())
        host_->SetBoardMode(10);
}

#include "plugins/kit/shell/pluginmaindlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "boards/koraleb.h"
#include "boards/probe/toraleb.h"
#include "devmgr/devicerecord.h"
#include "framework/controls/dialogs.h"
#include "framework/controls/splitterbar.h"
#include "framework/controls/tabctrlex.h"
#include "framework/controls/tooltipctrlex.h"
#include "framework/controls/uiclock.h"
#include "framework/controls/uifont.h"
#include "framework/controls/windowhelptips.h"
#include "framework/controls/windowplacement.h"
#include "platform/messages.h"
#include "platform/userdialogs.h"
#include "plugins/kit/files/familylayout.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/kitnormalview.h"
#include "plugins/kit/shell/pluginfamily.h"
#include "plugins/kit/shell/viewtabdlg.h"
#include "plugins/kit/shell/windowjob.h"

namespace {

constexpr unsigned kWmClose = 0x0010;
constexpr int kMaxPacketSpeeds = 4;
// The smallest window in which every family's pages show whole at the dialog font: the Normal
// View's fixed columns and side panel beside the status panel, the test panels' fields above their
// Start and Stop buttons.
constexpr int kMinimumWidth = 1120;
constexpr int kMinimumHeight = 680;
const QString kProduct = QStringLiteral("Vantrel\u00AE Studio");

struct PollItem {
    int command;
    std::uint32_t ms;
};
constexpr PollItem kPollItems[] = {
    {ID_POLL_NEVER, 0}, {ID_POLL_100MS, 100}, {ID_POLL_500MS, 500},
    {ID_POLL_1S, 1000}, {ID_POLL_5S, 5000},   {ID_POLL_10S, 10000},
};

const char* const kToolbarTips[] = {
    "This command will reset all parameter fields in Vantrel\u00AE Studio!",
    "This command will retrieve all Vantrel\u00AE Studio parameter fields\r\nfrom a previously stored Vantrel\u00AE "
    "Studio configuration file.",
    "This command will store all Vantrel\u00AE Studio parameter\r\nfields to a Vantrel\u00AE Studio configuration "
    "file.",
    "This toolbar represents the 3 top selections in the File menu.",
    "This command will read the latest register values from the\r\nchip and update the status display accordingly.",
    "This command will write all the register values, entered\r\nin Register View, into the corresponding chip "
    "registers.",
};

QString Tip(const char* text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

CPluginMainDlg::CPluginMainDlg(vnt_dlg_data_t* rec, const CPluginFamily& family, QWidget* parent)
    : QDialog(parent), record(rec), family_(family), registerTable_(family.RegisterTable())
{
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowFlags(Qt::Window);
    setObjectName(QStringLiteral("CPluginMainDlg"));
    vnt::RegisterMessageTarget(this);
    family_.PatchRegisterTable(registerTable_.data(), record->chipId);
    setWindowIcon(QIcon(QStringLiteral(":/vantrel/controls/vantrel32.png")));
    packetTxSpeed = family_.Declaration().startPacketSpeed;
    job_ = new CWindowJob(this);
    connect(job_, &CWindowJob::Finished, this, [this] {
        RunAfterJob();
        FinishLettingGo();
    });
    // Help texts the pages give their controls as tool tips show in the framework's delayed tip.
    new CWindowHelpTips(this);
    AttachDevice(record);
    OnInitDialog();
    vnt::ui::PlaceCascaded(this);
}

CPluginMainDlg::~CPluginMainDlg()
{
    // A window destroyed without its close rule (program end) still lets go of its board.
    if (!closed_)
        CloseRule(true);
    delete tooltip;
}

// --- register access ---

void CPluginMainDlg::ResetChip()
{
    if (chipAccess)
        chipAccess->Reset();
}

bool CPluginMainDlg::WriteRegister(std::uint32_t address, std::uint32_t value)
{
    if (chipAccess)
        chipAccess->WriteRegister(address, value);
    return true;
}

bool CPluginMainDlg::ReadRegister(std::uint32_t address, std::uint32_t* value)
{
    if (!chipAccess)
        return false;
    const std::uint32_t v = chipAccess->ReadRegister(address);
    if (value)
        *value = v;
    return true;
}

std::uint32_t CPluginMainDlg::RegisterBase() const
{
    return family_.Declaration().registerBase;
}

void CPluginMainDlg::ShapeRecord(CRegisterViewSettings& record) const
{
    const FamilyDeclaration& d = family_.Declaration();
    record.SetLayout(d.registerViewValues, d.registerViewRecordSize);
}

int CPluginMainDlg::GetCommandAreaHeight() const
{
    return family_.Declaration().commandAreaHeight;
}

namespace {

using RegisterValues = std::array<std::uint32_t, CPluginMainDlg::kRegisterValueCount>;

// The family's register ranges as value indexes, each within the window's values.
struct IndexRange {
    std::uint32_t first;
    std::uint32_t last;
};
std::vector<IndexRange> ValueRanges(const FamilyDeclaration& d)
{
    std::vector<IndexRange> ranges;
    for (const vnt::pluginfiles::RegisterRange& r :
         vnt::pluginfiles::DeclaredRanges(d, CPluginMainDlg::kRegisterValueCount))
        ranges.push_back({r.first - d.registerBase, r.last - d.registerBase});
    return ranges;
}

// Reads the family's ranges into `values` (by value index); false when it has none. Touches no
// widget, so a window job's worker runs it.
bool ReadRanges(CChipAccess& chip, const FamilyDeclaration& d, RegisterValues& values)
{
    const std::vector<IndexRange> ranges = ValueRanges(d);
    for (const IndexRange& r : ranges) {
        std::uint32_t buffer[CPluginMainDlg::kRegisterValueCount] = {};
        chip.ReadRegisterRange(d.registerBase + r.first, d.registerBase + r.last, buffer);
        for (std::uint32_t i = r.first; i <= r.last; ++i)
            values[i] = buffer[i - r.first];
    }
    return !ranges.empty();
}

// Writes `values` (by value index) over the family's ranges; false when it has none.
bool WriteRanges(CChipAccess& chip, const FamilyDeclaration& d, const RegisterValues& values)
{
    const std::vector<IndexRange> ranges = ValueRanges(d);
    for (const IndexRange& r : ranges)
        chip.WriteRegisterRange(d.registerBase + r.first, d.registerBase + r.last, values.data() + r.first);
    return !ranges.empty();
}

} // namespace

BoardExchange CPluginMainDlg::PrepareFullRead()
{
    const FamilyDeclaration& d = family_.Declaration();
    if (!d.fullReadUsesSecondSpiChoice || d.spiChoices.size() < 2)
        return {};
    SetSpiSpeedMenu(1);
    return family_.ApplySpiChoice(*this, d.spiChoices[1].value);
}

bool CPluginMainDlg::ReadAllRegisters()
{
    if (const BoardExchange spi = PrepareFullRead())
        spi();
    return chipAccess && ReadRanges(*chipAccess, family_.Declaration(), readValues);
}

bool CPluginMainDlg::RefreshRegisters()
{
    const bool ok = ReadAllRegisters();
    if (ok)
        ShowReadValues();
    return ok;
}

void CPluginMainDlg::ShowReadValues()
{
    if (CRegisterViewPage* page = RegisterView())
        page->RefreshRows();
    if (statusPanel)
        statusPanel->UpdateFromShadow(readValues.data());
}

bool CPluginMainDlg::WriteRegisterAndRefresh(std::uint32_t address, std::uint32_t value)
{
    if (!chipAccess)
        return false;
    chipAccess->WriteRegister(address, value);
    return RefreshRegisters();
}

RegisterValues CPluginMainDlg::RegisterViewValues()
{
    CRegisterViewSettings scratch;
    ShapeRecord(scratch);
    if (CRegisterViewPage* page = RegisterView())
        page->SaveSettings(scratch);
    RegisterValues values{};
    for (std::uint32_t i = 0; i < kRegisterValueCount; ++i)
        values[i] = i < scratch.edited.size() ? scratch.edited[i] : editedValues[i];
    return values;
}

bool CPluginMainDlg::WriteAllRegisters()
{
    const RegisterValues values = RegisterViewValues();
    if (!chipAccess || !WriteRanges(*chipAccess, family_.Declaration(), values))
        return false;
    return RefreshRegisters();
}

bool CPluginMainDlg::RunRegisterCommand(std::function<void(CChipAccess&)> exchange, std::function<void()> shown,
                                        bool readBack)
{
    // Told not to use the board: nothing new starts on it, and that is no refusal to beep at.
    if (job_->StartsRefused())
        return false;
    // The board's SPI speed waits for the board's lock, which the job's worker takes, not this thread.
    const BoardExchange spi = readBack ? PrepareFullRead() : BoardExchange();
    if (!chipAccess)
        return false;
    // The worker reads into its own copy; the window takes it over once the job is back.
    CChipAccess* chip = chipAccess.get();
    const FamilyDeclaration& d = family_.Declaration();
    auto values = std::make_shared<RegisterValues>(readValues);
    auto read = std::make_shared<bool>(false);
    const CWindowJob* job = job_;
    const bool started = job_->Start(
        [job, chip, &d, spi, exchange = std::move(exchange), values, read, readBack] {
            // Once the window is told to let go of the board, the steps not yet begun are skipped.
            if (spi && !job->StopRequested())
                spi();
            if (exchange && !job->StopRequested())
                exchange(*chip);
            *read = readBack && !job->StopRequested() && ReadRanges(*chip, d, *values);
        },
        [this, values, read, shown = std::move(shown)] {
            if (*read) {
                readValues = *values;
                ShowReadValues();
            }
            if (shown)
                shown();
        });
    if (!started)
        vnt::ui::MessageBeep(0xFFFFFFFF);
    return started;
}

bool CPluginMainDlg::ReadRegistersOn(CChipAccess& chip, RegisterValues& values) const
{
    return ReadRanges(chip, family_.Declaration(), values);
}

void CPluginMainDlg::ShowRegistersRead(const RegisterValues& values)
{
    readValues = values;
    ShowReadValues();
}

bool CPluginMainDlg::RunBoardExchange(BoardExchange exchange)
{
    if (!exchange)
        return false;
    return RunRegisterCommand([exchange = std::move(exchange)](CChipAccess&) { exchange(); }, {}, false);
}

void CPluginMainDlg::WriteFromView(std::uint32_t address, std::uint32_t value, const std::string& lastCommandText)
{
    lastCommand = lastCommandText;
    // The write, the read-back and the view's own refresh after it, in that order, on the job.
    const FamilyDeclaration& d = family_.Declaration();
    RunRegisterCommand([&d, address, value](CChipAccess& chip) {
        chip.WriteRegister(address, value);
        RegisterValues first{};
        ReadRanges(chip, d, first);
    });
}

// --- device ---

void CPluginMainDlg::AttachDevice(vnt_dlg_data_t* rec)
{
    // Test workers may still hold the old access objects: they are stopped and joined first.
    StopPanelWorkers();
    record = rec;
    chipAccess.reset();
    boardAccess.reset();
    family_.AttachDevice(*this, *record, chipAccess, boardAccess);
    // Both objects reach one board: they take turns on its one lock.
    if (chipAccess && boardAccess)
        boardAccess->ShareLock(chipAccess->Lock());
}

void CPluginMainDlg::SetUIState(int state)
{
    if (!family_.DeviceUsable(*this) || !deviceUsable_ || record->state.load() == VNT_STATE_LOST)
        state = UI_STATE_NO_DEVICE;
    uiState_ = state;
    auto enable = [this](int id, bool on) {
        if (QAction* a = toolbarButtons_.count(id) ? toolbarButtons_[id] : nullptr)
            a->setEnabled(on);
    };
    enable(ID_WRITE_ALL_REGISTERS, state == UI_STATE_IDLE);
    enable(ID_READ_REGISTERS, state == UI_STATE_IDLE);
    enable(ID_FILE_RESET_CONFIG, state != UI_STATE_PACKET_TEST);
    enable(ID_FILE_OPEN_CONFIG, state != UI_STATE_PACKET_TEST);
    // While a worker uses the board the menu does not reach it either.
    for (int id : {ID_FILE_RESET_CONFIG, ID_SPI_FAST, ID_SPI_SLOW}) {
        if (QAction* a = Action(id))
            a->setEnabled(state != UI_STATE_PACKET_TEST);
    }
    if (viewTabs)
        viewTabs->SetUIState(state);
    if (statusPanel)
        statusPanel->EnableControls(state);
    for (const PollItem& p : kPollItems) {
        if (QAction* a = Action(p.command))
            a->setChecked(state == UI_STATE_PACKET_TEST ? p.ms == 0 : p.ms == pollingInterval);
    }
}

std::string CPluginMainDlg::GetChipName(std::uint32_t) const
{
    return family_.ChipName(*record);
}

// --- defaults and settings ---

ChipVersion CPluginMainDlg::ReadChipVersion(CChipAccess& chip) const
{
    ChipVersion read;
    if (const std::int64_t address = family_.Declaration().versionRegister; address >= 0)
        read.version = chip.ReadRegister(static_cast<std::uint32_t>(address));
    if (std::uint8_t hw = 0; chip.GetHwVersion(&hw))
        read.hwVersion = hw;
    return read;
}

int CPluginMainDlg::ReadChipRevision()
{
    if (versionRead_)
        return family_.ChipRevision(*this, *versionRead_);
    return family_.ChipRevision(*this, chipAccess ? ReadChipVersion(*chipAccess) : ChipVersion());
}

void CPluginMainDlg::ApplyRevision(int revision)
{
    if (CKitNormalView* nv = NormalView())
        nv->SetChipRevision(revision);
}

void CPluginMainDlg::LoadDefaults(bool panelOnly, const ChipVersion* read)
{
    versionRead_ = read;
    SetPollingInterval(100);
    // The register values start at their reset values; the family adds its pages' defaults and its
    // part of the Register View record.
    CRegisterViewSettings rv;
    ShapeRecord(rv);
    for (int i = 0; i < CRegisterViewSettings::kBars; ++i)
        rv.selected[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i);
    const std::uint32_t base = RegisterBase();
    for (const REG_DESC_ITEM* row = registerTable_.data(); row->type != REG_TYPE_END_TABLE; ++row) {
        if (!IsRegisterHeader(*row) || row->hi < base || row->hi - base >= rv.edited.size())
            continue;
        rv.edited[row->hi - base] = row->lo;
    }
    rv.firstShown = 0;
    family_.LoadDefaults(*this, rv);
    versionRead_ = nullptr;
    if (CRegisterViewPage* page = RegisterView())
        page->LoadSettings(rv, panelOnly);
    if (viewTabs && viewTabs->Notes())
        viewTabs->Notes()->LoadSettings(vnt::io::Bytes(CNotesPage::kRecordSize, 0));
}

vnt::io::Bytes CPluginMainDlg::SaveSettings() const
{
    vnt::io::RecordWriter w;
    w.U32(packetTxSpeed);
    w.U32(pollingInterval);
    return w.data();
}

bool CPluginMainDlg::LoadSettings(const std::uint8_t* data, std::size_t size)
{
    if (!data || size < kSettingsSize)
        return false;
    vnt::io::RecordReader r(data, size);
    std::uint32_t speed = 0;
    std::uint32_t interval = 0;
    r.U32(speed);
    r.U32(interval);
    SetPollingInterval(interval);
    SetPacketTxSpeed(speed);
    return true;
}

// --- window ---

void CPluginMainDlg::OnInitDialog()
{
    tooltip = new CToolTipCtrlEx();
    tooltip->Create(this);

    record->pDialog = this;
    vnt::PostMessage(record->hHostWnd.data(), UWM_PLUGIN_NOTIFY, RecordToWParam(record), 2);
    readValues.fill(0);

    BuildMenus();
    BuildToolBar();
    BuildStatusBar();

    statusPanel = new CChipStatusPanel(this, this,
                                       [this](QWidget* parent) { return family_.CreateStatusReadouts(this, parent); });
    connect(statusPanel, &CChipStatusPanel::PollEnded, this, &CPluginMainDlg::FinishLettingGo);
    viewTabs = new CViewTabDlg(this, this);
    // The panes are dialogs: their controls were sized for the dialog font.
    statusPanel->setFont(vnt::ui::SansSerifFont(8));
    viewTabs->setFont(vnt::ui::SansSerifFont(8));
    viewTabs->OnInitDialog({[this](QWidget* parent) { return family_.CreateNormalView(this, parent); },
                            [this](int index, QWidget* parent) { return family_.CreateViewTab(index, this, parent); }});
    statusPanel->OnInitDialog();
    statusPanel->show();
    viewTabs->show();

    splitter = new CSplitterBar(this);
    splitter->Create(QRect(family_.Declaration().splitterStart, 0, CSplitterBar::kThickness, 100), this, 6020);
    connect(splitter, &CSplitterBar::notify, this, [this](const SPLITTER_NMHDR& nm) { OnSplitterMoved(nm.delta); });

    LoadDefaults(true);

    const QString chip = QString::fromStdString(GetChipName(record->chipId));
    Action(ID_FILE_EXPORT_REGISTERS)->setText(QStringLiteral("Export ") + chip + QStringLiteral(" registers..."));
    Action(ID_FILE_IMPORT_REGISTERS)->setText(QStringLiteral("Import ") + chip + QStringLiteral(" registers..."));
    Action(ID_FILE_SAVE_STATE)->setText(QStringLiteral("Save ") + chip + QStringLiteral(" state..."));
    Action(ID_FILE_LOAD_STATE)->setText(QStringLiteral("Load ") + chip + QStringLiteral(" state..."));
    Action(ID_FILE_EXPORT_CODE)->setText(QStringLiteral("Export ") + chip + QStringLiteral(" code..."));

    if (record->calcOnly) {
        SetUIState(UI_STATE_NO_DEVICE);
        setWindowTitle(QStringLiteral("Calculation Window - %1 - ").arg(chip) + kProduct);
    } else {
        SetUIState(UI_STATE_IDLE);
        SetTitle(family_.DeviceTitle(*record));
    }

    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(1200, 800);
    LayoutWindow();

    // Opening sets the board up before the window takes input.
    if (const BoardExchange em = SelectEm(0))
        em();
    SetSpiSpeedMenu(0);
    if (family_.Declaration().applySpiAtStart && !family_.Declaration().spiChoices.empty())
        if (const BoardExchange spi = family_.ApplySpiChoice(*this, family_.Declaration().spiChoices.front().value))
            spi();
    lastCommand.clear();

    panes_[1]->setText(QStringLiteral("Last executed command: "));
    if (record->calcOnly)
        panes_[0]->setText(QStringLiteral("Device ID: Not Connected"));
    else
        panes_[0]->setText(family_.DeviceIdText(*record));

    statusTimer_ = vnt::ui::Clock::Current().MakeTimer();
    statusTimer_->timeout = [this] { OnStatusTimer(); };
    statusTimer_->Start(kStatusTimerMs);

    family_.OnWindowOpened(*this);
}

void CPluginMainDlg::SetTitle(const QString& prefix)
{
    setWindowTitle(prefix + QStringLiteral(" - ") + QString::fromStdString(GetChipName(record->chipId)) +
                   QStringLiteral(" - ") + kProduct);
}

void CPluginMainDlg::BuildMenus()
{
    menuBar_ = new QMenuBar(this);
    auto add = [this](QMenu* menu, int id, const QString& text, bool checkable = false) {
        QAction* a = menu->addAction(text);
        a->setCheckable(checkable);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        actions_[id] = a;
        return a;
    };
    QMenu* file = menuBar_->addMenu(QStringLiteral("&File"));
    add(file, ID_FILE_RESET_CONFIG, QStringLiteral("Reset configuration..."));
    add(file, ID_FILE_OPEN_CONFIG, QStringLiteral("Open configuration..."));
    add(file, ID_FILE_SAVE_CONFIG, QStringLiteral("Save configuration..."));
    file->addSeparator();
    add(file, ID_FILE_LOAD_STATE, QStringLiteral("Load chip state..."));
    add(file, ID_FILE_SAVE_STATE, QStringLiteral("Save chip state..."));
    file->addSeparator();
    add(file, ID_FILE_EXPORT_REGISTERS, QStringLiteral("Export chip registers..."));
    add(file, ID_FILE_IMPORT_REGISTERS, QStringLiteral("Import chip registers..."));
    file->addSeparator();
    add(file, ID_FILE_EXPORT_CODE, QStringLiteral("Export chip code..."));
    file->addSeparator();
    add(file, ID_FILE_CLOSE, QStringLiteral("Close"));

    settingsMenu_ = menuBar_->addMenu(QStringLiteral("Settings"));
    QMenu* polling = settingsMenu_->addMenu(QStringLiteral("Polling interval"));
    add(polling, ID_POLL_NEVER, QStringLiteral("Never"), true);
    polling->addSeparator();
    add(polling, ID_POLL_100MS, QStringLiteral("100 milliseconds"), true)->setChecked(true);
    add(polling, ID_POLL_500MS, QStringLiteral("500 milliseconds"), true);
    add(polling, ID_POLL_1S, QStringLiteral("1 second"), true);
    add(polling, ID_POLL_5S, QStringLiteral("5 seconds"), true);
    add(polling, ID_POLL_10S, QStringLiteral("10 seconds"), true);
    const FamilyDeclaration& d = family_.Declaration();
    if (!d.packetSpeeds.empty()) {
        QMenu* speed = settingsMenu_->addMenu(d.packetSpeedTitle);
        for (std::size_t k = 0; k < d.packetSpeeds.size() && k < kMaxPacketSpeeds; ++k)
            add(speed, ID_PACKET_SPEED_0 + static_cast<int>(k), d.packetSpeeds[k].text, true)
                ->setChecked(d.packetSpeedTickedAtStart >= 0 ? static_cast<int>(k) == d.packetSpeedTickedAtStart
                                                             : d.packetSpeeds[k].value == packetTxSpeed);
        speed->menuAction()->setEnabled(d.packetSpeedMenuEnabled);
    }
    if (d.spiSpeedMenu) {
        QMenu* spi = settingsMenu_->addMenu(d.spiMenuTitle);
        const int ids[] = {ID_SPI_FAST, ID_SPI_SLOW};
        for (std::size_t k = 0; k < d.spiChoices.size() && k < std::size(ids); ++k)
            add(spi, ids[k], d.spiChoices[k].text, true);
    }
    if (d.selectEmMenu) {
        QMenu* em = settingsMenu_->addMenu(QStringLiteral("Select EM"));
        for (int k = 0; k < 8; ++k)
            add(em, ID_EM_0 + k, QString::number(k), true);
        em->menuAction()->setEnabled(d.selectEmEnabled);
    }

    QMenu* help = menuBar_->addMenu(QStringLiteral("&Help"));
    add(help, ID_HELP_REVISIONS, QStringLiteral("Revision History"));
    help->addSeparator();
    add(help, ID_HELP_CONTACT, QStringLiteral("Contact Corvane"));
    add(help, ID_HELP_ABOUT, QStringLiteral("About Vantrel Studio"));

    // The accelerator keys are taken and do nothing.
    for (auto [key, id] :
         {std::pair{Qt::Key_F2, ID_ACCEL_F2}, std::pair{Qt::Key_F3, ID_ACCEL_F3}, std::pair{Qt::Key_F4, ID_ACCEL_F4}}) {
        auto* sc = new QShortcut(QKeySequence(key), this);
        connect(sc, &QShortcut::activated, this, [this, cmd = id] { OnCommand(cmd); });
    }
}

void CPluginMainDlg::BuildToolBar()
{
    toolbar = new CToolBarCtrlEx(this);
    toolbar->setObjectName(QStringLiteral("toolbar6002"));
    toolbar->SetImageLists(16, QStringLiteral(":/vantrel/controls/toolbar6007.png"),
                           QStringLiteral(":/vantrel/controls/toolbar6007hot.png"),
                           QStringLiteral(":/vantrel/controls/toolbar6007disabled.png"));
    toolbar->SetButtonSize(QSize(27, 22));
    toolbarButtons_[ID_FILE_RESET_CONFIG] = toolbar->AddButton(0, ID_FILE_RESET_CONFIG);
    toolbarButtons_[ID_FILE_OPEN_CONFIG] = toolbar->AddButton(1, ID_FILE_OPEN_CONFIG);
    toolbarButtons_[ID_FILE_SAVE_CONFIG] = toolbar->AddButton(2, ID_FILE_SAVE_CONFIG);
    toolbar->AddSeparator();
    toolbarButtons_[ID_READ_REGISTERS] = toolbar->AddButton(3, ID_READ_REGISTERS);
    toolbarButtons_[ID_WRITE_ALL_REGISTERS] = toolbar->AddButton(4, ID_WRITE_ALL_REGISTERS);
    connect(toolbar, &CToolBarCtrlEx::command, this, [this](int id) { OnCommand(id); });
    toolbar->setMouseTracking(true);
    toolbar->installEventFilter(this);
    for (QWidget* w : toolbar->findChildren<QWidget*>()) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    setMouseTracking(true);
}

void CPluginMainDlg::BuildStatusBar()
{
    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusbar6004"));
    statusBar->setSizeGripEnabled(true);
    auto* pane0 = new QWidget(statusBar);
    auto* row = new QHBoxLayout(pane0);
    row->setContentsMargins(2, 0, 2, 0);
    auto* icon = new QLabel(pane0);
    icon->setPixmap(windowIcon().pixmap(16, 16));
    panes_[0] = new QLabel(pane0);
    row->addWidget(icon);
    row->addWidget(panes_[0], 1);
    statusBar->addWidget(pane0);
    panes_[1] = new QLabel(statusBar);
    statusBar->addWidget(panes_[1]);
    panes_[2] = new QLabel(statusBar);
    panes_[2]->setFrameShape(QFrame::NoFrame);
    statusBar->addWidget(panes_[2], 1);
}

QLabel* CPluginMainDlg::StatusPane(int pane) const
{
    return pane >= 0 && pane < 3 ? panes_[static_cast<std::size_t>(pane)] : nullptr;
}

QAction* CPluginMainDlg::Action(int commandId) const
{
    auto it = actions_.find(commandId);
    return it == actions_.end() ? nullptr : it->second;
}

CKitNormalView* CPluginMainDlg::NormalView() const
{
    return viewTabs ? viewTabs->NormalView() : nullptr;
}

CRegisterViewPage* CPluginMainDlg::RegisterView() const
{
    return viewTabs ? viewTabs->RegisterView() : nullptr;
}

int CPluginMainDlg::CurrentViewTab() const
{
    return viewTabs ? viewTabs->CurrentTab() : -1;
}

void CPluginMainDlg::LayoutStatusPanes()
{
    const int w = width();
    if (panes_[0] && panes_[0]->parentWidget()) {
        panes_[0]->parentWidget()->setFixedWidth(w - 2 * w / 3);
        panes_[1]->setFixedWidth(w / 3);
    }
}

void CPluginMainDlg::LayoutWindow()
{
    if (!statusPanel)
        return;
    const int w = width();
    const int h = height();
    const int m = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, w, m);
    const int t = toolbar->sizeHint().height();
    toolbar->setGeometry(0, m, w, t);
    const int s = statusBar->sizeHint().height();
    LayoutStatusPanes();
    statusBar->setGeometry(0, h - s, w, s);
    const int top = m + t;
    const int band = std::max(0, h - s - top);
    int x = splitter->x();
    x = std::clamp(x, 10, std::max(10, w - 10));
    splitter->setGeometry(x, top, CSplitterBar::kThickness, band);
    splitter->SetRange(10, w - 10);
    statusPanel->setGeometry(0, top, x, band);
    viewTabs->setGeometry(x + CSplitterBar::kThickness, top, std::max(0, w - x - CSplitterBar::kThickness), band);
}

void CPluginMainDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (!isMinimized())
        LayoutWindow();
}

void CPluginMainDlg::OnSplitterMoved(int delta)
{
    CSplitterBar::ChangeWidth(statusPanel, delta, 1);
    // Side 2 widens leftwards by its argument: the view tabs' left edge follows the bar.
    CSplitterBar::ChangeWidth(viewTabs, -delta, 2);
    update();
}

void CPluginMainDlg::OnStatusTimer()
{
    panes_[1]->setText(QStringLiteral("Last executed command: ") + QString::fromLatin1(lastCommand.c_str()));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "Date: %d.%m.%Y, Time: %H:%M:%S", &local);
    panes_[2]->setText(QString::fromLatin1(text));
}

// --- menu settings ---

void CPluginMainDlg::SetPollingInterval(std::uint32_t ms)
{
    pollingInterval = ms;
    if (statusPanel)
        statusPanel->SetPollInterval(ms);
    for (const PollItem& p : kPollItems) {
        if (QAction* a = Action(p.command))
            a->setChecked(p.ms == ms);
    }
}

void CPluginMainDlg::SetPacketTxSpeed(std::uint32_t mode)
{
    packetTxSpeed = mode;
    const std::vector<MenuChoice>& speeds = family_.Declaration().packetSpeeds;
    for (std::size_t k = 0; k < speeds.size() && k < kMaxPacketSpeeds; ++k)
        if (QAction* a = Action(ID_PACKET_SPEED_0 + static_cast<int>(k)))
            a->setChecked(speeds[k].value == mode);
}

BoardExchange CPluginMainDlg::SelectEm(std::uint32_t n)
{
    emNumber = n;
    for (int k = 0; k < 8; ++k)
        if (QAction* a = Action(ID_EM_0 + k))
            a->setChecked(static_cast<std::uint32_t>(k) == n);
    return family_.ApplyEm(*this, n);
}

void CPluginMainDlg::EnablePacketTxSpeedMenu(bool enable)
{
    const QList<QAction*> items = settingsMenu_->actions();
    QAction* item = SETTINGS_POS_PACKET_TX_SPEED < items.size() ? items[SETTINGS_POS_PACKET_TX_SPEED] : nullptr;
    if (!item || item->text() != family_.Declaration().packetSpeedTitle) {
        vnt::ui::MessageBox(this, QStringLiteral("The Settings menu was not as expected!"),
                            QStringLiteral("Error Menu"), vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
        return;
    }
    item->setEnabled(enable);
}

void CPluginMainDlg::SetSpiSpeedMenu(int index)
{
    if (QAction* first = Action(ID_SPI_FAST))
        first->setChecked(index == 0);
    if (QAction* second = Action(ID_SPI_SLOW))
        second->setChecked(index == 1);
}

void CPluginMainDlg::SetBoardMode(int mode)
{
    // A tab shown while a command has the board sets its mode after that command; shown while the
    // board is not to be used, once the host says it may be used again.
    if (job_->Running() || job_->StartsRefused()) {
        AfterJob(this, [this, mode] { SetBoardMode(mode); });
        return;
    }
    if (!boardAccess)
        return;
    RunBoardExchange([board = boardAccess.get(), mode] { board->SetBoardMode(static_cast<std::uint32_t>(mode)); });
}

void CPluginMainDlg::AfterJob(QObject* context, std::function<void()> then)
{
    if (!job_->Running() && !job_->StartsRefused()) {
        then();
        return;
    }
    afterJob_.push_back({context, std::move(then)});
}

void CPluginMainDlg::RunAfterJob()
{
    // A closed window's board is gone, and so may be the pages that asked.
    if (closed_) {
        afterJob_.clear();
        return;
    }
    // In the order asked; one that starts a job leaves the rest to follow that job's end.
    auto waiting = std::exchange(afterJob_, {});
    std::size_t next = 0;
    while (next < waiting.size() && !job_->Running()) {
        AfterJobStep step = std::move(waiting[next++]);
        if (step.context)
            step.then();
    }
    afterJob_.insert(afterJob_.begin(), std::make_move_iterator(waiting.begin() + static_cast<std::ptrdiff_t>(next)),
                     std::make_move_iterator(waiting.end()));
}

void CPluginMainDlg::RunTestStop(std::function<void(CChipAccess&)> exchange, std::function<void(bool sent)> ended)
{
    // A command that has the job now (a tab's board mode, a revision read) is followed, not taken for
    // a refusal: Stop always ends the test, with the exchange once the board is free.
    if (job_->Running()) {
        AfterJob(this, [this, exchange = std::move(exchange), ended = std::move(ended)]() mutable {
            RunTestStop(std::move(exchange), std::move(ended));
        });
        return;
    }
    if (!RunRegisterCommand(
            std::move(exchange), [ended] { ended(true); }, false))
        ended(false);
}

CRegisterViewCommandPanel* CPluginMainDlg::CreateCommandPanel(QWidget* page)
{
    return family_.CreateCommandPanel(this, page);
}

// --- commands ---

void CPluginMainDlg::OnCommand(int id)
{
    for (const PollItem& p : kPollItems) {
        if (p.command == id) {
            SetPollingInterval(p.ms);
            return;
        }
    }
    if (id >= ID_EM_0 && id < ID_EM_0 + 8) {
        RunBoardExchange(SelectEm(static_cast<std::uint32_t>(id - ID_EM_0)));
        return;
    }
    const std::vector<MenuChoice>& speeds = family_.Declaration().packetSpeeds;
    if (id >= ID_PACKET_SPEED_0 && id < ID_PACKET_SPEED_0 + kMaxPacketSpeeds) {
        const auto k = static_cast<std::size_t>(id - ID_PACKET_SPEED_0);
        if (k < speeds.size())
            SetPacketTxSpeed(speeds[k].value);
        return;
    }
    if (uiState_ == UI_STATE_PACKET_TEST && (id == ID_FILE_RESET_CONFIG || id == ID_SPI_FAST || id == ID_SPI_SLOW)) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    switch (id) {
    case ID_FILE_RESET_CONFIG: ResetConfiguration(); break;
    case ID_FILE_OPEN_CONFIG:
    case ID_FILE_SAVE_CONFIG:
    case ID_FILE_LOAD_STATE:
    case ID_FILE_SAVE_STATE:
    case ID_FILE_EXPORT_REGISTERS:
    case ID_FILE_IMPORT_REGISTERS:
    case ID_FILE_EXPORT_CODE: family_.OnFileCommand(*this, id); break;
    case ID_FILE_CLOSE: close(); break;
    case ID_READ_REGISTERS: RunRegisterCommand({}); break;
    case ID_WRITE_ALL_REGISTERS: WriteAllRegistersCommand(); break;
    case ID_SPI_FAST:
    case ID_SPI_SLOW: {
        const int index = id == ID_SPI_SLOW ? 1 : 0;
        const std::vector<MenuChoice>& choices = family_.Declaration().spiChoices;
        SetSpiSpeedMenu(index);
        if (static_cast<std::size_t>(index) < choices.size())
            RunBoardExchange(family_.ApplySpiChoice(*this, choices[static_cast<std::size_t>(index)].value));
        break;
    }
    case ID_HELP_REVISIONS: {
        CRevisionHistoryDlg dlg(family_.RevisionChips(), family_.ModuleName(), family_.RevisionHistory(), this);
        vnt::ui::RunModal(dlg);
        break;
    }
    case ID_HELP_CONTACT: {
        CContactDlg dlg(this);
        vnt::ui::RunModal(dlg);
        break;
    }
    case ID_HELP_ABOUT: {
        CAboutDlg dlg(family_.ChipId(*record), this);
        vnt::ui::RunModal(dlg);
        break;
    }
    default: // the accelerators: taken, nothing done
        break;
    }
}

void CPluginMainDlg::ResetConfiguration()
{
    const int answer = vnt::ui::MessageBox(
        this,
        QStringLiteral(
            "This command will reset all fields in Vantrel\u00AE Studio!\nWould you like to save the current "
            "settings?"),
        kProduct, vnt::ui::MB_YESNOCANCEL | vnt::ui::MB_ICONQUESTION);
    if (answer == vnt::ui::IDCANCEL)
        return;
    if (answer == vnt::ui::IDYES)
        family_.OnFileCommand(*this, ID_FILE_SAVE_CONFIG);
    // The defaults' revision is read from the chip on the window job; they are loaded once it is
    // back.
    ReadVersionOnJob([this](const ChipVersion& read) { LoadDefaults(false, &read); });
}

bool CPluginMainDlg::ReadVersionOnJob(std::function<void(const ChipVersion&)> then)
{
    if (!chipAccess) {
        then(ChipVersion());
        return true;
    }
    // Asked while another command has the board (the device manager's word that the board may be
    // used again comes whenever it comes): the read follows that command, however it ends. One asked
    // before the host said to stop using the board, or before the close, is dropped then: the host's
    // word that the board may be used again asks for a read of its own.
    if (job_->Running()) {
        AfterJob(this, [this, then = std::move(then)]() mutable {
            if (deviceUsable_)
                ReadVersionOnJob(std::move(then));
        });
        return true;
    }
    auto read = std::make_shared<ChipVersion>();
    return RunRegisterCommand([this, read](CChipAccess& chip) { *read = ReadChipVersion(chip); },
                              [read, then = std::move(then)] { then(*read); }, false);
}

void CPluginMainDlg::WriteAllRegistersCommand()
{
    if (!chipAccess)
        return;
    const int answer = vnt::ui::MessageBox(
        this,
        QStringLiteral("Write all register values, entered in Register View, into the corresponding chip registers?"),
        kProduct, vnt::ui::MB_YESNO | vnt::ui::MB_ICONQUESTION);
    if (answer != vnt::ui::IDYES)
        return;
    StartWriteAll();
}

bool CPluginMainDlg::StartWriteAll(std::function<void()> shown)
{
    if (!chipAccess)
        return false;
    const std::vector<ChipStep>& prologue = family_.Declaration().writeAllPrologue;
    if (!prologue.empty())
        return RunChipSequence(*this, prologue, [this, shown = std::move(shown)] { WriteAllAfterPrologue(shown); });
    return WriteAllAfterPrologue(std::move(shown));
}

bool CPluginMainDlg::WriteAllAfterPrologue(std::function<void()> shown)
{
    const RegisterValues values = RegisterViewValues();
    const FamilyDeclaration& d = family_.Declaration();
    return RunRegisterCommand([values, &d](CChipAccess& chip) { WriteRanges(chip, d, values); }, std::move(shown));
}

// --- host messages, keys, mouse ---

bool CPluginMainDlg::event(QEvent* e)
{
    if (const vnt::WindowMessageEvent* m = vnt::AsWindowMessage(e)) {
        switch (m->msg) {
        case UWM_DEVICE_STATE:
            SetDeviceUsable(m->wParam == 1);
            // "Stop using the board now": a running test's workers let go of it first.
            if (!deviceUsable_)
                LetGoOfBoard();
            // A host that re-attaches by changing the record alone (a board reached by its number)
            // only says that the board may be used again: the access objects dropped when it was
            // lost are made anew for the record.
            if (deviceUsable_ && !chipAccess && !boardAccess)
                AttachDevice(record);
            SetUIState(static_cast<int>(m->wParam));
            if (m->wParam == 1) {
                SetTitle(family_.DeviceTitle(*record));
                // What waited for the board (a tab's board mode) goes first.
                RunAfterJob();
                // The revision is read on the window job and shown once it is back.
                ReadVersionOnJob([this](const ChipVersion& read) { ApplyRevision(family_.ChipRevision(*this, read)); });
            }
            return true;
        case UWM_DEVICE_LOST:
            SetDeviceUsable(false);
            // From now on the host may delete the lost board's object (a re-attach does, and may
            // fail): workers let go of it and the window keeps no access to it until a new board
            // is handed over.
            StopPanelWorkers();
            if (!family_.Declaration().boardByNumber) {
                chipAccess.reset();
                boardAccess.reset();
            }
            SetTitle(QStringLiteral("Lost Device"));
            SetUIState(UI_STATE_NO_DEVICE);
            if (const int revision = family_.LostRevision(record->chipId); revision >= 0)
                ApplyRevision(revision);
            return true;
        case UWM_PLUGIN_NOTIFY:
            if (vnt_dlg_data_t* rec = RecordFromWParam(m->wParam); rec && !family_.Declaration().boardByNumber)
                AttachDevice(rec);
            return true;
        case kWmClose: close(); return true;
        default: return true;
        }
    }
    return QDialog::event(e);
}

void CPluginMainDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool CPluginMainDlg::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::HoverMove || e->type() == QEvent::Enter)
        OnMouseMove(vnt::ui::Clock::Current().CursorPos());
    return QDialog::eventFilter(watched, e);
}

void CPluginMainDlg::OnMouseMove(QPoint globalPos)
{
    QWidget* child = childAt(mapFromGlobal(globalPos));
    while (child && child->parentWidget() != this)
        child = child->parentWidget();
    if (!child || !child->isVisible())
        return;
    if (!tooltip->IsTracking())
        tooltip->SetTracking(true);
    // Each button is a tool of its own, so that its own text is laid out and moving to another
    // button takes the tip down.
    const int pos = child == toolbar ? toolbar->HitTestScreen(globalPos) : -1;
    QWidget* tool = pos >= 0 ? toolbar->widgetForAction(toolbar->actions().value(pos)) : child;
    if (!(tooltip->isVisible() && tooltip->GetCurrentTool() == tool))
        tooltip->Hide();
    if (tool && pos >= 0 && pos < static_cast<int>(std::size(kToolbarTips)))
        tooltip->ShowDelayed(tool, globalPos.x(), globalPos.y(), Tip(kToolbarTips[pos]), 400);
    lastUnderCursor_ = child;
}

// --- closing ---

void CPluginMainDlg::SetDeviceUsable(bool usable)
{
    deviceUsable_ = usable;
    job_->RefuseStarts(!usable);
    // A let-go still waiting for the job or the poll is called off: the workers it would stop now
    // may be the ones started after the host's word.
    if (usable)
        letGoPending_ = false;
}

void CPluginMainDlg::LetGoOfBoard()
{
    // The window job and the status poll may be waiting on a board that does not answer: they are
    // told to stop, which leaves undone what they have not begun, and the panels' workers are
    // stopped once both have ended, rather than waited for here with the thread every window shares.
    job_->RequestStop();
    if (statusPanel)
        statusPanel->StopPoll();
    letGoPending_ = true;
    FinishLettingGo();
}

void CPluginMainDlg::FinishLettingGo()
{
    if (!letGoPending_ || closed_ || job_->Running() || (statusPanel && statusPanel->PollRunning()))
        return;
    StopPanelWorkers();
}

void CPluginMainDlg::StopPanelWorkers()
{
    letGoPending_ = false;
    job_->Join();
    // What waited for the joined job follows it now (not on the way here, while the access objects
    // may be about to be replaced), or goes with the board.
    if (!afterJob_.empty())
        QMetaObject::invokeMethod(this, &CPluginMainDlg::RunAfterJob, Qt::QueuedConnection);
    // A status poll under way ends after the read it is in.
    if (statusPanel)
        statusPanel->StopAndJoinPoll();
    CKitNormalView* nv = NormalView();
    if (!nv)
        return;
    for (int tab = 0; tab < nv->TestPanelCount(); ++tab) {
        if (CPluginPanel* panel = nv->GetTestPanel(tab))
            panel->StopTest();
    }
    // Workers a put-off close waited for are gone now, without the ends it listens for.
    if (closePending_)
        QMetaObject::invokeMethod(this, &CPluginMainDlg::RetryPutOffClose, Qt::QueuedConnection);
}

bool CPluginMainDlg::PutOffCloseForWorkers()
{
    std::vector<CPluginPanel*> running;
    if (CKitNormalView* nv = NormalView()) {
        for (int tab = 0; tab < nv->TestPanelCount(); ++tab) {
            CPluginPanel* panel = nv->GetTestPanel(tab);
            if (panel && panel->WorkerRunning())
                running.push_back(panel);
        }
    }
    const bool polling = statusPanel && statusPanel->PollRunning();
    if (running.empty() && !job_->Running() && !polling)
        return false;
    // The window goes at once: hidden, it is not repainted now, nor as its widgets go at the close.
    closePending_ = true;
    hide();
    setEnabled(false);
    if (statusPanel)
        statusPanel->SetPollTimer(0);
    const auto retry = [this] {
        QMetaObject::invokeMethod(this, &CPluginMainDlg::RetryPutOffClose, Qt::QueuedConnection);
    };
    for (CPluginPanel* panel : running) {
        connect(panel, &CPluginPanel::TestEnded, this, retry, Qt::SingleShotConnection);
        panel->AskToStop();
    }
    if (job_->Running())
        connect(job_, &CWindowJob::Finished, this, retry, Qt::SingleShotConnection);
    if (polling)
        connect(statusPanel, &CChipStatusPanel::PollEnded, this, retry, Qt::SingleShotConnection);
    return true;
}

void CPluginMainDlg::RetryPutOffClose()
{
    if (!closePending_ || closed_)
        return;
    closePending_ = false;
    setEnabled(true);
    close();
    // Refused after all: the window is back and polls again.
    if (!closed_ && !closePending_) {
        show();
        if (statusPanel)
            statusPanel->EnableControls(uiState_);
    }
}

bool CPluginMainDlg::CloseRule(bool force)
{
    if (record->pDialog) {
        if (!force && family_.Declaration().closeWaitsForTests) {
            if (CKitNormalView* nv = NormalView()) {
                for (int tab = 0; tab < nv->TestPanelCount(); ++tab) {
                    CPluginPanel* panel = nv->GetTestPanel(tab);
                    if (panel && !panel->IsStopped()) {
                        vnt::ui::MessageBeep(0xFFFFFFFF);
                        return false;
                    }
                }
            }
        }
        // A stopped test's worker may still be doing its stop steps, and the window job may be in
        // the middle of a chip sequence (a start with its calibration): the close follows their
        // end rather than waiting for it on the window's thread, which every window shares.
        if (!force && PutOffCloseForWorkers())
            return false;
        // A board that did not answer would hold the thread every window shares for its time-out
        // again: its display is left as it is.
        const bool boardAnswers = !(statusPanel && statusPanel->BoardNotAnswering());
        // The panels go first: their workers are joined before the board goes away.
        StopPanelWorkers();
        if (statusPanel)
            statusPanel->SetPollTimer(0);
        // The window goes from the screen at once; its hundreds of widgets are deleted after the
        // close event, each pane in an event of its own, so no one event holds the thread that
        // every window shares for long.
        if (!force)
            hide();
        if (statusPanel)
            statusPanel->deleteLater();
        statusPanel = nullptr;
        if (viewTabs)
            viewTabs->deleteLater();
        viewTabs = nullptr;
        if (boardAccess && boardAnswers)
            boardAccess->SetDisplayText("");
        chipAccess.reset();
        boardAccess.reset();
        if (record->pEb) {
            delete record->pEb;
            record->pEb = nullptr;
        } else if (record->pProbeEb) {
            delete record->pProbeEb;
            record->pProbeEb = nullptr;
        }
        record->pDialog = nullptr;
        vnt::PostMessage(record->hHostWnd.data(), UWM_PLUGIN_NOTIFY, RecordToWParam(record), 3);
    }
    chipAccess.reset();
    boardAccess.reset();
    closed_ = true;
    return true;
}

void CPluginMainDlg::closeEvent(QCloseEvent* e)
{
    if (closed_ || CloseRule(false)) {
        if (statusTimer_)
            statusTimer_->Stop();
        e->accept();
        return;
    }
    e->ignore();
}

/*
 * Runs the plug-in's main window from opening to close: it builds menus, toolbar, status bar,
 * status panel and view tabs, and carries commands and host messages to them. Register traffic
 * goes through two access objects that AttachDevice makes for the current board, and register
 * values read from the chip land in one shadow array that the views redraw from. SetUIState
 * spreads the current state to all controls. Test workers may be using the access objects, so each
 * path that drops these stops the workers first; CloseRule does the same before it deletes the
 * board.
 */
#include "plugins/reference/ui/shell/pluginmaindlg.h"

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
#include "platform/messages.h"
#include "platform/userdialogs.h"
#include "plugins/reference/ui/shell/chipstatuspanel.h"
#include "plugins/reference/ui/shell/normalviewbase.h"
#include "plugins/reference/ui/shell/pluginfamily.h"
#include "plugins/reference/ui/shell/viewtabdlg.h"

namespace {

constexpr unsigned kWmClose = 0x0010;
// Lies outside the default read-all range (0x00 to 0x3B), so RevisionRule reads it on its own.
constexpr std::uint32_t kVersionRegister = 0xF1;
const QString kProduct = QStringLiteral("Vantrel\u00AE Studio");

struct PollItem {
    int command;
    std::uint32_t ms;
};
// Ties each menu command to its interval; 0 means no polling. An interval that is not listed, such
// as 250 from a loaded record, still takes effect but leaves no menu item checked.
constexpr PollItem kPollItems[] = {
    {ID_POLL_NEVER, 0}, {ID_POLL_100MS, 100}, {ID_POLL_500MS, 500},
    {ID_POLL_1S, 1000}, {ID_POLL_5S, 5000},   {ID_POLL_10S, 10000},
};

// Ordered by toolbar position as BuildToolBar lays it out: three buttons, the separator, two
// buttons. A button added there needs its text at the same place here.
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

// The texts contain a non-ASCII sign, hence the UTF-8 decoding, and Windows line ends, which are
// reduced to plain newlines.
QString Tip(const char* text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

CPluginMainDlg::CPluginMainDlg(vnt_dlg_data_t* rec, const CPluginFamily& family, QWidget* parent)
    : QDialog(parent), record(rec), family_(family), registerTable_(family.RegisterTable())
{
    // Qt deletes the window once a close is accepted, so it must be created with new and nobody
    // may use it afterwards.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowFlags(Qt::Window);
    setObjectName(QStringLiteral("CPluginMainDlg"));
    vnt::RegisterMessageTarget(this);
    // Must come before OnInitDialog, since LoadDefaults takes the register defaults from this
    // patched copy.
    PatchRegisterTableForChip(registerTable_.data(), record->chipId);
    setWindowIcon(QIcon(QStringLiteral(":/vantrel/controls/vantrel32.png")));
    packetTxSpeed = 100;
    // Also precedes OnInitDialog, because the defaults ask the chip for its revision. No panels
    // exist yet, so there are no workers to stop.
    AttachDevice(record);
    OnInitDialog();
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
    // Without a device the write is dropped and the result is still true; a caller that must know
    // whether a device is there has to use ReadRegister's result.
    if (chipAccess)
        chipAccess->WriteRegister(address, value);
    return true;
}

bool CPluginMainDlg::ReadRegister(std::uint32_t address, std::uint32_t* value)
{
    // On failure *value keeps its old content. A null value is allowed and just discards what was
    // read.
    if (!chipAccess)
        return false;
    const std::uint32_t v = chipAccess->ReadRegister(address);
    if (value)
        *value = v;
    return true;
}

bool CPluginMainDlg::ReadAllRegisters()
{
    if (!chipAccess)
        return false;
    const std::uint32_t first = family_.FirstRegister();
    const std::uint32_t last = family_.LastRegister();
    // Keeps every index below inside the arrays: with last under kRegisterValueCount, neither a
    // nor a - first can run past the end.
    if (last < first || last >= kRegisterValueCount)
        return false;
    std::uint32_t buffer[kRegisterValueCount] = {};
    // The buffer starts at register first while readValues is indexed by address, so for a range
    // starting at 0x10 buffer[0] would go to readValues[0x10]. The zeros set above remain wherever
    // the read stores nothing, as with a board that has no chip interface.
    chipAccess->ReadRegisterRange(first, last, buffer);
    for (std::uint32_t a = first; a <= last && a < kRegisterValueCount; ++a)
        readValues[a] = buffer[a - first];
    return true;
}

bool CPluginMainDlg::RefreshRegisters()
{
    // The shadow is filled before either view redraws, so both show the same reading. When the
    // read fails the views keep their last values.
    const bool ok = ReadAllRegisters();
    if (ok) {
        if (CRegisterViewPage* page = RegisterView())
            page->RefreshRows();
        if (statusPanel)
            statusPanel->UpdateFromShadow(readValues.data());
    }
    return ok;
}

bool CPluginMainDlg::WriteRegisterAndRefresh(std::uint32_t address, std::uint32_t value)
{
    if (!chipAccess)
        return false;
    // The whole range is read back after the single write, so the views show what the chip now
    // holds rather than what was sent.
    chipAccess->WriteRegister(address, value);
    return RefreshRegisters();
}

bool CPluginMainDlg::WriteAllRegisters()
{
    CRegisterViewSettings scratch;
    // Takes the values as they stand in the Register View at this moment. Without the page, the
    // record's initial values are used.
    if (CRegisterViewPage* page = RegisterView())
        page->SaveSettings(scratch);
    if (!chipAccess)
        return false;
    const std::uint32_t first = family_.FirstRegister();
    const std::uint32_t last = family_.LastRegister();
    if (last < first || last >= kRegisterValueCount)
        return false;
    std::uint32_t values[kRegisterValueCount] = {};
    // Shifts from address index to range index, the reverse of the copy in ReadAllRegisters.
    // Addresses beyond the page's record fall back to editedValues.
    for (std::uint32_t a = first; a <= last && a < kRegisterValueCount; ++a)
        values[a - first] = a < scratch.edited.size() ? scratch.edited[a] : editedValues[a];
    chipAccess->WriteRegisterRange(first, last, values);
    // The result is that of the read-back, not of the write.
    return RefreshRegisters();
}

// --- device ---

void CPluginMainDlg::AttachDevice(vnt_dlg_data_t* rec)
{
    // Test workers may still hold the old access objects: they are stopped and joined first.
    StopPanelWorkers();
    record = rec;
    // The adapters keep pointers into the old board, so both go before new ones are made. If the
    // record has no board, as in a calculation window, they stay null and register reads return
    // false.
    chipAccess.reset();
    boardAccess.reset();
    if (record->pEb) {
        boardAccess = std::make_unique<CUsbBoardAccess>(record->pEb);
        // The chip pointer may be null here. The access object then exists all the same, so
        // ReadAllRegisters succeeds and gives zeros.
        chipAccess = std::make_unique<CUsbChipAccess>(record->pEb->GetChip());
        boardAccess->SetBoardMode(1);
        char text[64];
        std::snprintf(text, sizeof text, "Vantrel Studio\n    DID %04X", record->ebInfo.deviceId);
        boardAccess->SetDisplayText(text);
    } else if (record->pProbeEb) {
        boardAccess = std::make_unique<CProbeBoardAccess>(record->pProbeEb);
        chipAccess = std::make_unique<CProbeChipAccess>(record->pProbeEb);
    }
}

void CPluginMainDlg::SetUIState(int state)
{
    // The requested state is only a wish: with no board, a board of type 0, a device declared
    // unusable or a lost record, it becomes the no-device state. Callers can therefore ask for
    // idle without checking the device themselves.
    if (!boardAccess || (boardAccess->GetBoardType() & 0xFFFF) == 0 || !deviceUsable_ ||
        record->state.load() == VNT_STATE_LOST)
        state = UI_STATE_NO_DEVICE;
    uiState_ = state;
    auto enable = [this](int id, bool on) {
        // Tests with count first, because operator[] alone would insert a null entry for an
        // unknown id.
        if (QAction* a = toolbarButtons_.count(id) ? toolbarButtons_[id] : nullptr)
            a->setEnabled(on);
    };
    // Direct register transfers need a device at rest, while resetting or opening a configuration
    // also works without one and is barred only during a packet test.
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
    // During a packet test "Never" is shown as checked, but pollingInterval is not touched. With
    // 500 ms chosen, the mark moves to "Never" for the test and back to 500 ms with the next
    // state.
    for (const PollItem& p : kPollItems) {
        if (QAction* a = Action(p.command))
            a->setChecked(state == UI_STATE_PACKET_TEST ? p.ms == 0 : p.ms == pollingInterval);
    }
}

std::string CPluginMainDlg::GetChipName(std::uint32_t chipId) const
{
    if (chipId == 0x8209)
        return "QX8203E";
    if (chipId == 0x8217) {
        // The name field may fill its array without a terminator, so its length is bounded by the
        // array size.
        const char* name = record->probeInfo.deviceName;
        return std::string(name, strnlen(name, sizeof record->probeInfo.deviceName));
    }
    char text[16];
    // A chip id of 0x7302 gives "QX7302"; the mask keeps the number to four hex digits.
    std::snprintf(text, sizeof text, "QX%04X", record->chipId & 0xFFFFu);
    return text;
}

// --- defaults and settings ---

int CPluginMainDlg::RevisionRule()
{
    const std::uint32_t chip = record->chipId;
    std::uint32_t version = 0;
    // With no chip to ask, -1 makes the family give its default revision.
    if (!ReadRegister(kVersionRegister, &version))
        return family_.RevisionFromChip(chip, -1, nullptr);
    if (family_.RevisionFromHwVersion(chip)) {
        std::uint8_t hw = 0;
        // Some chips take their revision from the hardware version, which needs a second query. If
        // that fails the user is told and the revision is 0. This can open a message box, also
        // while the window is being built.
        if (!chipAccess->GetHwVersion(&hw)) {
            vnt::ui::MessageBox(this, QStringLiteral("Not able to read HW version from QX583!"), kProduct,
                                vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
            return 0;
        }
        return family_.RevisionFromChip(chip, static_cast<int>(version & 0xFF), &hw);
    }
    // The mask keeps the low byte, so a real reading can never be negative and be mistaken for the
    // -1 above.
    return family_.RevisionFromChip(chip, static_cast<int>(version & 0xFF), nullptr);
}

void CPluginMainDlg::ApplyRevision(int revision)
{
    CNormalViewBase* nv = NormalView();
    if (!nv)
        return;
    // Reads the whole record, changes one field and loads it back, so the user's other entries
    // survive and the page redisplays itself.
    CNormalViewSettings s;
    nv->SaveSettings(s, false);
    s.revision = revision;
    nv->LoadSettings(s);
}

void CPluginMainDlg::LoadDefaults(bool panelOnly)
{
    // Resets the interval for every kind of board; OnInitDialog raises it for probe boards after
    // this call.
    SetPollingInterval(100);
    const std::uint32_t chip = record->chipId;
    CNormalViewBase* nv = NormalView();
    if (nv) {
        nv->LoadSettings(family_.DefaultNormalViewSettings(chip, RevisionRule()));
        for (int tab = 0; tab < TEST_TAB_COUNT; ++tab) {
            // A family may have no panel on some tabs, so each one is tested for null.
            if (CPluginPanel* panel = nv->GetTestPanel(tab))
                panel->LoadSettings(family_.DefaultTestPanelRecord(tab));
        }
    }
    if (CRegisterViewPage* page = RegisterView()) {
        CRegisterViewSettings rv;
        // Bar i starts with selection i, so the bars begin on consecutive entries.
        for (int i = 0; i < CRegisterViewSettings::kBars; ++i)
            rv.selected[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i);
        // The walk has no count and relies on the table ending with a REG_TYPE_END_TABLE row.
        for (const REG_DESC_ITEM* row = registerTable_.data(); row->type != REG_TYPE_END_TABLE; ++row) {
            // Only header rows count: there hi is the register's address and lo its default value,
            // whereas bit field rows are passed over. The range test keeps the address inside the
            // stored registers of the record.
            if (!IsRegisterHeader(*row) ||
                row->hi >= static_cast<std::uint32_t>(CRegisterViewSettings::kStoredRegisters))
                continue;
            rv.edited[row->hi] = row->lo;
        }
        rv.firstShown = 0;
        family_.DefaultPaTable(chip, rv.paTable.data());
        page->LoadSettings(rv, panelOnly);
    }
    // A record of zeros replaces whatever the Notes page held.
    if (viewTabs && viewTabs->Notes())
        viewTabs->Notes()->LoadSettings(vnt::io::Bytes(CNotesPage::kRecordSize, 0));
}

vnt::io::Bytes CPluginMainDlg::SaveSettings() const
{
    vnt::io::RecordWriter w;
    // LoadSettings reads the two words back in this same order, so the order is part of the stored
    // format.
    w.U32(packetTxSpeed);
    w.U32(pollingInterval);
    return w.data();
}

bool CPluginMainDlg::LoadSettings(const std::uint8_t* data, std::size_t size)
{
    // Nothing is changed by a null or short record; extra bytes after the two words are ignored.
    if (!data || size < kSettingsSize)
        return false;
    vnt::io::RecordReader r(data, size);
    std::uint32_t speed = 0;
    std::uint32_t interval = 0;
    r.U32(speed);
    r.U32(interval);
    // Goes through the setters, not the fields, so the menu marks and the status panel follow the
    // loaded values.
    SetPollingInterval(interval);
    SetPacketTxSpeed(speed);
    return true;
}

// --- window ---

void CPluginMainDlg::OnInitDialog()
{
    tooltip = new CToolTipCtrlEx();
    tooltip->Create(this);

    // A non-null pDialog marks the record as having an open window; CloseRule tears the device
    // down only while it is set. The host is told of the opening with code 2 and of the closing
    // with code 3.
    record->pDialog = this;
    vnt::PostMessage(record->hHostWnd.data(), UWM_PLUGIN_NOTIFY, RecordToWParam(record), 2);
    readValues.fill(0);

    // The menus come first because later steps here, from LoadDefaults on, look up actions by id,
    // and several use them without a null test.
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();

    statusPanel = new CChipStatusPanel(this, this);
    viewTabs = new CViewTabDlg(this, this);
    viewTabs->OnInitDialog();
    statusPanel->OnInitDialog();
    statusPanel->show();
    viewTabs->show();

    splitter = new CSplitterBar(this);
    splitter->Create(QRect(kSplitterStart, 0, CSplitterBar::kThickness, 100), this, 6020);
    connect(splitter, &CSplitterBar::notify, this, [this](const SPLITTER_NMHDR& nm) { OnSplitterMoved(nm.delta); });

    // Needs the tabs and the status panel, as it loads records into their pages and sets the poll
    // interval.
    LoadDefaults(true);

    const QString chip = QString::fromStdString(GetChipName(record->chipId));
    // The menu was built with the neutral word "chip"; the real name replaces it here.
    Action(ID_FILE_EXPORT_REGISTERS)->setText(QStringLiteral("Export ") + chip + QStringLiteral(" registers..."));
    Action(ID_FILE_IMPORT_REGISTERS)->setText(QStringLiteral("Import ") + chip + QStringLiteral(" registers..."));
    Action(ID_FILE_SAVE_STATE)->setText(QStringLiteral("Save ") + chip + QStringLiteral(" state..."));
    Action(ID_FILE_LOAD_STATE)->setText(QStringLiteral("Load ") + chip + QStringLiteral(" state..."));
    Action(ID_FILE_EXPORT_CODE)->setText(QStringLiteral("Export ") + chip + QStringLiteral(" code..."));

    if (record->calcOnly) {
        SetUIState(UI_STATE_NO_DEVICE);
        setWindowTitle(QStringLiteral("Calculation Window - %1 - ").arg(chip) + kProduct);
    } else {
        // SetUIState itself falls back to no device if the board turns out to be unusable.
        SetUIState(UI_STATE_IDLE);
        SetTitle(QString::asprintf("0x%04X", record->deviceNumber));
    }

    resize(1200, 800);
    // A hidden window gets its resize event only when it is about to be shown, so the layout is
    // done by hand now.
    LayoutWindow();

    SelectEm(0);
    SetSpiSpeedMenu(false);
    lastCommand.clear();

    panes_[1]->setText(QStringLiteral("Last executed command: "));
    if (record->calcOnly)
        panes_[0]->setText(QStringLiteral("Device ID: Not Connected"));
    else if (record->pEb)
        panes_[0]->setText(QString::asprintf("Device ID: 0x%04X", record->ebInfo.deviceId));
    else if (record->pProbeEb) {
        // Bounded like the device name, since the port name may fill its array without a
        // terminator.
        const char* port = record->probeInfo.portName;
        panes_[0]->setText(
            QStringLiteral("COM Port: ") +
            QString::fromLatin1(port, static_cast<qsizetype>(strnlen(port, sizeof record->probeInfo.portName))));
    }

    statusTimer_ = vnt::ui::Clock::Current().MakeTimer();
    statusTimer_->timeout = [this] { OnStatusTimer(); };
    statusTimer_->Start(kStatusTimerMs);

    // Has to follow LoadDefaults, which sets 100 ms; in the other order the slower probe interval
    // would be lost.
    if (record->pProbeEb)
        SetPollingInterval(500);
    if (record->chipId == 0x8217) {
        // Entries are found by position, so the order in which BuildMenus adds them must match the
        // SETTINGS_POS_ values.
        const QList<QAction*> items = settingsMenu_->actions();
        for (int pos : {SETTINGS_POS_SPI_SPEED, SETTINGS_POS_SELECT_EM}) {
            if (pos < items.size())
                items[pos]->setEnabled(false);
        }
    }
}

void CPluginMainDlg::SetTitle(const QString& prefix)
{
    setWindowTitle(prefix + QStringLiteral(" - ") + QString::fromStdString(GetChipName(record->chipId)) +
                   QStringLiteral(" - ") + kProduct);
}

void CPluginMainDlg::BuildMenus()
{
    menuBar_ = new QMenuBar(this);
    // Makes a menu entry, routes its click to OnCommand with the id, and files it in actions_,
    // where Action finds it. An entry created any other way would be unknown to SetUIState and the
    // setters.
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
    QMenu* speed = settingsMenu_->addMenu(QStringLiteral("Packet TX speed"));
    add(speed, ID_TXSPEED_NORMAL, QStringLiteral("Normal"), true)->setChecked(true);
    add(speed, ID_TXSPEED_RECEIVER, QStringLiteral("Receiver QX8238EM"), true);
    // Disabled through the submenu's own action, which is the entry EnablePacketTxSpeedMenu later
    // switches on.
    speed->menuAction()->setEnabled(false);
    QMenu* spi = settingsMenu_->addMenu(QStringLiteral("SPI speed"));
    add(spi, ID_SPI_FAST, QStringLiteral("Fast speed"), true);
    add(spi, ID_SPI_SLOW, QStringLiteral("Slow speed"), true);
    QMenu* em = settingsMenu_->addMenu(QStringLiteral("Select EM"));
    // The eight ids must be consecutive: OnCommand gets the number back as id - ID_EM_0.
    for (int k = 0; k < 8; ++k)
        add(em, ID_EM_0 + k, QString::number(k), true);
    em->menuAction()->setEnabled(false);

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
    // The map lets SetUIState grey out a button by its command id; the first argument of AddButton
    // picks the image in the strip.
    toolbarButtons_[ID_FILE_RESET_CONFIG] = toolbar->AddButton(0, ID_FILE_RESET_CONFIG);
    toolbarButtons_[ID_FILE_OPEN_CONFIG] = toolbar->AddButton(1, ID_FILE_OPEN_CONFIG);
    toolbarButtons_[ID_FILE_SAVE_CONFIG] = toolbar->AddButton(2, ID_FILE_SAVE_CONFIG);
    toolbar->AddSeparator();
    toolbarButtons_[ID_READ_REGISTERS] = toolbar->AddButton(3, ID_READ_REGISTERS);
    toolbarButtons_[ID_WRITE_ALL_REGISTERS] = toolbar->AddButton(4, ID_WRITE_ALL_REGISTERS);
    connect(toolbar, &CToolBarCtrlEx::command, this, [this](int id) { OnCommand(id); });
    toolbar->setMouseTracking(true);
    toolbar->installEventFilter(this);
    // Mouse moves go to the child under the cursor, not to the toolbar, so each child gets the
    // filter too. This must run after the buttons are added, since only existing children are
    // found. Tracking makes moves arrive with no button held.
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
    // Uses the window icon, which the constructor must have set by now.
    icon->setPixmap(windowIcon().pixmap(16, 16));
    panes_[0] = new QLabel(pane0);
    row->addWidget(icon);
    row->addWidget(panes_[0], 1);
    statusBar->addWidget(pane0);
    panes_[1] = new QLabel(statusBar);
    statusBar->addWidget(panes_[1]);
    panes_[2] = new QLabel(statusBar);
    panes_[2]->setFrameShape(QFrame::NoFrame);
    // The stretch gives the date pane whatever width the two fixed panes leave.
    statusBar->addWidget(panes_[2], 1);
}

QLabel* CPluginMainDlg::StatusPane(int pane) const
{
    // A pane number outside 0 to 2 gives null.
    return pane >= 0 && pane < 3 ? panes_[static_cast<std::size_t>(pane)] : nullptr;
}

QAction* CPluginMainDlg::Action(int commandId) const
{
    auto it = actions_.find(commandId);
    return it == actions_.end() ? nullptr : it->second;
}

CNormalViewBase* CPluginMainDlg::NormalView() const
{
    return viewTabs ? viewTabs->NormalView() : nullptr;
}

CRegisterViewPage* CPluginMainDlg::RegisterView() const
{
    return viewTabs ? viewTabs->RegisterView() : nullptr;
}

void CPluginMainDlg::LayoutStatusPanes()
{
    const int w = width();
    if (panes_[0] && panes_[0]->parentWidget()) {
        // Pane 0's label sits in a wrapper beside the icon, so the wrapper gets the width.
        // Together the two fixed panes take about two thirds: at a width of 1000 they get 1000 -
        // 666 = 334 and 333, and the third pane the rest.
        panes_[0]->parentWidget()->setFixedWidth(w - 2 * w / 3);
        panes_[1]->setFixedWidth(w / 3);
    }
}

void CPluginMainDlg::LayoutWindow()
{
    // Null before OnInitDialog makes the panel and again after CloseRule deletes it; resize events
    // may come at both times.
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
    // The bar's x is the one record of how the window is divided; both panes are computed from it,
    // so a user's split survives resizing.
    int x = splitter->x();
    // std::clamp needs its upper bound not below the lower. In a window 15 wide, w - 10 would be
    // 5, so the inner max lifts it to 10.
    x = std::clamp(x, 10, std::max(10, w - 10));
    splitter->setGeometry(x, top, CSplitterBar::kThickness, band);
    splitter->SetRange(10, w - 10);
    statusPanel->setGeometry(0, top, x, band);
    viewTabs->setGeometry(x + CSplitterBar::kThickness, top, std::max(0, w - x - CSplitterBar::kThickness), band);
}

void CPluginMainDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // A minimized window may report a tiny size, which would push the bar to the edge and lose the
    // user's split.
    if (!isMinimized())
        LayoutWindow();
}

void CPluginMainDlg::OnSplitterMoved(int delta)
{
    // A positive delta means the bar moved right: the status panel grows by it and the view tabs
    // shrink by it.
    CSplitterBar::ChangeWidth(statusPanel, delta, 1);
    // Side 2 widens leftwards by its argument: the view tabs' left edge follows the bar.
    CSplitterBar::ChangeWidth(viewTabs, -delta, 2);
    update();
}

void CPluginMainDlg::OnStatusTimer()
{
    // Code that runs a command just sets lastCommand; the label picks it up on the next tick.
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
    // Kept here for saving and for the menu marks, and handed to the panel that does the polling.
    pollingInterval = ms;
    if (statusPanel)
        statusPanel->SetPollInterval(ms);
    // Each entry is set explicitly, because a click toggles a checkable action before OnCommand
    // runs; clicking the checked entry would otherwise leave it unchecked. setChecked does not
    // emit triggered, so this does not loop back into OnCommand.
    for (const PollItem& p : kPollItems) {
        if (QAction* a = Action(p.command))
            a->setChecked(p.ms == ms);
    }
}

void CPluginMainDlg::SetPacketTxSpeed(std::uint32_t mode)
{
    // Any value is kept and saved; only 0 and 1 have a menu entry, so another value unchecks both.
    packetTxSpeed = mode;
    Action(ID_TXSPEED_NORMAL)->setChecked(mode == 0);
    Action(ID_TXSPEED_RECEIVER)->setChecked(mode == 1);
}

void CPluginMainDlg::SelectEm(std::uint32_t n)
{
    emNumber = n;
    for (int k = 0; k < 8; ++k)
        Action(ID_EM_0 + k)->setChecked(static_cast<std::uint32_t>(k) == n);
}

void CPluginMainDlg::EnablePacketTxSpeedMenu(bool enable)
{
    const QList<QAction*> items = settingsMenu_->actions();
    QAction* item = SETTINGS_POS_PACKET_TX_SPEED < items.size() ? items[SETTINGS_POS_PACKET_TX_SPEED] : nullptr;
    // The entry is found by position and then checked by its text, so a reordered menu gives a
    // message instead of enabling the wrong entry.
    if (!item || item->text() != QStringLiteral("Packet TX speed")) {
        vnt::ui::MessageBox(this, QStringLiteral("The Settings menu was not as expected!"),
                            QStringLiteral("Error Menu"), vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
        return;
    }
    item->setEnabled(enable);
}

void CPluginMainDlg::SetSpiSpeedMenu(bool slow)
{
    // Moves the marks only; the board's speed is set in OnCommand.
    Action(ID_SPI_FAST)->setChecked(!slow);
    Action(ID_SPI_SLOW)->setChecked(slow);
}

void CPluginMainDlg::SetBoardMode(int mode)
{
    if (boardAccess)
        boardAccess->SetBoardMode(static_cast<std::uint32_t>(mode));
}

CRegisterViewCommandPanel* CPluginMainDlg::CreateCommandPanel(QWidget* page)
{
    return family_.CreateCommandPanel(this, page);
}

// --- commands ---

void CPluginMainDlg::OnCommand(int id)
{
    // Table-driven polling commands and the EM range are handled first, so the switch below lists
    // neither.
    for (const PollItem& p : kPollItems) {
        if (p.command == id) {
            SetPollingInterval(p.ms);
            return;
        }
    }
    if (id >= ID_EM_0 && id < ID_EM_0 + 8) {
        SelectEm(static_cast<std::uint32_t>(id - ID_EM_0));
        return;
    }
    // A second barrier behind the disabled menu entries: while a packet test worker uses the
    // board, these commands are refused with a beep however they arrive.
    if (uiState_ == UI_STATE_PACKET_TEST && (id == ID_FILE_RESET_CONFIG || id == ID_SPI_FAST || id == ID_SPI_SLOW)) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    switch (id) {
    case ID_FILE_RESET_CONFIG: ResetConfiguration(); break;
    // The shell has no file formats of its own; the family handles these, and its base class
    // ignores them.
    case ID_FILE_OPEN_CONFIG:
    case ID_FILE_SAVE_CONFIG:
    case ID_FILE_LOAD_STATE:
    case ID_FILE_SAVE_STATE:
    case ID_FILE_EXPORT_REGISTERS:
    case ID_FILE_IMPORT_REGISTERS:
    case ID_FILE_EXPORT_CODE: family_.OnFileCommand(*this, id); break;
    // Passes through closeEvent, so a running test can still refuse it.
    case ID_FILE_CLOSE: close(); break;
    case ID_READ_REGISTERS: RefreshRegisters(); break;
    case ID_WRITE_ALL_REGISTERS: WriteAllRegistersCommand(); break;
    case ID_TXSPEED_NORMAL: SetPacketTxSpeed(0); break;
    case ID_TXSPEED_RECEIVER: SetPacketTxSpeed(1); break;
    case ID_SPI_FAST:
    case ID_SPI_SLOW:
        if (boardAccess)
            boardAccess->SetSpiSpeed(id == ID_SPI_SLOW ? 0x100 : 0);
        SetSpiSpeedMenu(id == ID_SPI_SLOW);
        break;
    case ID_HELP_REVISIONS: {
        CRevisionHistoryDlg dlg(family_.RevisionChips(), family_.ModuleName(), family_.RevisionHistory(), this);
        dlg.exec();
        break;
    }
    case ID_HELP_CONTACT: {
        CContactDlg dlg(this);
        dlg.exec();
        break;
    }
    case ID_HELP_ABOUT: {
        CAboutDlg dlg(record->chipId, this);
        dlg.exec();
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
    // The save reports no result, so the reset goes ahead even if the user cancels or fails to
    // save.
    if (answer == vnt::ui::IDYES)
        family_.OnFileCommand(*this, ID_FILE_SAVE_CONFIG);
    LoadDefaults(false);
}

void CPluginMainDlg::WriteAllRegistersCommand()
{
    // Without a device the user is not even asked.
    if (!chipAccess)
        return;
    const int answer = vnt::ui::MessageBox(
        this,
        QStringLiteral("Write all register values, entered in Register View, into the corresponding chip registers?"),
        kProduct, vnt::ui::MB_YESNO | vnt::ui::MB_ICONQUESTION);
    if (answer == vnt::ui::IDYES)
        WriteAllRegisters();
}

// --- host messages, keys, mouse ---

bool CPluginMainDlg::event(QEvent* e)
{
    if (const vnt::WindowMessageEvent* m = vnt::AsWindowMessage(e)) {
        switch (m->msg) {
        case UWM_DEVICE_STATE:
            // The message's value serves twice: 1 means the device may be used, and the same value
            // is the UI state requested below. The flag must be set before SetUIState, which reads
            // it.
            deviceUsable_ = m->wParam == 1;
            // "Stop using the board now": a running test's workers let go of it first.
            if (!deviceUsable_)
                StopPanelWorkers();
            SetUIState(static_cast<int>(m->wParam));
            // The device may have changed while it was unavailable, so the title and revision are
            // taken anew.
            if (m->wParam == 1) {
                SetTitle(QString::asprintf("0x%04X", record->deviceNumber));
                ApplyRevision(RevisionRule());
            }
            return true;
        case UWM_DEVICE_LOST:
            deviceUsable_ = false;
            // From now on the host may delete the lost board's object (a re-attach does, and may
            // fail): workers let go of it and the window keeps no access to it until a new board
            // is handed over.
            StopPanelWorkers();
            chipAccess.reset();
            boardAccess.reset();
            SetTitle(QStringLiteral("Lost Device"));
            // Comes after the access objects are gone, so that no control stays enabled for a
            // board that can no longer be reached.
            SetUIState(UI_STATE_NO_DEVICE);
            // There is no chip left to ask, so a fixed revision is used: 1 for chip 0x8217, 2 for
            // the rest.
            ApplyRevision(record->chipId == 0x8217 ? 1 : 2);
            return true;
        case UWM_PLUGIN_NOTIFY:
            // Swaps the access objects only; the controls stay as they are until a state message
            // arrives.
            if (vnt_dlg_data_t* rec = RecordFromWParam(m->wParam))
                AttachDevice(rec);
            return true;
        case kWmClose: close(); return true;
        // Window messages that are not handled end here and never reach QDialog.
        default: return true;
        }
    }
    return QDialog::event(e);
}

void CPluginMainDlg::keyPressEvent(QKeyEvent* e)
{
    // QDialog would reject itself on Escape; swallowing the key keeps the window open.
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
    // The event is only observed, not consumed, so the buttons go on working as usual.
    return QDialog::eventFilter(watched, e);
}

void CPluginMainDlg::OnMouseMove(QPoint globalPos)
{
    QWidget* child = childAt(mapFromGlobal(globalPos));
    // childAt may give a button or label deep inside, so the loop climbs to the direct child of
    // the window, which is what the toolbar comparison below needs.
    while (child && child->parentWidget() != this)
        child = child->parentWidget();
    if (!child || !child->isVisible())
        return;
    if (!tooltip->IsTracking())
        tooltip->SetTracking(true);
    // A tip that already belongs to this child stays up; any other is taken down first, so none
    // lingers over the wrong control.
    if (!(tooltip->isVisible() && tooltip->GetCurrentTool() == child))
        tooltip->Hide();
    if (child == toolbar) {
        const int pos = toolbar->HitTestScreen(globalPos);
        if (pos >= 0 && pos < static_cast<int>(std::size(kToolbarTips)))
            tooltip->ShowDelayed(toolbar, globalPos.x(), globalPos.y(), Tip(kToolbarTips[pos]), 400);
    }
    lastUnderCursor_ = child;
}

// --- closing ---

void CPluginMainDlg::StopPanelWorkers()
{
    // Null before the tabs are built and after they are deleted, when there are no workers to
    // stop.
    CNormalViewBase* nv = NormalView();
    if (!nv)
        return;
    for (int tab = 0; tab < TEST_TAB_COUNT; ++tab) {
        if (CPluginPanel* panel = nv->GetTestPanel(tab))
            panel->StopTest();
    }
}

bool CPluginMainDlg::CloseRule(bool force)
{
    if (record->pDialog) {
        // All refusals happen before anything is torn down, so a refused close leaves the window
        // fully working. A forced close skips the question and stops the tests itself.
        if (!force) {
            if (CNormalViewBase* nv = NormalView()) {
                for (int tab = 0; tab < TEST_TAB_COUNT; ++tab) {
                    CPluginPanel* panel = nv->GetTestPanel(tab);
                    if (panel && !panel->IsStopped()) {
                        vnt::ui::MessageBeep(0xFFFFFFFF);
                        return false;
                    }
                }
            }
        }
        // The panels go first: their workers are joined before the board goes away.
        StopPanelWorkers();
        // Polling ends before the panel and the access objects it reads through are deleted.
        if (statusPanel)
            statusPanel->SetPollTimer(0);
        delete statusPanel;
        // Nulled at once, since LayoutWindow and the view getters take null to mean the views are
        // gone.
        statusPanel = nullptr;
        delete viewTabs;
        viewTabs = nullptr;
        // The last use of the board: the workers have stopped, and the access object still exists.
        if (boardAccess)
            boardAccess->SetDisplayText("");
        // The adapters point into the board, so they go before it is deleted.
        chipAccess.reset();
        boardAccess.reset();
        if (record->pEb) {
            // The window deletes the board at close, although the host's record supplied it; the
            // null tells the record's other users that it is gone.
            delete record->pEb;
            record->pEb = nullptr;
        } else if (record->pProbeEb) {
            delete record->pProbeEb;
            record->pProbeEb = nullptr;
        }
        record->pDialog = nullptr;
        // Posted last, when the record no longer points to a board or a window.
        vnt::PostMessage(record->hHostWnd.data(), UWM_PLUGIN_NOTIFY, RecordToWParam(record), 3);
    }
    chipAccess.reset();
    boardAccess.reset();
    // Keeps the destructor and a further close event from running the teardown again.
    closed_ = true;
    return true;
}

void CPluginMainDlg::closeEvent(QCloseEvent* e)
{
    // A window already torn down is accepted straight away; otherwise CloseRule may still refuse.
    if (closed_ || CloseRule(false)) {
        if (statusTimer_)
            statusTimer_->Stop();
        e->accept();
        return;
    }
    e->ignore();
}

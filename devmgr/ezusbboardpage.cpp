/*
 * Lists the EZ-USB boards beside two calculation entries and runs the work a user starts on a row:
 * opening a plug-in window, loading firmware or an FPGA configuration, or giving a lost window a
 * new board. The board exchanges of a load go to one worker thread, which fills m_load and posts a
 * message; LoadFinished joins it and updates the row. m_loadRunning and the settle timer admit one
 * such step at a time. Where a file dialog, message box or pause lets other events run, a record
 * is held by its key and looked up again, since discovery may have freed it.
 */
#include "devmgr/ezusbboardpage.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <thread>

#include "devmgr/productlink.h"
#include "framework/controls/hyperlink.h"
#include "framework/controls/listctrlex.h"
#include "platform/pluginthread.h"
#include "platform/userdialogs.h"
#include "standin/qxezusb/qxezusb.h"

namespace {

using vnt::ui::MessageBox;

const QString kCaption = QStringLiteral("Vantrel Studio");

// Memory-map bytes the page sets up on a board.
constexpr std::uint16_t kEmSelect = 0x3000;
constexpr std::uint16_t kFpgaId = 0x3001;
constexpr std::uint16_t kBoardNumber = 0x300B;
constexpr std::uint16_t kPinMode = 0x300D;
constexpr std::uint8_t kConfiguredFpgaId = 0x42;
// Preset of the FPGA id read: still there when the controller did not answer.
constexpr std::uint8_t kNoAnswer = 0xCC;

// What differs between the two board kinds.
struct Kind {
    const char* chip;      // "QX6546"
    const char* library;   // plug-in file
    const char* start;     // its start export
    std::uint8_t emSelect; // byte at 0x3000
    bool pinModeSet;       // bits 7 and 6 of 0x300D set (else cleared)
};
// Indexed by a record's chipId, so the order must match the kind constants.
constexpr Kind kKinds[2] = {
    {"QX6546", "VNTS6546.so", "StartVNTS6546", 0x00, false},
    {"QX6559", "VNTS6559.so", "StartVNTS6559", 0x08, true},
};

const Kind* KindOf(const vnt_dlg_data_t* record)
{
    return record->chipId < 2 ? &kKinds[record->chipId] : nullptr;
}

// The library takes the board number as a signed int: a lost record's 0xFFFFFFFF names no board.
int BoardOf(const vnt_dlg_data_t* record)
{
    return static_cast<int>(record->deviceNumber);
}

QString StatusText(const vnt_dlg_data_t* record)
{
    const Kind* kind = KindOf(record);
    const char* chip = kind ? kind->chip : "";
    const std::uint32_t state = record->state.load();
    if (record->calcOnly)
        return state == VNT_STATE_OPEN ? QString::asprintf("Calculation Window - opened - %s", chip)
                                       : QString::asprintf("Calculation Window - %s", chip);
    const int n = BoardOf(record);
    switch (state) {
    case VNT_STATE_LOST: return QString::asprintf("Lost Device - %s", chip);
    case VNT_STATE_OPEN: return QString::asprintf("%d - Vantrel\u00AE Studio opened - %s", n, chip);
    case VNT_STATE_CLOSED: return QString::asprintf("%d - Vantrel\u00AE Studio closed - %s", n, chip);
    default: return QString::asprintf("%d - New Device - %s", n, chip);
    }
}

// The pause between telling an open window to stop using the board and loading the FPGA.
constexpr int kSettleMs = 500;

} // namespace

CEzUsbBoardPage::CEzUsbBoardPage(QWidget* parent)
    : CBoardPage(parent), m_loadUsbFw(new QPushButton(QStringLiteral("Load USB Firmware"), this)),
      m_loadFpga(new QPushButton(QStringLiteral("Load FPGA Configuration"), this)),
      m_start(new QPushButton(QStringLiteral("&Start"), this)),
      m_productInfo(new QLabel(QStringLiteral("Productinfo:"), this)),
      m_link(vnt::devmgr::CreateProductLink(this, 1020)), m_list(new CListCtrlEx(this))
{
    vnt::RegisterMessageTarget(this);
    m_list->InsertColumn(QStringLiteral("Current Status"), 230, 0);
    m_list->InsertColumn(QStringLiteral("USB ID"), 70, 1);
    m_list->InsertColumn(QStringLiteral("FPGA ID"), 70, 2);
    m_list->InsertColumn(QStringLiteral("QX65XX MANFID"), 100, 3);
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &CListCtrlEx::notification, this, [this](int code) {
        if (code == CListCtrlEx::kLeftDoubleClick)
            OnListLeftDoubleClick();
        else if (code == CListCtrlEx::kRightDoubleClick)
            OnListRightDoubleClick();
    });
    // The calculation entries have no board: they carry VNT_NO_DEVICE_NUMBER and calcOnly 1, which
    // keeps AddDevice and LogDeviceEvent from any board exchange.
    AddDevice(VNT_NO_DEVICE_NUMBER, 1, kKindQx6546);
    AddDevice(VNT_NO_DEVICE_NUMBER, 1, kKindQx6559);

    connect(m_start, &QPushButton::clicked, this, &CEzUsbBoardPage::OnStart);
    connect(m_loadFpga, &QPushButton::clicked, this, &CEzUsbBoardPage::OnLoadFpgaConfiguration);
    connect(m_loadUsbFw, &QPushButton::clicked, this, &CEzUsbBoardPage::OnLoadUsbFirmware);
}

// Windows go first, then the worker. It holds copies, so freed records do not matter to it, but it
// writes m_load and posts to this page, so it must end before the page does.
CEzUsbBoardPage::~CEzUsbBoardPage()
{
    m_records.CloseAll();
    if (m_loadWorker.joinable())
        m_loadWorker.join();
}

std::uint32_t CEzUsbBoardPage::FindBoards(std::uint16_t kinds[32])
{
    return QXXXXXFindEBs(kinds);
}

vnt_dlg_data_t* CEzUsbBoardPage::RecordOfRow(int row) const
{
    return m_records.RecordOfRow(m_list, row);
}

int CEzUsbBoardPage::RowOfRecord(const vnt_dlg_data_t* record) const
{
    return vnt::devmgr::RowOfKey(m_list, m_records.KeyOf(record));
}

std::vector<vnt_dlg_data_t*> CEzUsbBoardPage::Records() const
{
    return m_records.All();
}

// Creates the record and its row. With prepared cells the board is not asked; without them the
// memory map is set up and the board read on the calling thread, which waits for it.
vnt_dlg_data_t* CEzUsbBoardPage::AddDevice(std::uint32_t boardNumber, std::uint32_t calcOnly, std::uint32_t kind,
                                           const BoardCells* prepared)
{
    auto owned = std::make_unique<vnt_dlg_data_t>();
    vnt_dlg_data_t* record = owned.get();
    record->deviceNumber = boardNumber;
    record->calcOnly = calcOnly;
    record->chipId = kind;
    record->hHostWnd = this;
    const std::uint32_t key = m_records.Add(std::move(owned));
    if (!calcOnly && !prepared && KindOf(record))
        PrepareMemoryMap(kind, BoardOf(record));
    const int count = m_list->GetItemCount();
    const int row =
        m_list->InsertItem(QStringLiteral("New Device"),
                           boardNumber < static_cast<std::uint32_t>(count) ? static_cast<int>(boardNumber) : -1);
    // Must precede the calls below, which find the row by this key.
    m_list->SetItemData(key, row);
    if (prepared && !calcOnly && KindOf(record)) {
        LogDeviceEvent(record, false);
        // Comes after the status text, since it may replace that text with a hint to load firmware
        // or the FPGA.
        ShowBoardCells(record, row, *prepared);
    } else {
        LogDeviceEvent(record, true);
    }
    return record;
}

// Touches no record or widget, so the discovery worker can run it. A kind outside the table gives
// empty cells rather than an index past kKinds.
CEzUsbBoardPage::BoardCells CEzUsbBoardPage::PrepareBoard(std::uint32_t kind, int board)
{
    if (kind > kKindQx6559)
        return BoardCells{};
    PrepareMemoryMap(kind, board);
    return ReadBoard(kind, board);
}

void CEzUsbBoardPage::PrepareMemoryMap(std::uint32_t kindIndex, int board)
{
    const Kind* kind = &kKinds[kindIndex];
    QX6546WriteMemMap(&kind->emSelect, kEmSelect, 1, board);
    // Only a byte that was read is written back.
    std::uint8_t pins = 0;
    // Changes only bits 7 and 6 and keeps the other six: 0x15 becomes 0xD5 when they are set, and
    // 0xD5 becomes 0x15 when they are cleared.
    if (kind->pinModeSet) {
        if (QX6559ReadMemMap(&pins, kPinMode, 1, board)) {
            pins |= 0xC0;
            QX6559WriteMemMap(&pins, kPinMode, 1, board);
        }
    } else if (QX6546ReadMemMap(&pins, kPinMode, 1, board)) {
        pins &= 0x3F;
        QX6546WriteMemMap(&pins, kPinMode, 1, board);
    }
}

// Rewrites the record's status text; full also asks the board, on this thread, and fills the other
// columns. A lost record gives up its number even when it has no row.
void CEzUsbBoardPage::LogDeviceEvent(vnt_dlg_data_t* record, bool full)
{
    const int row = RowOfRecord(record);
    if (record->state.load() == VNT_STATE_LOST)
        record->deviceNumber = VNT_NO_DEVICE_NUMBER;
    if (row < 0)
        return;
    m_list->SetItemText(StatusText(record), row, 0);
    if (full && !record->calcOnly)
        RefreshBoard(record, row);
}

// Returns plain values and touches no widget, because it also runs on the discovery and load
// workers.
CEzUsbBoardPage::BoardCells CEzUsbBoardPage::ReadBoard(std::uint32_t kindIndex, int board)
{
    BoardCells cells;
    const Kind& kind = kKinds[kindIndex];
    QX6546WriteMemMap(&kind.emSelect, kEmSelect, 1, board);

    USB_DEVICE_DESCRIPTOR descriptor{};
    cells.alive = IsAlive(board) && GetDeviceDescriptor(&descriptor, board);
    cells.productId = descriptor.idProduct;

    cells.fpgaId = kNoAnswer;
    QX6546ReadMemMap(&cells.fpgaId, kFpgaId, 1, board);

    if (kindIndex == kKindQx6546) {
        QX6546_REG_ITEM items[2] = {{0x1F, {}, 1, 0}, {0x1E, {}, 1, 0}};
        QX6546RegAccess(items, 2, board);
        cells.manfHigh = items[0].value;
        cells.manfLow = items[1].value;
    } else {
        QX6559_REG_ITEM items[2] = {{0x1F, {}, 1, 0}, {0x1E, {}, 1, 0}};
        QX6559RegAccess(items, 2, board);
        cells.manfHigh = items[0].value;
        cells.manfLow = items[1].value;
    }

    auto item = std::make_unique<QX6546_MEMMAP_ITEM>();
    item->address = kBoardNumber;
    item->length = 1;
    // Only the low four bits are stored: board 18 is written as 2.
    item->data[0] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(board) & 0x0F);
    QX6546WriteMemMap(item.get(), 1, board);
    return cells;
}

void CEzUsbBoardPage::ShowBoardCells(const vnt_dlg_data_t* record, int row, const BoardCells& cells)
{
    m_list->SetItemText(cells.alive ? QString::asprintf("0x%04X", cells.productId) : QStringLiteral("0x - - - -"), row,
                        1);
    // Three cases: 0x42 is a configured FPGA, the preset 0xCC means nothing was read and asks for
    // USB firmware, and any other value asks for the FPGA configuration. The hints go to listed
    // rows only, so an open or lost row keeps its status.
    if (cells.fpgaId == kConfiguredFpgaId) {
        m_list->SetItemText(QStringLiteral("0x42"), row, 2);
    } else {
        m_list->SetItemText(QStringLiteral("0x - -"), row, 2);
        if (record->state.load() == VNT_STATE_LISTED)
            m_list->SetItemText(cells.fpgaId == kNoAnswer ? QStringLiteral("Load USB firmware!")
                                                          : QStringLiteral("Load FPGA config!"),
                                row, 0);
    }
    m_list->SetItemText(QString::asprintf("0x%04X%04X", cells.manfHigh & 0xFFFF, cells.manfLow & 0xFFFF), row, 3);
}

void CEzUsbBoardPage::RefreshBoard(vnt_dlg_data_t* record, int row)
{
    if (KindOf(record))
        ShowBoardCells(record, row, ReadBoard(record->chipId, BoardOf(record)));
}

void CEzUsbBoardPage::RemoveDevice(vnt_dlg_data_t* record)
{
    const std::uint32_t key = m_records.KeyOf(record);
    if (key == 0)
        return;
    DropRecord(m_list, key);
}

// Runs the shared state rule, then removes the record or rewrites its row. A change to lost or
// closed may remove the record, so its pointer must not be used after one. Losing a board asks for
// a full refresh, as the id columns are out of date too.
void CEzUsbBoardPage::SetDeviceState(vnt_dlg_data_t* record, std::uint32_t state)
{
    if (vnt::devmgr::ApplyStateChange(record, state) == vnt::devmgr::StateChangeResult::RemoveRecord)
        RemoveDevice(record);
    else
        LogDeviceEvent(record, state == VNT_STATE_LOST);
}

vnt_dlg_data_t* CEzUsbBoardPage::FindRecord(std::uint32_t boardNumber) const
{
    return m_records.Find([boardNumber](const vnt_dlg_data_t& r) { return r.deviceNumber == boardNumber; });
}

bool CEzUsbBoardPage::CanClose() const
{
    return !m_records.AnyOpen();
}

void CEzUsbBoardPage::OnStart()
{
    vnt_dlg_data_t* r = RecordOfRow(m_list->GetCurSel());
    if (!r)
        return;
    const std::uint32_t state = r->state.load();
    // These states go with a window that was already started, so it is brought forward and no
    // second one is started.
    if (state == VNT_STATE_LOST || state == VNT_STATE_OPEN) {
        vnt::devmgr::RaisePluginWindow(r);
        return;
    }
    const Kind* kind = KindOf(r);
    if (!kind)
        return;
    // A reference into the cache: a loaded library stays for later starts, and a failed load
    // leaves the slot empty, to be tried again next time.
    auto& library = m_libraries[r->chipId];
    if (!library)
        library = vnt::PluginLibrary::Load(kind->library, nullptr, m_pluginFolder);
    if (!library) {
        MessageBox(
            this,
            QString::asprintf("File error: Cannot find %s. Please (re-)install Vantrel\u00AE Studio!", kind->library),
            kCaption);
        return;
    }
    auto start = reinterpret_cast<vnt::PluginStartFn>(library->Symbol(kind->start));
    if (!start) {
        MessageBox(
            this,
            QString::asprintf("File error: %s is not valid. Please re-install Vantrel\u00AE Studio!", kind->library),
            kCaption);
        return;
    }
    // Set before the thread starts, so that the plug-in finds its record open and a second start
    // only raises the window.
    SetDeviceState(r, VNT_STATE_OPEN);
    // The export starts the plug-in's window thread and returns at once.
    std::thread(start, static_cast<void*>(r)).detach();
}

// The first half of a load: it picks a file, tells an open window to stop and starts the 500 ms
// pause. FinishFpgaLoad and StartLoad carry on, and LoadFinished tells the window to go on.
void CEzUsbBoardPage::OnLoadFpgaConfiguration()
{
    vnt_dlg_data_t* r = RecordOfRow(m_list->GetCurSel());
    // A calculation entry has no board to load; one load at a time.
    if (!r || r->calcOnly || m_loadRunning || (m_settleTimer && m_settleTimer->IsActive()))
        return;
    // The file dialog's loop may let discovery free the record: it is found again by its key.
    const std::uint32_t key = m_records.KeyOf(r);
    const auto file = vnt::ui::GetOpenFileName(this, QStringLiteral("Load FPGA Configuration"), QString(),
                                               QStringLiteral("Bin files (*.bin);;All files (*)"));
    r = m_records.RecordOfKey(key);
    if (!r || !file || file->isEmpty())
        return;
    if (r->pDialog)
        vnt::PostMessage(r->pDialog, UWM_DEVICE_STATE, 0, 0);
    // The window stops using the board while the pause passes; the event loop runs on meanwhile
    // (plug-in windows live on this thread) and the page takes no input.
    setEnabled(false);
    m_settleTimer = vnt::ui::Clock::Current().MakeTimer();
    m_settleTimer->timeout = [this, key, path = *file] {
        m_settleTimer->Stop();
        FinishFpgaLoad(key, path);
    };
    m_settleTimer->Start(kSettleMs);
}

void CEzUsbBoardPage::FinishFpgaLoad(std::uint32_t key, const QString& file)
{
    // Discovery may have run meanwhile: a board gone is not loaded, and its window, told that
    // the board is lost, is not told to use it again.
    const vnt_dlg_data_t* r = m_records.RecordOfKey(key);
    if (!r || r->state.load() == VNT_STATE_LOST) {
        // This way never reaches LoadFinished, which otherwise enables the page again.
        setEnabled(true);
        return;
    }
    StartLoad(r, BoardStep::Fpga, file);
}

// Unlike the FPGA load, no pause is made and no window is told to stop, so LoadFinished sends no
// go-ahead for this step either.
void CEzUsbBoardPage::OnLoadUsbFirmware()
{
    vnt_dlg_data_t* r = RecordOfRow(m_list->GetCurSel());
    if (!r || r->calcOnly || m_loadRunning || (m_settleTimer && m_settleTimer->IsActive()))
        return;
    const std::uint32_t key = m_records.KeyOf(r);
    const auto file = vnt::ui::GetOpenFileName(this, QStringLiteral("Load USB Firmware"), QString(),
                                               QStringLiteral("Hex files (*.hex);;All files (*)"));
    r = m_records.RecordOfKey(key);
    if (!r || !file || file->isEmpty())
        return;
    StartLoad(r, BoardStep::UsbFirmware, *file);
}

// Runs one board step on the worker. No step may be running: m_loadWorker must have been joined,
// or assigning a new thread to it ends the program. The page stays disabled until LoadFinished.
void CEzUsbBoardPage::StartLoad(const vnt_dlg_data_t* record, BoardStep step, const QString& file)
{
    m_loadRunning = true;
    setEnabled(false);
    // Reset before the thread starts; from then on the worker alone writes loaded and cells until
    // the join.
    m_load = Load{};
    m_load.key = m_records.KeyOf(record);
    m_load.step = step;
    // The worker gets copies: the record may be freed before it ends.
    m_loadWorker = std::thread(
        [this, step, kind = record->chipId, board = BoardOf(record), path = file.toLocal8Bit().toStdString()] {
            // Stays 1 for a re-attach, which loads nothing and goes straight to ReadBoard.
            int loaded = 1;
            if (step == BoardStep::Fpga)
                loaded = LoadFPGAFirmware(path.c_str(), board);
            else if (step == BoardStep::UsbFirmware)
                loaded = LoadUSBFirmware(path.c_str(), board);
            m_load.loaded = loaded != 0;
            if (m_load.loaded)
                m_load.cells = ReadBoard(kind, board);
            // Must come last, as LoadFinished joins the thread and then reads m_load.
            vnt::PostMessage(this, UWM_EZUSB_LOADED, 0, 0);
        });
}

void CEzUsbBoardPage::LoadFinished()
{
    if (!m_loadRunning)
        return;
    // The worker has posted its last word: the join waits for its return only.
    m_loadWorker.join();
    m_loadRunning = false;
    setEnabled(true);
    // A copy, because the message boxes below run an event loop in which a new load could
    // overwrite m_load.
    const Load load = m_load;
    // A board lost meanwhile is shown as lost, and its window is not told to use it again.
    vnt_dlg_data_t* r = m_records.RecordOfKey(load.key);
    if (!r || r->state.load() == VNT_STATE_LOST)
        return;
    if (load.loaded) {
        LogDeviceEvent(r, false);
        if (const int row = RowOfRecord(r); row >= 0)
            ShowBoardCells(r, row, load.cells);
    } else if (load.step == BoardStep::Fpga) {
        MessageBox(this, QStringLiteral("Could not load FPGA configuration! Please unplug the device."),
                   QStringLiteral("ERROR!"), vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
    } else {
        MessageBox(this, QStringLiteral("Could not load USB firmware! Please unplug the device."),
                   QStringLiteral("ERROR!"), vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
    }
    // The message box's loop may have let discovery free the record.
    r = m_records.RecordOfKey(load.key);
    // The FPGA load told the window to stop and a re-attached window had lost its board, so both
    // are told to use the board again.
    if (load.step != BoardStep::UsbFirmware && r && r->pDialog)
        vnt::PostMessage(r->pDialog, UWM_DEVICE_STATE, 1, 0);
}

// Gives a lost record's window the board of a freshly listed row; the two may come in either
// order. If the lost one was board 1 and the fresh one is board 3, the lost record becomes board 3
// and the fresh record goes.
void CEzUsbBoardPage::ReAttach(vnt_dlg_data_t* a, vnt_dlg_data_t* b)
{
    if (!a || !b || a->calcOnly || b->calcOnly)
        return;
    // If neither is lost, b is taken here and the state check below turns the pair away; two lost
    // records fail on the fresh one's state.
    vnt_dlg_data_t* lost = a->state.load() == VNT_STATE_LOST ? a : b;
    vnt_dlg_data_t* fresh = lost == a ? b : a;
    const std::uint32_t freshState = fresh->state.load();
    if (lost->state.load() != VNT_STATE_LOST || (freshState != VNT_STATE_LISTED && freshState != VNT_STATE_CLOSED))
        return;
    // A window of one kind cannot drive a board of the other.
    if (lost->chipId != fresh->chipId) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    // One board step at a time.
    if (m_loadRunning || (m_settleTimer && m_settleTimer->IsActive()))
        return;
    // The number is copied before RemoveDevice, after which fresh must not be used. The state
    // turns to open before the load, or LoadFinished would take the record for a lost one.
    lost->deviceNumber = fresh->deviceNumber;
    RemoveDevice(fresh);
    SetDeviceState(lost, VNT_STATE_OPEN);
    // The row's refresh asks the board: the window is told it may use the board once it has run.
    StartLoad(lost, BoardStep::ReAttach);
}

void CEzUsbBoardPage::ClearMark()
{
    m_list->SetItemColor(-1, false, 0);
    m_markedKey = 0;
}

void CEzUsbBoardPage::OnListLeftDoubleClick()
{
    ReAttachOrStart(m_list);
    ClearMark();
}

void CEzUsbBoardPage::OnListRightDoubleClick()
{
    // The old mark goes first, so that marks do not add up.
    ClearMark();
    MarkSelectedRow(m_list);
}

// A calculation entry has no board, so selecting one turns both load buttons off; with no row
// selected they stay as they are.
void CEzUsbBoardPage::OnListLeftButtonUp()
{
    const vnt_dlg_data_t* r = RecordOfRow(m_list->GetCurSel());
    if (!r)
        return;
    m_loadUsbFw->setEnabled(!r->calcOnly);
    m_loadFpga->setEnabled(!r->calcOnly);
}

bool CEzUsbBoardPage::event(QEvent* e)
{
    if (const vnt::WindowMessageEvent* m = vnt::AsWindowMessage(e); m && m->msg == UWM_EZUSB_LOADED) {
        LoadFinished();
        return true;
    }
    return CBoardPage::event(e);
}

QWidget* CEzUsbBoardPage::ClickedViewport() const
{
    return m_list->viewport();
}

QSize CEzUsbBoardPage::minimumSizeHint() const
{
    return vnt::devmgr::MinimumPage(168 + 160 + 8 + 80, 52);
}

// At a height of 352 the list takes 300, the link row starts at 308 and the buttons at 330. A null
// event is accepted, which lets the layout be run without a resize.
void CEzUsbBoardPage::resizeEvent(QResizeEvent* e)
{
    if (e)
        QWidget::resizeEvent(e);
    const int w = width();
    const int h = height();
    m_productInfo->setGeometry(0, h - 44, 160, 22);
    m_link->setGeometry(168, h - 44, 160, 22);
    m_loadUsbFw->setGeometry(0, h - 22, 160, 22);
    m_loadFpga->setGeometry(168, h - 22, 160, 22);
    m_start->setGeometry(w - 80, h - 22, 80, 22);
    m_list->setGeometry(0, 0, w, std::max(0, h - 52));
}

/*
 * Shows USB boards and calculation entries in two lists, opens plug-in windows on them and
 * programs board firmware. Discover merges each listing of the bus into the records, and
 * LogDeviceEvent carries changes to the rows, which are tied to records by key. OnStart picks the
 * plug-in by chip id, checks the firmware, opens the board and hands the record over. StartUpdate
 * programs on a worker that posts progress and end back, and the page stays disabled until
 * UpdateFinished has counted the last update down. ReAttach gives a window that lost its board the
 * same board again.
 */
#include "devmgr/usbboardpage.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "boards/firmware/heximage.h"
#include "boards/firmware/updatefirmware.h"
#include "boards/koraleb.h"
#include "devmgr/hovertips.h"
#include "devmgr/productlink.h"
#include "framework/chipnames.h"
#include "framework/controls/hyperlink.h"
#include "framework/controls/listctrlex.h"
#include "platform/devicechange.h"
#include "platform/paths.h"
#include "platform/pluginthread.h"
#include "platform/userdialogs.h"

namespace {

using vnt::ui::MessageBox;

const QString kCaption = QStringLiteral("Vantrel Studio");

// Calculation entries per list, in order of creation.
struct CalcEntries {
    std::uint16_t ebType;
    std::vector<std::uint16_t> chips;
};
// AddDevice puts each new row on top, so the lists show these in reverse: 0x8203 ends up first and
// 0x7372 last in the first list.
const std::array<CalcEntries, 2> kCalcEntries = {{
    {KORAL_EBTYPE_VANTREL04EB,
     {0x7372, 0x7319, 0x7318, 0x7302, 0x6586, 0x6583, 0x8255, 0x8241, 0x8238, 0x8209, 0x8214, 0x8203}},
    {KORAL_EBTYPE_VANTREL05EB, {0x6592, 0x6593, 0x6597}},
}};

// These tests decide which list a board type belongs to. ListOf, the row lookups and the tab
// choice in CheckFirmware depend on them, so a new type has to be added here to get a row.
bool In04List(std::uint16_t ebType)
{
    return ebType == KORAL_EBTYPE_VANTREL04EB || ebType == KORAL_EBTYPE_VANTREL04DD || ebType == KORAL_EBTYPE_QX6583DB;
}

bool In05List(std::uint16_t ebType)
{
    return ebType == KORAL_EBTYPE_VANTREL05EB || ebType == KORAL_EBTYPE_QXDEBUGGER;
}

// The plug-in families, tested in this order.
struct PluginFamily {
    std::vector<std::uint16_t> chips;
    unsigned model;
};
// Several chips share one plug-in, and the model in hex forms its names: chip 0x8214 belongs to
// model 0x7302, so OnStart loads VNTS7302.so and looks up StartVNTS7302. The position in this
// table is also the key under which the loaded library is kept.
const std::array<PluginFamily, 6> kPluginFamilies = {{
    {{0x8203, 0x8214, 0x8209, 0x7302}, 0x7302},
    {{0x8255, 0x8257, 0x7372}, 0x7372},
    {{0x7318, 0x7319, 0x8241, 0x8238}, 0x7318},
    {{0x6583, 0x6586}, 0x6583},
    {{0x6592}, 0x6592},
    {{0x6593, 0x6597}, 0x6593},
}};

int FindPluginFamily(std::uint32_t chipId)
{
    for (std::size_t i = 0; i < kPluginFamilies.size(); ++i)
        for (std::uint16_t c : kPluginFamilies[i].chips)
            if (c == chipId)
                return static_cast<int>(i);
    return -1;
}

// Where each board kind's newest firmware image keeps its id and revision.
enum class IdLayout { Family04, Family05 };
struct FirmwareImage {
    std::vector<std::uint16_t> ebTypes;
    const char* file; // below the firmware folder
    const char* boardName;
    std::uint32_t pageShift;
    IdLayout layout;
};
const std::array<FirmwareImage, 3> kFirmwareImages = {{
    {{KORAL_EBTYPE_VANTREL04EB, KORAL_EBTYPE_VANTREL04DD, KORAL_EBTYPE_QX6583DB},
     "Vnt04Eb/vnt04eb_fwid0400.hex",
     "Vantrel04EB",
     9,
     IdLayout::Family04},
    {{KORAL_EBTYPE_VANTREL05EB}, "Vnt05Eb/vnt05eb_fwid0500.hex", "Vantrel05EB", 10, IdLayout::Family05},
    {{KORAL_EBTYPE_QXDEBUGGER}, "qxdebugger/koral_fw_vnt05dbg.hex", "QX Debugger", 10, IdLayout::Family05},
}};
const char* const kBootLoaderImage = "Vnt04Eb/vnt04eb_disable_8051_bootloader.hex";

// Returns a pointer into the constant table, or null for a board type without an image, which
// CheckFirmware reports as an unknown device.
const FirmwareImage* FindFirmwareImage(std::uint16_t ebType)
{
    for (const auto& img : kFirmwareImages)
        if (std::find(img.ebTypes.begin(), img.ebTypes.end(), ebType) != img.ebTypes.end())
            return &img;
    return nullptr;
}

// Reads in two steps: a fixed place in the image holds the address of the id, and the revision
// follows the id directly. The two families differ in that place and in byte order.
void ReadImageId(const CHexImage& image, IdLayout layout, std::uint16_t* id, std::uint16_t* rev)
{
    auto byte = [&image](std::uint32_t a) -> std::uint32_t { return image.GetByte(a); };
    if (layout == IdLayout::Family04) {
        // High byte first: 0x12 at 0x849 and 0x34 at 0x84A give address 0x1234. The id is then
        // read from 0x1234 and 0x1235, the revision from 0x1236 and 0x1237.
        const std::uint32_t p = byte(0x849) << 8 | byte(0x84A);
        *id = static_cast<std::uint16_t>(byte(p) << 8 | byte(p + 1));
        *rev = static_cast<std::uint16_t>(byte(p + 2) << 8 | byte(p + 3));
    } else {
        // Low byte first: 0x34 at 0x1896 and 0x12 at 0x1897 give the same address 0x1234.
        const std::uint32_t p = byte(0x1896) | byte(0x1897) << 8;
        *id = static_cast<std::uint16_t>(byte(p) | byte(p + 1) << 8);
        *rev = static_cast<std::uint16_t>(byte(p + 2) | byte(p + 3) << 8);
    }
}

// The page and board an update worker reports progress for.
thread_local QObject* t_updatePage = nullptr;
// The progress callback receives nothing but a percentage. Thread-local values tell it which board
// it speaks for, even with more than one update thread.
thread_local vnt::WPARAM t_updateBoard = 0;

void UpdateProgress(int percent)
{
    // 100 is not passed on; the end of an update is reported by UWM_FWUPD_END alone, together with
    // its result.
    if (percent < 100)
        vnt::PostMessage(t_updatePage, CUsbBoardPage::UWM_FWUPD_PROGRESS, t_updateBoard, percent);
}

} // namespace

CUsbBoardPage::CUsbBoardPage(QWidget* parent)
    : CBoardPage(parent), m_loadMcuFw(new QPushButton(QStringLiteral("Load MCU prototype firmware"), this)),
      m_loadUsbFw(new QPushButton(QStringLiteral("Load USB Firmware"), this)),
      m_start(new QPushButton(QStringLiteral("&Start"), this)), m_list04(new CListCtrlEx(this)),
      m_list05(new CListCtrlEx(this)), m_activeList(m_list04), m_link(vnt::devmgr::CreateProductLink(this, 6145)),
      m_productInfo(new QLabel(QStringLiteral("Productinfo:"), this)), m_tips(new vnt::devmgr::HoverTips(this)),
      m_firmwareFolder(QString::fromStdString((vnt::paths::ShareDir() / "firmware").string()))
{
    // Done before anything can post to the page; the update workers report through posted
    // messages.
    vnt::RegisterMessageTarget(this);
    for (CListCtrlEx* list : {m_list04, m_list05}) {
        list->InsertColumn(QStringLiteral("Current Status"), 230, 0);
        list->InsertColumn(QStringLiteral("USB DID"), 70, 1);
        list->InsertColumn(QStringLiteral("FW ID"), 100, 2);
        list->viewport()->installEventFilter(this);
        connect(list, &CListCtrlEx::notification, this, [this, list](int code) {
            // Both lists are connected to the same handlers, which work on m_activeList, so a
            // notification from the other list is ignored.
            if (list != m_activeList)
                return;
            if (code == CListCtrlEx::kLeftDoubleClick)
                OnListLeftDoubleClick();
            else if (code == CListCtrlEx::kRightDoubleClick)
                OnListRightDoubleClick();
        });
    }
    m_list05->hide();
    // Calculation entries are made once, here. Their device id 0xFFFF keeps Discover from marking
    // them lost when no board answers to it.
    for (const CalcEntries& entries : kCalcEntries) {
        for (std::uint16_t chip : entries.chips) {
            CKoralEbInfo info;
            info.ebType = entries.ebType;
            info.chipId = chip;
            info.fwId = 0xFFFF;
            info.fwRev = 0xFFFF;
            info.deviceId = 0xFFFF;
            AddDevice(1, -1, info);
        }
    }
    // Both stay off until a click selects the row of a real board, see EnableFirmwareButtons.
    m_loadUsbFw->setEnabled(false);
    m_loadMcuFw->setEnabled(false);

    connect(m_start, &QPushButton::clicked, this, &CUsbBoardPage::OnStart);
    connect(m_loadUsbFw, &QPushButton::clicked, this, &CUsbBoardPage::OnLoadUsbFirmware);
    connect(m_loadMcuFw, &QPushButton::clicked, this, &CUsbBoardPage::OnLoadMcuPrototypeFirmware);

    m_tips->Add(m_loadUsbFw,
                QStringLiteral("Start loading of Firmware for the USB Controller on the Vantrel0xEB Board.\r\n"
                               "Note: Remember to remove any EM module before loading.\r\n\r\n"
                               "This function will automatically be started if Vantrel Studio discover that the "
                               "Vantrel0xEB board contain an old FW version."));
    m_tips->Add(m_loadMcuFw,
                QStringLiteral("Loads predefined DK MCU firmware via USB. Inactivates the interface between the DK "
                               "MCU and Vantrel chip.\r\nAllows external MCU full control over the Vantrel chip via "
                               "a dedicated EB pinrow."));
    m_tips->Add(m_start, QStringLiteral("Open window for selected device"));
    const QString listTip = QStringLiteral(
        "Device list.\r\nConnected devices will be shown with the Chip ID to the left.\r\nAll supported chips will "
        "be given with one line starting with \"Calculation...\"\r\nThe \"Calculation\" window can only be used for "
        "register calculation.");
    m_tips->Add(m_list04, listTip);
    m_tips->Add(m_list05, listTip);
}

CUsbBoardPage::~CUsbBoardPage()
{
    // Open plug-in windows go first: each deletes its board object as it closes.
    m_records.CloseAll();
    // The update workers post to this page, so it has to outlive them. A running update holds the
    // destructor until it is finished.
    for (UpdateThread& u : m_updateThreads)
        if (u.thread.joinable())
            u.thread.join();
}

CListCtrlEx* CUsbBoardPage::ListOf(std::uint16_t ebType) const
{
    if (In04List(ebType))
        return m_list04;
    if (In05List(ebType))
        return m_list05;
    // A board of another type still gets a record but has no row; the callers have to cope with
    // null.
    return nullptr;
}

vnt_dlg_data_t* CUsbBoardPage::RecordOfRow(CListCtrlEx* list, int row) const
{
    return m_records.RecordOfRow(list, row);
}

int CUsbBoardPage::RowOfRecord(vnt_dlg_data_t* record) const
{
    return record ? vnt::devmgr::RowOfKey(ListOf(record->ebInfo.ebType), m_records.KeyOf(record)) : -1;
}

std::vector<vnt_dlg_data_t*> CUsbBoardPage::Records() const
{
    return m_records.All();
}

// Builds all columns, separated by tabs. A missing permission is tested before the state, as
// neither chip nor firmware is known for such a board and its row shows a dash instead.
QString CUsbBoardPage::RowText(const vnt_dlg_data_t* record) const
{
    const char* chip = GetChipName(record->chipId, false);
    const std::uint32_t state = record->state.load();
    if (record->calcOnly)
        return state == VNT_STATE_OPEN ? QString::asprintf("Calculation Window - opened - %s", chip)
                                       : QString::asprintf("Calculation Window - %s", chip);
    if (m_noPermission.count(m_records.KeyOf(record)))
        return QString::asprintf("%s - No permission to open the board\t0x%04X\t-", record->ebInfo.ebName,
                                 record->deviceNumber);
    const char* status = "new device";
    if (state == VNT_STATE_LOST)
        status = "Lost Device";
    else if (state == VNT_STATE_OPEN)
        status = "Vantrel\u00AE Studio opened";
    else if (state == VNT_STATE_CLOSED)
        status = "Vantrel\u00AE Studio closed";
    // Device 0x0012 with firmware id 0x0500 and revision 0x0003 gives the columns 0x0012 and
    // 0x0500 (0x0003).
    return QString::asprintf("%s - %s\t0x%04X\t0x%04X (0x%04X)", chip, status, record->deviceNumber,
                             unsigned{record->ebInfo.fwId}, unsigned{record->ebInfo.fwRev});
}

vnt_dlg_data_t* CUsbBoardPage::AddDevice(std::uint32_t calcOnly, std::int32_t listIndex, const CKoralEbInfo& info)
{
    auto record = std::make_unique<vnt_dlg_data_t>();
    record->deviceNumber = info.deviceId;
    record->chipId = info.chipId;
    record->calcOnly = calcOnly;
    record->listIndex = listIndex;
    record->hHostWnd = this;
    record->ebInfo = info;
    // The plain pointer is taken before the record moves into m_records, which owns it from then
    // on.
    vnt_dlg_data_t* r = record.get();
    const std::uint32_t key = m_records.Add(std::move(record));
    if (CListCtrlEx* list = ListOf(info.ebType)) {
        list->InsertItem(QString::asprintf("%s - new device\t0x%04X\t0x%04X (0x%04X)", GetChipName(info.chipId, false),
                                           unsigned{info.deviceId}, unsigned{info.fwId}, unsigned{info.fwRev}),
                         0);
        list->SetItemData(key, 0);
    }
    // Runs after the row has its key, since it finds the row by that key. It replaces the text
    // inserted above, which would show a calculation entry as a new device.
    LogDeviceEvent(r);
    return r;
}

void CUsbBoardPage::LogDeviceEvent(vnt_dlg_data_t* record)
{
    CListCtrlEx* list = ListOf(record->ebInfo.ebType);
    const int row = vnt::devmgr::RowOfKey(list, m_records.KeyOf(record));
    if (row >= 0)
        list->SetItemText(RowText(record), row, -1);
}

void CUsbBoardPage::RemoveDevice(vnt_dlg_data_t* record)
{
    CListCtrlEx* list = ListOf(record->ebInfo.ebType);
    if (!list)
        return;
    // The key is fetched while the record still exists. The permission note is stored under it and
    // has to go together with the record.
    const std::uint32_t key = m_records.KeyOf(record);
    m_noPermission.erase(key);
    DropRecord(list, key);
}

// Returns true when it has shown the message, which tells OnStart and ReAttach to stop. A null
// record counts as having no such note.
bool CUsbBoardPage::ReportNoPermission(const vnt_dlg_data_t* record)
{
    const auto it = record ? m_noPermission.find(m_records.KeyOf(record)) : m_noPermission.end();
    if (it == m_noPermission.end())
        return false;
    MessageBox(this,
               QString::asprintf("Not able to open %s 0x%04X: no permission to open its USB device %s.\nInstall the "
                                 "board access rules (run boardsetup as root), then plug the board in again.",
                                 record->ebInfo.ebName, record->deviceNumber, it->second.c_str()),
               kCaption);
    return true;
}

// The record may have been removed when this returns, so a caller must not rely on it after a
// change that can end in removal.
void CUsbBoardPage::SetDeviceState(vnt_dlg_data_t* record, std::uint32_t state)
{
    if (vnt::devmgr::ApplyStateChange(record, state) == vnt::devmgr::StateChangeResult::RemoveRecord)
        RemoveDevice(record);
    else
        LogDeviceEvent(record);
}

vnt_dlg_data_t* CUsbBoardPage::FindRecord(std::uint32_t deviceNumber) const
{
    return m_records.Find([deviceNumber](const vnt_dlg_data_t& r) { return r.deviceNumber == deviceNumber; });
}

bool CUsbBoardPage::CanClose() const
{
    // An update also blocks closing when no plug-in window is open.
    if (m_updatesRunning > 0)
        return false;
    return !m_records.AnyOpen();
}

void CUsbBoardPage::ShowList(int tab)
{
    if (tab == m_tab04) {
        m_activeList = m_list04;
        m_list05->hide();
        m_list04->show();
        m_loadMcuFw->show();
    } else if (tab == m_tab05) {
        m_activeList = m_list05;
        m_list04->hide();
        m_list05->show();
        m_loadMcuFw->hide();
    }
    // Only the active list is given a geometry in resizeEvent, so the one just shown has to be
    // laid out now. The null event skips the base class call.
    resizeEvent(nullptr);
}

void CUsbBoardPage::Discover(const CKoralEbInfo* infos, int count, const KoralDeniedEb* denied, int deniedCount)
{
    // First step: boards whose device number is not known yet get a row. Known ones are brought up
    // to date in the last loop.
    for (int i = 0; i < count; ++i)
        if (!FindRecord(infos[i].deviceId))
            AddDevice(0, i, infos[i]);
    // A board that may not be opened cannot say which chip it carries: its row names the board and
    // why it cannot be started. A window that waits for its lost board keeps waiting.
    for (int i = 0; i < deniedCount; ++i) {
        vnt_dlg_data_t* record = FindRecord(denied[i].deviceId);
        if (!record) {
            CKoralEbInfo info;
            info.ebType = denied[i].ebType;
            info.deviceId = denied[i].deviceId;
            if (const KoralBoardType* type = KoralFindBoardType(denied[i].ebType))
                std::snprintf(info.ebName, sizeof info.ebName, "%s", type->ebName);
            // The index goes on after the boards that could be opened: with two of those, the
            // first denied board gets 2.
            record = AddDevice(0, count + i, info);
        }
        const std::uint32_t state = record->state.load();
        if (state == VNT_STATE_LISTED || state == VNT_STATE_CLOSED) {
            m_noPermission[m_records.KeyOf(record)] = denied[i].devicePath;
            LogDeviceEvent(record);
        }
    }
    // Last step: each record is compared with both listings. The walk goes over keys because
    // SetDeviceState may remove a record, and a key without a record is skipped.
    for (std::uint32_t key : m_records.Keys()) {
        vnt_dlg_data_t* record = m_records.RecordOfKey(key);
        if (!record)
            continue;
        // Board ids have 16 bits, while the record's number is wider. After the mask a calculation
        // entry has 0xFFFF.
        const std::uint32_t d = record->deviceNumber & 0xFFFF;
        const CKoralEbInfo* found = nullptr;
        for (int i = 0; i < count && !found; ++i)
            if (infos[i].deviceId == d)
                found = &infos[i];
        bool noPermission = false;
        for (int i = 0; i < deniedCount && !noPermission; ++i)
            noPermission = denied[i].deviceId == d;
        if (found) {
            vnt_dlg_data_t* target = FindRecord(d);
            const std::uint32_t state = target->state.load();
            // A board that restarted between two passes (into its boot loader, say) answers as
            // another chip: an open window keeps the identity of the board it was opened for, which
            // a re-attach compares with the board when it is back.
            if (state == VNT_STATE_OPEN && !target->calcOnly && found->chipId != target->ebInfo.chipId)
                continue;
            // Opened at last (its access rules are in place), or back from its boot loader: now it
            // can say who it is.
            if (m_noPermission.erase(m_records.KeyOf(target)) ||
                ((state == VNT_STATE_LISTED || state == VNT_STATE_CLOSED) && !target->calcOnly))
                target->chipId = found->chipId;
            target->ebInfo = *found;
            // Writes the new chip, id and revision to the row, and also replaces a no-permission
            // text whose note was erased above.
            LogDeviceEvent(target);
        } else if (noPermission) {
            // The board is still plugged in, it just may not be opened, so it must not be reported
            // lost.
            continue;
        } else if (d != 0xFFFF && !IsBeingUpdated(record)) {
            SetDeviceState(record, VNT_STATE_LOST);
        }
    }
}

void CUsbBoardPage::OnStart()
{
    vnt_dlg_data_t* r = RecordOfRow(m_activeList, m_activeList->GetCurSel());
    if (!r)
        return;
    r->keepThread = 0;
    r->pThread = nullptr;
    const std::uint32_t state = r->state.load();
    // In both states a plug-in window already exists for the record. It is brought forward instead
    // of a second one being started on the same board.
    if (state == VNT_STATE_LOST || state == VNT_STATE_OPEN) {
        vnt::devmgr::RaisePluginWindow(r);
        return;
    }
    if (ReportNoPermission(r))
        return;
    // A board that reported no chip cannot be matched to a plug-in. All that can be done is to
    // offer it new firmware, so the result does not matter here.
    if (!r->calcOnly && r->chipId == 0) {
        CheckFirmware(r);
        return;
    }
    const int family = FindPluginFamily(r->chipId);
    if (family < 0) {
        MessageBox(this,
                   QString::asprintf("No window of Vantrel\u00AE Studio serves %s (chip id 0x%04X).",
                                     GetChipName(r->chipId, false), r->chipId),
                   kCaption);
        return;
    }
    const unsigned model = kPluginFamilies[static_cast<std::size_t>(family)].model;
    // The library is loaded at the first start of its family and then kept. A failed load leaves
    // the entry empty, so the next start tries again.
    auto& library = m_libraries[family];
    if (!library)
        library =
            vnt::PluginLibrary::Load(QString::asprintf("VNTS%x.so", model).toStdString(), nullptr, m_pluginFolder);
    if (!library) {
        MessageBox(
            this,
            QString::asprintf("File error: Cannot find VNTS%x.so Please (re-)install Vantrel\u00AE Studio!", model),
            kCaption);
        return;
    }
    auto start = reinterpret_cast<vnt::PluginStartFn>(
        library->Symbol(QString::asprintf("StartVNTS%x", model).toLatin1().constData()));
    if (!start) {
        MessageBox(
            this,
            QString::asprintf("File error: VNTS%x.so is not valid. Please re-install Vantrel\u00AE Studio!", model),
            kCaption);
        return;
    }
    // A calculation entry has no board, so the firmware check, the opening and the state change
    // are left out for it.
    if (!r->calcOnly) {
        // Checked before the board is opened: if the user agrees to an update, the worker is
        // already using the board and no window may be opened on it.
        if (!CheckFirmware(r))
            return;
        r->pProbeEb = nullptr;
        // The handle and the open state are in the record before the plug-in's thread receives it.
        r->pEb = KoralOpenEb(&r->ebInfo, 0);
        if (!r->pEb) {
            MessageBox(this,
                       QString::asprintf("Not able to open window for QX%04X\nCheck if Evaluation Board is already "
                                         "in use.",
                                         r->chipId),
                       kCaption);
            return;
        }
        SetDeviceState(r, VNT_STATE_OPEN);
    }
    // The export starts the plug-in's window thread and returns at once.
    std::thread(start, static_cast<void*>(r)).detach();
}

// Returns 1 if the caller may go on with the board: the firmware is recent enough, or the user
// declined the update. Returns 0 if the check was not possible or an update has been started.
int CUsbBoardPage::CheckFirmware(vnt_dlg_data_t* record)
{
    // Brings up the list that holds this board, so that the questions below and any progress
    // belong to what the user sees.
    ShowList(In04List(record->ebInfo.ebType) ? m_tab04 : m_tab05);
    if (m_firmwareFolder.isEmpty()) {
        MessageBox(this,
                   QStringLiteral("Unable to find the directory of \"Program Files\".\nCannot Comfirm/Upgrade firmware "
                                  "on board!\nUse the Corvane Flash Programmer to upgrade Firmware."),
                   kCaption);
        return 0;
    }
    const FirmwareImage* image = FindFirmwareImage(record->ebInfo.ebType);
    if (!image) {
        MessageBox(this,
                   QStringLiteral("Unknown Device.\nCannot Comfirm/Upgrade firmware on board!\nUse the Corvane Flash "
                                  "Programmer to upgrade Firmware."),
                   kCaption);
        return 0;
    }
    QString folder = m_firmwareFolder;
    // Trailing slashes are cut so the path gets exactly one: /opt/fw// becomes /opt/fw. A lone /
    // is kept, as cutting it would leave an empty string.
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1)
        folder.chop(1);
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(image->file);
    std::unique_ptr<CHexImage> hex(CHexImage::Create(image->pageShift));
    if (!hex || hex->LoadHexFile(path.toLocal8Bit().constData()) == 0) {
        MessageBox(
            this, QStringLiteral("Unable to find newest firmware hex file.\nCannot confirm/upgrade firmware on board!"),
            kCaption);
        return 0;
    }
    std::uint16_t id = 0;
    std::uint16_t rev = 0;
    ReadImageId(*hex, image->layout, &id, &rev);
    const CKoralEbInfo& info = record->ebInfo;
    // With an image of id 0x0400 and revision 5, a board at revision 7 passes and one at 4 leads
    // to the question. Revision 0xBAAD is excluded by name, because as a large number it would
    // otherwise pass as newer.
    if (info.fwId == id && info.fwRev >= rev && info.fwRev != 0xBAAD)
        return 1;
    const int answer = MessageBox(this,
                                  QString::asprintf("Board is running an unknown firmware or an outdated version of "
                                                    "the standard\n%s firmware. Update firmware to most recent?",
                                                    image->boardName),
                                  QStringLiteral("Wrong Firmware!"), vnt::ui::MB_YESNO | vnt::ui::MB_ICONWARNING);
    if (answer == vnt::ui::IDYES) {
        // The board that was checked is the one updated, whichever row is selected now.
        StartUpdate(record->ebInfo, path);
        return 0;
    }
    // Declining is not an error: the board is used with the firmware it has.
    return 1;
}

void CUsbBoardPage::OnLoadUsbFirmware()
{
    vnt_dlg_data_t* r = RecordOfRow(m_activeList, m_activeList->GetCurSel());
    if (!r || r->calcOnly)
        return;
    // Copied because the file dialog keeps processing events, and a discovery pass during that
    // time may remove the record.
    const CKoralEbInfo info = r->ebInfo;
    const auto file = vnt::ui::GetOpenFileName(this, QStringLiteral("Load USB Firmware"), QString(),
                                               QStringLiteral("Hex files (*.hex);;All files (*)"));
    // No value or an empty name means that no file was chosen.
    if (file && !file->isEmpty())
        StartUpdate(info, *file);
}

void CUsbBoardPage::OnLoadMcuPrototypeFirmware()
{
    vnt_dlg_data_t* r = RecordOfRow(m_activeList, m_activeList->GetCurSel());
    if (!r || r->calcOnly)
        return;
    // Goes through the same update path as the USB firmware, just with a fixed image, and
    // therefore disables the page in the same way.
    StartUpdate(r->ebInfo, m_firmwareFolder + QLatin1Char('/') + QString::fromLatin1(kBootLoaderImage));
}

// Starts one worker per update. The serial identifies the thread when its end message arrives, and
// the board value identifies the board in progress messages.
void CUsbBoardPage::StartUpdate(const CKoralEbInfo& info, const QString& file)
{
    const std::uint32_t serial = m_nextUpdate++;
    // Type and device id are packed into one number: type 0x0012 and device 0x0034 give
    // 0x00120034. event() takes the two halves apart again, and IsBeingUpdated compares the whole.
    const vnt::WPARAM board = static_cast<vnt::WPARAM>(info.ebType) << 16 | info.deviceId;
    ++m_updatesRunning;
    // The page stays disabled while a board is being programmed: starting it or loading another
    // image into it now would break the update.
    setEnabled(false);
    QObject* page = this;
    m_updateThreads.push_back(
        {serial, static_cast<std::uint32_t>(board),
         std::thread([page, board, serial, copy = CKoralEbInfo(info), path = file.toStdString()]() mutable {
             // Set inside the new thread, since each thread has its own pair, and before the
             // update can call back for the first time.
             t_updatePage = page;
             t_updateBoard = board;
             const int rc = KoralUpdateEbFirmware(&copy, path.c_str(), 1, &UpdateProgress);
             // The last act of the worker, so the join in UpdateFinished does not hold up the
             // page.
             vnt::PostMessage(page, CUsbBoardPage::UWM_FWUPD_END, serial, rc);
         })});
}

void CUsbBoardPage::SetProgress(std::uint16_t ebType, std::uint32_t deviceId, int percent)
{
    // The board's row is found again each time: discovery may have moved or re-listed it.
    CListCtrlEx* list = ListOf(ebType);
    if (!list)
        return;
    // Calculation rows are passed over, so the percentage lands in a real board's row. It replaces
    // the firmware id in column 2 until LogDeviceEvent writes the row anew.
    for (int row = 0; row < list->GetItemCount(); ++row) {
        vnt_dlg_data_t* r = RecordOfRow(list, row);
        if (r && !r->calcOnly && r->deviceNumber == deviceId) {
            list->SetItemText(QString::asprintf("%%%d%%", percent), row, 2);
            return;
        }
    }
}

void CUsbBoardPage::UpdateFinished(std::uint32_t serial, int result)
{
    auto it = std::find_if(m_updateThreads.begin(), m_updateThreads.end(),
                           [serial](const UpdateThread& u) { return u.serial == serial; });
    // Only an update of this page ends one: a stray end must not re-enable the page while its
    // own update still runs.
    if (it == m_updateThreads.end())
        return;
    it->thread.join();
    // Read out before the erase, which makes the iterator invalid.
    const std::uint32_t board = it->board;
    // The entry has to be gone before discovery runs again; as long as it is there, IsBeingUpdated
    // would keep a board that did not come back from being marked lost.
    m_updateThreads.erase(it);
    // With several updates the page becomes usable only when the last one has ended.
    if (--m_updatesRunning == 0)
        setEnabled(true);
    // The board restarted: an open window's handle to it died then, whether or not a discovery
    // pass ran while it was away. The window is told it lost the board and can be re-attached.
    if (result == 0) {
        vnt_dlg_data_t* r = m_records.Find([board](const vnt_dlg_data_t& x) {
            return x.state.load() == VNT_STATE_OPEN && !x.calcOnly &&
                   (std::uint32_t{x.ebInfo.ebType} << 16 | (x.deviceNumber & 0xFFFF)) == board;
        });
        if (r)
            SetDeviceState(r, VNT_STATE_LOST);
    }
    // The board is back with its new firmware (or gave up): a discovery pass lists it as it is now.
    vnt::DeviceChangeNotifier::Raise();
    if (result != 0)
        MessageBox(
            nullptr,
            QStringLiteral("Firmware update failed!\nRemember to remove the EM before downloading new firmware."),
            QStringLiteral("Error"), vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
}

void CUsbBoardPage::WaitForUpdates()
{
    // The count goes down in UpdateFinished, which runs from this thread's events, so they have to
    // be processed while waiting.
    while (m_updatesRunning > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}

bool CUsbBoardPage::IsBeingUpdated(const vnt_dlg_data_t* record) const
{
    // A board restarts (leaves the bus) during its update; its row stays to show the progress. A
    // board with an open window is still reported lost, so that its window stops using it.
    if (record->state.load() == VNT_STATE_OPEN)
        return false;
    const std::uint32_t board = std::uint32_t{record->ebInfo.ebType} << 16 | (record->deviceNumber & 0xFFFF);
    return std::any_of(m_updateThreads.begin(), m_updateThreads.end(),
                       [board](const UpdateThread& u) { return u.board == board; });
}

void CUsbBoardPage::EnableFirmwareButtons(vnt_dlg_data_t* record)
{
    // A null record and a calculation entry both switch the buttons off, as there is no board to
    // program.
    const bool board = record && !record->calcOnly;
    m_loadUsbFw->setEnabled(board);
    m_loadMcuFw->setEnabled(board);
}

void CUsbBoardPage::ClearMark()
{
    // The marked row may be in the list that is hidden now, so both are cleared.
    m_list04->SetItemColor(-1, false, 0);
    m_list05->SetItemColor(-1, false, 0);
    m_markedKey = 0;
}

void CUsbBoardPage::OnListLeftDoubleClick()
{
    // The mark is cleared after this call, not before, so that it is still there when the double
    // click is handled.
    ReAttachOrStart(m_activeList);
    ClearMark();
}

void CUsbBoardPage::OnListRightDoubleClick()
{
    ClearMark();
    MarkSelectedRow(m_activeList);
}

void CUsbBoardPage::OnListLeftButtonUp()
{
    const int sel = m_activeList->GetCurSel();
    // A click that leaves nothing selected does not change the buttons.
    if (sel >= 0)
        EnableFirmwareButtons(RecordOfRow(m_activeList, sel));
}

// Joins a lost window's record with the row of the board that came back. The order of the two does
// not matter, and calculation entries are refused.
void CUsbBoardPage::ReAttach(vnt_dlg_data_t* a, vnt_dlg_data_t* b)
{
    if (!a || !b || a->calcOnly || b->calcOnly)
        return;
    // If neither record is lost, b is taken here and the check below refuses it. If both are, a is
    // taken as lost and b fails as the fresh one.
    vnt_dlg_data_t* lost = a->state.load() == VNT_STATE_LOST ? a : b;
    vnt_dlg_data_t* fresh = lost == a ? b : a;
    const std::uint32_t freshState = fresh->state.load();
    if (lost->state.load() != VNT_STATE_LOST || (freshState != VNT_STATE_LISTED && freshState != VNT_STATE_CLOSED))
        return;
    // The window drives its chip as the one it was opened for: only its own board (same type, same
    // device id, same chip) is taken; any other row is refused and the window stays lost.
    if (fresh->ebInfo.ebType != lost->ebInfo.ebType || fresh->ebInfo.deviceId != lost->ebInfo.deviceId ||
        fresh->ebInfo.chipId != lost->ebInfo.chipId) {
        MessageBox(this,
                   QString::asprintf("Not able to re-attach the window for QX%04X\nThe selected device is not the "
                                     "board the window was opened for.",
                                     lost->chipId),
                   kCaption);
        return;
    }
    if (ReportNoPermission(fresh))
        return;
    // The old handle belongs to a connection that no longer exists. It is cleared at once so that
    // the record does not keep a dangling pointer while the message boxes below are open.
    delete lost->pEb;
    lost->pEb = nullptr;
    lost->deviceNumber = fresh->deviceNumber;
    // The board as it is listed now (its firmware may have changed while it was away) is what the
    // firmware check looks at.
    lost->ebInfo = fresh->ebInfo;
    // The fresh record goes after its number and board data have been copied, because it must not
    // be used afterwards. It also leaves the board with a single row.
    RemoveDevice(fresh);
    SetDeviceState(lost, VNT_STATE_OPEN);
    lost->pEb = KoralOpenEb(&lost->ebInfo, 0);
    if (!lost->pEb)
        MessageBox(this,
                   QString::asprintf("Not able to open window for QX%04X\nCheck if Evaluation Board is already in use.",
                                     lost->chipId),
                   kCaption);
    // The firmware is checked only when the board could be opened. A 0 from the check may mean
    // that an update is running, so the handle must be given up in that case too.
    if (!lost->pEb || !CheckFirmware(lost)) {
        // The window keeps waiting as a lost one: it was told to stop using its board, and must not
        // be told to resume without one.
        delete lost->pEb;
        lost->pEb = nullptr;
        // Set directly and not through SetDeviceState, which can end in removing the record while
        // its window is still waiting.
        lost->state = VNT_STATE_LOST;
        // Without the board's number this record no longer claims the board, so a later discovery
        // can list it in a row of its own for another try.
        lost->deviceNumber = VNT_NO_DEVICE_NUMBER;
        LogDeviceEvent(lost);
        return;
    }
    lost->pEb->SetSpiSpeed(KORAL_SPI_SLOW);
    // The window first receives the record with its new board and then the message that the device
    // is back, so the new handle is in place when it resumes.
    if (lost->pDialog) {
        vnt::PostMessage(lost->pDialog, UWM_PLUGIN_NOTIFY, RecordToWParam(lost), 0);
        vnt::PostMessage(lost->pDialog, UWM_DEVICE_STATE, 1, 0);
    }
}

bool CUsbBoardPage::event(QEvent* e)
{
    if (const vnt::WindowMessageEvent* m = vnt::AsWindowMessage(e)) {
        if (m->msg == UWM_FWUPD_PROGRESS) {
            // Takes apart the number that StartUpdate packed: the upper half is the board type,
            // the lower 16 bits are the device id.
            SetProgress(static_cast<std::uint16_t>(m->wParam >> 16), m->wParam & 0xFFFF, static_cast<int>(m->lParam));
            return true;
        }
        if (m->msg == UWM_FWUPD_END) {
            UpdateFinished(static_cast<std::uint32_t>(m->wParam), static_cast<int>(m->lParam));
            return true;
        }
    }
    return CBoardPage::event(e);
}

QWidget* CUsbBoardPage::ClickedViewport() const
{
    return m_activeList->viewport();
}

QSize CUsbBoardPage::minimumSizeHint() const
{
    // Adds up the lower row: the second button starts at 168 and is at least 160 wide, then come a
    // gap of 8 and Start with 80, so 416 or more. With a longer button text the minimum grows with
    // it.
    return vnt::devmgr::MinimumPage(168 + std::max(m_loadMcuFw->sizeHint().width(), 160) + 8 + 80, 52);
}

void CUsbBoardPage::resizeEvent(QResizeEvent* e)
{
    if (e)
        QWidget::resizeEvent(e);
    const int w = width();
    const int h = height();
    m_productInfo->setGeometry(0, h - 44, 160, 22);
    m_link->setGeometry(168, h - 44, 160, 22);
    m_loadUsbFw->setGeometry(0, h - 22, 160, 22);
    // Uses the same width as minimumSizeHint; the two have to agree or Start could cover this
    // button at the smallest size.
    const int mcuWidth = std::max(m_loadMcuFw->sizeHint().width(), 160);
    m_loadMcuFw->setGeometry(168, h - 22, mcuWidth, 22);
    m_start->setGeometry(w - 80, h - 22, 80, 22);
    // The hidden list is left alone and gets its geometry from ShowList when its tab is chosen. A
    // page lower than 52 gives height 0.
    m_activeList->setGeometry(0, 0, w, std::max(0, h - 52));
}

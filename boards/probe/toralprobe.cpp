/*
 * Lists the debug probes, opens one of them as a board object and holds the state the process
 * shares about the connected part. The entries that ToralEnumEbs fills are what ToralOpenEb takes:
 * it creates the radio, claims the port through a named lock, connects to the part and has the
 * helper program loaded. The descriptor in State() is the link to the radio code, so it must be
 * set before the helper is loaded or a routine runs. Deleting the board closes the probe and gives
 * up the claim.
 */
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "boards/probe/qx583helper.h"
#include "boards/probe/toraleb.h"
#include "platform/namedlock.h"

namespace {

// The process-wide probe state: the current descriptor (the helper's addresses), the chip id of
// the connected part and the last error text.
struct ProbeState {
    // Not recursive: code that holds it must not call SetCurrent, ToralGetCurrentInfo or Wait,
    // which lock it themselves.
    std::mutex mutex;
    CToralEbInfo current;
    std::uint16_t chipId = 0;
    char lastError[256] = {};
    // While this is empty, Wait puts the calling thread to sleep instead.
    std::function<void(int)> wait;
};

// The object is created on first use and never deleted, so it stays usable even for code that runs
// during static destruction.
ProbeState& State()
{
    static ProbeState* state = new ProbeState;
    return *state;
}

void SetCurrent(const CToralEbInfo& info)
{
    std::lock_guard lock(State().mutex);
    State().current.CopyFrom(info);
}

// Copies at most max characters, cut to 255, and ends the result with a null. A null source gives
// an empty string; memcpy is skipped then, as it must not be handed a null pointer.
void CopyName(char (&to)[256], const char* from, std::size_t max = 255)
{
    std::size_t n = 0;
    while (from && n < max && n < sizeof(to) - 1 && from[n])
        ++n;
    if (n)
        std::memcpy(to, from, n);
    to[n] = '\0';
}

std::string MutexName(std::uint32_t comNumber)
{
    char name[64];
    std::snprintf(name, sizeof name, TORAL_MUTEX_EB_PID_FORMAT, comNumber);
    return name;
}

// "COM12" gives 12; a null name or one of another form gives 0xFFFFFFFF, the same value the
// listing presets for an unknown port.
std::uint32_t ComNumberOf(const char* portName)
{
    int n = 0;
    return portName && std::sscanf(portName, "COM%d", &n) == 1 ? static_cast<std::uint32_t>(n) : 0xFFFFFFFFu;
}

// Low byte first: the bytes 0x90 0x12 give 0x1290. The casts to unsigned matter where char is
// signed, as 0x90 would otherwise widen to 0xFF90 and overwrite the high byte.
std::uint16_t Word(const char* record, int at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(record[at]) | static_cast<std::uint8_t>(record[at + 1])
                                                                                  << 8);
}

constexpr long kRecordSize = 100;

// The name in the identification record runs from byte 4 to its end at most.
void NameFromRecord(CToralEbInfo* info, const char* record)
{
    // One byte longer than the 96 copied and zeroed, so a name that fills the record to its end is
    // still terminated.
    char name[kRecordSize - 4 + 1] = {};
    std::memcpy(name, record + 4, kRecordSize - 4);
    CopyName(info->deviceName, name);
}

// Configure and identify the part as both the listing and the connect do: on U hardware interface
// 2 with the supply set first, interface 1 as fallback; on any other hardware interface 1.
int IdentifyPart(std::uint32_t probeKind, long millivolts, char* record)
{
    if (probeKind == 1) {
        if (Tornel_Configure(8, 2) != 0)
            return TORAL_CONFIGURE_FAILED;
        if (Tornel_VCC(millivolts) != 0)
            return TORAL_VCC_FAILED;
        // Only a failed identification falls through to interface 1; a failed configure or supply
        // step has already returned its own code.
        if (Tornel_Identify(record, kRecordSize, 0) == 0)
            return TORAL_OK;
    }
    if (Tornel_Configure(8, 1) != 0)
        return TORAL_CONFIGURE_FAILED;
    if (Tornel_Identify(record, kRecordSize, 0) != 0)
        return TORAL_IDENTIFY_FAILED;
    return TORAL_OK;
}

const char* LibraryErrorText()
{
    return Tornel_Error_String(Tornel_Error_Number());
}

} // namespace

// --- process-wide state ---

CToralEbInfo ToralGetCurrentInfo()
{
    // The copy is made while the lock is held, so a caller gets a consistent descriptor that later
    // changes do not touch.
    std::lock_guard lock(State().mutex);
    return State().current;
}

std::uint16_t ToralGetConnectedChipId()
{
    std::lock_guard lock(State().mutex);
    return State().chipId;
}

const char* ToralGetLastError()
{
    return State().lastError;
}

namespace vnt::probe {
// Replaces the way Wait passes time; an empty function brings back the plain sleep.
void SetWait(std::function<void(int ms)> wait)
{
    std::lock_guard lock(State().mutex);
    State().wait = std::move(wait);
}

void Wait(int ms)
{
    // The function is copied out and called without the lock, so it may itself use the shared
    // state and does not block other threads while it waits.
    std::function<void(int)> wait;
    {
        std::lock_guard lock(State().mutex);
        wait = State().wait;
    }
    if (wait)
        wait(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace vnt::probe

// --- names ---

std::uint16_t ToralGetChipId(const char* deviceName)
{
    // Null and unlisted names both give 0, which ToralGetChipName turns into "No chip" rather than
    // "Unknown Chip". The comparison is exact, including case.
    if (!deviceName)
        return 0;
    for (const char* name : {"QX583Px07x", "QX583P2073", "QX583P2071"})
        if (std::strcmp(deviceName, name) == 0)
            return TORAL_CHIPID_QX583;
    return 0;
}

const char* ToralGetChipName(std::uint16_t chipId, int longText)
{
    if (chipId == 0)
        return "No chip";
    if (chipId == TORAL_CHIPID_QX583)
        return longText ? "Corvane QX583 Tornel MCU / general 300 MHz - 1 GHz GHz RF Transceiver" : "QX583Px07x";
    return "Unknown Chip";
}

// --- discovery ---

int ToralIsPortInUse(int comNumber)
{
    // Claims the port's lock and gives it up at once, so the answer holds only for that moment.
    // ToralOpenEb therefore makes its own claim and keeps it.
    vnt::NamedLock lock(MutexName(static_cast<std::uint32_t>(comNumber)));
    const bool claimed = lock.TryClaim();
    lock.Release();
    return claimed ? 0 : 1;
}

// On entry *count is the capacity of infos, on return the number of entries filled. With infos
// null the capacity is 0, so a single connected probe already gives TORAL_TOO_MANY and a *count of
// 0.
int ToralEnumEbs(int* count, CToralEbInfo* infos)
{
    if (!count)
        return TORAL_COUNT_FAILED;
    const int capacity = infos ? *count : 0;
    long probes = 0;
    if (Tornel_GetNumberOfUsbIfs(&probes) != 0) {
        *count = 0;
        return TORAL_COUNT_FAILED;
    }
    if (probes > capacity) {
        *count = 0;
        return TORAL_TOO_MANY;
    }
    *count = static_cast<int>(probes);
    int result = TORAL_OK;
    bool updateNeeded = false;
    for (int i = 0; i < *count; ++i) {
        CToralEbInfo& info = infos[i];
        info.comNumber = 0xFFFFFFFFu;
        info.deviceId = 0xFFFFFFFFu;
        info.status = TORAL_OK;
        info.needsFwUpdate = 0;
        bool initialised = false;
        int status = TORAL_OK;
        char* name = nullptr;
        long ifStatus = 0;
        if (Tornel_GetNameOfUsbIf(i, &name, &ifStatus) != 0) {
            status = TORAL_NO_PORT_NAME;
        } else {
            CopyName(info.portName, name);
            info.comNumber = ComNumberOf(info.portName);
            // A probe in use is listed but never initialised here, so the listing does not disturb
            // its owner.
            if (ifStatus == 1 || ToralIsPortInUse(static_cast<int>(info.comNumber))) {
                info.deviceName[0] = '\0';
                info.deviceId = 0;
                info.status = TORAL_IN_USE;
                result = TORAL_IN_USE;
                continue;
            }
            long version = 0;
            if (Tornel_Initialize(info.portName, &version) != 0) {
                status = TORAL_INIT_FAILED;
            } else {
                initialised = true;
                // A version of -1 means the probe's firmware must be updated first, so the part
                // behind it is not identified.
                if (version == -1) {
                    info.needsFwUpdate = 1;
                    updateNeeded = true;
                } else {
                    std::uint8_t* hw = nullptr;
                    long hwLength = 0;
                    char record[kRecordSize] = {};
                    // The pointer and the length are tested before hw[0] is read below.
                    if (Tornel_FET_GetHwVersion(&hw, &hwLength) != 0 || !hw || hwLength < 1) {
                        status = TORAL_NO_HW_VERSION;
                    } else if (hw[0] == 'U') {
                        info.probeKind = 1;
                        status = IdentifyPart(1, 2800, record);
                        if (status == TORAL_OK) {
                            NameFromRecord(&info, record);
                            info.deviceId = Word(record, 2);
                            info.identWord = Word(record, 0x28);
                            info.codeStart = Word(record, 0x24);
                            info.ramStart = Word(record, 0x3A);
                        }
                    } else if (hw[0] == 'E') {
                        // For this hardware deviceId keeps the preset 0xFFFFFFFF and codeStart is
                        // not filled in.
                        info.probeKind = 2;
                        status = IdentifyPart(2, 0, record);
                        if (status == TORAL_OK) {
                            NameFromRecord(&info, record);
                            info.identWord = Word(record, 0x28);
                            info.ramStart = Word(record, 0x3A);
                        }
                    } else {
                        info.probeKind = 0;
                        CopyName(info.deviceName, "Unknown Device");
                        // Written to the entry directly while the local status stays TORAL_OK;
                        // otherwise the block below would replace "Unknown Device" with a library
                        // error text.
                        info.status = TORAL_UNKNOWN_HW;
                    }
                }
            }
        }
        if (status != TORAL_OK) {
            // The text is fetched before the probe is closed, while the failed step is still the
            // library's latest work.
            CopyName(info.deviceName, LibraryErrorText());
            info.deviceId = 0;
            info.status = static_cast<std::uint32_t>(status);
        }
        result = static_cast<int>(info.status);
        if (initialised)
            Tornel_Close(1);
    }
    // One probe in need of an update decides the result, wherever it stands in the list.
    return updateNeeded ? TORAL_NEEDS_FW_UPDATE : result;
}

// The library's own result is reduced to success or failure.
int ToralUpdateProbeFirmware(TORNEL_FW_CALLBACK callback, long clientHandle)
{
    return Tornel_FET_FwUpdate(nullptr, callback, clientHandle) == 0 ? TORAL_OK : TORAL_FW_UPDATE_FAILED;
}

// --- open ---

CToralRadio* ToralCreateRadio(const CToralEbInfo* info, CToralEb* board)
{
    if (!info)
        return nullptr;
    // The descriptor becomes the current one before the name is looked at, so this happens even
    // when no radio is returned.
    SetCurrent(*info);
    if (std::strcmp(info->deviceName, "QX583P2073") == 0 || std::strcmp(info->deviceName, "QX583P2071") == 0) {
        {
            std::lock_guard lock(State().mutex);
            State().chipId = TORAL_CHIPID_QX583;
        }
        return new CQx583Radio(board);
    }
    return nullptr;
}

// Finds the probe again by the board's port name, opens it and fills *info from the part.
// info->probeKind must already be known from the listing, because the hardware version is not
// asked for here.
int ToralConnect(CToralEb* board, CToralEbInfo* info)
{
    if (!board || !info)
        return TORAL_COUNT_FAILED;
    // The steps sit in a lambda so that each early return passes through the one place below that
    // records the error text.
    auto connect = [&]() -> int {
        long probes = 0;
        if (Tornel_GetNumberOfUsbIfs(&probes) != 0)
            return TORAL_COUNT_FAILED;
        bool found = false;
        for (long i = 0; i < probes && !found; ++i) {
            char* name = nullptr;
            long ifStatus = 0;
            if (Tornel_GetNameOfUsbIf(i, &name, &ifStatus) == 0 && name &&
                std::strncmp(name, board->info.portName, sizeof board->info.portName) == 0) {
                info->comNumber = ComNumberOf(name);
                found = true;
            }
        }
        if (!found)
            return TORAL_NO_PORT_NAME;
        long version = 0;
        if (Tornel_Initialize(board->info.portName, &version) != 0)
            return TORAL_INIT_FAILED;
        // Set as soon as the probe is open, so that the board's destructor closes it even if a
        // later step fails.
        board->probeOpen = 1;
        if (version == -1)
            return TORAL_NEEDS_FW_UPDATE;
        char record[kRecordSize] = {};
        if (const int r = IdentifyPart(info->probeKind, 3300, record); r != TORAL_OK)
            return r;
        NameFromRecord(info, record);
        info->deviceId = Word(record, 2);
        info->codeStart = Word(record, 0x24);
        info->ramStart = Word(record, 0x3A);
        info->identWord = Word(record, 0x28);
        return TORAL_OK;
    };
    const int result = connect();
    // A needed firmware update is not treated as an error and leaves the last error text as it
    // was.
    if (result != TORAL_OK && result != TORAL_NEEDS_FW_UPDATE) {
        std::lock_guard lock(State().mutex);
        CopyName(State().lastError, LibraryErrorText());
    }
    return result;
}

// Returns a board that the caller must delete, or null. A board whose probe needs new firmware is
// returned with the probe open but without the helper loaded.
CToralEb* ToralOpenEb(const CToralEbInfo* info)
{
    if (!info)
        return nullptr;
    auto* board = new CToralEb(*info);
    board->info.needsFwUpdate = 0;
    board->radio = ToralCreateRadio(&board->info, board);
    board->inUseLock = new vnt::NamedLock(MutexName(board->info.comNumber));
    board->inUse = board->inUseLock->TryClaim() ? 0 : 1;
    // The flag is read from the caller's info because the copy's was cleared above. A probe that
    // needs new firmware may have no known device name and so no radio, yet it must open to be
    // updated.
    if (!board->inUse && (board->radio || info->needsFwUpdate)) {
        // The board's own copy is connected, so the helper's addresses are the ones the part
        // just gave, whatever the listing could read.
        const int result = ToralConnect(board, &board->info);
        if (result == TORAL_OK) {
            // Replaces the descriptor set by ToralCreateRadio; ToralLoadHelper takes its code and
            // RAM addresses from here.
            SetCurrent(board->info);
            if (board->radio)
                ToralLoadHelper();
            return board;
        }
        if (result == TORAL_NEEDS_FW_UPDATE)
            return board;
    }
    // The destructor closes the probe if it was opened, then frees the radio and the lock, so no
    // failure path needs its own cleanup.
    delete board;
    return nullptr;
}

// --- board object ---

CToralEb::CToralEb(const CToralEbInfo& from) : info(from) {}

CToralEb::~CToralEb()
{
    // The probe is closed before the claim ends, so that the next owner finds the port free.
    if (probeOpen)
        Tornel_Close(1);
    delete radio;
    radio = nullptr;
    delete inUseLock;
    inUseLock = nullptr;
}

int CToralEb::IsChipPresent()
{
    // The chip id belongs to the process and is not cleared when a board is deleted; the radio
    // pointer is what ties the answer to this board.
    return radio && ToralGetConnectedChipId() == TORAL_CHIPID_QX583 ? 1 : 0;
}

CToralRadio* CToralEb::GetRadio()
{
    return radio;
}

const char* CToralEb::GetPortName()
{
    return info.portName;
}

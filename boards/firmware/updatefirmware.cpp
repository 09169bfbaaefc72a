#include "boards/firmware/updatefirmware.h"

#include "boards/firmware/heximage.h"
#include "boards/koraleb.h"
#include "boards/koralebinfo.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

enum class ProgressStyle { None, Family04, Family05 };

// What the boot loader of each board family takes, and how long the board may be away.
struct FirmwareFamily {
    std::vector<std::uint16_t> ebTypes;
    std::uint32_t pageShift;
    int firstPage; // programmable pages
    int lastPage;
    std::uint16_t enterArg; // RestartEb argument that enters the boot loader
    int roundsBefore, msBefore;
    int roundsAfter, msAfter;
    ProgressStyle style; // None: the board takes no update here
};

const std::vector<FirmwareFamily>& Families()
{
    static const std::vector<FirmwareFamily> table = {
        {{KORAL_EBTYPE_VANTREL04EB, KORAL_EBTYPE_VANTREL04DD, KORAL_EBTYPE_QX6583DB},
         9,
         4,
         29,
         0,
         20,
         500,
         20,
         500,
         ProgressStyle::Family04},
        {{KORAL_EBTYPE_VANTREL05EB, KORAL_EBTYPE_QXDEBUGGER}, 10, 6, 31, 1, 150, 200, 75, 200, ProgressStyle::Family05},
        {{KORAL_EBTYPE_QX8241DONGLE, KORAL_EBTYPE_QX7319DONGLE},
         10,
         6,
         31,
         1,
         75,
         200,
         75,
         200,
         ProgressStyle::Family04},
        {{KORAL_EBTYPE_QX6597DONGLE}, 11, 6, 31, 1, 75, 200, 75, 200, ProgressStyle::Family04},
        {{KORAL_EBTYPE_QX6546EB}, 0, 0, -1, 0, 0, 0, 0, 0, ProgressStyle::None},
    };
    return table;
}

const FirmwareFamily* FindFamily(std::uint16_t ebType)
{
    for (const auto& f : Families())
        for (std::uint16_t t : f.ebTypes)
            if (t == ebType)
                return &f;
    return nullptr;
}

std::mutex g_waitMutex;
std::function<void(std::uint32_t)> g_wait;

void Wait(std::uint32_t ms)
{
    std::function<void(std::uint32_t)> wait;
    {
        std::lock_guard lock(g_waitMutex);
        wait = g_wait;
    }
    if (wait)
        wait(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Report(void (*progress)(int), int percent)
{
    if (progress)
        progress(percent);
}

// Waits up to `rounds` x `ms` for the board to be back on the bus; a round sleeps first.
bool WaitForBoard(const CKoralEbInfo* info, int rounds, int ms, const std::function<void(int)>& beforeRound)
{
    for (int round = 0; round < rounds; ++round) {
        if (beforeRound)
            beforeRound(round);
        Wait(static_cast<std::uint32_t>(ms));
        if (KoralIsEbPresent(info))
            return true;
    }
    return false;
}

struct BoardDeleter {
    void operator()(CKoralEb* eb) const { delete eb; }
};
using Board = std::unique_ptr<CKoralEb, BoardDeleter>;

// The running firmware answers the board information request; the boot loader does not (a board
// left there lists as one that reports no chip).
bool InBootLoader(CKoralEb& eb, std::uint16_t ebType)
{
    const KoralBoardType* type = KoralFindBoardType(ebType);
    std::uint8_t reply[256] = {};
    std::uint32_t length = type ? std::min<std::uint32_t>(type->infoLength, sizeof reply) : 8;
    return eb.VendorRequestIn(KORAL_REQ_BOARD_INFO, 0, 0, &length, reply) != 0;
}

} // namespace

namespace vnt {
void SetFirmwareUpdateWait(std::function<void(std::uint32_t)> wait)
{
    std::lock_guard lock(g_waitMutex);
    g_wait = std::move(wait);
}
} // namespace vnt

int KoralUpdateEbFirmware(CKoralEbInfo* info, const char* hexFileName, int verify, void (*progress)(int))
{
    if (!info)
        return KORAL_FWUPDATE_NO_BOARD;
    const FirmwareFamily* family = FindFamily(info->ebType);
    if (!family)
        return KORAL_FWUPDATE_NO_BOARD;
    if (family->style == ProgressStyle::None)
        return KORAL_FWUPDATE_OK;

    std::unique_ptr<CHexImage> image(CHexImage::Create(family->pageShift));
    if (!image || image->LoadHexFile(hexFileName) <= 0)
        return KORAL_FWUPDATE_BAD_FILE;

    // The image is checked before the board is sent into its boot loader, so that a wrong file
    // never strands the board there; data in any page the boot loader cannot take, the pages
    // above the programmable range included, refuses the image.
    const std::uint32_t pageSize = image->GetPageSize();
    if (image->FirstUsedPage() < family->firstPage || image->LastUsedPage() > family->lastPage)
        return KORAL_FWUPDATE_BAD_IMAGE;
    std::vector<int> pages;
    for (int page = family->firstPage; page <= family->lastPage; ++page)
        if (image->IsPageUsed(page))
            pages.push_back(page);

    const bool is05 = family->style == ProgressStyle::Family05;
    if (is05)
        Report(progress, 0);
    Board eb(KoralOpenEb(info, 1));
    if (!eb)
        return KORAL_FWUPDATE_NO_BOARD;
    // A board an earlier update left in its boot loader is programmed where it is: on the 04 family
    // the restart that enters the loader would take it out again.
    if (!InBootLoader(*eb, info->ebType)) {
        eb->RestartEb(family->enterArg);
        eb.reset();
        const auto restartProgress = [&](int round) {
            if (is05 && round < 40)
                Report(progress, round / 2);
        };
        if (!WaitForBoard(info, family->roundsBefore, family->msBefore, restartProgress))
            return KORAL_FWUPDATE_NO_BOARD;
        eb.reset(KoralOpenEb(info, 1));
        if (!eb)
            return KORAL_FWUPDATE_NO_BOARD;
    }
    if (!is05)
        Report(progress, 0);

    std::vector<std::uint8_t> bytes(pageSize), readBack(pageSize);
    int done = 0;
    for (int page : pages) {
        const std::uint32_t base = static_cast<std::uint32_t>(page) << family->pageShift;
        for (std::uint32_t i = 0; i < pageSize; ++i)
            bytes[i] = image->IsSet(base + i) ? image->GetByte(base + i) : 0xFF;
        if (eb->VendorRequestOut(KORAL_REQ_WRITE_FLASH_PAGE, static_cast<std::uint16_t>(page), 0, pageSize,
                                 bytes.data()) != 0)
            return KORAL_FWUPDATE_REQUEST_FAILED;
        if (verify) {
            std::uint32_t length = pageSize;
            if (eb->VendorRequestIn(KORAL_REQ_READ_FLASH_PAGE, static_cast<std::uint16_t>(page), 0, &length,
                                    readBack.data()) != 0 ||
                length != pageSize)
                return KORAL_FWUPDATE_REQUEST_FAILED;
            if (readBack != bytes)
                return KORAL_FWUPDATE_VERIFY_FAILED;
        }
        ++done;
        const int count = static_cast<int>(pages.size());
        Report(progress, is05 ? 80 * done / count + 20 : 100 * done / count);
    }

    eb->RestartEb(0);
    eb.reset();
    if (!WaitForBoard(info, family->roundsAfter, family->msAfter, nullptr))
        return KORAL_FWUPDATE_NO_BOARD;
    Board back{KoralOpenEb(info, 1)};
    if (!back)
        return KORAL_FWUPDATE_OK;
    // Back in its boot loader instead of the new firmware: the update did not take.
    if (InBootLoader(*back, info->ebType))
        return KORAL_FWUPDATE_NO_BOARD;
    back->ConfirmRestart();
    return KORAL_FWUPDATE_OK;
}

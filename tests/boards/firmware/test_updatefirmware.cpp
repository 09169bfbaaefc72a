/*
 * Runs KoralUpdateEbFirmware against simulated boards and checks what it returns, what it sends
 * and what ends up in flash. Each test adds a board to the shared simulator bus, writes an image
 * file with CHexImage and starts the update with a board description. It then compares the board's
 * request log, pages and restart counts with the expected ones. The update's waits run on a
 * virtual clock, so timeouts of many seconds can be checked to the millisecond. Faults are planted
 * on the board before the update starts, to break it off at a chosen request.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "boards/firmware/heximage.h"
#include "boards/firmware/updatefirmware.h"
#include "boards/koraleb.h"
#include "boards/koralebinfo.h"
#include "platform/clock.h"
#include "platform/fileio.h"
#include "sim/simbus.h"
#include "tests/support/testenv.h"

namespace fs = std::filesystem;
using vnt::sim::SimBoard;
using vnt::sim::SimBus;

namespace {

// Global because the progress callback is a plain function that receives only the percentage.
// SetUp empties it for each test, and a test that makes several recorded updates must clear it
// between them.
std::vector<int> g_progress;
void RecordProgress(int percent)
{
    g_progress.push_back(percent);
}

// Puts the process into simulator mode for one test and takes it out again. The bus, the clock,
// the wait hook and the progress list are shared by the whole process, so anything SetUp changes
// in them must not leak into the next test.
class FirmwareUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        vnt::sim::UseSimulator(true);
        SimBus::Instance().Clear();
        vnt::sim::clock::UseVirtualTime(true);
        // The update's waits are sent to the virtual clock: they move it forward by the requested
        // time instead of blocking, so a 30-second timeout takes no real time.
        vnt::SetFirmwareUpdateWait([](std::uint32_t ms) { vnt::sim::clock::Sleep(ms); });
        g_progress.clear();
        dir_ = vnt::test::FreshDir("fwupdate");
    }
    void TearDown() override
    {
        // The hook is removed before virtual time ends, so no later update waits through a clock
        // that is switched off.
        vnt::SetFirmwareUpdateWait(nullptr);
        vnt::sim::clock::UseVirtualTime(false);
        SimBus::Instance().Clear();
        vnt::sim::UseSimulator(false);
    }

    // Logging must be on before the update starts, because the tests read the request order from
    // the board's log. The device id 7 is the same for each board; the tests that add several
    // clear the bus between them.
    std::shared_ptr<SimBoard> AddBoard(std::uint16_t type, std::uint16_t fwId, std::uint16_t fwRev)
    {
        vnt::sim::SimBoardConfig c;
        c.boardType = type;
        c.chipId = type == KORAL_EBTYPE_VANTREL05EB ? 0x7302 : (type == 4 ? 0x7302 : type);
        c.fwId = fwId;
        c.fwRev = fwRev;
        c.deviceId = 7;
        auto board = SimBus::Instance().Add(c);
        board->SetLogging(true);
        return board;
    }

    // Fills in only the type and device id, the two values the update needs to find the board. The
    // other fields keep their defaults, and the update writes into the structure, so tests make a
    // new one for each board.
    static CKoralEbInfo InfoOf(const SimBoard& b)
    {
        CKoralEbInfo info;
        info.ebType = b.BoardType();
        info.deviceId = b.Config().deviceId;
        return info;
    }

    // An image file with the given bytes; returns its path.
    std::string HexFile(const std::map<std::uint32_t, std::uint8_t>& bytes, const char* name = "fw.hex")
    {
        // The page size here need not match the board's, because the file stores addresses and not
        // pages. The map must not be empty: an empty image writes no file and returns 0, which the
        // check below reports. Files with the same name replace one another within a test.
        std::unique_ptr<CHexImage> img(CHexImage::Create(9));
        for (const auto& [a, v] : bytes)
            img->SetByte(a, v);
        const fs::path p = dir_ / name;
        EXPECT_GT(img->WriteHexFile(p.c_str()), 0);
        return p.string();
    }

    // Bytes spread over the given pages of a board with `pageSize` pages.
    static std::map<std::uint32_t, std::uint8_t> PagesData(const std::vector<int>& pages, std::uint32_t pageSize)
    {
        // Sets every fifth cell from offset 3 (3, 8, 13 and so on) and leaves the rest unset, so
        // the update has to fill the holes itself. The value depends on page and offset, which
        // exposes swapped pages: page 4 at offset 3 holds 4 * 31 + 3 = 127.
        std::map<std::uint32_t, std::uint8_t> m;
        for (int p : pages)
            for (std::uint32_t i = 3; i < pageSize; i += 5)
                m[static_cast<std::uint32_t>(p) * pageSize + i] = static_cast<std::uint8_t>(p * 31 + i);
        return m;
    }

    static std::vector<std::uint8_t> ExpectedPage(const std::map<std::uint32_t, std::uint8_t>& bytes, int page,
                                                  std::uint32_t pageSize)
    {
        // Cells the image does not name are expected as 0xFF, the value CHexImage gives for an
        // unset cell.
        std::vector<std::uint8_t> v(pageSize, 0xFF);
        for (const auto& [a, b] : bytes)
            if (a / pageSize == static_cast<std::uint32_t>(page))
                v[a % pageSize] = b;
        return v;
    }

    // The boot loader requests sent, in order (board set-up requests of the opens left out).
    static std::vector<std::uint8_t> RequestBytes(const SimBoard& b)
    {
        std::vector<std::uint8_t> out;
        // A range test is enough because the four request codes of interest lie between these two
        // bounds; reading a page and confirming a restart must stay inside for the expected
        // sequences to match.
        for (const auto& r : b.Requests())
            if (r.request >= KORAL_REQ_WRITE_FLASH_PAGE && r.request <= KORAL_REQ_RESTART)
                out.push_back(r.request);
        return out;
    }

    fs::path dir_;
};

} // namespace

struct FamilyCase {
    std::uint16_t type;
    std::uint32_t pageSize;
    // Index sent with the restart into the boot loader; the restart out of it carries 0 for each
    // family.
    std::uint16_t enterArg;
    // Value field of the first restart request.
    std::uint16_t restartValue;
    std::vector<int> pages;
    // The percentages in the order they are reported. Each finished page reports its rounded-down
    // share, so three pages give 33, 66 and 100.
    std::vector<int> progress;
};

TEST_F(FirmwareUpdate, ProgramsVerifiesAndBoardComesBackWithTheNewFirmware)
{
    // For the 05 family the list reads as 0 at the start, rounds 0 to 3 halved to 0, 0, 1 and 1,
    // then 20 + 80 / 2 = 60 after the first of two pages and 100 after the second.
    const std::vector<FamilyCase> cases = {
        {KORAL_EBTYPE_VANTREL04EB, 512, 0, 2000, {4, 5, 29}, {0, 33, 66, 100}},
        {KORAL_EBTYPE_QX6597DONGLE, 2048, 1, 5000, {6, 31}, {0, 50, 100}},
        // The 05 family reports the wait for the boot loader (round / 2) and programming from 20 up.
        {KORAL_EBTYPE_VANTREL05EB, 1024, 1, 5000, {6, 7}, {0, 0, 0, 1, 1, 60, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        SimBus::Instance().Clear();
        g_progress.clear();
        auto board = AddBoard(c.type, c.type == KORAL_EBTYPE_VANTREL05EB ? 0x0500 : 0x0400, 2);
        board->SetRestartDelay(700);
        // Set before the update, so that the board reports this id and revision once it has left
        // the loader; the enumeration at the end looks for them.
        board->SetFirmwareAfterUpdate(0x0400, 9);
        const auto bytes = PagesData(c.pages, c.pageSize);
        CKoralEbInfo info = InfoOf(*board);

        ASSERT_EQ(KoralUpdateEbFirmware(&info, HexFile(bytes).c_str(), 1, RecordProgress), KORAL_FWUPDATE_OK);

        EXPECT_EQ(board->WrittenPages(), c.pages);
        for (int p : c.pages)
            EXPECT_EQ(board->FlashPage(p), ExpectedPage(bytes, p, c.pageSize)) << "page " << p;
        EXPECT_EQ(g_progress, c.progress);
        EXPECT_EQ(info.chipId, 1) << "the opens override the chip id";
        // One restart leads into the loader and one out of it, and a single confirmation follows
        // when the board is back.
        EXPECT_EQ(board->RestartCount(), 2);
        EXPECT_EQ(board->ConfirmCount(), 1);
        EXPECT_FALSE(board->InBootLoader());

        // Requests in order: restart into the loader, each page written then read back, restart out
        // of it, confirmation once back.
        std::vector<std::uint8_t> want = {KORAL_REQ_RESTART};
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            want.push_back(KORAL_REQ_WRITE_FLASH_PAGE);
            want.push_back(KORAL_REQ_READ_FLASH_PAGE);
        }
        want.push_back(KORAL_REQ_RESTART);
        want.push_back(KORAL_REQ_CONFIRM_RESTART);
        EXPECT_EQ(RequestBytes(*board), want);
        // This is a copy of the log, and the pointers collected below point into it, so it has to
        // outlive them.
        const auto log = board->Requests();
        std::vector<const vnt::sim::LoggedRequest*> restarts;
        for (const auto& r : log)
            if (r.request == KORAL_REQ_RESTART)
                restarts.push_back(&r);
        ASSERT_EQ(restarts.size(), 2u);
        EXPECT_EQ(restarts[0]->index, c.enterArg);
        EXPECT_EQ(restarts[0]->value, c.restartValue);
        EXPECT_EQ(restarts[1]->index, 0);

        // Discovery now lists the board with its new firmware.
        CKoralEbInfo found[4];
        // Goes in as the number of entries the array can hold.
        int count = 4;
        ASSERT_EQ(KoralEnumEbs(found, &count, c.type), 1);
        EXPECT_EQ(found[0].fwId, 0x0400);
        EXPECT_EQ(found[0].fwRev, 9);
    }
}

TEST_F(FirmwareUpdate, ImageTheBoardCannotTakeIsRefusedBeforeAnythingIsSent)
{
    struct Case {
        const char* what;
        std::uint16_t type;
        std::map<std::uint32_t, std::uint8_t> bytes;
    };
    // Each image breaks the board's page range in one place. Most also hold a valid page, to show
    // that a single bad page refuses the whole image. 5 * 1024 + 1023 is the last byte of page 5,
    // directly below page 6, which the 05 family accepts in the other tests.
    const std::vector<Case> cases = {
        {"04: a record at address 0 (page 0)", KORAL_EBTYPE_VANTREL04EB, {{0x0000, 0x02}, {5 * 512, 1}}},
        {"04: page 30", KORAL_EBTYPE_VANTREL04EB, {{5 * 512, 1}, {30 * 512, 1}}},
        {"04: a page above the ones the loader has", KORAL_EBTYPE_VANTREL04EB, {{5 * 512, 1}, {40 * 512, 1}}},
        {"05: page 5", KORAL_EBTYPE_VANTREL05EB, {{5 * 1024 + 1023, 1}}},
        {"dongle: far above the flash", KORAL_EBTYPE_QX6597DONGLE, {{6 * 2048, 1}, {0x12345678, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimBus::Instance().Clear();
        auto board = AddBoard(c.type, 0x0400, 2);
        CKoralEbInfo info = InfoOf(*board);
        EXPECT_EQ(KoralUpdateEbFirmware(&info, HexFile(c.bytes).c_str(), 1, RecordProgress), KORAL_FWUPDATE_BAD_IMAGE);
        // An empty log means that the image was judged before the board was even opened, so a
        // refused image leaves the running firmware alone.
        EXPECT_TRUE(board->Requests().empty());
        EXPECT_EQ(board->RestartCount(), 0);
        EXPECT_FALSE(board->InBootLoader());
    }
    // The list is not cleared between the cases, so this one check covers them all.
    EXPECT_TRUE(g_progress.empty());
}

TEST_F(FirmwareUpdate, ArgumentAndFileErrors)
{
    auto board = AddBoard(KORAL_EBTYPE_VANTREL04EB, 0x0400, 2);
    const std::string good = HexFile(PagesData({5}, 512));
    const fs::path bad = dir_ / "bad.hex";
    // The record announces two data bytes but holds only one and no checksum, so the load returns
    // 0 and the update reports a bad file.
    ASSERT_TRUE(vnt::io::WriteFileAtomic(bad, std::string_view(":0200000412\n")));

    CKoralEbInfo info = InfoOf(*board);
    EXPECT_EQ(KoralUpdateEbFirmware(nullptr, good.c_str(), 1, nullptr), KORAL_FWUPDATE_NO_BOARD);
    EXPECT_EQ(KoralUpdateEbFirmware(&info, (dir_ / "missing.hex").c_str(), 1, nullptr), KORAL_FWUPDATE_BAD_FILE);
    EXPECT_EQ(KoralUpdateEbFirmware(&info, bad.c_str(), 1, nullptr), KORAL_FWUPDATE_BAD_FILE);
    EXPECT_EQ(KoralUpdateEbFirmware(&info, nullptr, 1, nullptr), KORAL_FWUPDATE_BAD_FILE);
    // Checked here, after the missing board and the three file errors, because each of them must
    // be found before any request goes out.
    EXPECT_TRUE(board->Requests().empty());

    CKoralEbInfo unknown = info;
    unknown.ebType = 0x1234;
    EXPECT_EQ(KoralUpdateEbFirmware(&unknown, good.c_str(), 1, nullptr), KORAL_FWUPDATE_NO_BOARD);
    CKoralEbInfo ezusb = info;
    ezusb.ebType = KORAL_EBTYPE_QX6546EB;
    // This type has no flash to program through the loader, so the call reports success without
    // restarting the board, as the count at the end confirms.
    EXPECT_EQ(KoralUpdateEbFirmware(&ezusb, good.c_str(), 1, nullptr), KORAL_FWUPDATE_OK) << "nothing to do";

    // A board that is not attached cannot be opened.
    CKoralEbInfo absent = info;
    // The only board on the bus has device id 7, so the type matches but the device does not.
    absent.deviceId = 99;
    EXPECT_EQ(KoralUpdateEbFirmware(&absent, good.c_str(), 1, nullptr), KORAL_FWUPDATE_NO_BOARD);
    EXPECT_EQ(board->RestartCount(), 0);
}

TEST_F(FirmwareUpdate, OnePageWithoutVerifySendsNoReadBack)
{
    auto board = AddBoard(KORAL_EBTYPE_VANTREL04EB, 0x0400, 2);
    const auto bytes = PagesData({5}, 512);
    CKoralEbInfo info = InfoOf(*board);
    ASSERT_EQ(KoralUpdateEbFirmware(&info, HexFile(bytes).c_str(), 0, RecordProgress), KORAL_FWUPDATE_OK);
    EXPECT_EQ(board->WrittenPages(), std::vector<int>{5});
    EXPECT_EQ(board->FlashPage(5), ExpectedPage(bytes, 5, 512));
    // With a single page there is no step between the start and 100.
    EXPECT_EQ(g_progress, (std::vector<int>{0, 100}));
    EXPECT_EQ(RequestBytes(*board), (std::vector<std::uint8_t>{KORAL_REQ_RESTART, KORAL_REQ_WRITE_FLASH_PAGE,
                                                               KORAL_REQ_RESTART, KORAL_REQ_CONFIRM_RESTART}));
}

// Covers the two waits in which a board can go missing: for the loader after the first restart,
// and for the new firmware after the second. Both end in the same result, so elapsed time and
// written pages tell them apart.
TEST_F(FirmwareUpdate, BoardThatNeverComesBackTimesOutAfterTheFamilysTime)
{
    const struct {
        std::uint16_t type;
        int page;
        bool lostAfterProgramming; // else it never comes back from the first restart
        std::uint64_t waitMs;
    } cases[] = {
        {KORAL_EBTYPE_VANTREL04EB, 5, false, 10000},
        {KORAL_EBTYPE_VANTREL05EB, 6, false, 30000},
        {KORAL_EBTYPE_QX8241DONGLE, 6, false, 15000},
        // Back after one second from the first restart, then gone for good: 1 s + 75 x 200 ms.
        {KORAL_EBTYPE_VANTREL05EB, 6, true, 1000 + 15000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        SimBus::Instance().Clear();
        auto board = AddBoard(c.type, 0x0400, 2);
        board->SetRestartDelay(1000);
        if (c.lostAfterProgramming) {
            vnt::sim::SimFault f;
            f.where = vnt::sim::FaultWhere::Control;
            f.request = KORAL_REQ_RESTART;
            // Lets the restart into the loader through and strikes at the second one, which
            // follows programming.
            f.skip = 1;
            f.action = vnt::sim::FaultAction::Unplug;
            board->AddFault(f);
        } else {
            board->SetStayAwayAfterRestart(true);
        }
        const std::string file = HexFile(PagesData({c.page}, c.type == KORAL_EBTYPE_VANTREL04EB ? 512 : 1024));
        CKoralEbInfo info = InfoOf(*board);
        // The virtual clock moves only through the waits, so the difference is exactly the time
        // the update spent waiting and can be compared for equality.
        const std::uint64_t start = vnt::sim::clock::NowMs();
        EXPECT_EQ(KoralUpdateEbFirmware(&info, file.c_str(), 1, nullptr), KORAL_FWUPDATE_NO_BOARD);
        EXPECT_EQ(vnt::sim::clock::NowMs() - start, c.waitMs);
        // In the first three cases the loader did not appear, so nothing may have been written; in
        // the last one the single page was written before the board went away.
        EXPECT_EQ(board->WrittenPages().size(), c.lostAfterProgramming ? 1u : 0u);
    }
}

TEST_F(FirmwareUpdate, FailuresWhileProgramming)
{
    const auto bytes = PagesData({4, 5, 6}, 512);
    const std::string file = HexFile(bytes);
    {
        SCOPED_TRACE("unplugged after the first page");
        auto board = AddBoard(KORAL_EBTYPE_VANTREL04EB, 0x0400, 2);
        vnt::sim::SimFault f;
        f.where = vnt::sim::FaultWhere::Control;
        f.request = KORAL_REQ_WRITE_FLASH_PAGE;
        // The first page write passes and the second one unplugs the board. Page 4 is therefore in
        // flash, progress stops at 33, and no confirmation is sent.
        f.skip = 1;
        f.action = vnt::sim::FaultAction::Unplug;
        board->AddFault(f);
        CKoralEbInfo info = InfoOf(*board);
        g_progress.clear();
        EXPECT_EQ(KoralUpdateEbFirmware(&info, file.c_str(), 1, RecordProgress), KORAL_FWUPDATE_REQUEST_FAILED);
        EXPECT_EQ(board->WrittenPages(), std::vector<int>{4});
        EXPECT_FALSE(board->IsPresent());
        EXPECT_EQ(g_progress, (std::vector<int>{0, 33}));
        EXPECT_EQ(board->ConfirmCount(), 0);
    }
    {
        SCOPED_TRACE("read-back request fails");
        // Removes the board of the previous block; the new one has the same type and device id,
        // and the update has to find the right one.
        SimBus::Instance().Clear();
        auto board = AddBoard(KORAL_EBTYPE_VANTREL04EB, 0x0400, 2);
        vnt::sim::SimFault f;
        f.where = vnt::sim::FaultWhere::Control;
        f.request = KORAL_REQ_READ_FLASH_PAGE;
        // No request is skipped, so the first read-back fails, right after page 4 was written. The
        // only restart counted is the one into the loader.
        f.action = vnt::sim::FaultAction::Error;
        board->AddFault(f);
        CKoralEbInfo info = InfoOf(*board);
        EXPECT_EQ(KoralUpdateEbFirmware(&info, file.c_str(), 1, nullptr), KORAL_FWUPDATE_REQUEST_FAILED);
        EXPECT_TRUE(board->InBootLoader()) << "a failure leaves the board where it is";
        EXPECT_EQ(board->RestartCount(), 1);
    }
    {
        SCOPED_TRACE("a flash cell that does not take the data");
        SimBus::Instance().Clear();
        auto board = AddBoard(KORAL_EBTYPE_VANTREL04EB, 0x0400, 2);
        board->SetFlashStuckLow(5, 0x80);
        CKoralEbInfo info = InfoOf(*board);
        EXPECT_EQ(KoralUpdateEbFirmware(&info, file.c_str(), 1, nullptr), KORAL_FWUPDATE_VERIFY_FAILED);
        // Each page is compared straight after it is written, so the update stops at page 5 and
        // page 6 is not touched.
        EXPECT_EQ(board->WrittenPages(), (std::vector<int>{4, 5}));
        // The same image without verification is reported written.
        SimBus::Instance().Clear();
        board = AddBoard(KORAL_EBTYPE_VANTREL04EB, 0x0400, 2);
        board->SetFlashStuckLow(5, 0x80);
        info = InfoOf(*board);
        // Without the read-back nothing compares the flash with the image, so KORAL_FWUPDATE_OK
        // then means only that the requests succeeded.
        EXPECT_EQ(KoralUpdateEbFirmware(&info, file.c_str(), 0, nullptr), KORAL_FWUPDATE_OK);
    }
}

// An update cut off while programming leaves the board in its boot loader; there it reports no
// board information (listed as a board with no chip) and the next update recovers it without
// restarting it out of the loader first.
TEST_F(FirmwareUpdate, LaterUpdateRecoversABoardLeftInItsBootLoader)
{
    const struct {
        std::uint16_t type;
        std::uint32_t pageSize;
        std::vector<int> pages;
    } cases[] = {
        {KORAL_EBTYPE_VANTREL04EB, 512, {4, 7, 12}},
        {KORAL_EBTYPE_VANTREL05EB, 1024, {6, 9, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        SimBus::Instance().Clear();
        auto board = AddBoard(c.type, 0x0400, 2);
        board->SetRestartDelay(600);
        board->SetFirmwareAfterUpdate(0x0400, 0x0C);
        const auto bytes = PagesData(c.pages, c.pageSize);
        const std::string file = HexFile(bytes);
        CKoralEbInfo info = InfoOf(*board);

        // The second page write unplugs the board, so the first attempt leaves one page programmed
        // and the board still in its loader.
        vnt::sim::SimFault pulled;
        pulled.where = vnt::sim::FaultWhere::Control;
        pulled.request = KORAL_REQ_WRITE_FLASH_PAGE;
        pulled.skip = 1;
        pulled.action = vnt::sim::FaultAction::Unplug;
        board->AddFault(pulled);
        ASSERT_EQ(KoralUpdateEbFirmware(&info, file.c_str(), 1, nullptr), KORAL_FWUPDATE_REQUEST_FAILED);
        // The fault goes before the board is plugged in again, so that the recovery below meets no
        // planned failure.
        board->ClearFaults();
        board->Plug();
        ASSERT_TRUE(board->InBootLoader());

        CKoralEbInfo listed[2];
        int count = 2;
        ASSERT_EQ(KoralEnumEbs(listed, &count, c.type), 1);
        // In the loader the board is still found by its type, but chip id and firmware id read 0.
        // A caller can tell from this that it needs an update.
        EXPECT_EQ(listed[0].chipId, 0);
        EXPECT_EQ(listed[0].fwId, 0);

        board->ClearLog();
        // The counter still includes the restart of the failed attempt, so the recovery is
        // measured from here.
        const int restarts = board->RestartCount();
        // The failed call may have changed the structure, so the second update starts from a new
        // one.
        info = InfoOf(*board);
        ASSERT_EQ(KoralUpdateEbFirmware(&info, file.c_str(), 1, nullptr), KORAL_FWUPDATE_OK);
        EXPECT_FALSE(board->InBootLoader());
        EXPECT_EQ(board->RestartCount(), restarts + 1) << "only the restart out of the loader";
        EXPECT_EQ(board->ConfirmCount(), 1);
        // The recovery programs the image from its beginning: pages are compared in full,
        // including the one the first attempt had already written.
        for (int p : c.pages)
            EXPECT_EQ(board->FlashPage(p), ExpectedPage(bytes, p, c.pageSize)) << "page " << p;
        // The count is set to the capacity again before the second call, since it is passed by
        // address.
        count = 2;
        ASSERT_EQ(KoralEnumEbs(listed, &count, c.type), 1);
        EXPECT_EQ(listed[0].fwId, 0x0400);
        EXPECT_EQ(listed[0].fwRev, 0x0C);
    }
}

TEST_F(FirmwareUpdate, BoardStillInItsBootLoaderAfterProgrammingIsAFailure)
{
    auto board = AddBoard(KORAL_EBTYPE_VANTREL05EB, 0x0500, 2);
    // The restart out of the loader is refused: the board stays in the loader, on the bus.
    vnt::sim::SimFault refused;
    refused.where = vnt::sim::FaultWhere::Control;
    refused.request = KORAL_REQ_RESTART;
    // The restart into the loader passes; the second restart request meets the fault.
    refused.skip = 1;
    board->AddFault(refused);
    CKoralEbInfo info = InfoOf(*board);
    // Being found on the bus is not enough after programming: a board that answers from its loader
    // does not count as returned, and no confirmation is sent to it.
    EXPECT_EQ(KoralUpdateEbFirmware(&info, HexFile(PagesData({6}, 1024)).c_str(), 1, nullptr), KORAL_FWUPDATE_NO_BOARD);
    EXPECT_TRUE(board->InBootLoader());
    EXPECT_EQ(board->ConfirmCount(), 0);
}

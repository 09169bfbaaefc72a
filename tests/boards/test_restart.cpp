/*
 * Takes a board through restarts in simulated time: it leaves the bus, returns after a set delay,
 * and has entered or left its boot loader on the way. An object opened before a restart is of no
 * further use, so each round deletes it, advances the clock and opens a new one. Presence, change
 * notices and the simulated board's counters confirm the steps.
 */
#include <atomic>
#include <vector>

#include "boards/koraleb.h"
#include "platform/clock.h"
#include "tests/boards/fakechip.h"
#include "tests/boards/simfixture.h"

namespace {

using vnt::sim::SimBus;
using Restart = vnt::test::SimBoardsTest;

CKoralEb* OpenOverride(CKoralEbInfo* info)
{
    return KoralOpenEb(info, 1);
}

// The sequence a firmware update runs: into the boot loader, pages written, out again, greeted.
TEST_F(Restart, BoardDropsOffComesBackWithNewFirmwareAndIsGreeted)
{
    std::atomic<int> changes{0};
    // The hook refers to a local counter, so it has to be removed before the test returns.
    vnt::sim::SetDeviceChangeHook([&] { ++changes; });
    auto b = AddBoard(0x0005, 0x6593, 4, 0x0500, 0x0010);
    b->SetRestartDelay(1000);
    b->SetFirmwareAfterUpdate(0x0500, 0x0011);
    CKoralEbInfo info;
    info.ebType = 0x0005;
    info.deviceId = 4;
    // Adding the board can already fire the hook; counting starts from here.
    changes = 0;

    CKoralEb* eb = OpenOverride(&info);
    ASSERT_NE(eb, nullptr);
    EXPECT_EQ(eb->RestartEb(1), 0);
    EXPECT_TRUE(b->InBootLoader());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(KoralIsEbPresent(&info), 0);
    // The old object's requests fail at once, and it goes without leaving anything behind.
    EXPECT_EQ(static_cast<std::uint32_t>(eb->ConfirmRestart()), vnt::usb::kErrDeviceGone);
    delete eb;
    EXPECT_EQ(SimBus::Instance().OpenHandles(), 0);

    // 999 + 1 ms reaches the 1000 ms delay exactly, so an early return would show.
    vnt::sim::clock::Advance(999);
    EXPECT_EQ(KoralIsEbPresent(&info), 0);
    vnt::sim::clock::Advance(1);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(KoralIsEbPresent(&info), 1);

    eb = OpenOverride(&info);
    ASSERT_NE(eb, nullptr);
    std::vector<std::uint8_t> page(1024, 0x5A);
    EXPECT_EQ(eb->VendorRequestOut(KORAL_REQ_WRITE_FLASH_PAGE, 6, 0, 1024, page.data()), 0);
    std::vector<std::uint8_t> back(1024);
    std::uint32_t n = 1024;
    EXPECT_EQ(eb->VendorRequestIn(KORAL_REQ_READ_FLASH_PAGE, 6, 0, &n, back.data()), 0);
    EXPECT_EQ(n, 1024u);
    EXPECT_EQ(back, page);
    EXPECT_EQ(eb->RestartEb(0), 0);
    delete eb;
    EXPECT_FALSE(b->InBootLoader());
    vnt::sim::clock::Advance(1000);

    CKoralEbInfo found;
    int count = 1;
    ASSERT_EQ(KoralEnumEbs(&found, &count, 0x0005), 1);
    EXPECT_EQ(found.fwRev, 0x0011);
    eb = OpenOverride(&info);
    ASSERT_NE(eb, nullptr);
    EXPECT_EQ(eb->ConfirmRestart(), 0);
    delete eb;
    // The failed ConfirmRestart on the lost board is not counted.
    EXPECT_EQ(b->ConfirmCount(), 1);
    EXPECT_EQ(b->WrittenPages(), std::vector<int>{6});
    // One restart went into the boot loader, one out of it.
    EXPECT_EQ(b->RestartCount(), 2);
    vnt::sim::SetDeviceChangeHook(nullptr);
}

TEST_F(Restart, FamilyArgumentsAndABoardThatStaysAway)
{
    auto b04 = AddBoard(0x7302, 0x7302, 1);
    b04->SetRestartDelay(500);
    CKoralEbInfo info;
    info.ebType = 0x7302;
    info.deviceId = 1;
    CKoralEb* eb = OpenOverride(&info);
    ASSERT_NE(eb, nullptr);
    eb->RestartEb(0);
    delete eb;
    EXPECT_TRUE(b04->InBootLoader()); // the 04 family enters and leaves with argument 0
    vnt::sim::clock::Advance(500);
    eb = OpenOverride(&info);
    ASSERT_NE(eb, nullptr);
    eb->RestartEb(0);
    delete eb;
    EXPECT_FALSE(b04->InBootLoader());

    // The second restart is already under way, so the board still returns after 500 ms; the flag
    // takes effect with the third.
    b04->SetStayAwayAfterRestart(true);
    vnt::sim::clock::Advance(500);
    eb = OpenOverride(&info);
    ASSERT_NE(eb, nullptr);
    eb->RestartEb(0);
    delete eb;
    vnt::sim::clock::Advance(60000);
    EXPECT_EQ(KoralIsEbPresent(&info), 0);
}

} // namespace

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>

#include "boards/firmware/updatefirmware.h"
#include "boards/koraleb.h"
#include "boards/koralebinfo.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "sim/ezusb/ezusbboard.h"
#include "sim/simbus.h"
#include "standin/qxezusb/qxezusb.h"

// The kit's boards behave as boards on the wire: each exchange takes a full-speed board's time, so
// a program's poll loop cannot spin, and they keep no request log, so a program polling them for
// hours does not grow. (The first test of the binary installs the kit; the next finds it.)
TEST(SimKit, KitBoardsTakeTheirTimeOnTheWireAndKeepNoLog)
{
    ::setenv("VANTREL_SIM", "7302/7302#1@0,ez6546#0", 1);
    ASSERT_TRUE(vnt::sim::InstallFromEnvironment());
    ::unsetenv("VANTREL_SIM");
    CKoralEbInfo found[4];
    int count = 4;
    ASSERT_EQ(KoralEnumEbs(found, &count, KORAL_EBTYPE_VANTREL04EB), 1);
    std::unique_ptr<CKoralEb> board(KoralOpenEb(&found[0], 0));
    ASSERT_NE(board, nullptr);
    constexpr int kExchanges = 20;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kExchanges; ++i)
        board->SetEbMode(1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, kExchanges * vnt::sim::kKitTransferTime);
    for (const auto& b : vnt::sim::SimBus::Instance().Boards())
        EXPECT_TRUE(b->Requests().empty() && b->BulkLog().empty());
    board.reset();

    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kExchanges; ++i) {
        std::uint16_t v = 0;
        ASSERT_EQ(QX6546RegAccess(&v, 0x06, 1, 0), 1);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, kExchanges * vnt::sim::kKitTransferTime);
}

// A kit board with old firmware, updated with the image shipped for its type, comes back with the
// shipped firmware, so the studio does not offer the same update again.
TEST(SimKit, KitBoardUpdatedWithTheShippedImageReportsCurrentFirmware)
{
    ::setenv("VANTREL_SIM", "7302/7302#1@0,ez6546#0", 1);
    ASSERT_TRUE(vnt::sim::InstallFromEnvironment());
    ::unsetenv("VANTREL_SIM");
    vnt::sim::clock::UseVirtualTime(true);
    vnt::SetFirmwareUpdateWait([](std::uint32_t ms) { vnt::sim::clock::Sleep(ms); });

    CKoralEbInfo found[4];
    int count = 4;
    ASSERT_EQ(KoralEnumEbs(found, &count, KORAL_EBTYPE_VANTREL04EB), 1);
    EXPECT_EQ(found[0].fwId, 0x0400);
    EXPECT_EQ(found[0].fwRev, 0);

    const auto image = vnt::paths::ShareDir() / "firmware" / "Vnt04Eb" / "vnt04eb_fwid0400.hex";
    EXPECT_EQ(KoralUpdateEbFirmware(&found[0], image.c_str(), 1, nullptr), KORAL_FWUPDATE_OK);

    count = 4;
    ASSERT_EQ(KoralEnumEbs(found, &count, KORAL_EBTYPE_VANTREL04EB), 1);
    EXPECT_EQ(found[0].fwId, 0x0400);
    EXPECT_EQ(found[0].fwRev, 1);
    vnt::SetFirmwareUpdateWait(nullptr);
    vnt::sim::clock::UseVirtualTime(false);
}

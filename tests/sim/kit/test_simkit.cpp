#include <cstdlib>
#include <gtest/gtest.h>

#include "boards/firmware/updatefirmware.h"
#include "boards/koraleb.h"
#include "boards/koralebinfo.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "sim/simbus.h"

// A kit board with old firmware, updated with the image shipped for its type, comes back with the
// shipped firmware, so the studio does not offer the same update again.
TEST(SimKit, KitBoardUpdatedWithTheShippedImageReportsCurrentFirmware)
{
    ::setenv("VANTREL_SIM", "7302/7302#1@0", 1);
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

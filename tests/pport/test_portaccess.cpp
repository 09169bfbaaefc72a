/*
 * Tests how the port library opens and closes, passes register access through, numbers its ports
 * and waits, all against simulated or deliberately broken backends. Each test installs its backend
 * before qxpportInit and removes it after the release, because the installed backend is shared by
 * the whole process. Message boxes are captured by a Script, so failures can be checked by their
 * text.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/namedlock.h"
#include "platform/userdialogs.h"
#include "simfixture.h"
#include "tests/support/testenv.h"

namespace {

using vnt::test::SimPortTest;

TEST(PortAccessClosed, ReadsZeroAndDropsWritesOutsideInitAndRelease)
{
    auto backend = std::make_shared<vnt::sim::SimPortBackend>();
    auto* lpt1 = backend->AddPort(1);
    vnt::portio::InstallBackend(backend);
    // The backend is opened directly, without qxpportInit. This shows that the library's own state
    // blocks access: the port holds 0x33, yet the library reads 0.
    backend->Open();
    lpt1->WriteData(0x33);
    EXPECT_EQ(qxpportRead(0x378), 0);
    qxpportWrite(0x378, 0x44);
    EXPECT_EQ(lpt1->data(), 0x33);

    ASSERT_EQ(qxpportInit(), 1);
    qxpportWrite(0x378, 0x44);
    // 0x37A is the control register, two above the data register at 0x378.
    qxpportWrite(0x37A, 0x02);
    EXPECT_EQ(lpt1->data(), 0x44);
    EXPECT_EQ(qxpportRead(0x378), 0x44);
    EXPECT_EQ(qxpportRead(0x37A), 0x02);
    EXPECT_EQ(qxpportRelease(), 1);

    qxpportWrite(0x378, 0x55);
    EXPECT_EQ(lpt1->data(), 0x44);
    EXPECT_EQ(qxpportRead(0x378), 0);
    EXPECT_EQ(qxpportRelease(), 1); // a second release is harmless
    vnt::portio::InstallBackend(nullptr);
}

TEST(PortAccessInit, FailsWithTheDriverMessageWhenNoPortOpens)
{
    vnt::ui::Script script;
    auto backend = std::make_shared<vnt::sim::SimPortBackend>();
    backend->AddPort(1);
    backend->openable = false;
    vnt::portio::InstallBackend(backend);
    EXPECT_EQ(qxpportInit(), 0);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Unable to load the parallel port driver!");
    EXPECT_EQ(script.shown()[0].caption, "Brelund Parallel Port Driver Error");
    qxpportRelease();

    // The ppdev backend with no device node behind the listed port fails the same way.
    const auto root = vnt::test::FreshDir("noparport");
    std::filesystem::create_directories(root / "proc/parport0");
    // 888 is 0x378 in decimal. The port is thus listed under proc, while no matching device node
    // exists under dev.
    std::ofstream(root / "proc/parport0/base-addr") << "888\n";
    vnt::portio::InstallBackend(
        vnt::portio::MakePpdevBackend((root / "proc").string(), (root / "dev/parport").string()));
    script.Clear();
    EXPECT_EQ(qxpportInit(), 0);
    EXPECT_EQ(script.Messages(), QStringList{"Unable to load the parallel port driver!"});
    qxpportRelease();
    vnt::portio::InstallBackend(nullptr);
}

TEST(PortAccessInit, RefusesWhileAnotherHolderHasTheGuard)
{
    vnt::ui::Script script;
    auto backend = std::make_shared<vnt::sim::SimPortBackend>();
    backend->AddPort(1);
    vnt::portio::InstallBackend(backend);
    {
        // The name has to equal the one qxpportInit claims, or start-up would succeed here. The
        // lock is freed when this block ends.
        vnt::NamedLock other("Brelund parallel port utility DLL");
        ASSERT_TRUE(other.TryClaim());
        EXPECT_EQ(qxpportInit(), 0);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(script.shown()[0].text.startsWith("The parallel port DLL is already in use in\nanother"));
    }
    // Once the other holder is gone (even by a crash, the kernel frees the lock) start-up works.
    EXPECT_EQ(qxpportInit(), 1);
    EXPECT_EQ(qxpportRelease(), 1);
    vnt::portio::InstallBackend(nullptr);
}

TEST(PortList, CountsAtLeastOneAndKeepsTheChoiceOnABadNumber)
{
    for (int count : {1, 2, 3}) {
        auto backend = std::make_shared<vnt::sim::SimPortBackend>();
        for (int n = 1; n <= count; ++n)
            backend->AddPort(n);
        vnt::portio::InstallBackend(backend);
        ASSERT_EQ(qxpportInit(), 1);
        // The base address call also selects the port, so the order matters: once port 2 is
        // chosen, the invalid numbers 0 and count + 1 still give 0x278. With a single port, asking
        // for number 2 leaves port 1 at 0x378.
        EXPECT_EQ(qxpportGetNumParPorts(), count);
        EXPECT_EQ(qxpportGetParPortBaseAdr(1), 0x378);
        if (count >= 2) {
            EXPECT_EQ(qxpportGetParPortBaseAdr(2), 0x278);
            EXPECT_EQ(qxpportGetParPortBaseAdr(0), 0x278);
            EXPECT_EQ(qxpportGetParPortBaseAdr(count + 1), 0x278);
        } else {
            EXPECT_EQ(qxpportGetParPortBaseAdr(2), 0x378);
        }
        qxpportRelease();
    }
    vnt::portio::InstallBackend(nullptr);
}

TEST_F(SimPortTest, WaitAtLeastFollowsTheCounter)
{
    auto& time = backend->VirtualTime();
    const std::int64_t t0 = time.Now();
    qxpportWaitAtLeast(0);
    EXPECT_EQ(time.Now(), t0);
    // One unit of waiting is 1000 units of the virtual clock, so 300 must advance it by at least
    // 300000 and overshoot by less than one unit.
    qxpportWaitAtLeast(300);
    EXPECT_GE(time.Now() - t0, 300000);
    EXPECT_LT(time.Now() - t0, 301000);
}

TEST(WaitAtLeast, ReturnsAtOnceWithoutACounter)
{
    auto backend = std::make_shared<vnt::sim::SimPortBackend>();
    backend->AddPort(1);
    // A frequency of zero stands for a machine without a counter; the wait must then return
    // instead of looping on a clock it cannot convert.
    backend->VirtualTime().SetFrequency(0);
    vnt::portio::InstallBackend(backend);
    ASSERT_EQ(qxpportInit(), 1);
    const std::int64_t t0 = backend->VirtualTime().Now();
    qxpportWaitAtLeast(1000000);
    EXPECT_EQ(backend->VirtualTime().Now(), t0);
    qxpportRelease();
    vnt::portio::InstallBackend(nullptr);
}

} // namespace

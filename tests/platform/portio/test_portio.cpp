/*
 * Checks how parallel ports are found, addressed and described. A ppdev backend is pointed at a
 * made-up directory tree, absolute I/O addresses are routed to the ports of a simulated backend,
 * and kit texts are parsed into port configurations. Each test builds its own directory, backend
 * or list, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/portio/parallelport.h"
#include "sim/pport/simpport.h"
#include "tests/support/testenv.h"

namespace {

using vnt::portio::MakePpdevBackend;

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    // An output stream creates no directories, so they are made first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(Ppdev, PortsThatCannotBeOpenedLeaveTheBackendClosed)
{
    const auto root = vnt::test::FreshDir("ppdev");
    // A base address the kernel lists but no device node to open, and a port without a base.
    WriteText(root / "proc/parport0/base-addr", "888\t1912\n");
    WriteText(root / "proc/parport1/base-addr", "garbage\n");
    // The first base parses (888 is 0x378), so opening must fail for want of the device node.
    auto backend = MakePpdevBackend((root / "proc").string(), (root / "dev/parport").string());
    EXPECT_FALSE(backend->Open());
    EXPECT_FALSE(backend->IsOpen());
    EXPECT_TRUE(backend->Ports().empty());

    auto none = MakePpdevBackend((root / "nothing").string(), (root / "dev/parport").string());
    EXPECT_FALSE(none->Open());
}

TEST(PortAddresses, MapToTheRegistersOfTheirPort)
{
    // The ports start at 0x378 and 0x278, with data at offset 0, status at 1 and control at 2.
    // Thus 0x27A is LPT2's control register, and 0x300, which belongs to neither port, reads as
    // 0xFF.
    vnt::sim::SimPortBackend backend;
    auto* lpt1 = backend.AddPort(1);
    auto* lpt2 = backend.AddPort(2);
    ASSERT_TRUE(backend.Open());
    vnt::portio::WriteAddress(backend, 0x378, 0x5A);
    vnt::portio::WriteAddress(backend, 0x27A, 0x04);
    vnt::portio::WriteAddress(backend, 0x379, 0x11); // status is read-only
    vnt::portio::WriteAddress(backend, 0x37B, 0x22); // no register there
    EXPECT_EQ(lpt1->data(), 0x5A);
    EXPECT_EQ(lpt1->control(), 0x00);
    EXPECT_EQ(lpt2->control(), 0x04);
    EXPECT_EQ(vnt::portio::ReadAddress(backend, 0x378), 0x5A);
    EXPECT_EQ(vnt::portio::ReadAddress(backend, 0x27A), 0x04);
    EXPECT_EQ(vnt::portio::ReadAddress(backend, 0x300), 0xFF);
    // Without a chip, the status lines float high.
    EXPECT_EQ(vnt::portio::ReadAddress(backend, 0x379) & 0x20, 0x20);
    lpt1->StickStatusBit(0x20, false);
    EXPECT_EQ(vnt::portio::ReadAddress(backend, 0x379) & 0x20, 0x00);
}

TEST(PortKit, NamesParallelPortsAndTheirChips)
{
    std::vector<vnt::sim::SimPportConfig> ports;
    // Entries that are not parallel ports are skipped. A plain "lpt1" carries a QX9345, and "/-"
    // leaves the port empty.
    ASSERT_TRUE(vnt::sim::ParsePportKit("7302,lpt1,lpt2/-,ez6546#0,lpt3/9345", &ports));
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].lpt, 1);
    EXPECT_TRUE(ports[0].qx9345);
    EXPECT_EQ(ports[1].lpt, 2);
    EXPECT_FALSE(ports[1].qx9345);
    EXPECT_EQ(ports[2].lpt, 3);
    ASSERT_TRUE(vnt::sim::ParsePportKit("demo", &ports));
    EXPECT_EQ(ports.size(), 1u);
    for (const char* bad : {"lpt4", "lpt", "lpt1/9999", "lpt12"})
        EXPECT_FALSE(vnt::sim::ParsePportKit(bad, &ports)) << bad;
}

} // namespace

// The tests' standard register set-up over a transmitter's block: the receiver registers the
// transmitters lack are not written, and the order is the transmitters' own.
#include <gtest/gtest.h>

#include <string>

#include "platform/fileio.h"
#include "plugins/subghz/ui/packettests/packettestcalc.h"
#include "plugins/subghz/ui/simpletests/simpletestregisters.h"
#include "plugins/transmitter/core/profile/txprofiles.h"

namespace {

namespace reg = vnt::rf::reg;

std::string Addresses(const vnt::simpletest::RegisterWrites& w)
{
    std::string s;
    for (const auto& [address, value] : w) {
        (void)value;
        s += vnt::io::CFormat("%02X ", address);
    }
    return s;
}

TEST(TxSetup, PacketAndSimpleTxOrder)
{
    const auto& p = *vnt::transmitter::GetTransmitterProfile(0x7372);
    vnt::rf::RegisterBlock b = vnt::transmitter::MakeInitialRegisterBlock(p);
    b.value[reg::MDMCFG2] = 0x13;
    b.value[reg::MDMCFG1] = 0x42;
    b.value[reg::DEVIATN] = 0x44;

    // Packet TX: the panel's MDMCFG2 and MDMCFG1 bits merged, PKTCTRL0, IOCFG0, PKTLEN after FREND0.
    const auto packet = vnt::pkt::PacketTestSetup(b.value, p.blockAddress.data(), 0x03, 0x20,
                                                  {{0x08, 0x05}, {0x02, 0x06}, {0x06, 0xFF}});
    EXPECT_EQ(Addresses(packet), "0C 0D 0E 0F 10 11 12 13 14 0A 15 22 08 02 06 18 23 24 26 29 2C 2D 2E 03 ");
    EXPECT_EQ(packet[6].second, 0x13);
    EXPECT_EQ(packet[7].second, 0x22);

    // Simple TX: its own MDMCFG2 bits and DEVIATN, PKTCTRL0, IOCFG0, IOCFG1 after FREND0.
    vnt::simpletest::StandardSetup setup;
    setup.mdmcfg2 = 0x10 | 0x30;
    setup.mdmcfg1 = b.value[reg::MDMCFG1];
    setup.deviatn = 0x00;
    setup.ownRegisters = {{0x08, 0x22}, {0x02, 0x2E}, {0x01, 0x0B}};
    setup.fifothr = true;
    const auto simple = vnt::simpletest::StandardSetupWrites(b.value, p.blockAddress.data(), setup);
    EXPECT_EQ(Addresses(simple), "0C 0D 0E 0F 10 11 12 13 14 0A 15 22 08 02 01 18 23 24 26 29 2C 2D 2E 03 ");
}

} // namespace

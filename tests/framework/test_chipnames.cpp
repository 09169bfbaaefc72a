#include <gtest/gtest.h>
#include <string>

#include "framework/chipnames.h"

TEST(ChipNames, LookupByExactId)
{
    struct Case {
        std::uint32_t id;
        const char* shortName;
        const char* longName;
    } cases[] = {
        {0x7302, "QX7302", "Brelund QX7302 general 2.4 GHz RF Transceiver"},
        {0x8209, "QX8203E", "Brelund QX8203E general 465 MHz - 510 MHz and 950 MHz - 960 MHz RF Transceiver"},
        {0x6541, "QX6541", "Brelund QX6541 8051 MCU / QX6592 2.4 GHz IEEE 802.15.4 RF Transceiver"},
        {0x8257, "QX8257", "Brelund QX8257 general 280 MHz - 1 GHz GHz RF Transmitter"},
        {0, "No chip", "No chip"},
        {0x8217, "Unknown Chip", "Unknown Chip"},
        {0x7303, "Unknown Chip", "Unknown Chip"},
        {0x17302, "Unknown Chip", "Unknown Chip"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GetChipName(c.id, false), c.shortName) << std::hex << c.id;
        EXPECT_STREQ(GetChipName(c.id, true), c.longName) << std::hex << c.id;
    }
}

TEST(ChipNames, EveryListedIdSpellsItsModelExceptQX8203E)
{
    const std::uint32_t ids[] = {0x6541, 0x6542, 0x6546, 0x6549, 0x6559, 0x6583, 0x6586, 0x6592, 0x6593, 0x6597, 0x7302,
                                 0x7306, 0x7318, 0x7319, 0x7372, 0x8203, 0x8214, 0x8238, 0x8241, 0x8255, 0x8257};
    for (std::uint32_t id : ids) {
        char expect[16];
        std::snprintf(expect, sizeof expect, "QX%04X", id);
        EXPECT_STREQ(GetChipName(id, false), expect);
        EXPECT_EQ(std::string(GetChipName(id, true)).find(std::string("Brelund ") + expect), 0u);
    }
}

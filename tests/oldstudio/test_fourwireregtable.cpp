// The four-wire register views' class table: Update buttons to addresses, every button and edit
// of a form on its own register, start values, and the Read and Diagnose listings.
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <vector>

#include "oldstudio/views/fourwireregtable.h"

using namespace vnt::old;

// Checks the constant tables behind the register views without opening a window or a chip. The
// first test ties button ids, edits and addresses together for three chips, and the second feeds
// made-up register values to the listing functions and compares the text. Those values are derived
// from the address, so a row that shows the wrong register is visible at once.
TEST(OldStudioFourWireRegTable, UpdateButtonsAddressTheirRows)
{
    // The ids form separate runs, and the cases sit at their ends: 1179 + 11 = 1190 gives 0x0B,
    // 1224 + 20 = 1244 gives 0x20, and 1251 + 6 = 1257 gives 0x27.
    const std::pair<int, int> cases[] = {{1179, 0x00}, {1190, 0x0B}, {1224, 0x0C}, {1244, 0x20},
                                         {1251, 0x21}, {1256, 0x26}, {1257, 0x27}};
    for (auto [id, address] : cases)
        EXPECT_EQ(UpdateButtonAddress(id), address) << id;
    for (FourWireChip chip : {FourWireChip::QX9356, FourWireChip::QX9361, FourWireChip::QX9383}) {
        const FourWireRegClass& c = FourWireRegisterClass(chip);
        std::set<int> edits;
        for (const FourWireRegRow& r : c.rows) {
            EXPECT_EQ(UpdateButtonAddress(r.button), r.address) << r.label;
            // Slots are indexed by address, so an address at or above the slot count would fall
            // outside them.
            EXPECT_LT(r.address, c.slots);
            edits.insert(r.edit);
        }
        EXPECT_EQ(edits.size(), c.rows.size()); // no edit serves two registers
    }
    EXPECT_EQ(FourWireRegisterClass(FourWireChip::QX9356).rows.size(), 40u);
    EXPECT_EQ(FourWireRegisterClass(FourWireChip::QX9383).rows.size(), 28u);
    // More slots than rows: the highest address is 0x28, or 40, and addresses without a row still
    // take a slot.
    EXPECT_EQ(FourWireRegisterClass(FourWireChip::QX9383).slots, 41);
    // 0x27 is 10 0111 in binary, so bits 4 and 3 are masked off.
    EXPECT_EQ(FourWireRegisterClass(FourWireChip::QX9361).filterMask & 0x3F, 0x27u);
    EXPECT_EQ(FourWireRegisterClass(FourWireChip::QX9356).filterMask & 0x3F, 0x3Fu);
    EXPECT_EQ(std::vector<std::uint8_t>(FourWireRegisterClass(FourWireChip::QX9383).testStart.begin(),
                                        FourWireRegisterClass(FourWireChip::QX9383).testStart.end()),
              (std::vector<std::uint8_t>{0x4D, 0x10, 0x06, 0x00, 0x40, 0x15}));
}

TEST(OldStudioFourWireRegTable, ListingsNameTheRegistersRead)
{
    // Each value is 0xA0 plus its address, so row 1B must show BB.
    std::vector<std::uint32_t> values(41);
    std::iota(values.begin(), values.end(), 0xA0u);

    const std::string transceiver = ReadListing(FourWireRegisterClass(FourWireChip::QX9361), values);
    EXPECT_EQ(transceiver.substr(0, 31), "Adr\tData\tRegister\n00\tA0\tMAIN\n01");
    EXPECT_NE(transceiver.find("\n1B\tBB\tCALIBRATION\n"), std::string::npos);
    EXPECT_TRUE(transceiver.ends_with("\n26\tC6\tTEST6\n27\tC7\tTEST7")); // no line end after the last
    // The header and 39 of the 40 rows end in a line feed.
    EXPECT_EQ(std::count(transceiver.begin(), transceiver.end(), '\n'), 40);

    const std::string transmitter = ReadListing(FourWireRegisterClass(FourWireChip::QX9383), values);
    EXPECT_EQ(std::count(transmitter.begin(), transmitter.end(), '\n'), 29); // header and 28 lines
    EXPECT_TRUE(transmitter.ends_with("\n25\tC5\tTEST5\n28\tC8\tTEST_NFC\n"));
    EXPECT_EQ(transmitter.find("\n26\t"), std::string::npos); // the TEST_NFC edit's register is not listed
    EXPECT_EQ(transmitter.find("\n03\t"), std::string::npos);

    // Index 0 stands for address 0x40, so address 0x42 shows 12.
    std::array<std::uint32_t, kFourWireStatusCount> status{};
    std::iota(status.begin(), status.end(), 0x10u);
    const std::string diag = DiagnoseListing(FourWireRegisterClass(FourWireChip::QX9356), status);
    EXPECT_EQ(std::count(diag.begin(), diag.end(), '\n'), 13);
    EXPECT_NE(diag.find("\n42\t12\tRSS\n43\t13\tAFC\n44\t14\tGAUSS_FILTER\n"), std::string::npos);
    EXPECT_TRUE(diag.ends_with("\n4B\t1B\tSTATUS7\n"));
    // Rows skipped between 41 and 45 must not shift the data: 45 still shows 15.
    EXPECT_EQ(DiagnoseListing(FourWireRegisterClass(FourWireChip::QX9383), status),
              "Adr\tData\tRegister\n40\t10\tSTATUS\n41\t11\tRESET_DONE\n45\t15\tSTATUS1\n46\t16\tSTATUS2\n"
              "47\t17\tSTATUS3\n");
}

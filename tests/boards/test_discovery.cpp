#include <cstring>

#include "boards/koraleb.h"
#include "tests/boards/simfixture.h"

namespace {

using Discovery = vnt::test::SimBoardsTest;

TEST_F(Discovery, FindsBoardsInTableOrderWithTheirBoardInformation)
{
    AddBoard(0x8241, 0x8241, 3, 0x0500, 7);
    AddBoard(0x7302, 0x7302, 1, 0x0400, 0x12);
    AddBoard(0x0005, 0x6593, 2, 0x0500, 4);
    CKoralEbInfo infos[16];
    int count = 16;
    ASSERT_EQ(KoralEnumEbs(infos, &count, KORAL_EBTYPE_ALL), 1);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(infos[0].ebType, 0x7302);
    EXPECT_STREQ(infos[0].ebName, "Vantrel04EB");
    EXPECT_EQ(infos[0].chipId, 0x7302);
    EXPECT_EQ(infos[0].fwId, 0x0400);
    EXPECT_EQ(infos[0].fwRev, 0x12);
    EXPECT_EQ(infos[0].deviceId, 1);
    EXPECT_STREQ(infos[0].chipName, "QX7302");
    EXPECT_STREQ(infos[0].usbString, "Vantrel04EB");
    EXPECT_EQ(infos[1].ebType, 0x0005);
    EXPECT_EQ(infos[1].chipId, 0x6593);
    EXPECT_EQ(infos[2].ebType, 0x8241);
    EXPECT_EQ(infos[2].fwRev, 7);
}

TEST_F(Discovery, OpensABoardAndClaimsIt)
{
    AddBoard(0x7302, 0x7302, 1);
    CKoralEbInfo info;
    int count = 1;
    ASSERT_EQ(KoralEnumEbs(&info, &count, 0x7302), 1);
    CKoralEb* board = KoralOpenEb(&info, 0);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetEbType(), 0x7302);
    EXPECT_EQ(KoralOpenEb(&info, 0), nullptr);
    delete board;
    board = KoralOpenEb(&info, 0);
    EXPECT_NE(board, nullptr);
    delete board;
}

}  // namespace

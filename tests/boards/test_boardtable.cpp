/*
 * Checks how table text becomes pairs of board type and USB id, how a user's boards.tsv extends
 * the shipped pairs, and that the libusb backend lists nothing when no board is attached. The
 * table in use changes only on ReloadBoardTable, so the file is written or removed first and the
 * table reloaded after.
 */
#include <fstream>

#include "boards/koraleb.h"
#include "platform/paths.h"
#include "platform/usb/boardtable.h"
#include "tests/boards/simfixture.h"

namespace {

using vnt::usb::BoardIdRow;
using vnt::usb::UsbId;

TEST(BoardTable, ParsesRowsAndSkipsTheRest)
{
    // Three rows are dropped: one lacks its third column, "zz" is not hexadecimal and 12345
    // exceeds 16 bits. A 0x prefix, CR LF and a missing final line break are accepted.
    const auto rows = vnt::usb::ParseBoardTable("# comment\r\n"
                                                "7302\t5654\t7302\r\n"
                                                "0x0005 0x1D6B 0X00a1   # trailing comment\n"
                                                "\n"
                                                "8241\t5654\n"
                                                "zz\t1\t2\n"
                                                "12345\t1\t2\n"
                                                "6597\t5654\t6597");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].boardType, 0x7302);
    EXPECT_EQ(rows[0].id, (UsbId{0x5654, 0x7302}));
    EXPECT_EQ(rows[1].boardType, 0x0005);
    EXPECT_EQ(rows[1].id, (UsbId{0x1D6B, 0x00A1}));
    EXPECT_EQ(rows[2].boardType, 0x6597);
}

class UserBoardTable : public vnt::test::SimBoardsTest {
protected:
    void TearDown() override
    {
        // Without both steps the user rows would reach later tests.
        std::filesystem::remove(vnt::paths::DataDir() / "boards.tsv");
        vnt::usb::ReloadBoardTable();
        SimBoardsTest::TearDown();
    }
};

TEST_F(UserBoardTable, UserRowsAddBoardsToTheShippedOnes)
{
    vnt::usb::ReloadBoardTable();
    EXPECT_EQ(vnt::usb::IdsOfBoardType(0x7302), (std::vector<UsbId>{{0x5654, 0x7302}}));
    std::filesystem::create_directories(vnt::paths::DataDir());
    std::ofstream(vnt::paths::DataDir() / "boards.tsv") << "7302\t1234\t5678\n7302\t5654\t7302\n";
    vnt::usb::ReloadBoardTable();
    // Shipped ids come first, and the user row repeating one adds no duplicate.
    EXPECT_EQ(vnt::usb::IdsOfBoardType(0x7302), (std::vector<UsbId>{{0x5654, 0x7302}, {0x1234, 0x5678}}));

    vnt::sim::SimBoardConfig c;
    c.boardType = 0x7302;
    c.deviceId = 8;
    c.id = {0x1234, 0x5678};
    vnt::sim::SimBus::Instance().Add(c);
    CKoralEbInfo info;
    int count = 1;
    // The board is found by an id that just the user file lists.
    ASSERT_EQ(KoralEnumEbs(&info, &count, 0x7302), 1);
    EXPECT_EQ(info.deviceId, 8);
}

TEST(LibusbBackend, EnumeratesWithoutError)
{
    // No board is attached here: the list builds and is empty.
    auto list = vnt::usb::LibusbBackend().CreateDeviceList(vnt::usb::IdsOfBoardType(0x7302));
    if (!list)
        GTEST_SKIP() << "no USB subsystem";
    EXPECT_EQ(list->Open(0), nullptr);
    CKoralEbInfo info;
    int count = 1;
    EXPECT_EQ(KoralEnumEbs(&info, &count, KORAL_EBTYPE_ALL), 0);
    EXPECT_EQ(count, 0);
}

} // namespace

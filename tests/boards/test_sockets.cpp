/*
 * Checks the exact bytes the board object sends over its bus and what it makes of the replies. The
 * simulated board logs control requests, and the fixture filters that log into sent items and
 * reply polls. An item is a chain of messages, each led by its length, with a 0 at the end: {2,
 * 0x42, 0, 3, 0x43, 0, 0, 0} holds a message of two bytes and one of three. Opening a board
 * already sends items, so tests of later calls clear the log first.
 */
#include <string>
#include <vector>

#include "boards/koraleb.h"
#include "tests/boards/fakechip.h"
#include "tests/boards/simfixture.h"

namespace {

using vnt::sim::FaultAction;
using vnt::sim::FaultWhere;
using vnt::sim::SimBus;
using Bytes = std::vector<std::uint8_t>;

class Board04 : public vnt::test::SimBoardsTest {
protected:
    CVantrel04Eb* Open(std::uint16_t type, std::uint16_t chip, std::uint16_t did = 1)
    {
        board_ = AddBoard(type, chip, did);
        CKoralEbInfo info;
        info.ebType = type;
        info.deviceId = did;
        info.chipId = chip;
        // The cast gives null for another board class, so the callers' null check covers the type
        // as well.
        eb_ = dynamic_cast<CVantrel04Eb*>(KoralOpenEb(&info, 0));
        return eb_;
    }
    void TearDown() override
    {
        delete eb_;
        SimBoardsTest::TearDown();
    }
    // Data of the bus transfers (0xC8, wIndex 2) sent since the log was cleared.
    std::vector<Bytes> BusItems() const
    {
        std::vector<Bytes> out;
        for (const auto& r : board_->Requests())
            if (r.request == 0xC8 && r.index == 2 && r.value == 0)
                out.push_back(r.data);
        return out;
    }
    int Polls() const
    {
        int n = 0;
        for (const auto& r : board_->Requests())
            n += r.request == 0xC7 && r.index == 2 && r.value == 0 && r.length == 6;
        return n;
    }
    std::shared_ptr<vnt::sim::SimBoard> board_;
    CVantrel04Eb* eb_ = nullptr;
};

TEST_F(Board04, OpeningSetsUpTheSixSockets)
{
    ASSERT_NE(Open(0x7302, 0x7302), nullptr);
    // Socket 3 is at 0xDC, outside the regular step of 2, so the addresses are a table.
    const std::uint8_t address[] = {0xD0, 0xD2, 0xDC, 0xD6, 0xD8, 0xDA};
    std::vector<Bytes> want;
    for (int s = 1; s <= 6; ++s) {
        // Selecting sends the socket number with bit 3 set: socket 1 gives 9, socket 6 gives 14.
        want.push_back({4, 0x40, 2, 0xB9, static_cast<std::uint8_t>(s | 8), 4, 0x40, 6, 0, 0, 0});
        want.push_back({4, address[s - 1], 2, 0, 0, 0});
        want.push_back({4, address[s - 1], 6, 0xFF, 0xF6, 0});
    }
    want.push_back({4, 0x40, 2, 0xB9, 9, 4, 0x40, 6, 0, 0, 0});
    EXPECT_EQ(BusItems(), want);
    EXPECT_EQ(eb_->GetSelectedSocket(), 1);
    EXPECT_EQ(eb_->GetSpiSpeed(), 0);
}

TEST_F(Board04, SocketConfigurationByChip)
{
    struct Case {
        std::uint16_t type, chip;
        std::uint8_t config;
    };
    // Among these cases the chip matters only for type 0x7302: 0x6592 gives 0xBA there but 0xB9 on
    // type 0x6583.
    const Case cases[] = {
        {0x7302, 0x7302, 0xB9}, {0x7302, 0x8257, 0xB9}, {0x7302, 0x6583, 0x85}, {0x7302, 0x6549, 0x85},
        {0x7302, 0x6592, 0xBA}, {0x7302, 0x1234, 0x00}, // a chip the board has no setting for: 0
        {0x0004, 0x1234, 0xB9}, {0x6583, 0x6592, 0xB9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.type << "/" << c.chip);
        ASSERT_NE(Open(c.type, c.chip), nullptr);
        for (int s = 1; s <= 6; ++s)
            EXPECT_EQ(eb_->GetSocketConfigByte(s), c.config);
        ASSERT_FALSE(BusItems().empty());
        EXPECT_EQ(BusItems().front()[3], c.config);
        delete eb_;
        eb_ = nullptr;
        SimBus::Instance().Clear();
    }
}

TEST_F(Board04, SocketOperationsWireForm)
{
    ASSERT_NE(Open(0x7302, 0x7302), nullptr);
    board_->ClearLog();
    eb_->SelectSocket(1); // already selected
    eb_->SelectSocket(0);
    eb_->SelectSocket(7);
    EXPECT_TRUE(BusItems().empty());

    eb_->SelectSocket(3);
    eb_->SetSocketConfig(0x5A);
    // Word bits 0-7 are port A; 9-11, 16 and 19-20 are port B bits 0-2, 3 and 4-5.
    eb_->SetSocketPins(0x1912A5);
    eb_->SetSocketPinDirections(0x000200);
    eb_->SetIoDirection(0x1234);
    eb_->SetIoOutputs(0xABCD);
    // Bits 9, 16, 19 and 20 of 0x1912A5 give port B 0x01 + 0x08 + 0x10 + 0x20 = 0x39; bit 12 goes
    // nowhere. The configuration byte and both directions are sent inverted: 0x5A as 0xA5, bit 9
    // as 0xFE, 0x1234 as 0xEDCB with the low byte first. Outputs are not inverted.
    const std::vector<Bytes> want = {
        {4, 0x40, 2, 0xB9, 11, 4, 0x40, 6, 0, 0, 0},
        {3, 0x40, 6, 0xA5, 0},
        {4, 0xDC, 2, 0xA5, 0x39, 0},
        {4, 0xDC, 6, 0xFF, 0xFE, 0},
        {4, 0x42, 6, 0xCB, 0xED, 0},
        {4, 0x42, 2, 0xCD, 0xAB, 0},
    };
    EXPECT_EQ(BusItems(), want);
    EXPECT_EQ(eb_->GetSocketConfigByte(3), 0x5A);
    EXPECT_EQ(eb_->GetSelectedSocket(), 3);
}

TEST_F(Board04, BusReadsTakeTheFirstDataByteFromTheReply)
{
    ASSERT_NE(Open(0x7302, 0x7302), nullptr);
    board_->SetExpanderInputs(0x42, 0x34, 0x12);
    board_->SetExpanderInputs(0xD0, 0xA5, 0x3F);
    board_->SetBusBusyPolls(3);
    board_->ClearLog();
    // The reply has room for one data byte; the second reads as 0.
    EXPECT_EQ(eb_->GetIoInputs(), 0x0034);
    // Three busy answers, then the one that succeeds.
    EXPECT_EQ(Polls(), 4);
    EXPECT_EQ(BusItems(), (std::vector<Bytes>{{2, 0x42, 0, 3, 0x43, 0, 0, 0}}));
    board_->ClearLog();
    EXPECT_EQ(eb_->GetSocketPins(), 0xA5u);
    EXPECT_EQ(BusItems(), (std::vector<Bytes>{{2, 0xD0, 0, 3, 0xD1, 0, 0, 0}}));
}

TEST_F(Board04, BusReadPollIsBoundedAndEndsWhenTheBoardGoes)
{
    ASSERT_NE(Open(0x7302, 0x7302), nullptr);
    board_->SetExpanderInputs(0x42, 0x34, 0x12);
    // With -1 the board stays busy, so only the limit ends the loop and the result is 0.
    board_->SetBusBusyPolls(-1);
    board_->ClearLog();
    EXPECT_EQ(eb_->GetIoInputs(), 0);
    EXPECT_EQ(Polls(), CVantrel04Eb::kBusPollLimit);

    board_->ClearLog();
    // The board is still set to busy, so a loop that missed the loss would go on to the limit.
    board_->AddFault({FaultWhere::Control, 0xC7, 1, 1, FaultAction::Unplug, 0});
    EXPECT_EQ(eb_->GetSocketPins(), 0u);
    EXPECT_EQ(Polls(), 1); // the second poll found the board gone
    EXPECT_TRUE(eb_->DeviceLost());
    EXPECT_EQ(eb_->GetIoInputs(), 0);
}

} // namespace

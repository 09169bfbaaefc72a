// The debug channel of the SoC chips: board mode, the stream requests, the record stream with its
// time extension, and programming the flash only when it differs.
#include <gtest/gtest.h>

#include "boards/firmware/heximage.h"
#include "platform/clock.h"
#include "tests/boards/debug2/soc2fixture.h"
#include "tests/boards/vtableslot.h"

namespace vnt::test {
namespace {

std::vector<std::uint8_t> Timed(std::uint32_t t, std::vector<std::uint8_t> data)
{
    std::vector<std::uint8_t> body(4 + data.size());
    for (int i = 0; i < 4; ++i)
        body[i] = static_cast<std::uint8_t>(t >> (8 * i));
    std::copy(data.begin(), data.end(), body.begin() + 4);
    return sim::SimSoc2::Record(0, body);
}

std::uint64_t TimeOf(const std::uint8_t* d)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | d[i];
    return v;
}

class ChannelTest : public Soc2Test {
protected:
    void SetUp() override
    {
        Soc2Test::SetUp();
        b_ = Open();
        ASSERT_EQ(b_.chip->SetModeAndWait(3), 1);
        ASSERT_EQ(b_.chip->Start(0x05, 64), 1);
    }
    int Read() { return b_.chip->ReadRecord(&type_, &length_, data_.data(), 10); }
    Soc2Board b_;
    std::uint8_t type_ = 0xFF;
    std::uint32_t length_ = 0;
    std::vector<std::uint8_t> data_ = std::vector<std::uint8_t>(5000);
};

TEST_F(ChannelTest, StartSendsItsParameterThenTheStartRequest)
{
    EXPECT_EQ(b_.sim->Mode(), 3u);
    EXPECT_EQ(b_.soc->StreamConfig(1), std::vector<std::uint8_t>{0x05});
    EXPECT_EQ(b_.soc->StreamStarts(), 1);
    EXPECT_TRUE(b_.soc->Streaming());
    const std::uint8_t cfg[3] = {1, 2, 3};
    EXPECT_EQ(b_.chip->Configure(7, cfg, 3), 1);
    EXPECT_EQ(b_.soc->StreamConfig(7), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(b_.chip->Stop(), 1);
    EXPECT_FALSE(b_.soc->Streaming());
    b_.sim->AddFault({sim::FaultWhere::Control, 0xD1, 0, 1, sim::FaultAction::Error, usb::kErrRequestFailed});
    EXPECT_EQ(b_.chip->Stop(), 0);
}

TEST_F(ChannelTest, RecordsAreDecodedWithTheirTimeExtended)
{
    auto bytes = Timed(0x11223344, {1, 2, 3, 4, 5, 6});
    const auto raw = sim::SimSoc2::Record(5, {0xAB, 0xCD});
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    b_.soc->QueueRecordBytes(bytes);
    ASSERT_EQ(Read(), KORAL_RECORD_OK);
    EXPECT_EQ(type_, 0);
    ASSERT_EQ(length_, 14u);
    EXPECT_EQ(TimeOf(data_.data()), 0x11223344u);
    EXPECT_EQ(std::vector<std::uint8_t>(data_.begin() + 8, data_.begin() + 14),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    // The second record was read with the first: no pipe read for it.
    const auto reads = b_.sim->BulkLog().size();
    ASSERT_EQ(Read(), KORAL_RECORD_OK);
    EXPECT_EQ(b_.sim->BulkLog().size(), reads);
    EXPECT_EQ(type_, 5);
    EXPECT_EQ(length_, 2u);
    EXPECT_EQ(data_[1], 0xCD);
    EXPECT_EQ(Read(), KORAL_RECORD_NO_DATA);
}

TEST_F(ChannelTest, BoardTimeWrapsRaiseTheHighWord)
{
    struct Step {
        std::uint32_t t;
        std::uint64_t expected;
    };
    const Step steps[] = {
        {0xFFFFFFF0u, 0xFFFFFFF0u},
        {0x00000010u, 0x100000010u}, // wrapped
        {0x0000000Fu, 0x10000000Fu}, // slightly late: same high word
        {0x00000020u, 0x100000020u},
    };
    for (const auto& s : steps) {
        b_.soc->QueueRecordBytes(Timed(s.t, {}));
        ASSERT_EQ(Read(), KORAL_RECORD_OK);
        EXPECT_EQ(length_, 8u);
        EXPECT_EQ(TimeOf(data_.data()), s.expected);
    }
    EXPECT_EQ(b_.chip->LastTimestamp(), 0x20u);
    // A type-1 record is never delivered; its top byte 0 after a time above 0x20000000 is a wrap.
    b_.soc->QueueRecordBytes(Timed(0x30000000u, {}));
    ASSERT_EQ(Read(), KORAL_RECORD_OK);
    b_.soc->QueueRecordBytes(sim::SimSoc2::Record(1, {0x00}));
    EXPECT_EQ(Read(), KORAL_RECORD_INCOMPLETE); // read from the pipe, nothing to deliver
    EXPECT_EQ(b_.chip->TimestampHigh(), 2u);
}

TEST_F(ChannelTest, PartialOversizedAndMalformedRecords)
{
    // A record split over two pipe reads: the first call reports it incomplete and keeps it.
    const auto rec = Timed(0x100, {7, 7, 7});
    b_.soc->QueueRecordBytes(std::vector<std::uint8_t>(rec.begin(), rec.begin() + 5));
    EXPECT_EQ(Read(), KORAL_RECORD_INCOMPLETE);
    b_.soc->QueueRecordBytes(std::vector<std::uint8_t>(rec.begin() + 5, rec.end()));
    ASSERT_EQ(Read(), KORAL_RECORD_OK);
    EXPECT_EQ(length_, 11u);
    // A timed record too short to hold its time is refused, not read past its end.
    b_.soc->QueueRecordBytes(sim::SimSoc2::Record(0, {1, 2}));
    ASSERT_EQ(Read(), KORAL_RECORD_OK);
    EXPECT_EQ(type_, KORAL_RECORD_REFUSED);
    EXPECT_EQ(length_, 0u);
    // Longer than the limit: refused again and again until the next start.
    b_.soc->QueueRecordBytes(sim::SimSoc2::Record(4, std::vector<std::uint8_t>(65)));
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Read(), KORAL_RECORD_OK);
        EXPECT_EQ(type_, KORAL_RECORD_REFUSED);
    }
    // A start with a larger limit than the buffer allows takes the largest safe one.
    ASSERT_EQ(b_.chip->Start(0, 100000), 1);
    b_.soc->QueueRecordBytes(sim::SimSoc2::Record(4, std::vector<std::uint8_t>(4093)));
    ASSERT_EQ(Read(), KORAL_RECORD_OK);
    EXPECT_EQ(length_, 4093u);
    b_.soc->QueueRecordBytes(sim::SimSoc2::Record(4, std::vector<std::uint8_t>(4094)));
    ASSERT_EQ(Read(), KORAL_RECORD_OK);
    EXPECT_EQ(type_, KORAL_RECORD_REFUSED);
}

TEST(DebugChannelSlots, OperationsInContractOrder)
{
    using C = CKoralDebugChannel;
    // The destructor takes slots 0 and 1.
    EXPECT_EQ(VtableIndex(&C::ProgramIfChanged), 2);
    EXPECT_EQ(VtableIndex(&C::SetModeAndWait), 3);
    EXPECT_EQ(VtableIndex(&C::ReadRecord), 8);
    EXPECT_EQ(VtableIndex(&C::GetDebugIf), 10);
    // The second generation's six operations follow the 58 of every debug interface.
    using ReadLock = int (CKoralDebugIfV2::*)(std::uint8_t*, int, int*);
    EXPECT_EQ(VtableIndex(static_cast<ReadLock>(&CKoralDebugIfV2::ReadFlashLockBits)), 59);
    EXPECT_EQ(VtableIndex(&CKoralDebugIfV2::WriteFlashInfoPageMemory), 62);
    EXPECT_EQ(VtableIndex(&CKoralDebugIfV2::GetSramSize), 64);
}

TEST_F(Soc2Test, ModeWaitGivesUpAfterTenReads)
{
    auto b = Open();
    b.sim->AddFault({sim::FaultWhere::Control, 0xC6, 0, -1, sim::FaultAction::Error, usb::kErrRequestFailed});
    const auto start = sim::clock::NowMs();
    EXPECT_EQ(b.chip->SetModeAndWait(2), 0);
    // Ten reads, 50 ms apart.
    EXPECT_EQ(sim::clock::NowMs() - start, 9u * 50u);
}

TEST_F(Soc2Test, ProgramIfChangedWritesOnlyADifferentImageAndLeavesTheChipRunning)
{
    auto b = Open();
    std::unique_ptr<CHexImage> image(CHexImage::Create(11));
    for (std::uint32_t i = 0; i < 3000; ++i)
        image->SetByte(0x200 + i, static_cast<std::uint8_t>(i * 3));
    ASSERT_EQ(b.chip->ProgramIfChanged(image.get(), nullptr), 1);
    EXPECT_EQ(b.soc->ChipErases(), 1);
    EXPECT_EQ(b.soc->Flash()[0x200 + 100], static_cast<std::uint8_t>(300));
    EXPECT_FALSE(b.soc->InDebugMode());
    ASSERT_EQ(b.chip->ProgramIfChanged(image.get(), nullptr), 1);
    EXPECT_EQ(b.soc->ChipErases(), 1);
    // A failed reset into debug mode is a failure.
    b.sim->AddFault({sim::FaultWhere::Control, 0xC9, 0, 1, sim::FaultAction::Error, usb::kErrRequestFailed});
    EXPECT_EQ(b.chip->ProgramIfChanged(image.get(), nullptr), 0);
    EXPECT_EQ(b.chip->ResetChip(), 1);
}

} // namespace
} // namespace vnt::test

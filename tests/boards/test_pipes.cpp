/*
 * Exercises the pipes a board object hands out, on a simulated bus that logs transfers and counts
 * open handles. Each test opens a board through the fixture, asks it for pipes and compares result
 * codes, byte counts and handle counts with fixed numbers. Asking for another group of pipes can
 * close the current one, and deleting the board brings the handle count to 0. Timeouts run on a
 * simulated clock, while the last test uses real threads.
 */
#include <atomic>
#include <thread>

#include "boards/koraleb.h"
#include "platform/clock.h"
#include "tests/boards/fakechip.h"
#include "tests/boards/simfixture.h"

namespace {

using vnt::sim::SimBus;

// Holds one simulated board and the object opened on it. Open overwrites eb_, so a test that opens
// several boards in turn must delete each and set eb_ to null itself.
class Pipes : public vnt::test::SimBoardsTest {
protected:
    CKoralEb* Open(std::uint16_t type, std::uint16_t chip = 0x0001)
    {
        board_ = AddBoard(type, chip, 1);
        CKoralEbInfo info;
        info.ebType = type;
        info.deviceId = 1;
        info.chipId = chip;
        eb_ = KoralOpenEb(&info, 0);
        return eb_;
    }
    void TearDown() override
    {
        // The board goes before the count, because its own device and its pipes are open handles
        // until then. Deleting null is harmless.
        delete eb_;
        EXPECT_EQ(SimBus::Instance().OpenHandles(), 0);
        SimBoardsTest::TearDown();
    }
    std::shared_ptr<vnt::sim::SimBoard> board_;
    CKoralEb* eb_ = nullptr;
};

TEST_F(Pipes, WrongDirectionFailsWithoutTouchingTheBoard)
{
    ASSERT_NE(Open(0x7302), nullptr);
    CKoralPipe* out = nullptr;
    CKoralPipe* in = nullptr;
    eb_->GetBulkPipes(&out, &in);
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    std::uint8_t buf[8] = {};
    // n carries the buffer size in and the transferred count out, so it is set again before each
    // call.
    std::uint32_t n = sizeof buf;
    EXPECT_EQ(static_cast<std::uint32_t>(out->Read(buf, &n, 10)), 0xE0001001u);
    EXPECT_EQ(n, 0u);
    n = sizeof buf;
    EXPECT_EQ(static_cast<std::uint32_t>(in->Write(buf, &n, 10)), 0xE0001002u);
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(board_->BulkLog().empty());
}

TEST_F(Pipes, TransfersAndTimeOuts)
{
    ASSERT_NE(Open(0x7302), nullptr);
    CKoralPipe* out = nullptr;
    CKoralPipe* in = nullptr;
    eb_->GetBulkPipes(&out, &in);
    ASSERT_NE(out, nullptr);
    const std::uint8_t frame[3] = {1, 2, 3};
    std::uint32_t n = 3;
    EXPECT_EQ(out->Write(frame, &n, 5000), 0);
    EXPECT_EQ(n, 3u);
    const auto t0 = vnt::sim::clock::NowMs();
    std::uint8_t buf[64];
    n = sizeof buf;
    EXPECT_EQ(in->Read(buf, &n, 10), KORAL_ERR_TIMEOUT);
    EXPECT_EQ(n, 0u);
    // The clock is simulated, so a 10 ms timeout moves it by exactly 10.
    EXPECT_EQ(vnt::sim::clock::NowMs() - t0, 10u);
    const auto log = board_->BulkLog();
    // The read that timed out is logged too. Bit 7 of a USB endpoint address marks IN, so 0x82 is
    // the IN side of endpoint 2.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].endpoint, 0x02);
    EXPECT_EQ(log[0].data, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(log[1].endpoint, 0x82);
}

TEST_F(Pipes, GroupsReplaceEachOther)
{
    struct Case {
        std::uint16_t type;
        std::uint8_t bulkOut, bulkIn, single, auxOut, auxIn; // 0: none
    };
    const Case cases[] = {
        {0x7302, 0x02, 0x82, 0x82, 0, 0},
        {0x0005, 0x04, 0x84, 0x83, 0x04, 0x84},
        {0x1005, 0x04, 0x84, 0x83, 0x04, 0x84},
        {0x8241, 0, 0, 0x83, 0, 0},
    };
    auto ep = [](CKoralPipe* p) { return p ? p->Endpoint() : 0; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_NE(Open(c.type), nullptr);
        const int base = SimBus::Instance().OpenHandles(); // the board's own device
        CKoralPipe* out = nullptr;
        CKoralPipe* in = nullptr;
        eb_->GetBulkPipes(&out, &in);
        EXPECT_EQ(ep(out), c.bulkOut);
        EXPECT_EQ(ep(in), c.bulkIn);
        CKoralPipe* again = nullptr;
        eb_->GetBulkPipes(nullptr, &again);
        EXPECT_EQ(again, in); // opened on first use only

        CKoralPipe* single = nullptr;
        eb_->GetInPipe(&single);
        EXPECT_EQ(ep(single), c.single);
        // For 0x0005 the handles of 0x04 and 0x84 make way for the one of 0x83. 0x8241 had no pair
        // and reaches the same count.
        EXPECT_EQ(SimBus::Instance().OpenHandles(), base + 1); // the pair was closed

        // The value 1 tells an argument left alone from one set to null. It must not reach ep(),
        // which would call a method on it, hence the separate branch for 0x8241.
        CKoralPipe* auxOut = reinterpret_cast<CKoralPipe*>(1);
        CKoralPipe* auxIn = reinterpret_cast<CKoralPipe*>(1);
        eb_->GetAuxPipes(&auxOut, &auxIn);
        if (c.type == 0x8241) {
            EXPECT_EQ(auxOut, reinterpret_cast<CKoralPipe*>(1)); // dongles leave them as they were
        } else {
            EXPECT_EQ(ep(auxOut), c.auxOut);
            EXPECT_EQ(ep(auxIn), c.auxIn);
            // 0x7302 keeps 0x82 open, one handle; 0x0005 swaps 0x83 for 0x04 and 0x84, two
            // handles.
            EXPECT_EQ(SimBus::Instance().OpenHandles(), base + (c.auxOut ? 2 : 1)); // the 04 family keeps its IN pipe
        }
        // The next case adds a board with the same device id, so this one is deleted and the bus
        // cleared first.
        delete eb_;
        eb_ = nullptr;
        EXPECT_EQ(SimBus::Instance().OpenHandles(), 0);
        SimBus::Instance().Clear();
    }
}

TEST_F(Pipes, UnpluggedBoardGivesNoPipeAndFailsOpenOnes)
{
    ASSERT_NE(Open(0x0005), nullptr);
    CKoralPipe* out = nullptr;
    CKoralPipe* in = nullptr;
    eb_->GetBulkPipes(&out, &in);
    ASSERT_NE(out, nullptr);
    board_->Unplug();
    std::uint8_t buf[4] = {};
    std::uint32_t n = sizeof buf;
    EXPECT_EQ(static_cast<std::uint32_t>(in->Read(buf, &n, 10)), vnt::usb::kErrDeviceGone);
    n = sizeof buf;
    EXPECT_EQ(static_cast<std::uint32_t>(out->Write(buf, &n, 10)), vnt::usb::kErrDeviceGone);
    const int before = SimBus::Instance().OpenHandles();
    EXPECT_EQ(eb_->OpenPipe(0x83, 0), nullptr);
    CKoralPipe* single = reinterpret_cast<CKoralPipe*>(1);
    // The pair is closed even though opening 0x83 then fails, and the marker value is overwritten
    // with null.
    eb_->GetInPipe(&single);
    EXPECT_EQ(single, nullptr);
    EXPECT_EQ(SimBus::Instance().OpenHandles(), before - 2); // the pair closed, nothing new
    // The board's requests now give the driver's code.
    EXPECT_EQ(static_cast<std::uint32_t>(eb_->SetEbMode(0)), vnt::usb::kErrDeviceGone);
    EXPECT_EQ(eb_->GetEbMode(), 0);
}

} // namespace

namespace {

// A plug-in's window and its test worker use one board while it is pulled out.
TEST_F(Pipes, UnplugWhileTwoThreadsUseTheBoard)
{
    ASSERT_NE(Open(0x7302, 0x7302), nullptr);
    CKoralPipe* out = nullptr;
    CKoralPipe* in = nullptr;
    eb_->GetBulkPipes(&out, &in);
    ASSERT_NE(out, nullptr);
    std::atomic<int> started{0};
    std::atomic<std::uint32_t> lastControl{0}, lastBulk{0};
    std::thread window([&] {
        const std::uint8_t bytes[2] = {0x0D, 0x42};
        ++started;
        // Each loop ends only on a nonzero result, so the joins below depend on the unplug failing
        // both control and bulk requests.
        while ((lastControl = static_cast<std::uint32_t>(eb_->SpiWrite(bytes, 1, 5))) == 0) {
        }
    });
    std::thread worker([&] {
        const std::uint8_t frame[4] = {1, 2, 3, 4};
        ++started;
        for (;;) {
            std::uint32_t n = 4;
            lastBulk = static_cast<std::uint32_t>(out->Write(frame, &n, 5000));
            if (lastBulk != 0)
                break;
        }
    });
    // Keeps the unplug from coming before either thread has started; whether it lands inside a
    // transfer is left to chance.
    while (started < 2) {
    }
    board_->Unplug();
    window.join();
    worker.join();
    EXPECT_EQ(lastControl, vnt::usb::kErrDeviceGone);
    EXPECT_EQ(lastBulk, vnt::usb::kErrDeviceGone);
    EXPECT_TRUE(eb_->DeviceLost());
}

} // namespace

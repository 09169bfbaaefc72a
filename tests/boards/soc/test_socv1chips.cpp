// The first-generation SoC chip classes on simulated boards: factory rows and geometry, flash
// timing, register mapping, the FIFOs of both families and the flash tail record.
#include <gtest/gtest.h>

#include "boards/koraleb.h"
#include "boards/koralebinfo.h"
#include "boards/soc/socv1chips.h"
#include "sim/simboard.h"
#include "sim/soc/simsoc.h"
#include "tests/boards/simfixture.h"
#include "tests/boards/vtableslot.h"

namespace vnt::test {
namespace {

// Everything one test needs for a single board. chip and dbg are two interfaces of the object got
// from board, so use them only while this struct lives. board is declared after sim and is
// therefore destroyed first, while the simulated hardware is still held.
struct V1Board {
    std::shared_ptr<sim::SimBoard> sim;
    std::unique_ptr<CKoralEb> board;
    CKoralChip* chip = nullptr;
    CKoralDebugIf* dbg = nullptr;
    // Gives null when the simulated device is not a SimSoc; the tests use the result without
    // checking it.
    sim::SimSoc* soc() const { return dynamic_cast<sim::SimSoc*>(sim->SpiDevice()); }
    // Counts the transfers from host to device since the last ClearLog. USB sets bit 0x80 in the
    // address of an IN endpoint, so entries with that bit clear are the OUT ones.
    std::size_t OutTransfers() const
    {
        std::size_t n = 0;
        for (const auto& b : sim->BulkLog())
            if (!(b.endpoint & 0x80))
                ++n;
        return n;
    }
};

class SocV1Test : public SimBoardsTest {
protected:
    // Adds a simulated board, finds it by enumeration and opens it, then does a debug reset and
    // empties the log, so a test's transfer counts start at zero. Failures are recorded with
    // EXPECT, because the ASSERT macros need a function returning void; a caller can therefore get
    // null pointers back.
    static V1Board Open(std::uint16_t chipId)
    {
        // The counter lives across calls and tests, so each board gets its own device id and the
        // search below cannot pick one opened earlier in a loop.
        static std::uint16_t nextId = 1;
        const std::uint16_t deviceId = nextId++;
        V1Board b;
        b.sim = AddBoard(KORAL_EBTYPE_VANTREL04EB, chipId, deviceId);
        CKoralEbInfo infos[16];
        // Holds the capacity of infos on the way in and bounds the search loop after the call.
        int count = 16;
        KoralEnumEbs(infos, &count, KORAL_EBTYPE_VANTREL04EB);
        for (int i = 0; i < count; ++i)
            if (infos[i].deviceId == deviceId)
                b.board.reset(KoralOpenEb(&infos[i], 0));
        EXPECT_NE(b.board, nullptr);
        if (b.board)
            b.chip = b.board->GetChip();
        // A null chip passes through the cast as null, so the check below covers that case as
        // well.
        b.dbg = dynamic_cast<CKoralDebugIf*>(b.chip);
        EXPECT_NE(b.dbg, nullptr);
        if (b.dbg) {
            EXPECT_EQ(b.dbg->Reset(1), 1);
        }
        b.sim->ClearLog();
        return b;
    }
};

TEST_F(SocV1Test, FactoryRowsGeometryAndFlashTiming)
{
    struct Case {
        std::uint16_t id;
        int shift, pages, word;
        std::uint8_t fullSpeed;
    };
    // Shift and pages multiply to the flash size: 32 pages of 1024 bytes are 32 KB, 64 pages of
    // 2048 bytes are 128 KB. The timing for setting 0 differs between the two groups, while
    // setting 3 gives 0x06 for all of them.
    const Case cases[] = {{0x7318, 10, 32, 2, 0x23}, {0x7319, 10, 32, 2, 0x23}, {0x8238, 10, 32, 2, 0x23},
                          {0x8241, 10, 32, 2, 0x23}, {0x6583, 11, 64, 4, 0x2A}, {0x6586, 11, 64, 4, 0x2A}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id);
        auto b = Open(c.id);
        ASSERT_NE(b.chip, nullptr);
        EXPECT_EQ(b.chip->GetChipId(), c.id);
        ASSERT_NE(b.dbg, nullptr);
        EXPECT_EQ(b.dbg->GetFlashPageShift(), c.shift);
        EXPECT_EQ(b.dbg->GetFlashPageCount(), c.pages);
        EXPECT_EQ(b.dbg->GetFlashWordSize(), c.word);
        EXPECT_EQ(b.dbg->GetHwBrkPointCount(), 4);
        EXPECT_EQ(b.dbg->GetEb(), b.board.get());
        // The debug channel is one more interface of the same chip object, and it has to lead back
        // to the same debug interface.
        auto* channel = dynamic_cast<CKoralDebugChannel*>(b.chip);
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->GetDebugIf(), b.dbg);
        std::uint8_t t = 0;
        EXPECT_EQ(b.dbg->GetFlashWriteTiming(0, &t), 1);
        EXPECT_EQ(t, c.fullSpeed);
        EXPECT_EQ(b.dbg->GetFlashWriteTiming(0x0B, &t), 1); // bits 2-0: setting 3
        EXPECT_EQ(t, 0x06);
        // Settings 6 and 7 fit in the three bits but have no timing, so the call reports 0.
        EXPECT_EQ(b.dbg->GetFlashWriteTiming(6, &t), 0);
        EXPECT_EQ(b.dbg->GetFlashWriteTiming(7, &t), 0);
    }
}

TEST_F(SocV1Test, RegisterAddressesMapToRadioXdataOrSfrs)
{
    auto b = Open(0x7318);
    // An address below 0x80 is short for a radio register at 0xDF00 plus that address, so 0x0A and
    // 0xDF0A name the same register. From 0x80 to 0xFF it is an SFR, as with 0xC6 below.
    EXPECT_EQ(b.chip->WriteRegister(0x0A, 0x5A), 1);
    EXPECT_EQ(b.soc()->Xdata(0xDF0A), 0x5A);
    EXPECT_EQ(b.chip->ReadRegister(0x0A), 0x5Au);
    EXPECT_EQ(b.chip->ReadRegister(0xDF0A), 0x5Au);
    b.chip->WriteRegister(0xC6, 0x01);
    EXPECT_EQ(b.soc()->Sfr(0xC6), 0x01);
    b.sim->ClearLog();
    EXPECT_EQ(b.chip->WriteRegister(0x1234, 1), 0);
    // 0xDF80 is refused as a single register, although a range that starts lower may run through
    // it, as the next test shows.
    EXPECT_EQ(b.chip->ReadRegister(0xDF80), 0u);
    // An SFR's image in XDATA lies at 0xDF00 plus its address; the accumulator is SFR 0xE0, hence
    // 0xDFE0.
    EXPECT_EQ(b.dbg->GetSfrXdataAddress(DBGSFR_ACC), 0xDFE0);
    EXPECT_EQ(b.dbg->GetSfrXdataAddress(22), DBGSFR_NO_XDATA); // an id this generation lacks
    EXPECT_TRUE(b.sim->BulkLog().empty());
    const std::uint32_t values[3] = {1, 2, 3};
    b.chip->WriteRegisterRange(0x10, 0x12, values);
    EXPECT_EQ(b.soc()->Xdata(0xDF12), 3);
}

// A register range is moved by one access chosen by its first address: from the radio registers it
// runs on through XDATA into the SFR images, so each register is reached at its own place.
TEST_F(SocV1Test, RegisterRangeFromRadioRegistersIntoSfrs)
{
    auto b = Open(0x7318);
    const std::uint32_t values[4] = {0x11, 0x22, 0x33, 0x44};
    b.chip->WriteRegisterRange(0x7E, 0x81, values);
    // A single OUT transfer proves that the range is not split at 0x80. Its third register lands
    // at 0xDF00 + 0x80 = 0xDF80, the image of SFR 0x80.
    EXPECT_EQ(b.OutTransfers(), 1u);
    EXPECT_EQ(b.soc()->Xdata(0xDF7E), 0x11);
    EXPECT_EQ(b.soc()->Xdata(0xDF7F), 0x22);
    EXPECT_EQ(b.soc()->Sfr(0x80), 0x33);
    EXPECT_EQ(b.soc()->Sfr(0x81), 0x44);
    std::uint32_t back[4] = {};
    b.chip->ReadRegisterRange(0x7E, 0x81, back);
    EXPECT_EQ(std::vector<std::uint32_t>(back, back + 4), std::vector<std::uint32_t>(values, values + 4));

    // An SFR range cannot run past 0xFF (internal RAM follows); a backward or too long range, and
    // one starting at an address the chip lacks, move nothing; the last reads as zeros.
    b.sim->ClearLog();
    // The fill value tells a read that leaves the buffer alone from one that stores zeros.
    std::uint32_t many[200];
    std::fill(std::begin(many), std::end(many), 0xAAu);
    b.chip->WriteRegisterRange(0xFE, 0x101, many);
    b.chip->ReadRegisterRange(0xFE, 0x101, many);
    b.chip->WriteRegisterRange(0x12, 0x10, many);
    // 0x00 to 0x80 is 129 registers, which is the too long range.
    b.chip->ReadRegisterRange(0x00, 0x80, many);
    EXPECT_TRUE(b.sim->BulkLog().empty());
    EXPECT_EQ(many[0], 0xAAu);
    b.chip->ReadRegisterRange(0x1234, 0x1237, many);
    EXPECT_TRUE(b.sim->BulkLog().empty());
    // Exactly four entries are zeroed, one for each register from 0x1234 to 0x1237; the fifth
    // keeps its fill value.
    EXPECT_EQ(std::vector<std::uint32_t>(many, many + 5), (std::vector<std::uint32_t>{0, 0, 0, 0, 0xAA}));
}

TEST_F(SocV1Test, ReadingALatchedRegisterReadsItsPartnerFirst)
{
    auto b = Open(0x6583);
    std::uint8_t v = 0;
    ASSERT_EQ(b.dbg->ReadSfrMemory(0x97, 1, &v, nullptr, 1), 1);
    // The partner's read shows as one more OUT transfer: 0x97 takes two, while 0x98 below takes
    // one. The count relies on Open having emptied the log.
    EXPECT_EQ(b.OutTransfers(), 2u);
    b.sim->ClearLog();
    ASSERT_EQ(b.dbg->ReadSfrMemory(0x98, 1, &v, nullptr, 1), 1);
    EXPECT_EQ(b.OutTransfers(), 1u);
}

TEST_F(SocV1Test, Qx6583FifoMovesAtMost128Bytes)
{
    auto b = Open(0x6583);
    std::vector<std::uint8_t> tx(200, 0x33);
    std::uint32_t length = 200;
    EXPECT_EQ(b.chip->WriteTxFifo(tx.data(), &length), 128);
    // length is both input and output: 200 bytes offered, 128 moved. Here it equals the return
    // value, which does not hold for the QX7318.
    EXPECT_EQ(length, 128u);
}

TEST_F(SocV1Test, Qx7318FifoGoesThroughDmaDescriptors)
{
    auto b = Open(0x7318);
    const std::uint8_t tx[4] = {0xA1, 0xA2, 0xA3, 0xA4};
    std::uint32_t length = 4;
    // The result is not a byte count. The number of bytes is in length, which stays 4.
    EXPECT_EQ(b.chip->WriteTxFifo(tx, &length), 3);
    EXPECT_EQ(length, 4u);
    // The transmit buffer starts at XDATA 0xF000, so the fourth byte is at 0xF003.
    EXPECT_EQ(b.soc()->Xdata(0xF003), 0xA4);
    const std::uint8_t txDesc[8] = {0xF0, 0x00, 0xDF, 0xD9, 0x00, 0x04, 0x13, 0x42};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b.soc()->Xdata(static_cast<std::uint16_t>(0xF400 + i)), txDesc[i]) << i;

    // A fetch before any arm call gives nothing.
    std::uint8_t rx[16] = {};
    length = 16;
    EXPECT_EQ(b.chip->ReadRxFifo(rx, &length), 0);
    EXPECT_EQ(length, 0u);
    // Armed for a packet of variable length, then fetched once the DMA is done.
    length = 0;
    // ReadRxFifo has two roles: with a null buffer and a length of 0 it arms the DMA, and with a
    // buffer it fetches what has arrived.
    b.chip->ReadRxFifo(nullptr, &length);
    // The first two byte pairs trade places compared with the transmit descriptor, because data
    // now runs from the radio into the buffer at 0xF000. This descriptor has its own place at
    // 0xF800, so arming reception does not overwrite the one at 0xF400.
    const std::uint8_t rxDesc[8] = {0xDF, 0xD9, 0xF0, 0x00, 0x81, 0x02, 0x13, 0x12};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b.soc()->Xdata(static_cast<std::uint16_t>(0xF800 + i)), rxDesc[i]) << i;
    // The test plays the DMA's part and fills the buffer by hand. A length byte of 3 means 1 + 3 +
    // 2 = 6 bytes in all, so the two 0xEE bytes must not be fetched.
    const std::uint8_t packet[8] = {3, 0x10, 0x20, 0x30, 0x7F, 0x80, 0xEE, 0xEE};
    for (int i = 0; i < 8; ++i)
        b.soc()->SetXdata(static_cast<std::uint16_t>(0xF000 + i), packet[i]);
    // Clearing the arm bit in SFR 0xD6 marks the transfer as finished, as the DMA does itself
    // after a real one.
    b.soc()->SetSfr(0xD6, 0x00);
    length = 16;
    EXPECT_EQ(b.chip->ReadRxFifo(rx, &length), 6);
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(rx[5], 0x80);
    // The fetch disarmed it.
    length = 16;
    EXPECT_EQ(b.chip->ReadRxFifo(rx, &length), 0);
}

// Slot numbers follow the order in which virtual functions are declared. Adding, removing or
// moving one ahead of these four shifts them and breaks callers built against the old layout. No
// board is needed, hence the plain TEST.
TEST(SocV1Slots, FlashTailOperationsFollowTheFirstGenerationsOperations)
{
    // The first generation's 58 operations take slots 2 to 58 after the destructor's two.
    EXPECT_EQ(VtableIndex(&CQx6583Chip::ReadFlashTail), 59);
    EXPECT_EQ(VtableIndex(&CQx6583Chip::WriteFlashTail), 60);
    EXPECT_EQ(VtableIndex(&CQx6583Chip::VerifyFlashTail), 61);
    EXPECT_EQ(VtableIndex(&CQx6583Chip::SelectFlashTail), 62);
}

TEST_F(SocV1Test, FlashTailRecordRoundTrip)
{
    auto b = Open(0x6583);
    // Programming flash can only clear bits, so the record needs erased bytes to start from.
    ASSERT_EQ(b.dbg->EraseFlash(), 1);
    auto* chip = dynamic_cast<CQx6583Chip*>(b.chip);
    ASSERT_NE(chip, nullptr);
    ASSERT_EQ(chip->WriteFlashTail(0x11223344, 0x55667788, 1), 1);
    // Looking at the simulator's own flash checks the byte order without ReadFlashTail, which
    // could hide a mistake that writing and reading share. Each word is stored low byte first:
    // 0x11223344 starts with 0x44 at 0xFFF8, and 0x55667788 ends with 0x55 at 0xFFFF. These are
    // the last eight bytes of the first 64 KB, not of the whole 128 KB.
    const auto& flash = b.soc()->Flash();
    EXPECT_EQ(flash[0xFFF8], 0x44);
    EXPECT_EQ(flash[0xFFFF], 0x55);
    std::uint32_t words[2] = {};
    EXPECT_EQ(chip->ReadFlashTail(words, 1), 1);
    EXPECT_EQ(words[0], 0x11223344u);
    EXPECT_EQ(words[1], 0x55667788u);
    EXPECT_EQ(chip->VerifyFlashTail(0x11223344, 0x55667788, 1), 1);
    // Only the lowest bit of the second word differs, so a comparison that stopped after the first
    // word would wrongly return 1.
    EXPECT_EQ(chip->VerifyFlashTail(0x11223344, 0x55667789, 1), 0);
}

} // namespace
} // namespace vnt::test

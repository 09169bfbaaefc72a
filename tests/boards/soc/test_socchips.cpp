// The second-generation SoC chip classes: what the chip factory makes, their geometry, and the
// radio registers, strobes and FIFO reached through the debug port.
#include <gtest/gtest.h>

#include <numeric>

#include "sim/ieee802154/socradio154.h"
#include "tests/boards/debug2/soc2fixture.h"

namespace vnt::test {
namespace {

TEST_F(Soc2Test, FactoryMakesEachChipWithItsGeometry)
{
    // The expected page count follows from the other two columns: 256 KB with a shift of 11 means
    // 2048-byte pages, and 262144 / 2048 = 128.
    struct Case {
        std::uint16_t id;
        std::uint8_t info0;
        int pageShift;
        int flashKb;
        int pages;
    };
    // Neither the id nor info0 fixes the size alone. An info0 of 0x40 goes with 256 KB on 0x6593
    // but with 96 KB on 0x6541, and 0x6541 itself appears with two sizes.
    const Case cases[] = {
        {0x6593, 0x40, 11, 256, 128}, {0x6597, 0x30, 11, 128, 64}, {0x6542, 0x40, 11, 256, 128},
        {0x6549, 0x20, 11, 64, 32},   {0x6541, 0x20, 10, 64, 64},  {0x6541, 0x40, 10, 96, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id << " info0 " << int(c.info0));
        sim::Soc2Config s;
        s.info0 = c.info0;
        s.flashBytes = static_cast<std::uint32_t>(c.flashKb) * 1024;
        auto b = OpenDebug(c.id, s, c.pageShift);
        ASSERT_NE(b.chip, nullptr);
        EXPECT_EQ(b.chip->GetChipId(), c.id);
        EXPECT_EQ(b.chip->GetFlashSizeKb(), c.flashKb);
        EXPECT_EQ(b.chip->GetFlashPageShift(), c.pageShift);
        EXPECT_EQ(b.chip->GetFlashPageCount(), c.pages);
        EXPECT_EQ(b.chip->GetFlashWordSize(), 4);
        EXPECT_EQ(b.chip->GetHwBrkPointCount(), 4);
        EXPECT_EQ(b.chip->GetDebugIf(), static_cast<CKoralDebugIf*>(b.chip));
        // The preset value shows that the call succeeds without storing anything. The
        // first-generation classes differ: they store a timing byte and refuse setting 6.
        std::uint8_t timing = 0x5A;
        EXPECT_EQ(b.chip->GetFlashWriteTiming(6, &timing), 1);
        EXPECT_EQ(timing, 0x5A);
    }
    // A chip the factory does not know gets no chip class.
    auto* none = KoralCreateChip(0x6599, nullptr);
    EXPECT_EQ(none, nullptr);
}

TEST_F(Soc2Test, ChipResetLeavesDebugMode)
{
    auto b = OpenDebug();
    // Checked first, since the later check would prove nothing if the chip had never been in debug
    // mode.
    ASSERT_TRUE(b.soc->InDebugMode());
    EXPECT_EQ(b.chip->Reset(), 1);
    EXPECT_FALSE(b.soc->InDebugMode());
}

TEST_F(Soc2Test, RegistersStrobesAndFifoGoThroughTheDebugPort)
{
    auto b = OpenDebug();
    auto& core = b.soc->Core();
    auto& radio = dynamic_cast<sim::ieee802154::SimSoc154Radio&>(*b.soc->Radio()).Radio();
    EXPECT_EQ(b.chip->WriteRegister(0x6180, 0x5A), 1);
    // The radio model numbers its registers from 0, so its register 0x00 is XDATA 0x6180.
    EXPECT_EQ(radio.ReadRegister(0x00), 0x5A);
    EXPECT_EQ(b.chip->ReadRegister(0x6180), 0x5Au);
    b.chip->WriteRegister(0xC7, 0x03); // an SFR
    EXPECT_EQ(core.Sfr(0xC7), 0x03);
    EXPECT_EQ(b.chip->ReadRegister(0xC7), 0x03u);
    EXPECT_EQ(b.chip->WriteRegister(0x62FE, 0x11), 1);
    EXPECT_EQ(b.chip->ReadRegister(0x62FE), 0x11u);
    // With the log emptied here, the check below shows that both addresses are turned down before
    // any USB transfer.
    b.sim->ClearLog();
    EXPECT_EQ(b.chip->ReadRegister(0x62FF), 0u);
    EXPECT_EQ(b.chip->WriteRegister(0x1234, 1), 0);
    EXPECT_TRUE(b.sim->BulkLog().empty());

    // Registers are one byte wide, so only the low byte of a value is kept: 0x101 reads back as
    // 0x01.
    const std::uint32_t values[4] = {0x101, 0x02, 0x03, 0x04};
    b.chip->WriteRegisterRange(0x6200, 0x6203, values);
    std::uint32_t back[4] = {};
    b.chip->ReadRegisterRange(0x6200, 0x6203, back);
    EXPECT_EQ(back[0], 0x01u);
    EXPECT_EQ(back[3], 0x04u);
    // More than 128 registers, or a range leaving the register block, moves nothing.
    std::vector<std::uint32_t> many(129, 0xAA);
    b.sim->ClearLog();
    // Both ends count, so 0x6100 to 0x6180 is 129 registers, one too many.
    b.chip->WriteRegisterRange(0x6100, 0x6180, many.data());
    b.chip->ReadRegisterRange(0x6100, 0x6180, many.data());
    b.chip->WriteRegisterRange(0x62FE, 0x6300, many.data());
    EXPECT_TRUE(b.sim->BulkLog().empty());
    EXPECT_EQ(many[0], 0xAAu);

    // The radio runs once the chip's clock is started (SLEEP, CLKCON, SLEEP).
    EXPECT_EQ(b.chip->Strobe(0xE3), 1); // SRXON
    // Strobe returned 1 although the radio stayed off, so its result does not say that the radio
    // acted on the strobe.
    EXPECT_EQ(radio.State(), sim::ieee802154::RadioState::Off);
    // SLEEP 0x04 has to come last: written before CLKCON has chosen the crystal, it would power
    // that crystal down.
    for (const auto& [sfr, value] : {std::pair{0xBE, 0x00}, {0xC6, 0x00}, {0xBE, 0x04}})
        b.chip->WriteRegister(static_cast<std::uint32_t>(sfr), static_cast<std::uint32_t>(value));
    EXPECT_EQ(b.chip->Strobe(0xE3), 1);
    EXPECT_EQ(radio.State(), sim::ieee802154::RadioState::Rx);

    // The bytes count up from 0, so the comparison also proves that the first 128 were kept, in
    // order.
    std::vector<std::uint8_t> tx(200);
    std::iota(tx.begin(), tx.end(), 0);
    std::uint32_t length = 200;
    EXPECT_EQ(b.chip->WriteTxFifo(tx.data(), &length), 128);
    EXPECT_EQ(length, 128u);
    EXPECT_EQ(radio.TxFifo(), std::vector<std::uint8_t>(tx.begin(), tx.begin() + 128));

    // A frame from another radio on the chip's air.
    sim::ieee802154::SimIeee802154Radio sender(sim::ieee802154::Qx6592Profile(), &radio.Air());
    // The length byte 4 counts the two bytes given here and two more added at the end. The
    // receiver thus holds 1 + 4 = 5 bytes, and reading 4 leaves one.
    const std::uint8_t frame[3] = {4, 9, 8};
    sender.WriteTxFifo(frame, 3);
    sender.Strobe(0x43);
    std::uint8_t rx[4] = {};
    length = 4;
    EXPECT_EQ(b.chip->ReadRxFifo(rx, &length), 4);
    EXPECT_EQ(rx[0], 4);
    EXPECT_EQ(rx[2], 8);
    EXPECT_EQ(radio.RxFifo().size(), 1u);
}

} // namespace
} // namespace vnt::test

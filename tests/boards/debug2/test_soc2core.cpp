// The simulated second-generation chip: its 8051 interpreter, DMA, CRC engine and flash controller.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "sim/soc2/soc2core.h"

namespace {

using vnt::sim::Cpu8051;
using vnt::sim::SimSoc2Core;
namespace soc2 = vnt::sim::soc2;

// Loads `code` into SRAM and runs it from code space at 0x8000 + offset.
Cpu8051::Result RunFromSram(SimSoc2Core& chip, const std::vector<std::uint8_t>& code, std::uint16_t offset = 0,
                            std::uint32_t maxSteps = soc2::kRunStepLimit)
{
    // Nothing checks the range, so offset plus code size must fit in SRAM, and the offset must
    // keep the code clear of the data the program touches.
    std::copy(code.begin(), code.end(), chip.Sram().begin() + offset);
    // This value makes SRAM visible in code space from 0x8000, so a byte copied to SRAM offset
    // 0x400 is fetched at 0x8400. It has to be set before the first fetch.
    chip.SetSfr(soc2::kSfrMemCtrl, 0x08);
    chip.Cpu().SetPc(static_cast<std::uint16_t>(0x8000 + offset));
    return chip.Cpu().Run(maxSteps);
}

TEST(Soc2Cpu, SmallProgramsComputeWhatTheInstructionsSay)
{
    SimSoc2Core chip;
    // R7 = 3; loop: XDATA[DPTR] = A; INC DPTR; INC A; DJNZ R7 loop; then copy the byte to IDATA 0x30.
    const std::vector<std::uint8_t> code = {0x90, 0x01, 0x00, // MOV DPTR,#0x0100
                                            0x74, 0x41,       // MOV A,#0x41
                                            0x7F, 0x03,       // MOV R7,#3
                                            0xF0, 0xA3, 0x04, // MOVX @DPTR,A; INC DPTR; INC A
                                            0xDF, 0xFB,       // DJNZ R7,-5
                                            0xF5, 0x30,       // MOV 0x30,A
                                            0xA5};
    // The DJNZ displacement counts from the following instruction: that is at offset 12, so -5
    // leads back to the MOVX at offset 7. The closing 0xA5 is what makes the run end as Halted.
    EXPECT_EQ(RunFromSram(chip, code, 0x400), Cpu8051::Result::Halted);
    EXPECT_EQ(chip.Sram()[0x100], 0x41);
    EXPECT_EQ(chip.Sram()[0x101], 0x42);
    EXPECT_EQ(chip.Sram()[0x102], 0x43);
    // The byte after the third one is still zero, so the loop ran exactly three times.
    EXPECT_EQ(chip.Sram()[0x103], 0x00);
    // A starts at 0x41 and is incremented after each store, so it leaves the loop as 0x44. Direct
    // addresses below 0x80 reach the same cells as IDATA.
    EXPECT_EQ(chip.ReadIdata(0x30), 0x44);
    // IDATA lies at the top of SRAM.
    EXPECT_EQ(chip.Sram()[8192 - 256 + 0x30], 0x44);
}

TEST(Soc2Cpu, MovxThroughRiTakesTheHighByteFromTheXdataPageRegister)
{
    SimSoc2Core chip;
    const std::vector<std::uint8_t> code = {0x75, 0x93, 0x01, // MOV 0x93,#1
                                            0x78, 0x20,       // MOV R0,#0x20
                                            0x74, 0x5A, 0xF2, // MOV A,#0x5A; MOVX @R0,A
                                            0x79, 0x20, 0xE3, // MOV R1,#0x20; MOVX A,@R1
                                            0xF5, 0x31, 0xA5};
    EXPECT_EQ(RunFromSram(chip, code, 0x400), Cpu8051::Result::Halted);
    // R0 supplies only the low byte 0x20; with 1 in register 0x93 the store goes to 0x0120.
    EXPECT_EQ(chip.Sram()[0x120], 0x5A);
    EXPECT_EQ(chip.ReadIdata(0x31), 0x5A);
}

TEST(Soc2Cpu, RunawayOrUnknownCodeIsStoppedNotHung)
{
    SimSoc2Core chip;
    // Displacement 0xFE is -2, the length of SJMP itself, so the jump lands on its own first byte
    // and only the step limit can end the run.
    EXPECT_EQ(RunFromSram(chip, {0x80, 0xFE}, 0x400, 1000), Cpu8051::Result::StepLimit); // SJMP $
    EXPECT_EQ(chip.Cpu().Steps(), 1000u);
    EXPECT_EQ(RunFromSram(chip, {0xA4}, 0x400), Cpu8051::Result::Unknown); // MUL AB is not known
    chip.StartCpu();
    EXPECT_FALSE(chip.Halted());
}

TEST(Soc2Cpu, DebugInstructionsRunWithoutMovingThePcExceptJumps)
{
    SimSoc2Core chip;
    chip.Cpu().SetPc(0x1234);
    const std::uint8_t mov[] = {0x74, 0x99};
    // The instruction bytes come from the caller's buffer and not from code space, so the PC has
    // nothing to step over and keeps its value.
    EXPECT_EQ(chip.Cpu().Execute(mov, 2), Cpu8051::Result::Ok);
    EXPECT_EQ(chip.Cpu().Acc(), 0x99);
    EXPECT_EQ(chip.Cpu().Pc(), 0x1234);
    const std::uint8_t ljmp[] = {0x02, 0x88, 0x00};
    EXPECT_EQ(chip.Cpu().Execute(ljmp, 3), Cpu8051::Result::Ok);
    EXPECT_EQ(chip.Cpu().Pc(), 0x8800);
    // A wrong length is refused.
    EXPECT_EQ(chip.Cpu().Execute(mov, 1), Cpu8051::Result::Unknown);
}

TEST(Soc2Crc, EngineFedByManualDmaMatchesTheCheckValue)
{
    // Pins the software CRC to a known result first, so that a mismatch further down points at the
    // DMA path and not at the polynomial.
    EXPECT_EQ(
        [] {
            std::uint16_t crc = 0xFFFF;
            for (char c : std::string("123456789"))
                crc = vnt::sim::Crc16Update(crc, static_cast<std::uint8_t>(c));
            return crc;
        }(),
        0xAEE7);

    SimSoc2Core chip;
    const std::string digits = "123456789";
    // Banks are 32 KB, so bank 2 starts at flat 0x10000. With that bank in the window at 0x8000,
    // source address 0x8800 reads flat 0x10800.
    std::copy(digits.begin(), digits.end(), chip.Flash().begin() + 0x10800); // bank 2, offset 0x800
    // Descriptor: source 0x8800 in the XDATA window, destination CRC high, 9 bytes, manual trigger.
    const std::uint8_t desc[] = {0x88, 0x00, 0x70, 0xBD, 0x00, 0x09, 0x20, 0x4A};
    for (int i = 0; i < 8; ++i)
        chip.WriteXdata(static_cast<std::uint16_t>(0x0000 + i), desc[i]);
    // The 16-bit seed goes in through the low register one byte at a time, hence two writes to
    // start from 0xFFFF like the software loop above.
    chip.WriteSfr(soc2::kSfrCrcLow, 0xFF);
    chip.WriteSfr(soc2::kSfrCrcLow, 0xFF);
    chip.WriteSfr(soc2::kSfrMemCtrl, 0x02);
    chip.WriteSfr(soc2::kSfrDma0CfgHigh, 0);
    chip.WriteSfr(soc2::kSfrDma0CfgLow, 0);
    // The channel must know its descriptor address before it is armed, and must be armed before
    // the request, which starts this manually triggered transfer.
    chip.WriteSfr(soc2::kSfrDmaArm, 1);
    chip.WriteSfr(soc2::kSfrDmaRequest, 1);
    // The request bit reads back as zero once the transfer has run, so the CRC registers are final
    // when they are read next.
    EXPECT_EQ(chip.ReadSfr(soc2::kSfrDmaRequest), 0);
    EXPECT_EQ(chip.ReadSfr(soc2::kSfrCrcHigh) << 8 | chip.ReadSfr(soc2::kSfrCrcLow), 0xAEE7);
}

TEST(Soc2Dma, DescriptorNumbersAreBigEndian)
{
    const std::uint8_t b[] = {0x62, 0x60, 0x08, 0x00, 0x04, 0x00, 0x1F, 0x11};
    const auto d = vnt::sim::DmaDescriptor::Parse(b);
    EXPECT_EQ(d.source, 0x6260);
    EXPECT_EQ(d.destination, 0x0800);
    EXPECT_EQ(d.length, 0x0400);
    EXPECT_EQ(d.trigger, soc2::kTriggerDebugData);
    // A source step of 0 keeps reading the same data register, while the destination advances one
    // byte at a time through SRAM.
    EXPECT_EQ(d.sourceStep, 0);
    EXPECT_EQ(d.destinationStep, 1);
}

// The flash-writing routine as the library builds it for a 2 KB page of 4-byte words at flat 0x1000.
std::vector<std::uint8_t> FlashRoutine(std::uint16_t wordAddress, std::uint16_t words, bool erase)
{
    // With 0x62 in the page register, R0 and R1 address the flash registers at 0x6270 to 0x6273
    // while DPTR walks the page from SRAM 0. Each wait loop jumps back 4 bytes to its MOVX and
    // leaves when bit 7 clears. R7 and R6 count words: 512 gives R7 = 2 and R6 = 0, and DJNZ from
    // 0 runs 256 times, so 2 * 256 words are written. The word count must therefore be a nonzero
    // multiple of 256.
    std::vector<std::uint8_t> r = {0x90,
                                   0x00,
                                   0x00,
                                   0x75,
                                   0x93,
                                   0x62,
                                   0x78,
                                   0x70,
                                   0xE2,
                                   0x20,
                                   0xE7,
                                   0xFC,
                                   0x78,
                                   0x71,
                                   0x74,
                                   static_cast<std::uint8_t>(wordAddress),
                                   0xF2,
                                   0x78,
                                   0x72,
                                   0x74,
                                   static_cast<std::uint8_t>(wordAddress >> 8),
                                   0xF2,
                                   0x78,
                                   0x70,
                                   0x74,
                                   static_cast<std::uint8_t>(erase ? 1 : 0),
                                   0xF2,
                                   0xE2,
                                   0x20,
                                   0xE7,
                                   0xFC,
                                   0x7F,
                                   static_cast<std::uint8_t>(words >> 8),
                                   0x7E,
                                   static_cast<std::uint8_t>(words),
                                   0x78,
                                   0x70,
                                   0x74,
                                   0x02,
                                   0xF2,
                                   0x79,
                                   0x73};
    // One word is four unrolled copies of 3 bytes. The DJNZ displacements below depend on these 12
    // bytes: -18 and -20 both lead back to the first copy.
    for (int i = 0; i < 4; ++i)
        r.insert(r.end(), {0xE0, 0xF3, 0xA3});
    // R0 still points at the control register, so bit 6 is polled after each word before the next
    // is fed.
    r.insert(r.end(), {0xE2, 0x20, 0xE6, 0xFC, 0xDE, 0xEE, 0xDF, 0xEC, 0xA5});
    return r;
}

TEST(Soc2Flash, RoutineInSramErasesAndWritesOnePage)
{
    SimSoc2Core chip;
    // Several busy reads make the routine's wait loops really go round instead of falling through
    // at once.
    chip.SetFlashBusyReads(3);
    std::fill_n(chip.Flash().begin() + 0x1000, 2048, 0x00); // old content that only an erase clears
    std::vector<std::uint8_t> page(2048);
    std::iota(page.begin(), page.end(), 0);
    std::copy(page.begin(), page.end(), chip.Sram().begin());
    // The controller counts in 4-byte words, so flat 0x1000 becomes word 0x400 and the page is 512
    // words.
    const auto routine = FlashRoutine(0x1000 / 4, 2048 / 4, true);
    ASSERT_EQ(routine.size(), 63u);
    // The routine sits directly behind the page data, so page and code together take 2048 + 63 =
    // 2111 bytes of SRAM.
    EXPECT_EQ(RunFromSram(chip, routine, 2048), Cpu8051::Result::Halted);
    EXPECT_TRUE(std::equal(page.begin(), page.end(), chip.Flash().begin() + 0x1000));
    // The first byte of the next page is still erased, so writing stopped at the page end.
    EXPECT_EQ(chip.Flash()[0x1800], 0xFF);
    EXPECT_EQ(chip.WordsWritten(), 512);
}

TEST(Soc2Flash, StuckControllerKeepsTheRoutineWaitingUntilTheBound)
{
    SimSoc2Core chip;
    chip.SetFlashStuckBusy(true);
    // Bit 7 never clears, so the routine stays in its first wait loop and issues no command; the
    // low limit keeps the test quick.
    EXPECT_EQ(RunFromSram(chip, FlashRoutine(0, 512, false), 2048, 5000), Cpu8051::Result::StepLimit);
    EXPECT_EQ(chip.WordsWritten(), 0);
}

TEST(Soc2Flash, DebugDataBurstThroughTwoChannelsReachesTheFlash)
{
    SimSoc2Core chip;
    // Channel 0: debug data -> SRAM 0; channel 1: SRAM 0 -> flash data, 16 bytes each.
    const std::uint8_t descs[] = {0x62, 0x60, 0x00, 0x00, 0x00, 0x10, 0x1F, 0x11,
                                  0x00, 0x00, 0x62, 0x73, 0x00, 0x10, 0x12, 0x42};
    // Both descriptors lie at 0x800, away from the buffer at SRAM 0; channel 1 finds its own 8
    // bytes further on, at 0x808.
    for (int i = 0; i < 16; ++i)
        chip.WriteXdata(static_cast<std::uint16_t>(0x800 + i), descs[i]);
    chip.WriteSfr(soc2::kSfrDma0CfgHigh, 0x08);
    chip.WriteSfr(soc2::kSfrDma0CfgLow, 0x00);
    chip.WriteSfr(soc2::kSfrDma1CfgHigh, 0x08);
    chip.WriteSfr(soc2::kSfrDma1CfgLow, 0x08);
    // The arm register is a channel mask. Channel 0 has to be armed before the burst arrives, and
    // channel 1 (value 2) only follows once the buffer is filled.
    chip.WriteSfr(soc2::kSfrDmaArm, 1);
    std::vector<std::uint8_t> data(16);
    std::iota(data.begin(), data.end(), 0xA0);
    chip.DebugBurstWrite(data.data(), data.size());
    chip.WriteSfr(soc2::kSfrDmaArm, 2);
    chip.WriteXdata(soc2::kFlashAddrLow, 0x00);
    chip.WriteXdata(soc2::kFlashAddrHigh, 0x02); // word 0x200: flat 0x800
    // Starting the write makes channel 1 feed the flash data register, so address and buffer must
    // be ready by now.
    chip.WriteXdata(soc2::kFlashControl, 0x06);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), chip.Flash().begin() + 0x800));
    EXPECT_EQ(chip.ReadXdata(soc2::kFlashControl) & 0x80, 0x80); // busy for one read
    EXPECT_EQ(chip.ReadXdata(soc2::kFlashControl) & 0x80, 0x00);
}

} // namespace

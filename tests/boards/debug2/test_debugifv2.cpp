// The second-generation debug interface against a simulated chip: identification at reset, code
// reads, the chip's page CRC, flash writing by DMA and by a routine, programming, lock bits and the
// information page.
#include <gtest/gtest.h>

#include <numeric>

#include "boards/firmware/heximage.h"
#include "sim/soc2/soc2core.h"
#include "tests/boards/debug2/soc2fixture.h"

namespace vnt::test {
namespace {

// The page checksum as the chip's CRC engine computes it.
std::uint16_t EngineCrc(const std::vector<std::uint8_t>& bytes)
{
    std::uint16_t crc = 0xFFFF;
    for (auto v : bytes)
        crc = sim::Crc16Update(crc, v);
    return crc;
}

std::vector<std::uint8_t> Pattern(std::size_t n, std::uint8_t seed)
{
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
    return v;
}

TEST_F(Soc2Test, ResetReadsRevisionAndSizes)
{
    struct Case {
        std::uint8_t version, info0, info1, memCtrl;
        std::uint32_t major, minor, flashKb, sram;
        bool old;
    };
    const Case cases[] = {
        {0x21, 0x40, 0x03, 0, 2, 1, 256, 4096, false},
        {0x21, 0x30, 0x07, 0, 2, 1, 128, 8192, false},
        {0x20, 0x00, 0x00, 0, 2, 0, 16, 1024, false},
        {0x01, 0x00, 0x00, 0x40, 1, 0, 128, 8192, true}, // first revision: size from memory control
        {0x01, 0x00, 0x00, 0x00, 1, 0, 32, 8192, true},
        {0x01, 0x00, 0x00, 0x80, 1, 0, 256, 8192, true}, // index 4 keeps the size from construction
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << int(c.version) << " info0 " << int(c.info0));
        sim::Soc2Config s;
        s.version = c.version;
        s.info0 = c.info0;
        s.info1 = c.info1;
        s.memCtrlAtReset = c.memCtrl;
        auto b = Open(0x6593, s);
        ASSERT_EQ(b.chip->Reset(1), 1);
        EXPECT_EQ(b.chip->ChipRevMajor(), c.major);
        EXPECT_EQ(b.chip->ChipRevMinor(), c.minor);
        EXPECT_EQ(b.chip->GetFlashSizeKb(), static_cast<int>(c.flashKb));
        EXPECT_EQ(b.chip->GetSramSize(), static_cast<int>(c.sram));
        EXPECT_EQ(b.chip->OldBankNumbering(), c.old);
        EXPECT_EQ(b.chip->CodeReadViaXdata(), c.old);
        EXPECT_EQ(b.chip->GetDefaultCodeBank(), c.old ? 0 : 1);
        // Bank numbering follows the revision.
        EXPECT_EQ(b.chip->EncodeCodeBank(1, 0x10), c.old ? 0x10 : 0x11);
        EXPECT_EQ(b.chip->EncodeCodeBank(0, 0), c.old ? 0x07 : 0x00);
        EXPECT_EQ(b.chip->DecodeCodeBank(b.chip->EncodeCodeBank(3, 0xA0)), 3);
        EXPECT_EQ(b.chip->GetHwBrkPointConfig(1, 2, 1), (c.old ? 0x00 : 0x01) | 0x08 | 0x20);
        EXPECT_EQ(b.chip->GetIdataXdataAddress(0x10), c.sram - 0x100 + 0x10);
    }
}

TEST_F(Soc2Test, RegisterTablesResolveIdsPerChip)
{
    auto b = Open(0x6593);
    EXPECT_EQ(b.chip->GetSfrAddress(DBGSFR_XDATA_PAGE), 0x93);
    EXPECT_EQ(b.chip->GetSfrXdataAddress(DBGSFR_FLASH_CONTROL), 0x6270);
    EXPECT_EQ(b.chip->GetSfrXdataAddress(DBGSFR_DMA_ARM), 0x70D6);
    EXPECT_EQ(b.chip->GetSfrXdataAddress(DBGSFR_CODE_BANK), 0x709F);
    EXPECT_EQ(b.chip->GetSfrAddress(11), 0); // not in the table
    auto c = Open(0x6542);
    EXPECT_EQ(c.chip->GetSfrAddress(DBGSFR_XDATA_PAGE), 0);
    EXPECT_EQ(c.chip->GetSfrXdataAddress(DBGSFR_CHIP_INFO1), 0x6277);
    EXPECT_EQ(c.chip->GetSfrXdataAddress(DBGSFR_DPH1), 0x7085);
    // An id without a register answers "none", never an address in the SFR window.
    for (const std::uint8_t id : {std::uint8_t{11}, std::uint8_t{29}, std::uint8_t{0x41}})
        EXPECT_EQ(b.chip->GetSfrXdataAddress(id), DBGSFR_NO_XDATA) << int{id};
    EXPECT_EQ(c.chip->GetSfrXdataAddress(DBGSFR_XDATA_PAGE), DBGSFR_NO_XDATA);
}

TEST_F(Soc2Test, CodeReadByInstructionFetchesGroupsRepliesAndRestoresRegisters)
{
    auto b = OpenDebug();
    const auto data = Pattern(200, 3);
    std::copy(data.begin(), data.end(), b.soc->Flash().begin() + 0x1234);
    b.soc->SetSfr(0xE0, 0x5A);
    b.soc->SetSfr(0x83, 0x12);
    std::vector<std::uint8_t> got(200);
    ASSERT_EQ(b.chip->ReadCodeMemory(0x1234, 0, 200, got.data(), nullptr), 200);
    EXPECT_EQ(got, data);
    EXPECT_EQ(b.soc->Sfr(0xE0), 0x5A);
    EXPECT_EQ(b.soc->Sfr(0x83), 0x12);
    // The board's reply for the bank register read, then 128 bytes after the second group and the
    // remaining 72 with the restore.
    const auto replies = b.Replies();
    ASSERT_GE(replies.size(), 2u);
    EXPECT_EQ(replies[replies.size() - 2], 128u);
    EXPECT_EQ(replies.back(), 72u);
    // The reading entries of bytes 64, 128, 192 and 200 carry the flush bit (header 0x4F).
    const auto batches = b.Batches();
    const std::vector<std::uint8_t> byteRead = {0x5E, 0x55, 0xE4, 0x4E, 0x55, 0x93, 0x5E, 0x55, 0xA3};
    const std::vector<std::uint8_t> flushRead = {0x5E, 0x55, 0xE4, 0x4F, 0x55, 0x93, 0x5E, 0x55, 0xA3};
    auto count = [](const std::vector<std::uint8_t>& batch, const std::vector<std::uint8_t>& entry) {
        int n = 0;
        for (auto it = batch.begin(); (it = std::search(it, batch.end(), entry.begin(), entry.end())) != batch.end();
             ++it)
            ++n;
        return n;
    };
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(count(batches[1], byteRead), 126);
    EXPECT_EQ(count(batches[1], flushRead), 2);
    EXPECT_EQ(count(batches[2], byteRead), 70);
    EXPECT_EQ(count(batches[2], flushRead), 2);
    // Saves first: accumulator, PSW, DPS, DPS cleared, DPH0, DPL0, bank map, then the data pointer.
    const std::vector<std::uint8_t> saves = {0x40, 0x55, 0x00, 0x72, 0x56, 0xE5, 0xD0, 0x74, 0x56, 0xE5, 0x92,
                                             0xBE, 0x57, 0x75, 0x92, 0x00, 0x76, 0x56, 0xE5, 0x83, 0x78, 0x56,
                                             0xE5, 0x82, 0x7A, 0x56, 0xE5, 0x9F, 0xBE, 0x57, 0x90, 0x12, 0x34};
    EXPECT_TRUE(std::equal(saves.begin(), saves.end(), batches[1].begin()));
}

TEST_F(Soc2Test, CodeReadThroughTheXdataWindowOnFirstRevisions)
{
    sim::Soc2Config s;
    s.version = 0x01;
    s.oldBankNumbering = true;
    auto b = OpenDebug(0x6593, s);
    ASSERT_TRUE(b.chip->CodeReadViaXdata());
    b.chip->SetCodeBankCount(2);
    const auto data = Pattern(0x100, 9);
    std::copy(data.begin(), data.end(), b.soc->Flash().begin() + 0x7F80);
    b.soc->Core().SetSfr(0xC7, 0x43);
    std::vector<std::uint8_t> got(0x100);
    // Crosses 0x8000: read as two parts, each through the window; bank 1 is selected by 0.
    ASSERT_EQ(b.chip->ReadCodeMemory(0x7F80, 0x81, 0x100, got.data(), nullptr), 0x100);
    EXPECT_EQ(got, data);
    EXPECT_EQ(b.soc->Core().Sfr(0xC7), 0x43);
    // Replies that never come make the read fail instead of reporting stale bytes as read.
    b.sim->AddFault({sim::FaultWhere::Bulk, 0x84, 0, -1, sim::FaultAction::Timeout, 0});
    EXPECT_EQ(b.chip->ReadCodeMemory(0x8000, 0x81, 0x40, got.data(), nullptr), 0);
    EXPECT_EQ(b.chip->ReadCodeMemory(0x7F80, 0x81, 0x100, got.data(), nullptr), 0);
}

TEST_F(Soc2Test, PageCrcFromTheChipMatchesTheHostsAndItsBatchIsExact)
{
    auto b = OpenDebug();
    b.chip->SetCodeBankCount(8);
    const auto page = Pattern(2048, 0x11);
    std::copy(page.begin(), page.end(), b.soc->Flash().begin() + 0x2800);    // bank 0
    std::copy(page.rbegin(), page.rend(), b.soc->Flash().begin() + 0x31000); // bank 6, 0x9000
    std::uint16_t crc = 0;
    b.sim->ClearLog();
    ASSERT_EQ(b.chip->ReadCodePageCrc(0x2801, 0, &crc), 1);
    EXPECT_EQ(crc, EngineCrc(page));
    // The register list of the DMA start: CRC seed twice, bank, channel 0 descriptor address, arm,
    // request.
    const std::vector<std::uint8_t> list = {0xBE, 0x57, 0x75, 0xBC, 0xFF, 0xBE, 0x57, 0x75, 0xBC, 0xFF, 0xBE, 0x57,
                                            0x75, 0xC7, 0x00, 0xBE, 0x57, 0x75, 0xD5, 0x00, 0xBE, 0x57, 0x75, 0xD4,
                                            0x00, 0xBE, 0x57, 0x75, 0xD6, 0x01, 0xBE, 0x57, 0x75, 0xD7, 0x01};
    const auto batches = b.Batches();
    EXPECT_NE(std::find(batches.begin(), batches.end(), list), batches.end());
    // The descriptor: source through the window, destination CRC high, one page, big-endian.
    const std::vector<std::uint8_t> desc = {0xA8, 0x00, 0x70, 0xBD, 0x08, 0x00, 0x20, 0x4A};
    EXPECT_TRUE(std::equal(desc.begin(), desc.end(), b.soc->Core().Sram().begin()));

    std::vector<std::uint8_t> reversed(page.rbegin(), page.rend());
    ASSERT_EQ(b.chip->ReadCodePageCrc(0x9000, 0x86, &crc), 1);
    EXPECT_EQ(crc, EngineCrc(reversed));
    EXPECT_EQ(b.soc->DebugConfig(), 0x00); // configuration put back
}

TEST_F(Soc2Test, PageCrcGivesUpWhenTheDmaNeverFinishes)
{
    auto b = OpenDebug();
    b.soc->Core().SetDmaStuck(true);
    std::uint16_t crc = 0x1234;
    EXPECT_EQ(b.chip->ReadCodePageCrc(0x0000, 0, &crc), 0);
}

TEST_F(Soc2Test, DmaWriteStreamsHalfPagesAndFlashHoldsTheData)
{
    auto b = OpenDebug();
    const auto data = Pattern(4096, 0x21);
    ASSERT_EQ(b.chip->WriteCodeMemory(0x1000, 0, 4096, data.data(), nullptr, 1, 1), 4096);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), b.soc->Flash().begin() + 0x1000));
    // Erase only with the first block of each page; the last block is written by the final step.
    EXPECT_EQ(b.soc->Core().FlashCommands(), (std::vector<std::uint8_t>{7, 6, 7, 6}));
    // Descriptors at SRAM 0x0800, channels pointed at them.
    const std::vector<std::uint8_t> descs = {0x62, 0x60, 0x04, 0x00, 0x04, 0x00, 0x1F, 0x11,
                                             0x04, 0x00, 0x62, 0x73, 0x04, 0x00, 0x12, 0x42};
    EXPECT_TRUE(std::equal(descs.begin(), descs.end(), b.soc->Core().Sram().begin() + 0x800));
    EXPECT_EQ(b.soc->Core().Sfr(0xD5) << 8 | b.soc->Core().Sfr(0xD4), 0x0800);
    EXPECT_EQ(b.soc->Core().Sfr(0xD3) << 8 | b.soc->Core().Sfr(0xD2), 0x0808);
    // Each half page travels in one data entry of one transfer.
    int dataEntries = 0;
    for (const auto& batch : b.Batches())
        if (batch.size() == 3 + 1024 && batch[0] == 0xEE && batch[1] == 0x84 && batch[2] == 0x00)
            ++dataEntries;
    EXPECT_EQ(dataEntries, 4);
    EXPECT_EQ(b.soc->DebugConfig(), 0x00);
}

TEST_F(Soc2Test, DmaWriteShrinksBlocksOnSmallSram)
{
    sim::Soc2Config s;
    s.info1 = 0x01; // 2 KB of SRAM: no room for two 1 KB blocks and the descriptors
    auto b = OpenDebug(0x6593, s);
    ASSERT_EQ(b.chip->GetSramSize(), 2048);
    const auto data = Pattern(2048, 0x44);
    ASSERT_EQ(b.chip->WriteCodeMemory(0x0800, 0, 2048, data.data(), nullptr, 1, 1), 2048);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), b.soc->Flash().begin() + 0x0800));
    EXPECT_EQ(b.soc->Core().Sfr(0xD5) << 8 | b.soc->Core().Sfr(0xD4), 0x0200);
}

TEST_F(Soc2Test, PartialAndBankCrossingWritesKeepTheRestOfTheirPages)
{
    auto b = OpenDebug();
    b.chip->SetCodeBankCount(8);
    const auto old = Pattern(0x20000, 0x5);
    std::copy(old.begin(), old.end(), b.soc->Flash().begin());
    // 100 bytes in the middle of a page: the page is read back, the rest of it kept (no erase: the
    // simulated flash only clears bits, so write bytes that are a subset of the old ones).
    std::vector<std::uint8_t> small(100);
    for (int i = 0; i < 100; ++i)
        small[i] = old[0x0A10 + i] & 0xF0;
    ASSERT_EQ(b.chip->WriteCodeMemory(0x0A10, 0, 100, small.data(), nullptr, 1, 0), 100);
    EXPECT_TRUE(std::equal(small.begin(), small.end(), b.soc->Flash().begin() + 0x0A10));
    EXPECT_EQ(b.soc->Flash()[0x0A0F], old[0x0A0F]);
    EXPECT_EQ(b.soc->Flash()[0x0A74], old[0x0A74]);
    // From 0xFF00 of bank 1 on: 0x200 bytes, the second half at 0x8000 of bank 2 (flat 0x10000).
    const auto data = Pattern(0x200, 0x77);
    ASSERT_EQ(b.chip->WriteCodeMemory(0xFF00, 0x81, 0x200, data.data(), nullptr, 1, 1), 0x200);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), b.soc->Flash().begin() + 0xFF00));
    EXPECT_EQ(b.soc->Flash()[0xF800], old[0xF800]); // start of the erased page, read back first
    EXPECT_EQ(b.soc->Flash()[0x10100], old[0x10100]);
}

TEST_F(Soc2Test, WriteFailuresAreReported)
{
    auto b = OpenDebug();
    const auto data = Pattern(2048, 1);
    b.sim->ClearLog();
    EXPECT_EQ(b.chip->WriteCodeMemory(0, 0, 0, data.data(), nullptr, 1, 0), 0);
    EXPECT_TRUE(b.sim->BulkLog().empty());
    // A controller that stays busy ends the write with a failure.
    b.soc->Core().SetFlashStuckBusy(true);
    EXPECT_EQ(b.chip->WriteCodeMemory(0, 0, 2048, data.data(), nullptr, 1, 0), DBGERR_COMM_FAILURE);
    b.soc->Core().SetFlashStuckBusy(false);
    // A write past the last page of a 32 KB chip is not reported as done.
    sim::Soc2Config s;
    s.info0 = 0x10;
    s.flashBytes = 32 * 1024;
    auto c = OpenDebug(0x6593, s);
    ASSERT_EQ(c.chip->GetFlashPageCount(), 16);
    EXPECT_EQ(c.chip->WriteCodeMemory(0x7C00, 0, 2048, data.data(), nullptr, 1, 0), DBGERR_COMM_FAILURE);
}

TEST_F(Soc2Test, RoutineWriteLeavesSramRegistersAndPcAsTheyWere)
{
    auto b = OpenDebug();
    auto& core = b.soc->Core();
    const auto sram = Pattern(2048 + 63, 0x99);
    std::copy(sram.begin(), sram.end(), core.Sram().begin());
    for (int i = 0; i < 32; ++i)
        b.soc->SetIdata(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(0xC0 + i));
    b.soc->SetSfr(0xE0, 0x3C);
    b.soc->SetSfr(0x82, 0x11);
    core.SetSfr(0x93, 0x05);
    core.SetSfr(0xC7, 0x01);
    b.soc->SetPc(0x0456);
    const auto data = Pattern(2048, 0x31);
    ASSERT_EQ(b.chip->WriteCodeMemory(0x4000, 0, 2048, data.data(), nullptr, 0, 1), 2048);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), b.soc->Flash().begin() + 0x4000));
    EXPECT_TRUE(std::equal(sram.begin(), sram.end(), core.Sram().begin()));
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(b.soc->Idata(static_cast<std::uint8_t>(i)), 0xC0 + i);
    EXPECT_EQ(b.soc->Sfr(0xE0), 0x3C);
    EXPECT_EQ(b.soc->Sfr(0x82), 0x11);
    EXPECT_EQ(core.Sfr(0x93), 0x05);
    EXPECT_EQ(core.Sfr(0xC7), 0x01);
    EXPECT_EQ(b.soc->Pc(), 0x0456);
    // One erase, one write start, then the restored control value.
    EXPECT_EQ(core.FlashCommands(), (std::vector<std::uint8_t>{1, 2, 0}));
}

TEST_F(Soc2Test, RoutineWriteRefusesTooSmallSramAndStopsARunawayRoutine)
{
    sim::Soc2Config s;
    s.info1 = 0x01; // 2 KB of SRAM < 2048 + 63
    auto b = OpenDebug(0x6593, s);
    const auto data = Pattern(2048, 0x31);
    b.sim->ClearLog();
    EXPECT_EQ(b.chip->WriteCodeMemory(0x4000, 0, 2048, data.data(), nullptr, 0, 1), DBGERR_RAM_TOO_SMALL);
    EXPECT_TRUE(b.soc->Core().FlashCommands().empty());
    EXPECT_EQ(b.soc->Flash()[0x4000], 0xFF);

    auto c = OpenDebug();
    c.soc->SetNeverHalts(true);
    EXPECT_EQ(c.chip->WriteCodeMemory(0x4000, 0, 2048, data.data(), nullptr, 0, 1), DBGERR_COMM_FAILURE);
}

TEST_F(Soc2Test, ProgramWritesAnImageAcrossBanks)
{
    auto b = OpenDebug();
    b.chip->SetCodeBankCount(8);
    std::unique_ptr<CHexImage> image(CHexImage::Create(11));
    const auto low = Pattern(3000, 0x12);
    const auto high = Pattern(700, 0x34);
    for (std::size_t i = 0; i < low.size(); ++i)
        image->SetByte(static_cast<std::uint32_t>(0x100 + i), low[i]);
    for (std::size_t i = 0; i < high.size(); ++i)
        image->SetByte(static_cast<std::uint32_t>(0x28000 + i), high[i]);
    ASSERT_EQ(b.chip->EraseFlash(), 1);
    static std::vector<int> progress;
    progress.clear();
    ASSERT_EQ(b.chip->ProgramFlash(
                  image.get(), [](int p) { progress.push_back(p); }, 0),
              DBGERR_SUCCESS);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::equal(low.begin(), low.end(), b.soc->Flash().begin() + 0x100));
    EXPECT_TRUE(std::equal(high.begin(), high.end(), b.soc->Flash().begin() + 0x28000));
    EXPECT_EQ(b.soc->Flash()[0x0FF], 0xFF);
}

TEST_F(Soc2Test, ProgramRefusesImagesThatDoNotFit)
{
    sim::Soc2Config s;
    s.info0 = 0x10; // 32 KB: 16 pages
    s.flashBytes = 32 * 1024;
    auto b = OpenDebug(0x6593, s);
    std::unique_ptr<CHexImage> image(CHexImage::Create(11));
    image->SetByte(0x8000, 1);
    EXPECT_EQ(b.chip->ProgramFlash(image.get(), nullptr, 0), DBGERR_IMAGE_TOO_LARGE);
    // Above 64 KB without code banks every page would land in the lower flash.
    auto c = OpenDebug();
    std::unique_ptr<CHexImage> high(CHexImage::Create(11));
    high->SetByte(0x10000, 1);
    c.sim->ClearLog();
    EXPECT_EQ(c.chip->ProgramFlash(high.get(), nullptr, 0), DBGERR_IMAGE_TOO_LARGE);
    EXPECT_EQ(c.soc->Flash()[0x8000], 0xFF);
}

TEST_F(Soc2Test, LockBitsLieInTheLastSixteenBytes)
{
    auto b = OpenDebug();
    b.chip->SetCodeBankCount(8);
    std::uint8_t bits[16] = {};
    int locked = -1;
    const std::uint8_t lock[16] = {0xFE, 0xFD, 0xFB, 0xF7, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(b.chip->WriteFlashLockBits(lock, 20), 16);
    EXPECT_TRUE(std::equal(lock, lock + 16, b.soc->Flash().end() - 16));
    EXPECT_EQ(b.chip->ReadFlashLockBits(bits, 4, &locked), 16);
    EXPECT_TRUE(std::equal(lock, lock + 4, bits));
    EXPECT_EQ(bits[4], 0x00);
    EXPECT_EQ(locked, 0);
    EXPECT_EQ(b.chip->ReadFlashLockBits(nullptr, 4, &locked), DBGERR_INVALID_ARGUMENT);
    EXPECT_EQ(b.chip->WriteFlashLockBits(lock, -1), DBGERR_INVALID_ARGUMENT);
    // Bit 7 of the last byte clear: the debug interface is locked from the next reset on.
    const std::uint8_t debugLock[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    ASSERT_EQ(b.chip->WriteFlashLockBits(debugLock, 16), 16);
    EXPECT_EQ(b.chip->ReadFlashLockBits(bits, 16, &locked), 16);
    EXPECT_EQ(locked, 1);
    ASSERT_EQ(b.chip->Reset(1), 1);
    locked = 0;
    EXPECT_EQ(b.chip->ReadFlashLockBits(bits, 16, &locked), DBGERR_DEBUG_LOCKED);
    EXPECT_EQ(locked, 1);
}

TEST_F(Soc2Test, InformationPageWritesOnlyWhenUnlocked)
{
    auto b = OpenDebug();
    const auto data = Pattern(64, 0x50);
    std::vector<std::uint8_t> withUnlock(data);
    withUnlock[0] |= 0x01;
    ASSERT_EQ(b.chip->WriteFlashInfoPageMemory(0x7800, 64, withUnlock.data(), 1), 1);
    EXPECT_TRUE(std::equal(withUnlock.begin(), withUnlock.end(), b.soc->InfoPage().begin()));
    EXPECT_EQ(b.soc->Flash()[0], 0xFF); // the flash itself is untouched
    EXPECT_EQ(b.soc->DebugConfig() & 0x01, 0);
    std::vector<std::uint8_t> back(64);
    ASSERT_EQ(b.chip->ReadFlashInfoPage(0, 64, back.data()), 1);
    EXPECT_EQ(back, withUnlock);
    b.soc->InfoPage()[0] = 0xFE;
    EXPECT_EQ(b.chip->WriteFlashInfoPageMemory(0, 64, data.data(), 1), DBGERR_INFO_PAGE_LOCKED);
}

} // namespace
} // namespace vnt::test

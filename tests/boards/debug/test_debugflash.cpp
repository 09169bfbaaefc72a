// Flash programming, verification, read-back, page writes, page CRC and lock bits through the
// first-generation debug interface against a simulated system-on-chip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "boards/firmware/heximage.h"
#include "tests/boards/debug/debugfixture.h"

namespace vnt::test {
namespace {

// The progress callback is a plain function that gets only a percentage, so the calls can be
// recorded only in a global. The fixture empties it before each test.
std::vector<int> gProgress;
void RecordProgress(int percent)
{
    gProgress.push_back(percent);
}

// Builds an image with pages of 1 << shift bytes. Only the listed bytes are marked as set, which
// matters because verification skips the others.
std::unique_ptr<CHexImage> Image(int shift, std::initializer_list<std::pair<std::uint32_t, Bytes>> blocks)
{
    std::unique_ptr<CHexImage> image(CHexImage::Create(static_cast<std::uint32_t>(shift)));
    for (const auto& [at, bytes] : blocks)
        for (std::size_t i = 0; i < bytes.size(); ++i)
            image->SetByte(at + static_cast<std::uint32_t>(i), bytes[i]);
    return image;
}

class FlashTest : public DebugTest {
protected:
    void SetUp() override
    {
        DebugTest::SetUp();
        gProgress.clear();
    }
    // Reads the simulated flash directly and not through the debug interface, so a fault in
    // reading back cannot hide one in writing. The range must lie inside the flash.
    Bytes FlashAt(std::uint32_t at, std::size_t n) const
    {
        return Bytes(soc->Flash().begin() + at, soc->Flash().begin() + at + static_cast<std::ptrdiff_t>(n));
    }
    static void WriteFile(const std::string& path, const char* text)
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(text, f);
        std::fclose(f);
    }
};

TEST_F(FlashTest, ProgramVerifyWithProgress)
{
    Start();
    // The blocks lie in three separate pages, the last at 0x1400. Progress counts pages with data
    // and not the whole flash: 0, then 100/3 = 33, 200/3 = 66 and 100.
    auto image = Image(10, {{0x0000, {1, 2, 3}}, {0x0400, {4, 5}}, {0x1410, {6, 7, 8}}});
    ASSERT_TRUE(dbg->EraseFlash());
    ASSERT_EQ(dbg->ProgramFlash(image.get(), RecordProgress, 0), DBGERR_SUCCESS);
    EXPECT_EQ(gProgress, (std::vector<int>{0, 33, 66, 100}));
    EXPECT_EQ(FlashAt(0x0000, 4), (Bytes{1, 2, 3, 0xFF}));
    EXPECT_EQ(FlashAt(0x0400, 2), (Bytes{4, 5}));
    // One byte is taken on either side of the block to show that its neighbours stay erased.
    EXPECT_EQ(FlashAt(0x140F, 5), (Bytes{0xFF, 6, 7, 8, 0xFF}));
    // Pages without data are not touched.
    EXPECT_EQ(FlashAt(0x0800, 1), (Bytes{0xFF}));

    gProgress.clear();
    EXPECT_EQ(dbg->VerifyFlash(image.get(), RecordProgress), DBGERR_SUCCESS);
    EXPECT_EQ(gProgress, (std::vector<int>{0, 33, 66, 100}));
    // Bytes the image does not set are never compared; a set byte that differs is a mismatch.
    soc->Flash()[0x0003] = 0x00;
    EXPECT_EQ(dbg->VerifyFlash(image.get(), nullptr), DBGERR_SUCCESS);
    soc->Flash()[0x0401] = 0x00;
    gProgress.clear();
    EXPECT_EQ(dbg->VerifyFlash(image.get(), RecordProgress), DBGERR_VERIFY_MISMATCH);
    // The first page matched and was reported; the run stops in the second page without a further
    // call.
    EXPECT_EQ(gProgress, (std::vector<int>{0, 33}));

    // An empty image writes nothing and succeeds.
    auto empty = Image(10, {});
    EXPECT_EQ(dbg->ProgramFlash(empty.get(), nullptr, 0), DBGERR_SUCCESS);
}

// Both blocks lie in page 0 but do not overlap: bytes 0 to 9 and bytes 20 to 29. Since the run
// without append leaves nothing different in the flash, the staging RAM is where the two modes can
// be told apart.
TEST_F(FlashTest, AppendMergesWithTheFlashContent)
{
    Start();
    ASSERT_TRUE(dbg->EraseFlash());
    auto first = Image(10, {{0x0000, Bytes(10, 0x11)}});
    auto second = Image(10, {{0x0014, Bytes(10, 0x22)}});
    ASSERT_EQ(dbg->ProgramFlash(first.get(), nullptr, 0), DBGERR_SUCCESS);
    // The page written is staged in RAM at 0xF000: without append the rest of it is erased value.
    ASSERT_EQ(dbg->ProgramFlash(second.get(), nullptr, 0), DBGERR_SUCCESS);
    EXPECT_EQ(soc->Xdata(0xF000), 0xFF);
    EXPECT_EQ(soc->Xdata(0xF014), 0x22);
    ASSERT_EQ(dbg->ProgramFlash(second.get(), nullptr, 1), DBGERR_SUCCESS);
    // This value was read from the flash, so the earlier run that staged 0xFF here did not wipe
    // the 0x11 already programmed.
    EXPECT_EQ(soc->Xdata(0xF000), 0x11);
    EXPECT_EQ(soc->Xdata(0xF014), 0x22);
    EXPECT_EQ(FlashAt(0x0000, 1), (Bytes{0x11}));
    EXPECT_EQ(FlashAt(0x0014, 1), (Bytes{0x22}));
}

TEST_F(FlashTest, ImageBeyondTheFlashIsRefused)
{
    Start();
    // 0x7C00 is the start of page 31, the last of 32 pages of 1 KB.
    auto last = Image(10, {{0x7C00, {0x5A}}});
    ASSERT_EQ(dbg->ProgramFlash(last.get(), nullptr, 0), DBGERR_SUCCESS);
    EXPECT_EQ(FlashAt(0x7C00, 1), (Bytes{0x5A}));
    // The counter is saved because the valid page at 0x0000 comes first in the next image. It must
    // not be written either: the size is checked before any page is.
    const int words = soc->WordsWritten();
    auto beyond = Image(10, {{0x0000, {1}}, {0x8000, {0x5A}}});
    EXPECT_EQ(dbg->ProgramFlash(beyond.get(), nullptr, 0), DBGERR_IMAGE_TOO_LARGE);
    EXPECT_EQ(soc->WordsWritten(), words);
    // Data the flash cannot hold does not verify.
    EXPECT_EQ(dbg->VerifyFlash(beyond.get(), nullptr), DBGERR_VERIFY_MISMATCH);
}

TEST_F(FlashTest, BankedImages)
{
    Start(k128K);
    auto image = Image(11, {{0x08000, {0xB1}}, {0x10000, {0xB2}}, {0x1F800, {0xB3}}});
    // Without code banks the page at 64 KB would land in the lower 64 KB.
    EXPECT_EQ(dbg->ProgramFlash(image.get(), nullptr, 0), DBGERR_IMAGE_TOO_LARGE);
    EXPECT_EQ(soc->WordsWritten(), 0);
    // Four banks of 32 KB cover the 128 KB of this chip.
    dbg->SetCodeBankCount(4);
    ASSERT_EQ(dbg->ProgramFlash(image.get(), nullptr, 0), DBGERR_SUCCESS);
    EXPECT_EQ(FlashAt(0x08000, 1), (Bytes{0xB1}));
    EXPECT_EQ(FlashAt(0x10000, 1), (Bytes{0xB2}));
    EXPECT_EQ(FlashAt(0x1F800, 1), (Bytes{0xB3}));
    // Shows that the page at 0x10000 did not wrap round to address 0.
    EXPECT_EQ(FlashAt(0x00000, 1), (Bytes{0xFF}));
    EXPECT_EQ(dbg->VerifyFlash(image.get(), nullptr), DBGERR_SUCCESS);
}

TEST_F(FlashTest, ReadBackToAFile)
{
    Start();
    // The first and the last byte of the flash are marked, so a read that starts late or ends
    // early is noticed.
    soc->Flash()[0x0000] = 0x02;
    soc->Flash()[0x7FFF] = 0x33;
    const std::string path = (FreshDir("readflash") / "out.hex").string();
    ASSERT_EQ(dbg->ReadFlash(path.c_str(), RecordProgress), DBGERR_SUCCESS);
    // One call at the start and one for each of the 32 pages. The first page gives 100/32, cut to
    // 3.
    ASSERT_EQ(gProgress.size(), 33u);
    EXPECT_EQ(gProgress[1], 3);
    EXPECT_EQ(gProgress.back(), 100);
    std::unique_ptr<CHexImage> back(CHexImage::Create(10));
    // The whole flash, erased bytes included.
    EXPECT_EQ(back->LoadHexFile(path.c_str()), 0x8000);
    EXPECT_EQ(back->GetByte(0x0000), 0x02);
    EXPECT_EQ(back->GetByte(0x7FFF), 0x33);
    EXPECT_EQ(back->GetByte(0x1234), 0xFF);
    // The file programs and verifies.
    ASSERT_TRUE(dbg->EraseFlash());
    EXPECT_EQ(dbg->ProgramFlash(path.c_str(), nullptr, 0), DBGERR_SUCCESS);
    EXPECT_EQ(dbg->VerifyFlash(path.c_str(), nullptr), DBGERR_SUCCESS);
    EXPECT_EQ(FlashAt(0x7FFF, 1), (Bytes{0x33}));

    // The directories in this path do not exist, so the file cannot be created.
    EXPECT_EQ(dbg->ReadFlash((FreshDir("readflash-bad") / "no" / "such" / "x.hex").string().c_str(), nullptr),
              DBGERR_HEX_FILE_WRITE);
}

TEST_F(FlashTest, UnreadableHexFiles)
{
    Start();
    const std::string missing = (FreshDir("hexfiles") / "missing.hex").string();
    const std::string noData = (FreshDir("hexfiles-empty") / "empty.hex").string();
    // This is a lone end-of-file record: a valid hex file that holds no data.
    WriteFile(noData, ":00000001FF\n");
    // A missing file and one without data are treated alike, but the result depends on the
    // operation: programming returns the communication failure code and verifying the file read
    // code. Callers that tell these codes apart rely on this.
    for (const std::string& path : {missing, noData}) {
        EXPECT_EQ(dbg->ProgramFlash(path.c_str(), nullptr, 0), DBGERR_COMM_FAILURE) << path;
        EXPECT_EQ(dbg->VerifyFlash(path.c_str(), nullptr), DBGERR_HEX_FILE_READ) << path;
    }
}

TEST_F(FlashTest, LockedChip)
{
    Start();
    soc->InfoPage()[1] = 0xFE; // debug command lock
    // The lock bits are taken over at a debug reset, so changing the information page alone would
    // not lock the chip yet.
    ASSERT_TRUE(dbg->Reset(1));
    auto image = Image(10, {{0, {1}}});
    const int words = soc->WordsWritten();
    EXPECT_EQ(dbg->ProgramFlash(image.get(), RecordProgress, 0), DBGERR_DEBUG_LOCKED);
    // The lock is noticed before the first progress call, so a caller's progress display never
    // starts.
    EXPECT_TRUE(gProgress.empty());
    EXPECT_EQ(dbg->VerifyFlash(image.get(), nullptr), DBGERR_DEBUG_LOCKED);
    const std::string path = (FreshDir("locked") / "out.hex").string();
    EXPECT_EQ(dbg->ReadFlash(path.c_str(), nullptr), DBGERR_DEBUG_LOCKED);
    // A refused read must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(soc->WordsWritten(), words);
    std::uint8_t lock = 0;
    // Reading the lock bits still works on a locked chip, so a caller can find out why the other
    // operations were refused.
    ASSERT_TRUE(dbg->ReadFlashLockBits(&lock));
    EXPECT_EQ(lock, 0xFE);
}

TEST_F(FlashTest, FailuresEndTheRunAtOnce)
{
    Start();
    auto image = Image(10, {{0x0000, {1}}, {0x0400, {2}}, {0x0800, {3}}});
    // The board leaves the bus part way through.
    sim->AddFault({sim::FaultWhere::Bulk, -1, 40, -1, sim::FaultAction::Unplug, usb::kErrDeviceGone});
    EXPECT_EQ(dbg->ProgramFlash(image.get(), RecordProgress, 0), DBGERR_COMM_FAILURE);
    // Some progress must have been reported, which shows that the fault struck during the run. The
    // check also guards the call of back() below, which needs a non-empty vector.
    ASSERT_FALSE(gProgress.empty());
    EXPECT_LT(gProgress.back(), 100);
    // The board is still gone, so a new operation fails as well.
    EXPECT_EQ(dbg->VerifyFlash(image.get(), nullptr), DBGERR_COMM_FAILURE);
}

TEST_F(FlashTest, TimeOutsAndShortRepliesFailTheRun)
{
    Start();
    auto image = Image(10, {{0x0000, {1}}, {0x0400, {2}}});
    ASSERT_TRUE(dbg->EraseFlash());
    // The flash has to match the image from the start, so that the failures below come from the
    // transfers and the last verification can succeed.
    ASSERT_EQ(dbg->ProgramFlash(image.get(), nullptr, 0), DBGERR_SUCCESS);
    // Replies read: the status, the bank register, then the first page's bytes.
    const sim::SimFault pageReadTimesOut{sim::FaultWhere::Bulk, 0x82, 2, 1, sim::FaultAction::Timeout,
                                         usb::kErrTimeout};
    // The fault skips two replies and strikes once, so it is added again before each operation.
    sim->AddFault(pageReadTimesOut);
    EXPECT_EQ(dbg->ReadFlash(image.get(), nullptr), DBGERR_COMM_FAILURE);
    sim->AddFault(pageReadTimesOut);
    EXPECT_EQ(dbg->VerifyFlash(image.get(), nullptr), DBGERR_COMM_FAILURE);
    sim->AddFault(pageReadTimesOut);
    // Append is switched on because only then does programming read the page first and meet the
    // fault.
    EXPECT_EQ(dbg->ProgramFlash(image.get(), nullptr, 1), DBGERR_COMM_FAILURE);
    soc->DropReplyBytes(1);
    EXPECT_EQ(dbg->VerifyFlash(image.get(), nullptr), DBGERR_COMM_FAILURE);
    // One short reply does not disturb the operation that follows it.
    EXPECT_EQ(dbg->VerifyFlash(image.get(), nullptr), DBGERR_SUCCESS);
}

// A flash controller that never becomes ready must end each of the three ways of writing with a
// failure and not an endless wait.
TEST_F(FlashTest, FlashControllerThatStaysBusy)
{
    Start();
    auto image = Image(10, {{0x0000, {1}}});
    soc->SetFlashStuckBusy(true);
    EXPECT_EQ(dbg->ProgramFlash(image.get(), nullptr, 0), DBGERR_COMM_FAILURE);
    const std::uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_EQ(dbg->WriteCodeMemory(0x0000, 0, 4, data, nullptr, 0, 0), DBGERR_COMM_FAILURE);
    EXPECT_FALSE(dbg->WriteFlashLockBits(0xFF));
}

TEST_F(FlashTest, PageWritesAcrossPagesAndPastTheFlash)
{
    Start(k128K);
    // These two bytes lie just outside the range written, one in each of the pages it touches.
    soc->Flash()[0x7F0] = 0x12;
    soc->Flash()[0x805] = 0x34;
    const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Pages are 0x800 bytes here, so the write splits into six bytes up to 0x7FF and four from
    // 0x800. The result is the number of bytes written.
    EXPECT_EQ(dbg->WriteCodeMemory(0x07FA, 0, 10, data.data(), nullptr, 1, 1), 10);
    EXPECT_EQ(FlashAt(0x7FA, 10), data);
    // The rest of both pages was read first and written back after the erase.
    EXPECT_EQ(FlashAt(0x7F0, 1), (Bytes{0x12}));
    EXPECT_EQ(FlashAt(0x805, 1), (Bytes{0x34}));
    EXPECT_EQ(soc->PageErases(), 2);
    // Below 0x8000 the address is the flash address whatever bank is named.
    dbg->SetCodeBankCount(4);
    EXPECT_EQ(dbg->WriteCodeMemory(0x0100, 0x80, 4, data.data(), nullptr, 1, 1), 4);
    EXPECT_EQ(FlashAt(0x100, 4), (Bytes{1, 2, 3, 4}));
    // From 0x8000 upwards the bank counts: bank 3 starts at 3 * 0x8000 = 0x18000, so 0x8100
    // becomes 0x18100.
    EXPECT_EQ(dbg->WriteCodeMemory(0x8100, 0x83, 4, data.data(), nullptr, 1, 1), 4);
    EXPECT_EQ(FlashAt(0x18100, 4), (Bytes{1, 2, 3, 4}));

    // A 32 KB chip has no page at 0x8000: nothing is written, and that is not a success.
    DebugTest::TearDown();
    // The test needs a second chip with another geometry, so the fixture is taken down and set up
    // again by hand. The base class calls are enough, as no progress is recorded here.
    DebugTest::SetUp();
    Start(k32K);
    EXPECT_EQ(dbg->WriteCodeMemory(0x8000, 0, 4, data.data(), nullptr, 1, 0), 0);
    EXPECT_EQ(soc->WordsWritten(), 0);
    // Bytes up to the end of the flash are written; the count says how many.
    EXPECT_EQ(dbg->WriteCodeMemory(0x7FFC, 0, 10, data.data(), nullptr, 1, 0), 4);
    // Four bytes remain from 0x7FFC to the end at 0x7FFF; the other six are dropped.
    EXPECT_EQ(FlashAt(0x7FFC, 4), (Bytes{1, 2, 3, 4}));
}

// The write runs a routine on the chip that needs RAM, registers and the program counter.
// Everything it uses is filled with known values first and compared afterwards, because a program
// being debugged must not notice the write.
TEST_F(FlashTest, PreservingPageWriteRestoresWhatItUsed)
{
    Start();
    const std::uint32_t pageSize = 1024;
    // The area covers the staged page at 0xF000 and 42 bytes after it. Multiplying by 3 gives
    // neighbouring bytes different values, so data restored at a shifted place shows up.
    for (std::uint32_t i = 0; i < pageSize + 42; ++i)
        soc->SetXdata(static_cast<std::uint16_t>(0xF000 + i), static_cast<std::uint8_t>(i * 3));
    // On an 8051 the first 32 bytes of internal RAM are the four register banks.
    for (int i = 0; i < 32; ++i)
        soc->SetIdata(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(0x80 + i));
    // The addresses 0xE0, 0xD0, 0xA8, 0x83 and 0x82 are the standard 8051 accumulator, program
    // status word, interrupt enable and data pointer. A status word of 0x08 selects register bank
    // 1, so the test does not run with the default bank.
    soc->SetSfr(0xE0, 0x5A);
    soc->SetSfr(0xD0, 0x08);
    soc->SetSfr(0xA8, 0x85);
    soc->SetSfr(0x83, 0x12);
    soc->SetSfr(0x82, 0x34);
    soc->SetSfr(0xC7, 0x11);
    ASSERT_TRUE(dbg->WriteProgCounter(0x0123, 0));
    ASSERT_TRUE(dbg->WriteConfig(0x02));
    soc->Flash()[0x0C00] = 0x00; // erased by the routine before the write

    const Bytes data = {0xDE, 0xAD, 0xBE, 0xEF};
    ASSERT_EQ(dbg->WriteCodeMemory(0x0C00, 0, 4, data.data(), nullptr, 0, 0), 4);
    EXPECT_EQ(FlashAt(0x0C00, 4), data);
    for (std::uint32_t i = 0; i < pageSize + 42; ++i)
        ASSERT_EQ(soc->Xdata(static_cast<std::uint16_t>(0xF000 + i)), static_cast<std::uint8_t>(i * 3)) << i;
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(soc->Idata(static_cast<std::uint8_t>(i)), 0x80 + i) << i;
    EXPECT_EQ(soc->Sfr(0xE0), 0x5A);
    EXPECT_EQ(soc->Sfr(0xD0), 0x08);
    EXPECT_EQ(soc->Sfr(0xA8), 0x85);
    EXPECT_EQ(soc->Sfr(0x83), 0x12);
    EXPECT_EQ(soc->Sfr(0x82), 0x34);
    EXPECT_EQ(soc->Sfr(0xC7), 0x11);
    EXPECT_EQ(soc->Pc(), 0x0123);
    EXPECT_EQ(soc->DebugConfig(), 0x02);
    // The chip must be left halted, as it was before the write.
    EXPECT_TRUE(soc->Halted());

    // A routine that never stops: the write gives up.
    soc->SetNeverHalts(true);
    EXPECT_EQ(dbg->WriteCodeMemory(0x0C00, 0, 4, data.data(), nullptr, 0, 0), DBGERR_COMM_FAILURE);
}

TEST_F(FlashTest, FlashWriteTiming)
{
    Start();
    const Bytes data = {1, 2};
    // No timing for the clock setting the chip runs at.
    soc->SetSfr(0xC6, 0x06);
    EXPECT_EQ(dbg->WriteCodeMemory(0x0000, 0, 2, data.data(), nullptr, 0, 0), DBGERR_FLASH_TIMING);
    EXPECT_FALSE(dbg->WriteFlashLockBits(0xFF));
    // Failed writes leave the chip as they reached it (the information page selected): start again.
    ASSERT_TRUE(dbg->Reset(1));
    // Setting 0 with bit 6 counts as setting 1.
    soc->SetSfr(0xC6, 0x40);
    // The writes above have asked for timings too, so the list is emptied to leave just the next
    // request.
    dbg->asked.clear();
    EXPECT_EQ(dbg->UpdateFlashWriteTiming(), 0);
    // Bit 6 is kept and the setting raised from 0 to 1, which makes 0x41. Entry 1 of the fixture's
    // timing table is 0x15, the value found in the register below.
    EXPECT_EQ(dbg->asked, (std::vector<std::uint8_t>{0x41}));
    EXPECT_EQ(soc->Sfr(0xAB), 0x15);

    // The fast write waits for the clock change, noting each read that still shows it pending.
    const std::string log = TracePath("clock");
    dbg->SetLogFile(log.c_str());
    // Two reads still show the old clock, so exactly two notes are expected in the trace.
    soc->SetClockChangeDelay(2);
    EXPECT_EQ(dbg->WriteCodeMemory(0x0000, 0, 2, data.data(), nullptr, 1, 1), 2);
    dbg->SetLogFile(nullptr);
    const auto lines = TraceLines(log);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "NOTE: Clock change has not occurred, read CLKCON = 0x01"), 2);
    EXPECT_EQ(FlashAt(0, 2), data);
}

TEST_F(FlashTest, PageCrcOnTheChipAndOnTheHost)
{
    Start(k128K);
    // Without the page number added, all pages would be the same, since 13 * 2048 is a multiple of
    // 256. A CRC taken from the wrong page would then pass.
    for (std::size_t i = 0; i < soc->Flash().size(); ++i)
        soc->Flash()[i] = static_cast<std::uint8_t>(i * 13 + (i >> 11));
    const std::string log = TracePath("crc");
    dbg->SetLogFile(log.c_str());
    // One page named by address and bank, its place in the flash, and whether the chip is expected
    // to compute the CRC itself.
    struct CrcCase {
        std::uint16_t address;
        int bank;
        int bankCount;
        std::uint32_t flat;
        bool onChip;
    };
    const CrcCase cases[] = {
        {0x0800, 0, 0, 0x0800, true},
        {0xD800, 0, 0, 0xD800, false},
        {0x8000, 0x81, 4, 0x8000, true},
        {0x8000, 0x82, 4, 0x10000, false},
    };
    for (const auto& c : cases) {
        dbg->SetCodeBankCount(c.bankCount);
        std::uint16_t crc = 0;
        ASSERT_TRUE(dbg->ReadCodePageCrc(c.address, c.bank, &crc));
        // The trace stays open and grows with each case, so the last line belongs to the call just
        // made.
        const auto lines = TraceLines(log);
        ASSERT_FALSE(lines.empty());
        // Both ways give the same CRC, so only the remark in the trace tells them apart. Of these
        // cases, the chip computes the one at 0x0800 and the one in bank 1, and the host reads the
        // page for the others.
        EXPECT_EQ(lines.back().find("(used ReadCodeMemory)") == std::string::npos, c.onChip) << c.address;
        const Bytes page = FlashAt(c.flat, 2048);
        EXPECT_EQ(crc, dbg->CalcCodePageCrc(page.data())) << c.address;
    }
    dbg->SetLogFile(nullptr);

    // The CRC's own check: the digits 1 to 9 followed by their CRC (0xAEE7) leave 0, and so do
    // zeros after that.
    TestDebugIf small(nullptr, 4, 1, 2);
    // The array fills exactly one page of 1 << 4 = 16 bytes: nine digits, two CRC bytes and five
    // zeros.
    const Bytes check = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0xAE, 0xE7, 0, 0, 0, 0, 0};
    EXPECT_EQ(small.CalcCodePageCrc(check.data()), 0);
}

TEST_F(FlashTest, LockBits)
{
    Start();
    const std::string log = TracePath("lockbits");
    dbg->SetLogFile(log.c_str());
    ASSERT_TRUE(dbg->WriteFlashLockBits(0, 7, 1));
    EXPECT_EQ(soc->InfoPage()[0], 0xFF);
    // The two locks are stored inverted: debug lock 1 clears bit 0 and boot lock 0 leaves its bit
    // set. With page code 7 as three set bits, this gives 0x1E.
    EXPECT_EQ(soc->InfoPage()[1], 0x1E);
    EXPECT_EQ(soc->DebugConfig() & 1, 0); // the information page is no longer selected
    // None of the expected results is -1, so each match proves that the value was written.
    int boot = -1, page = -1, debug = -1;
    ASSERT_TRUE(dbg->ReadFlashLockBits(&boot, &page, &debug));
    EXPECT_EQ(boot, 0);
    EXPECT_EQ(page, 7);
    EXPECT_EQ(debug, 1);
    EXPECT_FALSE(dbg->ReadFlashLockBits(nullptr));
    dbg->SetLogFile(nullptr);
    const auto lines = TraceLines(log);
    EXPECT_EQ(lines.front(), "WriteFlashLockBits(bootBlockLock=0, pageLockCode=7, debugCommandLock=1)");
    // The form with three arguments packs them and calls the one that takes a byte, so both calls
    // appear in the trace.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "WriteFlashLockBits(lockBits=0x1E)"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "ReadFlashLockBits(*pBootBlockLock=0, *pPageLockCode=7, *pDebugCommandLock=1) = 1"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ReadFlashLockBits(pLockBits=0x00000000) = 0  <-- NULL pointer"),
              lines.end());

    // The lock takes effect at the next debug reset; a chip erase lifts it.
    EXPECT_FALSE(soc->DebugLocked());
    ASSERT_TRUE(dbg->Reset(1));
    EXPECT_TRUE(soc->DebugLocked());
    // Erasing has to work on a locked chip, because it is the way to unlock it.
    ASSERT_TRUE(dbg->EraseFlash());
    EXPECT_FALSE(soc->DebugLocked());
    std::uint8_t lock = 0;
    ASSERT_TRUE(dbg->ReadFlashLockBits(&lock));
    EXPECT_EQ(lock, 0xFF);
}

} // namespace
} // namespace vnt::test

// The QX7306 loader: entering it, identification, erase, program, read, verify, CRC and RAM test,
// for both loader revisions of the simulated chip.
#include <memory>

#include "boards/cmdset/qx7306protocol.h"
#include "boards/firmware/heximage.h"
#include "tests/boards/cmdset/cmdsetfixture.h"

namespace vnt::test {
namespace {

// Percentages collected by Progress, which takes no context argument and so needs a global. It
// outlives each operation, so a test clears it before the call whose reports it checks.
std::vector<int> g_progress;
void Progress(int percent)
{
    g_progress.push_back(percent);
}

constexpr std::uint32_t kFwSize = 0x0800;
constexpr std::uint32_t kFwRev = 0x25250003;

// A firmware image: header with revision and size, code, the CRC after the code; an information
// page and a page after a gap of unused ones.
std::unique_ptr<CHexImage> FirmwareImage()
{
    std::unique_ptr<CHexImage> image(CHexImage::Create(10));
    std::vector<std::uint8_t> code(kFwSize);
    // The i >> 8 term keeps 256-byte blocks apart: i * 7 alone repeats every 256 bytes, so a page
    // written to the wrong place would go unnoticed. Offset 0x000 gives 0x00 and 0x100 gives 0x01.
    for (std::uint32_t i = 0; i < kFwSize; ++i)
        code[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    const auto put32 = [&](std::uint32_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            code[at + k] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
    };
    put32(qx7306::kNvmSizeOffset, kFwSize);
    put32(qx7306::kNvmRevOffset, kFwRev);
    for (std::uint32_t i = 0; i < kFwSize; ++i)
        image->SetByte(0x8000 + i, code[i]);
    // Computed after put32 has patched size and revision in, because the CRC covers those bytes
    // too. It is stored outside its own range.
    const std::uint32_t crc = sim::SimQx7306::Crc32(code.data(), code.size());
    for (int k = 0; k < 4; ++k)
        image->SetByte(0x8000 + kFwSize + k, static_cast<std::uint8_t>(crc >> (24 - 8 * k)));
    for (std::uint32_t i = 0; i < 16; ++i)
        image->SetByte(0x9C10 + i, static_cast<std::uint8_t>(0xC0 + i));
    for (std::uint32_t i = 0; i < 8; ++i)
        image->SetByte(0x10000 + i, static_cast<std::uint8_t>(0x40 + i));
    return image;
}

class LoaderTest : public CmdSetTest {
protected:
    // The revision has to be set before the reset, since Reset reads it and refuses one it does
    // not know. A failed ASSERT here leaves only this helper, not the calling test.
    void EnterLoader(std::uint32_t romRev)
    {
        model->SetRomRev(romRev);
        ASSERT_EQ(chip->Reset(1, 1), 1);
        ASSERT_TRUE(model->InLoader());
        b.ClearLog();
    }
};

TEST_F(LoaderTest, ResetIntoTheLoaderReadsTheIdentification)
{
    model->InstallFirmware(kFwRev, kFwSize);
    EnterLoader(qx7306::kRomRevLoader1);
    EXPECT_EQ(chip->IdRecord().chipId, 0x7306);
    EXPECT_EQ(chip->IdRecord().romRev, qx7306::kRomRevLoader1);
    EXPECT_EQ(chip->IdRecord().nvmRev, kFwRev);
    EXPECT_EQ(chip->IdRecord().nvmSize, kFwSize);
    EXPECT_EQ(chip->IdRecord().siRev, 2);
}

TEST_F(LoaderTest, UnknownLoaderOrChipIsRefused)
{
    model->SetRomRev(0x00010300);
    EXPECT_EQ(chip->Reset(1, 1), 0);
    model->SetRomRev(qx7306::kRomRevLoader2);
    model->SetChipId(0x7307);
    EXPECT_EQ(chip->Reset(1, 1), 0);
    QX7306_CHIP_ID id;
    EXPECT_EQ(chip->GetChipId(0, &id), 0);
    EXPECT_EQ(id.chipId, 0x7307); // the record is filled whatever the answer
    EXPECT_EQ(id.romRev, qx7306::kRomRevLoader2);
}

TEST_F(LoaderTest, ImageInIsFlashOutForBothLoaders)
{
    for (const std::uint32_t rom : {qx7306::kRomRevLoader1, qx7306::kRomRevLoader2}) {
        SCOPED_TRACE(rom);
        EnterLoader(rom);
        // Each pass starts from blank flash, so addresses the image leaves unset must read 0xFF
        // whatever the pass before wrote.
        ASSERT_EQ(chip->EraseFlash(1, 1), 1);
        auto image = FirmwareImage();
        g_progress.clear();
        ASSERT_EQ(chip->ProgramFlash(image.get(), Progress), 1);
        // Pages 0x8000, 0x8400, 0x8800 (the CRC), 0x9C00 and 0x10000 hold data; each adds 20
        // percent after the initial 0, and skipped pages do not count.
        EXPECT_EQ(g_progress, (std::vector<int>{0, 20, 40, 60, 80, 100})); // five used pages
        for (std::uint32_t a = 0x8000; a < 0x10400; ++a) {
            const std::uint8_t expected = image->IsSet(a) ? image->GetByte(a) : 0xFF;
            ASSERT_EQ(model->Nvm(a, 1)[0], expected) << std::hex << a;
        }
        std::unique_ptr<CHexImage> back(CHexImage::Create(10));
        g_progress.clear();
        ASSERT_EQ(chip->ReadFlash(back.get(), Progress), 1);
        // Reading covers 0x8000 to 0x103FF, 33 pages of 0x400 bytes, whether used or not, and
        // makes one more report than there are pages.
        EXPECT_EQ(g_progress.size(), 34u);
        EXPECT_EQ(g_progress[1], 0);
        EXPECT_EQ(g_progress.back(), 100);
        for (std::uint32_t a = 0x8000; a < 0x10400; a += 0x3F)
            ASSERT_EQ(back->GetByte(a), model->Nvm(a, 1)[0]) << std::hex << a;
        EXPECT_EQ(back->GetByte(0x10003), 0x43); // the 33rd page is the information page
        int error = 0;
        EXPECT_EQ(chip->VerifyFlash(image.get(), &error), 1);
    }
}

TEST_F(LoaderTest, EraseChoosesTheBlocks)
{
    for (const std::uint32_t rom : {qx7306::kRomRevLoader1, qx7306::kRomRevLoader2}) {
        SCOPED_TRACE(rom);
        EnterLoader(rom);
        // Both areas get known bytes so that the one not selected can be seen to survive: the
        // first argument erases from 0x8000, the second the page at 0x10000.
        model->SetNvm(0x8000, {1, 2});
        model->SetNvm(0x10000, {3, 4});
        ASSERT_EQ(chip->EraseFlash(1, 0), 1);
        EXPECT_EQ(model->Nvm(0x8000, 2), (Bytes{0xFF, 0xFF}));
        EXPECT_EQ(model->Nvm(0x10000, 2), (Bytes{3, 4}));
        model->SetNvm(0x8000, {1, 2});
        ASSERT_EQ(chip->EraseFlash(0, 1), 1);
        EXPECT_EQ(model->Nvm(0x8000, 2), (Bytes{1, 2}));
        EXPECT_EQ(model->Nvm(0x10000, 2), (Bytes{0xFF, 0xFF}));
    }
    b.ClearLog();
    EXPECT_EQ(chip->EraseFlash(0, 0), 0);
    EXPECT_TRUE(Batches().empty());
}

TEST_F(LoaderTest, FlashOperationsNeedAKnownLoader)
{
    ResetChip(); // no loader entered: no loader revision known
    auto image = FirmwareImage();
    EXPECT_EQ(chip->EraseFlash(1, 1), 0);
    EXPECT_EQ(chip->ProgramFlash(image.get(), nullptr), 0);
    EXPECT_EQ(chip->ReadFlash(image.get(), nullptr), 0);
    int block = 0;
    EXPECT_EQ(chip->RamBist(0x55AA55AA, &block), 0);
    EXPECT_TRUE(Batches().empty());
    // Pages of 512 bytes instead of 1024. The loader is entered before this image is used, so a
    // missing revision cannot be the cause of the refusal.
    std::unique_ptr<CHexImage> wrongPages(CHexImage::Create(9));
    wrongPages->SetByte(0x8000, 1);
    EnterLoader(qx7306::kRomRevLoader2);
    EXPECT_EQ(chip->ProgramFlash(wrongPages.get(), nullptr), 0);
    EXPECT_EQ(chip->ReadFlash(wrongPages.get(), nullptr), 0);
}

TEST_F(LoaderTest, ProgramFlashStopsAtAPageTheChipDidNotProgram)
{
    EnterLoader(qx7306::kRomRevLoader2);
    chip->EraseFlash(1, 1);
    // A page past the information page would alias another page in the chip's 16-bit address.
    std::unique_ptr<CHexImage> beyond(CHexImage::Create(10));
    // 0x10400 cut to 16 bits is 0x0400, so it has to be refused before anything is sent.
    beyond->SetByte(0x10400, 1);
    b.ClearLog();
    EXPECT_EQ(chip->ProgramFlash(beyond.get(), nullptr), 0);
    EXPECT_TRUE(Batches().empty());
    // Below the NVM the loader refuses the page; the pages after it are not written.
    std::unique_ptr<CHexImage> below(CHexImage::Create(10));
    // Pages go out in ascending order, so the refusal of 0x7C00 comes first and 0x8000 keeps its
    // erased 0xFF.
    below->SetByte(0x7C00, 1);
    below->SetByte(0x8000, 0x12);
    EXPECT_EQ(chip->ProgramFlash(below.get(), nullptr), 0);
    EXPECT_EQ(model->Nvm(0x8000, 1)[0], 0xFF);
}

TEST_F(LoaderTest, VerifyFlashReportsWhatWentWrong)
{
    EnterLoader(qx7306::kRomRevLoader2);
    auto image = FirmwareImage();
    int error = 0;
    EXPECT_EQ(chip->VerifyFlash(image.get(), &error), 0); // erased chip: no size
    EXPECT_EQ(error, -1);
    ASSERT_EQ(chip->ProgramFlash(image.get(), nullptr), 1);
    // One bit is flipped in the image's stored CRC only; the chip still holds the good copy, so
    // the comparison gives -3.
    image->SetByte(0x8000 + kFwSize, static_cast<std::uint8_t>(image->GetByte(0x8000 + kFwSize) ^ 1));
    EXPECT_EQ(chip->VerifyFlash(image.get(), &error), 0);
    EXPECT_EQ(error, -3);
    auto good = FirmwareImage();
    good->SetByte(0x8023, 0x04); // revision differs
    EXPECT_EQ(chip->VerifyFlash(good.get(), &error), 0);
    EXPECT_EQ(error, -3);
    good = FirmwareImage();
    // VerifyFlash does not poll again as Crc32Check does, so one busy answer is enough to fail it.
    model->SetCrcBusyPolls(1); // the CRC is not done when its bytes are read
    EXPECT_EQ(chip->VerifyFlash(good.get(), &error), 0);
    EXPECT_EQ(error, -1);
    model->SetCrcBusyPolls(0);
    // Endpoint 0x82 is the bulk IN side, so the transfer that fails is a read, reported as -2. The
    // fault is spent in this call: the next one succeeds.
    b.sim->AddFault({sim::FaultWhere::Bulk, 0x82, 1, 1, sim::FaultAction::Timeout, usb::kErrTimeout});
    EXPECT_EQ(chip->VerifyFlash(good.get(), &error), 0);
    EXPECT_EQ(error, -2);
    EXPECT_EQ(chip->VerifyFlash(good.get(), nullptr), 1);
}

TEST_F(LoaderTest, Crc32CheckPollsWhileBusyWithinALimit)
{
    EnterLoader(qx7306::kRomRevLoader2);
    model->SetNvm(0x8000, {1, 2, 3, 4, 5, 6, 7, 8});
    model->SetCrcBusyPolls(3);
    std::uint32_t crc = 0;
    ASSERT_EQ(chip->Crc32Check(0x8000, 8, &crc), 1);
    const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(crc, sim::SimQx7306::Crc32(bytes, 8));
    model->SetCrcBusyPolls(CQx7306Chip::kCrcPollLimit + 5);
    EXPECT_EQ(chip->Crc32Check(0x8000, 8, &crc), 0);
    b.ClearLog();
    EXPECT_EQ(chip->Crc32Check(0x8000, 0, &crc), 0);
    // 0x8000 bytes already reach from 0x8000 to 0xFFFF; one more is refused before any traffic, as
    // is a length of zero.
    EXPECT_EQ(chip->Crc32Check(0x8000, 0x8001, &crc), 0);
    EXPECT_TRUE(Batches().empty());
}

TEST_F(LoaderTest, RamBistSendsThePatternOfTheLoaderAndNamesAFailingBlock)
{
    int block = 0;
    EnterLoader(qx7306::kRomRevLoader1);
    EXPECT_EQ(chip->RamBist(0x55AA33CC, &block), 1);
    EXPECT_EQ(block, -1);
    EnterLoader(qx7306::kRomRevLoader2);
    EXPECT_EQ(chip->RamBist(0x55AA33CC, &block), 1);
    // The first loader gets only the pattern's top byte, 0x55AA33CC becoming 0x55000000; the
    // second gets all 32 bits. The list holds both runs because the model keeps it across resets.
    EXPECT_EQ(model->RamBistPatterns(), (std::vector<std::uint32_t>{0x55000000, 0x55AA33CC}));
    model->SetRamFailBlock(5);
    EXPECT_EQ(chip->RamBist(0x12345678, &block), 0);
    EXPECT_EQ(block, 5);
}

} // namespace
} // namespace vnt::test

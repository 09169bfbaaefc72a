/*
 * Runs SPI programming, verify, read, signature and lock-bit actions against a simulated chip on a
 * simulated parallel port. A test usually fills an Image, sets up the chip, and calls Run, which
 * hands Record to the code under test as its progress callback. Record stores the step in g_steps
 * and takes its reply from g_answer, so a test can abort a run or change the chip in the middle of
 * it. Results are then checked through the return code, the chip's counters and flash, the
 * recorded steps and the trace file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "pport/internal.h"
#include "simfixture.h"

namespace {

constexpr float kXtal = 14745600.0f;
constexpr uint16_t kBase = 0x378;

struct Step {
    std::string text;
    int percent;
};
std::vector<Step> g_steps;
std::function<int(const Step&)> g_answer;

// The step is stored before the reply is asked for, so a refused step still counts in g_steps.
// Without a g_answer the reply is 1, go on; 0 aborts the run. The handler receives a reference
// into g_steps and must not add to or clear that vector while using it.
int Record(const char* text, int percent)
{
    g_steps.push_back({text, percent});
    return g_answer ? g_answer(g_steps.back()) : 1;
}

// Pairs init with destroy even when an ASSERT leaves the test early. The destructor body runs
// before the unique_ptr member is released, so Mem8051Destroy still has a live structure to work
// on.
struct Image {
    Image() { Mem8051Init(mem.get(), 7); }
    ~Image() { Mem8051Destroy(mem.get()); }
    std::unique_ptr<Mem8051> mem = std::make_unique<Mem8051>();
};

class Qx9345Test : public vnt::test::SimPortTest {
protected:
    void SetUp() override
    {
        SimPortTest::SetUp();
        vnt::pport::CloseTrace(); // each test's trace starts empty
        // These globals outlive a test. An old g_answer may hold references to the previous test's
        // locals or fixture, so it has to go before the next run.
        g_steps.clear();
        g_answer = nullptr;
    }
    // The result is a status code for most actions, but the value itself for a signature or
    // lock-bit read. Those two actions are called with a null mem.
    uint32_t Run(Mem8051* mem, uint32_t action, uint32_t lockBits = 0, char** name = nullptr)
    {
        return qxpportQX9345SPItransaction(mem, kBase, kXtal, 300000, action, lockBits, Record, name);
    }
    // Matches at the start of the text only, because page steps go on with a page number after the
    // prefix. The order of the calls is kept.
    std::vector<int> PercentsOf(const std::string& prefix) const
    {
        std::vector<int> out;
        for (const auto& s : g_steps)
            if (s.text.rfind(prefix, 0) == 0)
                out.push_back(s.percent);
        return out;
    }
};

// Ten pages of distinct bytes: 0x000-0x4FF minus a gap at 0x200-0x27F filled by page 0x40.
void FillTenPages(Mem8051* mem)
{
    std::vector<uint8_t> data(0x500);
    // 13 is odd, so the values repeat only after 256 bytes, which is two pages. Neighbouring pages
    // therefore differ, and a page written one place off shows up.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 13 + 1);
    // With 128-byte pages the three writes flag 4, 5 and 1 pages.
    qxpportWriteTo8051Mem(mem, data.data(), 0, 0x200);
    qxpportWriteTo8051Mem(mem, data.data() + 0x280, 0x280, 0x280);
    qxpportWriteTo8051Mem(mem, data.data(), 0x2000, 0x80);
}

TEST_F(Qx9345Test, ProgramsAndVerifiesTheFlaggedPagesWithProgress)
{
    Image img;
    FillTenPages(img.mem.get());
    ASSERT_EQ(img.mem->dirtyPageCount, 10u);
    EXPECT_EQ(Run(img.mem.get(), QXPPORT_ACTION_PROGRAM | QXPPORT_ACTION_VERIFY), QXPPORT_SUCCESS);

    EXPECT_EQ(chip->erases, 1);
    EXPECT_EQ(chip->pageWrites, 10);
    EXPECT_EQ(chip->flashTiming, 24);
    // The first and last byte of each of the three filled ranges.
    for (uint32_t a : {0x000u, 0x1FFu, 0x280u, 0x4FFu, 0x2000u, 0x207Fu})
        EXPECT_EQ(chip->flash[a], img.mem->image[a]) << a;
    EXPECT_EQ(chip->flash[0x200], 0xFF);
    // With both actions, programming moves 5 percent per page from 10 and verifying 4 percent per
    // page from 60. Programming alone spreads 90 percent over the ten pages, 9 each, from 10 to
    // 91.
    EXPECT_EQ(PercentsOf("Programming Memory."), (std::vector<int>{10, 15, 20, 25, 30, 35, 40, 45, 50, 55}));
    EXPECT_EQ(PercentsOf("Verifying"), (std::vector<int>{60, 64, 68, 72, 76, 80, 84, 88, 92, 96}));
    EXPECT_EQ(g_steps.front().text, "Checking for device.");
    EXPECT_EQ(g_steps[3].text, "Setting write cycle time.");
    EXPECT_EQ(PercentsOf("Erasing Memory."), std::vector<int>{1});
    // The adapter is released at the end.
    EXPECT_EQ(lpt1->data(), 0xC8);
    EXPECT_EQ(lpt1->control(), 0);

    // The second run expects the same ten pages, so a run must leave the image's page flags set.
    g_steps.clear();
    EXPECT_EQ(Run(img.mem.get(), QXPPORT_ACTION_PROGRAM), QXPPORT_SUCCESS);
    std::vector<int> expected;
    for (int n = 0; n < 10; ++n)
        expected.push_back(10 + 90 * n / 10);
    EXPECT_EQ(PercentsOf("Programming Memory."), expected);
    EXPECT_TRUE(PercentsOf("Verifying").empty());
}

TEST_F(Qx9345Test, ReadsTheWholeFlashBack)
{
    // Mixing in the high address byte makes every 256-byte block differ from the others, so a
    // mistake in the upper address bits cannot go unnoticed.
    for (std::size_t a = 0; a < chip->flash.size(); ++a)
        chip->flash[a] = static_cast<uint8_t>(a ^ (a >> 8));
    Image img;
    const uint8_t stray = 0;
    qxpportWriteTo8051Mem(img.mem.get(), &stray, 0x9000, 1); // replaced by the read
    EXPECT_EQ(Run(img.mem.get(), QXPPORT_ACTION_READ), QXPPORT_SUCCESS);
    EXPECT_EQ(0, std::memcmp(img.mem->image, chip->flash.data(), chip->flash.size()));
    EXPECT_EQ(img.mem->image[0x9000], 0xFF);
    EXPECT_EQ(img.mem->dirtyPageCount, 256u);
    // Adjacent pages must end up joined in a single span, with none left for the stray byte at
    // 0x9000.
    ASSERT_NE(img.mem->spans.next, nullptr);
    EXPECT_EQ(img.mem->spans.next->start, 0u);
    EXPECT_EQ(img.mem->spans.next->end, 0x7FFFu);
    EXPECT_EQ(img.mem->spans.next->next, nullptr);
    const auto reads = PercentsOf("Reading");
    ASSERT_EQ(reads.size(), 256u);
    // 128 of 256 pages gives 100 * 128 / 256 = 50.
    EXPECT_EQ(reads[128], 50);
    EXPECT_EQ(g_steps.back().text, "Reading (Page 0xFF).");
}

TEST_F(Qx9345Test, SignatureNamesTheDevice)
{
    const std::pair<uint8_t, const char*> cases[] = {
        {0x01, "Brelund QX9345 (Rev 1)"}, {0x06, "Zensys MF (Rev 2)"}, {0x13, "Unknown device (Rev 3)"}};
    for (auto [signature, text] : cases) {
        chip->signature = signature;
        char* name = nullptr;
        EXPECT_EQ(Run(nullptr, QXPPORT_ACTION_SIGNATURE, 0, &name), signature);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, text);
        // The callee allocates the name and the caller owns it; it is released with free, not
        // delete.
        std::free(name);
    }
}

TEST_F(Qx9345Test, WritesAndReadsTheLockBitsInverted)
{
    Image img;
    // The chip stores the five lock bits inverted: 0x13 ^ 0x1F = 0x0C, the low byte of the word
    // looked for below. Reading inverts again and returns 0x13.
    EXPECT_EQ(Run(img.mem.get(), QXPPORT_ACTION_PROGRAM, 0x13), QXPPORT_SUCCESS);
    EXPECT_NE(std::find(chip->words.begin(), chip->words.end(), 0xACE0000Cu), chip->words.end());
    EXPECT_EQ(chip->lockStore, 0x0C);
    EXPECT_EQ(Run(nullptr, QXPPORT_ACTION_READ_LOCKBITS), 0x13u);
    // An empty image erases and programs nothing.
    EXPECT_EQ(chip->pageWrites, 0);
    // The chip erase takes place even when no page is flagged.
    EXPECT_EQ(chip->erases, 1);
}

TEST_F(Qx9345Test, AbortAtTheFirstQuestionSendsNothing)
{
    g_answer = [](const Step&) { return 0; };
    Image img;
    EXPECT_EQ(Run(img.mem.get(), QXPPORT_ACTION_PROGRAM | QXPPORT_ACTION_VERIFY), QXPPORT_USER_ABORT);
    EXPECT_TRUE(chip->words.empty());
    EXPECT_EQ(g_steps.size(), 1u);
    EXPECT_EQ(lpt1->control(), 0);

    // A page's step is reported before the page is written, so refusing page 3 leaves pages 0, 1
    // and 2 programmed.
    g_answer = [](const Step& s) { return s.text.rfind("Programming Memory. (Page 0x03)", 0) == 0 ? 0 : 1; };
    FillTenPages(img.mem.get());
    EXPECT_EQ(Run(img.mem.get(), QXPPORT_ACTION_PROGRAM), QXPPORT_USER_ABORT);
    EXPECT_EQ(chip->pageWrites, 3);
}

TEST_F(Qx9345Test, StuckFlashBitFailsTheVerify)
{
    Image img;
    FillTenPages(img.mem.get());
    // The bit is stuck at the opposite of what the image wants, so a mismatch is certain. Here the
    // image byte is 0x8E with bit 0x40 clear, so the bit sticks at one.
    chip->StickBit(0x281, 0x40, !(img.mem->image[0x281] & 0x40));
    EXPECT_EQ(Run(img.mem.get(), QXPPORT_ACTION_PROGRAM | QXPPORT_ACTION_VERIFY, 0x01), QXPPORT_VERIFY_FAILED);
    EXPECT_EQ(chip->lockStore, 0x1F); // nothing is locked after a failed verify
    EXPECT_EQ(Run(img.mem.get(), QXPPORT_ACTION_VERIFY), QXPPORT_VERIFY_FAILED);

    // Only simulation mode takes a mismatch for a match.
    qxpportSetSimulationMode(1);
    EXPECT_EQ(Run(img.mem.get(), QXPPORT_ACTION_VERIFY), QXPPORT_SUCCESS);
}

TEST_F(Qx9345Test, NoAnswerIsNoDevice)
{
    chip->absent = true;
    Image img;
    EXPECT_EQ(Run(img.mem.get(), QXPPORT_ACTION_PROGRAM), QXPPORT_NO_DEVICE);
    EXPECT_EQ(lpt1->control(), 0);
    qxpportSetSimulationMode(1);
    EXPECT_EQ(Run(img.mem.get(), QXPPORT_ACTION_PROGRAM), QXPPORT_SUCCESS);
}

TEST_F(Qx9345Test, AChipLostDuringVerifyIsNotReportedAsVerified)
{
    // An erased chip and an image of erased bytes: a chip that stops answering reads all ones,
    // which would match.
    Image img;
    // 0x1000 bytes are 32 pages, enough for the verify to reach page 5, where the chip disappears.
    std::vector<uint8_t> ff(0x1000, 0xFF);
    qxpportWriteTo8051Mem(img.mem.get(), ff.data(), 0, static_cast<int>(ff.size()));
    g_answer = [this](const Step& s) {
        if (s.text == "Verifying (Page 0x05).")
            chip->absent = true;
        return 1;
    };
    EXPECT_EQ(Run(img.mem.get(), QXPPORT_ACTION_VERIFY), QXPPORT_NO_DEVICE);
}

TEST_F(Qx9345Test, TracesEveryInstructionAndReset)
{
    EXPECT_EQ(Run(nullptr, QXPPORT_ACTION_SIGNATURE), 0x01u);
    Image img;
    const uint8_t byte = 0x5A;
    // Address 0x0101 is page 2, offset 1 (2 * 0x80 + 1), which is how the load and write lines of
    // the trace name it.
    qxpportWriteTo8051Mem(img.mem.get(), &byte, 0x0101, 1);
    EXPECT_EQ(Run(img.mem.get(), QXPPORT_ACTION_PROGRAM | QXPPORT_ACTION_VERIFY, 0x13), QXPPORT_SUCCESS);
    // The trace has to be closed before it is read, so that everything written is in the file.
    // Binary mode below keeps the carriage returns that the expected lines contain.
    vnt::pport::CloseTrace();
    std::ifstream in(vnt::paths::StateDir() / "qxprog.dmp", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string trace = ss.str();
    // Each line is searched for in the whole trace, so their order is not checked.
    for (const char* line :
         {": Resetting device\r\n", " TX(ac530000) RX(00005300) Programming enable\r\n",
          " TX(30000500) RX(00000001) Read signature byte from 5: 0x01\r\n",
          " TX(ac5d0018) RX(00005d00) Set flash timing to 24\r\n", " TX(ac800000) RX(00008000) Chip erase\r\n",
          " TX(4800005a) RX(00000000) Load program memory page with 0x5a @ 0x01\r\n",
          " TX(4c020000) RX(00000000) Write program memory page to flash page 0x02\r\n",
          " TX(28020000) RX(0000005a) Read program memory @ 0x0101: 0x5a\r\n",
          " TX(ace0000c) RX(0000e000) Write lock bits: 0x0c\r\n"})
        EXPECT_NE(trace.find(line), std::string::npos) << line;
    EXPECT_EQ(trace.find("Sending extra clock pulse"), std::string::npos);
}

TEST_F(Qx9345Test, SlipsTheWordAlignmentUntilTheChipIsInStep)
{
    chip->alignmentSlip = 5;
    Image img;
    const uint8_t byte = 0x42;
    qxpportWriteTo8051Mem(img.mem.get(), &byte, 0x10, 1);
    EXPECT_EQ(Run(img.mem.get(), QXPPORT_ACTION_PROGRAM | QXPPORT_ACTION_VERIFY), QXPPORT_SUCCESS);
    EXPECT_EQ(chip->flash[0x10], 0x42);
    vnt::pport::CloseTrace();
    std::ifstream in(vnt::paths::StateDir() / "qxprog.dmp", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string trace = ss.str();
    // Cuts the trace before the flash timing step, so that only the pulses of the first
    // synchronization are counted.
    const std::string first = trace.substr(0, trace.find("Set flash timing"));
    std::size_t pulses = 0;
    for (std::size_t at = 0;
         (at = first.find(": Sending extra clock pulse to synchronize word alignment\r\n", at)) != std::string::npos;
         ++at)
        ++pulses;
    // One pulse shifts the alignment by one bit, and a slip of 5 needs 27 more to complete a
    // 32-bit word.
    EXPECT_EQ(pulses, 27u);
}

TEST_F(Qx9345Test, FlashTestRunsEveryPatternThroughTheChip)
{
    std::vector<std::string> rounds;
    g_answer = [&rounds](const Step& s) {
        // Searches anywhere in the text, since the flash test puts its round number and pattern in
        // front of the usual step text.
        if (s.text.find("Checking for device.") != std::string::npos)
            rounds.push_back(s.text);
        return 1;
    };
    EXPECT_EQ(qxpportQX9345PerformFlashTest(0, kBase, kXtal, 300000, Record, nullptr), QXPPORT_SUCCESS);
    EXPECT_EQ(rounds, (std::vector<std::string>{
                          "Test 1/4 (All-zeros): Checking for device.", "Test 2/4 (All-ones): Checking for device.",
                          "Test 3/4 (All-zeros): Checking for device.", "Test 4/4 (All-ones): Checking for device."}));
    EXPECT_EQ(chip->erases, 4);
    EXPECT_EQ(chip->pageWrites, 4 * 256);
    // A round's own percentage is scaled into the whole test: the last round ends at 99, giving
    // 399 / 4 = 99 in integer division.
    EXPECT_EQ(g_steps.back().percent, (3 * 100 + 99) / 4);

    // A bit stuck at one agrees with the all-ones pattern, so it is the all-zeros pattern that
    // exposes it.
    chip->StickBit(0x10, 0x01, true);
    EXPECT_EQ(qxpportQX9345PerformFlashTest(0, kBase, kXtal, 300000, Record, nullptr), QXPPORT_VERIFY_FAILED);
}

} // namespace

// Encoding of debug command batches and their two transfers.
#include <gtest/gtest.h>

#include <vector>

#include "boards/debug/koraldebugbatch.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies just the bytes in use, so that a mismatch prints the whole batch.
Bytes Contents(const CKoralDebugBatch& b)
{
    return Bytes(b.Data(), b.Data() + b.Length());
}

// One call of AddCommand with the bytes it must append. The length picks the form of the entry and
// is not its size: with length 3, "output to scratch" takes two bytes and "instruction, no
// variable" takes three.
struct EntryCase {
    const char* what;
    std::uint32_t length, target, flags;
    std::uint8_t command, b1, b2, b3;
    Bytes bytes;
    // Bytes the host has to read back for this entry: one for a reply, two for a word, none
    // without the reply flag.
    std::uint32_t reply;
};

// In the first byte, bits 1 to 3 hold the variable and bit 0 the flush flag. Variable 2 adds 4, as
// in 0x34, no variable adds 0x0E, and flag 0x40 turns 0x90 into 0x91.
TEST(DebugBatch, CommandEntriesEncodeKindVariableAndArguments)
{
    const EntryCase cases[] = {
        {"command only", 1, DBGVAR_NONE, 0, 0x08, 0, 0, 0, {0x0E, 0x08}, 0},
        {"status to host, flushed", 3, 0x1E, 0x71, 0x34, 0, 0, 0, {0x1F, 0x34}, 1},
        {"output to scratch", 3, 0x1E, DBGCMD_OUTPUT, 0x14, 0, 0, 0, {0x1C, 0x14}, 0},
        {"output dropped", 2, DBGVAR_NONE, 0, 0x4C, 0, 0, 0, {0x2E, 0x4C}, 0},
        {"word to host", 4, 0x1E, DBGCMD_OUTPUT | DBGCMD_REPLY | DBGCMD_WORD, 0x28, 0, 0, 0, {0x3E, 0x28}, 2},
        {"word without reply adds nothing", 4, 2, DBGCMD_OUTPUT | DBGCMD_WORD, 0x28, 0, 0, 0, {0x34, 0x28}, 0},
        {"one input, output to variable", 4, 0x1E, DBGCMD_OUTPUT, 0x1D, 0x5A, 0, 0, {0x4C, 0x1D, 0x5A}, 0},
        {"instruction, no variable", 3, DBGVAR_NONE, 0, 0x55, 0xA3, 0, 0, {0x5E, 0x55, 0xA3}, 0},
        {"three inputs, no answer", 4, DBGVAR_NONE, 0, 0x20, 1, 2, 3, {0x6E, 0x20, 1, 2, 3}, 0},
        {"two inputs, output to variable", 5, 1, DBGCMD_OUTPUT, 0x56, 0xE5, 0x92, 0, {0x72, 0x56, 0xE5, 0x92}, 0},
        {"two inputs, output dropped", 4, DBGVAR_NONE, 0, 0x56, 0x74, 9, 0, {0x8E, 0x56, 0x74, 9}, 0},
        {"input from variable, flushed", 5, 0, 0x40, 0x56, 0x74, 0, 0, {0x91, 0x56, 0x74}, 0},
        {"three inputs to host", 6, 0x1E, DBGCMD_OUTPUT | DBGCMD_REPLY, 0x57, 1, 2, 3, {0xAE, 0x57, 1, 2, 3}, 1},
        {"three inputs dropped", 5, DBGVAR_NONE, 0, 0x3F, 0x15, 0x12, 0x34, {0xBE, 0x3F, 0x15, 0x12, 0x34}, 0},
        {"two inputs and a variable", 6, 1, 0, 0x57, 0x75, 0x92, 0, {0xC2, 0x57, 0x75, 0x92}, 0},
        {"one input and a variable pair", 6, 2, DBGCMD_WORD, 0x57, 0x90, 0, 0, {0xD4, 0x57, 0x90}, 0},
        {"flag bits 0-2 and 7 ignored", 3, 0x1E, 0x71 | 0x87, 0x34, 0, 0, 0, {0x1F, 0x34}, 1},
    };
    for (const auto& c : cases) {
        // A new batch for each row, because both the contents and the reply length add up over
        // entries.
        CKoralDebugBatch batch(4096);
        batch.AddCommand(c.length, c.target, c.flags, c.command, c.b1, c.b2, c.b3);
        EXPECT_EQ(Contents(batch), c.bytes) << c.what;
        EXPECT_EQ(batch.ReplyLength(), c.reply) << c.what;
    }
}

TEST(DebugBatch, InstructionsAndDataEntries)
{
    CKoralDebugBatch batch(4096);
    batch.AddInstr1(DBGVAR_NONE, 0, 0xA3);
    // The last operand comes from variable 0 on the board, so the 0 passed here is not sent and
    // the entry ends after 0x74.
    batch.AddInstr2(0, DBGCMD_FLUSH, 0x74, 0);
    batch.AddInstr3(DBGVAR_NONE, 0, 0x90, 0x12, 0x34);
    EXPECT_EQ(Contents(batch), (Bytes{0x5E, 0x55, 0xA3, 0x91, 0x56, 0x74, 0xBE, 0x57, 0x90, 0x12, 0x34}));

    CKoralDebugBatch data(4096);
    Bytes block(2047, 0x5A);
    data.AddData(100, block.data());
    Bytes expected{0xEE, 0x80, 0x64};
    expected.insert(expected.end(), 100, 0x5A);
    EXPECT_EQ(Contents(data), expected);
    CKoralDebugBatch longest(4096);
    // The length is split over two bytes, with 0x80 added to the first: 2047 is 0x7FF and gives
    // 0x87 0xFF. Three bytes of header make 2050 in total.
    longest.AddData(2047, block.data());
    EXPECT_EQ(longest.Data()[1], 0x87);
    EXPECT_EQ(longest.Data()[2], 0xFF);
    EXPECT_EQ(longest.Length(), 2050u);
}

TEST(DebugBatch, EntriesTheBoardCannotTakeSpoilTheBatch)
{
    std::vector<std::uint8_t> block(2048, 0);
    // 2048 is one more than the 11 bits of the length can hold.
    CKoralDebugBatch tooLong(4096);
    tooLong.AddData(2048, block.data());
    EXPECT_EQ(tooLong.Length(), 0u);
    // A spoiled batch is turned down before the board is used, so a null board will do.
    EXPECT_FALSE(tooLong.Send(nullptr));

    CKoralDebugBatch badLength(4096);
    // The entry forms run from length 1 to 6.
    badLength.AddCommand(7, DBGVAR_NONE, 0, 0x08);
    EXPECT_EQ(badLength.Length(), 0u);
    EXPECT_FALSE(badLength.Send(nullptr));
    // The failure is reported once; the object can be filled again.
    EXPECT_TRUE(badLength.Send(nullptr));
}

TEST(DebugBatch, EmptyBatchAndNoReplyNeedNoTransfer)
{
    CKoralDebugBatch batch(4096);
    EXPECT_TRUE(batch.Send(nullptr));
    std::uint8_t buffer[2] = {0xAB, 0xCD};
    EXPECT_TRUE(batch.ReceiveReply(buffer, nullptr));
    EXPECT_EQ(buffer[0], 0xAB);
}

TEST(DebugBatch, AppendingBeyondTheCapacityGrowsTheBuffer)
{
    // Twenty entries of five bytes need 100 bytes, far past the 16 asked for.
    CKoralDebugBatch batch(16);
    for (int i = 0; i < 20; ++i)
        batch.AddInstr3(DBGVAR_NONE, 0, 0x75, static_cast<std::uint8_t>(i), 0);
    ASSERT_EQ(batch.Length(), 100u);
    // The last entry starts at 95, and its fourth byte is the loop counter.
    EXPECT_EQ(batch.Data()[95 + 3], 19);
}

} // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/ieee802154-transceiver2/core/instructions/instructionset.h"

using namespace vnt::qx6592;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct EncodeCase {
    const char* line;
    Bytes bytes;
    int count;
    std::uint32_t writeOnly;
    int header;
};

} // namespace

TEST(InstructionEncoder, EncodesLinesIntoBytesCountAndHeader)
{
    const EncodeCase cases[] = {
        // the worked encodings
        {"SNOP", {0x00}, 1, 0, 1},
        {"REGRD(0x10, 0x00, 0x00)", {0x90, 0x00, 0x00}, 2, 0, 1},
        {"REGWR(0x2E, 0x0B)", {0xEE, 0x0B}, 1, 1, 1},
        {"TXBUF(0x05, 0x01, 0x02)", {0x3A, 0x05, 0x01, 0x02}, 3, 1, 1},
        {"MEMRD(0x100, 16)", {0x11, 0x00}, 16, 0, 2},
        {"MEMWR(0x100, 0A0B)", {0x21, 0x00, 0x0A, 0x0B}, 2, 1, 2},
        // lower case is upper-cased; a raw line gives the same as its named form
        {"snop", {0x00}, 1, 0, 1},
        {">EE 0B", {0xEE, 0x0B}, 1, 1, 1},
        {">3A 05 1 2", {0x3A, 0x05, 0x01, 0x02}, 3, 1, 1},
        {">3A05", {0x3A, 0x05}, 1, 1, 1},
        // at the end of the RAM
        {"MEMRD(0x3F0, 15)", {0x13, 0xF0}, 15, 0, 2},
        // a write-only instruction without operands sends its opcode alone
        {"IBUFLD", {0x02}, 0, 1, 1},
        // operand 0 merged into the opcode: the count is what follows the header, as the raw form counts
        {"TXBUFCP(0x01,0x02,0x03,0x04)", {0x3F, 0x02, 0x03, 0x04}, 3, 1, 1},
        {">3F 02 03 04", {0x3F, 0x02, 0x03, 0x04}, 3, 1, 1},
        {"INC(0x01, 0x12, 0x34)", {0x79, 0x12, 0x34}, 2, 1, 1},
        {"MEMWR(0x3FD, 1 2 3)", {0x23, 0xFD, 0x12, 0x03}, 2, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto e = EncodeInstruction(c.line);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->bytes, c.bytes);
        EXPECT_EQ(e->count, c.count);
        EXPECT_EQ(e->writeOnly, c.writeOnly);
        EXPECT_EQ(e->headerBytes, c.header);
        // what the panel sends never reaches past the encoded bytes
        if (e->writeOnly) {
            EXPECT_LE(e->headerBytes + e->count, static_cast<int>(e->bytes.size()));
        }
    }
}

TEST(InstructionEncoder, RefusesLinesOfAWrongFormat)
{
    std::string longRaw = ">";
    for (int i = 0; i < 769; ++i)
        longRaw += "01 ";
    std::string manyOperands = "TXBUF(";
    for (int i = 0; i < 300; ++i)
        manyOperands += "0x01,";
    manyOperands += ")";
    std::string longMemWrite = "MEMWR(0x100, ";
    for (int i = 0; i < 767; ++i)
        longMemWrite += "01";
    longMemWrite += ")";
    const std::string lines[] = {
        "SNOP ", // a name with a blank names nothing
        "NOSUCH(0x01)",
        "REGRD(0X)", // "0X" without a hex digit
        "REGWR(0x2E, 0xZZ)",
        ">", // a raw line without a byte
        "> zz",
        longRaw,             // more than the 768-byte buffer
        manyOperands,        // a count above 255
        "MEMRD(0x3F0, 16)",  // past the end of the RAM
        "MEMRD(0x100, 300)", // a count above 255
        "MEMRD 0x100, 16)",  // no "("
        "MEMRD(0x100 16)",   // no ","
        "MEMRD(0x100, 16",   // no ")"
        "MEMRD(100, 16)",    // no "0X"
        "MEMRD(0x100, 1a)",
        "MEMWR(0x100, 0A0B",                           // no ")"
        "MEMWR(0x1234567, 01)",                        // seven address digits
        "MEMWR(0x100, " + std::string(600, '1') + ")", // 300 data bytes
        longMemWrite,                                  // more than the buffer
        ">21",                                         // a raw MEMWR header cut short
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.substr(0, 40));
        EXPECT_FALSE(EncodeInstruction(line).has_value());
    }
}

TEST(InstructionEncoder, LooksUpRowsByNameAndOpcode)
{
    EXPECT_EQ(FindByName("REGWR(0x01)"), 47u);
    EXPECT_EQ(FindByName("SNOP"), 0u);
    EXPECT_FALSE(FindByName("END_INSTR").has_value());
    EXPECT_FALSE(FindByName("").has_value());
    // CTR and UCTR share 0x60: the first row wins; the operand bit does not matter
    EXPECT_EQ(std::string(InstructionTable[FindByOpcode(0x61)].name), "CTR");
    EXPECT_EQ(std::string(InstructionTable[FindByOpcode(0xAE)].name), "REGRD");
    EXPECT_EQ(std::string(InstructionTable[FindByOpcode(0x13)].name), "MEMRD");
    EXPECT_EQ(FindByOpcode(0x01), kInstructionCount); // no instruction
    EXPECT_EQ(InstructionTable[kInstructionCount].opcode, -1);
}

TEST(InstructionEncoder, ListStartsWithTheRawLineThenTheNamesInOrder)
{
    const auto items = InstructionListItems();
    ASSERT_EQ(items.size(), kInstructionCount + 1);
    EXPECT_EQ(items[0], ">");
    EXPECT_EQ(items[1], "ABORT(0x0c)");
    EXPECT_EQ(items.back(), "UCTR(0x0p, 0xkk, 0xc, 0xnn, 0xae, 0xaa, 0xee)");
    // every listed line with its syntax names its instruction
    for (std::size_t i = 1; i < items.size(); ++i)
        EXPECT_TRUE(FindByName(items[i]).has_value()) << items[i];
}

// The register views' shared edit rules and `.eep` files: two-digit edits, records by position,
// short files refused whole, the word file cut to 13 bits.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>
#include <numeric>

#include "oldstudio/core/regedit.h"

using namespace vnt::old;

namespace {
std::span<const std::uint8_t> Bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
} // namespace

TEST(OldStudioRegEdit, TwoDigitEditsKeepTheSlotOtherwise)
{
    struct Case {
        const char* text;
        std::uint32_t expect;
    };
    const Case cases[] = {
        {"3F", 0x3F}, {"3f", 0x3F}, {"00", 0x00}, {"ff", 0xFF}, {"aB", 0xAB},               // either case
        {"", 0x5A},   {"7", 0x5A},  {"G1", 0x5A}, {"1 ", 0x5A}, {" 1", 0x5A}, {"-1", 0x5A}, // kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(TakeHexEdit(c.text, 0x5A), c.expect) << '"' << c.text << '"';
    EXPECT_EQ(ParseHexByte("x0"), -1);
    EXPECT_EQ(HexByteText(0x0A), "0a");
    EXPECT_EQ(HexByteText(0x1FF), "ff");
}

TEST(OldStudioRegEdit, RecordsByteForByteAndReadByPosition)
{
    std::array<std::uint32_t, 40> slots{};
    std::iota(slots.begin(), slots.end(), 0u);
    slots[0x0A] = 0x1F;
    const std::string text = EepRecordsText(slots);
    ASSERT_EQ(text.size(), 40u * 7);
    EXPECT_EQ(text.substr(0, 14), "00:00\r\n01:01\r\n");
    EXPECT_EQ(text.substr(0x0A * 7, 7), "0A:1F\r\n");
    EXPECT_EQ(text.substr(39 * 7), "27:27\r\n");

    // Addresses are not read: records count by position; lower case loads; a bad record keeps
    // its slot.
    std::string file = text;
    file.replace(0, 2, "99");
    file.replace(3, 2, "c4");
    file.replace(5 * 7 + 3, 2, "zz");
    std::array<std::uint32_t, 40> loaded{};
    loaded[5] = 0x77;
    ASSERT_TRUE(ReadEepRecords(Bytes(file), loaded));
    EXPECT_EQ(loaded[0], 0xC4u);
    EXPECT_EQ(loaded[5], 0x77u);
    EXPECT_EQ(loaded[0x0A], 0x1Fu);
    EXPECT_EQ(loaded[39], 39u);

    // One byte short of the last whole record: refused, nothing changed.
    std::array<std::uint32_t, 40> untouched{};
    untouched.fill(0xEE);
    EXPECT_FALSE(ReadEepRecords(Bytes(text.substr(0, 40 * 7 - 1)), untouched));
    for (std::uint32_t v : untouched)
        EXPECT_EQ(v, 0xEEu);
}

TEST(OldStudioRegEdit, WordFileCutToThirteenBits)
{
    const std::array<std::uint32_t, 8> reset{2, 0, 0x40, 0, 0, 0, 0, 0};
    const std::string text = WordEepText(reset);
    EXPECT_EQ(text, "00:0002\r\n01:0000\r\n02:0040\r\n03:0000\r\n04:0000\r\n05:0000\r\n06:0000\r\n07:0000\r\n");

    struct Case {
        const char* word;
        std::uint32_t expect;
    };
    const Case cases[] = {
        {"00ff", 0x00FF}, {"00FF", 0x00FF},
        {"1FFF", 0x1FFF}, {"FFFF", 0x1FFF}, // a frame's register bits never come from the file
        {"E001", 0x0001}, {"2000", 0x0000},
        {"00g0", 0x0100}, // 'g' counts as its code minus 0x57 (16), carried into the next digit
    };
    for (const Case& c : cases) {
        std::string file = text;
        file.replace(3, 4, c.word);
        std::array<std::uint32_t, 8> words{};
        ASSERT_TRUE(ReadWordEep(Bytes(file), words));
        EXPECT_EQ(words[0], c.expect) << c.word;
        EXPECT_EQ(words[2], 0x40u);
    }

    std::array<std::uint32_t, 8> words{};
    words.fill(0x123);
    EXPECT_TRUE(ReadWordEep(Bytes(text.substr(0, 70)), words));
    words.fill(0x123);
    EXPECT_FALSE(ReadWordEep(Bytes(text.substr(0, 69)), words));
    for (std::uint32_t v : words)
        EXPECT_EQ(v, 0x123u);
}

TEST(OldStudioRegEdit, FilesWrittenWholeAndReadBack)
{
    QTemporaryDir dir;
    const std::filesystem::path path = dir.filePath("r.eep").toStdString();
    ASSERT_TRUE(SaveRegisterFile(path, "00:12\r\n"));
    ASSERT_TRUE(SaveRegisterFile(path, "00:34\r\n")); // replaced, not appended
    const auto data = LoadRegisterFile(path);
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->begin(), data->end()), "00:34\r\n");
    EXPECT_FALSE(LoadRegisterFile(dir.filePath("none.eep").toStdString()));
    EXPECT_FALSE(SaveRegisterFile(dir.filePath("no/such/dir/r.eep").toStdString(), "x"));
}

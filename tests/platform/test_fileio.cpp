/*
 * Exercises record packing, whole-file and text-file helpers, and number parsing and formatting.
 * The record tests write fields into a byte buffer and read them back in the same order, since the
 * buffer carries no field names or types. The file tests each use a folder name of their own and
 * compare the bytes on disk with what was written. The locale test changes a process-wide setting
 * and must put it back for the tests that follow.
 */
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/fileio.h"
#include "tests/support/testenv.h"

using namespace vnt::io;

TEST(Records, FieldByFieldLittleEndianRoundTrip)
{
    RecordWriter w;
    // A text field has a fixed size: "QX7302" fills 6 of its 8 bytes, while "toolong" in 4 bytes
    // keeps three characters and a NUL, hence "too" further down.
    w.U8(0xAB).U16(0x1234).U32(0xDEADBEEF).I32(-2).F64(433.92).FixedString("QX7302", 8).FixedString("toolong", 4);
    // Covers the first 1 + 2 + 4 + 4 = 11 bytes, low byte first; -2 is 0xFFFFFFFE and so starts
    // with 0xFE.
    const Bytes expectHead = {0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0xFE, 0xFF, 0xFF, 0xFF};
    // Asserted, not just expected, because the comparison below reads 11 bytes of the buffer
    // without checking its end.
    ASSERT_EQ(w.size(), 1u + 2 + 4 + 4 + 8 + 8 + 4);
    EXPECT_TRUE(std::equal(expectHead.begin(), expectHead.end(), w.data().begin()));

    RecordReader r(w.data());
    std::uint8_t a;
    std::uint16_t b;
    std::uint32_t c;
    std::int32_t d;
    double e;
    std::string s1, s2;
    EXPECT_TRUE(r.U8(a) && r.U16(b) && r.U32(c) && r.I32(d) && r.F64(e) && r.FixedString(s1, 8) &&
                r.FixedString(s2, 4));
    EXPECT_EQ(a, 0xAB);
    EXPECT_EQ(b, 0x1234);
    EXPECT_EQ(c, 0xDEADBEEFu);
    EXPECT_EQ(d, -2);
    // Exact equality is right here: the field carries the double itself, so no decimal rounding
    // comes in.
    EXPECT_EQ(e, 433.92);
    EXPECT_EQ(s1, "QX7302");
    EXPECT_EQ(s2, "too");
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(Records, ReaderFailsPastTheEndAndStaysFailed)
{
    const Bytes three = {1, 2, 3};
    RecordReader r(three);
    std::uint32_t v = 0x55;
    EXPECT_FALSE(r.U32(v));
    EXPECT_EQ(v, 0x55u) << "a failed read leaves the output alone";
    std::uint8_t b;
    // Three bytes were there and one is wanted, so only the remembered failure can refuse this
    // read.
    EXPECT_FALSE(r.U8(b)) << "the reader stays failed after a short read";
    EXPECT_FALSE(r.ok());

    const Bytes unterminated = {'a', 'b', 'c', 'd'};
    RecordReader r2(unterminated);
    std::string s;
    EXPECT_TRUE(r2.FixedString(s, 4));
    EXPECT_EQ(s, "abcd") << "a text field without NUL ends at its size";
    // A fresh reader is used because r2 already stands at its end; five bytes are one more than it
    // holds.
    EXPECT_FALSE(RecordReader(unterminated).Skip(5));
}

TEST(TextFiles, WrittenWithCrLfAndReadWithEitherEnding)
{
    const auto dir = vnt::test::FreshDir("text");
    // The empty last entry still becomes a line, so the file ends with two CR LF pairs.
    ASSERT_TRUE(WriteTextCrLf(dir / "a.txt", {":Reg:Data", ":00:29", ""}));
    auto bytes = ReadFile(dir / "a.txt");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), ":Reg:Data\r\n:00:29\r\n\r\n");

    EXPECT_EQ(SplitLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
    // A line end in the middle makes an empty line, but one at the very end starts no further
    // line.
    EXPECT_EQ(SplitLines("a\n\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitLines("").empty());
}

TEST(TextFiles, FailedSaveKeepsThePreviousFile)
{
    const auto dir = vnt::test::FreshDir("atomic");
    const auto target = dir / "config.vnts7302";
    ASSERT_TRUE(WriteFileAtomic(target, std::string_view("old contents")));
    ASSERT_TRUE(WriteFileAtomic(target, std::string_view("new")));
    // Three bytes, not twelve: the shorter text replaces the old contents whole.
    EXPECT_EQ(ReadFile(target)->size(), 3u);

    EXPECT_FALSE(WriteFileAtomic(dir / "missing-folder" / "x", std::string_view("data")));
    // A target that cannot be replaced (a non-empty folder) is reported and left alone.
    std::filesystem::create_directories(dir / "busy" / "inner");
    EXPECT_FALSE(WriteFileAtomic(dir / "busy", std::string_view("data")));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "busy" / "inner"));
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".XXXXXX"), std::string::npos) << "temporary file left behind";
    EXPECT_FALSE(ReadFile(dir / "absent"));
    EXPECT_FALSE(ReadFile(target, 2)) << "a file larger than allowed is not read";
}

TEST(TextFiles, FileWrittenInPiecesAppearsOnlyWhenCommitted)
{
    const auto dir = vnt::test::FreshDir("atomic-pieces");
    const auto target = dir / "image.hex";
    ASSERT_TRUE(WriteFileAtomic(target, std::string_view("old")));
    {
        // The inner scope makes the destructor run before the folder is counted below.
        AtomicFileWriter file(target);
        EXPECT_TRUE(file.Write("new ", 4));
        EXPECT_EQ(ReadFile(target)->size(), 3u) << "the target is untouched while pieces are written";
        // Abandoned without Commit: the pieces vanish and the old file stays.
    }
    // Only the target itself may be left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(ReadFile(target)->size(), 3u);

    AtomicFileWriter file(target);
    EXPECT_TRUE(file.Write("new ", 4));
    EXPECT_TRUE(file.Write("text", 4));
    EXPECT_TRUE(file.Commit());
    const auto bytes = ReadFile(target);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "new text");
    EXPECT_FALSE(file.Commit()) << "a writer commits once";
}

TEST(Numbers, CLocaleWhateverTheUserLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string the pointer refers to.
    const std::string saved = previous ? previous : "C";
    // A setlocale call that fails changes nothing, so skipping here needs no restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (the set-up script generates it)";
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    ASSERT_STREQ(probe, "1,50") << "the locale under test must use a decimal comma";

    EXPECT_EQ(CFormat("%.3f MHz", 868.3), "868.300 MHz");
    EXPECT_EQ(ParseDouble("868.3"), 868.3);
    EXPECT_EQ(ParseDouble(" 2.5e3 "), 2500.0);
    // A comma makes the whole text invalid; the result is not 868 with the rest ignored.
    EXPECT_FALSE(ParseDouble("868,3"));
    EXPECT_FALSE(ParseDouble("12abc"));
    EXPECT_FALSE(ParseDouble(""));
    EXPECT_EQ(ParseInt("ff", 16), 255);
    EXPECT_EQ(ParseInt("-12"), -12);
    // Out of range counts as a failure, not as the largest integer.
    EXPECT_FALSE(ParseInt("99999999999999999999"));
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Numbers, Hex16TakesOneToFourDigitsWithOrWithoutPrefix)
{
    // An empty value marks a text that must be refused.
    const struct {
        const char* text;
        std::optional<std::uint16_t> value;
    } cases[] = {{"7302", 0x7302},      {"0x5654", 0x5654},   {"0XfFfF", 0xFFFF},      {"a", 0xA},
                 {"", std::nullopt},    {"0x", std::nullopt}, {"12345", std::nullopt}, {"12g4", std::nullopt},
                 {" 12", std::nullopt}, {"-1", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseHex16(c.text), c.value) << c.text;
}

/*
 * Checks the 8051 program image and the HEX reader and writer built on it, with in-memory cases
 * and temporary files. A write into the image stores the bytes, extends a sorted list of used
 * spans and flags the 128-byte pages it touched. The HEX writer turns the spans into records, and
 * the reader rebuilds bytes, spans and flags from the text. The file tests therefore lean on the
 * span rules tested first. Span ends are inclusive throughout.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/userdialogs.h"
#include "pport/qxpport.h"
#include "tests/support/testenv.h"

namespace {

using Spans = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// The list head is a node inside the image that holds no span itself, so the walk starts at its
// next pointer and an untouched image gives an empty result. List order is kept, so comparisons
// also check the sorting.
Spans SpansOf(const Mem8051& mem)
{
    Spans out;
    for (const Mem8051Span* s = mem.spans.next; s; s = s->next)
        out.emplace_back(s->start, s->end);
    return out;
}

// Pairs Init with Destroy, so an early return from a failed ASSERT still releases what the image
// holds. The 7 gives the page size as a power of two: 1 << 7 is 128 bytes. Destroy leaves the
// struct itself, which the unique_ptr frees.
struct Image {
    Image() { Mem8051Init(mem.get(), 7); }
    ~Image() { Mem8051Destroy(mem.get()); }
    void Add(const Spans& spans)
    {
        // An inclusive pair such as {0, 9} becomes start 0 and length 10. Starts must fit in 16
        // bits, although a span may end beyond 0xFFFF.
        for (auto [a, b] : spans)
            Mem8051AddSpan(mem.get(), static_cast<uint16_t>(a), static_cast<int>(b - a + 1));
    }
    std::unique_ptr<Mem8051> mem = std::make_unique<Mem8051>();
};

std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(const std::filesystem::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

TEST(Mem8051Spans, AddMergesOverlappingAndTouchingSpans)
{
    struct Case {
        Spans before;
        std::uint32_t start, end;
        Spans after;
    };
    // Touching spans join like overlapping ones: 10-19 extends 0-9 to 0-19, but 0-8 and 10-19 stay
    // apart because address 9 is unused. Adding 5-45 swallows 20-29 and reaches both outer spans,
    // which leaves the single span 0-49.
    const Case cases[] = {
        {{{0, 9}}, 10, 19, {{0, 19}}},
        {{{0, 9}, {20, 29}, {40, 49}}, 5, 45, {{0, 49}}},
        {{{0, 9}}, 3, 4, {{0, 9}}},
        {{{10, 19}}, 0, 8, {{0, 8}, {10, 19}}},
        {{{0, 9}, {20, 29}}, 10, 19, {{0, 29}}},
        {{{0, 9}, {40, 49}}, 20, 29, {{0, 9}, {20, 29}, {40, 49}}},
        {{}, 0xFFF0, 0xFFF0 + 0x1000F, {{0xFFF0, 0x1FFFF}}}, // clipped at the image's end
    };
    for (const auto& c : cases) {
        Image img;
        img.Add(c.before);
        Mem8051AddSpan(img.mem.get(), static_cast<uint16_t>(c.start), static_cast<int>(c.end - c.start + 1));
        EXPECT_EQ(SpansOf(*img.mem), c.after) << c.start << "-" << c.end;
        // Adding a span only records addresses as used; it must not mark pages as written.
        EXPECT_EQ(img.mem->dirtyPageCount, 0u);
    }
}

TEST(Mem8051Spans, DeleteCutsSplitsAndRemoves)
{
    struct Case {
        Spans before;
        std::uint32_t start;
        int len;
        Spans after;
    };
    // The middle values are a start and a length, not an end. Ten bytes from 10 remove 10-19 and
    // split 0-29 in two; twenty bytes from 5 remove 5-24 and trim both neighbours. Zero and
    // negative lengths change nothing.
    const Case cases[] = {
        {{{0, 29}}, 10, 10, {{0, 9}, {20, 29}}},
        {{{0, 5}, {30, 40}}, 10, 11, {{0, 5}, {30, 40}}},
        {{{0, 9}, {20, 29}, {0xFFFF, 0x10010}}, 0, 0x20000, {}},
        {{{0, 9}, {20, 29}}, 5, 20, {{0, 4}, {25, 29}}},
        {{{0, 9}}, 0, 0, {{0, 9}}},
        {{{0, 9}}, 0, -5, {{0, 9}}},
    };
    for (const auto& c : cases) {
        Image img;
        img.Add(c.before);
        Mem8051DeleteSpan(img.mem.get(), static_cast<uint16_t>(c.start), c.len);
        EXPECT_EQ(SpansOf(*img.mem), c.after) << c.start << "+" << c.len;
    }
}

TEST(Mem8051Bytes, WritesFlagPagesAndReadsClipAtTheImageEnd)
{
    Image img;
    std::vector<uint8_t> data(130);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);
    // A write of no bytes must leave neither a span nor a flagged page.
    qxpportWriteTo8051Mem(img.mem.get(), data.data(), 0x7F, 0);
    EXPECT_EQ(img.mem->dirtyPageCount, 0u);
    EXPECT_TRUE(SpansOf(*img.mem).empty());

    // The 130 bytes run from 0x7F to 0x100: the last byte of page 0, the whole of page 1 and the
    // first byte of page 2, so three pages are flagged.
    qxpportWriteTo8051Mem(img.mem.get(), data.data(), 0x7F, 130);
    EXPECT_EQ(img.mem->dirtyPageCount, 3u);
    EXPECT_EQ(img.mem->pageFlags[0] + img.mem->pageFlags[1] + img.mem->pageFlags[2], 3u);
    EXPECT_EQ(img.mem->pageFlags[3], 0u);
    EXPECT_EQ(SpansOf(*img.mem), (Spans{{0x7F, 0x100}}));
    uint8_t back[4] = {};
    // Reading starts one byte before the data, so the first byte is the 0xFF filler and 0, 1, 2
    // follow.
    qxpportReadFrom8051Mem(img.mem.get(), back, 0x7E, 4);
    EXPECT_EQ(back[0], 0xFF);
    EXPECT_EQ(back[1], 0);
    EXPECT_EQ(back[3], 2);

    // A write running past 0xFFFF lands in the image's spare room; there are no flags for it.
    std::vector<uint8_t> big(0x100, 0x5A);
    qxpportWriteTo8051Mem(img.mem.get(), big.data(), 0xFFF0, 0x100);
    EXPECT_EQ(img.mem->image[0x100EF], 0x5A);
    EXPECT_EQ(img.mem->dirtyPageCount, 4u); // only the code-space page 0x1FF
    EXPECT_EQ(img.mem->pageFlags[0x1FF], 1u);

    // Destroy also refills the image with 0xFF. The flags are gone afterwards, so pageFlags must
    // not be indexed until the next Init.
    Mem8051Destroy(img.mem.get());
    EXPECT_EQ(img.mem->pageFlags, nullptr);
    EXPECT_EQ(img.mem->image[0x80], 0xFF);
    EXPECT_TRUE(SpansOf(*img.mem).empty());
    // The Image destructor calls Destroy again, so the struct is first put back into its
    // initialised state.
    Mem8051Init(img.mem.get(), 7);
}

TEST(HexWriter, WritesSpansInRecordsOfSixteenBytes)
{
    const auto dir = vnt::test::FreshDir("hexwriter");
    Image img;
    std::vector<uint8_t> data(40);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(0xA0 + i);
    qxpportWriteTo8051Mem(img.mem.get(), data.data(), 0x400, 40);
    const uint8_t one = 0x3C;
    // Written second but at the lower address, this byte comes first in the file, as records
    // follow the span list. Its checksum makes the record's bytes add up to zero modulo 256:
    // 01+00+05+00+3C is 42 hex, which needs BE.
    qxpportWriteTo8051Mem(img.mem.get(), &one, 5, 1);
    ASSERT_EQ(qxpportWriteHexFile(img.mem.get(), (dir / "a.hex").c_str()), 0);
    EXPECT_EQ(ReadAll(dir / "a.hex"), ":010005003CBE\r\n"
                                      ":10040000A0A1A2A3A4A5A6A7A8A9AAABACADAEAF74\r\n"
                                      ":10041000B0B1B2B3B4B5B6B7B8B9BABBBCBDBEBF64\r\n"
                                      ":08042000C0C1C2C3C4C5C6C7B8\r\n"
                                      ":00000001FF\r\n");

    Image empty;
    ASSERT_EQ(qxpportWriteHexFile(empty.mem.get(), (dir / "e.hex").c_str()), 0);
    EXPECT_EQ(ReadAll(dir / "e.hex"), ":00000001FF\r\n");
}

TEST(HexWriter, NeverWritesARecordAtAWrappedAddress)
{
    const auto dir = vnt::test::FreshDir("hexwrap");
    Image img;
    std::vector<uint8_t> data(32, 0x11);
    // Sixteen bytes fit up to 0xFFFF and sixteen fall beyond it. A record holds only a 16-bit
    // address, so the second half would otherwise load at 0x0000.
    qxpportWriteTo8051Mem(img.mem.get(), data.data(), 0xFFF0, 32);
    ASSERT_EQ(qxpportWriteHexFile(img.mem.get(), (dir / "w.hex").c_str()), 0);
    EXPECT_EQ(ReadAll(dir / "w.hex"), ":10FFF00011111111111111111111111111111111F1\r\n:00000001FF\r\n");
}

TEST(HexFiles, RoundTripByteExact)
{
    const auto dir = vnt::test::FreshDir("hexround");
    Image img;
    std::vector<uint8_t> data(300);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 3);
    qxpportWriteTo8051Mem(img.mem.get(), data.data(), 0x1234, 300);
    qxpportWriteTo8051Mem(img.mem.get(), data.data(), 0x7FF0, 16);
    ASSERT_EQ(qxpportWriteHexFile(img.mem.get(), (dir / "a.hex").c_str()), 0);
    Mem8051* back = qxpportReadHexFile((dir / "a.hex").c_str(), 7);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(SpansOf(*back), SpansOf(*img.mem));
    EXPECT_EQ(back->dirtyPageCount, img.mem->dirtyPageCount);
    // The comparison covers the whole image, so bytes outside the spans must come back as the same
    // filler.
    EXPECT_EQ(0, std::memcmp(back->image, img.mem->image, MEM8051_IMAGE_SIZE));
    ASSERT_EQ(qxpportWriteHexFile(back, (dir / "b.hex").c_str()), 0);
    EXPECT_EQ(ReadAll(dir / "a.hex"), ReadAll(dir / "b.hex"));
    // The caller owns what the reader returns: Destroy releases the contents, then free releases
    // the struct.
    Mem8051Destroy(back);
    std::free(back);
}

TEST(HexReader, AcceptsAnyCaseAndLineEndsAndStopsAtTheEndRecord)
{
    const auto dir = vnt::test::FreshDir("hexforms");
    const std::string canonical = ":0400100001020A0BD4\r\n:00000001FF\r\n";
    // Blank lines, leading spaces, lower-case digits and bare line feeds are accepted, and text
    // after the end record is ignored.
    const std::string loose = "\n\n  :0400100001020a0bd4\n\n:00000001ff garbage after the end";
    WriteAll(dir / "c.hex", canonical);
    WriteAll(dir / "l.hex", loose);
    Mem8051* c = qxpportReadHexFile((dir / "c.hex").c_str(), 7);
    Mem8051* l = qxpportReadHexFile((dir / "l.hex").c_str(), 7);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(SpansOf(*l), (Spans{{0x10, 0x13}}));
    EXPECT_EQ(0, std::memcmp(c->image, l->image, MEM8051_IMAGE_SIZE));
    EXPECT_EQ(l->image[0x13], 0x0B);
    EXPECT_EQ(l->pageFlags[0], 1u);
    for (Mem8051* m : {c, l}) {
        Mem8051Destroy(m);
        std::free(m);
    }
}

TEST(HexReader, ReportsMissingAndMalformedFiles)
{
    const auto dir = vnt::test::FreshDir("hexbad");
    // In order: a record cut off in its data, no end record, a checksum one too high (D5 for D4),
    // a character that is no hex digit, a first record shorter than its length byte says, and an
    // empty file.
    const std::pair<const char*, std::string> bad[] = {
        {"cut.hex", ":0400100001020A0BD4\r\n:0400140001020A"}, {"noend.hex", ":0400100001020A0BD4\r\n"},
        {"sum.hex", ":0400100001020A0BD5\r\n:00000001FF\r\n"}, {"digit.hex", ":04001G0001020A0BD4\r\n:00000001FF\r\n"},
        {"short.hex", ":0400100001020A\r\n:00000001FF\r\n"},   {"empty.hex", ""},
    };
    vnt::ui::Script script;
    for (const auto& [name, text] : bad) {
        WriteAll(dir / name, text);
        // Clearing for each file lets the size check below prove that one failure shows exactly
        // one box.
        script.Clear();
        EXPECT_EQ(qxpportReadHexFile((dir / name).c_str(), 7), nullptr) << name;
        ASSERT_EQ(script.shown().size(), 1u) << name;
        EXPECT_EQ(script.shown()[0].text, QString("Error parsing hexfile \"%1\"!\nIt is not a proper HEX-file.")
                                              .arg(QString::fromStdString((dir / name).string())));
        EXPECT_EQ(script.shown()[0].caption, "Brelund SPI Programmer Error");
    }
    script.Clear();
    EXPECT_EQ(qxpportReadHexFile((dir / "missing.hex").c_str(), 7), nullptr);
    EXPECT_EQ(script.Messages(), QStringList{QString("The hexfile \"%1\" cannot be found!")
                                                 .arg(QString::fromStdString((dir / "missing.hex").string()))});

    script.Clear();
    Image img;
    const auto target = dir / "nofolder" / "x.hex";
    qxpportWriteHexFile(img.mem.get(), target.c_str());
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(
        script.Messages(),
        QStringList{
            QString("The hexfile \"%1\" cannot be opened for writing!").arg(QString::fromStdString(target.string()))});
}

} // namespace

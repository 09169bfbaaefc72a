/*
 * Checks CHexImage, a sparse byte image of a 32-bit address space that loads and writes Intel HEX
 * text. The loading tests put small texts into a scratch folder and compare the returned byte
 * count, the set cells and the extended address flag. The operation and writing tests fill images
 * by hand, check the exact text written, and pass random images through a file into a second image
 * with another page size. The peer tests exchange files with srec_cat, so that reader and writer
 * are not judged only against each other; they are skipped where that tool is absent.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <vector>

#include "boards/firmware/heximage.h"
#include "platform/fileio.h"
#include "tests/support/testenv.h"

namespace fs = std::filesystem;

namespace {

using Image = std::unique_ptr<CHexImage>;

// The shift is the base-two logarithm of the page size: 9 gives 512-byte pages, 11 gives 2048.
// Create hands over a raw pointer, which the returned Image then owns. For a shift out of range
// the result is null, and the tests dereference it unchecked, so they must pass a valid one.
Image Make(std::uint32_t shift = 9)
{
    return Image(CHexImage::Create(shift));
}

void WriteText(const fs::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

// A failed read gives a marker text instead of an empty string, so a missing file cannot pass for
// an empty one and the mismatch explains itself in the test output.
std::string ReadText(const fs::path& p)
{
    const auto b = vnt::io::ReadFile(p);
    return b ? std::string(b->begin(), b->end()) : std::string("<unreadable>");
}

// One record with its checksum, so that tables of cases stay readable.
std::string Rec(int type, unsigned offset, const std::vector<std::uint8_t>& data)
{
    // The checksum is the two's complement of the sum over length, both offset bytes, type and
    // data. Type 0 at offset 0 with AA 55 sums to 2 + 0xAA + 0x55 = 0x101, and its low byte 01
    // gives FF. When the low byte is 0, the outer mask in the last line turns 0x100 into 00, which
    // would otherwise print as three digits. The offset must fit in 16 bits to keep its four
    // digits.
    unsigned sum = data.size() + (offset >> 8) + (offset & 0xFF) + type;
    std::string s = vnt::io::CFormat(":%02X%04X%02X", static_cast<unsigned>(data.size()), offset, type);
    for (auto b : data) {
        s += vnt::io::CFormat("%02X", b);
        sum += b;
    }
    return s + vnt::io::CFormat("%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
}

int LoadText(CHexImage& img, const std::string& text, const std::string& name = "in.hex")
{
    const fs::path p = vnt::test::FreshDir("hex-load") / name;
    WriteText(p, text);
    return img.LoadHexFile(p.c_str());
}

} // namespace

// ---- Loading ---------------------------------------------------------------------------------------

struct LoadCase {
    const char* what;
    std::string text;
    // Number of data bytes loaded, or 0 when a record is bad, even if earlier records have already
    // left cells in the image.
    int result;
    std::map<std::uint32_t, std::uint8_t> bytes; // every cell expected set afterwards
    // Expected extendedAddressSeen: 1 once a type 4 record has been taken, while a type 2 record
    // alone leaves it 0.
    std::uint32_t extended;
};

TEST(HexImageLoad, RecordsChecksumsAndAddressing)
{
    // Type 4 supplies address bits 16 to 31, so 0001 moves offset 0 to 0x10000. Type 2 supplies a
    // segment that is multiplied by 16: 0x1001 gives 0x10010, and offset 5 lands on 0x10015. With
    // both in force the bases are summed: 0x20000 + 0x0010 * 16 + 1 = 0x20101.
    const std::vector<LoadCase> cases = {
        {"plain data", ":02000000AA55FF\n", 2, {{0, 0xAA}, {1, 0x55}}, 0},
        {"lower-case digits, CR LF, text between records", "junk\r\n:02000000aa55ff\r\n", 2, {{0, 0xAA}, {1, 0x55}}, 0},
        {"bad checksum", ":02000000AA5500\n", 0, {}, 0},
        {"extended linear address", ":020000040001F9\n:020000001122CB\n", 2, {{0x10000, 0x11}, {0x10001, 0x22}}, 1},
        {"extended segment address", Rec(2, 0, {0x10, 0x01}) + Rec(0, 0x0005, {0x42}), 1, {{0x10015, 0x42}}, 0},
        {"segment and linear bases add up",
         Rec(4, 0, {0x00, 0x02}) + Rec(2, 0, {0x00, 0x10}) + Rec(0, 1, {7}),
         1,
         {{0x20101, 7}},
         1},
        {"start linear address ignored", Rec(5, 0, {0, 0, 0x12, 0x34}) + Rec(0, 3, {9}), 1, {{3, 9}}, 0},
        {"reading goes on past the end record", ":00000001FF\n" + Rec(0, 1, {0xAA}), 1, {{1, 0xAA}}, 0},
        {"type 3 fails the whole load", Rec(0, 0, {1}) + Rec(3, 0, {0, 0, 0x12, 0x34}), 0, {{0, 1}}, 0},
        {"earlier records stay after a bad one", Rec(0, 0x10, {0x11}) + ":01001100xx\n", 0, {{0x10, 0x11}}, 0},
        {"record cut short by the end of the file", Rec(0, 0, {1, 2}) + ":0400000001", 0, {{0, 1}, {1, 2}}, 0},
        {"non-hex character inside a record", ":02000000A G55FF\n", 0, {}, 0},
        {"address record without its address", ":00000004FC\n" + Rec(0, 0, {1}), 0, {}, 0},
        {"only an end record", ":00000001FF\n", 0, {}, 0},
        {"empty file", "", 0, {}, 0},
        {"255-byte record", Rec(0, 0xFFF0, std::vector<std::uint8_t>(255, 0x5A)), 255, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto img = Make();
        EXPECT_EQ(LoadText(*img, c.text), c.result);
        EXPECT_EQ(img->extendedAddressSeen, c.extended);
        for (const auto& [a, v] : c.bytes) {
            EXPECT_TRUE(img->IsSet(a)) << std::hex << a;
            EXPECT_EQ(img->GetByte(a), v) << std::hex << a;
        }
        // A case with an empty map has only its result and flag checked; that covers the 255-byte
        // record and the failures that store nothing.
        if (!c.bytes.empty()) {
            const std::uint32_t lo = c.bytes.begin()->first, hi = c.bytes.rbegin()->first;
            std::uint32_t setCount = 0;
            // Counting the set cells between the lowest and highest expected address catches extra
            // ones inside the span, and the two range checks below cover the rest of the address
            // space. A case must stay below 0xFFFFFFFF, where this loop would not end and hi + 1
            // would wrap to 0.
            for (std::uint32_t a = lo; a <= hi; ++a)
                setCount += img->IsSet(a);
            EXPECT_EQ(setCount, c.bytes.size()) << "cells set that the case does not name";
            // With lo at 0 there is nothing below it, and lo - 1 would wrap round to the top of
            // the address space.
            if (lo > 0) {
                EXPECT_FALSE(img->IsAnySet(0, lo - 1));
            }
            EXPECT_FALSE(img->IsAnySet(hi + 1, 0xFFFFFFFFu));
        }
    }
}

TEST(HexImageLoad, UnopenableOrMissingPathLoadsNothing)
{
    auto img = Make();
    EXPECT_EQ(img->LoadHexFile(nullptr), 0);
    EXPECT_EQ(img->LoadHexFile(""), 0);
    EXPECT_EQ(img->LoadHexFile((vnt::test::FreshDir("hex-missing") / "none.hex").c_str()), 0);
    // -1 is the answer for an image in which no cell is set.
    EXPECT_EQ(img->FirstUsedPage(), -1);
}

TEST(HexImageLoad, FarAddressCostsOnlyThePagesItUses)
{
    // One byte at the bottom and a few at the very top of the 32-bit space: the image must not
    // size anything by the highest address.
    auto img = Make(9);
    // The type 4 record FFFF puts the last three bytes at 0xFFFFFFF0 to 0xFFFFFFF2, so with the
    // byte at 0 the load returns 4.
    const std::string text = Rec(0, 0, {1}) + Rec(4, 0, {0xFF, 0xFF}) + Rec(0, 0xFFF0, {2, 3, 4}) + ":00000001FF\n";
    const struct mallinfo2 before = mallinfo2();
    ASSERT_EQ(LoadText(*img, text), 4);
    const struct mallinfo2 after = mallinfo2();
    // uordblks counts bytes in use on the heap and hblkhd those in blocks the allocator mapped
    // separately; a very large table would show up only in the second, so both are summed. With
    // 512-byte pages the space holds 2^23 pages, and a flat table of 8-byte pointers would take 64
    // MiB, far over the limit below.
    const long long grown =
        static_cast<long long>(after.uordblks + after.hblkhd) - static_cast<long long>(before.uordblks + before.hblkhd);
    EXPECT_LT(grown, 256 * 1024) << "bytes allocated for two pages of data";
    EXPECT_EQ(img->FirstUsedPage(), 0);
    EXPECT_EQ(img->LastUsedPage(), static_cast<int>(0xFFFFFFF0u >> 9));
    EXPECT_EQ(img->GetByte(0xFFFFFFF2u), 4);
    EXPECT_TRUE(img->IsAnySet(1, 0xFFFFFFFFu));
    EXPECT_FALSE(img->IsAnySet(1, 0xFFFFFFEFu));
}

// ---- Operations ------------------------------------------------------------------------------------

TEST(HexImageOps, UnsetAndUnallocatedCells)
{
    auto img = Make(10);
    EXPECT_EQ(img->GetPageSize(), 1024u);
    EXPECT_EQ(img->GetByte(0x12345678), 0xFF);
    EXPECT_EQ(img->IsSet(0x12345678), 0);
    EXPECT_EQ(img->IsAnySet(0, 0xFFFFFFFFu), 0);

    // A cell reached through GetCell allocates its page but is not set until the caller says so.
    CHexImage::Cell c = img->GetCell(0x800);
    EXPECT_EQ(c.value, 0xFF);
    EXPECT_EQ(c.set, 0);
    // A page counts as used when it has a set cell; being allocated is not enough. That is why the
    // first and last used page are still -1 here.
    EXPECT_EQ(img->IsPageUsed(2), 0);
    EXPECT_EQ(img->FirstUsedPage(), -1);
    EXPECT_EQ(img->LastUsedPage(), -1);
    // The members of Cell refer to storage inside the image, so assigning through this local
    // variable changes what GetByte and IsPageUsed report.
    c.value = 0x12;
    c.set = 1;
    EXPECT_EQ(img->IsPageUsed(2), 1);
    EXPECT_EQ(img->GetByte(0x800), 0x12);

    // With 1024-byte pages, 0x3FF is the last cell of page 0 and 0x2FFF the last of page 11.
    // Together with 0x800 in page 2 they leave page 1 empty between used pages.
    img->SetByte(0x3FF, 0x34);
    img->SetByte(0x2FFF, 0x56);
    EXPECT_EQ(img->FirstUsedPage(), 0);
    EXPECT_EQ(img->LastUsedPage(), 11);
    EXPECT_EQ(img->IsPageUsed(1), 0);
    EXPECT_EQ(img->IsPageUsed(-1), 0);
    // Both bounds of IsAnySet are inclusive: 0x400 to 0x7FF is exactly the empty page 1, and
    // moving the upper bound by one reaches the set cell at 0x800.
    EXPECT_EQ(img->IsAnySet(0x400, 0x7FF), 0);
    EXPECT_EQ(img->IsAnySet(0x400, 0x800), 1);
    EXPECT_EQ(img->IsAnySet(0x801, 0x2FFE), 0);
    EXPECT_EQ(img->IsAnySet(0x2FFF, 0x2FFF), 1);
    EXPECT_EQ(img->IsAnySet(0x900, 0x800), 0) << "first above last";

    // Reading across a page boundary and through a page that does not exist.
    std::uint8_t buf[0x402];
    // The 0x402 bytes cover the last cell of page 0, the whole of page 1 and the first cell of
    // page 2. Index 0x401 is therefore address 0x3FF + 0x401 = 0x800, and the cells of the absent
    // page read as 0xFF.
    img->ReadBytes(0x3FF, sizeof buf, buf);
    EXPECT_EQ(buf[0], 0x34);
    EXPECT_EQ(buf[1], 0xFF);
    EXPECT_EQ(buf[0x401], 0x12);

    img->SetByte(0xFFFFFFFFu, 0x77);
    EXPECT_EQ(img->GetByte(0xFFFFFFFFu), 0x77);

    // The flag is set by hand, since no file was loaded, to show that Clear resets it along with
    // the cells.
    img->extendedAddressSeen = 1;
    img->Clear();
    EXPECT_EQ(img->extendedAddressSeen, 0u);
    EXPECT_EQ(img->FirstUsedPage(), -1);
    EXPECT_EQ(img->GetByte(0x800), 0xFF);
    EXPECT_EQ(img->WriteHexFile((vnt::test::FreshDir("hex-cleared") / "x.hex").c_str()), 0);
}

TEST(HexImageOps, ShiftOutOfRangeMakesNoImage)
{
    EXPECT_EQ(CHexImage::Create(25), nullptr);
    EXPECT_EQ(Make(11)->GetPageSize(), 2048u);
}

// ---- Writing ---------------------------------------------------------------------------------------

TEST(HexImageWrite, GoldenOutput)
{
    const fs::path dir = vnt::test::FreshDir("hex-golden");
    {
        // Records hold at most 16 data bytes, so 18 bytes become one full record and one of 2, and
        // the return value counts data bytes, not records. The first checksum: 0x10 for the length
        // plus 0x78 for the bytes 0 to 15 is 0x88, and 0x100 - 0x88 = 0x78.
        auto img = Make();
        for (std::uint32_t a = 0; a <= 0x11; ++a)
            img->SetByte(a, static_cast<std::uint8_t>(a));
        EXPECT_EQ(img->WriteHexFile((dir / "a.hex").c_str()), 18);
        EXPECT_EQ(ReadText(dir / "a.hex"), ":10000000000102030405060708090A0B0C0D0E0F78\n"
                                           ":020010001011CD\n"
                                           ":00000001FF\n");
    }
    {
        auto img = Make();
        // The upper half 0001 of the address goes into a type 4 record and the data record keeps
        // 2345. Images below 0x10000, like the one before, get no type 4 record.
        img->SetByte(0x12345, 0xAB);
        EXPECT_EQ(img->WriteHexFile((dir / "b.hex").c_str()), 1);
        EXPECT_EQ(ReadText(dir / "b.hex"), ":020000040001F9\n"
                                           ":01234500ABEC\n"
                                           ":00000001FF\n");
    }
    {
        // A gap splits a record; a run across a page boundary stays one record; a run across a
        // 64 KiB boundary is split by the extended address record.
        auto img = Make();
        img->SetByte(0x1FE, 0x01);
        img->SetByte(0x1FF, 0x02);
        img->SetByte(0x200, 0x03);
        img->SetByte(0x202, 0x04);
        img->SetByte(0xFFFF, 0x05);
        img->SetByte(0x10000, 0x06);
        EXPECT_EQ(img->WriteHexFile((dir / "c.hex").c_str()), 6);
        EXPECT_EQ(ReadText(dir / "c.hex"), ":0301FE00010203F8\n"
                                           ":0102020004F7\n"
                                           ":01FFFF0005FC\n"
                                           ":020000040001F9\n"
                                           ":0100000006F9\n"
                                           ":00000001FF\n");
    }
}

TEST(HexImageWrite, FailuresAreReportedAndLeaveNoTruncatedFile)
{
    const fs::path dir = vnt::test::FreshDir("hex-write-fail");
    auto img = Make();
    // An image with nothing in it is refused before a file appears under the name.
    EXPECT_EQ(img->WriteHexFile((dir / "empty.hex").c_str()), 0) << "an image without pages";
    EXPECT_FALSE(fs::exists(dir / "empty.hex"));

    // 4096 bytes make 256 records of 44 characters, over 11000 bytes of text, so the 1000-byte
    // limit set further down is certain to strike during the write.
    for (std::uint32_t a = 0; a < 4096; ++a)
        img->SetByte(a, static_cast<std::uint8_t>(a * 7));
    EXPECT_EQ(img->WriteHexFile(nullptr), 0);
    EXPECT_EQ(img->WriteHexFile(""), 0);
    EXPECT_EQ(img->WriteHexFile((dir / "no-such-folder" / "x.hex").c_str()), 0);
    fs::create_directory(dir / "a-folder");
    EXPECT_EQ(img->WriteHexFile((dir / "a-folder").c_str()), 0);

    // The disk fills up part way: the previous file stays whole and the write is reported failed.
    const fs::path target = dir / "kept.hex";
    WriteText(target, ":00000001FF\n");
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Passing the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write call fails instead, and the writer has an error to report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be put back
    // without privileges.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int written = img->WriteHexFile(target.c_str());
    // The limit and the handler are restored before any check runs, because an assertion that
    // returned early would leave the whole test process unable to write larger files.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(ReadText(target), ":00000001FF\n");
    // The folder may hold only the old file and the sub-folder, so a temporary file left behind by
    // a failed write is caught here.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_TRUE(e.path() == target || e.path().filename() == "a-folder") << e.path();

    // The same image and target succeed once the limit is gone, which shows that the failed
    // attempts did not damage the image.
    EXPECT_EQ(img->WriteHexFile(target.c_str()), 4096);
}

TEST(HexImageWrite, RandomSparseImagesRoundTrip)
{
    const fs::path dir = vnt::test::FreshDir("hex-roundtrip");
    // The fixed seed makes each run produce the same images, so a failing round can be repeated.
    std::mt19937 rng(20261217);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const std::uint32_t shift = 9 + round % 3;
        auto img = Make(shift);
        std::map<std::uint32_t, std::uint8_t> want;
        const int spans = 1 + static_cast<int>(rng() % 40);
        for (int s = 0; s < spans; ++s) {
            // Spans cluster near page and 64 KiB boundaries, some far up in the address space.
            std::uint32_t a = rng() % 4 == 0 ? rng() : (rng() % 0x30000) | (rng() % 2 ? 0xFFF0 : 0);
            // ORing in 0xFFF0 puts the start within 16 bytes of a 64 KiB boundary, and a span of
            // up to 70 bytes then often crosses it. In the loop, a + i >= a ends a span that would
            // wrap past 0xFFFFFFFF.
            const std::uint32_t len = 1 + rng() % 70;
            for (std::uint32_t i = 0; i < len && a + i >= a; ++i) {
                const auto v = static_cast<std::uint8_t>(rng());
                img->SetByte(a + i, v);
                // Where spans overlap, the later byte wins in the image and in the map alike. The
                // map's size is thus the number of distinct cells, which is what writing and
                // loading must return.
                want[a + i] = v;
            }
        }
        const fs::path p = dir / vnt::io::CFormat("r%d.hex", round);
        ASSERT_EQ(img->WriteHexFile(p.c_str()), static_cast<int>(want.size()));

        // The file is loaded with another page size (9 to 10, 10 to 11, 11 to 9), so the result
        // cannot depend on both sides cutting pages alike.
        auto back = Make(shift == 11 ? 9 : shift + 1);
        ASSERT_EQ(back->LoadHexFile(p.c_str()), static_cast<int>(want.size()));
        for (const auto& [a, v] : want)
            ASSERT_TRUE(back->IsSet(a) && back->GetByte(a) == v) << std::hex << a;
        // Nothing beyond the wanted cells: the set cells between them are exactly the wanted ones.
        auto it = want.begin();
        // Each round has at least one span of at least one byte, so the map is not empty and
        // begin() has a successor position. Neighbouring addresses are skipped because the range
        // between them would be inverted.
        for (auto next = std::next(it); next != want.end(); it = next, ++next)
            if (next->first > it->first + 1) {
                ASSERT_FALSE(back->IsAnySet(it->first + 1, next->first - 1)) << std::hex << it->first;
            }
    }
}

TEST(HexImageWrite, TextLongerThanTheWriteBufferRoundTrips)
{
    // About 4 MB of text with a gap on every page: the writer hands the file several full buffers,
    // and a record cut or repeated at a buffer's end would break a checksum or a byte here.
    const fs::path dir = vnt::test::FreshDir("hex-long");
    std::mt19937 rng(77);
    auto img = Make(10);
    std::vector<std::uint8_t> want(0x180000);
    for (std::uint32_t a = 0; a < want.size(); ++a) {
        want[a] = static_cast<std::uint8_t>(rng());
        if ((a & 0x3FF) != 0x3F7)
            img->SetByte(0x40000000u + a, want[a]);
    }
    // One cell in each 1024-byte page, at offset 0x3F7, is left unset: 0x180000 bytes are 1536
    // pages, so 1572864 - 1536 = 1571328 bytes are expected.
    const int count = static_cast<int>(want.size() - want.size() / 1024);
    ASSERT_EQ(img->WriteHexFile((dir / "long.hex").c_str()), count);
    auto back = Make(12);
    ASSERT_EQ(back->LoadHexFile((dir / "long.hex").c_str()), count);
    std::vector<std::uint8_t> got(want.size());
    back->ReadBytes(0x40000000u, static_cast<std::uint32_t>(got.size()), got.data());
    for (std::uint32_t a = 0x3F7; a < want.size(); a += 0x400) {
        EXPECT_FALSE(back->IsSet(0x40000000u + a));
        // ReadBytes delivers 0xFF for the gaps, so the random value noted for each gap is replaced
        // before the two arrays are compared.
        want[a] = 0xFF;
    }
    EXPECT_EQ(got, want);
}

// ---- Against srec_cat ------------------------------------------------------------------------------

namespace {

QString SrecCat()
{
    return QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
}

// Returns true only if the program ended normally with exit code 0 within 60 seconds. A program
// that does not start or runs out of time returns false without a message of its own, so callers
// wrap the call in ASSERT_TRUE.
bool RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return false;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "srec_cat " << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> b(n);
    for (auto& v : b)
        v = static_cast<std::uint8_t>(rng());
    return b;
}

QString Q(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

} // namespace

TEST(HexImagePeer, FilesMadeBySrecCatLoadToTheirBinary)
{
    const QString srec = SrecCat();
    if (srec.isEmpty())
        GTEST_SKIP() << "srec_cat not found (Debian package srecord): peer test skipped";
    const fs::path dir = vnt::test::FreshDir("hex-peer-in");
    struct Case {
        std::uint32_t offset;
        std::size_t size;
        QStringList extra;
    };
    // A run across a 64 KiB boundary with srec_cat's own record length, one with 255-byte records,
    // and one above 16 MiB.
    const std::vector<Case> cases = {
        {0x1F800, 3000, {}},
        {0x0, 20000, {QStringLiteral("-obs=255")}},
        {0x1234567, 777, {QStringLiteral("-obs=16")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        // The offset doubles as the seed: the cases get different data, but the same data in each
        // run.
        const auto bin = RandomBytes(c.size, c.offset);
        ASSERT_TRUE(vnt::io::WriteFileAtomic(dir / "in.bin", bin.data(), bin.size()));
        // srec_cat reads its arguments in order: the format and offset belong to the input file
        // named before them, and -intel to the output file. The record length option is appended
        // last, after the output.
        QStringList args = {Q(dir / "in.bin"),         QStringLiteral("-binary"), QStringLiteral("-offset"),
                            QString::number(c.offset), QStringLiteral("-o"),      Q(dir / "in.hex"),
                            QStringLiteral("-intel")};
        args += c.extra;
        ASSERT_TRUE(RunTool(srec, args));
        auto img = Make(10);
        ASSERT_EQ(img->LoadHexFile((dir / "in.hex").c_str()), static_cast<int>(c.size));
        std::vector<std::uint8_t> got(c.size);
        img->ReadBytes(c.offset, static_cast<std::uint32_t>(c.size), got.data());
        EXPECT_EQ(got, bin);
        // The test on the offset comes first because 0 - 1 would wrap and make the range cover the
        // whole address space.
        EXPECT_FALSE(c.offset > 0 && img->IsAnySet(0, c.offset - 1));
        EXPECT_FALSE(img->IsAnySet(c.offset + static_cast<std::uint32_t>(c.size), 0xFFFFFFFFu));
    }
}

TEST(HexImagePeer, OurFilesConvertBackToTheSameBinaryWithSrecCat)
{
    const QString srec = SrecCat();
    if (srec.isEmpty())
        GTEST_SKIP() << "srec_cat not found (Debian package srecord): peer test skipped";
    const fs::path dir = vnt::test::FreshDir("hex-peer-out");
    for (const std::uint32_t offset : {0x0u, 0x1FFF0u, 0x3000100u}) {
        SCOPED_TRACE(offset);
        // 70000 bytes are more than 64 KiB, so each of the three images crosses at least one 64
        // KiB boundary and needs a new address record part way.
        const auto bin = RandomBytes(70000, offset + 1);
        auto img = Make(9);
        for (std::size_t i = 0; i < bin.size(); ++i)
            img->SetByte(offset + static_cast<std::uint32_t>(i), bin[i]);
        ASSERT_EQ(img->WriteHexFile((dir / "ours.hex").c_str()), static_cast<int>(bin.size()));
        // srec_cat checks every checksum and address record while it converts.
        ASSERT_TRUE(RunTool(srec, {Q(dir / "ours.hex"), QStringLiteral("-intel"), QStringLiteral("-offset"),
                                   QStringLiteral("-0x%1").arg(offset, 0, 16), QStringLiteral("-o"), Q(dir / "out.bin"),
                                   QStringLiteral("-binary")}));
        const auto back = vnt::io::ReadFile(dir / "out.bin");
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, bin);
    }
}

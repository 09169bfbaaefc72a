/*
 * Tests the template file format and the store that keeps such files in a user folder and a
 * shipped folder. Encoding and decoding are checked against a hand-written byte sequence, which is
 * then cut and altered to stand for damaged files. The store tests run on temporary folders,
 * except the last, which reads the templates beside the program. The global allocation functions
 * are replaced for the whole process, so that the size of the largest request can be measured
 * while damaged data is decoded.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "codeexport/files/templatefiles.h"
#include "platform/paths.h"
#include "tests/codeexport/templatefolders.h"

using namespace vnt::codeexport;
namespace fs = std::filesystem;
using vnt::io::Bytes;

// The largest single allocation of the test process, to see that damaged lengths allocate nothing big.
static std::atomic<std::size_t> g_largestAllocation{0};

void* operator new(std::size_t n)
{
    // Raises the maximum without a lock. A failed exchange reloads seen, so the loop ends once n
    // is stored or another thread has stored something at least as large.
    for (std::size_t seen = g_largestAllocation; n > seen && !g_largestAllocation.compare_exchange_weak(seen, n);) {
    }
    // malloc may return null for zero bytes, but operator new has to return a usable pointer, so
    // one byte is requested.
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
// Memory comes from malloc in all the forms of new here, so each form of delete has to hand it to
// free.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
// Every other form is replaced too, so that no allocation of the process is freed by another
// allocator's delete (the dialog under test is made with the nothrow form).
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    // Going through the throwing form keeps these requests in the measurement. The exception must
    // be caught here, since leaving a noexcept function would end the process.
    try {
        return operator new(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n)
{
    return operator new(n);
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept
{
    return operator new(n, tag);
}
// The language calls this form when a constructor throws during a nothrow new.
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace {

// Each text is stored as a four-byte length, lowest byte first, then its characters and a zero
// byte that the length includes. "//" therefore has length 3 and an empty text has length 1.
const TemplateFile kTemplate = {"//", "", 1, "a\r\nb", "@RN@", "", std::string("x.h")};

// kTemplate field by field; the last field (the output file name) starts at kSixFields.
const Bytes kGolden = {
    0x03, 0, 0, 0, '/', '/',  0,            // comment start
    0x01, 0, 0, 0, 0,                       // comment end
    0x01, 0, 0, 0,                          // summary flag
    0x05, 0, 0, 0, 'a', '\r', '\n', 'b', 0, // header
    0x05, 0, 0, 0, '@', 'R',  'N',  '@', 0, // register template
    0x01, 0, 0, 0, 0,                       // footer
    0x04, 0, 0, 0, 'x', '.',  'h',  0,      // output file name
};
// The sum of the first six fields: 7 + 5 + 4 + 9 + 9 + 5. It has to be changed together with
// kTemplate and kGolden.
constexpr std::size_t kSixFields = 39;

} // namespace

TEST(TemplateFile, RoundTripsByteExactWithAndWithoutLastField)
{
    EXPECT_EQ(EncodeTemplateFile(kTemplate), kGolden);
    EXPECT_EQ(DecodeTemplateFile(kGolden), kTemplate);

    TemplateFile older = kTemplate;
    // An unset name leaves the seventh field out altogether, whereas an empty one would be a text
    // that is present.
    older.outputFileName.reset();
    const Bytes shortFile(kGolden.begin(), kGolden.begin() + kSixFields);
    EXPECT_EQ(EncodeTemplateFile(older), shortFile);
    const auto decoded = DecodeTemplateFile(shortFile);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->outputFileName) << "an older file has no output file name";
    EXPECT_EQ(EncodeTemplateFile(*decoded), shortFile);
}

TEST(TemplateFile, RejectsTruncatedAndOverlongFields)
{
    // Every cut that does not end at the end of the sixth or seventh field is damaged.
    for (std::size_t n = 0; n < kGolden.size(); ++n) {
        const Bytes cut(kGolden.begin(), kGolden.begin() + n);
        // The cut at 39 bytes is the one accepted, because it looks just like a file without the
        // last field. The loop stops short of the full 47 bytes, and the empty file at 0 is
        // refused as well.
        EXPECT_EQ(DecodeTemplateFile(cut).has_value(), n == kSixFields) << "cut at " << n;
    }

    struct Damage {
        const char* what;
        std::size_t at;
        std::uint32_t length;
    } const damages[] = {
        {"4 GB first length", 0, 0xFFFFFFFF},
        {"2 GB header length", 16, 0x7FFFFFFF},
        {"footer length one past the end", 34, 10}, // 9 bytes follow it
        {"output file name length one past the end", kSixFields, 5},
    };
    for (const Damage& d : damages) {
        Bytes b = kGolden;
        // Writes the length lowest byte first, as the format stores it: 10 becomes 0A 00 00 00.
        for (int i = 0; i < 4; ++i)
            b[d.at + i] = static_cast<std::uint8_t>(d.length >> (8 * i));
        // Reset after the copy is made, so that the figure covers the decoding. A 47-byte input
        // needs nothing near 4096 bytes, while a buffer sized from the false length would exceed
        // it by far.
        g_largestAllocation = 0;
        EXPECT_FALSE(DecodeTemplateFile(b)) << d.what;
        EXPECT_LT(g_largestAllocation, 4096u) << d.what;
    }

    // A text without its zero byte ends at the end of its field.
    Bytes noNul = kGolden;
    // Index 6 is the zero byte after "//". The length still says 3, so all three characters belong
    // to the text.
    noNul[6] = '!';
    ASSERT_TRUE(DecodeTemplateFile(noNul));
    EXPECT_EQ(DecodeTemplateFile(noNul)->commentStart, "//!");
}

TEST(TemplateStore, ListsBothFoldersWithoutChangingTheWorkingFolder)
{
    vnt::test::TemplateFolders dirs("list");
    const Bytes t = EncodeTemplateFile(kTemplate);
    for (const char* f : {"Alpha.vntsexp", "My regs.vntsexp7302", "Other.vntsexp8203", "notes.txt", "x.vntsexp.bak"})
        dirs.Write(dirs.user / f, t);
    for (const char* f : {"Alpha.vntsexp", "C header file.vntsexp", "0 first.vntsexp7302"})
        dirs.Write(dirs.shipped / f, t);
    // A folder whose name has the right ending must not be listed as a template.
    fs::create_directories(dirs.user / "folder.vntsexp");
    const fs::path before = fs::current_path();

    // A star marks a template for the given chip type, and these come first. Alpha lies in both
    // folders but is listed once; the file for 8203, the text file and the backup are left out.
    EXPECT_EQ(ListTemplates("7302"), (std::vector<std::string>{"*0 first", "*My regs", "Alpha", "C header file"}));
    EXPECT_EQ(ListTemplates("8203"), (std::vector<std::string>{"*Other", "Alpha", "C header file"}));
    // The working folder belongs to the whole process, so a listing that changed it would disturb
    // relative paths elsewhere.
    EXPECT_EQ(fs::current_path(), before);
}

TEST(TemplateStore, NamesStayInsideTheTemplateFolder)
{
    vnt::test::TemplateFolders dirs("names");
    // Covers both kinds of slash, an absolute path, the star that the list uses as a mark, an
    // empty name and a control character.
    for (const char* bad : {"../evil", "..\\evil", "/tmp/evil", "a/b", "*star", "", "tab\there"})
        EXPECT_EQ(SaveTemplate(bad, false, "7302", kTemplate), TemplateStatus::InvalidName) << bad;
    // The chip type becomes part of the file name, so a path in it could lead out of the folder
    // just as one in the name could.
    EXPECT_EQ(SaveTemplate("ok", true, "../73", kTemplate), TemplateStatus::InvalidName) << "chip type checked too";
    EXPECT_FALSE(fs::exists(dirs.user.parent_path() / "evil.vntsexp"));

    // Dots alone are an ordinary file name inside the folder.
    EXPECT_EQ(SaveTemplate("..", false, "7302", kTemplate), TemplateStatus::Ok);
    // The name ".." followed by the ending ".vntsexp" gives three dots in a row.
    EXPECT_TRUE(fs::exists(dirs.user / "...vntsexp"));
    TemplateFile back;
    EXPECT_EQ(LoadTemplate("..", false, "7302", back), TemplateStatus::Ok);
    EXPECT_EQ(LoadTemplate("../templates/..", false, "7302", back), TemplateStatus::InvalidName);
    EXPECT_EQ(DeleteTemplate("../../share/templates/x", false, "7302"), TemplateStatus::InvalidName);
}

TEST(TemplateStore, LoadsSavesAndDeletes)
{
    vnt::test::TemplateFolders dirs("store");
    TemplateFile shippedTpl = kTemplate;
    // The footer differs from kTemplate's, so that it shows which folder a loaded template came
    // from.
    shippedTpl.footer = "shipped";
    dirs.Write(dirs.shipped / "Both.vntsexp", EncodeTemplateFile(shippedTpl));
    dirs.Write(dirs.shipped / "Shipped.vntsexp", EncodeTemplateFile(shippedTpl));

    ASSERT_EQ(SaveTemplate("Both", false, "7302", kTemplate), TemplateStatus::Ok);
    EXPECT_EQ(vnt::io::ReadFile(dirs.user / "Both.vntsexp"), kGolden);
    TemplateFile t;
    ASSERT_EQ(LoadTemplate("Both", false, "7302", t), TemplateStatus::Ok);
    EXPECT_EQ(t, kTemplate) << "the user's template wins over the shipped one";
    ASSERT_EQ(LoadTemplate("Shipped", false, "7302", t), TemplateStatus::Ok);
    EXPECT_EQ(t.footer, "shipped");
    // With the flag set, the chip's own file is looked for, and the general file of the same name
    // does not stand in for it.
    EXPECT_EQ(LoadTemplate("Both", true, "7302", t), TemplateStatus::CannotOpen) << "no chip-specific file";

    EXPECT_EQ(DeleteTemplate("Both", false, "7302"), TemplateStatus::Ok);
    EXPECT_FALSE(fs::exists(dirs.user / "Both.vntsexp"));
    // Deleting a name that exists nowhere succeeds, but one found only among the shipped templates
    // is reported as such and its file stays.
    EXPECT_EQ(DeleteTemplate("Gone", false, "7302"), TemplateStatus::Ok);
    EXPECT_EQ(DeleteTemplate("Shipped", false, "7302"), TemplateStatus::Shipped);
    EXPECT_TRUE(fs::exists(dirs.shipped / "Shipped.vntsexp"));
}

TEST(TemplateStore, DamagedAndOversizedFilesAreRejected)
{
    vnt::test::TemplateFolders dirs("damaged");
    // Twenty bytes end right after the header's length, so the header text it announces is
    // missing.
    dirs.Write(dirs.user / "Cut.vntsexp", Bytes(kGolden.begin(), kGolden.begin() + 20));
    Bytes huge = kGolden;
    huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;
    dirs.Write(dirs.user / "Huge length.vntsexp", huge);
    Bytes big = kGolden;
    // One byte over the limit. The added bytes are zeros, and the fields in front of them are
    // still well formed.
    big.resize(kMaxTemplateFileBytes + 1);
    dirs.Write(dirs.user / "Big.vntsexp", big);

    TemplateFile t;
    for (const char* name : {"Cut", "Huge length", "Big"})
        EXPECT_EQ(LoadTemplate(name, false, "7302", t), TemplateStatus::Damaged) << name;
}

TEST(TemplateStore, ShippedTemplatesDecode)
{
    const fs::path dir = vnt::paths::ProgramDir() / "share" / "templates";
    int count = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        const auto data = vnt::io::ReadFile(e.path());
        ASSERT_TRUE(data) << e.path();
        const auto t = DecodeTemplateFile(*data);
        ASSERT_TRUE(t) << e.path();
        EXPECT_TRUE(t->outputFileName) << e.path();
        // Decoding alone could lose something unnoticed; encoding again has to give back the same
        // bytes.
        EXPECT_EQ(EncodeTemplateFile(*t), *data) << e.path();
        ++count;
    }
    // An empty folder would skip the loop and pass without having checked anything.
    EXPECT_GT(count, 0);
}

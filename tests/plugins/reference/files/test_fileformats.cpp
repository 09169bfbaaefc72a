// The plug-in window's file formats without the window: configuration blocks, state file and
// register text file, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>

#include "framework/registers/regviewsettings.h"
#include "platform/fileio.h"
#include "plugins/kit/files/configurationfile.h"
#include "plugins/kit/files/filehead.h"
#include "plugins/kit/files/registertextfile.h"
#include "plugins/kit/files/statefile.h"
#include "plugins/reference/core/regtable/regtable.h"
#include "plugins/reference/ui/shell/referencefiles.h"
#include "plugins/subghz/core/settings/normalviewsettings.h"
#include "tests/support/testenv.h"

using namespace vnt::pluginfiles;
using vnt::io::Bytes;

namespace {

// Puts a little-endian word together from four bytes, so F4 01 00 00 reads as 500. The last byte
// is cast before its shift because a byte promotes to int, where 0x80 or more moved up by 24 would
// reach the sign bit. Nothing checks the range: at + 3 must lie inside b.
std::uint32_t U32At(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Walks from the eighth byte down to the first, so the byte at the given offset ends up lowest,
// whatever the host's byte order. The caller must leave eight bytes from there.
double F64At(const Bytes& b, std::size_t at)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | b[at + static_cast<std::size_t>(i)];
    double d;
    // Copying the bits avoids reading an integer through a double pointer, which the aliasing
    // rules forbid.
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Builds a record from its leading words and fills it with zeros up to size; a smaller size would
// cut it. The packet TX sample has 11 words, 44 bytes, so 300 zero bytes follow in its 344.
Bytes Words(std::initializer_list<std::uint32_t> words, std::size_t size)
{
    vnt::io::RecordWriter w;
    for (std::uint32_t v : words)
        w.U32(v);
    Bytes b = w.data();
    b.resize(size, 0);
    return b;
}

// A configuration as a window fills it: the records of the reset-to-defaults and a few changes.
ConfigurationBlocks SampleBlocks()
{
    CNormalViewSettings nv;
    nv.xtalAccuracy = 10;
    nv.xtalFrequency = 26.0;
    nv.rfFrequency = 2433.0;
    nv.dataRate = 2.4;
    nv.testTab = 2;
    nv.revision = 3;
    // Encode gets a bare pointer without a length, so the buffer must have its full size first.
    Bytes nvBytes(CNormalViewSettings::kSize);
    nv.Encode(nvBytes.data());

    CRegisterViewSettings rv;
    // Each bar selects its own index, so a selection written to the wrong slot shows up: the word
    // for bar 11 must read 11.
    for (int i = 0; i < CRegisterViewSettings::kBars; ++i)
        rv.selected[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i);
    rv.edited[0x0D] = 0x5D;
    rv.edited[0x3F] = 0xAB;
    rv.firstShown = 7;
    rv.txFifoText = "01 02 03";
    rv.lengthText = "3";
    rv.paTable = {0xC0, 1, 2, 3, 4, 5, 6, 7};
    rv.insertLength = 1;

    Bytes notes(32768, 0);
    const char text[] = "bench 3, antenna B";
    // The text goes in without its terminator; the zeros already in the block end it.
    std::memcpy(notes.data(), text, sizeof text - 1);

    // The order must be that of the layout's blocks, since a record is known by its position
    // alone. The sizes are 8, 120, 12, 12, 44, 344, 36, 1388 and 32768 bytes, 34732 together,
    // which gives the offsets the tests below use.
    return {Words({1, 500}, 8),
            nvBytes,
            Words({0, 1, 0}, 12),
            Words({1, 0, 1}, 12),
            Words({3, 1, 0, 0, 0, 61, 200, 1, 0, 1, 0}, 44),
            Words({2, 1, 1, 0, 0, 0, 1, 0, 10, 200, 0}, 344),
            Words({0, 2, 11, 1, 3, 1, 0, 1, 0}, 36),
            rv.ToBytes(),
            notes};
}

// Binary mode keeps the CR LF pairs as they are on every platform. A file that cannot be opened
// gives an empty string, so the comparison with it fails instead of the read.
std::string ReadGolden(const char* name)
{
    std::ifstream in(std::string(VANTREL_FILES_GOLDEN_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(ConfigurationFile, BlocksLieAtTheirOffsetsField_by_field)
{
    const Bytes file = EncodeConfiguration(kReferenceConfigLayout, SampleBlocks());
    ASSERT_EQ(file.size(), 34732u);
    // Main record.
    EXPECT_EQ(U32At(file, 0), 1u);
    EXPECT_EQ(U32At(file, 4), 500u);
    // Normal View at 8: crystal accuracy, crystal, RF frequency, test tab, revision.
    EXPECT_EQ(U32At(file, 8), 10u);
    // The first double sits 8 bytes into the record, although the accuracy before it takes 4.
    EXPECT_EQ(F64At(file, 16), 26.0);
    EXPECT_EQ(F64At(file, 24), 2433.0);
    EXPECT_EQ(U32At(file, 8 + 96), 2u);
    EXPECT_EQ(U32At(file, 8 + 112), 3u);
    // Test panels.
    EXPECT_EQ(U32At(file, 128 + 4), 1u);   // simple RX data format
    EXPECT_EQ(U32At(file, 140), 1u);       // simple TX packet format
    // Word 5 of the packet RX record, at 5 * 4 = 20 bytes into its block.
    EXPECT_EQ(U32At(file, 152 + 20), 61u); // packet RX length
    EXPECT_EQ(U32At(file, 196 + 36), 200u);
    EXPECT_EQ(U32At(file, 540 + 8), 11u);
    // Register View at 576: selections, edited values, scroll, command panel.
    EXPECT_EQ(U32At(file, 576 + 4 * 11), 11u);
    // The 12 selections take 48 bytes and the edited values follow, one word per address. With 256
    // of them the scroll position comes at 48 + 1024 = 1072.
    EXPECT_EQ(U32At(file, 576 + 48 + 4 * 0x0D), 0x5Du);
    EXPECT_EQ(U32At(file, 576 + 48 + 4 * 0x3F), 0xABu);
    EXPECT_EQ(U32At(file, 576 + 1072), 7u);
    // Read as a C string, so this also needs a zero byte after the text.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[576 + 1076])), "01 02 03");
    EXPECT_EQ(file[576 + 1276], '3');
    EXPECT_EQ(file[576 + 1281], 0xC0);
    EXPECT_EQ(U32At(file, 576 + 1384), 1u);
    // Notes at 1964, to the end.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[1964])), "bench 3, antenna B");
    EXPECT_EQ(file.back(), 0);
}

TEST(ConfigurationFile, RoundTripsAndRefusesCutFiles)
{
    const ConfigurationBlocks blocks = SampleBlocks();
    Bytes file = EncodeConfiguration(kReferenceConfigLayout, blocks);

    const auto back = DecodeConfiguration(kReferenceConfigLayout, file.data(), file.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, blocks);

    // A cut file is refused whole, not applied up to where it ends.
    EXPECT_FALSE(DecodeConfiguration(kReferenceConfigLayout, file.data(), file.size() - 1));
    EXPECT_FALSE(DecodeConfiguration(kReferenceConfigLayout, file.data(), 0));
    // The claimed 40000 bytes exceed the 34732 needed, so the length alone would let this call
    // pass; the null pointer has to be refused by itself.
    EXPECT_FALSE(DecodeConfiguration(kReferenceConfigLayout, nullptr, 40000));

    // Bytes after the last block are ignored.
    file.insert(file.end(), 100, 0xEE);
    const auto longer = DecodeConfiguration(kReferenceConfigLayout, file.data(), file.size());
    ASSERT_TRUE(longer);
    EXPECT_EQ(*longer, blocks);
}

TEST(ConfigurationFile, ShortOrMissingBlocksArePaddedWithZeros)
{
    ConfigurationBlocks blocks = SampleBlocks();
    blocks[CONFIG_BLOCK_PER] = {0x11};                 // a record shorter than its block
    // Written uncut, these 400 bytes would run 56 bytes into the PER block, which starts at 540.
    blocks[CONFIG_BLOCK_PACKET_TX] = Bytes(400, 0x77); // one longer than its block is cut
    // Drops the Register View record and whatever follows it, which relies on the block constants
    // counting in file order.
    blocks.resize(CONFIG_BLOCK_REGISTER_VIEW);         // no Register View record, no notes
    const Bytes file = EncodeConfiguration(kReferenceConfigLayout, blocks);
    ASSERT_EQ(file.size(), kReferenceConfigSize);
    EXPECT_EQ(file[540], 0x11);
    EXPECT_EQ(U32At(file, 544), 0u);
    EXPECT_EQ(file[196], 0x77);
    // The packet TX block ends at 196 + 344 - 1 = 539, right before the PER byte checked above.
    EXPECT_EQ(file[539], 0x77) << "the packet TX block keeps its own 344 bytes";
    EXPECT_EQ(file[540 + 36 - 1], 0);
    for (std::size_t i = 576; i < file.size(); ++i)
        ASSERT_EQ(file[i], 0) << i;
}

TEST(StateFile, WordsLittleEndianAndShortFilesReadAsFarAsTheyGo)
{
    StateWords words{};
    for (std::size_t n = 0; n < 0x3C; ++n)
        words[n] = static_cast<std::uint32_t>(n * 3);
    // Four different bytes make the byte order visible; set after the loop, which would overwrite
    // it with 3.
    words[1] = 0x12345678;
    const Bytes file = EncodeStateFile(words);
    ASSERT_EQ(file.size(), 256u);
    EXPECT_EQ((Bytes{file.begin() + 4, file.begin() + 8}), (Bytes{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(file[4 * 0x3B], 0x3B * 3);
    for (std::size_t i = 4 * 0x3C; i < 256; ++i)
        EXPECT_EQ(file[i], 0);
    EXPECT_EQ(DecodeStateFile(file.data(), file.size()), words);

    // 100 bytes: words 0-24 from the file, the rest zero.
    const StateWords part = DecodeStateFile(file.data(), 100);
    // 100 bytes hold 100 / 4 = 25 whole words.
    for (std::size_t n = 0; n < kStateWords; ++n)
        EXPECT_EQ(part[n], n < 25 ? words[n] : 0u) << n;

    // A word cut by the end keeps the bytes there are; bytes past 256 are not read.
    Bytes cut(102, 0);
    // Bytes 100 and 101 are the two low bytes of word 25, so it reads 0xBBAA with its upper half
    // zero.
    cut[100] = 0xAA;
    cut[101] = 0xBB;
    EXPECT_EQ(DecodeStateFile(cut.data(), cut.size())[25], 0xBBAAu);
    Bytes longer = file;
    longer.resize(1000, 0xFF);
    EXPECT_EQ(DecodeStateFile(longer.data(), longer.size()), words);
    EXPECT_EQ(DecodeStateFile(nullptr, 256), StateWords{});
}

TEST(FileHead, ReadsTheStartOnlyAndRefusesWhatCannotBeRead)
{
    const auto dir = vnt::test::FreshDir("filehead");
    const auto path = dir / "big.bin";
    {
        // The inner scope closes the stream, so all 5000 bytes are in the file before it is read.
        std::ofstream out(path, std::ios::binary);
        out << std::string(5000, 'x');
    }
    const auto head = ReadFileHead(path, 256);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->size(), 256u);
    // The size is an upper limit: a shorter file comes back whole and is no error.
    const auto all = ReadFileHead(path, 1u << 20);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 5000u);
    EXPECT_FALSE(ReadFileHead(dir / "missing.bin", 256));
    EXPECT_FALSE(ReadFileHead(dir, 256)) << "a folder is not a file";
}

TEST(RegisterTextFile, ExportMatchesTheGoldenFile)
{
    std::uint32_t edited[256] = {};
    // The table has no count; its end row stops the loop. A header row carries the address in hi
    // and the value in lo, and the other rows are skipped.
    for (const REG_DESC_ITEM* row = vnt::reference::kRegisterTable; row->type != REG_TYPE_END_TABLE; ++row)
        if (IsRegisterHeader(*row))
            edited[row->hi] = row->lo;
    // Both changes must follow the loop, which would otherwise put the table's values back. 0x15D
    // has to appear as 5D.
    edited[0x0D] = 0x15D; // only the low byte is exported
    edited[0x0A] = 0x07;
    // The Normal View's block and the packet TX panel's registers are marked.
    const std::set<std::uint32_t> marked = {0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x0A,
                                            0x15, 0x21, 0x22, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x23, 0x24,
                                            0x25, 0x26, 0x29, 0x2C, 0x2D, 0x2E, 0x03, 0x07, 0x08, 0x06};
    // The "(x)" marks come from this callback, which is asked by address.
    const std::string text = BuildRegisterText(vnt::reference::kRegisterTable, edited, 256,
                                               [&](std::uint32_t a) { return marked.count(a) > 0; });
    EXPECT_EQ(text, ReadGolden("registers_qx7302.txt"));
    EXPECT_EQ(text.substr(0, 2), "\r\n") << "an empty first line";
    // Line ends stand between lines, so the last register line has none.
    EXPECT_NE(text.substr(text.size() - 2), "\r\n") << "no final line end";
}

TEST(RegisterTextFile, ImportReadsCrLfAndLfAndSkipsWhatIsNotARegisterLine)
{
    struct Case {
        const char* name;
        std::string text;
        std::uint32_t address;
        std::uint32_t expected; // value at address afterwards (0xEE: untouched)
    };
    const Case cases[] = {
        {"CR LF line", "\r\n:Reg:Data\tName (x = non-default)\r\n:0A:05\t\tCHANNR\r\n", 0x0A, 0x05},
        {"LF line", "\n:Reg:Data\tName\n:0A:05\t\tCHANNR\n", 0x0A, 0x05},
        {"last line without end", ":1F:c3", 0x1F, 0xC3},
        {"free text before the colon", "x = y :0A:05 and more", 0x0A, 0x05},
        {"value not hex", ":0A:5G\t\tCHANNR", 0x0A, 0xEE},
        {"one value digit and a tab", ":0A:5\t\tCHANNR", 0x0A, 0xEE},
        {"colon then a non-hex character", ":R0A:05", 0x0A, 0xEE},
        {"cut after the address", ":0A:", 0x0A, 0xEE},
        {"cut inside the address", ":0", 0x00, 0xEE},
        {"header only", "\r\n:Reg:Data\tName (x = non-default)", 0x00, 0xEE},
        {"later line wins", ":0A:05\r\n:0A:06\r\n", 0x0A, 0x06},
        {"one address digit", ":A:05", 0x0A, 0xEE}, // "A:" is not a hex byte
        {"past the stored registers", ":40:05", 0x3F, 0xEE},
    };
    for (const Case& c : cases) {
        std::uint32_t edited[64];
        // None of the texts contains the value EE, so an entry that still holds it was not
        // written. Refilled for each case, so that no result carries over.
        std::fill(std::begin(edited), std::end(edited), 0xEEu);
        ApplyRegisterText(c.text, edited, 64);
        EXPECT_EQ(edited[c.address], c.expected) << c.name;
        // A line may change its own register and no other, which also catches a misread address.
        // For ":40:05", 0x40 is 64, the first index past the array, and all 64 entries must stay
        // as they were.
        for (std::uint32_t a = 0; a < 64; ++a)
            if (a != c.address) {
                ASSERT_EQ(edited[a], 0xEEu) << c.name << " touched " << a;
            }
    }
}

TEST(RegisterTextFile, LongLinesAreReadInPiecesOf199Characters)
{
    std::uint32_t edited[64] = {};
    // The second piece of this line starts with a register line: it counts as one.
    const std::string line = std::string(199, 'x') + ":0B:07 tail\r\n";
    // The first piece is the 199 x's and sets nothing; the second begins at the colon. The result
    // counts the one value set.
    EXPECT_EQ(ApplyRegisterText(line, edited, 64), 1);
    EXPECT_EQ(edited[0x0B], 0x07u);
    // One character earlier, the ":" falls in the first piece and its bytes in the next.
    std::uint32_t other[64] = {};
    // Here 197 x's and ":0" fill the first piece and the next starts with "B:07", so neither holds
    // a whole register line.
    EXPECT_EQ(ApplyRegisterText(std::string(197, 'x') + ":0B:07\r\n", other, 64), 0);
    // A NUL ends the line for the reader.
    EXPECT_EQ(ApplyRegisterText(std::string("\0:0C:01\n", 8), other, 64), 0);
}

TEST(RegisterTextFile, ExportedValuesImportBackUnchanged)
{
    std::uint32_t edited[64];
    // 37 is odd, so the 64 values all differ in their low byte and a value imported to the wrong
    // address is noticed. Address 0x0A gets 375 & 0xFF = 0x77.
    for (std::uint32_t a = 0; a < 64; ++a)
        edited[a] = (a * 37 + 5) & 0xFF;
    const std::string text = BuildRegisterText(vnt::reference::kRegisterTable, edited, 64, nullptr);
    std::uint32_t back[64] = {};
    ApplyRegisterText(text, back, 64);
    // Compares the addresses that have a header row, as these are the ones the export writes a
    // line for.
    for (const REG_DESC_ITEM* row = vnt::reference::kRegisterTable; row->type != REG_TYPE_END_TABLE; ++row)
        if (IsRegisterHeader(*row)) {
            EXPECT_EQ(back[row->hi], edited[row->hi]) << row->name;
        }
    // The exported array held 0xD0 at this address, so the zero shows that no line was written for
    // it.
    EXPECT_EQ(back[0x2F], 0u) << "no register 0x2F in the table";
}

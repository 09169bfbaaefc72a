/*
 * Checks the text engine without a dialog. A table pairs template texts and a register list with
 * the exact output and result code that RenderExport must give, and a second test looks at the
 * tokens that TokenizeTemplate cuts from a template. The small builder functions set up the texts
 * so that each table row shows only what matters to it.
 */
#include <gtest/gtest.h>

#include "codeexport/engine/templateengine.h"

using namespace vnt::codeexport;

namespace {

// The names have seven and six characters, so an aligned column needs one space of padding after
// the second.
const std::vector<CodeExportRegister> kTwo = {
    {"FSCTRL1", "Frequency synthesizer control", 0x0B, 1, 0x0C, 1},
    {"PKTLEN", "Packet length", 0x06, 1, 0xFF, 1},
};
// Name lengths of 1, 3 and 2 put the longest in the middle, so padding has to be worked out over
// the whole list before the first line is written.
const std::vector<CodeExportRegister> kThree = {
    {"A", "First", 1, 1, 0x10, 1},
    {"BBB", "Second", 2, 1, 0x20, 1},
    {"CC", "Third", 3, 1, 0x30, 1},
};
const std::vector<CodeExportRegister> kOne = {{"MDMCTRL0", "Packet Status", 0xABCD, 2, 0xBEEF, 2}};
// The fourth and sixth fields are the byte counts of address and value. They set the hex width
// only: 0 or less prints nothing, 3 pads 0x12 to 000012, and 7 is held to four bytes, giving
// 00000005. A count too small for its value cuts no digits, as 0x80000000 with count 1 shows.
// Decimal output ignores the counts.
const std::vector<CodeExportRegister> kWidths = {
    {"W", "", 0x12, 0, 0x34, 0},
    {"X", "", 0x12, 3, 0xA4, 4},
    {"Y", "", 0x1234, -1, 0x5, 7},
    {"Z", "", 0xFFFFFFFF, 4, 0x80000000u, 1},
};

ExportTexts Tpl(std::string registerTemplate)
{
    ExportTexts t;
    t.registerTemplate = std::move(registerTemplate);
    t.chipType = "7302";
    return t;
}

// Takes the texts by value and returns them, so that calls can be nested around Tpl in one table
// row.
ExportTexts WithFrame(ExportTexts t, std::string header, std::string footer)
{
    t.header = std::move(header);
    t.footer = std::move(footer);
    return t;
}

ExportTexts WithSummary(ExportTexts t, std::string summary, std::string start, std::string end)
{
    t.withSummary = true;
    t.summary = std::move(summary);
    t.commentStart = std::move(start);
    t.commentEnd = std::move(end);
    return t;
}

struct Case {
    const char* what;
    ExportTexts texts;
    // Not owned: the list has to outlive the table, which is why the local lists are declared
    // ahead of the array.
    const std::vector<CodeExportRegister>* regs;
    std::string expected;
    // Success is the default; the row with an odd number of '@' sets 0.
    int result = 1;
};

} // namespace

TEST(TemplateEngine, RendersTableOfCases)
{
    const std::string longName(600, 'N');
    const std::vector<CodeExportRegister> kLong = {{longName, "", 0, 1, 0x5A, 1}};
    const std::vector<CodeExportRegister> kNone;

    // Every output line ends in a carriage return and line feed, the last one too. In the row with
    // two alignment tags, A is padded to the width of BBB, giving "A  =10;|". The last register
    // has no separator, so its second alignment adds a space instead, "CC =30 |", and the bars
    // stay in one column.
    const Case cases[] = {
        {"defines aligned, separator off the last line", Tpl("#define @RN@@<<@ 0x@VH@@,@"), &kTwo,
         "#define FSCTRL1 0x0C,\r\n#define PKTLEN  0xFF\r\n"},
        {"percent signs are copied as they stand", Tpl("%s %d%% @RN@"), &kTwo, "%s %d%% FSCTRL1\r\n%s %d%% PKTLEN\r\n"},
        {"name and description cases; literals untouched", Tpl("Ab @RN@ @rn@ @RD@ @Rd@ @rd@"), &kOne,
         "Ab MDMCTRL0 mdmctrl0 PACKET STATUS Packet Status packet status\r\n"},
        {"hex tags print upper case in both spellings, decimal signed", Tpl("@AH@ @ah@ @AD@ @VH@ @vh@ @VD@"), &kOne,
         "ABCD ABCD 43981 BEEF BEEF 48879\r\n"},
        {"byte counts 0..4 and out of range", Tpl("[@AH@|@ah@|@VH@|@vh@|@AD@|@VD@]"), &kWidths,
         "[||||18|52]\r\n[000012|000012|000000A4|000000A4|18|164]\r\n[||00000005|00000005|4660|5]\r\n"
         "[FFFFFFFF|FFFFFFFF|80000000|80000000|-1|-2147483648]\r\n"},
        {"alignment before and after a separator", Tpl("@RN@@<<@=@VH@@;@@<<@|"), &kThree,
         "A  =10;|\r\nBBB=20;|\r\nCC =30 |\r\n"},
        {"alignment with one register adds nothing", Tpl("@RN@@<<@ 0x@VH@"), &kOne, "MDMCTRL0 0xBEEF\r\n"},
        {"separator with one register is written nowhere", Tpl("@RN@@;@"), &kOne, "MDMCTRL0\r\n"},
        {"any one character is a separator, letters included", Tpl("@RN@@x@@@"), &kThree, "Ax\r\nBBBx\r\nCC\r\n"},
        {"unknown, wrong-case and empty tags add nothing", Tpl("<@Rn@@VALUE@@@>"), &kOne, "<>\r\n"},
        {"chip id in the register template, header and footer",
         WithFrame(Tpl("@RN@_@CHIPID@"), "/* QX@CHIPID@ */\r\n#ifndef QX@CHIPID@_H", "#endif @CHIPID@"), &kOne,
         "/* QX7302 */\r\n#ifndef QX7302_H\r\nMDMCTRL0_7302\r\n#endif 7302\r\n"},
        {"empty register template with three registers", WithFrame(Tpl(""), "H", "F"), &kThree,
         "H\r\n\r\n\r\n\r\nF\r\n"},
        {"no registers: header, footer and summary only",
         WithSummary(WithFrame(Tpl("@RN@"), "H", "F"), "Product = QX7302", "//", ""), &kNone,
         "// Product = QX7302\r\nH\r\nF\r\n"},
        {"odd number of '@': error line, frame still rendered",
         WithSummary(WithFrame(Tpl("#define @RN@ @VH"), "H", "F"), "S", "/*", "*/"), &kTwo,
         "/* S */\r\nH\r\nError: Odd number of '@'s\r\nF\r\n", 0},
        {"summary lines commented, carriage returns dropped",
         WithSummary(Tpl("@RN@"), "Product = QX7302\r\nChip version = A\r\n", "/*", "*/"), &kOne,
         "/* Product = QX7302 */\r\n/* Chip version = A */\r\nMDMCTRL0\r\n"},
        {"summary cut at its first empty line", WithSummary(Tpl(""), "a\r\nb\r\n\r\nc\r\nd", "//", ""), &kNone,
         "// a\r\n// b\r\n\r\n"},
        {"summary with only an end delimiter", WithSummary(Tpl(""), "x\ny", "", "#"), &kNone, "x #\r\ny #\r\n"},
        {"summary starting with an empty line gives an empty block", WithSummary(Tpl(""), "\nx", "//", ""), &kNone,
         "\r\n"},
        {"a line past 511 characters is kept whole", Tpl("#define @RN@ 0x@VH@"), &kLong,
         "#define " + longName + " 0x5A\r\n"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the row's text
    // says which one failed.
    for (const Case& c : cases) {
        const ExportOutput out = RenderExport(c.texts, *c.regs);
        EXPECT_EQ(out.text, c.expected) << c.what;
        EXPECT_EQ(out.result, c.result) << c.what;
    }
}

TEST(TemplateEngine, TokenizesAtEveryAt)
{
    std::vector<TemplateToken> tokens;
    ASSERT_TRUE(TokenizeTemplate("#define @RN@@<<@ 0x@VH@@,@", tokens));
    // The flag is true for a tag and false for literal text. Nothing stands between the closing
    // '@' of RN and the opening '@' of the alignment tag, so no empty literal appears there.
    const std::vector<TemplateToken> expected = {{false, "#define "}, {true, "RN"}, {true, "<<"},
                                                 {false, " 0x"},      {true, "VH"}, {true, ","}};
    EXPECT_EQ(tokens, expected);

    // The vector still holds six tokens from the first call, so finding it empty also shows that
    // the function clears what it is given.
    EXPECT_TRUE(TokenizeTemplate("@@", tokens));
    EXPECT_TRUE(tokens.empty()) << "an empty run makes no token";
    // A single '@' opens a tag that is never closed, and the template is refused.
    EXPECT_FALSE(TokenizeTemplate("a@b", tokens));
}

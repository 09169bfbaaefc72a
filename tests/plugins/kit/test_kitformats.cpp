// The kit's file formats in a family's forms: the three register text line forms (16-bit
// addresses and 16-bit values), state files of other word counts and widths, and Register View
// records that keep 256 values or have another size.
#include <gtest/gtest.h>

#include <string>

#include "framework/regdesc/regdesc.h"
#include "framework/registers/regviewsettings.h"
#include "plugins/kit/files/registertextfile.h"
#include "plugins/kit/files/statefile.h"

namespace vnt::test {
namespace {

using namespace vnt::pluginfiles;
using vnt::regdesc::EndRegister;
using vnt::regdesc::EndTable;
using vnt::regdesc::Header;

// A table at base 0xDF00 with an 8-bit register and a 16-bit one.
const REG_DESC_ITEM kWideTable[] = {
    Header("CTRL", 0xDF00, 0x12, "Control"),
    EndRegister(),
    Header("WORD", 0xDF01, 0x8000, "A 16-bit register", 0, REG_TYPE_16BIT),
    EndRegister(),
    EndTable(),
};
const REG_DESC_ITEM kNarrowTable[] = {
    Header("MAIN", 0x00, 0x0000, "Main", 0, REG_TYPE_16BIT),
    EndRegister(),
    Header("FSCTRL", 0x08, 0x4165, "Synthesizer", 0, REG_TYPE_16BIT),
    EndRegister(),
    EndTable(),
};

TEST(RegisterTextForms, EachFormWritesAndReadsItsLines)
{
    struct Case {
        const char* name;
        const REG_DESC_ITEM* table;
        RegisterTextForm form;
        std::uint32_t base;
        std::uint32_t values[2];
        std::uint32_t at[2]; // value indexes of the two registers
        const char* text;
        std::uint32_t readBack[2];
    };
    const Case cases[] = {
        {"8-bit address and value",
         kNarrowTable,
         RegisterTextForm::Addr8Value8,
         0,
         {0x1234, 0xABCD},
         {0, 8},
         "\r\n:Reg:Data\tName (x = non-default)\r\n:00:34\t\tMAIN (x)\r\n:08:CD\t\tFSCTRL",
         {0x34, 0xCD}},
        {"16-bit address",
         kWideTable,
         RegisterTextForm::Addr16Value8,
         0xDF00,
         {0x29, 0x8001},
         {0, 1},
         "\r\n:Reg:Data\tName (x = non-default)\r\n:DF00:29\t\tCTRL (x)\r\n:DF01:01\t\tWORD",
         {0x29, 0x01}},
        {"16-bit value",
         kNarrowTable,
         RegisterTextForm::Addr8Value16,
         0,
         {0x1234, 0xABCD},
         {0, 8},
         "\r\n:Reg:Data\tName (x = non-default)\r\n:00:1234\tMAIN (x)\r\n:08:ABCD\tFSCTRL",
         {0x1234, 0xABCD}},
    };
    for (const Case& c : cases) {
        std::uint32_t edited[64] = {};
        edited[c.at[0]] = c.values[0];
        edited[c.at[1]] = c.values[1];
        const std::string text = BuildRegisterText(
            c.table, edited, 64, [&](std::uint32_t a) { return a == c.base + c.at[0]; }, c.form, c.base);
        EXPECT_EQ(text, c.text) << c.name;

        std::uint32_t back[64] = {};
        EXPECT_EQ(ApplyRegisterText(text, back, 64, c.form, c.base), 2) << c.name;
        EXPECT_EQ(back[c.at[0]], c.readBack[0]) << c.name;
        EXPECT_EQ(back[c.at[1]], c.readBack[1]) << c.name;
        // What was read back exports to the same text once cut to the form's width.
        EXPECT_EQ(BuildRegisterText(
                      c.table, back, 64, [&](std::uint32_t a) { return a == c.base + c.at[0]; }, c.form, c.base),
                  text)
            << c.name;
    }
}

TEST(RegisterTextForms, LinesOutsideTheValuesOrCutShortAreSkipped)
{
    std::uint32_t edited[64] = {};
    // Below the base, past the values, a cut address, a cut value: none applies.
    EXPECT_EQ(
        ApplyRegisterText(":DE00:11\n:DF40:22\n:DF0\n:DF02:3\n", edited, 64, RegisterTextForm::Addr16Value8, 0xDF00),
        0);
    EXPECT_EQ(ApplyRegisterText(":DF3F:7E\r\n", edited, 64, RegisterTextForm::Addr16Value8, 0xDF00), 1);
    EXPECT_EQ(edited[0x3F], 0x7Eu);
    EXPECT_EQ(ApplyRegisterText(":7F:FFFF\n:3F:00G0\n", edited, 64, RegisterTextForm::Addr8Value16), 0);
    EXPECT_EQ(ApplyRegisterText(":3F:BEEF\n", edited, 64, RegisterTextForm::Addr8Value16), 1);
    EXPECT_EQ(edited[0x3F], 0xBEEFu);
}

TEST(StateLayouts, WordCountAndWidthAreTheFamilys)
{
    const StateLayout wide{128, 2};
    std::vector<std::uint32_t> words(128);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = 0x10000u | static_cast<std::uint32_t>(i * 0x0101); // bit 16 is cut
    const vnt::io::Bytes file = EncodeState(words, wide);
    ASSERT_EQ(file.size(), 256u);
    EXPECT_EQ(file[2], 0x01);
    EXPECT_EQ(file[3], 0x01);
    const std::vector<std::uint32_t> back = DecodeState(file.data(), file.size(), wide);
    ASSERT_EQ(back.size(), 128u);
    for (std::size_t i = 0; i < back.size(); ++i)
        EXPECT_EQ(back[i], (i * 0x0101) & 0xFFFF) << i;
    // A short file leaves the rest zero; a word cut by the end keeps its low byte.
    const std::vector<std::uint32_t> part = DecodeState(file.data(), 5, wide);
    EXPECT_EQ(part[1], 0x0101u);
    EXPECT_EQ(part[2], 0x02u);
    EXPECT_EQ(part[3], 0u);
    // The common form is 64 words of 4 bytes.
    EXPECT_EQ(EncodeState(std::vector<std::uint32_t>(64, 0xA5A5A5A5u), StateLayout{}),
              EncodeStateFile(StateWords{}.size() ? [] {
                  StateWords w{};
                  w.fill(0xA5A5A5A5u);
                  return w;
              }()
                                                  : StateWords{}));
}

TEST(RegisterViewLayouts, AFamilyKeepsAllValuesAndItsPanelsBytes)
{
    CRegisterViewSettings r;
    r.SetLayout(256, 1296);
    ASSERT_EQ(r.edited.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i)
        r.edited[i] = static_cast<std::uint32_t>(0x8000 + i);
    r.selected[11] = 77;
    r.firstShown = 5;
    r.panelPart.assign(r.panelPart.size(), 0x5A);
    r.panelPart[0] = 0x01;
    const vnt::io::Bytes bytes = r.ToBytes();
    ASSERT_EQ(bytes.size(), 1296u);
    EXPECT_EQ(bytes[48 + 255 * 4], 0xFF);
    EXPECT_EQ(bytes[48 + 255 * 4 + 1], 0x80);
    EXPECT_EQ(bytes[CRegisterViewSettings::kHeadSize], 0x01);

    CRegisterViewSettings back;
    back.SetLayout(256, 1296);
    ASSERT_TRUE(back.FromBytes(bytes));
    EXPECT_EQ(back.edited, r.edited);
    EXPECT_EQ(back.selected[11], 77u);
    EXPECT_EQ(back.firstShown, 5);
    EXPECT_EQ(back.panelPart, r.panelPart);
    EXPECT_EQ(back.ToBytes(), bytes);
    EXPECT_FALSE(back.FromBytes(bytes.data(), 1295)) << "a cut record is refused";

    // The standard record keeps 64 values in 1,388 bytes whatever else the slots hold.
    CRegisterViewSettings standard;
    EXPECT_EQ(standard.ToBytes().size(), CRegisterViewSettings::kSize);
    EXPECT_EQ(standard.edited.size(), 64u);
}

} // namespace
} // namespace vnt::test

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/regdesc/regdesc.h"

using namespace vnt::regdesc;

namespace {

const char kTwoLines[] = "(0) Off\n(1) On\n";

// Two headers share address 0x02; a 16-bit header at 0x1A0 makes the address three digits wide.
const REG_DESC_ITEM kTable[] = {
    Header("ALPHA", 0x00, 0x29, "Alpha register."),
    Field("SWITCH", 7, 7, FIELD_OPTIONS, 0, "Switch.", kTwoLines),
    Field("LEVEL", 6, 0, FIELD_UNSIGNED, 0, "Level."),
    EndRegister(),
    Header("FIRST", 0x02, 0x13F, "First view."),
    Field("MODE", 7, 7, FIELD_OPTIONS, 0, "Mode.", kTwoLines),
    Field("COUNT", 6, 0, FIELD_UNSIGNED, 0, "Count."),
    EndRegister(),
    Header("SECOND", 0x02, 0x7F, "Second view."),
    Field("MODE", 7, 7, FIELD_OPTIONS, 0, "Other mode.", "(0) A\n(1) B\n"),
    Field("WIDE", 6, 0, FIELD_UNSIGNED, 0, "Wide."),
    EndRegister(),
    Header("NOFIELDS", 0x05, 0xAB, "No fields."),
    Header("WIDEREG", 0x1A0, 0x1234, "Wide register.", 0, REG_TYPE_16BIT),
    EndTable(),
    // Nothing past the end row may be read.
    Header("BEYOND", 0x07, 0x55, "Beyond the end."),
    EndTable(),
};

const char kStates[] = "( 0) SLEEP\n( 1) IDLE\n( 2) NA\n( 3) NA\n( 4) NA\n( 5) NA\n( 6) NA\n( 7) NA\n"
                       "( 8) NA\n( 9) NA\n(10) NA\n(11) NA\n(12) NA\n(13) RX / RX\n(14) NA\n(15) NA\n";

int NoText(int, char* text)
{
    text[0] = '\0';
    return 0;
}

// Registers at 16-bit addresses: a radio-SoC block at 0xDF00, an 802.15.4 block at 0x6180, and
// 16-bit registers at one-byte addresses. 0x0E is the low byte of 0xDF0E and must not match it.
const REG_DESC_ITEM kWideTable[] = {
    Header("MAIN", 0x00, 0x8000, "Main control.", 0, REG_TYPE_16BIT),
    Field("RESET_N", 15, 15, FIELD_BUTTON, 0, "Reset."),
    Field("RXN_TX", 8, 8, FIELD_OPTIONS, 0, "Direction.", "(0) RX operation\n(1) TX operation\n"),
    EndRegister(),
    Header("SYNCL", 0x2C, 0xDA26, "Sync word, low.", 0, REG_TYPE_16BIT),
    Header("SYNC1", 0xDF00, 0xD3, "Sync word High Byte."),
    Field("SYNC[15:8]", 7, 0, FIELD_HEX, 0, "Sync."),
    EndRegister(),
    Header("MDMCFG2", 0xDF0E, 0x102, "Modem configuration."), // 8-bit register: the low byte counts
    Field("MOD_FORMAT[2:0]", 6, 4, FIELD_OPTIONS, 0, "Modulation.", "(0) 2-FSK\n(1) GFSK\n"),
    Field("FS_AUTOCAL[1:0]", 3, 2, FIELD_UNSIGNED, 0, "Shown unsigned, with lines.", "(0) Never\n(1) Idle\n"),
    ConverterField("HALF", 1, 0, 0, "Converted.", NoText), // its options slot holds a function
    EndRegister(),
    Header("MARCSTATE", 0xDF3B, 0, "Main radio state.", 1),
    Field("MARC_STATE[3:0]", 3, 0, FIELD_OPTIONS, 1, "State.", kStates),
    EndRegister(),
    Header("FRMFILT0", 0x6180, 0x0D, "Frame filtering."),
    Header("COUNTER", 0xFFFF, 0xCAFEF00D, "Whole 32 bits.", 1, REG_TYPE_32BIT),
    EndTable(),
};

REG_DESC_ITEM FieldRow(std::uint32_t hi, std::uint32_t lo)
{
    return Field("F", hi, lo, FIELD_UNSIGNED, 0, "");
}

} // namespace

TEST(RegDescLookups, ByAddressTakeTheFirstHeaderAndStopAtTheEnd)
{
    struct Case {
        std::uint8_t address;
        const char* name;
        const char* help;
        std::uint8_t reset;
    } cases[] = {
        {0x00, "ALPHA", "Alpha register.", 0x29},
        {0x02, "FIRST", "First view.", 0x3F}, // low byte of the reset value
        {0x05, "NOFIELDS", "No fields.", 0xAB},
        {0x07, "", "", 0}, // only past the end row
        {0x2F, "", "", 0},
        {0xA0, "", "", 0}, // 0x1A0 does not match its low byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetRegisterName(kTable, c.address), c.name) << int(c.address);
        EXPECT_EQ(GetRegisterHelp(kTable, c.address), c.help) << int(c.address);
        EXPECT_EQ(GetResetValue(kTable, c.address), c.reset) << int(c.address);
    }
}

TEST(RegDescLookups, FieldOptionText)
{
    struct Case {
        std::uint8_t address;
        const char* field;
        std::uint8_t value;
        const char* text;
    } cases[] = {
        {0x00, "SWITCH", 1, "(1) On"}, {0x00, "SWITCH", 0, "(0) Off"}, {0x00, "SWITCH", 2, ""}, // past the last line
        {0x00, "switch", 1, ""},                              // names are case-sensitive
        {0x00, "LEVEL", 0, ""},                               // a field without option text
        {0x00, "MODE", 1, ""},                                // a field of another register
        {0x02, "MODE", 1, "(1) On"},                          // the first header at 0x02 only
        {0x02, "WIDE", 0, ""},         {0x05, "MODE", 0, ""}, // header without fields is followed by the next header
        {0x09, "MODE", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFieldOptionText(kTable, c.address, c.field, c.value), c.text) << c.field << int(c.value);
}

TEST(RegDescLookups, OptionLinesAndAddressDigits)
{
    EXPECT_EQ(CountOptionLines(kTwoLines), 2u);
    EXPECT_EQ(CountOptionLines("a\nb"), 2u);
    EXPECT_EQ(CountOptionLines(""), 0u);
    EXPECT_EQ(CountOptionLines(nullptr), 0u);
    EXPECT_EQ(GetOptionLine("a\nb", 1), "b");
    EXPECT_EQ(GetOptionLine(kTwoLines, 2), "");

    EXPECT_EQ(GetRegisterAddressDigits(kTable), 3);
    const REG_DESC_ITEM zero[] = {Header("Z", 0, 0, ""), EndTable()};
    const REG_DESC_ITEM full[] = {Header("Z", 0xFFFFFFFF, 0, "", 0, REG_TYPE_32BIT), EndTable()};
    const REG_DESC_ITEM twoDigits[] = {Header("A", 0x3B, 0, ""), Header("B", 0x10, 0, ""), EndTable()};
    EXPECT_EQ(GetRegisterAddressDigits(zero), 1);
    EXPECT_EQ(GetRegisterAddressDigits(full), 8);
    EXPECT_EQ(GetRegisterAddressDigits(twoDigits), 2);
}

TEST(RegDescBits, MasksIncludingFullWidth)
{
    struct Case {
        std::uint32_t hi, lo, mask;
    } cases[] = {
        {31, 0, 0xFFFFFFFFu}, {31, 31, 0x80000000u}, {31, 16, 0xFFFF0000u}, {7, 0, 0xFFu},
        {5, 4, 0x30u},        {0, 0, 0x1u},          {40, 24, 0xFF000000u}, {3, 5, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeBitMask(c.hi, c.lo), c.mask) << c.hi << ":" << c.lo;
}

TEST(RegDescBits, GetAndSetFields)
{
    struct Case {
        std::uint32_t hi, lo;
        std::uint32_t reg;
        std::uint32_t bits;
        std::int32_t signedBits;
    } gets[] = {
        {5, 4, 0x30, 3, -1},
        {5, 4, 0x10, 1, 1},
        {7, 0, 0x80, 0x80, -128},
        {0, 0, 0x01, 1, -1},
        {31, 0, 0xFFFFFFFE, 0xFFFFFFFE, -2},
        {31, 31, 0x80000000, 1, -1},
        {30, 0, 0x40000000, 0x40000000, -0x40000000},
    };
    for (const Case& c : gets) {
        const REG_DESC_ITEM f = FieldRow(c.hi, c.lo);
        EXPECT_EQ(GetFieldBits(c.reg, f), c.bits) << c.hi << ":" << c.lo;
        EXPECT_EQ(GetFieldBitsSigned(c.reg, f), c.signedBits) << c.hi << ":" << c.lo;
    }

    struct SetCase {
        std::uint32_t hi, lo;
        std::uint32_t reg, value, result;
    } sets[] = {
        {5, 4, 0xFF, 0x1F, 0xFF}, // only the low two bits of the value are used
        {5, 4, 0x00, 5, 0x10},
        {5, 4, 0xC3, 2, 0xE3}, // bits outside the field keep their value
        {31, 0, 0x12345678, 0xCAFEF00D, 0xCAFEF00D},
        {31, 28, 0x0FFFFFFF, 0xA, 0xAFFFFFFF},
        {7, 0, 0x1FF, static_cast<std::uint32_t>(-3), 0x1FD}, // signed input wraps over the width
    };
    for (const SetCase& c : sets)
        EXPECT_EQ(SetFieldBits(c.reg, c.value, FieldRow(c.hi, c.lo)), c.result) << c.hi << ":" << c.lo;
}

TEST(RegDescHex, ParseHexBytes)
{
    struct Case {
        const char* text;
        int count;
    } cases[] = {
        {"0A FF 3", 3}, {"0A,FF.3", 3}, {"0A  ,. FF", 2}, {"", 0},    {"  ", 0},
        {"0A 1FF", 0},  {"0A 0G", 0},   {"-1", 0},        {"0x1", 0}, {"a b c d e f", 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHexBytes(c.text, nullptr, 0), c.count) << c.text;

    std::uint8_t out[3] = {0, 0, 0};
    EXPECT_EQ(ParseHexBytes("12 ab 3C 44", out, 3), 4); // counts past max, stores max
    EXPECT_EQ(out[0], 0x12);
    EXPECT_EQ(out[1], 0xAB);
    EXPECT_EQ(out[2], 0x3C);

    std::uint8_t partial[3] = {0, 0, 0};
    EXPECT_EQ(ParseHexBytes("55 66 777 88", partial, 3), 0); // bytes before the bad token stay
    EXPECT_EQ(partial[0], 0x55);
    EXPECT_EQ(partial[1], 0x66);
    EXPECT_EQ(partial[2], 0);
}

TEST(RegDescHex, FormatHexBytes)
{
    const std::uint8_t bytes[] = {0x0A, 0xFF};
    EXPECT_EQ(FormatHexBytes(bytes, 2), "0A FF ");
    EXPECT_EQ(FormatHexBytes(bytes, 0), "");
    std::uint8_t back[2];
    EXPECT_EQ(ParseHexBytes(FormatHexBytes(bytes, 2), back, 2), 2);
    EXPECT_EQ(std::memcmp(back, bytes, 2), 0);
}

TEST(RegDescNumeric, FindMantissaExponent)
{
    struct Case {
        std::uint16_t maxMant, maxExp;
        std::uint32_t target;
        std::uint16_t offset;
        std::uint64_t result;
        std::uint16_t mant, exp;
    } cases[] = {
        {255, 15, 0, 0, 0, 0, 0},           // nothing closer than the target itself
        {255, 15, 1000, 0, 1000, 125, 3},   // 125 << 3 and 250 << 2 tie: smallest m is kept
        {255, 15, 1000, 256, 1000, 244, 1}, // mantissa counted from the offset: 500 << 1
        {3, 3, 100, 4, 56, 3, 3},           // below the target at best
        {7, 0, 100, 0, 7, 7, 0},            // cannot reach: largest m
        {255, 3, 0xFFFFFFFFu, 256, 0x1FF << 3, 255, 3},
    };
    for (const Case& c : cases) {
        std::uint16_t mant = 99, exp = 99;
        EXPECT_EQ(FindMantissaExponent(mant, exp, c.maxMant, c.maxExp, c.target, c.offset), c.result) << c.target;
        EXPECT_EQ(mant, c.mant) << c.target;
        EXPECT_EQ(exp, c.exp) << c.target;
    }
}

TEST(RegDescNumeric, IsOnesThenZeros)
{
    for (std::uint8_t v : {0xE0, 0x00, 0xFE, 0xFF, 0x80, 0x01, 0xC1})
        EXPECT_TRUE(IsOnesThenZeros(v)) << int(v);
    for (std::uint8_t v : {0x40, 0xA0, 0x02, 0x7E, 0xBF})
        EXPECT_FALSE(IsOnesThenZeros(v)) << int(v);
}

TEST(RegDescTableCopy, CopiesUpToTheEndRowAndIsIndependent)
{
    vnt::RegisterTable a(kTable);
    vnt::RegisterTable b(kTable);
    EXPECT_EQ(a.size(), 15u);
    EXPECT_EQ(a[a.size() - 1].type, REG_TYPE_END_TABLE);
    a.data()[0].name = "CHANGED";
    EXPECT_EQ(GetRegisterName(a.data(), 0), "CHANGED");
    EXPECT_EQ(GetRegisterName(b.data(), 0), "ALPHA");
    EXPECT_STREQ(kTable[0].name, "ALPHA");

    vnt::RegisterTable empty(nullptr);
    EXPECT_EQ(empty.size(), 1u);
    EXPECT_EQ(GetRegisterName(empty.data(), 0), "");
}

TEST(RegDescPatch, ShortRegistersAreNotWrittenPastTheirFields)
{
    // Registers with fewer rows than the patch expects: nothing outside them changes.
    REG_DESC_ITEM rows[] = {
        Header("PKTCTRL0", 0x08, 0x45, "Short."),
        Field("ONLY", 7, 0, FIELD_UNSIGNED, 0, "Only."),
        EndRegister(),
        Header("FSCAL2", 0x24, 0x0A, "Short."),
        EndRegister(),
        Header("NEXT", 0x25, 0x00, "Next."),
        Field("KEEP", 7, 0, FIELD_UNSIGNED, 0, "Keep."),
        EndRegister(),
        EndTable(),
    };
    vnt::RegisterTable copy(rows);
    PatchRegisterTableForChip(copy.data(), 0x8214);
    for (std::size_t i = 0; i < copy.size(); ++i) {
        EXPECT_EQ(copy[i].type, rows[i].type) << i;
        EXPECT_EQ(copy[i].name, rows[i].name) << i;
        EXPECT_EQ(copy[i].hi, rows[i].hi) << i;
        EXPECT_EQ(copy[i].lo, rows[i].lo) << i;
    }
}

TEST(RegDescLookups16, NamesHelpAndResetValuesByFullAddress)
{
    struct Case {
        std::uint16_t address;
        const char* name;
        const char* help;
        std::uint32_t reset;
    } cases[] = {
        {0x0000, "MAIN", "Main control.", 0x8000}, // a 16-bit register keeps its high byte
        {0x002C, "SYNCL", "Sync word, low.", 0xDA26},
        {0xDF00, "SYNC1", "Sync word High Byte.", 0xD3},
        {0xDF0E, "MDMCFG2", "Modem configuration.", 0x02}, // an 8-bit register: its low byte
        {0xDF3B, "MARCSTATE", "Main radio state.", 0},
        {0x6180, "FRMFILT0", "Frame filtering.", 0x0D},
        {0xFFFF, "COUNTER", "Whole 32 bits.", 0xCAFEF00D},
        {0xDF26, "", "", 0}, // a gap in the block
        {0x000E, "", "", 0}, // the low byte of 0xDF0E is another address
        {0xDF2C, "", "", 0}, // and 0x2C's register is not at 0xDF2C
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetRegisterName16(kWideTable, c.address), c.name) << std::hex << c.address;
        EXPECT_EQ(GetRegisterHelp16(kWideTable, c.address), c.help) << std::hex << c.address;
        EXPECT_EQ(GetResetValue16(kWideTable, c.address), c.reset) << std::hex << c.address;
    }
    // The one-byte forms search the same way: the 16-bit value of a register at a one-byte address.
    EXPECT_EQ(GetResetValue(kWideTable, 0x00), 0x8000u);
    EXPECT_EQ(GetResetValue(kWideTable, 0x2C), 0xDA26u);
    EXPECT_EQ(GetRegisterName(kWideTable, 0x0E), "");
    EXPECT_EQ(GetRegisterName16(nullptr, 0xDF00), "");
    EXPECT_EQ(GetResetValue16(nullptr, 0x0000), 0u);
}

TEST(RegDescLookups16, FieldOptionText)
{
    struct Case {
        std::uint16_t address;
        const char* field;
        std::uint8_t value;
        const char* text;
    } cases[] = {
        {0xDF3B, "MARC_STATE[3:0]", 13, "(13) RX / RX"},
        {0xDF3B, "MARC_STATE[3:0]", 0, "( 0) SLEEP"},
        {0xDF3B, "MARC_STATE[3:0]", 16, ""}, // past the last line
        {0xDF3B, "MARC_STATE", 1, ""},       // names match exactly
        {0xDF0E, "MOD_FORMAT[2:0]", 1, "(1) GFSK"},
        {0xDF0E, "FS_AUTOCAL[1:0]", 1, "(1) Idle"}, // lines of a field shown as a number
        {0xDF0E, "HALF", 0, ""},                    // converter field
        {0xDF0E, "MARC_STATE[3:0]", 13, ""},        // a field of another register
        {0x000E, "MOD_FORMAT[2:0]", 1, ""},         // low byte only
        {0x0000, "RXN_TX", 1, "(1) TX operation"},
        {0x002C, "RXN_TX", 1, ""}, // a register without fields ends at the next header
        {0xDF26, "MOD_FORMAT[2:0]", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFieldOptionText16(kWideTable, c.address, c.field, c.value), c.text) << c.field << int(c.value);
    EXPECT_EQ(GetFieldOptionText(kWideTable, 0x00, "RXN_TX", 0), "(0) RX operation");
}

TEST(RegDescTableCopy, PatchedWideCopyLeavesTheSharedTableAlone)
{
    vnt::RegisterTable window(kWideTable);
    vnt::RegisterTable other(kWideTable);
    ASSERT_EQ(window.size(), std::size(kWideTable));
    // One window's chip variant: another modulation list, a hidden register, a new reset value.
    REG_DESC_ITEM* rows = window.data();
    rows[9].options.text = "(0) 2-FSK\n(1) GFSK\n(2) -\n(3) ASK/OOK\n";
    rows[16].display = FIELD_HIDDEN;
    rows[0].lo = 0x8001;

    EXPECT_EQ(GetFieldOptionText16(window.data(), 0xDF0E, "MOD_FORMAT[2:0]", 3), "(3) ASK/OOK");
    EXPECT_EQ(GetResetValue16(window.data(), 0x0000), 0x8001u);
    EXPECT_EQ(window[16].display, static_cast<std::uint32_t>(FIELD_HIDDEN));

    for (const REG_DESC_ITEM* table : {kWideTable, static_cast<const REG_DESC_ITEM*>(other.data())}) {
        EXPECT_EQ(GetFieldOptionText16(table, 0xDF0E, "MOD_FORMAT[2:0]", 3), "");
        EXPECT_EQ(GetResetValue16(table, 0x0000), 0x8000u);
        EXPECT_EQ(table[16].display, static_cast<std::uint32_t>(FIELD_NONE));
    }
}

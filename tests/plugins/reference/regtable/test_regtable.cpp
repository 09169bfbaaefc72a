/*
 * These tests pin down the register description table and the changes made to it for each served
 * chip. The table is a flat run of rows: a header, its fields and an end row for each register,
 * then one row that ends the table. The first tests read the shared table directly, while the
 * later ones patch private copies through Patched() and compare them. FieldsOf() cuts one
 * register's fields out of a copy, and ExpectSameRows() compares two tables by content, not by
 * pointer.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/regdesc/regdesc.h"
#include "plugins/reference/core/regtable/regtable.h"

using vnt::reference::kRegisterTable;
using vnt::reference::kRegisterTableRows;
using vnt::reference::kServedChips;

namespace {

// Turns a null pointer into an empty string, because building a std::string from null is
// undefined. Null and empty therefore compare as equal wherever this is used.
std::string S(const char* s)
{
    return s != nullptr ? s : "";
}

vnt::RegisterTable Patched(std::uint32_t chip)
{
    // Patching works in place, so it is done on a new copy and each caller gets a table of its
    // own.
    vnt::RegisterTable t(kRegisterTable);
    PatchRegisterTableForChip(t.data(), chip);
    return t;
}

// The field rows that follow the first header named `name`.
std::vector<REG_DESC_ITEM> FieldsOf(const vnt::RegisterTable& t, const char* name)
{
    // Stays empty when no header has the name, so tests that index the result rely on the register
    // being present.
    std::vector<REG_DESC_ITEM> fields;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (IsRegisterHeader(t[i]) && S(t[i].name) == name) {
            // The scan has no bound of its own; it ends at the first row that is not a field,
            // which is the register's end row in a well-formed table.
            for (std::size_t j = i + 1; t[j].type == REG_TYPE_FIELD; ++j)
                fields.push_back(t[j]);
            // One address can have several headers, but the names differ, so the first match is
            // enough.
            break;
        }
    }
    return fields;
}

void ExpectSameRows(const vnt::RegisterTable& a, const vnt::RegisterTable& b, const std::string& what)
{
    // A fatal assertion leaves only this helper, which is enough to keep the loop from indexing
    // past the shorter table.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].type, b[i].type) << what << " row " << i;
        // Names and help are compared as text, so two copies may point at different but equal
        // strings.
        EXPECT_EQ(S(a[i].name), S(b[i].name)) << what << " row " << i;
        EXPECT_EQ(a[i].hi, b[i].hi) << what << " row " << i;
        EXPECT_EQ(a[i].lo, b[i].lo) << what << " row " << i;
        EXPECT_EQ(a[i].readOnly, b[i].readOnly) << what << " row " << i;
        EXPECT_EQ(a[i].display, b[i].display) << what << " row " << i;
        EXPECT_EQ(S(a[i].help), S(b[i].help)) << what << " row " << i;
    }
}

} // namespace

TEST(ReferenceTable, ShapeOfTheTable)
{
    // Fatal, because the next line reads index 265. The total follows from the counts below: 61
    // headers, 143 fields, 61 register ends and one table end make 266.
    ASSERT_EQ(kRegisterTableRows, 266u);
    EXPECT_EQ(kRegisterTable[265].type, REG_TYPE_END_TABLE);
    int headers = 0, fields = 0, ends = 0, readOnlyFields = 0, writable = 0, status = 0;
    int byDisplay[8] = {};
    bool seen[0x40] = {};
    // Stops one row early, since the table's end row would fail the check in the last branch.
    for (std::size_t i = 0; i + 1 < kRegisterTableRows; ++i) {
        const REG_DESC_ITEM& r = kRegisterTable[i];
        if (IsRegisterHeader(r)) {
            ++headers;
            EXPECT_EQ(r.type, REG_TYPE_8BIT) << r.name;
            EXPECT_EQ(r.display, FIELD_NONE) << r.name;
            // Fatal because the address indexes seen[], which has 0x40 entries. The display check
            // further down protects byDisplay[] in the same way.
            ASSERT_LT(r.hi, 0x40u) << r.name;
            seen[r.hi] = true;
            // Status registers sit at 0x30 and above and carry a reset value of 0; writable ones
            // end at 0x2E. Address 0x2F belongs to neither group.
            if (r.readOnly) {
                ++status;
                EXPECT_GE(r.hi, 0x30u) << r.name;
                EXPECT_EQ(r.lo, 0u) << r.name;
            } else {
                ++writable;
                EXPECT_LE(r.hi, 0x2Eu) << r.name;
            }
            EXPECT_FALSE(S(r.help).empty()) << r.name;
        } else if (r.type == REG_TYPE_FIELD) {
            ++fields;
            ASSERT_LT(r.display, 8u);
            ++byDisplay[r.display];
            readOnlyFields += r.readOnly ? 1 : 0;
        } else {
            ASSERT_EQ(r.type, REG_TYPE_END_REGISTER) << i;
            ++ends;
        }
    }
    EXPECT_EQ(headers, 61);
    EXPECT_EQ(fields, 143);
    EXPECT_EQ(ends, 61);
    // The four display counts, 31 + 9 + 58 + 45, add up to all 143 fields, so no field of the
    // unpatched table uses another display kind.
    EXPECT_EQ(byDisplay[FIELD_BUTTON], 31);
    EXPECT_EQ(byDisplay[FIELD_HEX], 9);
    EXPECT_EQ(byDisplay[FIELD_UNSIGNED], 58);
    EXPECT_EQ(byDisplay[FIELD_OPTIONS], 45);
    EXPECT_EQ(readOnlyFields, 46);
    EXPECT_EQ(writable, 49); // 47 addresses, 0x02 under three names
    EXPECT_EQ(status, 12);
    // From 0x00 to 0x3B there are 60 addresses, and 0x2F is the one gap. The remaining 59, plus
    // the two extra names for 0x02, give the 61 headers.
    for (unsigned a = 0; a <= 0x3B; ++a)
        EXPECT_EQ(seen[a], a != 0x2F) << std::hex << a;
    EXPECT_EQ(GetRegisterAddressDigits(kRegisterTable), 2);
}

TEST(ReferenceTable, NamesAndResetValues)
{
    struct Reg {
        unsigned address;
        const char* name;
        unsigned reset;
    };
    // Headers in table order.
    const Reg regs[] = {
        {0x00, "IOCFG2", 0x29},   {0x01, "IOCFG1", 0x2E},   {0x02, "IOCFG0D", 0x3F},  {0x02, "IOCFG0A1", 0x7F},
        {0x02, "IOCFG0A2", 0x3F}, {0x03, "FIFOTHR", 0x07},  {0x04, "SYNC1", 0xD3},    {0x05, "SYNC0", 0x91},
        {0x06, "PKTLEN", 0xFF},   {0x07, "PKTCTRL1", 0x04}, {0x08, "PKTCTRL0", 0x45}, {0x09, "ADDR", 0x00},
        {0x0A, "CHANNR", 0x00},   {0x0B, "FSCTRL1", 0x0A},  {0x0C, "FSCTRL0", 0x00},  {0x0D, "FREQ2", 0x1E},
        {0x0E, "FREQ1", 0xC4},    {0x0F, "FREQ0", 0xEC},    {0x10, "MDMCFG4", 0x8C},  {0x11, "MDMCFG3", 0x22},
        {0x12, "MDMCFG2", 0x12},  {0x13, "MDMCFG1", 0x22},  {0x14, "MDMCFG0", 0xF8},  {0x15, "DEVIATN", 0x47},
        {0x16, "MCSM2", 0x07},    {0x17, "MCSM1", 0x30},    {0x18, "MCSM0", 0x08},    {0x19, "FOCCFG", 0x36},
        {0x1A, "BSCFG", 0x6C},    {0x1B, "AGCCTRL2", 0x03}, {0x1C, "AGCCTRL1", 0x40}, {0x1D, "AGCCTRL0", 0x91},
        {0x1E, "WOREVT1", 0x87},  {0x1F, "WOREVT0", 0x6B},  {0x20, "WORCTRL", 0xF8},  {0x21, "FREND1", 0x56},
        {0x22, "FREND0", 0x10},   {0x23, "FSCAL3", 0xA9},   {0x24, "FSCAL2", 0x0A},   {0x25, "FSCAL1", 0x00},
        {0x26, "FSCAL0", 0x0D},   {0x27, "RCCTRL1", 0x41},  {0x28, "RCCTRL0", 0x00},  {0x29, "FSTEST", 0x57},
        {0x2A, "PTEST", 0x7F},    {0x2B, "AGCTST", 0x3F},   {0x2C, "TEST2", 0x98},    {0x2D, "TEST1", 0x31},
        {0x2E, "TEST0", 0x0B},    {0x30, "PARTNUM", 0},     {0x31, "VERSION", 0},     {0x32, "FREQEST", 0},
        {0x33, "LQI", 0},         {0x34, "RSSI", 0},        {0x35, "MARCSTATE", 0},   {0x36, "WORTIM1", 0},
        {0x37, "WORTIM0", 0},     {0x38, "PKTSTATUS", 0},   {0x39, "VCO_VC_DAC", 0},  {0x3A, "TXBYTES", 0},
        {0x3B, "RXBYTES", 0},
    };
    // k moves only on header rows, so table and list are compared in step and a swapped or
    // inserted register shows up as a mismatch.
    std::size_t k = 0;
    for (std::size_t i = 0; i < kRegisterTableRows; ++i) {
        if (!IsRegisterHeader(kRegisterTable[i]))
            continue;
        // Stops before regs[k] runs off the list when the table has more headers than expected;
        // the count after the loop catches the case of fewer.
        ASSERT_LT(k, std::size(regs));
        EXPECT_STREQ(kRegisterTable[i].name, regs[k].name);
        EXPECT_EQ(kRegisterTable[i].hi, regs[k].address) << regs[k].name;
        EXPECT_EQ(kRegisterTable[i].lo, regs[k].reset) << regs[k].name;
        ++k;
    }
    EXPECT_EQ(k, std::size(regs));
    // With three headers at 0x02, the lookup by address takes the first. Its reset value is 0x3F,
    // whereas the second header has 0x7F.
    EXPECT_EQ(GetRegisterName(kRegisterTable, 0x02), "IOCFG0D");
    EXPECT_EQ(GetResetValue(kRegisterTable, 0x02), 0x3F);
    // An address without a header yields 0, which is also a real reset value, for example that of
    // ADDR. The empty name is what tells the two apart.
    EXPECT_EQ(GetResetValue(kRegisterTable, 0x2F), 0);
    EXPECT_EQ(GetRegisterName(kRegisterTable, 0x2F), "");
}

TEST(ReferenceTable, EveryOptionListHasOneNumberedLinePerValue)
{
    for (std::size_t i = 0; i < kRegisterTableRows; ++i) {
        const REG_DESC_ITEM& r = kRegisterTable[i];
        if (r.type != REG_TYPE_FIELD || r.display != FIELD_OPTIONS)
            continue;
        const char* text = r.options.text;
        ASSERT_NE(text, nullptr) << r.name;
        // A field of w bits has 2^w values and needs that many lines: 3 bits need 8 lines, 6 bits
        // need 64.
        const std::size_t lines = std::size_t{1} << FieldWidth(r);
        EXPECT_EQ(CountOptionLines(text), lines) << r.name;
        EXPECT_EQ(text[std::strlen(text) - 1], '\n') << r.name;
        for (std::size_t n = 0; n < lines; ++n) {
            char prefix[8];
            // Lists of ten or more lines pad the number to two places. Value 6 is expected as "(
            // 6) " in a 64-line list but as "(6) " in an 8-line list.
            std::snprintf(prefix, sizeof prefix, lines >= 10 ? "(%2zu) " : "(%zu) ", n);
            // rfind with position 0 can match only at the start, so this is a prefix test that
            // does not search the rest of the line.
            EXPECT_EQ(GetOptionLine(text, static_cast<std::uint32_t>(n)).rfind(prefix, 0), 0u)
                << r.name << " line " << n;
        }
    }
}

TEST(ReferenceTable, OptionTextsShownVerbatimElsewhere)
{
    // The cases include a value beyond the field's range: GDO2_INV has one bit, so value 2 has no
    // line and the lookup must give an empty string.
    struct Case {
        std::uint8_t address;
        const char* field;
        std::uint8_t value;
        const char* text;
    } cases[] = {
        {0x00, "GDO2_INV", 1, "(1) Inverted GDO2"},
        {0x00, "GDO2_INV", 2, ""},
        {0x00, "GDO2_CFG[5:0]", 6,
         "( 6) Asserts when sync word has been sent / received, and de-asserts at the end of the packet"},
        {0x00, "GDO2_CFG[5:0]", 63, "(63) CLK_XOSC/192"},
        {0x01, "GDO1_CFG[5:0]", 41, "(41) CHIP_RDY"},
        {0x02, "GDO0_CFG[5:0]", 47, "(47) HW to 0 (HW1 achieved with _INV signal)"},
        {0x07, "ADR_CHK[1:0]", 3, "(3) Address check, 0 (0x00) and 255 (0xFF) broadcast"},
        {0x08, "PKT_FORMAT[1:0]", 2,
         "(2) Random TX mode; sends random data using PN9 generator. Used for test/debug. Works as normal mode, "
         "setting 0 (00), in RX."},
        {0x08, "CRC_EN", 1, "(1) CRC calculation in TX and CRC check in RX enabled"},
        {0x08, "LENGTH_CONFIG[1:0]", 3, "(3) Reserved."},
        {0x12, "MOD_FORMAT[2:0]", 7, "(7) MSK"},
        {0x12, "MANCHESTER_EN", 0, "(0) Manchester disabled"},
        {0x12, "SYNC_MODE[2:0]", 5, "(5) 15/16 + carrier-sense above threshold"},
        {0x13, "FEC_EN", 1, "(1) FEC enabled"},
        {0x13, "NUM_PREAMBLE[2:0]", 0, "(0)  2 bytes"},
        {0x35, "MARC_STATE[4:0]", 1, "( 1) IDLE / IDLE"},
        {0x35, "MARC_STATE[4:0]", 11, "(11) IFADCON / SETLLING"},
        {0x35, "MARC_STATE[4:0]", 31, "(31) NA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFieldOptionText(kRegisterTable, c.address, c.field, c.value), c.text) << c.field;

    // The three GDO lists are one list.
    for (std::uint8_t v = 0; v < 64; ++v) {
        // The list at 0x00 serves as the reference for the other two, over all 64 values of the
        // six-bit field.
        const std::string gdo2 = GetFieldOptionText(kRegisterTable, 0x00, "GDO2_CFG[5:0]", v);
        EXPECT_EQ(GetFieldOptionText(kRegisterTable, 0x01, "GDO1_CFG[5:0]", v), gdo2);
        EXPECT_EQ(GetFieldOptionText(kRegisterTable, 0x02, "GDO0_CFG[5:0]", v), gdo2);
    }
    // The two analog-test views of 0x02 carry different TEST_CTRL lists.
    const vnt::RegisterTable t(kRegisterTable);
    const auto a1 = FieldsOf(t, "IOCFG0A1");
    const auto a2 = FieldsOf(t, "IOCFG0A2");
    // Fatal, because the comparison below reads the fourth field of both lists.
    ASSERT_EQ(a1.size(), 4u);
    ASSERT_EQ(a2.size(), 4u);
    EXPECT_STRNE(a1[3].options.text, a2[3].options.text);
}

TEST(ReferenceTable, AfterPatchingFieldsCoverEveryBitAndEditableOnesDoNotOverlap)
{
    for (std::uint32_t chip : kServedChips) {
        const vnt::RegisterTable t = Patched(chip);
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (!IsRegisterHeader(t[i]))
                continue;
            // covered collects every field, hidden and read-only ones included, while editable
            // collects only the writable ones. Read-only fields may thus overlap others without
            // failing the test.
            std::uint32_t covered = 0, editable = 0;
            for (std::size_t j = i + 1; t[j].type == REG_TYPE_FIELD; ++j) {
                const REG_DESC_ITEM& f = t[j];
                // These two limits keep each mask inside one byte, so a full register gives
                // exactly 0xFF.
                ASSERT_LE(f.lo, f.hi) << t[i].name;
                ASSERT_LE(f.hi, 7u) << t[i].name;
                // A field with hi 5 and lo 0 contributes 0x3F, for example.
                const std::uint32_t mask = MakeBitMask(f.hi, f.lo);
                covered |= mask;
                if (f.display != FIELD_HIDDEN) {
                    EXPECT_FALSE(S(f.name).empty()) << t[i].name << " on " << std::hex << chip;
                }
                if (!f.readOnly) {
                    // Must be tested before the mask is added, or each field would collide with
                    // itself.
                    EXPECT_EQ(editable & mask, 0u) << t[i].name << " " << f.name << " on " << std::hex << chip;
                    editable |= mask;
                    EXPECT_FALSE(S(f.help).empty()) << t[i].name << " " << f.name << " on " << std::hex << chip;
                }
                // A hidden field is excused from having help only if it is read-only; editable
                // fields were checked above whatever their display.
                if (f.readOnly && f.display != FIELD_HIDDEN) {
                    EXPECT_FALSE(S(f.help).empty()) << t[i].name << " " << f.name;
                }
            }
            EXPECT_EQ(covered, 0xFFu) << t[i].name << " on " << std::hex << chip;
        }
    }
}

// Fields are picked by position, which works because patching rewrites rows in place: the same
// slot is named, retyped or hidden according to the chip.
TEST(ReferenceTable, PatchPerChip)
{
    const vnt::RegisterTable q7302 = Patched(0x7302);
    const vnt::RegisterTable q8214 = Patched(0x8214);
    const vnt::RegisterTable q8203 = Patched(0x8203);

    const auto pkt7302 = FieldsOf(q7302, "PKTCTRL0");
    const auto pkt8214 = FieldsOf(q8214, "PKTCTRL0");
    // One slot plays two roles: an editable bit on 0x7302 and a read-only reserved bit on 0x8214.
    EXPECT_STREQ(pkt7302[3].name, "QX6546_EN");
    EXPECT_EQ(pkt7302[3].readOnly, 0u);
    EXPECT_STREQ(pkt8214[3].name, "Reserved");
    EXPECT_EQ(pkt8214[3].readOnly, 1u);

    const auto fifo8214 = FieldsOf(q8214, "FIFOTHR");
    const auto fifo8203 = FieldsOf(q8203, "FIFOTHR");
    EXPECT_STREQ(fifo8214[1].name, "ADC_RETENTION");
    EXPECT_STREQ(fifo8214[2].name, "CLOSE_IN_RX");
    EXPECT_EQ(S(fifo8214[2].help), "RX Attenuation:\r\n  0(00) 0dB\r\n  1(01) 6dB\r\n  2(10) 12dB\r\n  3(11) 18dB");
    EXPECT_STREQ(fifo8203[1].name, "Reserved");
    EXPECT_STREQ(fifo8203[2].name, "Reserved");

    const auto fscal7302 = FieldsOf(q7302, "FSCAL2");
    const auto fscal8214 = FieldsOf(q8214, "FSCAL2");
    // On 0x7302 the second slot is hidden and FSCAL reaches up to bit 5. On 0x8214 that slot
    // becomes a button of its own, and FSCAL shrinks to bits 4 to 0.
    EXPECT_EQ(fscal7302[1].display, FIELD_HIDDEN);
    EXPECT_EQ(fscal7302[1].readOnly, 1u);
    EXPECT_STREQ(fscal7302[2].name, "FSCAL[5:0]");
    EXPECT_EQ(fscal7302[2].hi, 5u);
    EXPECT_STREQ(fscal8214[1].name, "VCO_CORE_H_EN");
    EXPECT_EQ(fscal8214[1].display, FIELD_BUTTON);
    EXPECT_STREQ(fscal8214[2].name, "FSCAL[4:0]");
    EXPECT_EQ(fscal8214[2].hi, 4u);

    // Only a telling fragment of the help is searched for, so the surrounding wording can change
    // without breaking the test.
    EXPECT_NE(S(FieldsOf(q7302, "TEST1")[0].help).find("<= 100 kBaud"), std::string::npos);
    EXPECT_NE(S(FieldsOf(q8203, "TEST2")[0].help).find("0x88 or 0x81"), std::string::npos);
}

// Each patch has to set every value that another chip's patch may have changed. Going from 0x8214
// to 0x7302, for instance, must make the fourth PKTCTRL0 field editable again.
TEST(ReferenceTable, PatchingTwiceEqualsPatchingOnceWithTheSecondChip)
{
    for (std::uint32_t first : kServedChips) {
        // The inner loop includes the same chip, so patching twice for one chip is covered as
        // well.
        for (std::uint32_t second : kServedChips) {
            vnt::RegisterTable twice(kRegisterTable);
            PatchRegisterTableForChip(twice.data(), first);
            PatchRegisterTableForChip(twice.data(), second);
            char what[32];
            std::snprintf(what, sizeof what, "%X then %X", first, second);
            ExpectSameRows(twice, Patched(second), what);
        }
    }
}

TEST(ReferenceTable, WindowCopiesForDifferentChipsStayApart)
{
    vnt::RegisterTable windowA(kRegisterTable);
    vnt::RegisterTable windowB(kRegisterTable);
    PatchRegisterTableForChip(windowA.data(), 0x7302);
    PatchRegisterTableForChip(windowB.data(), 0x8214);
    // Both copies are compared only after both patches have run, so a write by the second patch
    // that leaked into the first copy would be seen.
    ExpectSameRows(windowA, Patched(0x7302), "window A");
    ExpectSameRows(windowB, Patched(0x8214), "window B");
    // The module's table itself keeps its placeholders.
    vnt::RegisterTable pristine(kRegisterTable);
    // These names are filled in by patching. Finding them empty in a copy made afterwards shows
    // that neither patch reached the shared table.
    EXPECT_STREQ(FieldsOf(pristine, "PKTCTRL0")[3].name, "");
    EXPECT_STREQ(FieldsOf(pristine, "FSCAL2")[2].name, "");
}

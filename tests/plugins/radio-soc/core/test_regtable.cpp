// The radio-SoC register table: its shape after every chip's patch, the variant rows per chip, the
// copy rule (a patch never reaches the module table or another window's copy), the 16-bit
// lookups on it, and its reset values against the simulated chip's.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/regdesc/regdesc.h"
#include "plugins/radio-soc/core/regtable/regtable.h"
#include "sim/soc/socpacketradio.h"

namespace vnt::radiosoc {
namespace {

// Most of these tests copy kRegisterTable into a RegisterTable of their own, patch the copy for
// one chip id, and then read its rows or call the 16-bit lookups on it; the reset-value test reads
// kRegisterTable itself. A register is a header row, its field rows and an end-of-register row,
// and one end-of-table row closes the table; ExpectSound walks the rows in that order. Variant
// rows are reached by header name plus a row offset, so a field inserted above one shifts what is
// tested. Text maps a null string to an empty one, so unnamed rows can be compared.
std::string Text(const char* s)
{
    return s ? s : "";
}

RegisterTable PatchedFor(std::uint32_t chipId)
{
    RegisterTable t(kRegisterTable);
    radiosoc::PatchRegisterTableForChip(t.data(), chipId); // qualified: the reference's takes the same arguments
    return t;
}

// Row index of the header with the name.
std::size_t HeaderRow(const RegisterTable& t, const std::string& name)
{
    for (std::size_t i = 0; i < t.size(); ++i)
        if (IsRegisterHeader(t[i]) && Text(t[i].name) == name)
            return i;
    // A miss is a non-fatal failure: the caller goes on with row 0, so later expectations may fail
    // too, and this message names the cause.
    ADD_FAILURE() << "no register " << name;
    return 0;
}

// The fatal assertions leave this function but not the caller, whose loop still goes on to the
// next chip.
void ExpectSound(const RegisterTable& t)
{
    ASSERT_EQ(t.size(), 238u);
    ASSERT_EQ(t[t.size() - 1].type, std::uint32_t{REG_TYPE_END_TABLE});
    int headers = 0;
    int status = 0;
    std::uint32_t lastAddress = 0;
    // i stands on a header at the start of each pass, because the next register begins right after
    // the end-of-register row at j. The bound leaves out the end-of-table row.
    for (std::size_t i = 0; i + 1 < t.size();) {
        const REG_DESC_ITEM& h = t[i];
        ASSERT_TRUE(IsRegisterHeader(h)) << "row " << i;
        ++headers;
        status += h.readOnly != 0;
        const std::string name = Text(h.name);
        SCOPED_TRACE(name);
        // Strictly greater, so a repeated address fails as well as one out of order.
        EXPECT_GT(h.hi, lastAddress);
        EXPECT_GE(h.hi, kRegisterBase);
        EXPECT_LE(h.hi, kLastRegister);
        // In a header row hi is the address and lo the reset value; in a field row the same two
        // members are the top and bottom bit.
        EXPECT_LE(h.lo, 0xFFu);
        EXPECT_FALSE(Text(h.help).empty());
        lastAddress = h.hi;
        std::uint32_t used = 0;
        std::size_t j = i + 1;
        // This loop has no bound of its own; it relies on the end-of-table row checked above to
        // stop it.
        for (; t[j].type == REG_TYPE_FIELD; ++j) {
            const REG_DESC_ITEM& f = t[j];
            SCOPED_TRACE(Text(f.name));
            EXPECT_FALSE(Text(f.name).empty());
            EXPECT_FALSE(Text(f.help).empty());
            ASSERT_LE(f.lo, f.hi);
            ASSERT_LE(f.hi, 7u);
            const std::uint32_t mask = MakeBitMask(f.hi, f.lo);
            EXPECT_EQ(used & mask, 0u); // fields do not overlap
            used |= mask;
            EXPECT_LT(f.display, std::uint32_t{FIELD_HIDDEN} + 1);
            if (f.display == FIELD_OPTIONS) {
                ASSERT_NE(f.options.text, nullptr);
                // An option field needs one line for each value it can hold: three bits need 1 <<
                // 3 = 8 lines.
                EXPECT_EQ(CountOptionLines(f.options.text), std::size_t{1} << FieldWidth(f));
                const std::string text = f.options.text;
                EXPECT_EQ(text.back(), '\n'); // every line ends with LF
                EXPECT_EQ(text.front(), '(');
            }
            // Field rows before the first one ran in falling bit order.
            if (j > i + 1) {
                // Bits fall from row to row, but gaps between fields are allowed.
                EXPECT_LT(f.hi, t[j - 1].lo);
            }
        }
        EXPECT_GT(j, i + 1) << "a register without fields";
        ASSERT_EQ(t[j].type, std::uint32_t{REG_TYPE_END_REGISTER});
        i = j + 1;
        if (t[i].type == REG_TYPE_END_TABLE)
            break;
    }
    // Of the 238 rows, 54 headers, 54 end-of-register rows and the end of table leave 129 field
    // rows.
    EXPECT_EQ(headers, 54);
    EXPECT_EQ(status, 8);
}

TEST(RadioSocTable, EveryChipsPatchKeepsTheTableSound)
{
    // 0x0000 is none of the chips in the variant test; the table has to stay sound for such an id
    // too.
    for (std::uint32_t chip : {0x7318u, 0x7319u, 0x8238u, 0x8241u, 0x0000u}) {
        SCOPED_TRACE(chip);
        const auto t = PatchedFor(chip);
        ExpectSound(t);
        // Patching again changes nothing.
        RegisterTable twice(t.data());
        radiosoc::PatchRegisterTableForChip(twice.data(), chip);
        for (std::size_t i = 0; i < t.size(); ++i) {
            EXPECT_EQ(Text(twice[i].name), Text(t[i].name));
            EXPECT_EQ(twice[i].display, t[i].display);
            // This compares pointers, not characters: the second patch must leave the same option
            // text in place.
            EXPECT_EQ(twice[i].options.text, t[i].options.text);
        }
    }
}

struct VariantCase {
    std::uint32_t chip;
    const char* paPower;  // FREND0 bits 2:0
    // Also decides the expected FREND0 display kind and PA_POWER option text below.
    bool closeInRx;       // MCSM0 bits 1:0 editable as CLOSE_IN_RX[1:0]
    const char* modLine3; // MOD_FORMAT option 3
    bool paTablesShown;   // PA_TABLE1..7
};

TEST(RadioSocTable, VariantRowsFollowTheChip)
{
    const VariantCase cases[] = {
        {0x7318, "Reserved", false, "(3) -", false},
        {0x7319, "Reserved", false, "(3) -", false},
        {0x8238, "PA_POWER[2:0]", true, "(3) ASK/OOK", true},
        {0x8241, "PA_POWER[2:0]", true, "(3) ASK/OOK", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chip);
        const auto t = PatchedFor(c.chip);
        // The field is taken by its position, four rows after the header, because its name is what
        // the patch changes.
        const auto& frend0 = t[HeaderRow(t, "FREND0") + 4];
        EXPECT_EQ(Text(frend0.name), c.paPower);
        EXPECT_EQ(frend0.display, c.closeInRx ? std::uint32_t{FIELD_OPTIONS} : std::uint32_t{FIELD_UNSIGNED});
        // Where the field is called "Reserved" the lookup finds no PA_POWER[2:0] and gives an
        // empty text.
        EXPECT_EQ(GetFieldOptionText16(t.data(), 0xDF1B, "PA_POWER[2:0]", 7),
                  c.closeInRx ? "(7) Final PATABLE index 7" : "");
        const auto& mcsm0 = t[HeaderRow(t, "MCSM0") + 4];
        EXPECT_EQ(Text(mcsm0.name), c.closeInRx ? "CLOSE_IN_RX[1:0]" : "Reserved");
        EXPECT_EQ(mcsm0.readOnly == 0, c.closeInRx);
        EXPECT_EQ(GetFieldOptionText16(t.data(), 0xDF0E, "MOD_FORMAT[2:0]", 3), c.modLine3);
        EXPECT_EQ(GetFieldOptionText16(t.data(), 0xDF0E, "MOD_FORMAT[2:0]", 7), "(7) MSK");
        for (int n = 0; n < 8; ++n) {
            const auto& pa = t[HeaderRow(t, "PA_TABLE" + std::to_string(n))];
            // The addresses fall as the index rises, so PA_TABLE7 lies seven below PA_TABLE0.
            EXPECT_EQ(pa.hi, kPaTable0 - static_cast<std::uint32_t>(n));
            EXPECT_EQ(pa.display == FIELD_HIDDEN, n > 0 && !c.paTablesShown) << n;
        }
    }
}

TEST(RadioSocTable, APatchChangesOnlyTheCopyItIsGiven)
{
    const auto sub = PatchedFor(0x8238);
    const auto ghz = PatchedFor(0x7318);
    EXPECT_EQ(Text(sub[HeaderRow(sub, "FREND0") + 4].name), "PA_POWER[2:0]");
    EXPECT_EQ(Text(ghz[HeaderRow(ghz, "FREND0") + 4].name), "Reserved");
    // The module table still has its placeholders.
    const RegisterTable module(kRegisterTable);
    // Checked after both patches have run, so a write by either one into the module table would
    // show here.
    EXPECT_EQ(Text(module[HeaderRow(module, "FREND0") + 4].name), "");
    EXPECT_EQ(Text(module[HeaderRow(module, "MCSM0") + 4].name), "");
}

TEST(RadioSocTable, SixteenBitLookups)
{
    const auto t = PatchedFor(0x7318);
    EXPECT_EQ(GetFieldOptionText16(t.data(), 0xDF3B, "MARC_STATE[4:0]", 13), "(13) RX / RX");
    EXPECT_EQ(GetFieldOptionText16(t.data(), 0xDF3B, "MARC_STATE[4:0]", 1), "( 1) IDLE / IDLE");
    // The field name has to match in full, bit range included.
    EXPECT_EQ(GetFieldOptionText16(t.data(), 0xDF3B, "MARC_STATE", 13), "");
    EXPECT_EQ(GetFieldOptionText16(t.data(), 0xDF31, "GDO0_CFG[5:0]", 47),
              "(47) HW to 0 (HW1 achieved with _INV signal)");
    EXPECT_EQ(GetFieldOptionText16(t.data(), 0xDF31, "GDO0_CFG[5:0]", 48), "(48) Reserved");
    EXPECT_EQ(GetFieldOptionText16(t.data(), 0x0031, "GDO0_CFG[5:0]", 0), ""); // never by the low byte
    EXPECT_EQ(GetRegisterName16(t.data(), 0xDF26), "");
    EXPECT_EQ(GetRegisterName16(t.data(), 0xDF09), "FREQ2");
    EXPECT_EQ(GetRegisterHelp16(t.data(), 0xDF00), "Sync word High Byte.");
    EXPECT_EQ(GetRegisterHelp16(t.data(), 0xDF3C), "Current GDOx status and packet status.");
    EXPECT_EQ(GetResetValue16(t.data(), 0xDF0E), 0x02u);
    // An address without a register also gives 0, so a zero here does not prove that the register
    // exists; the empty name above does.
    EXPECT_EQ(GetResetValue16(t.data(), 0xDF26), 0u);
    EXPECT_EQ(GetRegisterAddressDigits(t.data()), 4);
}

TEST(RadioSocTable, ResetValuesAreTheSimulatedChips)
{
    // The simulated radio resets to the same values the table gives the Register View.
    const auto& layout = sim::socradio::kLayout;
    std::set<std::uint32_t> described;
    for (std::size_t i = 0; i < kRegisterTableRows; ++i) {
        const REG_DESC_ITEM& h = kRegisterTable[i];
        // Read-only registers stay out of the described set, so any that lie inside the layout
        // must be 0 in the second loop.
        if (!IsRegisterHeader(h) || h.readOnly)
            continue;
        const std::uint32_t offset = h.hi - kRegisterBase;
        described.insert(offset);
        // Stops before the index is used. The offset is unsigned, so an address below the base
        // would wrap to a large number and fail here too.
        ASSERT_LT(offset, layout.resetValues.size()) << h.name;
        EXPECT_EQ(layout.resetValues[offset], h.lo) << h.name;
    }
    for (std::uint32_t offset = 0; offset < layout.resetValues.size(); ++offset)
        if (!described.count(offset)) {
            EXPECT_EQ(layout.resetValues[offset], 0u) << offset; // not a register
        }
}

} // namespace
} // namespace vnt::radiosoc

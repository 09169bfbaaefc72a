// The QX6546 register table as the register view, the status tree and the Normal View's pin lists
// read it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/regdesc/regdesc.h"
#include "plugins/transceiver-24ghz/core/regtable/qx6546regtable.h"

namespace {

using vnt::qx6546::kRegisterTable;
using vnt::qx6546::kRegisterTableRows;

// Building a std::string from a null pointer is undefined, so a missing text becomes an empty
// string and fails the checks normally.
std::string S(const char* s)
{
    return s != nullptr ? s : "";
}

TEST(Qx6546RegisterTable, ShapeOfTheTable)
{
    EXPECT_EQ(kRegisterTableRows, 225u);
    // The end row must come last. The loop below stops one row before it, so an end row further up
    // would fail there as an unexpected type.
    EXPECT_EQ(kRegisterTable[kRegisterTableRows - 1].type, REG_TYPE_END_TABLE);

    std::vector<std::uint32_t> addresses;
    std::uint32_t usedBits = 0;
    for (std::size_t i = 0; i + 1 < kRegisterTableRows; ++i) {
        const REG_DESC_ITEM& row = kRegisterTable[i];
        if (IsRegisterHeader(row)) {
            EXPECT_EQ(row.type, REG_TYPE_16BIT) << row.name;
            EXPECT_FALSE(S(row.help).empty()) << row.name;
            // In a header row hi is the register's address; in a field row the same member is the
            // field's top bit.
            addresses.push_back(row.hi);
            // Overlap is checked within one register, so the collected bits start afresh at each
            // header.
            usedBits = 0;
        } else if (row.type == REG_TYPE_FIELD) {
            // These two are ASSERTs because the mask and the width below make no sense with bad
            // bounds.
            ASSERT_LE(row.hi, 15u) << row.name;
            ASSERT_GE(row.hi, row.lo) << row.name;
            const std::uint32_t mask = MakeBitMask(row.hi, row.lo);
            EXPECT_EQ(usedBits & mask, 0u) << "overlapping field " << row.name;
            usedBits |= mask;
            EXPECT_FALSE(S(row.help).empty()) << row.name;
            if (row.display == FIELD_OPTIONS) {
                ASSERT_NE(row.options.text, nullptr) << row.name;
                // Every value the field can hold needs its own line: a 3-bit field has 8. Too few
                // lines would leave some value without a text.
                EXPECT_EQ(CountOptionLines(row.options.text), std::size_t{1} << FieldWidth(row)) << row.name;
                for (std::uint32_t v = 0; v < (1u << FieldWidth(row)); ++v)
                    EXPECT_EQ(GetOptionLine(row.options.text, v).rfind("(", 0), 0u) << row.name << " " << v;
            }
        } else {
            EXPECT_EQ(row.type, REG_TYPE_END_REGISTER);
        }
    }
    EXPECT_EQ(addresses.size(), 35u);
    // SYNCL and SYNCH close the list without fields or end rows.
    EXPECT_EQ(S(kRegisterTable[kRegisterTableRows - 3].name), "SYNCL");
    EXPECT_EQ(S(kRegisterTable[kRegisterTableRows - 2].name), "SYNCH");
}

TEST(Qx6546RegisterTable, ResetValuesNamesAndStatusRegisters)
{
    const struct {
        std::uint8_t address;
        const char* name;
        std::uint32_t reset;
        // The expected readOnly mark of the header row: 1 for the status registers, 0 for the
        // others.
        std::uint32_t status;
    } cases[] = {
        {0x00, "MAIN", 0x8000, 0},    {0x02, "FSDIV", 0x0961, 0}, {0x06, "RSSI", 0x7FF2, 0},
        {0x07, "FREQEST", 0x0000, 1}, {0x08, "IOCFG", 0x17E0, 0}, {0x0D, "MANAND", 0xFFFF, 0},
        {0x0F, "ADCTST", 0, 1},       {0x12, "LMTST", 0x2B22, 0}, {0x1E, "MANFIDL", 0, 1},
        {0x1F, "MANFIDH", 0, 1},      {0x20, "GRMDM", 0x0DF1, 0}, {0x22, "PKTSTATUS", 0, 1},
        {0x23, "INT", 0x001E, 0},     {0x2C, "SYNCL", 0xDA26, 0}, {0x2D, "SYNCH", 0xD391, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetRegisterName(kRegisterTable, c.address), c.name);
        EXPECT_EQ(GetResetValue(kRegisterTable, c.address), c.reset) << c.name;
        for (std::size_t i = 0; i < kRegisterTableRows; ++i) {
            // The header test has to come with the address comparison, because a field whose top
            // bit is 6 also has hi equal to RSSI's address 0x06.
            if (IsRegisterHeader(kRegisterTable[i]) && kRegisterTable[i].hi == c.address) {
                EXPECT_EQ(kRegisterTable[i].readOnly, c.status) << c.name;
            }
        }
    }
    // An address the table doesn't hold gives an empty name rather than a neighbour's.
    EXPECT_EQ(GetRegisterName(kRegisterTable, 0x24), "");
}

TEST(Qx6546RegisterTable, OptionLinesOtherPagesShow)
{
    // The texts are compared letter for letter, padding included: fields with two-digit values pad
    // the number, as in "( 0) OFF", while small ones show "(7)". The value is the field's own,
    // already shifted down, not the whole register's.
    const struct {
        std::uint8_t address;
        const char* field;
        std::uint8_t value;
        const char* text;
    } cases[] = {
        {0x0E, "FSM_CUR_STATE", 0, "( 0) OFF"},
        {0x0E, "FSM_CUR_STATE", 15, "(15) STROBE FS_ON"},
        {0x0E, "FSM_CUR_STATE", 16, "(16) STROBE RX"},
        {0x0E, "FSM_CUR_STATE", 24, "(24) BEFORE _IDLE"},
        {0x08, "GIO1_CFG", 60, "(60) LOCK_STATUS"},
        {0x08, "GIO6_CFG", 11, "(11) CRC_OK"},
        {0x08, "GIO6_CFG", 63, "(63) HIGH_Z"},
        {0x20, "PRE_BYTES", 7, "(7) Infinetily on"},
        {0x20, "DATA_FORMAT", 2, "(2) 8/10 Line Coding"},
        {0x05, "PA_LEVEL", 7, "(7) PA level 7 (max)"},
        {0x21, "CHANNEL_DEC", 3, "(3) 125 kHz"},
        {0x00, "RXN_TX", 1, "(1) TX operation"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFieldOptionText(kRegisterTable, c.address, c.field, c.value), c.text) << c.field;
}

} // namespace

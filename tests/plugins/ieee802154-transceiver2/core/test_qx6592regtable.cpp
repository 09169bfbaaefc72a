/*
 * Walks the register table row by row to check its structure, then checks the lookups that read
 * it. A header row opens a register, field rows add their bits to a running mask, and the end row
 * requires that mask to be full, so the result depends on row order. The lookups rely on the
 * blank-terminated field names that the walk enforces.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "plugins/ieee802154-transceiver2/core/regtable/qx6592regtable.h"

using namespace vnt::qx6592;

TEST(Qx6592RegisterTable, ShapeAndFieldRules)
{
    ASSERT_EQ(kRegisterTableRows, 270u);
    EXPECT_EQ(kRegisterTable[kRegisterTableRows - 1].type, REG_TYPE_END_TABLE);
    int headers = 0, fields = 0;
    std::set<std::uint32_t> addresses;
    std::uint32_t covered = 0;
    // Stops before the last row, because the end-of-table marker would fall into the final branch
    // and fail as a register end.
    for (std::size_t i = 0; i + 1 < kRegisterTableRows; ++i) {
        const auto& row = kRegisterTable[i];
        if (IsRegisterHeader(row)) {
            ++headers;
            EXPECT_EQ(row.type, REG_TYPE_8BIT);
            EXPECT_EQ(row.readOnly, 0u) << row.name; // every register can be chosen in a row
            EXPECT_LE(row.hi, 0x5Bu);
            EXPECT_TRUE(addresses.insert(row.hi).second) << row.name;
            covered = 0;
        } else if (row.type == REG_TYPE_FIELD) {
            ++fields;
            const std::string name = row.name;
            SCOPED_TRACE(name);
            // Guards the size() - 2 index below; a field name ends in exactly one blank.
            ASSERT_GE(name.size(), 2u);
            EXPECT_EQ(name.back(), ' ');
            EXPECT_NE(name[name.size() - 2], ' ');
            EXPECT_LE(row.hi, 7u);
            const auto mask = MakeBitMask(row.hi, row.lo);
            EXPECT_EQ(covered & mask, 0u); // fields never overlap
            covered |= mask;
            if (row.display == FIELD_OPTIONS) {
                const auto lines = CountOptionLines(row.options.text);
                const bool twoLineByte = name.rfind("EXC", 0) == 0;
                // A 2-bit field needs 4 option lines, one per value, but a field whose name starts
                // with EXC has 2 whatever its width.
                EXPECT_EQ(lines, twoLineByte ? 2u : (1u << FieldWidth(row)));
                EXPECT_EQ(std::string(row.options.text).back(), '\n');
            } else {
                EXPECT_EQ(row.display, FieldWidth(row) == 1 ? FIELD_BUTTON : FIELD_HEX);
            }
        } else {
            EXPECT_EQ(row.type, REG_TYPE_END_REGISTER);
            EXPECT_EQ(covered, 0xFFu); // each register's fields cover its eight bits
        }
    }
    EXPECT_EQ(headers, 66);
    EXPECT_EQ(fields, 137);
}

TEST(Qx6592RegisterTable, LookupsIncludeTheTrailingBlank)
{
    EXPECT_EQ(GetRegisterName16(kRegisterTable, 0x2E), "FREQCTRL");
    EXPECT_EQ(GetResetValue16(kRegisterTable, 0x00), 0x0Du);
    EXPECT_EQ(GetResetValue16(kRegisterTable, 0x40), 0x84u);
    EXPECT_EQ(GetFieldOptionText16(kRegisterTable, REG_FSMSTAT0, kFsmStateField, 1), "( 1) ILLEGAL_STATE(1)");
    EXPECT_EQ(GetFieldOptionText16(kRegisterTable, REG_FSMSTAT0, kFsmStateField, 31), "(31) RX_INF");
    // Without its trailing blank the same field is not found, and the result is empty text.
    EXPECT_EQ(GetFieldOptionText16(kRegisterTable, REG_FSMSTAT0, "FSM_FFCTRL_STATE[5:0]", 1), "");
    EXPECT_EQ(GetFieldOptionText16(kRegisterTable, 0x01, "MODIFY_FT_FILTER[1:0] ", 0), "(0) Leave as it is");
}

// The QX6593/QX6597 register table: its shape, every option list's length, the lookups by 16-bit
// address the pages and the code export use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "plugins/ieee802154-soc2/core/regtable/qx6593regtable.h"

namespace vnt::qx6593 {
namespace {

TEST(Qx6593RegTable, ShapeAndAddresses)
{
    int headers = 0;
    for (std::size_t i = 0; i < kRegisterTableRows; ++i) {
        const REG_DESC_ITEM& row = kRegisterTable[i];
        if (IsRegisterHeader(row)) {
            ++headers;
            EXPECT_EQ(row.type, static_cast<std::uint32_t>(REG_TYPE_8BIT));
            EXPECT_EQ(row.readOnly, 0u) << row.name;
            // Every register the window reads: 0x6180-0x61BF, and TXFILTCFG.
            EXPECT_TRUE((row.hi >= kRegisterBase && row.hi <= kLastRegister) || row.hi == REG_TXFILTCFG) << row.name;
        } else if (row.type == REG_TYPE_FIELD && row.display == FIELD_OPTIONS) {
            const std::string text = row.options.text;
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 << (row.hi - row.lo + 1)) << row.name;
        }
    }
    EXPECT_EQ(headers, 64);
    EXPECT_EQ(kRegisterTable[kRegisterTableRows - 1].type, static_cast<std::uint32_t>(REG_TYPE_END_TABLE));
}

TEST(Qx6593RegTable, LookupsBySixteenBitAddress)
{
    EXPECT_EQ(GetRegisterName16(kRegisterTable, REG_TXPOWER), "TXPOWER");
    EXPECT_EQ(GetRegisterName16(kRegisterTable, REG_TXFILTCFG), "TXFILTCFG");
    EXPECT_EQ(GetRegisterName16(kRegisterTable, 0x61FB), "");
    EXPECT_EQ(GetResetValue16(kRegisterTable, REG_FREQCTRL), 0x0Bu);
    EXPECT_EQ(GetFieldOptionText16(kRegisterTable, REG_FSMSTAT0, kFsmStateField, 0), "( 0) IDLE");
    EXPECT_EQ(GetFieldOptionText16(kRegisterTable, REG_FSMSTAT0, kFsmStateField, 17), "(17) RX_OVERFLOW");
}

} // namespace
} // namespace vnt::qx6593

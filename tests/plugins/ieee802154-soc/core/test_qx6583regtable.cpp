// The QX6583/QX6586 register table: its shape, the status registers, every option list's length,
// the lookups by 16-bit address and the capacitance converter.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "plugins/ieee802154-soc/core/regtable/qx6583regtable.h"

namespace vnt::qx6583 {
namespace {

TEST(Qx6583RegTable, ShapeAndStatusRegisters)
{
    int headers = 0;
    int fields = 0;
    std::set<std::string> status;
    std::uint32_t lastAddress = 0;
    for (std::size_t i = 0; i < kRegisterTableRows; ++i) {
        const REG_DESC_ITEM& row = kRegisterTable[i];
        // The hi column has two uses: a header row holds the register's address there, a field row
        // its top bit.
        if (IsRegisterHeader(row)) {
            ++headers;
            EXPECT_EQ(row.type, static_cast<std::uint32_t>(REG_TYPE_8BIT));
            // Strictly greater, so a repeated address fails as well as one out of order.
            EXPECT_GT(row.hi, lastAddress) << row.name; // table order is address order
            EXPECT_GE(row.hi, 0xDF02u);
            EXPECT_LE(row.hi, 0xDF62u);
            lastAddress = row.hi;
            if (row.readOnly)
                status.insert(row.name);
        } else if (row.type == REG_TYPE_FIELD) {
            ++fields;
            if (row.display == FIELD_OPTIONS) {
                const std::string text = row.options.text;
                const auto lines = std::count(text.begin(), text.end(), '\n');
                // Each value the field can hold needs a line of its own, since the lookup goes by
                // position: the six-bit FSM_FFCTRL_STATE[5:0] needs 64. A line left out would
                // shift the text of every value after it.
                EXPECT_EQ(lines, 1 << (row.hi - row.lo + 1)) << row.name;
                EXPECT_EQ(text.back(), '\n') << row.name;
            }
        }
    }
    // 75 headers and 213 fields leave 76 rows of other kinds, the last of them the end of the
    // table. Adding a register or field means changing these counts.
    EXPECT_EQ(kRegisterTableRows, 364u);
    EXPECT_EQ(headers, 75);
    EXPECT_EQ(fields, 213);
    EXPECT_EQ(kRegisterTable[kRegisterTableRows - 1].type, static_cast<std::uint32_t>(REG_TYPE_END_TABLE));
    EXPECT_EQ(status, (std::set<std::string>{"RSSIL", "RXFIFOCNT", "CHVER", "CHIPID", "RFSTATUS"}));
}

TEST(Qx6583RegTable, LookupsBySixteenBitAddress)
{
    EXPECT_EQ(GetRegisterName16(kRegisterTable, 0xDF11), "FSCTRLL");
    EXPECT_EQ(GetRegisterHelp16(kRegisterTable, 0xDF06), "RSSIH Register.");
    // Help text is returned as the table stores it, trailing space included.
    EXPECT_EQ(GetRegisterHelp16(kRegisterTable, 0xDF02), "MDMCTRL0H Register ");
    EXPECT_EQ(GetResetValue16(kRegisterTable, 0xDF0B), 0x7Fu);
    EXPECT_EQ(GetResetValue16(kRegisterTable, 0xDF61), 0x85u);
    EXPECT_EQ(GetRegisterName16(kRegisterTable, 0xDF18), ""); // no register there
    // The value picks the option line by position, counted from 0, and the number printed in the
    // line is not consulted: value 3 of CHP_STEP_PERIOD gives the line labelled (1), value 9 of
    // ATESTMOD_MODE the one labelled (19). Unnamed states such as 14 and 46 still have a line with
    // just their number.
    const struct {
        std::uint16_t address;
        const char* field;
        std::uint8_t value;
        const char* line;
    } cases[] = {
        {0xDF39, "FSM_FFCTRL_STATE[5:0]", 1, "(1) IDLE"},
        {0xDF39, "FSM_FFCTRL_STATE[5:0]", 46, "(46)"},
        {0xDF39, "FSM_FFCTRL_STATE[5:0]", 40, "(40) RX_CALIBRATE"},
        {0xDF39, "FSM_FFCTRL_STATE[5:0]", 14, "(14)"},
        {0xDF03, "PREAMBLE_LENGTH[3:0]", 0, "( 0)  2 leading zero bytes"},
        {0xDF03, "PREAMBLE_LENGTH[3:0]", 15, "(15) 32 leading zero bytes"},
        {0xDF34, "CHP_STEP_PERIOD[1:0]", 3, "(1)    4 us"},
        {0xDF3F, "ATESTMOD_MODE[3:0]", 9, "(19) NA"},
        {0xDF0B, "PA_CURRENT[2:0]", 3, "(3) Nominal setting"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFieldOptionText16(kRegisterTable, c.address, c.field, c.value), c.line) << c.field;
}

TEST(Qx6583RegTable, CapacitanceConverterOnlyFormats)
{
    // The caller provides the buffer, REG_CONVERTER_TEXT_SIZE characters long. The result is 1
    // when a text was written and 0 for the negative setting, so it has to be tested before the
    // text is used.
    char text[REG_CONVERTER_TEXT_SIZE] = {};
    EXPECT_EQ(FormatCapacitanceSetting(0, text), 1);
    EXPECT_STREQ(text, "0 smallest capacitance setting");
    EXPECT_EQ(FormatCapacitanceSetting(-1, text), 0);
}

} // namespace
} // namespace vnt::qx6583

// The QX6559 register table as the register view, the status tree and the status panel read it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/regdesc/regdesc.h"
#include "plugins/ieee802154-transceiver/core/regtable/qx6559regtable.h"

namespace {

using vnt::qx6559::kRegisterTable;
using vnt::qx6559::kRegisterTableRows;

// Turns a null text pointer into an empty string, because building std::string from null is
// undefined and the help checks below only ask whether any text is there.
std::string S(const char* s)
{
    return s != nullptr ? s : "";
}

// Walks the rows in order as a small grammar: a header opens a register, its field rows follow,
// and an end-of-register row closes it. Anything else before the last row fails.
TEST(Qx6559RegisterTable, ShapeOfTheTable)
{
    EXPECT_EQ(kRegisterTableRows, 235u);
    EXPECT_EQ(kRegisterTable[kRegisterTableRows - 1].type, REG_TYPE_END_TABLE);

    std::vector<std::uint32_t> addresses;
    // Bits already claimed by the fields of the current register; cleared at each header, so
    // fields of different registers never collide.
    std::uint32_t usedBits = 0;
    // The bound leaves out the last row, the end-of-table marker checked above, which the final
    // branch would reject.
    for (std::size_t i = 0; i + 1 < kRegisterTableRows; ++i) {
        const REG_DESC_ITEM& row = kRegisterTable[i];
        if (IsRegisterHeader(row)) {
            EXPECT_EQ(row.type, REG_TYPE_16BIT) << row.name;
            EXPECT_FALSE(S(row.help).empty()) << row.name;
            // In a header row hi is the register's address, while in a field row it is the field's
            // top bit.
            addresses.push_back(row.hi);
            usedBits = 0;
        } else if (row.type == REG_TYPE_FIELD) {
            // Fatal checks, so a mask is never built from bounds that are reversed or beyond bit
            // 15.
            ASSERT_LE(row.hi, 15u) << row.name;
            ASSERT_GE(row.hi, row.lo) << row.name;
            const std::uint32_t mask = MakeBitMask(row.hi, row.lo);
            // Fields at 3:0 and 4:3 would give masks 0x000F and 0x0018 and fail on the shared bit
            // 3. Bits that no field claims pass.
            EXPECT_EQ(usedBits & mask, 0u) << "overlapping field " << row.name;
            usedBits |= mask;
            EXPECT_FALSE(S(row.help).empty()) << row.name;
            if (row.display == FIELD_OPTIONS) {
                // Every value a field can hold needs its own line, unnamed ones too: 4 lines for a
                // 2-bit field, 64 for a 6-bit one.
                EXPECT_EQ(CountOptionLines(row.options.text), std::size_t{1} << FieldWidth(row)) << row.name;
            }
        } else {
            EXPECT_EQ(row.type, REG_TYPE_END_REGISTER);
        }
    }
    // 33 addresses counted from 0x10 end at 0x30, so the loop below rules out gaps, duplicates and
    // a changed order.
    ASSERT_EQ(addresses.size(), 33u);
    for (std::size_t i = 0; i < addresses.size(); ++i)
        EXPECT_EQ(addresses[i], 0x10 + i);
}

TEST(Qx6559RegisterTable, ResetValuesNamesAndStatusRegisters)
{
    const struct {
        std::uint8_t address;
        const char* name;
        std::uint32_t reset;
    } cases[] = {
        {0x10, "MAIN", 0xF800},     {0x11, "MDMCTRL0", 0x0AE2}, {0x12, "MDMCTRL1", 0x0500}, {0x13, "RSSI", 0xE080},
        {0x14, "SYNCWORD", 0xA70F}, {0x15, "TXCTRL", 0xA0FF},   {0x16, "RXCTRL0", 0x12E5},  {0x17, "RXCTRL1", 0x2A56},
        {0x18, "FSCTRL", 0x4165},   {0x19, "SECCTRL0", 0x03C4}, {0x1C, "IOCFG0", 0x0040},   {0x20, "FSMTC", 0x7A94},
        {0x21, "MANAND", 0xFFFF},   {0x23, "AGCCTRL", 0x07F0},  {0x24, "AGCTST0", 0x3649},  {0x25, "AGCTST1", 0x0854},
        {0x26, "AGCTST2", 0x012A},  {0x28, "FSTST1", 0x5002},   {0x29, "FSTST2", 0x0600},   {0x2A, "FSTST3", 0x82DD},
        {0x2F, "TOPTST", 0x0010},   {0x30, "RESERVED", 0x0000}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetRegisterName(kRegisterTable, c.address), c.name);
        EXPECT_EQ(GetResetValue(kRegisterTable, c.address), c.reset) << c.name;
    }
    // Only the top four bits are compared; the lower twelve may hold anything.
    EXPECT_EQ(GetResetValue(kRegisterTable, 0x1E) & 0xF000, 0x2000u);
    // The trailing space belongs to the expected text.
    EXPECT_EQ(GetRegisterHelp(kRegisterTable, 0x10), "Main Control Register ");

    // Only the identity registers are status registers (left out of the register rows' lists).
    std::set<std::string> status;
    for (std::size_t i = 0; i < kRegisterTableRows; ++i) {
        if (IsRegisterHeader(kRegisterTable[i]) && kRegisterTable[i].readOnly != 0)
            status.insert(kRegisterTable[i].name);
    }
    // Comparing whole sets also catches a register wrongly flagged read-only, not just a missing
    // one.
    EXPECT_EQ(status, (std::set<std::string>{"MANFIDL", "MANFIDH"}));
}

// Looks at the read-only flag of field rows, which is separate from the header flag tested above.
TEST(Qx6559RegisterTable, FieldsWithoutEditor)
{
    std::set<std::string> readOnly;
    for (std::size_t i = 0; i < kRegisterTableRows; ++i) {
        if (kRegisterTable[i].type == REG_TYPE_FIELD && kRegisterTable[i].readOnly != 0)
            readOnly.insert(kRegisterTable[i].name);
    }
    // Names include their bit range, so the two parts of PARTNUM count as separate entries.
    EXPECT_EQ(readOnly,
              (std::set<std::string>{"RSSI_VAL[7:0]", "CAL_DONE", "CAL_RUNNING", "LOCK_STATUS", "BATT_OK",
                                     "PARTNUM[3:0]", "MANFID[11:0]", "VERSION[3:0]", "PARTNUM[15:4]",
                                     "LNAMIX_GAINMODE[1:0]", "VCO_ARRAY_RES[4:0]", "VCO_CURRENT_RES[5:0]",
                                     "RXBPF_CAP_RES[6:0]", "FSM_CUR_STATE[5:0]", "ADC_I[6:0]", "ADC_Q[6:0]"}));
}

TEST(Qx6559RegisterTable, StateNamesAndOptionLines)
{
    // Samples both named and NA values. Values 3 and 6 share a name and differ only in their
    // number, padded to two places; 63 is the highest a 6-bit field can hold.
    const struct {
        std::uint8_t value;
        const char* text;
    } states[] = {{0, "( 0) PD"},
                  {1, "( 1) IDLE"},
                  {2, "( 2) RX_CALIBRATE"},
                  {3, "( 3) RX_SFD_SEARCH"},
                  {6, "( 6) RX_SFD_SEARCH"},
                  {7, "( 7) NA"},
                  {14, "(14) RX_WAIT"},
                  {16, "(16) RX_FRAME"},
                  {32, "(32) TX_CALIBRATE"},
                  {33, "(33) NA"},
                  {36, "(36) TX_PREAMBLE"},
                  {37, "(37) TX_FRAME"},
                  {40, "(40) RX_CALIBRATE/RX_FRAME"},
                  {48, "(48) TX_ACK_CALIBRATE"},
                  {51, "(51) TX_ACK_PREAMBLE"},
                  {54, "(54) TX_ACK"},
                  {63, "(63) NA"}};
    for (const auto& s : states)
        EXPECT_EQ(GetFieldOptionText(kRegisterTable, 0x2C, "FSM_CUR_STATE[5:0]", s.value), s.text);

    // These option lines put a colon after the value, unlike the state names above.
    EXPECT_EQ(GetFieldOptionText(kRegisterTable, 0x11, "ADDR_DECODE", 1), "(1): Address decoding is enabled");
    EXPECT_EQ(GetFieldOptionText(kRegisterTable, 0x15, "TXMIXBUF_CUR[1:0]", 1), "(1): 980uA (nominal)");
    EXPECT_EQ(GetFieldOptionText(kRegisterTable, 0x2E, "DAC_SRC[2:0]", 1), "(1): DAC_I_O and DAC_Q_O override values");
    // The micro sign is the single byte 0xB5. The literal is split because a hex escape takes in
    // every hex digit that follows, so an adjoining A would become part of it.
    EXPECT_EQ(GetFieldOptionText(kRegisterTable, 0x17, "RXMIX_TAIL[1:0]", 0), "(0): 12 \xB5"
                                                                              "A");
}

} // namespace

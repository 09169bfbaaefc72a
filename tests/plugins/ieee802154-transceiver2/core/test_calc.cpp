/*
 * Checks how the text of a frequency field and a few settings become register values, and what is
 * then built from those values. CalculateRegisters comes first in nearly all paths: its list,
 * indexed by LIST_ constants, feeds the register text, the ordered write sequences of the test
 * modes and the values for code export. Those later steps also take the extender flag, which has
 * to match the one the list was calculated with. The tests share no state, so each can run alone.
 */
#include <gtest/gtest.h>

#include "plugins/ieee802154-transceiver2/core/calc/codeexport.h"
#include "plugins/ieee802154-transceiver2/core/calc/normalviewcalc.h"
#include "plugins/ieee802154-transceiver2/core/calc/testregisters.h"

using namespace vnt::qx6592;

namespace {
using Colour = InputColour;
} // namespace

TEST(Qx6592NormalView, FrequencyCheckColoursChannelAndFreqctrl)
{
    struct Case {
        const char* text;
        bool valid;
        // The expected value is the frequency minus 2394: 2450 - 2394 = 56 = 0x38, and the upper
        // limit 2507 gives 113 = 0x71.
        int freqctrl;
        // An empty optional and 0 are different results: empty selects nothing, 0 selects the
        // "Invalid" entry. Grid channels count from 1 in 5 MHz steps, so 2450 gives (2450 - 2405)
        // / 5 + 1 = 10.
        std::optional<int> channelItem;
        // Colour alone does not tell whether the input is valid: "245" has the wrong number of
        // digits and is invalid, yet stays Normal.
        Colour colour;
        bool boxWarning;
        const char* hint;
    } cases[] = {
        {"2405", true, 0x0B, 1, Colour::Normal, false, nullptr},
        {"2450", true, 0x38, 10, Colour::Normal, false, nullptr},
        {"2480", true, 0x56, 16, Colour::Normal, false, nullptr},
        // off the grid inside it: a warning, "Invalid", and the register's own definition
        {"2451", true, 0x39, 0, Colour::Warning, true, nullptr},
        // outside the grid, inside the chip's range: a warning, the channel list left as it is
        {"2490", true, 0x60, std::nullopt, Colour::Warning, true, nullptr},
        {"2394", true, 0x00, std::nullopt, Colour::Warning, true, nullptr},
        {"2507", true, 0x71, std::nullopt, Colour::Warning, true, nullptr},
        {"2508", false, 0, std::nullopt, Colour::Rejected, false, "RF frequency: Min=2394, Max=2507"},
        {"2393", false, 0, std::nullopt, Colour::Rejected, false, "RF frequency: Min=2394, Max=2507"},
        {"245", false, 0, 0, Colour::Normal, false, "RF frequency: 4 digits, Min=2394, Max=2507"},
        {"24505", false, 0, 0, Colour::Normal, false, "RF frequency: 4 digits, Min=2394, Max=2507"},
        {"24a5", false, 0, std::nullopt, Colour::Rejected, false, "RF frequency: Min=2394, Max=2507"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The arguments after the text are the power row, the extender flag and the high gain
        // flag.
        const auto r = CalculateRegisters({c.text, 4, false, true});
        EXPECT_EQ(r.valid, c.valid);
        // Rows with invalid input carry 0 only as a filler, so the register is compared for valid
        // rows alone.
        if (c.valid) {
            EXPECT_EQ(r.list[LIST_FREQCTRL], c.freqctrl);
        }
        EXPECT_EQ(r.channelItem, c.channelItem);
        EXPECT_EQ(r.frequencyColour, c.colour);
        EXPECT_EQ(r.channelColour, c.colour);
        EXPECT_EQ(r.registerBoxWarning, c.boxWarning);
        EXPECT_EQ(r.hint.value_or(""), c.hint ? c.hint : "");
    }
}

TEST(Qx6592NormalView, RangeExtenderChangesPowerTableAndItsRegisters)
{
    const auto plain = CalculateRegisters({"2405", 4, false, true});
    EXPECT_EQ(plain.list[LIST_TXPOWER], 0x32); // "0" dBm
    EXPECT_EQ(plain.list[LIST_AGCCTRL1], 0x11);
    EXPECT_EQ(plain.list[LIST_GPIOCTRL3], 0x29);
    EXPECT_EQ(plain.list[LIST_TXCTRL], 0x91);
    EXPECT_EQ(PowerTable(false).size(), 9u);

    // The next line indexes this table, so a wrong size has to end the test here.
    ASSERT_EQ(PowerTable(true).size(), 7u);
    EXPECT_STREQ(PowerTable(true)[static_cast<std::size_t>(DefaultPowerRow(true))].dBm, "17");
    const auto high = CalculateRegisters({"2405", DefaultPowerRow(true), true, true});
    EXPECT_EQ(high.list[LIST_TXPOWER], 0xF9);
    EXPECT_EQ(high.list[LIST_AGCCTRL1], 0x16);
    EXPECT_EQ(high.list[LIST_TXCTRL], 0xC1);
    EXPECT_EQ(high.list[LIST_GPIOCTRL3], 0x7F);
    EXPECT_EQ(high.list[LIST_GPIOPOLARITY], 0x0F);
    // High gain changes the lowest bit here: 0x7F with it, 0x7E without.
    EXPECT_EQ(CalculateRegisters({"2405", 1, true, false}).list[LIST_GPIOCTRL3], 0x7E);

    // a stored position the extender's table lacks takes its default row, never a byte past it
    for (int position : {7, 8, -1})
        EXPECT_EQ(CalculateRegisters({"2405", position, true, true}).list[LIST_TXPOWER], 0xF9) << position;
    // Position 8 is the last of the nine rows without the extender, so it is used as given, while
    // the seven-row extender table has to fall back for the same number.
    EXPECT_EQ(CalculateRegisters({"2405", 8, false, true}).list[LIST_TXPOWER], 0x03);
}

TEST(Qx6592NormalView, RegisterTextListsTheExtenderOnlyWithIt)
{
    const auto r = CalculateRegisters({"2450", 4, false, true});
    const std::string text = RegisterText(r.list, false);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with this string.
    EXPECT_EQ(text.rfind("FREQCTRL = 0x38\r\n   RF frequency control word -> FREQ[6:0]\r\nTXPOWER = 0x32\r\n", 0), 0u);
    EXPECT_NE(text.find("AGCCTRL1 = 0x11\r\n   Target value AGC -> AGC_REF[5:0]\r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("EXTCLOCK = 0x00\r\n"));
    const auto x = CalculateRegisters({"2450", 1, true, true});
    EXPECT_TRUE(RegisterText(x.list, true)
                    .ends_with("GPIOCTRL3 = 0x7F\r\nGPIOCTRL4 = 0x46\r\nGPIOCTRL5 = 0x47\r\n"
                               "GPIOPOLARITY = 0x0F\r\nTXCTRL = 0xC1\r\n"));
}

TEST(Qx6592NormalView, OwnerListAndRecord)
{
    EXPECT_FALSE(IsNotOwnRegister(false, 0x00)); // always owned
    EXPECT_FALSE(IsNotOwnRegister(false, 0x2E));
    EXPECT_FALSE(IsNotOwnRegister(false, 0x44));
    EXPECT_TRUE(IsNotOwnRegister(false, 0x23));
    // 0x23 is GPIOCTRL3 and 0x31 is TXCTRL; both become owned once the extender is on. 0x0C, which
    // the TX test start writes, stays outside the list even then.
    EXPECT_FALSE(IsNotOwnRegister(true, 0x23));
    EXPECT_FALSE(IsNotOwnRegister(true, 0x31));
    EXPECT_TRUE(IsNotOwnRegister(true, 0x0C));

    const NormalViewRecord r{2451, 8, 0, TEST_TAB_PACKET_RX, 1, 0};
    const auto bytes = Encode(r);
    ASSERT_EQ(bytes.size(), kNormalViewRecordSize);
    // The frequency is stored low byte first: 2451 = 0x0993 gives 0x93, then 0x09.
    EXPECT_EQ(bytes[0], 0x93);
    EXPECT_EQ(bytes[1], 0x09);
    const auto back = DecodeNormalViewRecord(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frequency, 2451);
    // Row 8 survives although the extender is on and its table ends at row 6. Decoding limits the
    // row to the larger table, and CalculateRegisters later replaces a row that does not fit.
    EXPECT_EQ(back->powerRow, 8);
    EXPECT_EQ(back->testTab, TEST_TAB_PACKET_RX);
    EXPECT_EQ(back->extender, 1);
    EXPECT_FALSE(DecodeNormalViewRecord(bytes.data(), 23));
    // Every field but the frequency is out of range. Decoding still succeeds and pulls each to its
    // nearest limit: 40 becomes 8, -3 becomes 0, and the flags 5 and 7 become 1.
    const NormalViewRecord wild{2405, 40, -3, 9, 5, 7};
    const auto clamped = DecodeNormalViewRecord(Encode(wild).data(), kNormalViewRecordSize);
    EXPECT_EQ(clamped->powerRow, 8);
    EXPECT_EQ(clamped->channelItem, 0);
    EXPECT_EQ(clamped->testTab, 2);
    EXPECT_EQ(clamped->extender, 1);
    EXPECT_EQ(clamped->highGain, 1);
}

TEST(Qx6592TestRegisters, TxTestModeMdmtest0FromTheChipsValue)
{
    // The two modes differ in the bits of 0x60, and the rest comes from the value passed in: 0x05
    // | 0x60 = 0x65 for mode 0, and 0x65 with those bits cleared is 0x05 for mode 1.
    EXPECT_EQ(TxTestModeRegisters(0, 0x05).mdmtest0, 0x65);
    EXPECT_EQ(TxTestModeRegisters(0, 0x65).mdmtest0, 0x65); // a second start writes the same
    EXPECT_EQ(TxTestModeRegisters(1, 0x65).mdmtest0, 0x05);
    EXPECT_EQ(TxTestModeRegisters(1, 0x05).mdmtest0, 0x05);
    const auto r = TxTestModeRegisters(0, 0x05);
    EXPECT_EQ(r.frmctrl0, 0x43);
    EXPECT_EQ(TxTestModePreview(r),
              "FRMCTRL0 = 0x43\r\n   TX mode -> TX_MODE[1:0] = 3\r\nFRMCTRL1 = 0x00\r\n   SET_RXENMASK_ON_TX = 0\r\n"
              "MDMTEST0 = 0x65");
}

TEST(Qx6592TestRegisters, WriteOrdersOfEachPath)
{
    // High gain is off here, which is why GPIOCTRL3 is expected as 0x7E throughout this test.
    const auto list = CalculateRegisters({"2405", 1, true, false}).list;
    using W = RegisterWrite;
    const auto tx = TxTestStartWrites(list, true, TxTestModeRegisters(0, 0x05));
    ASSERT_EQ(tx.size(), 20u);
    EXPECT_EQ(tx[0], (W{0x2E, 0x0B}));
    EXPECT_EQ(tx[2], (W{0x46, 0x85})); // MDMCTRL0 before MDMCTRL1
    EXPECT_EQ(tx[12], (W{0x0C, 0x43}));
    EXPECT_EQ(tx[14], (W{0x5A, 0x65}));
    // The five extender registers close the sequence, at positions 15 to 19, after the test mode
    // registers at 12 to 14.
    EXPECT_EQ(tx[15], (W{0x23, 0x7E}));
    EXPECT_EQ(tx[19], (W{0x31, 0xC1}));

    // packet RX without the extender sets GPIOCTRL3 to 0x09; with it the extender's value stands
    const auto plain = CalculateRegisters({"2405", 4, false, true}).list;
    const auto rxPlain = PacketRxStartWrites(plain, false, PacketRxTestRegisters(plain, false));
    ASSERT_EQ(rxPlain.size(), 11u);
    EXPECT_EQ(rxPlain[3], (W{0x00, 0x0C}));
    EXPECT_EQ(rxPlain[4], (W{0x36, 0xF8}));
    EXPECT_EQ(rxPlain.back(), (W{0x23, 0x09}));
    const auto rx = PacketRxTestRegisters(list, true);
    EXPECT_EQ(rx.gpioctrl3, 0x7E);
    const auto rxExt = PacketRxStartWrites(list, true, rx);
    // The first ten writes are followed by five extender writes instead of the single GPIOCTRL3
    // write: 10 + 5 = 15 against 10 + 1 = 11.
    ASSERT_EQ(rxExt.size(), 15u);
    EXPECT_EQ(rxExt[10], (W{0x23, 0x7E}));
    EXPECT_EQ(CopyTestValues({TEST_TAB_PACKET_RX, {}, rx}).back(), (W{0x23, 0x7E}));
    EXPECT_EQ(ResetAndWriteTestWrites({TEST_TAB_PACKET_RX, {}, rx}, true).size(), 2u);

    const auto ptx = PacketTxStartWrites(plain, false);
    ASSERT_EQ(ptx.size(), 13u);
    // Register 0x4C is written twice in this sequence, so order decides the outcome: 0x5A goes
    // first and 0x15 is what remains.
    EXPECT_EQ(ptx[5], (W{0x4C, 0x5A}));
    EXPECT_EQ(ptx[12], (W{0x4C, 0x15}));
    EXPECT_TRUE(ResetAndWriteTestWrites({TEST_TAB_PACKET_TX, {}, {}}, false).empty());
}

TEST(Qx6592CodeExport, RegistersSummaryAndCalculatedValues)
{
    // with the QX7386 in Packet RX: 20 registers, GPIOCTRL3 twice
    const auto rx = CodeExportRegisters(true, TEST_TAB_PACKET_RX);
    ASSERT_EQ(rx.size(), 20u);
    EXPECT_EQ(std::count(rx.begin(), rx.end(), REG_GPIOCTRL3), 2);
    EXPECT_EQ(rx.back(), REG_CCACTRL0);
    EXPECT_EQ(CodeExportRegisters(false, TEST_TAB_PACKET_TX).size(), 12u);
    EXPECT_EQ(CodeExportRegisters(false, TEST_TAB_TX_MODES).back(), REG_MDMTEST0);

    const auto list = CalculateRegisters({"2405", 1, true, true}).list;
    const auto values = CalculatedValues(list, true, {TEST_TAB_PACKET_RX, {}, PacketRxTestRegisters(list, true)});
    // The values are looked up by register address, so the register listed twice has one value. It
    // is the extender's 0x7F, not the 0x09 of packet RX without it.
    EXPECT_EQ(values[REG_GPIOCTRL3], 0x7F);
    EXPECT_EQ(values[0x2E], 0x0B);
    EXPECT_EQ(values[REG_FRMFILT0], 0x0C);

    // The last argument is the channel list entry, and the channel number is that entry plus 10: 1
    // gives 11 = 0x0B. Entry 0 is the exception and gives 0xFF rather than 0x0A.
    EXPECT_EQ(CodeExportSummary(2405, "17", 1),
              "RF frequency = 2405 MHz\r\nRF output power = 17 dBm\r\nIEEE 802.15.4 channel = 0x0B");
    EXPECT_EQ(CodeExportSummary(2451, "0", 0), "RF frequency = 2451 MHz\r\nRF output power = 0 dBm\r\nIEEE "
                                               "802.15.4 channel = 0xFF");
}

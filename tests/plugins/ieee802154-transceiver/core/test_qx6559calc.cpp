// The QX6559 plug-in's calculations, texts and records.
#include <gtest/gtest.h>

#include "plugins/ieee802154-transceiver/core/calc/qx6559calc.h"
#include "plugins/ieee802154-transceiver/core/calc/qx6559records.h"
#include "plugins/ieee802154-transceiver/core/regtable/qx6559regtable.h"

namespace {

using namespace vnt::qx6559;

// Feeds typed frequency text and a power list index through CalculateNormalView. The cases
// separate three outcomes: usable on a channel, usable off a channel with warnings, and unusable
// with a hint.
TEST(Qx6559NormalView, FrequencyPowerAndColours)
{
    using C = InputColour;
    const struct {
        const char* text;
        // Index into the power list. TXCTRL changes in its low bits: index 0 gives 0xA0FF, 3 gives
        // 0xA0F3 and 7 gives 0xA0E3. Both -1 and 8 fall back to the value of index 0 and leave the
        // result valid.
        int power;
        bool valid;
        // In these rows FSCTRL is 0x4000 plus the frequency in MHz less 2048: 2405 - 2048 = 357 =
        // 0x165, hence 0x4165. A four-digit frequency outside the limits is still converted, so
        // 2501 gives 0x41C5 although the result is invalid.
        std::uint16_t fsctrl, txctrl;
        // Items 1 to 16 are the channels, 5 MHz apart from 2405, so 2440 is (2440 - 2405) / 5 + 1
        // = 8. Item 0 means no channel: 2406 lies between two, and 2490 lies above the last one at
        // 2480.
        int channelItem;
        // Warning goes with a frequency inside 2400 to 2500 that is no channel, Rejected with four
        // digits outside that range. Text of another length keeps the Normal colour and gets just
        // the hint, so the colour alone does not show that an input is valid.
        C colour;
        bool boxWarning;
        const char* hint;
    } cases[] = {
        {"2405", 0, true, 0x4165, 0xA0FF, 1, C::Normal, false, nullptr},
        {"2480", 7, true, 0x41B0, 0xA0E3, 16, C::Normal, false, nullptr},
        {"2440", 3, true, 0x4188, 0xA0F3, 8, C::Normal, false, nullptr},
        {"2490", 0, true, 0x41BA, 0xA0FF, 0, C::Warning, true, nullptr},
        {"2406", 0, true, 0x4166, 0xA0FF, 0, C::Warning, true, nullptr},
        {"2400", 0, true, 0x4160, 0xA0FF, 0, C::Warning, true, nullptr},
        {"2501", 0, false, 0x41C5, 0xA0FF, 0, C::Rejected, false, "RF frequency: Min=2400, Max=2500"},
        {"2399", 0, false, 0x415F, 0xA0FF, 0, C::Rejected, false, "RF frequency: Min=2400, Max=2500"},
        {"240", 0, false, 0, 0xA0FF, 0, C::Normal, false, "RF frequency: 4 digits, Min=2400, Max=2500"},
        {"24050", 0, false, 0, 0xA0FF, 0, C::Normal, false, "RF frequency: 4 digits, Min=2400, Max=2500"},
        // No power selection takes the first step.
        {"2405", -1, true, 0x4165, 0xA0FF, 1, C::Normal, false, nullptr},
        {"2405", 8, true, 0x4165, 0xA0FF, 1, C::Normal, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = CalculateNormalView(c.text, c.power);
        EXPECT_EQ(r.valid, c.valid);
        // A zero in the table means that FSCTRL is not checked. The rows with three or five digits
        // use it, as the test expects no particular register value there.
        if (c.fsctrl != 0) {
            EXPECT_EQ(r.fsctrl, c.fsctrl);
        }
        EXPECT_EQ(r.txctrl, c.txctrl);
        EXPECT_EQ(r.channelItem, c.channelItem);
        EXPECT_EQ(r.inputColour, c.colour);
        EXPECT_EQ(r.registerBoxWarning, c.boxWarning);
        // A missing hint and a null expectation both become the empty string, so one comparison
        // serves rows with and without a hint.
        EXPECT_EQ(r.hint.value_or(""), c.hint != nullptr ? c.hint : "");
    }
    // The decoded lines come from the register values alone: FREQ is 0x165 = 357, and PA_LEVEL is
    // the low five bits of 0xA0E3, which are 3.
    EXPECT_EQ(NormalViewRegisterText(0x4165, 0xA0E3),
              "FSCTRL = 0x4165\r\n   RF frequency -> FREQ = 357\r\nTXCTRL = 0xA0E3\r\n  RF Output power -> PA_LEVEL = "
              "3\r\n");
    EXPECT_EQ(ChannelItemFrequencyText(16), "2480");
}

TEST(Qx6559TxTestModes, ValuesPreviewAndStart)
{
    // The result is optional, so it is asserted before being dereferenced. Modes 0 and 1 exist; -1
    // and 2 give no value.
    ASSERT_TRUE(TxTestModeRegisters(0));
    const auto carrier = *TxTestModeRegisters(0);
    EXPECT_EQ(carrier.mdmctrl1, 0x000C);
    EXPECT_EQ(carrier.dactst, 0x1800);
    EXPECT_EQ(TxTestModeRegisters(1)->dactst, 0x0000);
    EXPECT_FALSE(TxTestModeRegisters(-1));
    EXPECT_FALSE(TxTestModeRegisters(2));

    // 0x1800 splits into DAC_SRC 1 (0x1000) and DAC_I_O 32 (0x0800 >> 6), with DAC_Q_O taking the
    // zero low bits. TX_MODE 3 is 0x000C >> 2.
    EXPECT_EQ(TxTestModePreview(0, carrier), "MDMCTRL1 = 0x000C\r\n   TX mode -> TX_MODE = 3\r\n"
                                             "DACTST = 0x1800\r\n   Unmodulated carrier -> DAC_SRC = 1\r\n"
                                             "                                    -> DAC_I_O = 32\r\n"
                                             "                                    -> DAC_Q_O = 0\r\n");
    EXPECT_EQ(TxTestModePreview(1, *TxTestModeRegisters(1)), "MDMCTRL1 = 0x000C\r\n   TX mode -> TX_MODE = 3\r\nDACTST "
                                                             "= 0x0000\r\n   Modulated spectrum -> DAC_SRC = 0\r\n");
    // Without a selected mode the DACTST part is left out, even though the registers passed in
    // hold a value for it.
    EXPECT_EQ(TxTestModePreview(-1, carrier), "MDMCTRL1 = 0x000C\r\n   TX mode -> TX_MODE = 3\r\n");

    using W = RegisterWrite;
    // The vector comparison fixes the order as well as the values: the two writes to 0x10 and the
    // one to 0x01 come before the frequency, power and test registers.
    EXPECT_EQ(TxTestModeStartWrites(0x4165, 0xA0FF, carrier), (std::vector<W>{{0x10, 0x0000},
                                                                              {0x10, 0xF800},
                                                                              {0x01, 0},
                                                                              {0x18, 0x4165},
                                                                              {0x15, 0xA0FF},
                                                                              {0x12, 0x000C},
                                                                              {0x2E, 0x1800}}));
}

TEST(Qx6559PacketTests, StartWritesAndPreviews)
{
    using W = RegisterWrite;
    EXPECT_EQ(PacketRxStartWrites(false, 0x4165),
              (std::vector<W>{{0x10, 0}, {0x10, 0xF800}, {0x01, 0}, {0x11, 0x02E2}, {0x12, 0x0500}, {0x18, 0x4165}}));
    // With the flag set, just the write to 0x01 remains, so the frequency passed in is not
    // written. The transmit start below drops its power value in the same way.
    EXPECT_EQ(PacketRxStartWrites(true, 0x4165), (std::vector<W>{{0x01, 0}}));
    EXPECT_EQ(PacketTxStartWrites(false, 0x4165, 0xA0FF),
              (std::vector<W>{{0x10, 0}, {0x10, 0xF800}, {0x01, 0}, {0x18, 0x4165}, {0x15, 0xA0FF}}));
    EXPECT_EQ(PacketTxStartWrites(true, 0x4165, 0xA0FF), (std::vector<W>{{0x01, 0}}));
    EXPECT_EQ(TxFramePauseMs(34), 17);

    const std::string rx = PacketRxPreview(kRxMdmctrl0, kRxMdmctrl1);
    EXPECT_EQ(rx.substr(0, 19), "MDMCTRL0 = 0x02E2\r\n");
    EXPECT_NE(rx.find("  -> ADR_DECODE = 0\r\n  -> CCA_HYST = 2\r\n  -> CCA_MODE = 3\r\n  -> AUTOCRC = 1\r\n"),
              std::string::npos);
    // CORR_THR is 0x0500 >> 6 = 20.
    EXPECT_NE(rx.find("MDMCTRL1 = 0x0500\r\n  -> CORR_THR = 20\r\n"), std::string::npos);
    EXPECT_EQ(rx.substr(rx.size() - 18), "  -> TX_MODE = 0\r\n");
    EXPECT_NE(PacketTxPreview(0x4165, 0xA0FF).find("\r\nNote:\r\nit is possible"), std::string::npos);
}

TEST(Qx6559StatusPanel, Readouts)
{
    EXPECT_EQ(FsmStateText(kRegisterTable, 0x0001), "FSM state:\n( 1) IDLE");
    // 0x46 has bit 6 set above the state number 6, so the state must be masked out of the status
    // word before its name is looked up.
    EXPECT_EQ(FsmStateText(kRegisterTable, 0x0046), "FSM state:\n( 6) RX_SFD_SEARCH");
    EXPECT_EQ(FsmStateText(kRegisterTable, 0x0000), "FSM state:\n( 0) PD");

    // The low byte is a signed number: 0xD3 is -45. The flag takes another 45 off, giving -90. A
    // low byte of 0x80 reads as NV whatever the flag, and 0xE080 shows that the high byte is
    // ignored.
    EXPECT_EQ(RssiText(0x00D3, true), "RSSI: -90 dBm");
    EXPECT_EQ(RssiText(0x00D3, false), "RSSI: -45 dBm");
    EXPECT_EQ(RssiText(0x0080, true), "RSSI: NV");
    EXPECT_EQ(RssiText(0xE080, false), "RSSI: NV");
    EXPECT_EQ(RssiText(0x0000, false), "RSSI: 0 dBm");

    const auto pins = PinIndicatorsOf(0x28);
    EXPECT_TRUE(pins.cca);
    EXPECT_TRUE(pins.fifo);
    EXPECT_FALSE(pins.fifop);
    EXPECT_TRUE(PinIndicatorsOf(0x04).fifop);
    // The two values differ in bit 10 (0x0400), which is therefore the lock bit; the frequency
    // bits beside it play no part.
    EXPECT_TRUE(LockOf(0x4565));
    EXPECT_FALSE(LockOf(0x4165));
}

TEST(Qx6559Board, PinAndEmBytes)
{
    // The pin number fills the low six bits, the second argument sets bit 6 and the third bit 7:
    // 20 is 0x14, and with 0x80 it becomes 0x94. The 0x7F case shows that a larger number is cut
    // to 0x3F and cannot spill into the flags.
    EXPECT_EQ(PinByte(4, true, true), 0xC4);
    EXPECT_EQ(PinByte(20, false, true), 0x94);
    EXPECT_EQ(PinByte(4, true, false), 0x44);
    EXPECT_EQ(PinByte(0x7F, false, false), 0x3F);
    EXPECT_EQ(EmByte(0), 8);
    EXPECT_EQ(EmByte(7), 15);
}

TEST(Qx6559CodeExport, Summary)
{
    EXPECT_EQ(CodeExportSummary(2405, 0, 1),
              "Brelund\r\nProduct = QX6559\r\nRF frequency = 2405 MHz\r\nRF output power "
              "= 0.0 dBm\r\nIEEE 802.15.4 channel = 0x0B");
    // Offset 52 skips the first three lines, line ends included (9 + 18 + 25 characters). Channel
    // item 0 exports as 0xFF, while items 1 to 16 export as the item plus 10.
    EXPECT_EQ(CodeExportSummary(2490, 7, 0).substr(52), "RF output power = -25.0 dBm\r\nIEEE 802.15.4 channel = 0xFF");
    EXPECT_EQ(ChannelEntry(16), 26u);
    EXPECT_EQ(ChannelEntry(-1), 0xFFu);
    EXPECT_EQ(ChannelEntry(17), 0xFFu);
}

TEST(Qx6559Records, LayoutAndRoundTrip)
{
    EXPECT_EQ(Encode(NormalViewRecord{}).size(), kNormalViewRecordSize);
    EXPECT_EQ(Encode(TxTestModeRecord{}).size(), kTxTestModeRecordSize);
    EXPECT_EQ(Encode(PacketRxRecord{}).size(), kPacketRxRecordSize);

    PacketTxRecord tx;
    tx.payloadSize = 5;
    tx.count = 20;
    tx.source = 1;
    tx.text = "Hello";
    tx.manualInit = 1;
    tx.compliant = 1;
    const auto bytes = Encode(tx);
    ASSERT_EQ(bytes.size(), kPacketTxRecordSize);
    // The text starts after the 12 bytes of payload size, count and source. The flags are checked
    // at fixed offsets too, because a round trip alone would still pass if encoder and decoder
    // moved together.
    EXPECT_EQ(bytes[12], 'H');
    EXPECT_EQ(bytes[136], 1);
    EXPECT_EQ(bytes[140], 1);
    const auto back = DecodePacketTx(bytes);
    EXPECT_EQ(back.payloadSize, 5);
    EXPECT_EQ(back.count, 20);
    EXPECT_EQ(back.source, 1);
    EXPECT_EQ(back.text, "Hello");
    EXPECT_EQ(back.manualInit, 1u);
    EXPECT_EQ(back.compliant, 1u);

    // The text field holds at most 121 characters, whatever the file has in its last byte.
    tx.text = std::string(200, 'x');
    auto full = Encode(tx);
    EXPECT_EQ(DecodePacketTx(full).text.size(), 121u);
    // Byte 133 is 12 + 121, the last byte of the text field. With no zero left there, the decoder
    // has to stop at the field's limit and not rely on a terminator.
    full[133] = 'y';
    EXPECT_EQ(DecodePacketTx(full).text.size(), 121u);

    // The four values differ, so two fields swapped on one side of the round trip would show.
    const NormalViewRecord nv{2480, 7, 16, 2};
    const auto n = DecodeNormalView(Encode(nv));
    EXPECT_EQ(n.frequency, 2480u);
    EXPECT_EQ(n.powerItem, 7u);
    EXPECT_EQ(n.channelItem, 16u);
    EXPECT_EQ(n.testTab, 2u);
    // The mode must survive as a signed value, since -1 stands for no selection.
    EXPECT_EQ(DecodeTxTestMode(Encode(TxTestModeRecord{-1})).mode, -1);
    const auto rx = DecodePacketRx(Encode(PacketRxRecord{}));
    EXPECT_EQ(rx.maxPayload, 123u);
    EXPECT_EQ(rx.format, 1u);
}

} // namespace

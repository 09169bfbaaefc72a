// The 802.15.4 SoC Normal View calculation: frequency checks and channel, power lists by range
// extender, port bits, the register text, the record and the status panel texts.
#include <gtest/gtest.h>

#include "plugins/ieee802154-soc/core/calc/normalviewcalc.h"
#include "plugins/ieee802154-soc/core/regtable/qx6583regtable.h"

namespace vnt::ieee802154soc {
namespace {

const SocRadio& R()
{
    return Qx6583Radio();
}

// Leaves the port inputs p1dir and p1 unset, so the port bytes come out as in a calculation
// window. The default power index 5 gives TXCTRLL 0x5F, which the register text test relies on.
NormalViewResult Calc(const char* text, int power = 5, RangeExtender e = EXTENDER_NONE, bool highGain = true,
                      bool emRev2 = false)
{
    NormalViewInputs in;
    in.frequencyText = text;
    in.powerIndex = power;
    in.extender = e;
    in.highGain = highGain;
    in.emRev2 = emRev2;
    return CalculateRegisters(in, R());
}

TEST(SocNormalView, FrequencyChecksAndChannel)
{
    // The channel item is (f - 2405) / 5 + 1 on the 5 MHz grid, so 2480 gives 16. Item 0 is a
    // selection of its own, no channel, while nullopt gives no item at all and comes only with a
    // four-digit number outside 2400 to 2500. A frequency off the channels stays valid and only
    // warns; a hint appears just when the input is invalid.
    const struct {
        const char* text;
        bool valid;
        InputColour colour;
        std::optional<int> channel;
        bool warnBox;
        bool hint;
    } cases[] = {
        {"2405", true, InputColour::Normal, 1, false, false},
        {"2480", true, InputColour::Normal, 16, false, false},
        {"2407", true, InputColour::Warning, 0, true, false}, // off the grid
        {"2490", true, InputColour::Warning, 0, true, false}, // in the band, beyond the channels
        {"2400", true, InputColour::Warning, 0, true, false},
        {"2399", false, InputColour::Rejected, std::nullopt, false, true},
        {"2501", false, InputColour::Rejected, std::nullopt, false, true},
        {"240", false, InputColour::Normal, 0, false, true}, // not four digits
        {"02405", false, InputColour::Normal, 0, false, true},
        {"", false, InputColour::Normal, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const NormalViewResult r = Calc(c.text);
        EXPECT_EQ(r.valid, c.valid);
        EXPECT_EQ(r.inputColour, c.colour);
        EXPECT_EQ(r.channelItem, c.channel);
        EXPECT_EQ(r.registerBoxWarning, c.warnBox);
        EXPECT_EQ(r.hint.has_value(), c.hint);
    }
    // The digit count is checked before the range, and its hint names the four digits as well as
    // the limits.
    EXPECT_EQ(*Calc("240").hint, "RF frequency: 4 digits, Min=2400, Max=2500");
    EXPECT_EQ(*Calc("2501").hint, "RF frequency: Min=2400, Max=2500");
    const NormalViewResult r = Calc("2405");
    // FREQ is the frequency less 2048: 2405 gives 357 = 0x165, whose upper bits go to FSCTRLH[1:0]
    // and whose low byte 0x65 goes to FSCTRLL.
    EXPECT_EQ(r.block[BLOCK_FSCTRLH], 0x41);
    EXPECT_EQ(r.block[BLOCK_FSCTRLL], 0x65);
    // 2480 - 2048 = 432 = 0x1B0, so the low byte is 0xB0.
    EXPECT_EQ(Calc("2480").block[BLOCK_FSCTRLL], 0xB0);
}

TEST(SocNormalView, PowerByExtenderAndFixedBytes)
{
    // The index counts within the chosen extender's own list, so the same index means another byte
    // under another extender: 0 to 15 are valid without one, and 16 falls back to the byte of
    // index 5.
    const struct {
        RangeExtender e;
        int index;
        std::uint8_t txctrll;
    } cases[] = {
        {EXTENDER_NONE, 5, 0x5F},   {EXTENDER_NONE, 0, 0xFF},    {EXTENDER_NONE, 15, 0x03},
        {EXTENDER_QX7385, 0, 0xFF}, {EXTENDER_QX7385, 3, 0x87},  {EXTENDER_QX7386, 4, 0x06},
        {EXTENDER_NONE, 16, 0x5F},  {EXTENDER_QX7386, -1, 0xFF}, // outside the list: its default
    };
    for (const auto& c : cases)
        EXPECT_EQ(Calc("2405", c.index, c.e).block[BLOCK_TXCTRLL], c.txctrll) << c.e << " " << c.index;
    const RegisterBlock b = Calc("2405").block;
    // The first four bytes of the block stay zero whatever the inputs here; the named bytes below
    // do not depend on frequency or power.
    EXPECT_EQ((std::array<int, 4>{b[0], b[1], b[2], b[3]}), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(b[BLOCK_MANANDH], 0xFF);
    EXPECT_EQ(b[BLOCK_MANANDL], 0x7F);
    EXPECT_EQ(b[BLOCK_RXCTRL1H], 0x2A);
    EXPECT_EQ(b[BLOCK_RXCTRL1L], 0x56);
    EXPECT_EQ(b[BLOCK_RFPWR], 0x04);
    EXPECT_EQ(b[BLOCK_FSTST1L], 0x32);
    EXPECT_EQ(b[BLOCK_FSTST2H], 0x20);
}

TEST(SocNormalView, PortBits)
{
    // Bit 1 is made an output in every case; its level follows highGain with an extender and is
    // low without one. On EM rev. 2, bit 7 also becomes a high output for the QX7386, while
    // without an extender it is driven low in P1 and its direction is left alone. Other bits keep
    // what was read: P1DIR 0x40 becomes 0x42, and 0x10 becomes 0x12.
    const struct {
        RangeExtender e;
        bool highGain;
        bool emRev2;
        std::optional<std::uint8_t> p1dir, p1;
        std::uint8_t wantDir, wantP1;
    } cases[] = {
        {EXTENDER_NONE, true, false, std::nullopt, std::nullopt, 0x02, 0x7D}, // calculation window
        {EXTENDER_NONE, true, true, 0x40, 0xFF, 0x42, 0x7D},
        {EXTENDER_QX7385, true, false, 0x00, 0x00, 0x02, 0x02},
        {EXTENDER_QX7385, false, false, 0x00, 0xFF, 0x02, 0xFD},
        {EXTENDER_QX7386, true, true, 0x00, 0x00, 0x82, 0x82},
        {EXTENDER_QX7386, false, false, 0x10, 0x80, 0x12, 0x80}, // EM rev. 1: bit 7 as it was
    };
    for (const auto& c : cases) {
        NormalViewInputs in;
        in.frequencyText = "2405";
        in.extender = c.e;
        in.highGain = c.highGain;
        in.emRev2 = c.emRev2;
        // An unset value means no port was read, which is different from a port that read 0x00.
        in.p1dir = c.p1dir;
        in.p1 = c.p1;
        const RegisterBlock b = CalculateRegisters(in, R()).block;
        EXPECT_EQ(b[BLOCK_P1DIR], c.wantDir) << c.e;
        EXPECT_EQ(b[BLOCK_P1], c.wantP1) << c.e;
    }
}

TEST(SocNormalView, RegisterText)
{
    const RegisterBlock b = Calc("2405").block;
    // Compared as one string, so indents and line ends count too. Fields are masked out of their
    // byte: 0x5F & 0x1F gives PA_LEVEL 31, and FREQ shows its two parts apart, 1 * 256 + 101 =
    // 357.
    EXPECT_EQ(RegisterText(b), "FSCTRLH = 0x41\r\n   RF frequency -> FREQ[9:8] = 1\r\n"
                               "FSCTRLL = 0x65\r\n   RF frequency -> FREQ[7:0] = 101\r\n"
                               "TXCTRLL = 0x5F\r\n  RF Output power -> PA_LEVEL = 31\r\n"
                               "RFPWR = 0x04\r\n  ADI power state -> ADI_RADIO_PD = 0\r\n  VREG power state -> "
                               "VREG_RADIO_PD = 0\r\n  VREG power-on delay -> VREG_DELAY[2:0] = 4\r\n"
                               "P1DIR = 0x02\r\nP1 = 0x7D\r\n");
}

TEST(SocNormalView, RecordAndExtenderAfterLoad)
{
    const NormalViewRecord r{2480, 3, 16, 2, 0, 1};
    const io::Bytes bytes = Encode(r);
    ASSERT_EQ(bytes.size(), kNormalViewRecordSize);
    // Stored low byte first: 2480 = 0x09B0 gives 0xB0, then 0x09.
    EXPECT_EQ(bytes[0], 0xB0);
    EXPECT_EQ(bytes[1], 0x09);
    const auto back = DecodeNormalViewRecord(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frequency, 2480u);
    EXPECT_EQ(back->testTab, 2u);
    EXPECT_EQ(back->none, 0u);
    // A record that is too short is refused whole, not decoded in part.
    EXPECT_FALSE(DecodeNormalViewRecord(bytes.data(), 23));
    // A record naming no extender keeps the one shown, or takes the first.
    EXPECT_EQ(ExtenderAfterLoad(true, EXTENDER_QX7386), EXTENDER_NONE);
    EXPECT_EQ(ExtenderAfterLoad(false, EXTENDER_QX7386), EXTENDER_QX7386);
    // The first argument is the record's "none" flag, which wins over the extender shown; only
    // with it clear does the second argument matter.
    EXPECT_EQ(ExtenderAfterLoad(false, EXTENDER_NONE), EXTENDER_QX7385);
}

TEST(SocNormalView, StatusTexts)
{
    const auto* table = qx6583::kRegisterTable;
    // Only the low six bits are the state: 0xC1 & 0x3F = 1, IDLE. State 46 has no name in the
    // table, so just its number is shown.
    EXPECT_EQ(FsmStateText(table, R(), 0x2E), "FSM state:\n(46)");
    EXPECT_EQ(FsmStateText(table, R(), 0xC1), "FSM state:\n(1) IDLE");
    // 0x80 marks a reading that is not valid, so it must be caught before any conversion to dBm.
    EXPECT_EQ(RssiText(0x80, true, R()), "RSSI: NV");
    EXPECT_EQ(RssiText(0x80, false, R()), "RSSI: NV");
    // The byte is signed: 0xD3 is -45, and adding the radio's offset of -45 gives -90 dBm. Without
    // conversion the bare -45 is shown with no unit.
    EXPECT_EQ(RssiText(0xD3, true, R()), "RSSI: -90 dBm");
    EXPECT_EQ(RssiText(0xD3, false, R()), "RSSI: -45");
    EXPECT_EQ(RssiText(0, true, R()), "RSSI: -45 dBm");
}

} // namespace
} // namespace vnt::ieee802154soc

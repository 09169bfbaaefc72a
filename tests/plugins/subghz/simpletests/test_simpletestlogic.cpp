// The simple tests' records, register values, previews and the standard register set-up.
#include <gtest/gtest.h>

#include "plugins/subghz/core/profile/rfprofile.h"
#include "plugins/subghz/ui/simpletests/simpletestregisters.h"

using namespace vnt::simpletest;

// A record is three 32-bit words, low byte first, 12 bytes in all. RX keeps its two fields in the
// second and third words; TX uses all three, with pktFormat first, so pktFormat 3 gives 3, 0, 0, 0
// at the start.
TEST(SimpleTestRecords, RoundTripAndShortRecords)
{
    CSimpleRxSettings rx;
    rx.dataFormat = 1;
    rx.manualInit = 1;
    const auto rxBytes = rx.ToBytes();
    EXPECT_EQ(rxBytes, (vnt::io::Bytes{0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    // The reserved first word is not read.
    auto withReserved = rxBytes;
    withReserved[0] = 0x55;
    CSimpleRxSettings rxBack;
    ASSERT_TRUE(rxBack.FromBytes(withReserved.data(), withReserved.size()));
    EXPECT_EQ(rxBack, rx);
    // One byte short of the 12 is enough for a refusal.
    EXPECT_FALSE(rxBack.FromBytes(rxBytes.data(), 11));

    CSimpleTxSettings tx;
    tx.pktFormat = 3;
    tx.unmodulated = 1;
    const auto txBytes = tx.ToBytes();
    EXPECT_EQ(txBytes, (vnt::io::Bytes{3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    CSimpleTxSettings txBack;
    // 7 is a value that the record does not hold, so a refused load that still touched the field
    // would show. The 4 bytes passed next would cover pktFormat alone.
    txBack.manualInit = 7;
    EXPECT_FALSE(txBack.FromBytes(txBytes.data(), 4));
    EXPECT_EQ(txBack.manualInit, 7); // unchanged by a refused record
    ASSERT_TRUE(txBack.FromBytes(txBytes.data(), txBytes.size()));
    EXPECT_EQ(txBack, tx);
}

TEST(SimpleRxRegisters, ValuesAndPinLinesByFormatAndChip)
{
    // The order is PKTCTRL0, IOCFG2, IOCFG0, MDMCFG2, as the previews below show: format 0 gives
    // PKTCTRL0 = 0x12, IOCFG2 = 0x0B, IOCFG0 = 0x0C and MDMCFG2 = 0x00.
    EXPECT_EQ(SimpleRxRegisterValues(0), (std::array<std::uint8_t, 4>{0x12, 0x0B, 0x0C, 0}));
    EXPECT_EQ(SimpleRxRegisterValues(1), (std::array<std::uint8_t, 4>{0x32, 0x0D, 0x0D, 0}));
    EXPECT_EQ(SimpleRxRegisterValues(2), SimpleRxRegisterValues(1));

    const std::string usbSync = SimpleRxPreview(SimpleRxRegisterValues(0), 0, 0x8214, "QX8214");
    // rfind with position 0 can match only at the start, so a result of 0 means the preview begins
    // with this text. The pin lines come first, then an empty line, then the registers from
    // MDMCFG2 to IOCFG2.
    EXPECT_EQ(usbSync.rfind("[QX8214.GDO0] = [Vantrel04EB.DTEST0] = Data from QX8214 to external oscilloscope.\r\n"
                            "[QX8214.GDO2] = [Vantrel04EB.DTEST1] = Serial clock from QX8214 to external oscilloscope."
                            "\r\n\r\nMDMCFG2 = 0x00\r\n",
                            0),
              0u);
    EXPECT_NE(usbSync.find("PKTCTRL0 = 0x12\r\n"), std::string::npos);
    EXPECT_NE(usbSync.find("IOCFG0 = 0x0C\r\n   GDO0 signal selection -> GDO0_CFG[5:0]\r\n"), std::string::npos);
    EXPECT_TRUE(usbSync.ends_with("IOCFG2 = 0x0B\r\n   GDO2 signal selection -> GDO2_CFG[5:0]\r\n"));

    // Asynchronous on a part behind the probe: one pin line, no empty line.
    const std::string probeAsync = SimpleRxPreview(SimpleRxRegisterValues(1), 1, 0x8217, "QX5830");
    // The chip id chooses the pin wording, here the external port, while the name is just printed;
    // that is why id 0x8217 can go with "QX5830". The data pin is GDO0 here but GDO2 for the same
    // format on the 0x7302 below.
    EXPECT_EQ(probeAsync.rfind("[QX5830.GDO0] = [External port 2.6] = Data from QX5830 to external oscilloscope.\r\n"
                               "MDMCFG2 = 0x00\r\n",
                               0),
              0u);
    const std::string usbAsync = SimpleRxPreview(SimpleRxRegisterValues(1), 1, 0x7302, "QX7302");
    EXPECT_EQ(usbAsync.rfind("[QX7302.GDO2] = [Vantrel04EB.DTEST1] = Data from QX7302 to external oscilloscope.\r\n"
                             "\r\nMDMCFG2",
                             0),
              0u);
    const std::string probeSync = SimpleRxPreview(SimpleRxRegisterValues(0), 0, 0x8217, "QX5830");
    EXPECT_NE(probeSync.find("[QX5830.GDO2] = [External port 2.7] = Serial clock from QX5830"), std::string::npos);
}

TEST(SimpleTxRegisters, ValuesByFormatUnmodulatedAndChip)
{
    struct Case {
        int pktFormat;
        int unmodulated;
        std::uint32_t chip;
        std::array<std::uint8_t, 5> values;
    };
    // The values are PKTCTRL0, IOCFG2, IOCFG0, MDMCFG2 and DEVIATN. The packet format sits in bits
    // 4 and 5 of the first: 1, 2 and 3 give 0x12, 0x22 and 0x32. The deviation passed in, 0x47,
    // comes through unchanged unless unmodulated is set, which makes it 0x00 and MDMCFG2 0x30.
    // Chip 0x8217 has 0x2D instead of 0x0C in IOCFG0.
    const Case cases[] = {
        {1, 0, 0x7302, {0x12, 0x0B, 0x0C, 0x00, 0x47}}, {2, 0, 0x8203, {0x22, 0x0B, 0x0C, 0x00, 0x47}},
        {3, 0, 0x8214, {0x32, 0x0B, 0x0C, 0x00, 0x47}}, {1, 1, 0x8214, {0x12, 0x0B, 0x0C, 0x30, 0x00}},
        {3, 0, 0x8217, {0x32, 0x0B, 0x2D, 0x00, 0x47}},
    };
    for (const Case& c : cases) {
        CSimpleTxSettings s;
        s.pktFormat = c.pktFormat;
        s.unmodulated = c.unmodulated;
        EXPECT_EQ(SimpleTxRegisterValues(s, c.chip, 0x47), c.values) << c.pktFormat << " " << c.unmodulated;
    }
}

TEST(SimpleTxRegisters, PreviewLinesFollowTheFormat)
{
    CSimpleTxSettings s;
    s.pktFormat = 2; // random: no pin lines
    EXPECT_EQ(SimpleTxPreview(SimpleTxRegisterValues(s, 0x8214, 0x35), s, 0x8214, "QX8214")
                  .rfind("\r\nMDMCFG2 = 0x00\r\n", 0),
              0u);

    s.pktFormat = 3; // asynchronous: only the GDO0 line
    const std::string async = SimpleTxPreview(SimpleTxRegisterValues(s, 0x8214, 0x35), s, 0x8214, "QX8214");
    EXPECT_EQ(async.rfind("[QX8214.GDO0] = [Vantrel04EB.DTEST0] = Data from function generator into QX8214\r\n\r\n", 0),
              0u);
    // The bracket belongs to the search text: "GDO2 signal selection" in the register part must
    // not count as a pin line.
    EXPECT_EQ(async.find("GDO2] ="), std::string::npos);
    // DEVIATN is listed for an unmodulated signal, as the end of the last preview shows, and is
    // left out here, where the signal is modulated.
    EXPECT_EQ(async.find("DEVIATN"), std::string::npos);

    s.pktFormat = 1;
    s.unmodulated = 1;
    const std::string plain = SimpleTxPreview(SimpleTxRegisterValues(s, 0x8217, 0x35), s, 0x8217, "QX5830");
    EXPECT_NE(plain.find("[QX5830.GDO2] = [External port 2.7] = Serial clock from QX5830 to external scope.\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(plain.find("MDMCFG2 = 0x30\r\n   Sync mode -> SYNC_MODE[2:0]\r\n   Modulation -> MOD_FORMAT[2:0]\r\n"),
              std::string::npos);
    EXPECT_TRUE(plain.ends_with("DEVIATN = 0x00\r\n   Frequency dev. (exponent) -> DEVIATN_E\r\n"
                                "   Frequency dev. (mantissa) -> DEVIATN_M\r\n"));
}

TEST(StandardSetup, OrderAndOptionalRegisters)
{
    std::uint8_t block[vnt::rf::reg::kCount];
    // The value gives away the index it came from: index 3 holds 0x83, so a wrong pairing of value
    // and address shows up in the expected list.
    for (int i = 0; i < vnt::rf::reg::kCount; ++i)
        block[i] = static_cast<std::uint8_t>(0x80 + i);
    // Runs parallel to block: entry i is the address for block[i]. Index 0 pairs 0x0D with 0x80,
    // and the last, index 28, pairs 0x03 with 0x9C.
    const std::uint8_t addresses[vnt::rf::reg::kCount] = {0x0D, 0x0E, 0x0F, 0x0B, 0x0C, 0x10, 0x11, 0x12, 0x13, 0x14,
                                                          0x0A, 0x15, 0x21, 0x22, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D,
                                                          0x23, 0x24, 0x25, 0x26, 0x29, 0x2C, 0x2D, 0x2E, 0x03};
    StandardSetup setup;
    // These three replace the block's values at their usual places in the order. Address 0x12 has
    // index 7, so it would get 0x87 from the block but must be written as 0xA2.
    setup.mdmcfg2 = 0xA2;
    setup.mdmcfg1 = 0xA1;
    setup.deviatn = 0xA0;
    setup.ownRegisters = {{0x08, 0x12}, {0x02, 0x0C}, {0x00, 0x0B}};
    setup.fscal1 = true;
    const RegisterWrites all = StandardSetupWrites(block, addresses, setup);
    // The order counts as well as the content, and it is not the block's order: 0x0B and 0x0C go
    // before 0x0D. The test's own registers stand between 0x22 and 0x18, in the order given. That
    // makes 28 block registers without 0x03, plus 3 own ones.
    const RegisterWrites expected = {
        {0x0B, 0x83}, {0x0C, 0x84}, {0x0D, 0x80}, {0x0E, 0x81}, {0x0F, 0x82}, {0x10, 0x85}, {0x11, 0x86}, {0x12, 0xA2},
        {0x13, 0xA1}, {0x14, 0x89}, {0x0A, 0x8A}, {0x15, 0xA0}, {0x21, 0x8C}, {0x22, 0x8D}, {0x08, 0x12}, {0x02, 0x0C},
        {0x00, 0x0B}, {0x18, 0x8E}, {0x19, 0x8F}, {0x1A, 0x90}, {0x1B, 0x91}, {0x1C, 0x92}, {0x1D, 0x93}, {0x23, 0x94},
        {0x24, 0x95}, {0x25, 0x96}, {0x26, 0x97}, {0x29, 0x98}, {0x2C, 0x99}, {0x2D, 0x9A}, {0x2E, 0x9B}};
    EXPECT_EQ(all, expected);

    setup.fscal1 = false;
    setup.fifothr = true;
    const RegisterWrites other = StandardSetupWrites(block, addresses, setup);
    // Dropping 0x25 and adding 0x03 cancel out, so the count stays at 31. The added register goes
    // to the end, not to the place of the dropped one.
    ASSERT_EQ(other.size(), expected.size());
    EXPECT_EQ(std::count_if(other.begin(), other.end(), [](auto w) { return w.first == 0x25; }), 0);
    EXPECT_EQ(other.back(), (std::pair<std::uint8_t, std::uint8_t>{0x03, 0x9C}));

    EXPECT_TRUE(SimpleTestWritesFifothr(0x8214));
    EXPECT_TRUE(SimpleTestWritesFifothr(0x8209));
    EXPECT_TRUE(SimpleTestWritesFifothr(0x8217));
    EXPECT_FALSE(SimpleTestWritesFifothr(0x7302));
    EXPECT_FALSE(SimpleTestWritesFifothr(0x8203));
}

// The transmitters' test panels' own registers, previews and start calibration.
#include <gtest/gtest.h>

#include "plugins/transmitter/core/panels/txpanelregisters.h"

using namespace vnt::transmitter;

TEST(TxPanels, SimpleTxRegistersAndPreview)
{
    // One row for each kind of transmission, with the register values it must give and the pin
    // notes the preview must open with.
    struct Case {
        // Lands in the upper digit of PKTCTRL0 above a constant 2: format 1 gives 0x12, 2 gives
        // 0x22 and 3 gives 0x32.
        int format;
        bool unmodulated;
        std::uint32_t chip;
        // PKTCTRL0, IOCFG0, IOCFG1, MDMCFG2 bits, DEVIATN. A carrier sets the fourth to 0x30 and
        // clears the fifth.
        std::array<std::uint8_t, 5> values;
        bool dataPin;
        bool clockPin;
    };
    const Case cases[] = {
        {2, false, 0x7372, {0x22, 0x2E, 0x0B, 0x00, 0x44}, false, false}, // random: no pin note
        {1, false, 0x8255, {0x12, 0x2E, 0x0B, 0x00, 0x44}, true, true},   // synchronous: data and clock
        {3, true, 0x8257, {0x32, 0x2E, 0x0B, 0x30, 0x00}, true, false},   // carrier: no deviation
    };
    for (const Case& c : cases) {
        // Every row passes the deviation 0x44, so the zero in the carrier row comes from the
        // unmodulated flag.
        const auto v = SimpleTxRegisters(c.format, c.unmodulated, 0x44);
        EXPECT_EQ(v, c.values) << c.format;
        const std::string text = SimpleTxPreview(v, c.format, c.unmodulated, c.chip);
        // The chip number is written in hex digits, so it cannot be printed directly: 0x7372 would
        // come out as 29554.
        const std::string chip = "QX" + std::to_string(c.chip == 0x7372 ? 7372 : c.chip == 0x8255 ? 8255 : 8257);
        // The data pin note has to be the very first text when it is there, whereas the clock note
        // may follow anywhere.
        EXPECT_EQ(text.find("[" + chip + ".GDO0] = [Vantrel04EB.DTEST0] = Data from function generator into " + chip +
                            "\r\n") == 0,
                  c.dataPin);
        EXPECT_EQ(text.find("[" + chip + ".GDO1] = [Vantrel04EB.P16] = Serial clock from " + chip) != std::string::npos,
                  c.clockPin);
        EXPECT_NE(text.find("IOCFG1 = 0x0B\r\n   GDO1 signal selection -> GDO1_CFG[5:0]\r\n"), std::string::npos);
        // Deviation and modulation are mentioned only when the carrier overrides them; otherwise
        // they stay as the Normal View has them.
        EXPECT_EQ(text.find("DEVIATN = 0x00") != std::string::npos, c.unmodulated);
        EXPECT_EQ(text.find("Modulation -> MOD_FORMAT") != std::string::npos, c.unmodulated);
    }
    // Only the first three values are written as registers of their own, in this order. The
    // MDMCFG2 bits and the deviation reach the standard set-up separately.
    EXPECT_EQ(SimpleTxOwnRegisters(SimpleTxRegisters(1, false, 0)),
              (RegisterWrites{{0x08, 0x12}, {0x02, 0x2E}, {0x01, 0x0B}}));
}

TEST(TxPanels, PacketTxRegistersAndPreview)
{
    // "  4 bytes", "32 bits", variable length, CRC on, FEC off.
    const auto v = PacketTxRegisters(2, 1, 1, 0, 1);
    // Preamble index 2 becomes 0x20, sync index 1 becomes 3, and variable length with CRC gives
    // 0x01 + 0x04 = 0x05.
    EXPECT_EQ(v, (std::array<std::uint8_t, 5>{0x03, 0x20, 0x05, 0x06, 0xFF}));
    // The other extreme: preamble index 7 gives 0x70 and FEC adds 0x80, together 0xF0. IOCFG0 and
    // PKTLEN do not depend on the arguments.
    EXPECT_EQ(PacketTxRegisters(7, 0, 0, 1, 0), (std::array<std::uint8_t, 5>{0x02, 0xF0, 0x00, 0x06, 0xFF}));
    EXPECT_EQ(PacketTxPreview(v),
              "MDMCFG1 = 0x20\r\n   Preamble count -> NUM_PREAMBLE[2:0]\r\n   Forward Error Correction -> FEC_EN\r\n"
              "MDMCFG2 = 0x03\r\n   Sync mode -> SYNC_MODE[2:0]\r\n"
              "PKTCTRL0 = 0x05\r\n   Packetformat -> PKT_FORMAT[1:0]\r\n   CRC operation -> CRC_EN\r\n       Forced to "
              "1 by FW.\r\n   Packet config. -> LENGTH_CONFIG[1:0]\r\n       Forced to 1 by FW.\r\n"
              "IOCFG0 = 0x06\r\n   GDO0 signal selection -> GDO0_CFG[5:0]\r\n       Forced to 6 by FW.\r\n");
    // The two MDMCFG values are left out because they are only bits to merge into the block, and
    // writing them whole would lose the rest of those registers.
    EXPECT_EQ(PacketTxOwnRegisters(v), (RegisterWrites{{0x08, 0x05}, {0x02, 0x06}, {0x06, 0xFF}}));
}

TEST(TxPanels, CalibrationAtStart)
{
    // The result depends on chip, revision and test together: on 0x7372 the test decides, on
    // 0x8255 the revision does, and revision 1 of 0x8257 needs nothing.
    struct Case {
        std::uint32_t chip;
        int revision;
        bool simple;
        StartCalibration expected;
    };
    const Case cases[] = {
        {0x7372, 2, true, StartCalibration::ScalTwice},   {0x7372, 2, false, StartCalibration::None},
        {0x8255, 1, true, StartCalibration::Synthesizer}, {0x8255, 1, false, StartCalibration::Synthesizer},
        {0x8255, 2, true, StartCalibration::None},        {0x8257, 1, true, StartCalibration::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalibrationAtStart(c.chip, c.revision, c.simple), c.expected) << std::hex << c.chip << c.revision;
}

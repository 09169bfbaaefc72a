// What the transmitter plug-in hands the code export library, in a calculation window and with a
// board.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "plugins/subghz/core/calc/rfcalc.h"
#include "plugins/transmitter/core/codeexport/txexportcontent.h"
#include "plugins/transmitter/core/profile/txprofiles.h"
#include "plugins/transmitter/core/regtable/regtable.h"
#include "plugins/transmitter/core/settings/txsettings.h"

namespace {

using vnt::transmitter::BuildTxCodeExport;
using vnt::transmitter::TxCodeExportSources;

// A calculation window's sources for a chip's defaults.
struct Window {
    // The calculation must run before the sources are filled, since the frequency, power band and
    // register block all come from its state.
    explicit Window(std::uint32_t chip, int revision)
    {
        const auto& profile = *vnt::transmitter::GetTransmitterProfile(chip);
        s.profile = &profile;
        s.table = vnt::transmitter::kRegisterTable;
        s.settings = vnt::transmitter::DefaultTxNormalViewSettings(profile, revision);
        state.block = vnt::transmitter::MakeInitialRegisterBlock(profile);
        vnt::rf::CalculateRegisters(s.settings, profile, true, state);
        // The summary and registers should describe the same signal, so the entered frequency
        // gives way to the one the registers really produce.
        s.settings.rfFrequency = state.actual.rfFrequency;
        s.powerBand = state.powerBand;
        s.normalViewBlock = state.block.value;
        s.simpleTxList = simple;
        s.packetTxList = packet;
    }
    vnt::rf::RfCalcState state;
    // In order: PKTCTRL0, IOCFG0, IOCFG1, the MDMCFG2 bits and DEVIATN, as SimpleTxRegisters
    // returns them.
    std::array<std::uint8_t, 5> simple = {0x12, 0x2E, 0x0B, 0x00, 0x44};
    // In order: MDMCFG2 bits, MDMCFG1 bits, PKTCTRL0, IOCFG0 and PKTLEN. The values differ from
    // the simple TX ones, so an exported value shows which panel it came from.
    std::array<std::uint8_t, 5> packet = {0x03, 0x20, 0x05, 0x06, 0xFF};
    // Starts out complete and exportable; each test then changes single members to reach its case.
    TxCodeExportSources s;
};

TEST(TxExport, CalculationWindow)
{
    Window w(0x7372, 2);
    const auto out = BuildTxCodeExport(w.s);
    ASSERT_TRUE(out.has_value());
    // 29 registers of the Normal View plus five of the selected test, which take indexes 29 to 33.
    ASSERT_EQ(out->registers.size(), 34u);
    EXPECT_EQ(out->chipType, "7372");
    EXPECT_EQ(out->registers[0].name, "FSCTRL1");
    EXPECT_EQ(out->registers[1].name, "FSCTRL0");
    EXPECT_EQ(out->registers[1].help, "Only for compatibility with QXxx0x.");
    EXPECT_EQ(out->registers[1].value, 0u);
    EXPECT_EQ(out->registers[12].name, "FREND1");
    EXPECT_EQ(out->registers[12].help, "Only for compatibility with QXxx0x");
    EXPECT_EQ(out->registers[2].name, "FREQ2");
    EXPECT_EQ(out->registers[2].value, 0x5Du);
    EXPECT_EQ(out->registers[28].name, "FIFOTHR");
    EXPECT_EQ(out->registers[28].value, 0x07u);
    // Packet TX tab: IOCFG0D, PKTCTRL1, PKTCTRL0, ADDR, PKTLEN from the packet TX panel.
    EXPECT_EQ(out->registers[29].name, "IOCFG0D");
    EXPECT_EQ(out->registers[29].value, 0x06u);
    EXPECT_EQ(out->registers[31].value, 0x05u);
    EXPECT_EQ(out->registers[33].name, "PKTLEN");
    EXPECT_EQ(out->registers[33].value, 0xFFu);
    // Only the beginning is compared, so later lines of the summary are free to vary with the test
    // tab.
    EXPECT_EQ(out->summary.rfind("Brelund\r\nProduct = QX7372\r\nChip version = D (VERSION = 0x02)\r\n"
                                 "Crystal accuracy = 10 ppm\r\nX-tal frequency = 26 MHz\r\nRF output power = 0 dBm\r\n"
                                 "Deviation = 38 kHz\r\n",
                                 0),
              0u)
        << out->summary;
    // The 3 is the low part of the packet panel's first value, 0x03.
    EXPECT_NE(out->summary.find("\r\nSync mode = (3) 30/32 sync word bits detected\r\n"), std::string::npos);
    EXPECT_NE(out->summary.find("\r\nGDO1 signal selection = (11) Serial Clock"), std::string::npos);
}

TEST(TxExport, TabsAndSummaryVariants)
{
    Window other(0x8255, 4);
    // Neither test tab: the five test registers drop out, leaving 29, and the empty panel lists do
    // not prevent the export because nothing is taken from them.
    other.s.settings.testTab = 2;
    other.s.simpleTxList = {};
    other.s.packetTxList = {};
    auto out = BuildTxCodeExport(other.s);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->registers.size(), 29u);
    EXPECT_EQ(out->summary.find("Sync mode"), std::string::npos);

    Window simple(0x8257, 0);
    simple.s.settings.testTab = vnt::transmitter::TX_TAB_SIMPLE;
    simple.s.unmodulated = true;
    out = BuildTxCodeExport(simple.s);
    ASSERT_TRUE(out.has_value());
    // On the simple TX tab the same places are filled from the other panel: index 29 from
    // simple[1] and index 31 from simple[0].
    EXPECT_EQ(out->registers[29].value, 0x2Eu);
    EXPECT_EQ(out->registers[31].value, 0x12u);
    EXPECT_EQ(out->registers[33].value, 0xFFu); // PKTLEN from the packet TX panel
    EXPECT_NE(out->summary.find("Chip version = A (VERSION = 0x40)"), std::string::npos);
    // The unmodulated carrier overrides the deviation in the settings, which is still the default
    // 5.2 kHz.
    EXPECT_NE(out->summary.find("\r\nDeviation = 0 kHz\r\n"), std::string::npos);
    // The format is the upper digit of PKTCTRL0: 0x12 gives 1.
    EXPECT_NE(out->summary.find("Format of RX/TX data = (1) Serial Synchronous mode"), std::string::npos);

    // The revision list of this chip ends at 2, so revision 3 has no name and the summary says
    // Unknown instead of failing.
    Window msk(0x7372, 3);
    msk.s.settings.modulation = 7;
    out = BuildTxCodeExport(msk.s);
    ASSERT_TRUE(out.has_value());
    EXPECT_NE(out->summary.find("Chip version = Unknown\r\n"), std::string::npos);
    // With MSK a phase line stands directly before the data rate; its 1 is the default mskPhase.
    EXPECT_NE(out->summary.find("\r\nPhase = 1\r\nDatarate = "), std::string::npos);
    EXPECT_NE(out->summary.find("Modulation = (7) MSK"), std::string::npos);
}

// A refusal is an empty optional, never a shortened register list. Apart from the one source taken
// away, these windows equal the one that exports 34 registers.
TEST(TxExport, StaleOrFailedValuesAreNotHandedOver)
{
    Window failed(0x7372, 2);
    failed.s.normalViewBlock = {}; // the settings check withdrew the block
    EXPECT_FALSE(BuildTxCodeExport(failed.s).has_value());
    Window invalid(0x7372, 2);
    invalid.s.packetTxList = {}; // the packet TX panel's input is invalid
    EXPECT_FALSE(BuildTxCodeExport(invalid.s).has_value());
    invalid.s.settings.testTab = vnt::transmitter::TX_TAB_SIMPLE; // its PKTLEN is needed there too
    EXPECT_FALSE(BuildTxCodeExport(invalid.s).has_value());
}

TEST(TxExport, BoardWindowTakesTheChipsValues)
{
    Window w(0x8255, 4);
    // Indexed by register address, with each entry holding its own address, so an exported value
    // names the register it was read from.
    std::array<std::uint32_t, 256> chip{};
    for (std::size_t a = 0; a < chip.size(); ++a) {
        chip[a] = static_cast<std::uint32_t>(a);
    }
    chip[0x12] = 0x02;
    // 0xA2 is 1010 0010 in binary: bit 7 turns FEC on and bits 6 to 4 hold preamble index 2, which
    // the summary shows as 4 bytes.
    chip[0x13] = 0xA2;
    w.s.readValues = chip.data();
    // The same empty block makes a calculation window refuse; with values read from the chip it is
    // not needed.
    w.s.normalViewBlock = {};
    w.s.settings.testTab = 5;
    const auto out = BuildTxCodeExport(w.s);
    ASSERT_TRUE(out.has_value());
    ASSERT_EQ(out->registers.size(), 34u);
    EXPECT_EQ(out->registers[2].value, 0x0Du);
    EXPECT_EQ(out->registers[0].value, 0u); // placeholders stay 0
    // Both panel lists hold something else for IOCFG0D, 0x06 and 0x2E, so 0x02 can only be the
    // chip's own value. Likewise PKTLEN is 0x06 here and not the panel's 0xFF.
    EXPECT_EQ(out->registers[29].value, 0x02u);
    EXPECT_EQ(out->registers[33].value, 0x06u);
    EXPECT_NE(out->summary.find("Sync mode = (2) 16/16 sync word bits detected"), std::string::npos);
    EXPECT_NE(out->summary.find("Forward Error Correction = (1) FEC enabled"), std::string::npos);
    EXPECT_NE(out->summary.find("Preamble count = (2)  4 bytes"), std::string::npos);
    EXPECT_NE(out->summary.find("Packetlength = 6\r\n"), std::string::npos);
}

} // namespace

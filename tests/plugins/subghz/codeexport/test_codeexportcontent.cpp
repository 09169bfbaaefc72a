// What the reference plug-in hands the code export library: registers, values, summary, chip type.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "framework/regdesc/regdesc.h"
#include "plugins/reference/core/regtable/regtable.h"
#include "plugins/subghz/core/profile/rfprofile.h"
#include "plugins/subghz/ui/codeexport/codeexportcontent.h"

using namespace vnt::pluginexport;

namespace {

// These number the panels, in the order of the test tabs: tab 2 is packet RX, as PRX is 2. They
// index both the fixture's lists and panelLists in the sources.
enum { SRX, STX, PRX, PTX, PER };

// Holds the data that the sources refer to. The sources keep a pointer into this object's own
// table, so a copied fixture would still refer to the first one; each test builds its own.
struct Fixture {
    vnt::RegisterTable table{vnt::reference::kRegisterTable};
    std::array<std::uint8_t, 29> block{};
    std::array<std::vector<std::uint8_t>, 5> lists;
    CodeExportSources sources;

    explicit Fixture(std::uint32_t chipId = 0x7302, const char* chipName = "QX7302")
    {
        PatchRegisterTableForChip(table.data(), chipId);
        // Each byte names its place in the block: index 3 holds 0x83, so a value taken from the
        // wrong place shows at once.
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<std::uint8_t>(0x80 + i);
        // Packet RX: sync 3, preamble 2 without FEC, append status + autoflush + address check 1,
        // variable length with CRC, GDO0 6, GDO2 7, address 42, length 61.
        lists[PRX] = {0x03, 0x20, 0x0D, 0x05, 0x06, 0x07, 42, 61};
        // Byte 1 differs from packet RX's on purpose of the check below: 0x40 here gives preamble
        // count 4 and 0x20 there would give 2, so the summary tells which panel was asked. The
        // lengths, 20 and 61, differ as well.
        lists[PTX] = {0x01, 0x40, 0x04, 0x45, 0x06, 0x07, 20};
        // In the simple lists byte 0 goes to PKTCTRL0, byte 1 to IOCFG2 and byte 2 to IOCFG0.
        lists[SRX] = {0x12, 0x0B, 0x0C, 0x00};
        lists[STX] = {0x12, 0x0B, 0x0C, 0x00, 0x00};
        lists[PER] = {0x02, 0x30, 0x04, 0x05, 61, 0x30, 0x18, 0x06, 0xFF};

        sources.chipId = chipId;
        sources.chipName = chipName;
        sources.table = table.data();
        sources.profile = vnt::rf::GetReferenceProfile(chipId);
        CNormalViewSettings& s = sources.settings;
        s.xtalAccuracy = 10;
        s.xtalFrequency = 26.0;
        s.rfFrequency = 2433.0;
        s.deviation = 38.085938;
        s.channelSpacing = 199.951172;
        s.dataRate = 2.398968;
        s.outputPower = 16; // "0" dBm in the QX7302's list
        s.rxFilterBandwidth = 203.125;
        s.testTab = 2;
        s.preset = 0; // a sensitivity row
        s.revision = 3;
        Bind();
    }

    // Call this again after clearing, resizing or replacing a list, so that the sources take up
    // its new contents and length. Changes to the settings need no call.
    void Bind()
    {
        sources.normalViewBlock = block;
        for (std::size_t p = 0; p < lists.size(); ++p)
            sources.panelLists[p] = lists[p];
    }
};

// The text has no line break at its end, since the lines of a test are appended with a leading
// one. Deviation is shown rounded, 38.085938 as 38, while the data rate keeps six decimals.
const char* const kMainSummary = "Brelund\r\nProduct = QX7302\r\nChip version = E   (VERSION = 0x03)\r\n"
                                 "Crystal accuracy = 10 ppm\r\nX-tal frequency = 26 MHz\r\nRF output power = 0 dBm\r\n"
                                 "RX filterbandwidth = 203.125000 kHz\r\nDeviation = 38 kHz\r\n"
                                 "Datarate = 2.398968 kBaud\r\nModulation = (0) 2-FSK\r\n"
                                 "Manchester enable = (0) Manchester disabled\r\nRF Frequency = 2433.000000 MHz\r\n"
                                 "Channel spacing = 199.951172 kHz\r\nChannel number = 0\r\nOptimization = Sensitivity";

} // namespace

TEST(CodeExportContent, CalculationWindowWithPacketRxExportsThe35RegistersAndTheFullSummary)
{
    Fixture f;
    const auto out = BuildCodeExport(f.sources);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->chipType, "7302");

    // The first 29 names come from the Normal View's block and the last six from the test panels.
    const char* names[] = {"FSCTRL1", "FSCTRL0", "FREQ2",   "FREQ1",    "FREQ0",    "MDMCFG4",  "MDMCFG3",
                           "MDMCFG2", "MDMCFG1", "MDMCFG0", "CHANNR",   "DEVIATN",  "FREND1",   "FREND0",
                           "MCSM0",   "FOCCFG",  "BSCFG",   "AGCCTRL2", "AGCCTRL1", "AGCCTRL0", "FSCAL3",
                           "FSCAL2",  "FSCAL1",  "FSCAL0",  "FSTEST",   "TEST2",    "TEST1",    "TEST0",
                           "FIFOTHR", "IOCFG2",  "IOCFG0D", "PKTCTRL1", "PKTCTRL0", "ADDR",     "PKTLEN"};
    // Block indexes of the Normal View's registers in export order (the block is FREQ2 first).
    const int blockIndex[] = {3,  4,  0,  1,  2,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                              15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
    // Taken from the packet RX list by bytes 5, 4, 2, 3, 6 and 7, in the export order IOCFG2 to
    // PKTLEN.
    const std::uint32_t testValues[] = {0x07, 0x06, 0x0D, 0x05, 42, 61};
    ASSERT_EQ(out->registers.size(), 35u);
    for (std::size_t i = 0; i < 35; ++i) {
        const ExportedRegister& r = out->registers[i];
        EXPECT_EQ(r.name, names[i]) << i;
        EXPECT_EQ(r.help, GetRegisterHelp(f.table.data(), static_cast<std::uint8_t>(r.address))) << i;
        // For i = 0 the block index is 3, so FSCTRL1 must be 0x83; for i = 29 the value is
        // testValues[0], 0x07.
        EXPECT_EQ(r.value, i < 29 ? 0x80u + static_cast<std::uint32_t>(blockIndex[i]) : testValues[i - 29]) << names[i];
    }
    // The help text above is looked up by the exported address itself, so the addresses of the
    // first and last entries are also pinned to fixed numbers.
    EXPECT_EQ(out->registers[0].address, 0x0Bu);
    EXPECT_EQ(out->registers[34].address, 0x06u);

    // The whole text is compared, so the order of the lines and their breaks count as well as the
    // values.
    EXPECT_EQ(out->summary,
              std::string(kMainSummary) +
                  "\r\nSync mode = (3) 30/32 sync word bits detected"
                  "\r\nFormat of RX/TX data = (0) Normal mode, use FIFOs for RX and TX"
                  "\r\nCRC operation = (1) CRC calculation in TX and CRC check in RX enabled"
                  "\r\nForward Error Correction = (0) FEC disabled"
                  "\r\nLength configuration = (1) Variable length packets, packet length configured by the first "
                  "received byte after sync word."
                  "\r\nPacketlength = 61"
                  "\r\nPreamble count = (4)  8 bytes" // from the packet TX panel
                  "\r\nAppend status = 1"
                  "\r\nAddress check = (1) Address check, no broadcast"
                  "\r\nFIFO autoflush = 1"
                  "\r\nDevice address = 42"
                  "\r\nGDO0 signal selection = ( 6) Asserts when sync word has been sent / received, and de-asserts "
                  "at the end of the packet"
                  "\r\nGDO2 signal selection = ( 7) Asserts when a packet has been received with OK CRC");
}

TEST(CodeExportContent, NoTestSelectedExportsTheNormalViewOnly)
{
    Fixture f;
    // -1 stands for no selected test: the six test registers and the summary lines of the test
    // both drop out.
    f.sources.settings.testTab = -1;
    f.lists = {}; // no panel is asked
    f.Bind();
    const auto out = BuildCodeExport(f.sources);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->registers.size(), 29u);
    EXPECT_EQ(out->registers.back().name, "FIFOTHR");
    EXPECT_EQ(out->summary, kMainSummary);
}

TEST(CodeExportContent, TestRegistersComeFromThePanelsOfTheSelectedTest)
{
    Fixture f;
    // Every panel's byte n is (panel + 1) * 0x10 + n, so each value names its source.
    for (int p = 0; p < 5; ++p)
        for (std::size_t n = 0; n < f.lists[static_cast<std::size_t>(p)].size(); ++n)
            f.lists[static_cast<std::size_t>(p)][n] = static_cast<std::uint8_t>((p + 1) * 0x10 + n);
    f.Bind();
    auto v = [](int panel, int byte) { return static_cast<std::uint32_t>((panel + 1) * 0x10 + byte); };
    // IOCFG2, IOCFG0, PKTCTRL1, PKTCTRL0, ADDR, PKTLEN by test tab.
    const std::uint32_t expected[5][6] = {
        {v(SRX, 1), v(SRX, 2), v(PRX, 2), v(SRX, 0), v(PRX, 6), v(PRX, 7)},
        {v(STX, 1), v(STX, 2), v(PTX, 2), v(STX, 0), v(PRX, 6), v(PRX, 7)},
        {v(PRX, 5), v(PRX, 4), v(PRX, 2), v(PRX, 3), v(PRX, 6), v(PRX, 7)},
        {v(PTX, 5), v(PTX, 4), v(PTX, 2), v(PTX, 3), v(PRX, 6), v(PTX, 6)},
        {v(PRX, 5), v(PRX, 4), v(PER, 2), v(PER, 3), v(PRX, 6), v(PER, 4)},
    };
    for (int tab = 0; tab < 5; ++tab) {
        // Only the tab changes between passes; the lists stay as bound.
        f.sources.settings.testTab = tab;
        const auto out = BuildCodeExport(f.sources);
        ASSERT_TRUE(out) << tab;
        ASSERT_EQ(out->registers.size(), 35u);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(out->registers[29 + static_cast<std::size_t>(i)].value, expected[tab][i])
                << "tab " << tab << " register " << out->registers[29 + static_cast<std::size_t>(i)].name;
    }
}

TEST(CodeExportContent, APanelWithoutValuesRefusesTheExportOnlyWhenItIsNeeded)
{
    Fixture f;
    f.lists[PTX].clear(); // invalid packet TX input
    f.Bind();
    // The packet TX test takes five of its six registers from the list just emptied, so there is
    // nothing to export.
    f.sources.settings.testTab = 3;
    EXPECT_FALSE(BuildCodeExport(f.sources));
    f.sources.settings.testTab = 2; // the preamble item still comes from packet TX
    EXPECT_FALSE(BuildCodeExport(f.sources));
    f.sources.settings.testTab = 4;
    EXPECT_TRUE(BuildCodeExport(f.sources)) << "the PER test does not take packet TX values";

    Fixture g;
    // Four entries leave bytes 0 to 3, but the PER test takes PKTLEN from byte 4. A list that is
    // present but short is refused like an empty one.
    g.lists[PER].resize(4); // a list too short for the bytes taken from it
    g.Bind();
    g.sources.settings.testTab = 4;
    EXPECT_FALSE(BuildCodeExport(g.sources));

    Fixture h;
    h.sources.normalViewBlock = {};
    // With no test selected the panels are not needed, so the missing block alone causes the
    // refusal.
    h.sources.settings.testTab = -1;
    EXPECT_FALSE(BuildCodeExport(h.sources)) << "no Normal View block";
}

TEST(CodeExportContent, BoardWindowExportsTheValuesReadBackWhateverTheTest)
{
    Fixture f;
    std::array<std::uint32_t, 256> read{};
    for (std::size_t a = 0; a < read.size(); ++a)
        read[a] = static_cast<std::uint32_t>(a ^ 0x5A);
    // The pattern would give 0x48 here; a fixed value makes the sync mode line predictable.
    read[0x12] = 0x02; // sync mode 2
    read[0x06] = 33;
    // Setting readValues switches the source of the values. The block, the lists and the tab are
    // emptied below, yet all 35 registers come out, against 29 for a calculation window with no
    // test selected.
    f.sources.readValues = read.data();
    f.lists = {};
    f.sources.normalViewBlock = {};
    f.sources.settings.testTab = -1;
    const auto out = BuildCodeExport(f.sources);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->registers.size(), 35u);
    for (const ExportedRegister& r : out->registers)
        EXPECT_EQ(r.value, read[r.address]) << r.name;
    // The line breaks on both sides make the search match a whole line, not the start of a longer
    // one.
    EXPECT_NE(out->summary.find("\r\nSync mode = (2) 16/16 sync word bits detected\r\n"), std::string::npos);
    EXPECT_NE(out->summary.find("\r\nPacketlength = 33\r\n"), std::string::npos);
}

TEST(CodeExportContent, SummaryLinesFollowModulationTestAndChip)
{
    // One line of the summary is checked for each case; expected is searched for in the text, so
    // the other lines are free to differ.
    struct Case {
        const char* name;
        std::uint32_t chipId;
        int modulation;
        int testTab;
        bool unmodulated;
        double dataRate;
        int revision;
        int outputPower;
        const char* expected;
    };
    // outputPower is a position in the chip's list, not a power: on the QX7302, 16 reads 0 dBm and
    // 1 reads -30 dBm, while 40 lies outside the list and falls back to 0. An unknown revision
    // leaves its text empty instead.
    const Case cases[] = {
        {"MSK shows the phase", 0x7302, 7, 3, false, 2.4, 3, 16, "\r\nPhase = 5\r\n"},
        {"MSK unmodulated", 0x7302, 7, 1, true, 2.4, 3, 16, "\r\nPhase = 0\r\n"},
        {"2-FSK unmodulated", 0x7302, 0, 1, true, 2.4, 3, 16, "\r\nDeviation = 0 kHz\r\n"},
        {"unmodulated box off the simple TX tab", 0x7302, 0, 3, true, 2.4, 3, 16, "\r\nDeviation = 38 kHz\r\n"},
        {"MSK text", 0x7302, 7, 3, false, 2.4, 3, 16, "\r\nModulation = (7) MSK\r\n"},
        {"QX7302 optimisation at any rate", 0x7302, 0, 2, false, 100.0, 3, 16, "\r\nOptimization = Sensitivity"},
        {"other chip far from 250 kBaud", 0x8203, 0, 2, false, 100.0, 3, 2, "\r\nOptimization = -"},
        {"other chip at 250 kBaud", 0x8203, 0, 2, false, 250.5, 3, 2, "\r\nOptimization = Sensitivity"},
        {"revision not in the list", 0x7302, 0, 2, false, 2.4, 0, 16, "\r\nChip version = \r\n"},
        {"output power not in the list", 0x7302, 0, 2, false, 2.4, 3, 40, "\r\nRF output power = 0 dBm\r\n"},
        {"negative output power text", 0x7302, 0, 2, false, 2.4, 3, 1, "\r\nRF output power = -30 dBm\r\n"},
    };
    for (const Case& c : cases) {
        // The profile and the patched table depend on the chip, so each case starts with a new
        // fixture.
        Fixture f(c.chipId, "QX");
        CNormalViewSettings& s = f.sources.settings;
        s.modulation = c.modulation;
        // Set for every case, though it shows only with MSK; the unmodulated MSK case must print 0
        // in spite of it.
        s.mskPhase = 5;
        s.testTab = c.testTab;
        s.dataRate = c.dataRate;
        s.revision = c.revision;
        s.outputPower = c.outputPower;
        f.sources.unmodulated = c.unmodulated;
        const auto out = BuildCodeExport(f.sources);
        ASSERT_TRUE(out) << c.name;
        EXPECT_NE(out->summary.find(c.expected), std::string::npos) << c.name << "\n" << out->summary;
    }
}

TEST(CodeExportContent, ChipTypeIsTheShortNameWithoutItsPrefix)
{
    EXPECT_EQ(CodeExportChipType(0x7302), "7302");
    EXPECT_EQ(CodeExportChipType(0x8214), "8214");
    // The type follows the chip's name, not the digits of its id: 0x8209 gives 8203E and 0x8217
    // gives 583.
    EXPECT_EQ(CodeExportChipType(0x8209), "8203E");
    EXPECT_EQ(CodeExportChipType(0x8217), "583");
}

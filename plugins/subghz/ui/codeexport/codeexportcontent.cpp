/*
 * Gathers the content of a code export: a register list with names, help texts, addresses and
 * values, and a text summary of the settings. BuildCodeExport takes register values either from
 * the address-indexed readValues array or, without one, from the computed Normal View block and
 * the test panels' lists. In the second case the selected test tab picks, through the source
 * tables, the panel that supplies each value, and PanelValue finds the byte by that panel's
 * layout. A required register without a value makes the whole export fail instead of leaving a
 * gap.
 */
#include "plugins/subghz/ui/codeexport/codeexportcontent.h"

#include <cstring>

#include "framework/chipnames.h"
#include "platform/fileio.h"
#include "plugins/subghz/core/power/outputpowertable.h"
#include "plugins/subghz/core/presets/presets.h"

namespace vnt::pluginexport {

namespace {

// These numbers are at once the record's testTab values, the row indexes of the source tables and
// the row indexes of kPanelListLayout, so none can be reordered alone.
enum : int { SIMPLE_RX, SIMPLE_TX, PACKET_RX, PACKET_TX, PER_TEST };

constexpr std::uint8_t IOCFG2 = 0x00, IOCFG0 = 0x02, PKTLEN = 0x06, PKTCTRL1 = 0x07, PKTCTRL0 = 0x08, ADDR = 0x09,
                       MDMCFG2 = 0x12, MDMCFG1 = 0x13, MCSM1 = 0x17, MCSM0 = 0x18, DEVIATN = 0x15;
// Fills the unused tail of the shorter rows in kPanelListLayout.
constexpr std::uint8_t X = kNotARegister;

// The panel each test register's value comes from in a calculation window, by test tab; columns
// in the order of kTestExportOrder (IOCFG2, IOCFG0, PKTCTRL1, PKTCTRL0, ADDR, PKTLEN).
constexpr int kExportSource[kTestPanelCount][6] = {
    {SIMPLE_RX, SIMPLE_RX, PACKET_RX, SIMPLE_RX, PACKET_RX, PACKET_RX},
    {SIMPLE_TX, SIMPLE_TX, PACKET_TX, SIMPLE_TX, PACKET_RX, PACKET_RX},
    {PACKET_RX, PACKET_RX, PACKET_RX, PACKET_RX, PACKET_RX, PACKET_RX},
    {PACKET_TX, PACKET_TX, PACKET_TX, PACKET_TX, PACKET_RX, PACKET_TX},
    {PACKET_RX, PACKET_RX, PER_TEST, PER_TEST, PACKET_RX, PER_TEST},
};
// The summary's other items in a calculation window: PKTCTRL1 and ADDR always from packet RX; the
// FEC and preamble items from the panels' MDMCFG1 bits, the sync mode from their MDMCFG2 bits.
constexpr int kFecSource[kTestPanelCount] = {PACKET_TX, PACKET_TX, PACKET_RX, PACKET_TX, PER_TEST};
// The two simple tabs borrow from packet TX because their own lists carry no MDMCFG1. On the
// packet RX tab the preamble item comes from packet TX while the FEC item comes from packet RX.
constexpr int kPreambleSource[kTestPanelCount] = {PACKET_TX, PACKET_TX, PACKET_TX, PACKET_TX, PER_TEST};
// The sync mode on the packet TX and PER tabs is the one in packet RX's list, although both panels
// have an MDMCFG2 byte of their own.
constexpr int kSyncSource[kTestPanelCount] = {SIMPLE_RX, SIMPLE_TX, PACKET_RX, PACKET_RX, PACKET_RX};

// The arguments in MainSummary must follow this order and these types. The lone %s line takes a
// finished line, either the phase or the deviation.
const char* const kMainSummary =
    "Brelund\r\nProduct = %s\r\nChip version = %s\r\nCrystal accuracy = %d ppm\r\nX-tal frequency = %.0f MHz\r\n"
    "RF output power = %d dBm\r\nRX filterbandwidth = %f kHz\r\n%s\r\nDatarate = %f kBaud\r\nModulation = %s\r\n"
    "Manchester enable = %s\r\nRF Frequency = %f MHz\r\nChannel spacing = %f kHz\r\nChannel number = %d\r\n"
    "Optimization = %s";

// The leading integer of a text, as strtol reads it (0 when there is none).
int LeadingInt(const char* text, std::size_t size)
{
    // Works on a length instead of a terminator, so a text that fills its array can be read.
    // Reading stops at the first character that is no digit: "-30" gives -30, "10.5" gives 10, an
    // empty text 0.
    std::size_t i = 0;
    while (i < size && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long v = 0;
    for (; i < size && text[i] >= '0' && text[i] <= '9' && v < 1000000000; ++i)
        v = v * 10 + (text[i] - '0');
    return static_cast<int>(negative ? -v : v);
}

// Cuts one field out of a register value before looking up its text. For PKTCTRL0 = 0x45, lo 4
// with mask 3 gives 0, lo 2 with mask 1 gives 1, and lo 0 with mask 3 gives 1.
std::string Option(const REG_DESC_ITEM* table, std::uint8_t address, const char* field, std::uint32_t value,
                   unsigned lo, std::uint32_t mask)
{
    return GetFieldOptionText(table, address, field, static_cast<std::uint8_t>((value >> lo) & mask));
}

// For settings that already hold the field's value, so nothing is shifted out.
std::string ListOption(const REG_DESC_ITEM* table, std::uint8_t address, const char* field, std::int32_t index)
{
    // The lookup takes a byte; without this test 256 would wrap to 0 and show the text of option
    // 0.
    if (index < 0 || index > 0xFF)
        return {};
    return GetFieldOptionText(table, address, field, static_cast<std::uint8_t>(index));
}

// The value of a register in a panel's list, if the panel has one with that byte.
std::optional<std::uint8_t> PanelValue(const CodeExportSources& s, int panel, std::uint8_t address)
{
    // The panel indexes both arrays unchecked, so it must be a valid panel number. Position i in
    // the layout names the register held by byte i of the list.
    const auto& layout = kPanelListLayout[static_cast<std::size_t>(panel)];
    const auto& list = s.panelLists[static_cast<std::size_t>(panel)];
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (layout[i] == address)
            return i < list.size() ? std::optional<std::uint8_t>(list[i]) : std::nullopt;
    return std::nullopt;
}

// Builds the first part of the summary from the settings record, also when the register values
// come from readValues. It ends without a line break; PacketSummary supplies one if it follows.
std::string MainSummary(const CodeExportSources& s)
{
    const CNormalViewSettings& r = s.settings;
    const vnt::rf::RfChipProfile& p = *s.profile;
    // The record counts revisions from 1, the text lookup from 0. A missing text is printed as
    // empty.
    const char* revision = vnt::rf::GetRevisionText(p, r.revision - 1);
    int power = 0;
    if (p.power != nullptr)
        if (const PA_TABLE_ENTRY* e = p.power->GetEntry(r.outputPower, p.listBand))
            power = LeadingInt(e->dBm, strnlen(e->dBm, sizeof e->dBm));
    // On the simple TX tab an unmodulated carrier has no deviation, so the summary shows 0
    // whatever was entered.
    const bool flat = r.testTab == 1 && s.unmodulated;
    const std::string third = r.modulation == 7
                                  ? io::CFormat("Phase = %.00f", flat ? 0.0 : static_cast<double>(r.mskPhase))
                                  : io::CFormat("Deviation = %.f kHz", flat ? 0.0 : r.deviation);
    const char* sensitivity = vnt::rf::IsSensitivityPreset(r, p) ? "Sensitivity" : "Current";
    // The preset's kind is shown for chip 0x7302 at any data rate, for other chips only close to
    // 250 kBaud: 249.9 shows it, 100 gives "-".
    const char* optimization = s.chipId == 0x7302 || (r.dataRate >= 249.0 && r.dataRate <= 251.0) ? sensitivity : "-";
    return io::CFormat(kMainSummary, s.chipName.c_str(), revision != nullptr ? revision : "", r.xtalAccuracy,
                       r.xtalFrequency, power, r.rxFilterBandwidth, third.c_str(), r.dataRate,
                       ListOption(s.table, MDMCFG2, "MOD_FORMAT[2:0]", r.modulation).c_str(),
                       ListOption(s.table, MDMCFG2, "MANCHESTER_EN", r.manchester).c_str(), r.rfFrequency,
                       r.channelSpacing, r.channelNumber, optimization);
}

// MDMCFG1 appears twice because its FEC and preamble bits can come from different panels. The
// struct is filled by position and the members share one type, so swapped values would compile
// without complaint.
struct PacketValues {
    std::uint32_t mdmcfg2Sync, pktctrl0, mdmcfg1Fec, pktctrl0Length, pktlen, mdmcfg1Preamble, pktctrl1, addr, iocfg0,
        iocfg2;
};

// Starts with a line break because it is appended directly to the main summary. Append status and
// autoflush are printed as plain bits 2 and 3 of PKTCTRL1: 0x0C gives 1 for both, 0x04 gives 1 and
// 0.
std::string PacketSummary(const REG_DESC_ITEM* t, const PacketValues& v)
{
    return io::CFormat(
        "\r\nSync mode = %s\r\nFormat of RX/TX data = %s\r\nCRC operation = %s\r\n"
        "Forward Error Correction = %s\r\nLength configuration = %s\r\nPacketlength = %d\r\n"
        "Preamble count = %s\r\nAppend status = %d\r\nAddress check = %s\r\nFIFO autoflush = %d\r\n"
        "Device address = %d\r\nGDO0 signal selection = %s\r\nGDO2 signal selection = %s",
        Option(t, MDMCFG2, "SYNC_MODE[2:0]", v.mdmcfg2Sync, 0, 7).c_str(),
        Option(t, PKTCTRL0, "PKT_FORMAT[1:0]", v.pktctrl0, 4, 3).c_str(),
        Option(t, PKTCTRL0, "CRC_EN", v.pktctrl0, 2, 1).c_str(),
        Option(t, MDMCFG1, "FEC_EN", v.mdmcfg1Fec, 7, 1).c_str(),
        Option(t, PKTCTRL0, "LENGTH_CONFIG[1:0]", v.pktctrl0Length, 0, 3).c_str(), static_cast<int>(v.pktlen),
        Option(t, MDMCFG1, "NUM_PREAMBLE[2:0]", v.mdmcfg1Preamble, 4, 7).c_str(),
        static_cast<int>((v.pktctrl1 >> 2) & 1), Option(t, PKTCTRL1, "ADR_CHK[1:0]", v.pktctrl1, 0, 3).c_str(),
        static_cast<int>((v.pktctrl1 >> 3) & 1), static_cast<int>(v.addr),
        Option(t, IOCFG0, "GDO0_CFG[5:0]", v.iocfg0, 0, 0x3F).c_str(),
        Option(t, IOCFG2, "GDO2_CFG[5:0]", v.iocfg2, 0, 0x3F).c_str());
}

void Add(CodeExportContent& out, const REG_DESC_ITEM* table, std::uint8_t address, std::uint32_t value)
{
    out.registers.push_back({GetRegisterName(table, address), GetRegisterHelp(table, address), address, value});
}

} // namespace

// Each row gives the byte order of one panel's list and has to match how that list is filled.
// Packet RX is the one row with ADDR, which is why every tab takes the device address from there.
const std::array<std::array<std::uint8_t, 9>, kTestPanelCount> kPanelListLayout = {{
    {PKTCTRL0, IOCFG2, IOCFG0, MDMCFG2, X, X, X, X, X},
    {PKTCTRL0, IOCFG2, IOCFG0, MDMCFG2, DEVIATN, X, X, X, X},
    {MDMCFG2, MDMCFG1, PKTCTRL1, PKTCTRL0, IOCFG0, IOCFG2, ADDR, PKTLEN, X},
    {MDMCFG2, MDMCFG1, PKTCTRL1, PKTCTRL0, IOCFG0, IOCFG2, PKTLEN, X, X},
    {MDMCFG2, MDMCFG1, PKTCTRL1, PKTCTRL0, PKTLEN, MCSM1, MCSM0, IOCFG0, X},
}};

// Returns nothing when the table, the profile or a required register value is missing. With
// readValues set, that array must cover each address in the two export orders and those the
// summary asks for.
std::optional<CodeExportContent> BuildCodeExport(const CodeExportSources& s)
{
    if (s.table == nullptr || s.profile == nullptr)
        return std::nullopt;
    const bool board = s.readValues != nullptr;
    const int tab = s.settings.testTab;
    // Read values do not depend on the test panels, so with them the test part is included even
    // when no tab is selected.
    const bool withTests = board || (tab >= 0 && tab < kTestPanelCount);

    CodeExportContent out;
    out.chipType = CodeExportChipType(s.chipId);

    // The Normal View's registers.
    for (std::uint8_t address : kNormalViewExportOrder) {
        if (board) {
            Add(out, s.table, address, s.readValues[address]);
            continue;
        }
        std::optional<std::uint8_t> value;
        // Searches by address because the block has its own order. There is no early exit, so if
        // an address occurred twice the later slot would win; the second bound guards against a
        // block shorter than the address list.
        for (std::size_t i = 0; i < s.profile->blockAddress.size() && i < s.normalViewBlock.size(); ++i)
            if (s.profile->blockAddress[i] == address)
                value = s.normalViewBlock[i];
        if (!value)
            return std::nullopt;
        Add(out, s.table, address, *value);
    }
    out.summary = MainSummary(s);
    // With a tab such as -1 the export is still valid, but holds just the Normal View registers
    // and the first part of the summary.
    if (!withTests)
        return out;

    // The test registers and the summary's second part.
    auto value = [&](int panel, std::uint8_t address) -> std::optional<std::uint32_t> {
        if (board)
            return s.readValues[address];
        return PanelValue(s, panel, address);
    };
    // Row 0 is a mere placeholder for read values, where the tab may lie outside the tables.
    const auto t = static_cast<std::size_t>(board ? 0 : tab);
    std::array<std::uint32_t, kTestExportOrder.size()> tests{};
    for (std::size_t i = 0; i < kTestExportOrder.size(); ++i) {
        const auto v = value(kExportSource[t][i], kTestExportOrder[i]);
        if (!v)
            return std::nullopt;
        tests[i] = *v;
    }
    // Fetched apart from tests[] because the summary uses packet RX's PKTCTRL1 on every tab, while
    // on the packet TX and PER tabs the exported register comes from the tab's own panel.
    const auto pktctrl1 = value(PACKET_RX, PKTCTRL1);
    const auto addr = value(PACKET_RX, ADDR);
    const auto fec = value(kFecSource[t], MDMCFG1);
    const auto preamble = value(kPreambleSource[t], MDMCFG1);
    const auto sync = value(kSyncSource[t], MDMCFG2);
    if (!pktctrl1 || !addr || !fec || !preamble || !sync)
        return std::nullopt;
    for (std::size_t i = 0; i < kTestExportOrder.size(); ++i)
        Add(out, s.table, kTestExportOrder[i], tests[i]);
    // tests[] is IOCFG2, IOCFG0, PKTCTRL1, PKTCTRL0, ADDR, PKTLEN.
    out.summary += PacketSummary(s.table, PacketValues{*sync, tests[3], *fec, tests[3], tests[5], *preamble, *pktctrl1,
                                                       *addr, tests[1], tests[0]});
    return out;
}

// The type is the chip name without its first two characters, except for 0x8217, which has a fixed
// text. A name of two characters or fewer gives an empty string, and the size test keeps substr
// from throwing on a start past the end.
std::string CodeExportChipType(std::uint32_t chipId)
{
    if (chipId == 0x8217)
        return "583";
    const std::string name = GetChipName(chipId, false);
    return name.size() > 2 ? name.substr(2) : std::string();
}

} // namespace vnt::pluginexport

/*
 * Gathers register values and a text summary for the code export from one of two origins. With
 * values read back from a chip, both the radio and the packet registers come from that read.
 * Without them, the radio registers come from the Normal View's block and PATABLE, and the packet
 * registers from the test panels' byte lists, picked by the kTabs row of the selected test. The
 * registers are appended in export order, and the packet summary follows the main summary. A
 * missing value drops the whole export.
 */
#include "plugins/radio-soc/ui/codeexport/soccodeexport.h"

#include <cstring>

#include "framework/chipnames.h"
#include "platform/fileio.h"
#include "plugins/subghz/core/power/outputpowertable.h"
#include "plugins/subghz/core/presets/presets.h"

namespace vnt::radiosoc {
namespace {

using vnt::pluginexport::CodeExportContent;
using vnt::pluginexport::CodeExportSources;

constexpr std::uint16_t PKTLEN = 0xDF02, PKTCTRL1 = 0xDF03, PKTCTRL0 = 0xDF04, ADDR = 0xDF05, MDMCFG2 = 0xDF0E,
                        MDMCFG1 = 0xDF0F, IOCFG0 = 0xDF31, PA_TABLE0 = 0xDF2E;

// The Normal View's registers in export order.
constexpr std::uint16_t kRadioOrder[] = {
    0xDF07, 0xDF08, 0xDF09, 0xDF0A, 0xDF0B, 0xDF0C, 0xDF0D, 0xDF0E, 0xDF0F, 0xDF10, 0xDF06, 0xDF11, 0xDF1A, 0xDF1B,
    0xDF14, 0xDF15, 0xDF16, 0xDF17, 0xDF18, 0xDF19, 0xDF1C, 0xDF1D, 0xDF1E, 0xDF1F, 0xDF23, 0xDF24, 0xDF25, PA_TABLE0};

// A byte of a test panel's register list: SR simple RX, ST simple TX, PR packet RX, PT packet TX,
// PE PER test (the panels' lists as the Normal View merges them).
enum Panel : int { SR, ST, PR, PT, PE };
// Names one byte as panelLists[panel][index]. The index is a position in the panel's list, not a
// register address.
struct Source {
    int panel;
    int index;
};

// Per test tab: the packet registers (IOCFG0 for the packet TX tab only) and the summary's sources.
struct TabExport {
    Source iocfg0; // panel -1: not exported
    Source pktctrl1, pktctrl0, addr, pktlen;
    // These are whole register bytes, from which PacketSummary cuts the fields. They may come from
    // another panel than the exported register of the same name.
    Source sync, format, fec, preamble, addressCheck, appendStatus, length, address;
};
constexpr Source kNone = {-1, 0};
// The row is settings.testTab, in the order of Panel. A test that lacks a register borrows it: row
// 0 takes ADDR and PKTLEN from {PR, 4} and {PR, 5} and FEC from {PT, 1}, so a simple RX export
// also needs both packet lists. The SR, ST, PR and PT indices follow the list orders in
// panelregisters.h, so a change of order there must be made here too.
constexpr TabExport kTabs[5] = {
    {kNone, {SR, 1}, {SR, 0}, {PR, 4}, {PR, 5}, {SR, 2}, {SR, 0}, {PT, 1}, {PT, 1}, {SR, 1}, {PR, 2}, {PR, 5}, {PR, 4}},
    {kNone, {PR, 2}, {ST, 0}, {PR, 4}, {PR, 5}, {ST, 1}, {ST, 0}, {PT, 1}, {PT, 1}, {PR, 2}, {PR, 2}, {PR, 5}, {PR, 4}},
    {kNone, {PR, 2}, {PR, 3}, {PR, 4}, {PR, 5}, {PR, 0}, {PR, 3}, {PR, 1}, {PT, 1}, {PR, 2}, {PR, 2}, {PR, 5}, {PR, 4}},
    {{PT, 4},
     {PR, 2},
     {PT, 3},
     {PR, 4},
     {PT, 5},
     {PR, 0},
     {PT, 3},
     {PT, 1},
     {PT, 1},
     {PR, 2},
     {PR, 2},
     {PT, 5},
     {PR, 4}},
    {kNone, {PE, 2}, {PE, 3}, {PR, 4}, {PE, 4}, {PR, 0}, {PE, 3}, {PE, 1}, {PE, 1}, {PR, 2}, {PR, 2}, {PE, 4}, {PR, 4}},
};

// A list that is too short, or still empty, gives nothing. The panel must not be -1, which the
// cast would turn into a huge index; callers test for kNone first.
std::optional<std::uint32_t> PanelByte(const CodeExportSources& s, Source src)
{
    const auto& list = s.panelLists[static_cast<std::size_t>(src.panel)];
    if (static_cast<std::size_t>(src.index) >= list.size())
        return std::nullopt;
    return list[static_cast<std::size_t>(src.index)];
}

// Shifts before it masks, so lo is the field's lowest bit and mask its width: 0x04 with lo 2 and
// mask 1 gives 1 for CRC_EN.
std::string Option(const REG_DESC_ITEM* table, std::uint16_t address, const char* field, std::uint32_t value,
                   unsigned lo, std::uint32_t mask)
{
    return GetFieldOptionText16(table, address, field, static_cast<std::uint8_t>((value >> lo) & mask));
}

// The leading integer of a dBm text ("+5" is 5), 0 when there is none.
int LeadingInt(const char* text)
{
    // Parsing stops at the first character that is not a digit, so "7.5" would give 7.
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

std::string MainSummary(const CodeExportSources& s)
{
    const CNormalViewSettings& r = s.settings;
    const vnt::rf::RfChipProfile& p = *s.profile;
    // The text is looked up by distance from the profile's first revision, not by the revision
    // itself.
    const char* revision = vnt::rf::GetRevisionText(p, r.revision - p.revisionBase);
    int power = 0;
    // Without a matching table entry the summary reports 0 dBm.
    if (const PA_TABLE_ENTRY* e = p.power->GetEntry(r.outputPower, p.listBand))
        power = LeadingInt(e->dBm);
    // The unmodulated choice belongs to the simple TX tab, so it must not zero the deviation while
    // another test is selected.
    const bool flat = r.testTab == 1 && s.unmodulated;
    const std::string deviation = r.modulation == 7
                                      ? io::CFormat("Phase = %.00f", static_cast<double>(flat ? 0 : r.mskPhase))
                                      : io::CFormat("Deviation = %.f kHz", flat ? 0.0 : r.deviation);
    // The range is checked before the value is narrowed: 0x102 would otherwise become 0x02 and
    // show the text of a different setting. Values outside a byte show as empty text.
    auto option = [&](const char* field, std::int32_t value) {
        return value >= 0 && value <= 0xFF
                   ? GetFieldOptionText16(s.table, MDMCFG2, field, static_cast<std::uint8_t>(value))
                   : std::string();
    };
    // The chip id prints in hexadecimal, so 0x7318 reads QX7318. The temporary strings behind
    // c_str() live until the call returns.
    return io::CFormat(
        "Brelund\r\nProduct = QX%x\r\nChip version = %s\r\nX-tal frequency = %.0f MHz\r\nRF output power "
        "= %d dBm\r\nRX filterbandwidth = %f kHz\r\n%s\r\nDatarate = %f kBaud\r\nModulation = "
        "%s\r\nManchester enable = %s\r\nRF Frequency = %f MHz\r\nChannel spacing = %f kHz\r\nChannel "
        "number = %d\r\nOptimization = %s",
        s.chipId, revision != nullptr ? revision : "", r.xtalFrequency, power, r.rxFilterBandwidth, deviation.c_str(),
        r.dataRate, option("MOD_FORMAT[2:0]", r.modulation).c_str(), option("MANCHESTER_EN", r.manchester).c_str(),
        r.rfFrequency, r.channelSpacing, r.channelNumber, "-");
}

// Filled by position, so the order of the members must match both calls in BuildSocCodeExport.
struct PacketValues {
    std::uint32_t sync, format, fec, preamble, addressCheck, appendStatus, length, address;
};

std::string PacketSummary(const REG_DESC_ITEM* t, const PacketValues& v)
{
    // One PKTCTRL0 byte feeds three lines: 0x05 gives format 0, CRC 1 and length configuration 1.
    return io::CFormat(
        "\r\nSync mode = %s\r\nFormat of RX/TX data = %s\r\nCRC operation = %s\r\nForward Error "
        "Correction = %s\r\nLength configuration = %s\r\nPacketlength = %d\r\nPreamble count = "
        "%s\r\nAppend status = %d\r\nAddress check = %s\r\nDevice address = %d",
        Option(t, MDMCFG2, "SYNC_MODE[2:0]", v.sync, 0, 7).c_str(),
        Option(t, PKTCTRL0, "PKT_FORMAT[1:0]", v.format, 4, 3).c_str(),
        Option(t, PKTCTRL0, "CRC_EN", v.format, 2, 1).c_str(), Option(t, MDMCFG1, "FEC_EN", v.fec, 7, 1).c_str(),
        Option(t, PKTCTRL0, "LENGTH_CONFIG[1:0]", v.format, 0, 3).c_str(), static_cast<int>(v.length),
        Option(t, MDMCFG1, "NUM_PREAMBLE[2:0]", v.preamble, 4, 7).c_str(), static_cast<int>((v.appendStatus >> 2) & 1),
        Option(t, PKTCTRL1, "ADR_CHK[1:0]", v.addressCheck, 0, 3).c_str(), static_cast<int>(v.address));
}

void Add(CodeExportContent& out, const REG_DESC_ITEM* table, std::uint16_t address, std::uint32_t value)
{
    out.registers.push_back({GetRegisterName16(table, address), GetRegisterHelp16(table, address), address, value});
}

} // namespace

std::optional<CodeExportContent> BuildSocCodeExport(const CodeExportSources& s)
{
    if (s.table == nullptr || s.profile == nullptr)
        return std::nullopt;
    // The presence of read-back values alone decides which origin is used.
    const bool board = s.readValues != nullptr;
    CodeExportContent out;
    const std::string name = GetChipName(s.chipId, false);
    // Drops the two-letter prefix, so "QX7318" gives "7318". The size test keeps substr from
    // throwing on a shorter name.
    out.chipType = name.size() > 2 ? name.substr(2) : std::string();

    // The radio registers: the chip's values read back, or the Normal View's block and PATABLE.
    for (std::uint16_t address : kRadioOrder) {
        const std::uint8_t offset = static_cast<std::uint8_t>(address - 0xDF00);
        if (board) {
            Add(out, s.table, address, s.readValues[offset]);
            continue;
        }
        std::optional<std::uint8_t> value;
        if (address == PA_TABLE0) {
            if (!s.paTable.empty())
                value = s.paTable[0];
        } else {
            // Both arrays run in parallel, address against value, and the loop stops at the end of
            // the shorter one.
            for (std::size_t i = 0; i < s.profile->blockAddress.size() && i < s.normalViewBlock.size(); ++i)
                if (s.profile->blockAddress[i] == offset)
                    value = s.normalViewBlock[i];
        }
        // Giving up here keeps an incomplete register list from being exported.
        if (!value)
            return std::nullopt;
        Add(out, s.table, address, *value);
    }
    out.summary = MainSummary(s);

    if (board) {
        auto shadow = [&](std::uint16_t address) { return s.readValues[address - 0xDF00]; };
        for (std::uint16_t address : {PKTCTRL1, PKTCTRL0, ADDR, PKTLEN})
            Add(out, s.table, address, shadow(address));
        // MDMCFG1 is passed twice because it holds both the FEC and the preamble field; PKTCTRL1
        // likewise holds address check and append status.
        out.summary += PacketSummary(s.table, {shadow(MDMCFG2), shadow(PKTCTRL0), shadow(MDMCFG1), shadow(MDMCFG1),
                                               shadow(PKTCTRL1), shadow(PKTCTRL1), shadow(PKTLEN), shadow(ADDR)});
        return out;
    }

    // Outside 0 to 4 there is no row in kTabs, so the export ends with the radio registers and the
    // main summary.
    const int tab = s.settings.testTab;
    if (tab < 0 || tab >= 5)
        return out;
    const TabExport& t = kTabs[tab];
    auto get = [&](Source src) { return PanelByte(s, src); };
    // A tab without IOCFG0 gets a 0 here so that the completeness test below doesn't fail for it;
    // the 0 is not exported.
    const auto iocfg0 = t.iocfg0.panel >= 0 ? get(t.iocfg0) : std::optional<std::uint32_t>(0);
    const auto pktctrl1 = get(t.pktctrl1), pktctrl0 = get(t.pktctrl0), addr = get(t.addr), pktlen = get(t.pktlen);
    const auto sync = get(t.sync), format = get(t.format), fec = get(t.fec), preamble = get(t.preamble);
    const auto addressCheck = get(t.addressCheck), append = get(t.appendStatus), length = get(t.length);
    const auto address = get(t.address);
    if (!iocfg0 || !pktctrl1 || !pktctrl0 || !addr || !pktlen || !sync || !format || !fec || !preamble ||
        !addressCheck || !append || !length || !address)
        return std::nullopt;
    if (t.iocfg0.panel >= 0)
        Add(out, s.table, IOCFG0, *iocfg0);
    Add(out, s.table, PKTCTRL1, *pktctrl1);
    Add(out, s.table, PKTCTRL0, *pktctrl0);
    Add(out, s.table, ADDR, *addr);
    Add(out, s.table, PKTLEN, *pktlen);
    out.summary += PacketSummary(s.table, {*sync, *format, *fec, *preamble, *addressCheck, *append, *length, *address});
    if (t.iocfg0.panel >= 0)
        out.summary += "\r\nGDO0 signal selection = " + Option(s.table, IOCFG0, "GDO0_CFG[5:0]", *iocfg0, 0, 0x1F);
    return out;
}

} // namespace vnt::radiosoc

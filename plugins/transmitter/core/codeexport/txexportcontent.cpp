/*
 * Assembles the register list, summary text and chip type that a code export needs.
 * BuildTxCodeExport first makes sure its sources are complete, then walks a fixed slot table whose
 * order is the order of the output, and finally appends the packet registers and their summary
 * when test values are available. Values come either from a board's read-back array, indexed by
 * address, or from the calculated block and the two panel lists, indexed by position. The helpers
 * rely on the null checks made at the start.
 */
#include "plugins/transmitter/core/codeexport/txexportcontent.h"

#include <cstdlib>

#include "platform/fileio.h"
#include "plugins/subghz/core/power/outputpowertable.h"
#include "plugins/subghz/core/presets/presets.h"
#include "plugins/transmitter/core/profile/txprofiles.h"

namespace vnt::transmitter {
namespace {

// Chip addresses, which index the read-back array directly. The block and the panel lists are
// ordered differently and need BlockValue or the position enums below.
constexpr std::uint8_t IOCFG1 = 0x01, IOCFG0 = 0x02, PKTLEN = 0x06, PKTCTRL0 = 0x08, MDMCFG2 = 0x12, MDMCFG1 = 0x13;

// The transceivers' registers the transmitters lack: exported as 0 with this description.
constexpr const char* kCompatible = "Only for compatibility with QXxx0x.";
constexpr const char* kCompatibleFrend1 = "Only for compatibility with QXxx0x";

// One position of the exported list. With a placeholder name the entry is exported as 0 with the
// description given here; without one, name and help come from the register table and the value
// from the sources.
struct Slot {
    const char* placeholder; // nullptr: a register of the table
    std::uint8_t address;
    const char* description;
};
// clang-format off
constexpr Slot kNormalViewSlots[] = {
    {"FSCTRL1", 0x0B, kCompatible}, {"FSCTRL0", 0x0C, kCompatible},
    {nullptr, 0x0D, nullptr}, {nullptr, 0x0E, nullptr}, {nullptr, 0x0F, nullptr}, {nullptr, 0x10, nullptr},
    {nullptr, 0x11, nullptr}, {nullptr, 0x12, nullptr}, {nullptr, 0x13, nullptr}, {nullptr, 0x14, nullptr},
    {nullptr, 0x0A, nullptr}, {nullptr, 0x15, nullptr}, {"FREND1", 0x21, kCompatibleFrend1}, {nullptr, 0x22, nullptr},
    {nullptr, 0x18, nullptr}, {"FOCCFG", 0x19, kCompatible}, {"BSCFG", 0x1A, kCompatible},
    {"AGCCTRL2", 0x1B, kCompatible}, {"AGCCTRL1", 0x1C, kCompatible}, {"AGCCTRL0", 0x1D, kCompatible},
    {nullptr, 0x23, nullptr}, {nullptr, 0x24, nullptr}, {nullptr, 0x25, nullptr}, {nullptr, 0x26, nullptr},
    {nullptr, 0x29, nullptr}, {nullptr, 0x2C, nullptr}, {nullptr, 0x2D, nullptr}, {nullptr, 0x2E, nullptr},
    {nullptr, 0x03, nullptr},
};
// clang-format on

// Byte positions in the panels' register lists.
enum : std::size_t { S_PKTCTRL0 = 0, S_IOCFG0 = 1, S_IOCFG1 = 2, S_MDMCFG2 = 3 };
// The same register sits at different positions in the two lists: PKTCTRL0 is byte 0 of the simple
// list but byte 2 of the packet list. An S_ index must not be used on the packet list, nor a P_
// index on the simple one.
enum : std::size_t { P_MDMCFG2 = 0, P_MDMCFG1 = 1, P_PKTCTRL0 = 2, P_IOCFG0 = 3, P_PKTLEN = 4 };

// Finds a value by searching the profile's addresses, whose positions run parallel to the block.
// The loop stops at the shorter of the two, so a short block gives no value instead of a read past
// its end.
std::optional<std::uint8_t> BlockValue(const TxCodeExportSources& s, std::uint8_t address)
{
    const auto& addresses = s.profile->blockAddress;
    for (std::size_t i = 0; i < addresses.size() && i < s.normalViewBlock.size(); ++i) {
        if (addresses[i] == address) {
            return s.normalViewBlock[i];
        }
    }
    return std::nullopt;
}

// Expects the field's own value, already masked and shifted down, not the whole register byte.
std::string Option(const REG_DESC_ITEM* table, std::uint8_t address, const char* field, std::uint32_t value)
{
    return GetFieldOptionText(table, address, field, static_cast<std::uint8_t>(value));
}

std::string MainSummary(const TxCodeExportSources& s)
{
    const CNormalViewSettings& n = s.settings;
    const vnt::rf::RfChipProfile& p = *s.profile;
    // A negative index means the revision is not in the profile's list; the summary then says
    // "Unknown" instead of indexing the array.
    const int index = vnt::rf::RevisionListIndex(p, n.revision);
    const char* revision = index >= 0 ? p.revisions[static_cast<std::size_t>(index)] : "Unknown";
    // The table keeps its levels as text, of which atoi takes the leading whole number. Without an
    // entry for this power and band the summary shows 0 dBm.
    const PA_TABLE_ENTRY* power = p.power->GetEntry(n.outputPower, s.powerBand);
    const int dbm = power != nullptr ? std::atoi(power->dBm) : 0;
    // The box counts only while the Simple TX tab is selected. A plain carrier has no deviation,
    // so the summary then shows 0 whatever the record holds.
    const bool carrierOnly = n.testTab == TX_TAB_SIMPLE && s.unmodulated;
    // Modulation 7 is described by its phase, the others by a deviation in kHz.
    const std::string deviation = n.modulation == 7
                                      ? vnt::io::CFormat("Phase = %.00f", carrierOnly ? 0.0 : double(n.mskPhase))
                                      : vnt::io::CFormat("Deviation = %.f kHz", carrierOnly ? 0.0 : n.deviation);
    return vnt::io::CFormat(
        "Brelund\r\nProduct = QX%x\r\nChip version = %s\r\nCrystal accuracy = %d ppm\r\nX-tal frequency = %.0f "
        "MHz\r\nRF output power = %d dBm\r\n%s\r\nDatarate = %f\r\nModulation = %s\r\nManchester enable = "
        "%s\r\nRF Frequency = %f MHz\r\nChannel spacing = %f kHz\r\nChannel number = %d",
        static_cast<unsigned>(p.chipId), revision, n.xtalAccuracy, n.xtalFrequency, dbm, deviation.c_str(), n.dataRate,
        Option(s.table, MDMCFG2, "MOD_FORMAT[2:0]", static_cast<std::uint32_t>(n.modulation) & 0xFF).c_str(),
        Option(s.table, MDMCFG2, "MANCHESTER_EN", static_cast<std::uint32_t>(n.manchester) & 0xFF).c_str(),
        n.rfFrequency, n.channelSpacing, n.channelNumber);
}

// The registers the packet part and registers 30..34 read, whichever source they come from.
struct TestValues {
    // Whole register values, not fields; PacketSummary does the masking. The prefixes name the
    // fields read from each, since MDMCFG2 and PKTCTRL0 come from a different list depending on
    // the tab.
    std::uint32_t syncMdmcfg2, formatPktctrl0, fecMdmcfg1, pktlen, iocfg0, iocfg1;
};

// Takes each field out of its register before looking up the text. PKTCTRL0 = 0x12 gives
// PKT_FORMAT 1, CRC_EN 0 and LENGTH_CONFIG 2; MDMCFG1 = 0xA0 gives FEC_EN 1 and NUM_PREAMBLE 2.
std::string PacketSummary(const REG_DESC_ITEM* t, const TestValues& v)
{
    return vnt::io::CFormat(
        "\r\nSync mode = %s\r\nFormat of RX/TX data = %s\r\nCRC operation = %s\r\nForward Error Correction = "
        "%s\r\nLength configuration = %s\r\nPacketlength = %d\r\nPreamble count = %s\r\nGDO0 signal selection = "
        "%s\r\nGDO1 signal selection = %s",
        Option(t, MDMCFG2, "SYNC_MODE[2:0]", v.syncMdmcfg2 & 7).c_str(),
        Option(t, PKTCTRL0, "PKT_FORMAT[1:0]", (v.formatPktctrl0 >> 4) & 3).c_str(),
        Option(t, PKTCTRL0, "CRC_EN", (v.formatPktctrl0 >> 2) & 1).c_str(),
        Option(t, MDMCFG1, "FEC_EN", (v.fecMdmcfg1 >> 7) & 1).c_str(),
        Option(t, PKTCTRL0, "LENGTH_CONFIG[1:0]", v.formatPktctrl0 & 3).c_str(), static_cast<int>(v.pktlen),
        Option(t, MDMCFG1, "NUM_PREAMBLE[2:0]", (v.fecMdmcfg1 >> 4) & 7).c_str(),
        Option(t, IOCFG0, "GDO0_CFG[5:0]", v.iocfg0 & 0x3F).c_str(),
        Option(t, IOCFG1, "GDO1_CFG[5:0]", v.iocfg1 & 0x3F).c_str());
}

// Read-back values arrive as 32-bit words, so the mask keeps the exported value to one byte.
TxExportedRegister TableRegister(const REG_DESC_ITEM* table, std::uint8_t address, std::uint32_t value)
{
    return {GetRegisterName(table, address), GetRegisterHelp(table, address), address, value & 0xFF};
}

} // namespace

std::optional<TxCodeExport> BuildTxCodeExport(const TxCodeExportSources& s)
{
    if (s.profile == nullptr || s.table == nullptr) {
        return std::nullopt;
    }
    const bool board = s.readValues != nullptr;
    const int tab = s.settings.testTab;
    const bool testTab = tab == TX_TAB_SIMPLE || tab == TX_TAB_PACKET;
    // Both lists are required for either test tab because each tab borrows from the other's:
    // Simple TX takes MDMCFG1 and PKTLEN from the packet list, and Packet TX takes IOCFG1 from the
    // simple one. Five bytes cover the highest index used, 4.
    if (!board &&
        (s.normalViewBlock.empty() || (testTab && (s.simpleTxList.size() < 5 || s.packetTxList.size() < 5)))) {
        return std::nullopt;
    }

    TxCodeExport out;
    for (const Slot& slot : kNormalViewSlots) {
        if (slot.placeholder != nullptr) {
            out.registers.push_back({slot.placeholder, slot.description, slot.address, 0});
            continue;
        }
        // In a calculation window an address the block does not cover is exported as 0.
        const std::uint32_t value = board ? s.readValues[slot.address] : BlockValue(s, slot.address).value_or(0);
        out.registers.push_back(TableRegister(s.table, slot.address, value));
    }
    out.summary = MainSummary(s);

    std::optional<TestValues> v;
    // With a board all six values come from the chip by address, and neither panel list is read.
    if (board) {
        const std::uint32_t* r = s.readValues;
        v = TestValues{r[MDMCFG2], r[PKTCTRL0], r[MDMCFG1], r[PKTLEN], r[IOCFG0], r[IOCFG1]};
    } else if (tab == TX_TAB_SIMPLE) {
        const auto& st = s.simpleTxList;
        const auto& pt = s.packetTxList;
        v = TestValues{st[S_MDMCFG2], st[S_PKTCTRL0], pt[P_MDMCFG1], pt[P_PKTLEN], st[S_IOCFG0], st[S_IOCFG1]};
    } else if (tab == TX_TAB_PACKET) {
        const auto& pt = s.packetTxList;
        v = TestValues{pt[P_MDMCFG2], pt[P_PKTCTRL0], pt[P_MDMCFG1],
                       pt[P_PKTLEN],  pt[P_IOCFG0],   s.simpleTxList[S_IOCFG1]};
    }
    // Without test values these five registers and the packet part of the summary are left out
    // together, so the text does not describe registers that are absent from the list.
    if (v.has_value()) {
        out.registers.push_back(TableRegister(s.table, IOCFG0, v->iocfg0));
        out.registers.push_back({"PKTCTRL1", kCompatible, 0x07, 0});
        out.registers.push_back(TableRegister(s.table, PKTCTRL0, v->formatPktctrl0));
        out.registers.push_back({"ADDR", kCompatible, 0x09, 0});
        out.registers.push_back(TableRegister(s.table, PKTLEN, v->pktlen));
        out.summary += PacketSummary(s.table, *v);
    }
    // Bare hexadecimal without a prefix: 0x8255 becomes "8255".
    out.chipType = vnt::io::CFormat("%x", static_cast<unsigned>(s.profile->chipId));
    return out;
}

} // namespace vnt::transmitter

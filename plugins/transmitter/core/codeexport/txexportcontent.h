#pragma once
// What the transmitter plug-in hands the code export library: 34 registers (29 when the selected
// test tab is neither Simple TX nor Packet TX) in the order templates written for the family's
// transceivers expect, with zero-valued placeholders for the receiver registers the transmitters
// lack, the Normal View summary and the chip type. Pure code over what the window gathers.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/regdesc/regdesc.h"
#include "plugins/subghz/core/profile/rfprofile.h"
#include "plugins/subghz/core/settings/normalviewsettings.h"

namespace vnt::transmitter {

struct TxExportedRegister {
    std::string name;
    std::string help;
    std::uint32_t address = 0;
    std::uint32_t value = 0; // address and value are one byte wide each
};

struct TxCodeExport {
    std::vector<TxExportedRegister> registers;
    std::string summary;
    std::string chipType;
};

struct TxCodeExportSources {
    const vnt::rf::RfChipProfile* profile = nullptr;
    const REG_DESC_ITEM* table = nullptr;
    // The Normal View record with closest values; its test tab selects the test panel.
    CNormalViewSettings settings;
    int powerBand = -1;       // the band of the output-power list shown
    bool unmodulated = false; // the simple TX panel's "Unmodulated" box
    // With a board: the registers read back from the chip, 256 entries by address. Null in a
    // calculation window, which takes the values below.
    const std::uint32_t* readValues = nullptr;
    std::span<const std::uint8_t> normalViewBlock; // in the profile's block order; empty: none
    std::span<const std::uint8_t> simpleTxList;    // PKTCTRL0, IOCFG0, IOCFG1, MDMCFG2 bits, DEVIATN
    std::span<const std::uint8_t> packetTxList;    // MDMCFG2 bits, MDMCFG1 bits, PKTCTRL0, IOCFG0, PKTLEN
};

// Nothing when a calculation window lacks a value it would hand over: the Normal View's block
// (a failed settings check) or a test panel list the selected tab takes values from (invalid input).
std::optional<TxCodeExport> BuildTxCodeExport(const TxCodeExportSources& sources);

} // namespace vnt::transmitter

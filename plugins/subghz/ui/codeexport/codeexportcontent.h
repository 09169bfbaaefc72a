#pragma once
// What the reference plug-in hands the code export library: which registers go out, in which
// order and with which values, the readable summary of the Normal View settings, and the chip type.
// Pure code over the values the window gathers, so that every case is tested without widgets.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/regdesc/regdesc.h"
#include "plugins/subghz/core/profile/rfprofile.h"
#include "plugins/subghz/core/settings/normalviewsettings.h"

namespace vnt::pluginexport {

// The Normal View's registers in export order, then the registers the tests set.
inline constexpr std::array<std::uint8_t, 29> kNormalViewExportOrder = {
    0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x0A, 0x15, 0x21, 0x22, 0x18,
    0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x23, 0x24, 0x25, 0x26, 0x29, 0x2C, 0x2D, 0x2E, 0x03};
inline constexpr std::array<std::uint8_t, 6> kTestExportOrder = {0x00, 0x02, 0x07, 0x08, 0x09, 0x06};

// The order of the bytes in each test panel's register list, by test tab (simple RX, simple TX,
// packet RX, packet TX, PER test): the register address of each byte, or kNotARegister.
inline constexpr std::uint8_t kNotARegister = 0xFF;
inline constexpr int kTestPanelCount = 5;
extern const std::array<std::array<std::uint8_t, 9>, kTestPanelCount> kPanelListLayout;

struct ExportedRegister {
    std::string name;
    std::string help;
    std::uint32_t address = 0;
    std::uint32_t value = 0;
};

struct CodeExportContent {
    std::vector<ExportedRegister> registers; // address and value are 1 byte wide each
    std::string summary;
    std::string chipType;
};

struct CodeExportSources {
    std::uint32_t chipId = 0;
    std::string chipName;                 // the window's name for its chip ("QX8203E", the part name)
    const REG_DESC_ITEM* table = nullptr; // the window's copy of the register table
    const vnt::rf::RfChipProfile* profile = nullptr;
    CNormalViewSettings settings; // the Normal View record, code-export form
    bool unmodulated = false;     // the simple TX panel's "Unmodulated" box
    // With a board: the values read back from the chip, 256 entries by address. Null in a
    // calculation window, which takes the values below.
    const std::uint32_t* readValues = nullptr;
    std::span<const std::uint8_t> normalViewBlock;                           // in the profile's block order
    std::span<const std::uint8_t> paTable;                                   // the Normal View's 8 PATABLE bytes
    std::array<std::span<const std::uint8_t>, kTestPanelCount> panelLists{}; // empty: the panel has none
};

// Nothing when a calculation window lacks a value it needs: the Normal View's block, or the
// register list of a panel the selected test takes values from (its input is not valid).
std::optional<CodeExportContent> BuildCodeExport(const CodeExportSources& sources);

// "583" for a part behind the debug probe, else the short chip name without its "QX".
std::string CodeExportChipType(std::uint32_t chipId);

} // namespace vnt::pluginexport

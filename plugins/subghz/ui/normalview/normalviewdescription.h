#pragma once
// What differs between the chip families that share the Normal View page: the chip's profile, the
// test and side tabs offered, the list contents, how the crystal is shown, the help texts, the
// settings check, the components picture and how a test panel's register list reaches the
// registers. A family fills one description per chip; the page holds no constant of any family.
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "plugins/subghz/core/check/settingscheck.h"
#include "plugins/subghz/core/profile/rfprofile.h"

namespace vnt::normalview {

// One byte of a test panel's register list and the register it goes to (a block address).
enum class TestRegisterKind : std::uint8_t {
    Plain,
    SyncBits,    // MDMCFG2 bits 2:0, the rest of MDMCFG2 kept
    PreambleFec, // MDMCFG1 bits 7:4, the rest of MDMCFG1 kept
    Unmodulated, // DEVIATN: the list's byte with "Unmodulated", else the block's DEVIATN
};
struct TestRegister {
    std::uint8_t index; // byte of the panel's register list
    std::uint8_t address;
    TestRegisterKind kind = TestRegisterKind::Plain;
};
// The writes of one test tab, in order; a list shorter than minSize writes nothing.
struct TestRegisterLayout {
    std::size_t minSize = 0;
    std::span<const TestRegister> writes;
};

// A reference-components picture (drawn by the panel: chip name, width and height in pixels).
struct ComponentPicture {
    const char* caption;
    const char* chipName;
    int width;
    int height;
};

inline constexpr int kTestTabCount = 5;

// A column of the preferred-settings list.
struct PresetColumn {
    const char* title;
    int width;
};

struct NormalViewDescription {
    const vnt::rf::RfChipProfile* profile = nullptr;
    // Full register address = registerBase + block address (the edited values are indexed by the
    // block address).
    std::uint32_t registerBase = 0;

    // Test tab titles; nullptr: the panel is made but never offered.
    const char* testTabs[kTestTabCount] = {};
    bool componentsTab = true;

    // The modulation list, index = MOD_FORMAT.
    const char* modulations[8] = {};
    // PA ramping cannot be switched on: the box stays disabled.
    bool noPaRamping = false;
    // The crystal list's entries, the factor between the crystal shown and the radio's reference,
    // and whether the list stays disabled.
    std::vector<const char*> xtalEntries;
    double xtalShownFactor = 1.0;
    bool xtalFixed = false;
    int presetListHeight = 124;
    int presetListWidth = 437;
    // The preferred-settings list's columns; empty: datarate, deviation, modulation, RX filter
    // bandwidth and optimisation.
    std::span<const PresetColumn> presetColumns;
    // The RX filter bandwidth field is offered (a chip without a receiver has none).
    bool rxFilterBandwidth = true;
    // The output power list shows the entries of the band the calculation uses, refilled after
    // every calculation, the entered index clamped to it (else the list band's, filled once).
    bool powerListFollowsBand = false;
    // The test tabs of the packet RX and TX panels (-1: none), whose FEC boxes the page keeps
    // alike and whose preamble count follows the data rate.
    int packetRxTab = 2;
    int packetTxTab = 3;
    // Block registers "Copy settings to Register View" and "Reset ... and write settings" leave
    // out (a register the chip's table does not describe, which only the tests write).
    std::span<const std::uint8_t> buttonsLeaveOut;

    // The record's word at offset 116 carries the RSSI offset (set with the data rate or a preset).
    bool rssiOffsetInRecord = false;

    QString (*helpText)(int controlId, std::uint32_t chipId) = nullptr;
    QString (*testTabHelp)(int tab) = nullptr;
    QString (*sideTabHelp)(int tab) = nullptr;

    vnt::rf::SettingsCheckFn check = nullptr;

    std::span<const ComponentPicture> pictures;
    int picture = 0; // the chip's picture
    int firstPictureId = 6281;

    TestRegisterLayout testRegisters[kTestTabCount];
};

// The reference chips' description (QX7302, QX8203, QX8214, QX8203E and the QX583 parts).
NormalViewDescription ReferenceNormalViewDescription(std::uint32_t chipId);

} // namespace vnt::normalview

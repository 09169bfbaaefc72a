// The code export's register lists by test tab and its summary.
#include <gtest/gtest.h>
#include <map>

#include "plugins/ieee802154-soc/core/calc/codeexport.h"

namespace vnt::ieee802154soc {
namespace {

TEST(SocCodeExport, RegistersByTestTabInExportOrder)
{
    const SocRadio& radio = Qx6583Radio();
    // Gives every address its own low byte as the value, 0xDF0C giving 0x0C, so the value check
    // below fails if a value is paired with the wrong address.
    const auto byAddress = [](std::uint16_t a) -> std::optional<std::uint8_t> { return a & 0xFF; };
    const std::vector<std::uint16_t> normalView = {0xDF10, 0xDF11, 0xDF0B, 0xDF22, 0xDF23,
                                                   0xDF0E, 0xDF0F, 0xDF17, 0xDF31, 0xDF32};
    // A tab's own registers follow the ten Normal View ones, so tab 2 exports fifteen. Tab -1 adds
    // none and still exports the ten.
    const std::map<int, std::vector<std::uint16_t>> tests = {
        {0, {0xDF04, 0xDF05, 0xDF3C, 0xDF3D, 0xDF54}},
        {1, {0xDF04, 0xDF05, 0xDF02, 0xDF03, 0xDF0C, 0xDF0D, 0xDF54}},
        {2, {0xDF04, 0xDF05, 0xDF02, 0xDF03, 0xDF54}},
        {-1, {}},
    };
    for (const auto& [tab, own] : tests) {
        SCOPED_TRACE(tab);
        const auto registers = ExportRegisters(radio, tab, byAddress);
        ASSERT_TRUE(registers);
        std::vector<std::uint16_t> expected = normalView;
        expected.insert(expected.end(), own.begin(), own.end());
        ASSERT_EQ(registers->size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ((*registers)[i].address, expected[i]);
            EXPECT_EQ((*registers)[i].value, expected[i] & 0xFF);
        }
    }
    // A value the blocks lack: nothing to export.
    EXPECT_FALSE(ExportRegisters(radio, 1, [](std::uint16_t a) -> std::optional<std::uint8_t> {
        // Only 0xDF0C is absent, which tab 1 alone adds; one absent value voids the whole list,
        // not just its own entry.
        return a == 0xDF0C ? std::nullopt : std::optional<std::uint8_t>(0);
    }));
}

TEST(SocCodeExport, Summary)
{
    // Channel items 1 to 16 print as item + 10 in hex: 1 gives 0x0B (11), 16 gives 0x1A (26).
    EXPECT_EQ(ExportSummary(2405, "-0.4", 1),
              "RF frequency = 2405 MHz\r\nRF output power = -0.4 dBm\r\nIEEE 802.15.4 channel = 0x0B");
    EXPECT_EQ(ExportSummary(2480, "19", 16),
              "RF frequency = 2480 MHz\r\nRF output power = 19 dBm\r\nIEEE 802.15.4 channel = 0x1A");
    // Item 0 means no channel and prints as 0xFF, not as 0x0A.
    EXPECT_EQ(ExportSummary(2401, "0.6", 0),
              "RF frequency = 2401 MHz\r\nRF output power = 0.6 dBm\r\nIEEE 802.15.4 channel = 0xFF");
}

} // namespace
} // namespace vnt::ieee802154soc

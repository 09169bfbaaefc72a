// The port settings by tables: a setting applied to the chip's port and direction registers, the
// calculation window's values from zero, the range extender's presets and the dialog's OK.
#include <gtest/gtest.h>

#include <map>

#include "plugins/ieee802154-soc2/core/calc/gpio.h"
#include "plugins/ieee802154-soc2/core/calc/normalviewcalc.h"

namespace vnt::qx6593 {
namespace {

TEST(Qx6593Gpio, PortSettingOnTheChipsValues)
{
    struct Case {
        std::uint8_t direction, level, chipPort, chipDirection, port, newDirection;
    };
    const Case cases[] = {
        {0x80, 0x80, 0x01, 0x00, 0x81, 0x80}, // output High driven high
        {0x80, 0x00, 0x81, 0x00, 0x01, 0x80}, // output Low driven low
        {0x00, 0x01, 0x01, 0x41, 0x00, 0x41}, // input set High: latch cleared, direction kept
        {0x00, 0x00, 0x01, 0x41, 0x01, 0x41}, // input set Low: latch kept
        {0x12, 0x10, 0xFF, 0x00, 0xFD, 0x12},
    };
    for (const Case& c : cases) {
        const PortValues v = ApplyPortSetting({true, c.direction, c.level}, {c.chipPort, c.chipDirection});
        EXPECT_EQ(v.port, c.port) << int{c.direction} << " " << int{c.level};
        EXPECT_EQ(v.direction, c.newDirection) << int{c.direction} << " " << int{c.level};
    }
}

TEST(Qx6593Gpio, AppliedToAChipOrFromZero)
{
    std::map<std::uint16_t, std::uint8_t> chip{{0x80, 0x01}, {0xFD, 0x00}, {0x90, 0xFF}, {0xFE, 0x00}};
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
    const GpioSettings s{GpioPortSetting{true, 0x80, 0x80}, GpioPortSetting{false, 0x12, 0x10}};
    const auto values = ApplyGpioSettings(
        s, [&](std::uint16_t a) { return chip[a]; },
        [&](std::uint16_t a, std::uint8_t v) { writes.emplace_back(a, v); });
    // Direction first; a port that is not enabled is neither read nor written and gives 0.
    EXPECT_EQ(writes, (std::vector<std::pair<std::uint16_t, std::uint8_t>>{{0xFD, 0x80}, {0x80, 0x81}}));
    EXPECT_EQ(values, (std::array<std::uint8_t, 4>{0x81, 0x80, 0x00, 0x00}));
    // A calculation window: from zero, P = direction AND level, PDIR = direction.
    const GpioSettings both{GpioPortSetting{true, 0x80, 0x80}, GpioPortSetting{true, 0x12, 0x10}};
    EXPECT_EQ(ApplyGpioSettings(both, {}, {}), (std::array<std::uint8_t, 4>{0x80, 0x80, 0x10, 0x12}));
}

TEST(Qx6593Gpio, ExtenderPresetsAndTheDialog)
{
    const auto off = PresetsFor(false, TEST_TAB_PACKET_RX, true);
    EXPECT_EQ(off.port0->direction, 0x80);
    EXPECT_EQ(off.port0->level, 0x00);
    EXPECT_EQ(off.port1->level, 0x00);
    const auto rx = PresetsFor(true, TEST_TAB_PACKET_RX, true);
    EXPECT_EQ(rx.port0->level, 0x80);
    EXPECT_EQ(rx.port1->direction, 0x12);
    EXPECT_EQ(rx.port1->level, 0x10);
    EXPECT_EQ(PresetsFor(true, TEST_TAB_PACKET_RX, false).port0->level, 0x00);
    const auto tx = PresetsFor(true, TEST_TAB_PACKET_TX, true);
    EXPECT_FALSE(tx.port0);
    EXPECT_EQ(tx.port1->level, 0x02);

    // The dialog shows High only for an output set High.
    const GpioPortSetting s{true, 0x81, 0x03};
    EXPECT_TRUE(PinShowsHigh(s, 0));
    EXPECT_FALSE(PinShowsHigh(s, 1));
    EXPECT_FALSE(PinShowsHigh(s, 7));
    // An unchecked port keeps its masks and stops being applied.
    const GpioPortSetting kept = AfterDialog(s, false, GpioPortSetting{true, 0, 0});
    EXPECT_FALSE(kept.enabled);
    EXPECT_EQ(kept.direction, 0x81);
    EXPECT_EQ(AfterDialog(s, true, GpioPortSetting{true, 0x01, 0x00}).direction, 0x01);
}

} // namespace
} // namespace vnt::qx6593

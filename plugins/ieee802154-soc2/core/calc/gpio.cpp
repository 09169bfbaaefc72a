/*
 * Turns per-port pin settings into port and direction register values, and applies them to a chip
 * through read and write callbacks. ApplyPortSetting holds the bit rule; the other functions
 * choose which ports it is used on and with which starting values.
 */
#include "plugins/ieee802154-soc2/core/calc/gpio.h"

#include "plugins/ieee802154-soc2/core/calc/normalviewcalc.h"
#include "plugins/ieee802154-soc2/core/regtable/qx6593regtable.h"

namespace vnt::qx6593 {

PortValues ApplyPortSetting(const GpioPortSetting& s, PortValues chip)
{
    // With d = 0x12, l = 0x02 and a port of 0xFF, d & l sets bit 1 and d ^ l clears bit 4, giving
    // 0xEF. The two masks never share a bit.
    const auto d = s.direction;
    const auto l = s.level;
    return {static_cast<std::uint8_t>((chip.port | (d & l)) & ~(d ^ l)), static_cast<std::uint8_t>(chip.direction | d)};
}

std::array<std::uint8_t, 4> PortRegisterValues(const GpioSettings& s, PortValues port0, PortValues port1)
{
    std::array<std::uint8_t, 4> out{};
    if (s[0].enabled) {
        const PortValues v = ApplyPortSetting(s[0], port0);
        out[0] = v.port;
        out[1] = v.direction;
    }
    if (s[1].enabled) {
        const PortValues v = ApplyPortSetting(s[1], port1);
        out[2] = v.port;
        out[3] = v.direction;
    }
    return out;
}

std::array<std::uint8_t, 4> ApplyGpioSettings(const GpioSettings& s, const PortRead& read, const PortWrite& write)
{
    struct Port {
        std::uint16_t value, direction;
    };
    constexpr Port kPorts[2] = {{SFR_P0, SFR_P0DIR}, {SFR_P1, SFR_P1DIR}};
    std::array<PortValues, 2> chip{};
    for (std::size_t p = 0; p < 2; ++p) {
        // A disabled port is neither read nor written.
        if (!s[p].enabled)
            continue;
        if (read)
            chip[p] = {read(kPorts[p].value), read(kPorts[p].direction)};
        const PortValues v = ApplyPortSetting(s[p], chip[p]);
        if (write) {
            write(kPorts[p].direction, v.direction);
            write(kPorts[p].value, v.port);
        }
    }
    // Works from the values read before the writes, so the result matches what was written without
    // a second read.
    return PortRegisterValues(s, chip[0], chip[1]);
}

ExtenderPresets PresetsFor(bool extender, int testTab, bool highGain)
{
    // The extender board's pins: P0.7 the LNA's gain, P1.1 its PA, P1.4 its LNA.
    if (!extender)
        return {GpioPortSetting{true, 0x80, 0x00}, GpioPortSetting{true, 0x12, 0x00}};
    // Receive drives P1.4 high and P1.1 low; High Gain Mode decides only the level of P0.7.
    if (testTab == TEST_TAB_PACKET_RX)
        return {GpioPortSetting{true, 0x80, static_cast<std::uint8_t>(highGain ? 0x80 : 0x00)},
                GpioPortSetting{true, 0x12, 0x10}};
    // The other tabs drive P1.1 high and P1.4 low and leave port 0 as it is set.
    return {std::nullopt, GpioPortSetting{true, 0x12, 0x02}};
}

GpioPortSetting AfterDialog(const GpioPortSetting& kept, bool enableChecked, const GpioPortSetting& fromDialog)
{
    if (enableChecked)
        return fromDialog;
    GpioPortSetting s = kept;
    s.enabled = false;
    return s;
}

} // namespace vnt::qx6593

#pragma once
// The general-purpose I/O ports 0 and 1 as pure code: the settings the "General Purpose I/O" dialog
// and the range extender's presets keep per port, how a setting changes the port and direction
// registers the chip holds, and what the dialog shows and gives back.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace vnt::qx6593 {

struct GpioPortSetting {
    bool enabled = false;
    std::uint8_t direction = 0x00; // bit n set: pin n is an output
    std::uint8_t level = 0xFF;     // bit n set: pin n High
};
using GpioSettings = std::array<GpioPortSetting, 2>;

struct PortValues {
    std::uint8_t port = 0;
    std::uint8_t direction = 0;
};

// The registers after applying an enabled setting to the chip's values: an output pin set High is
// driven high, one set Low low; an input pin set High has its latch bit cleared, one set Low keeps
// it; direction bits are only ever set.
PortValues ApplyPortSetting(const GpioPortSetting& s, PortValues chip);

// P0, P0DIR, P1, P1DIR after applying both settings to the chip's values (from zero in a
// calculation window); 0 for a port whose setting is not enabled.
std::array<std::uint8_t, 4> PortRegisterValues(const GpioSettings& s, PortValues port0, PortValues port1);

// Applies the enabled settings to a chip: port 0 then port 1, each read (read empty: from zero, a
// calculation window), changed, and written direction register first (write empty: nothing
// written). Returns P0, P0DIR, P1, P1DIR as PortRegisterValues gives them.
using PortRead = std::function<std::uint8_t(std::uint16_t address)>;
using PortWrite = std::function<void(std::uint16_t address, std::uint8_t value)>;
std::array<std::uint8_t, 4> ApplyGpioSettings(const GpioSettings& s, const PortRead& read, const PortWrite& write);

// The presets of the range extender box for the selected test tab and High Gain Mode; a port
// without a preset keeps its setting. Each preset is enabled.
struct ExtenderPresets {
    std::optional<GpioPortSetting> port0;
    std::optional<GpioPortSetting> port1;
};
ExtenderPresets PresetsFor(bool extender, int testTab, bool highGain);

// The dialog: pin n shows its output box checked for direction bit n, and its High radio selected
// when it is an output set High.
inline bool PinIsOutput(const GpioPortSetting& s, int pin)
{
    return ((s.direction >> pin) & 1) != 0;
}
inline bool PinShowsHigh(const GpioPortSetting& s, int pin)
{
    return ((s.direction & s.level) >> pin & 1) != 0;
}
// OK on the dialog: an enabled port takes the dialog's setting; an unchecked one keeps its masks
// and only stops being applied.
GpioPortSetting AfterDialog(const GpioPortSetting& kept, bool enableChecked, const GpioPortSetting& fromDialog);

} // namespace vnt::qx6593

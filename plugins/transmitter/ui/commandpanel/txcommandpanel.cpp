/*
 * Supplies the strobe buttons and the panel description built on them as constant data, which the
 * transmitter family passes to the shared command panel when it creates one.
 */
#include "plugins/transmitter/ui/commandpanel/txcommandpanel.h"

namespace vnt::transmitter {

using vnt::commandpanel::PollingQuestion;

// The array size is part of the type: with fewer entries than nine, the rest would be empty
// buttons with id and strobe 0.
const std::array<vnt::commandpanel::StrobeButton, 9> kTxStrobeButtons{{
    {6064, "S&RES", 0x30, "Reset chip.", PollingQuestion::None},
    {6066, "S&XOFF", 0x32, "Turn off crystal oscillator.", PollingQuestion::Sxoff},
    {6067, "S&FSTXON", 0x31,
     "Enable and calibrate frequency synthesizer (if uncalibrated), go from\r\nTX to a wait state where only the "
     "synthesizer is running if in\r\nTX (for quick IDLE/TX turnaround).",
     PollingQuestion::None},
    {6068, "S&CAL", 0x33, "Calibrate frequency synthesizer and turn it off. (Enables quick starts).",
     PollingQuestion::None},
    {6069, "S&TX", 0x35, "Enable TX. Perform FS calibration first if necessary.", PollingQuestion::None},
    {6070, "S&IDLE", 0x36, "Exit TX, turn off frequency synthesizer and exit\r\nWake-On-Radio mode if applicable.",
     PollingQuestion::None},
    {6043, "S&PWD", 0x39, "Enter power down mode when CSn goes high.", PollingQuestion::Spwd},
    {6053, "SFT&X", 0x3B, "Flush the TX FIFO buffer.", PollingQuestion::None},
    {6075, "S&NOP", 0x3D, "No operation.\r\nMay be used to pad strobe commands to two bytes for simpler software.",
     PollingQuestion::None},
}};

// Stays below the buttons, as objects in one file are initialised in order of definition. The 5 is
// the length of the first row.
const vnt::commandpanel::CommandPanelDescription kTxCommandPanel{kTxStrobeButtons, 5, false, false};

} // namespace vnt::transmitter

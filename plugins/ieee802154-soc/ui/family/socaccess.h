#pragma once
// The chip sequences of the 802.15.4 SoC pages that reach past the kit's register calls: the debug
// reset and the radio clock start-up. They take the access objects, not the window, so that they
// run on a worker of the window's job.
#include <cstdint>
#include <functional>

#include "plugins/ieee802154-soc/core/calc/socradio.h"

class CChipAccess;
class CKoralDebugIf;
class CPluginMainDlg;

namespace vnt::ieee802154soc {

// The debug interface of the chip behind the access object; null without one.
CKoralDebugIf* DebugIfOf(CChipAccess* chip);

// Both clock SFRs to 0, the radio's pause, then both to their running values. Without a chip only
// the pause happens. `pause` replaces the plain wait on the simulator's clock (a test worker's
// pause that ends on a stop).
void RunClockStartup(CChipAccess* chip, const SocRadio& radio, const std::function<void(std::uint32_t ms)>& pause = {});

// The clock start-up as the window's job; `done` runs on the window's thread after the views are
// refreshed. False while another job runs.
bool StartClockStartupJob(CPluginMainDlg& window, const SocRadio& radio);

} // namespace vnt::ieee802154soc

#pragma once
// The chip sequences of the 802.15.4 SoC pages that reach past the kit's register calls: the debug
// reset and the radio clock start-up. They take the access objects, not the window, so that they
// run on a worker of the window's job.
#include <cstdint>
#include <functional>
#include <memory>

#include "plugins/ieee802154-soc/core/calc/socradio.h"
#include "plugins/ieee802154-soc/core/packet/packetrecords.h"

struct vnt_dlg_data_t;
class CBoardAccess;
class CChipAccess;
class CKoralDebugIf;
class CPluginMainDlg;

namespace vnt::ieee802154soc {

// The debug interface of the chip behind the access object; null without one.
CKoralDebugIf* DebugIfOf(CChipAccess* chip);

// The radio's clock start-up: its writes in order with their pauses. Without a chip only the pauses
// happen. `pause` replaces the plain wait on the simulator's clock (a test worker's
// pause that ends on a stop).
void RunClockStartup(CChipAccess* chip, const SocRadio& radio, const std::function<void(std::uint32_t ms)>& pause = {});

// The attach rule of the 802.15.4 SoC windows: board mode 0, the debug interface at its slow speed,
// the debug reset with its trace file VantrelStudio.log in the state folder, the board's display
// text. Nothing without a board.
void AttachSocBoard(vnt_dlg_data_t& record, std::unique_ptr<CChipAccess>& chip, std::unique_ptr<CBoardAccess>& board);
// The Settings menu shows the slow speed the attach chose.
void TickSlowSpiSpeed(CPluginMainDlg& window);

// The clock start-up as the window's job; `done` runs on the window's thread after the views are
// refreshed. False while another job runs.
bool StartClockStartupJob(CPluginMainDlg& window, const SocRadio& radio);

// A TX test's stop: the strobe as the window's job, then UI state 1 on the window's thread once it
// has run (at once without a chip).
void StopTxTest(CPluginMainDlg& window, std::uint32_t srfoff);

// What a page does on the job's worker before the reset: exchanges of its own, and the values of
// the writes that depend on what it read.
using PrepareWrites = std::function<void(CChipAccess& chip, RegisterValues& writes)>;

// "Reset and write settings" as the window's job: `prepare`, the debug reset, the clock start-up,
// the writes in order and then the read of every register, all off the window's thread. On the
// window's thread afterwards: a beep when the active test refused its input (its registers were
// left out, and nothing is read back), else the views show what was read; then `then`. False while
// another job runs.
bool StartResetAndWriteJob(CPluginMainDlg& window, const SocRadio& radio, RegisterValues writes, bool testValid,
                           std::function<void()> then, PrepareWrites prepare = {});

} // namespace vnt::ieee802154soc

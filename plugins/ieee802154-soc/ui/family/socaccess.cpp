/*
 * Reaches past the kit's register calls to the debug interface and the radio's clock. The attach
 * path wraps the board, sets its mode and speed and resets the chip once. The job functions hand
 * the window a chip part for the worker and a completion for the window's thread, and the chip
 * part goes through RunClockStartup, which needs no window. Wherever a reset and register writes
 * meet, the order is reset, clock start-up, writes.
 */
#include "plugins/ieee802154-soc/ui/family/socaccess.h"

#include <QAction>
#include <cstdio>

#include "boards/debug/koraldebugif.h"
#include "boards/koralchip.h"
#include "boards/koraleb.h"
#include "boards/soc/koraldebugchannel.h"
#include "devmgr/devicerecord.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/userdialogs.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/windowjob.h"

namespace vnt::ieee802154soc {

// Either cast can fail, for an access object that is not USB or a chip without a debug channel,
// and the result is then null. A null chip ends the same way, since dynamic_cast of a null pointer
// yields null.
CKoralDebugIf* DebugIfOf(CChipAccess* chip)
{
    auto* usb = dynamic_cast<CUsbChipAccess*>(chip);
    auto* channel = usb ? dynamic_cast<CKoralDebugChannel*>(usb->Chip()) : nullptr;
    return channel ? channel->GetDebugIf() : nullptr;
}

void RunClockStartup(CChipAccess* chip, const SocRadio& radio, const std::function<void(std::uint32_t ms)>& pause)
{
    for (const ClockStep& step : radio.clockStartup) {
        if (chip)
            chip->WriteRegister(step.address, step.value);
        // Zero and negative pauses are dropped before the cast to unsigned, where -1 would become
        // a wait of about 49 days.
        if (step.pauseMs <= 0)
            continue;
        if (pause)
            pause(static_cast<std::uint32_t>(step.pauseMs));
        else
            vnt::clock::Sleep(static_cast<std::uint32_t>(step.pauseMs));
    }
}

void AttachSocBoard(vnt_dlg_data_t& record, std::unique_ptr<CChipAccess>& chip, std::unique_ptr<CBoardAccess>& board)
{
    if (!record.pEb)
        return;
    board = std::make_unique<CUsbBoardAccess>(record.pEb);
    chip = std::make_unique<CUsbChipAccess>(record.pEb->GetChip());
    board->SetBoardMode(0);
    // The debug interface starts at its slow speed; the Settings menu shows it so.
    board->SetSpiSpeed(0x100);
    // The trace file is set first so that it is already in place when the reset runs.
    if (CKoralDebugIf* debug = DebugIfOf(chip.get())) {
        debug->SetLogFile((vnt::paths::StateDir() / "VantrelStudio.log").string().c_str());
        debug->Reset(1);
    }
    // The fixed text takes 23 characters and %X at most 8 more, so 64 bytes are enough.
    char text[64];
    std::snprintf(text, sizeof text, "Vantrel Studio\n    DID %04X", record.ebInfo.deviceId);
    board->SetDisplayText(text);
}

void TickSlowSpiSpeed(CPluginMainDlg& window)
{
    if (QAction* slow = window.Action(ID_SPI_SLOW))
        slow->setChecked(true);
    if (QAction* fast = window.Action(ID_SPI_FAST))
        fast->setChecked(false);
}

bool StartClockStartupJob(CPluginMainDlg& window, const SocRadio& radio)
{
    // The worker keeps this raw pointer and a reference to radio, so both must outlive the job; a
    // temporary SocRadio would dangle.
    CChipAccess* chip = window.GetChipAccess();
    return window.Job()->Start([chip, &radio] { RunClockStartup(chip, radio); },
                               [w = &window] { w->RefreshRegisters(); });
}

void StopTxTest(CPluginMainDlg& window, std::uint32_t srfoff)
{
    // The completion ignores its flag, so the window goes back to idle whatever the flag reports.
    window.RunTestStop([srfoff](CChipAccess& chip) { chip.Strobe(srfoff); },
                       [w = &window](bool) { w->SetUIState(UI_STATE_IDLE); });
}

bool StartResetAndWriteJob(CPluginMainDlg& window, const SocRadio& radio, RegisterValues writes, bool testValid,
                           std::function<void()> then, PrepareWrites prepare)
{
    if (window.Job()->Running())
        return false;
    const auto sequence = [&radio, writes = std::move(writes), prepare = std::move(prepare)](CChipAccess* chip) {
        // The captured list is const inside this lambda, so prepare changes a copy made for this
        // run.
        RegisterValues w = writes;
        // Runs ahead of the reset so that prepare can still read the chip's state from before it.
        if (chip && prepare)
            prepare(*chip, w);
        if (CKoralDebugIf* debug = DebugIfOf(chip))
            debug->Reset(1);
        RunClockStartup(chip, radio);
        if (!chip)
            return;
        for (const auto& [address, value] : w)
            chip->WriteRegister(address, value);
    };
    auto after = [testValid, then = std::move(then)] {
        if (!testValid)
            vnt::ui::MessageBeep(0xFFFFFFFF);
        if (then)
            then();
    };
    // Without a chip only the clock start-up's pauses remain.
    if (!window.GetChipAccess())
        return window.Job()->Start([sequence] { sequence(nullptr); }, std::move(after));
    return window.RunRegisterCommand([sequence](CChipAccess& chip) { sequence(&chip); }, std::move(after), testValid);
}

} // namespace vnt::ieee802154soc

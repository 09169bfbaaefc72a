#include "plugins/ieee802154-soc/ui/family/socaccess.h"

#include "boards/debug/koraldebugif.h"
#include "boards/koralchip.h"
#include "boards/soc/koraldebugchannel.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/windowjob.h"
#include "sim/simclock.h"

namespace vnt::ieee802154soc {

CKoralDebugIf* DebugIfOf(CChipAccess* chip)
{
    auto* usb = dynamic_cast<CUsbChipAccess*>(chip);
    auto* channel = usb ? dynamic_cast<CKoralDebugChannel*>(usb->Chip()) : nullptr;
    return channel ? channel->GetDebugIf() : nullptr;
}

void RunClockStartup(CChipAccess* chip, const SocRadio& radio, const std::function<void(std::uint32_t ms)>& pause)
{
    if (chip) {
        chip->WriteRegister(radio.clkcon, 0);
        chip->WriteRegister(radio.sleepSfr, 0);
    }
    if (pause)
        pause(static_cast<std::uint32_t>(radio.clockPauseMs));
    else
        vnt::sim::clock::Sleep(static_cast<std::uint32_t>(radio.clockPauseMs));
    if (chip) {
        chip->WriteRegister(radio.clkcon, radio.clkconRun);
        chip->WriteRegister(radio.sleepSfr, radio.sleepRun);
    }
}

bool StartClockStartupJob(CPluginMainDlg& window, const SocRadio& radio)
{
    CChipAccess* chip = window.GetChipAccess();
    return window.Job()->Start([chip, &radio] { RunClockStartup(chip, radio); },
                               [w = &window] { w->RefreshRegisters(); });
}

} // namespace vnt::ieee802154soc

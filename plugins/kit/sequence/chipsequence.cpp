/*
 * Runs timed register writes on the window's job, with one step loop serving windows with and
 * without chip access.
 */
#include "plugins/kit/sequence/chipsequence.h"

#include "platform/clock.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginwindow.h"
#include "plugins/kit/shell/windowjob.h"

namespace {

void RunChipSteps(CChipAccess* chip, const std::vector<ChipStep>& steps)
{
    for (const ChipStep& step : steps) {
        if (chip)
            chip->WriteRegister(step.address, step.value);
        if (step.pauseMs > 0)
            vnt::clock::Sleep(step.pauseMs);
    }
}

} // namespace

bool RunChipSequence(IPluginWindow& window, std::vector<ChipStep> steps, std::function<void()> done)
{
    // Refused quietly, as before, while another job runs (a user's command would beep).
    if (window.Job()->Running())
        return false;
    // The access is looked up once, to choose the branch. Both branches move steps into the job's
    // function, because the job outlives this call and must own them.
    if (window.GetChipAccess())
        return window.RunRegisterCommand([steps = std::move(steps)](CChipAccess& chip) { RunChipSteps(&chip, steps); },
                                         std::move(done));
    return window.Job()->Start([steps = std::move(steps)] { RunChipSteps(nullptr, steps); }, std::move(done));
}

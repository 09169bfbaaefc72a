#include "plugins/kit/sequence/chipsequence.h"

#include "platform/clock.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginwindow.h"
#include "plugins/kit/shell/windowjob.h"

bool RunChipSequence(IPluginWindow& window, std::vector<ChipStep> steps, std::function<void()> done)
{
    CChipAccess* chip = window.GetChipAccess();
    return window.Job()->Start(
        [chip, steps = std::move(steps)] {
            for (const ChipStep& step : steps) {
                if (chip)
                    chip->WriteRegister(step.address, step.value);
                if (step.pauseMs > 0)
                    vnt::clock::Sleep(step.pauseMs);
            }
        },
        [w = &window, done = std::move(done)] {
            w->RefreshRegisters();
            if (done)
                done();
        });
}

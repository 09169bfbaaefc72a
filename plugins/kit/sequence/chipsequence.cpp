#include "plugins/kit/sequence/chipsequence.h"

#include <QObject>

#include "framework/controls/uiclock.h"
#include "plugins/kit/shell/pluginwindow.h"

namespace {

// Lives as a child of the window while the sequence runs, so that a window closed during a pause
// takes its timer with it.
class ChipSequenceRun : public QObject {
public:
    ChipSequenceRun(IPluginWindow& window, std::vector<ChipStep> steps, std::function<void()> done)
        : QObject(window.Widget()), window_(window), steps_(std::move(steps)), done_(std::move(done))
    {
    }

    void Continue()
    {
        while (next_ < steps_.size()) {
            const ChipStep step = steps_[next_++];
            window_.WriteRegisterAndRefresh(step.address, step.value);
            if (step.pauseMs > 0) {
                Pause(step.pauseMs);
                return;
            }
        }
        Finish();
    }

private:
    void Pause(std::uint32_t ms)
    {
        if (!timer_) {
            timer_ = vnt::ui::Clock::Current().MakeTimer();
            timer_->timeout = [this] {
                timer_->Stop();
                window_.Widget()->setEnabled(true);
                Continue();
            };
        }
        window_.Widget()->setEnabled(false);
        timer_->Start(static_cast<int>(ms));
    }

    void Finish()
    {
        auto done = std::move(done_);
        deleteLater();
        if (done)
            done();
    }

    IPluginWindow& window_;
    std::vector<ChipStep> steps_;
    std::size_t next_ = 0;
    std::function<void()> done_;
    std::unique_ptr<vnt::ui::Timer> timer_;
};

} // namespace

void RunChipSequence(IPluginWindow& window, std::vector<ChipStep> steps, std::function<void()> done)
{
    (new ChipSequenceRun(window, std::move(steps), std::move(done)))->Continue();
}

#pragma once
// The port has one owner at a time. While a job holds it (a chip sequence longer than a frame, the
// programming dialog's run) the window timers skip their frames, so no frame cuts into the job.
#include <functional>

class QWidget;

namespace vnt::old {

// Holds the port for as long as it lives.
class PortClaim {
public:
    PortClaim();
    ~PortClaim();
    PortClaim(const PortClaim&) = delete;
    PortClaim& operator=(const PortClaim&) = delete;
    // True while any claim lives: a timer then leaves the port alone.
    static bool Busy();
};

// Runs `work` on a worker thread holding the port, with `window` disabled; when it has ended the
// window is enabled again and `done` runs on the GUI thread. One job at a time: false (and
// nothing runs) while another is on.
bool RunPortJob(QWidget* window, std::function<void()> work, std::function<void()> done = {});
bool PortJobRunning();
// Waits for a running job to end (before the program lets go of the port).
void WaitForPortJob();

} // namespace vnt::old

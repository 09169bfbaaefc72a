#pragma once
// Calls handed from any thread to the GUI thread, marked for ThreadSanitizer like every hand-over
// (platform/handover.h), for workers whose results go to an object without a receiver of its own.
#include <QObject>
#include <functional>

namespace vnt {

// Runs `fn` on the GUI thread, in the order posted, through a call receiver that lives as long as
// the process; dropped when `context` (if given) is gone by then.
void PostCall(QObject* context, std::function<void()> fn);

} // namespace vnt

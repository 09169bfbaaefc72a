#pragma once
// A request to end the program from outside (SIGTERM, SIGINT, SIGHUP: a session ending, Ctrl+C, a
// service manager) handed to the GUI thread, so the program ends through its own close path and
// its windows let go of their boards, instead of dying where it stands.
#include <functional>

class QObject;

namespace vnt {

// From now on the signals run `onRequest` on the GUI thread (the last call's function counts);
// `context`'s destruction ends it. Call once the application object exists.
void OnTerminationRequest(QObject* context, std::function<void()> onRequest);

} // namespace vnt

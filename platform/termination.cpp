/*
 * Turns a signal into a call on the Qt event loop by way of a socket pair: the handler writes a
 * byte to one end, and a notifier on the other end empties it and runs the callback. The first
 * call sets up the pair and the handlers; later calls only replace the notifier, and the callback
 * with it.
 */
#include "platform/termination.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vnt {
namespace {

int g_fds[2] = {-1, -1};

// Only async-signal-safe work here: one byte into the socket, the rest runs on the GUI thread.
void HandleSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &byte, 1);
}

} // namespace

void OnTerminationRequest(QObject* context, std::function<void()> onRequest)
{
    static QPointer<QSocketNotifier> notifier;
    if (g_fds[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0)
            return;
        struct sigaction sa = {};
        sa.sa_handler = HandleSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int sig : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(sig, &sa, nullptr);
    }
    delete notifier.data();
    notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, context);
    QObject::connect(notifier.data(), &QSocketNotifier::activated, notifier.data(), [fn = std::move(onRequest)] {
        char buf[64];
        // Several signals can leave several bytes; they are drained together into one callback,
        // and the non-blocking read fails once the socket is empty.
        while (::read(g_fds[1], buf, sizeof buf) > 0) {
        }
        fn();
    });
}

} // namespace vnt

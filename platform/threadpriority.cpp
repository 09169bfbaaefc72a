/*
 * Sets the calling thread's nice value through its kernel thread id, kStep up or down from the
 * current base; a refused raise falls back to what RLIMIT_NICE permits.
 */
#include "platform/threadpriority.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vnt {

namespace {

constexpr int kStep = 5;

int ProcessNice()
{
    // -1 is a valid nice value, so only errno, cleared beforehand, tells a failure.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : 0;
}

} // namespace

bool SetCurrentThreadPriority(ThreadPriority priority)
{
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    const int base = ProcessNice();
    if (priority == ThreadPriority::Normal)
        return setpriority(PRIO_PROCESS, tid, base) == 0;
    if (priority == ThreadPriority::Lowest)
        return setpriority(PRIO_PROCESS, tid, base + kStep > 19 ? 19 : base + kStep) == 0;
    if (setpriority(PRIO_PROCESS, tid, base - kStep) == 0)
        return true;
    // Without the privilege, as far up as RLIMIT_NICE allows (the lowest nice is 20 - limit).
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    // Limit 22 gives 20 - 22 = -2, an improvement on base 0; limit 20 gives 0, which is none.
    const int floor = 20 - static_cast<int>(limit.rlim_cur);
    return floor < base && setpriority(PRIO_PROCESS, tid, floor) == 0;
}

} // namespace vnt

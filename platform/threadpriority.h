#pragma once
// A worker thread's priority relative to the program's other threads. Linux has no per-thread
// priority classes for an unprivileged program; a thread's nice value stands in for them (on Linux
// each thread has its own). Lowering a thread's priority is always allowed; raising it above the
// program's own needs CAP_SYS_NICE or a nice limit (RLIMIT_NICE) that allows it, and without them
// the thread keeps the program's priority. Real-time scheduling is not used: it would put a
// polling loop above every other program, which a raised priority within the normal class does not.

namespace vnt {

enum class ThreadPriority {
    Normal,
    Highest, // nice 5 below the program's, as far as the nice limit allows
    Lowest,  // nice 5 above the program's
};

// Applies to the calling thread; true when the thread now runs at that priority.
bool SetCurrentThreadPriority(ThreadPriority priority);

} // namespace vnt

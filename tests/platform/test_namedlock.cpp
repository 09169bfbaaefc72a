/*
 * Checks a lock known by its name, both between objects of one process and between processes. Two
 * NamedLock objects compete only if their names are equal, and a timed claim waits for the holder.
 * The last test puts the holder in a forked child and kills it.
 */
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/namedlock.h"

namespace {

// Runs `child` in a forked process that holds on until killed; returns its pid once it signalled.
pid_t ForkHolding(const char* name)
{
    // The pipe carries one byte, so the parent's read blocks until the child has tried its claim.
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        vnt::NamedLock lock(name);
        const char ok = lock.TryClaim() ? '1' : '0';
        (void)!::write(fds[1], &ok, 1);
        // The lock object must stay in scope, so the child never leaves this loop by itself.
        for (;;)
            ::pause();
    }
    ::close(fds[1]);
    // Starts as 0 so that a read bringing nothing counts as a failed claim.
    char ok = 0;
    (void)!::read(fds[0], &ok, 1);
    ::close(fds[0]);
    return ok == '1' ? pid : -1;
}

} // namespace

TEST(NamedLock, SecondClaimInTheSameProcessFails)
{
    vnt::NamedLock a("KORAL_MUTEX_EB7302_DID0001");
    vnt::NamedLock b("KORAL_MUTEX_EB7302_DID0001");
    vnt::NamedLock other("KORAL_MUTEX_EB7302_DID0002");
    ASSERT_TRUE(a.TryClaim());
    EXPECT_FALSE(b.TryClaim());
    EXPECT_TRUE(other.TryClaim());
    a.Release();
    EXPECT_TRUE(b.TryClaim());
}

TEST(NamedLock, TimedWaitGivesUpAfterItsTimeAndWinsWhenReleased)
{
    vnt::NamedLock holder("KORAL_MUTEX_ENUMEBS");
    ASSERT_TRUE(holder.TryClaim());
    vnt::NamedLock waiter("KORAL_MUTEX_ENUMEBS");
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(waiter.Claim(100));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
    holder.Release();
    EXPECT_TRUE(waiter.Claim(100));
}

TEST(NamedLock, HeldByAnotherProcessUntilItDies)
{
    const pid_t child = ForkHolding("lock/with odd:name");
    ASSERT_GT(child, 0);
    vnt::NamedLock mine("lock/with odd:name");
    EXPECT_FALSE(mine.TryClaim());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(mine.Claim(1000)) << "a lock whose holder died must be free";
}

// The trace's real-time mark on Windows, where it is a slot of the system's
// thread storage: each thread's own.
#include "platform/Trace.h"

#include <gtest/gtest.h>

#include <thread>
#include <windows.h>

namespace Win32Trace_mt_test {

namespace {

// The real-time mark is the marked thread's alone, a new thread starts
// unmarked, and asking leaves the thread's last system error as it was (a
// trace between a failing call and its error must not change the error).
TEST(Win32Trace, TheRealtimeMarkIsPerThreadAndKeepsTheLastError)
{
    EXPECT_FALSE(platform::isRealtimeThread());
    bool otherMarked = true;
    {
        platform::RealtimeScope realtime;
        EXPECT_TRUE(platform::isRealtimeThread());
        std::thread([&] { otherMarked = platform::isRealtimeThread(); }).join();
        ::SetLastError(ERROR_SHARING_VIOLATION);
        EXPECT_TRUE(platform::isRealtimeThread());
        EXPECT_EQ(::GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    }
    EXPECT_FALSE(otherMarked);
    EXPECT_FALSE(platform::isRealtimeThread());
    bool markedThere = false;
    std::thread([&] {
        platform::RealtimeScope realtime;
        markedThere = platform::isRealtimeThread();
    }).join();
    EXPECT_TRUE(markedThere);
    EXPECT_FALSE(platform::isRealtimeThread());
}

} // namespace

} // namespace Win32Trace_mt_test

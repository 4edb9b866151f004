// Editor windows opened and closed on several threads at once, as hosts
// that give each editor a thread of its own do: every window opens, and the
// window class they share stays registered while any is open and goes with
// the last.
#include "platform/EditorWindow.h"
#include "platform/win32/Win32EditorWindow.h"

#include "Win32TestWindows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>
#include <windows.h>

namespace Win32EditorWindow_mt_test {

namespace {

TEST(Win32EditorWindowThreads, WindowsOpenAndCloseOnSeveralThreadsAtOnce)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    std::atomic<int> failures{0};
    std::atomic<int> parentsMissing{0};
    std::atomic<DWORD> lastError{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            win32test::TestParent parent(64, 64);
            if (parent.hwnd() == nullptr) {
                lastError = ::GetLastError();
                ++parentsMissing;
            }
            // All start together, so that opens and closes overlap.
            ++ready;
            while (ready.load() < kThreads)
                std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round) {
                auto window = platform::openWin32EditorWindow(parent.handle(), 16, 16);
                if (window == nullptr || !::IsWindow(reinterpret_cast<HWND>(window->nativeHandle()))) {
                    lastError = ::GetLastError();
                    ++failures;
                }
                win32test::serveMessages();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_EQ(parentsMissing.load(), 0) << "error " << lastError.load();
    EXPECT_EQ(failures.load(), 0) << "error " << lastError.load();
    EXPECT_EQ(platform::win32EditorWindowCount(), 0);
}

} // namespace

} // namespace Win32EditorWindow_mt_test

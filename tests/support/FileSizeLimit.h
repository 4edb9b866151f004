#pragma once
// Limits the size of files this process may write for the lifetime of the
// object: a write past the limit fails (EFBIG) instead of raising SIGXFSZ.
// Restores the previous limit and signal disposition.
//
// Windows has no such limit: there the object fails the test that makes it,
// and such tests are left out of the Windows run (KK_CROSS_SKIPPED_TESTS in
// cmake/Windows.cmake).

#ifdef _WIN32

#include <gtest/gtest.h>

#include <cstdint>

namespace testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t)
    {
        ADD_FAILURE() << "no file size limit on Windows: leave this test out of the Windows run";
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

} // namespace testsupport

#else

#include <csignal>
#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

} // namespace testsupport

#endif

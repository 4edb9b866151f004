#pragma once
// Runs a step in a child process that has no rights to what it does not
// own (as root: as the user nobody, without groups) and answers the child's
// exit code: 0 when the step answered true, 1 when it answered false, 2 when
// the child could not give up its rights, -1 when there was no child to
// ask. The child ends with _exit: no destructor or test framework of the
// parent runs in it.
//
// POSIX only.

#ifndef _WIN32

#include <cerrno>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

template <typename Step> int runUnprivileged(Step step)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(2);
        }
        ::_exit(step() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport

#endif

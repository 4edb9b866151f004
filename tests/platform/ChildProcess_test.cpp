/*
 * Checks platform::runToEnd, which starts a program from an argument vector, waits for it, and
 * fills in the exit code, the captured standard output and an error text. It returns true only
 * when the program started and exited normally. Each case starts with stale output and exit code,
 * to show both are overwritten. A failed start gives -1 and empty output. The error text is empty
 * exactly when the program started.
 */
#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ChildProcess_test {

namespace {

struct ChildCase {
    const char* name;
    std::vector<std::string> arguments;
    bool started;
    int exitCode;
    std::string output;
};

TEST(ChildProcess, RunsToTheEndAndReadsTheStandardOutput)
{
    // 100000 bytes is more than a pipe buffer holds, so the output has to be read while the child
    // is still running.
    const std::string big(100000, 'x');
    const ChildCase cases[] = {
        {"prints and exits",
         {"/bin/sh", "-c", "printf 'a b\\n'; printf 'c'; exit 3"},
         true,
         3,
         "a b\nc"},
        {"arguments passed as they are",
         {"/bin/sh", "-c", "printf '%s|' \"$@\"", "-", "x y", "*"},
         true,
         0,
         "x y|*|"},
        {"more than a pipe holds", {"/bin/sh", "-c", "printf '%s' \"$0\"", big}, true, 0, big},
        {"standard error not captured", {"/bin/sh", "-c", "echo gone >&2"}, true, 0, ""},
        {"no such program", {"/nonexistent/program"}, false, -1, ""},
        {"no arguments", {}, false, -1, ""},
    };
    for (const ChildCase& c : cases) {
        // Stale values that runToEnd must overwrite in every case, including failure.
        std::string output = "stale";
        int exitCode = 99;
        std::string error;
        EXPECT_EQ(platform::runToEnd(c.arguments, output, exitCode, error), c.started) << c.name;
        EXPECT_EQ(exitCode, c.exitCode) << c.name;
        EXPECT_EQ(output, c.output) << c.name;
        EXPECT_EQ(error.empty(), c.started) << c.name << ": " << error;
    }
}

TEST(ChildProcess, AKilledChildIsAFailure)
{
    std::string output;
    int exitCode = 0;
    std::string error;
    // The shell kills itself with signal 9, so it never exits with a code. runToEnd reports this
    // as a failure and explains why in the error text.
    EXPECT_FALSE(platform::runToEnd({"/bin/sh", "-c", "kill -9 $$"}, output, exitCode, error));
    EXPECT_NE(error.find("did not exit normally"), std::string::npos) << error;
}

} // namespace

} // namespace ChildProcess_test

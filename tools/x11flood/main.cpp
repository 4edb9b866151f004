// kk-x11flood: how long the editor's idle calls take while another client
// floods its window with made-up events (see --help). The plug-in's editor
// is opened in a host window and idled at 60 Hz, as kk-vsthost does; this
// program, started again as the flooding client with a connection of its
// own, sends Expose (or ConfigureNotify) events to the editor's window as
// fast as the server takes them, or at a given rate. Every effEditIdle is
// timed by the wall clock and by the thread's processor time (on a busy
// machine the difference is time spent waiting for a processor), and the
// process's resident memory is read after each.
#include "EditorSession.h"
#include "HostedPlugin.h"

#include "plugin/vst/VstOpcodes.h"

#include <X11/Xlib.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kIdleRate = 60.0;
constexpr int kWarmUpIdles = 120;
constexpr int kFloodBatch = 256;
constexpr int kExitLimitPassed = 0;
constexpr int kExitLimitExceeded = 1;
constexpr int kExitUsage = 2;
constexpr int kExitFailed = 3;
constexpr double kKbPerMb = 1024.0;

struct Options {
    std::string plugin;
    unsigned long floodWindow = 0; // set: this process is the flooding client
    bool configure = false;
    double seconds = 2.0;
    double tailSeconds = 2.0;
    long rate = 0; // events per second; 0: as fast as the server takes them
    double maxIdleMs = 50.0;
};

const char* usage()
{
    return "usage: kk-x11flood --plugin FILE.so [options]\n"
           "  --configure       flood with ConfigureNotify of random sizes (default Expose)\n"
           "  --seconds S       how long the flood lasts (default 2)\n"
           "  --tail S          idles timed after the flood (default 2)\n"
           "  --rate N          events per second (default 0: full speed)\n"
           "  --max-idle-ms MS  exit status 1 when an idle call took longer (default 50)\n"
           "Needs DISPLAY. Prints the longest idle call and the resident memory.\n";
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--plugin" && hasValue)
            options.plugin = argv[++i];
        else if (arg == "--flood-window" && hasValue)
            options.floodWindow = std::strtoul(argv[++i], nullptr, 0);
        else if (arg == "--configure")
            options.configure = true;
        else if (arg == "--seconds" && hasValue)
            options.seconds = std::atof(argv[++i]);
        else if (arg == "--tail" && hasValue)
            options.tailSeconds = std::atof(argv[++i]);
        else if (arg == "--rate" && hasValue)
            options.rate = std::atol(argv[++i]);
        else if (arg == "--max-idle-ms" && hasValue)
            options.maxIdleMs = std::atof(argv[++i]);
        else
            return false;
    }
    return (!options.plugin.empty() || options.floodWindow != 0) && options.seconds > 0.0 &&
           options.tailSeconds >= 0.0 && options.rate >= 0;
}

// The process's resident memory in kilobytes.
long residentKb()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kb = std::atol(line + 6);
    std::fclose(status);
    return kb;
}

double threadCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// The flooding client: the editor's window is the first child of the host's
// window. Prints the number of events sent; exit status 1 when it found no
// window.
int flood(const Options& options)
{
    Display* display = XOpenDisplay(nullptr);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (display == nullptr ||
        !XQueryTree(display, options.floodWindow, &root, &parent, &children, &count) || count == 0)
        return 1;
    const Window target = children[0];
    XFree(children);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, target, &attributes);
    const int width = std::max(attributes.width, 1);
    const int height = std::max(attributes.height, 1);
    XEvent event{};
    if (options.configure) {
        event.xconfigure.type = ConfigureNotify;
        event.xconfigure.event = target;
        event.xconfigure.window = target;
    } else {
        event.xexpose.type = Expose;
        event.xexpose.window = target;
    }
    const long mask = options.configure ? StructureNotifyMask : ExposureMask;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(options.seconds));
    long sent = 0;
    unsigned int seed = 1;
    while (Clock::now() < end) {
        long batch = kFloodBatch;
        if (options.rate > 0) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            batch = std::min<long>(kFloodBatch, long(elapsed * double(options.rate)) - sent);
            if (batch <= 0) {
                ::poll(nullptr, 0, 1);
                continue;
            }
        }
        for (long i = 0; i < batch; ++i) {
            seed = seed * 1103515245u + 12345u;
            if (options.configure) {
                event.xconfigure.width = 1 + int(seed >> 8) % 16384;
                event.xconfigure.height = 1 + int(seed >> 16) % 16384;
            } else {
                event.xexpose.x = int(seed >> 8) % width;
                event.xexpose.y = int(seed >> 16) % height;
                event.xexpose.width = 1 + int(seed >> 4) % 64;
                event.xexpose.height = 1 + int(seed >> 12) % 64;
            }
            XSendEvent(display, target, False, mask, &event);
        }
        sent += batch;
        XFlush(display);
    }
    XSync(display, False);
    XCloseDisplay(display);
    std::printf("%ld\n", sent);
    return 0;
}

// Starts this program again as the flooding client; its output comes
// through `output`.
pid_t startFlood(const Options& options, unsigned long hostWindow, int& output)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    std::vector<std::string> args = {"kk-x11flood",
                                     "--flood-window",
                                     std::to_string(hostWindow),
                                     "--seconds",
                                     std::to_string(options.seconds),
                                     "--rate",
                                     std::to_string(options.rate)};
    if (options.configure)
        args.push_back("--configure");
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    output = pipe[0];
    return child;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(usage(), stderr);
        return kExitUsage;
    }
    if (options.floodWindow != 0)
        return flood(options);
    vsthost::HostedPlugin plugin;
    std::string error;
    if (!plugin.load(options.plugin, vsthost::HostSettings{}, error)) {
        std::fprintf(stderr, "kk-x11flood: %s\n", error.c_str());
        return kExitFailed;
    }
    plugin.start();
    vsthost::EditorSession session(plugin);
    if (!session.open(error)) {
        std::fprintf(stderr, "kk-x11flood: %s\n", error.c_str());
        return kExitFailed;
    }
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kIdleRate));
    auto next = Clock::now();
    // One idle: the host window's events, then the timed effEditIdle.
    struct Timing {
        double wallMs;
        double cpuMs;
    };
    const auto idle = [&]() {
        session.window()->pump();
        const double cpu = threadCpuMs();
        const auto start = Clock::now();
        plugin.dispatch(effEditIdle);
        const Timing timing{std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                            threadCpuMs() - cpu};
        next += period;
        std::this_thread::sleep_until(next);
        return timing;
    };
    for (int i = 0; i < kWarmUpIdles; ++i)
        idle();
    const long before = residentKb();

    int output = -1;
    const pid_t child =
        startFlood(options, static_cast<unsigned long>(session.window()->nativeHandle()), output);
    if (child < 0) {
        std::fprintf(stderr, "kk-x11flood: can't start the flooding client\n");
        return kExitFailed;
    }
    int idles = 0, slowIdles = 0, longestAt = 0;
    double longest = 0.0, longestCpu = 0.0, total = 0.0;
    long peak = before;
    int status = 0;
    bool flooding = true;
    Clock::time_point tailEnd{};
    while (flooding || Clock::now() < tailEnd) {
        const Timing timing = idle();
        ++idles;
        total += timing.wallMs;
        if (timing.wallMs > longest) {
            longest = timing.wallMs;
            longestAt = idles;
        }
        longestCpu = std::max(longestCpu, timing.cpuMs);
        slowIdles += timing.wallMs > 1000.0 / kIdleRate ? 1 : 0;
        peak = std::max(peak, residentKb());
        if (flooding && ::waitpid(child, &status, WNOHANG) == child) {
            flooding = false;
            tailEnd = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(options.tailSeconds));
        }
    }
    char text[32] = {};
    const ssize_t got = ::read(output, text, sizeof text - 1);
    ::close(output);
    const long after = residentKb();
    session.close();
    plugin.stop();

    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got <= 0) {
        std::fprintf(stderr, "kk-x11flood: the flooding client found no editor window\n");
        return kExitFailed;
    }
    const long sent = std::atol(text);
    std::printf("flood: %ld %s events in %.1f s (%.0f a second)\n", sent,
                options.configure ? "ConfigureNotify" : "Expose", options.seconds,
                double(sent) / options.seconds);
    std::printf("idle calls during the flood and %.1f s after: %d, mean %.2f ms, longest %.2f ms "
                "(call %d), longer than a frame: %d; most processor time in one: %.2f ms\n",
                options.tailSeconds, idles, total / std::max(idles, 1), longest, longestAt,
                slowIdles, longestCpu);
    std::printf("resident memory: %.1f MB before, %.1f MB at most (+%.1f MB), %.1f MB after\n",
                double(before) / kKbPerMb, double(peak) / kKbPerMb,
                double(peak - before) / kKbPerMb, double(after) / kKbPerMb);
    return longest <= options.maxIdleMs ? kExitLimitPassed : kExitLimitExceeded;
}

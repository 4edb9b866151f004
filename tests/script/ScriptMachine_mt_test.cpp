// Two plug-in instances may restore states on two threads: their machines
// compile and run at the same time, sharing only the "rand" generator.

#include "ScriptTestSupport.h"

#include "platform/Trace.h"
#include "script/ScriptRandom.h"

#include <atomic>
#include <set>
#include <thread>

namespace ScriptMachine_mt_test {

namespace {

// A sink that drops all text, so neither thread prints anything.
void discard(void*, const char*) {}

TEST(ScriptMachineThreads, MachinesOnTwoThreadsDoNotDisturbEachOther)
{
    // Output from both threads goes to discard until the sink is cleared at the end.
    platform::setStandardOutputSink(discard, nullptr);
    constexpr int kRounds = 20;
    std::atomic<int> failures{0};
    // Each round builds its own runner. fib(12) = 144, the loop sums 0 to 199 into 19900, and the
    // frequency must equal the thread's seed. The rand value is not checked, since the two threads
    // share the generator.
    auto work = [&failures](int seed) {
        for (int round = 0; round < kRounds; ++round) {
            scripttest::ScriptRunner r;
            const std::string text =
                "int fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }"
                "int seed = " +
                std::to_string(seed) +
                "; int r = fib(12) + seed;"
                "float z = rand(0, 1); Osc.Freq = seed;"
                "int i; int s = 0; for (i = 0; i < 200; i++) { s += i; }";
            if (r.run(text) != 0 || r.i("r") != 144 + seed || r.i("s") != 19900 ||
                r.engine.freq != static_cast<float>(seed))
                ++failures;
            // The dump's text goes to the discarding sink, and the dump runs while the other
            // thread is working.
            r.machine->dumpVariables();
        }
    };
    std::thread a(work, 1);
    std::thread b(work, 2);
    a.join();
    b.join();
    platform::setStandardOutputSink(nullptr, nullptr);
    EXPECT_EQ(failures.load(), 0);
}

TEST(ScriptMachineThreads, ConcurrentDrawsTakeDistinctStepsOfTheSequence)
{
    constexpr int kDraws = 5000;
    script::ScriptRandom::reset();
    std::vector<float> expected;
    // 10000 draws after a fresh reset give the reference sequence.
    for (int k = 0; k < 2 * kDraws; ++k)
        expected.push_back(script::ScriptRandom::next());
    script::ScriptRandom::reset();
    std::vector<float> got[2];
    auto draw = [&got](int which) {
        for (int k = 0; k < kDraws; ++k)
            got[which].push_back(script::ScriptRandom::next());
    };
    std::thread a(draw, 0);
    std::thread b(draw, 1);
    a.join();
    b.join();
    // Comparing multisets ignores how the threads interleave. It still requires each step of the
    // sequence to be drawn exactly once, none repeated and none lost.
    std::multiset<float> all(got[0].begin(), got[0].end());
    all.insert(got[1].begin(), got[1].end());
    EXPECT_EQ(all, std::multiset<float>(expected.begin(), expected.end()));
}

} // namespace

} // namespace ScriptMachine_mt_test

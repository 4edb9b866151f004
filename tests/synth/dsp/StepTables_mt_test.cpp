// The process-wide tables are built once, by whichever thread asks first,
// while other threads may already be asking too.

#include "synth/dsp/BandLimitedStep.h"
#include "synth/dsp/PitchTable.h"
#include "synth/dsp/StepCorrectionTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace StepTables_mt_test {

namespace {

// All eight threads spin until `go` is set, so their first calls to the three table getters
// overlap as closely as the scheduler allows. The test then requires each thread to have seen the
// same table pointers, the same correction-table sum and the same frequency.
TEST(StepTables, ConcurrentFirstUseBuildsOneTableThatEveryoneSees)
{
    constexpr int kThreads = 8;
    std::atomic<bool> go{false};
    std::vector<const float*> corrections(kThreads);
    std::vector<const float*> steps(kThreads);
    std::vector<float> sums(kThreads);
    std::vector<float> frequencies(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Spinning with yield rather than blocking lets every thread start its calls as soon
            // as go.store(true) runs, not one at a time as it is woken.
            while (!go.load())
                std::this_thread::yield();
            corrections[size_t(t)] = synthdsp::stepCorrectionTable();
            steps[size_t(t)] = synthdsp::bandLimitedStep();
            frequencies[size_t(t)] = synthdsp::pitchToFrequency(synthdsp::pitchTable(), 93.0f);
            float sum = 0.0f;
            // Summing every float of the correction table reads it whole, so a thread that saw a
            // partly built table would likely get a sum different from thread 0's.
            for (int32_t i = 0; i < synthdsp::kCorrectionTableFloats; ++i)
                sum += corrections[size_t(t)][i];
            sums[size_t(t)] = sum;
        });
    }
    go.store(true);
    for (std::thread& t : threads)
        t.join();
    for (int t = 1; t < kThreads; ++t) {
        EXPECT_EQ(corrections[size_t(t)], corrections[0]);
        EXPECT_EQ(steps[size_t(t)], steps[0]);
        EXPECT_EQ(sums[size_t(t)], sums[0]);
        EXPECT_EQ(frequencies[size_t(t)], frequencies[0]);
    }
    // A table of all zeros would pass the equality checks above, so the sum must also be nonzero.
    EXPECT_NE(sums[0], 0.0f);
}

} // namespace

} // namespace StepTables_mt_test

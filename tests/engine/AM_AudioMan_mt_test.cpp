// The audio thread renders blocks while another thread changes parameters,
// marks the modulation routing dirty and reads the meters, as a host and an
// editor do. Run under ThreadSanitizer in CI.

#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace AM_AudioMan_mt_test {

namespace {

using namespace enginetest;

TEST(AudioManThreads, RenderingWhileAnotherThreadChangesAndReads)
{
    ParamModule* module = nullptr;
    // The callback runs while the engine is built, so module is set before any line below uses it.
    auto engine = makeEngine({}, [&module](BareAudioMan& e) {
        module = new ParamModule(&e, "PAR: Params");
        e.addModule(module);
    });
    AM_ProcessContext* ctx = engine->getProcessContext();
    // Modulation record 0 targets the gain this thread keeps changing, so the audio thread reads
    // what the other thread writes.
    ctx->modulationRecords[0].target = engine->idOf(module, ParamModule::kGain);
    // A non-zero swing makes the swung clock run in each block.
    ctx->clockSwing = 30.0f;
    const AM_ParamInfo* gate = engine->findParameter("PCore", "SLite");
    const AM_ParamInfo* midi = engine->findParameter("PCore", "MidiLed");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(midi, nullptr);
    const int32_t gateId = static_cast<int32_t>(gate->index);
    const int32_t midiId = static_cast<int32_t>(midi->index);
    const int32_t output = engine->idOf(engine->getMainCircuit(), 0);
    const int32_t gain = engine->idOf(module, ParamModule::kGain);

    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    std::atomic<int> badSamples{0};
    std::thread audio([&] {
        // Rendering starts once the other thread has begun, so the two
        // overlap however the threads are scheduled.
        while (!started.load(std::memory_order_acquire))
            std::this_thread::yield();
        std::vector<float> in(512, 0.5f), left(512), right(512);
        for (int b = 0; b < 3000; ++b) {
            // Block sizes run from 1 to 512 frames; b = 14 gives 518 % 512 = 6, so 7 frames.
            const uint32_t n = 1 + static_cast<uint32_t>(b * 37 % 512);
            runHostBlock(*engine, n, in.data(), in.data(), left.data(), right.data());
            for (uint32_t i = 0; i < n; ++i) {
                // The input is 0.5, and every left sample must stay finite and within [0, 1];
                // failures are counted atomically and checked after join.
                if (!std::isfinite(left[i]) || left[i] < 0.0f || left[i] > 1.0f)
                    badSamples.fetch_add(1, std::memory_order_relaxed);
            }
        }
        done.store(true, std::memory_order_release);
    });
    float levels[2][AM_AudioMan::kMeterChannels];
    int rounds = 0;
    do {
        // Output alternates between 100 and 60, and gain cycles through 0, 1 and 2, changing every
        // round.
        engine->setParameter(output, (rounds % 2) ? 60.0f : 100.0f, false);
        engine->setParameter(gain, static_cast<float>(rounds % 3), false);
        engine->invalidateModulationRouting();
        engine->setMeteringCount(2000);
        engine->readLevels(levels[0], levels[1]);
        const float gateValue = engine->getParameter(gateId, false);
        // The gate parameter may only be read as 0 or 1, never as a value in between.
        EXPECT_TRUE(gateValue == 0.0f || gateValue == 1.0f) << gateValue;
        EXPECT_GE(engine->getParameter(midiId, false), 0.0f);
        ++rounds;
        // started is set after the first round, so at least one round of changes runs before the
        // audio thread renders.
        started.store(true, std::memory_order_release);
        std::this_thread::yield();
    } while (!done.load(std::memory_order_acquire));
    audio.join();
    EXPECT_EQ(badSamples.load(), 0);
    EXPECT_GT(rounds, 0);
}

} // namespace

} // namespace AM_AudioMan_mt_test

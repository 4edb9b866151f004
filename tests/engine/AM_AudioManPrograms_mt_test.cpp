// Program changes, bank selects and parameter events arrive on the audio
// thread between blocks while another thread changes and reads parameters
// by host index, as a host and its automation do. Run under ThreadSanitizer
// in CI.

#include "StartupFixture.h"
#include "TraceCapture.h"

#include "engine/AM_MidiEvent.h"
#include "platform/Trace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace AM_AudioManPrograms_mt_test {

namespace {

using namespace enginetest;

TEST(ProgramThreads, ProgramChangesOnTheAudioThreadWhileTheHostAutomates)
{
    DataRoot root;
    testsupport::TraceCapture quiet;
    // The root folder holds two presets and the sub-folder Second holds one, so start-up finds two
    // banks, as the assertion below checks.
    const std::string programs = DataRoot::programs();
    root.write(programs + "/a.h2p", presetText({{"AM1", "Gain", 2.0f}}, {1, 2, 3}));
    root.write(programs + "/b.h2p", presetText({{"AM1", "Gain", -1.0f}, {"AM2", "Cut", 5.0f}}));
    root.write(programs + "/Second/c.h2p", presetText({{"AM2", "Mode", 3.0f}}));
    auto engine = makeStartupEngine();
    engine->reset();
    ASSERT_EQ(engine->getMidiBankCount(), 2u);
    // numbers is the count of published parameters, so getParameter at index numbers is one past
    // the end, and the host loop expects 0 there.
    const int32_t numbers = engine->getParameterCount(true);
    // cut adds kHostInternalOffset to the internal id of AM1 Cut, and it is then passed to
    // setParameter as a host index.
    const int32_t cut = AM_AudioMan::kHostInternalOffset + engine->id("AM1", "Cut");

    std::atomic<bool> done{false};
    std::atomic<bool> automating{false};
    std::atomic<int> programsApplied{0};
    std::thread audio([&] {
        platform::RealtimeScope realtime;
        // The audio thread waits until the host loop has finished one round, so the two threads
        // are sure to overlap.
        while (!automating.load(std::memory_order_acquire))
            std::this_thread::yield();
        std::vector<float> left(256), right(256);
        char name[AM_AudioMan::kProgramNameBytes];
        // Every 7th block sends a bank select that cycles through 0, 1 and 2, and bank 2 doesn't
        // exist. Every 3rd block sends a program change to program 0 or 1. Every block sends a
        // parameter event. Block lengths vary from 1 to 256 samples: for example, b = 9 gives 1 +
        // 279 % 256 = 24.
        for (int b = 0; b < 2000; ++b) {
            if (b % 7 == 0)
                engine->midiEvent(AM_MidiEvent::kController, AM_MidiEvent::kBankSelectController,
                                  static_cast<float>(b / 7 % 3) / 127.0f, 0.0f, 0);
            // Some changes fail, such as any change while bank 2 is selected, so only successful
            // ones are counted. The final check needs at least one.
            if (b % 3 == 0 && engine->selectProgram(b % 2, name))
                programsApplied.fetch_add(1, std::memory_order_relaxed);
            engine->midiEvent(AM_MidiEvent::kParameter, engine->id("AM2", "Gain"),
                              static_cast<float>(b % 4), 0.0f, 0);
            runHostBlock(*engine, 1 + static_cast<uint32_t>(b * 31 % 256), nullptr, nullptr,
                         left.data(), right.data());
        }
        done.store(true, std::memory_order_release);
    });
    int rounds = 0;
    // The do-while loop runs at least once, so automating is always set and the audio thread is
    // released.
    do {
        const int32_t p = rounds % numbers;
        const AM_ParamInfo* info = engine->getParameterDescriptor(p, true);
        ASSERT_NE(info, nullptr);
        engine->setParameter(p, info->defaultValue, true);
        engine->setParameter(cut, static_cast<float>(rounds % 100), true);
        const float value = engine->getParameter(p, true);
        EXPECT_GE(value, info->min);
        EXPECT_LE(value, info->max);
        EXPECT_EQ(engine->getParameter(numbers, true), 0.0f);
        platform::flushTrace();
        automating.store(true, std::memory_order_release);
        ++rounds;
    } while (!done.load(std::memory_order_acquire));
    audio.join();
    EXPECT_GT(programsApplied.load(), 0);
}

} // namespace

} // namespace AM_AudioManPrograms_mt_test

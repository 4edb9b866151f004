// The voice circuit's batched pass seen from the control rows: a module that
// takes the voices, and the modules after it, must find every row and row
// flag as they would be with the voices run one at a time, and the context
// must hold after the block what the last voice left there (its rows, its
// flags, what it wrote after the flush).

#include "ModuleRig.h"
#include "engine/module/AM_Random.h"
#include "engine/module/AM_VoiceBatch.h"
#include "engine/voice/AM_VoiceRandom.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

namespace AM_VoiceCircuitBatch_test {

namespace {

using modtest::ModuleRig;
using modtest::RowRecorder;
using modtest::TestVoiceSource;

// Takes every voice it may take and renders nothing at the flush; at the
// deliver (or at once without a batch) it writes a value of the voice and
// step into its row and a flag of the voice.
class TakingModule : public AM_AudioObject {
public:
    TakingModule(AM_EngineOwner* owner, const char* name) : AM_AudioObject(owner, name)
    {
        setModuleFlags(k_classPolyByCopies, 0, 1, 1, 1);
    }
    uint32_t getVoiceMemorySize() override { return 0; }
    uint32_t getGlobalMemorySize() override { return 0; }
    AM_ProcessRoutine getProcessRoutine(AM_ProcessContext*) override { return routine; }

    int32_t taken = 0;

private:
    static void flush(void*, AM_ProcessContext*) {}

    static void routine(int32_t* start, int32_t* length, AM_ChildRecord* record,
                        AM_ProcessContext* ctx)
    {
        auto* self = static_cast<TakingModule*>(record->object);
        if (ctx->voiceBatch && ctx->voiceBatch->mayTake(&flush, self)) {
            ctx->voiceBatch->take(&flush, self);
            ++self->taken;
            return;
        }
        const uint32_t row = self->getFirstControlRow();
        for (int32_t s = *start * k_stepsPerUnit; s < (*start + *length) * k_stepsPerUnit; ++s)
            ctx->controlRows[row * k_controlRowSteps + s] =
                static_cast<float>(record->voice) + 0.01f * static_cast<float>(s);
        ctx->rowActiveFlags[row] = record->voice % 2;
    }
};

struct Rendered {
    std::vector<uint32_t> context; // every row and row flag after each block
    std::vector<float> recorded;   // what the recorder saw, voice by voice
    int32_t taken = 0;
};

Rendered render(bool batching)
{
    AM_VoiceCircuitMin::setVoiceBatching(batching);
    // The voices' random values start alike on either path.
    AM_Random::reset();
    AM_VoiceRandom::reset();
    TakingModule* taker = nullptr;
    TestVoiceSource* source = nullptr;
    RowRecorder* rec = nullptr;
    auto rig = std::make_unique<ModuleRig>([&](ModuleRig& r) {
        taker = new TakingModule(&r, "TAKE: Taker");
        r.vcc->addChild(taker);
        source = new TestVoiceSource(&r, "SRC: Source", true);
        r.vcc->addChild(source);
        rec = new RowRecorder(&r, "REC: Recorder", &r.clock);
        rec->watch(taker);
        rec->watch(source);
        r.vcc->addChild(rec);
    });
    for (size_t v = 0; v < source->vcaLevel.size(); ++v) {
        source->vcaLevel[v] = 0.25f * static_cast<float>(v);
        source->vcaActive[v] = v % 3 == 0 ? 0 : 1;
    }
    Rendered run;
    AM_ProcessContext* ctx = rig->ctx();
    const int32_t keys[] = {60, 64, 67, 71};
    for (int32_t b = 0; b < 24; ++b) {
        if (b < 4)
            rig->note(keys[b], 100, static_cast<uint32_t>(16 * b));
        if (b == 10)
            rig->off(64, 16);
        // Split sub-blocks first, whole ones later.
        rig->run(1, b < 12 ? 1 + b % 4 : k_maxUnitsPerBlock);
        for (uint32_t i = 0; i < ctx->controlRowCount * k_controlRowSteps; ++i)
            run.context.push_back(std::bit_cast<uint32_t>(ctx->controlRows[i]));
        for (uint32_t i = 0; i < ctx->controlRowCount; ++i)
            run.context.push_back(ctx->rowActiveFlags[i]);
    }
    for (const RowRecorder::Step& step : rec->steps) {
        run.recorded.push_back(static_cast<float>(step.voice));
        for (size_t k = 0; k < 2; ++k) {
            run.recorded.push_back(step.values[k]);
            run.recorded.push_back(static_cast<float>(step.active[k]));
        }
    }
    run.taken = taker->taken;
    AM_VoiceCircuitMin::setVoiceBatching(true);
    return run;
}

TEST(AM_VoiceCircuitBatch, RowsAndFlagsAreThoseOfTheVoicesRunOneAtATime)
{
    const Rendered alone = render(false);
    const Rendered batched = render(true);
    EXPECT_EQ(alone.taken, 0);
    EXPECT_GT(batched.taken, 20);
    ASSERT_EQ(batched.recorded.size(), alone.recorded.size());
    for (size_t i = 0; i < alone.recorded.size(); ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(batched.recorded[i]),
                  std::bit_cast<uint32_t>(alone.recorded[i]))
            << "recorded value " << i;
    ASSERT_EQ(batched.context.size(), alone.context.size());
    for (size_t i = 0; i < alone.context.size(); ++i)
        ASSERT_EQ(batched.context[i], alone.context[i]) << "context word " << i;
}

} // namespace

} // namespace AM_VoiceCircuitBatch_test

// setParam, the queued and ramped changes of the per-block routine, and
// reading values back.

#include "AllocationCounter.h"
#include "ParamTree.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace AM_ParaManValues_test {

namespace {

using namespace testfixture;

// The trace adds a line feed of its own to every message.
std::string line(const std::string& text)
{
    // The messages already end with their own "\n", so each expected trace line ends in two line
    // feeds.
    return text + "\n";
}

TEST(SetParam, BeforeTheFirstBlockEveryChangeAppliesAtOnce)
{
    StandardEngine t;
    // Before the first block and before beginProcessing, isProcessing is false and every change
    // goes straight to storage and the current value.
    EXPECT_FALSE(t.man().isProcessing());
    t.engine.set(t.id(kCutoff), 80.0f);
    EXPECT_EQ(t.man().getCurrentValue(t.id(kCutoff)), 80.0f);
    EXPECT_EQ(t.osc->storage[kCutoff], 80.0f);
    EXPECT_EQ(t.man().getValue(t.id(kCutoff), false), 80.0f);
}

TEST(SetParam, OnceProcessingIsAnnouncedChangesWaitForTheFirstBlock)
{
    StandardEngine t;
    t.man().beginProcessing();
    t.engine.set(t.id(kNotify), 6.0f);
    // After beginProcessing the storage keeps its old 3 until a block runs, although getValue
    // already reports the target.
    EXPECT_EQ(t.osc->storage[kNotify], 3.0f);
    EXPECT_EQ(t.man().getValue(t.id(kNotify), false), 6.0f);
    t.engine.runBlock();
    EXPECT_EQ(t.osc->storage[kNotify], 6.0f);
}

TEST(SetParam, ASmoothedChangeRampsOverFiftyBlocksAndEndsExactly)
{
    StandardEngine t;
    const int32_t id = t.id(kCutoff);
    t.engine.set(id, 0.0f);
    t.engine.runBlock();
    ASSERT_TRUE(t.man().isProcessing());

    // Each block adds 2% of the distance: with 0 to 100, that is 2 per block. Block 50 writes the
    // target itself, so float rounding leaves nothing short of 100.
    t.engine.set(id, 100.0f);
    EXPECT_EQ(t.man().getValue(id, false), 100.0f); // the target at once
    EXPECT_EQ(t.osc->storage[kCutoff], 0.0f);
    float expected = 0.0f;
    for (int block = 1; block <= 50; ++block) {
        t.engine.runBlock();
        expected += 100.0f * 0.02f;
        const float wanted = block == 50 ? 100.0f : expected;
        ASSERT_EQ(t.osc->storage[kCutoff], wanted) << "block " << block;
        ASSERT_EQ(t.man().getCurrentValue(id), wanted) << "block " << block;
        EXPECT_EQ(t.man().getValue(id, false), 100.0f);
    }
    EXPECT_NEAR(t.osc->storage[kCutoff], 100.0f, 0.0f);
    // Once a ramp has finished, the manager no longer writes that storage, so this -1 survives the
    // next block.
    t.osc->storage[kCutoff] = -1.0f;
    t.engine.runBlock();
    EXPECT_EQ(t.osc->storage[kCutoff], -1.0f); // the finished ramp is left alone
}

TEST(SetParam, ARetargetContinuesFromWhereTheRampStands)
{
    StandardEngine t;
    const int32_t id = t.id(kCutoff);
    t.engine.set(id, 0.0f);
    t.engine.runBlock();
    t.engine.set(id, 100.0f);
    for (int i = 0; i < 10; ++i)
        t.engine.runBlock();
    // 10 steps of 2 stand at 20.
    const float standing = t.man().getCurrentValue(id);
    EXPECT_NEAR(standing, 20.0f, 1e-4f);

    t.engine.set(id, 0.0f);
    t.engine.runBlock();
    // The new step is 2% of the distance from where the ramp stands: 20 to 0 gives -0.4, so 19.6
    // after one block. 49 more blocks end exactly at 0.
    EXPECT_EQ(t.man().getCurrentValue(id), standing + (0.0f - standing) * 0.02f);
    for (int i = 1; i < 50; ++i)
        t.engine.runBlock();
    EXPECT_EQ(t.man().getCurrentValue(id), 0.0f);
    EXPECT_EQ(t.osc->storage[kCutoff], 0.0f);
}

TEST(SetParam, SettingASmoothedParameterToItsValueQueuesNothing)
{
    StandardEngine t;
    const int32_t id = t.id(kCutoff);
    t.engine.runBlock();
    // Setting a smoothed parameter to the value it already holds queues nothing.
    t.engine.set(id, 50.0f);
    t.engine.runBlock();
    EXPECT_EQ(t.osc->storage[kCutoff], 50.0f);
    // A later change still ramps from the start, so nothing was left queued.
    t.engine.set(id, 60.0f);
    t.engine.runBlock();
    // 50 to 60 is one step of 2% of 10, so 50.2: the ramp starts fresh.
    EXPECT_EQ(t.osc->storage[kCutoff], 50.2f);
}

TEST(SetParam, AnImmediateChangeDuringARampIsReportedAndTheRampEndsThere)
{
    testsupport::TraceCapture trace;
    StandardEngine t;
    const int32_t id = t.id(kCutoff);
    t.engine.runBlock();
    t.engine.set(id, 100.0f);
    t.engine.runBlock();
    // The third argument asks for an immediate change. It replaces the running ramp at 30 and
    // traces the slot the ramp held; the next block leaves 30 in place.
    t.engine.set(id, 30.0f, true);
    t.engine.runBlock();
    EXPECT_EQ(t.osc->storage[kCutoff], 30.0f);
    EXPECT_TRUE(
        trace.contains("Param " + std::to_string(id) + " - Cutoff already queued in slot "));
    t.engine.runBlock();
    EXPECT_EQ(t.osc->storage[kCutoff], 30.0f);
}

// A module with 40 smoothed float parameters.
struct ManyRamps {
    // The block run in the constructor ends the first-block state, so later changes are queued and
    // ramped.
    ManyRamps() : engine(0, 0, 1)
    {
        ModulePlan s;
        s.name = "MANY: Many";
        for (int i = 0; i < 40; ++i)
            s.params.push_back(makeParam("R", "Ramp", k_kindFloat, 0, 100, 0, 0x2));
        module = new FixtureModule(&engine, s);
        engine.addModule(module);
        engine.init();
        engine.runBlock();
    }
    ParamEngine engine;
    FixtureModule* module;
};

// Ramps from 0 to 100 step by 2 in the first block. Only 33 can run at once, so the 34th float
// change is applied whole.
TEST(SetParam, BeyondThirtyThreeRunningRampsAFloatChangeAppliesAtOnce)
{
    ManyRamps m;
    for (uint32_t i = 0; i < 34; ++i)
        m.engine.set(m.engine.idOf(m.module, i), 100.0f);
    m.engine.runBlock();
    for (uint32_t i = 0; i < 33; ++i)
        EXPECT_EQ(m.module->storage[i], 2.0f) << i;
    EXPECT_EQ(m.module->storage[33], 100.0f); // 33 ramps were running already
}

// A value is rounded to the nearest integer, with halves going up: 2.5 gives 3 and -2.5 gives -2.
// It is then clamped to -5..5, and NaN is stored as the maximum 5. set returns the value as the
// caller gave it unless clamping changed it. The same holds before and after the first block.
TEST(SetParam, IntegersAreStoredAsTheNearestIntegerWithinTheirRange)
{
    ParamEngine engine(0, 0, 1);
    ModulePlan s;
    s.name = "INT: Integers";
    s.params = {makeParam("I", "Int", k_kindInteger, -5, 5, 0, 0)};
    auto* module = new FixtureModule(&engine, s);
    engine.addModule(module);
    engine.init();
    const int32_t id = engine.idOf(module, 0);
    const struct {
        float value;
        int32_t stored;
        float callerSees;
    } cases[] = {{2.5f, 3, 2.5f},    {-2.0f, -2, -2.0f}, {-0.3f, 0, -0.3f},
                 {-1.0f, -1, -1.0f}, {-2.5f, -2, -2.5f}, {2.4f, 2, 2.4f},
                 {7.0f, 5, 5.0f},    {-9.0f, -5, -5.0f}, {NAN, 5, 5.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        for (bool running : {false, true}) {
            if (running)
                engine.runBlock();
            EXPECT_EQ(engine.set(id, c.value), c.callerSees);
            engine.runBlock();
            EXPECT_EQ(storedInt(module->storage[0]), c.stored);
            EXPECT_EQ(engine.paraMan->getValue(id, false), static_cast<float>(c.stored));
        }
    }
}

// Ids outside the table and meters are refused with a trace line each; 54 is the joint count. A
// data-block parameter is passed over silently and its storage left unchanged.
TEST(SetParam, RefusesUnknownIdsMetersAndDataBlocks)
{
    testsupport::TraceCapture trace;
    StandardEngine t;
    AM_ParaMan& man = t.man();
    t.engine.set(-1, 1.0f);
    t.engine.set(man.getJointParameterCount(), 1.0f);
    EXPECT_EQ(trace.text(),
              line("Can't set Parmeter with ID -1\n") + line("Can't set Parmeter with ID 54\n"));
    trace.clear();

    const int32_t meter = man.ownId(man.getLayout().meterLocal(0));
    t.engine.set(meter, 1.5f);
    EXPECT_EQ(trace.text(), line("AM_ParaMan::setParam k_meter\n"));
    trace.clear();

    const float before = t.osc->storage[kData];
    t.engine.set(t.id(kData), 3.0f);
    t.engine.runBlock();
    EXPECT_EQ(trace.text(), "");
    EXPECT_EQ(t.osc->storage[kData], before);
}

TEST(SetParam, AfterTheFirstBlockPlainChangesReachStorageWithTheNextBlock)
{
    StandardEngine t;
    t.engine.runBlock();
    t.engine.set(t.id(kPitch), 7.0f); // smoothed, but this is about Notify below
    t.engine.set(t.id(kNotify), 4.0f);
    EXPECT_EQ(t.man().getValue(t.id(kNotify), false), 4.0f);
    EXPECT_EQ(t.osc->storage[kNotify], 3.0f);
    // After the next block the module's change record grows by exactly one entry, and that entry
    // is Notify's.
    const size_t changes = t.osc->changes.size();
    t.engine.runBlock();
    EXPECT_EQ(t.osc->storage[kNotify], 4.0f);
    ASSERT_EQ(t.osc->changes.size(), changes + 1);
    EXPECT_EQ(t.osc->changes.back(), std::make_pair(static_cast<uint32_t>(kNotify), 4.0f));
}

// A parameter whose module gives no address writes into the block's scratch
// word; its module reads the value from the values array and is told of a
// change only when the parameter carries flag 0x80, as one with storage.
TEST(SetParam, TellsTheModuleOnlyWhenTheParameterAsksToBeTold)
{
    // Parameters 0 and 1 are planned without storage, so their module gives no address for them.
    // Parameter 4's pointer is removed after init.
    ParamEngine engine(0, 0, 0);
    ModulePlan plan;
    plan.name = "TELL: Tell";
    plan.params = {
        makeParam("Free", "Free", k_kindFloat, 0, 1, 0.5f, 0),
        makeParam("Ask", "Ask", k_kindFloat, 0, 1, 0.5f, 0x80),
        makeParam("Kept", "Kept", k_kindFloat, 0, 1, 0.5f, 0),
        makeParam("KAsk", "KeptAsk", k_kindFloat, 0, 1, 0.5f, 0x80),
        makeParam("None", "None", k_kindFloat, 0, 1, 0.5f, 0),
    };
    plan.storageless = {0, 1};
    auto* module = new FixtureModule(&engine, plan);
    engine.addModule(module);
    engine.init();
    // Without any storage pointer the module is told of every change.
    engine.paraMan->setValuePointer(engine.idOf(module, 4), nullptr);
    EXPECT_EQ(engine.paraMan->getValuePointer(engine.idOf(module, 4)), nullptr);
    // If anything were written through parameter 4's old address, this -1 would change; the last
    // check shows it stays.
    module->storage[4] = -1.0f;

    const struct {
        const char* name;
        uint32_t local;
        bool told;
    } cases[] = {
        {"no storage, no flag", 0, false},
        {"no storage, flag 0x80", 1, true},
        {"storage, no flag", 2, false},
        {"storage, flag 0x80", 3, true},
        {"storage pointer taken away", 4, true},
    };
    for (bool running : {false, true}) {
        if (running)
            engine.runBlock();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (running ? ", running" : ", before the first block"));
            module->changes.clear();
            const int32_t id = engine.idOf(module, c.local);
            // A different value in each pass, so every set is a real change.
            const float value = running ? 0.75f : 0.25f;
            engine.set(id, value);
            engine.runBlock();
            std::vector<std::pair<uint32_t, float>> told;
            if (c.told)
                told.emplace_back(c.local, value);
            EXPECT_EQ(module->changes, told);
            EXPECT_EQ(engine.paraMan->getValue(id, false), value);
            EXPECT_EQ(engine.paraMan->getCurrentValue(id), value);
            EXPECT_EQ(engine.ctx()->parameterValues[id], value);
        }
    }
    EXPECT_EQ(module->storage[4], -1.0f);
}

TEST(SetParam, ABroadcastingParameterRefreshesItsModulesRoutine)
{
    StandardEngine t;
    t.engine.runBlock();
    t.osc->alternateRoutine = true;
    // A broadcasting parameter is applied before OSC runs in the same block, so OSC is already
    // called through its alternate routine in that block.
    t.engine.set(t.id(kBroadcast), 1.0f);
    t.engine.runBlock(); // applied before OSC runs; OSC's record takes the new routine
    EXPECT_EQ(t.osc->alternateCalls, 1);
}

// A turn from 170 to -170 goes 20 the short way across the ±180 seam, in steps of 0.4: 170.4 after
// one block, 180 after 25, and -179.2 after 27. It ends at -170 exactly.
TEST(SetParam, AWrapAroundRampTakesTheShortWay)
{
    StandardEngine t;
    const int32_t id = t.id(kTurn);
    t.engine.set(id, 170.0f);
    t.engine.runBlock();
    t.engine.set(id, -170.0f);
    std::vector<float> path;
    for (int i = 0; i < 50; ++i) {
        t.engine.runBlock();
        path.push_back(t.osc->storage[kTurn]);
    }
    EXPECT_NEAR(path[0], 170.4f, 1e-3f);
    EXPECT_NEAR(std::fabs(path[24]), 180.0f, 1e-2f); // the seam of the range
    EXPECT_NEAR(path[26], -179.2f, 1e-2f);
    for (float v : path)
        EXPECT_TRUE(v >= 170.0f - 1e-3f || v <= -170.0f + 1e-3f) << v;
    EXPECT_EQ(path.back(), -170.0f);
}

TEST(SetParam, LoadingAndAQueueSwitchedOffMakeChangesWholeUntilTheNextBlock)
{
    StandardEngine t;
    AM_ParaMan& man = t.man();
    const int32_t id = t.id(kCutoff);
    t.engine.runBlock();

    // While loading, a queued change reaches storage whole in the next block, with no ramp.
    man.setLoading(true);
    t.engine.set(id, 90.0f);
    t.engine.runBlock();
    EXPECT_EQ(t.osc->storage[kCutoff], 90.0f);
    man.setLoading(false);

    // Switching the queue off lasts for one block only: the change after it ramps again, 10 to
    // 10.2.
    man.switchQueueOff();
    t.engine.set(id, 10.0f);
    t.engine.runBlock();
    EXPECT_EQ(t.osc->storage[kCutoff], 10.0f);

    t.engine.set(id, 20.0f); // the queue is on again
    t.engine.runBlock();
    EXPECT_EQ(t.osc->storage[kCutoff], 10.2f);
}

TEST(SetParam, EmptyingTheQueueEndsEveryRampAtItsTarget)
{
    testsupport::TraceCapture trace;
    ManyRamps m;
    m.engine.set(m.engine.idOf(m.module, 0), 100.0f);
    m.engine.set(m.engine.idOf(m.module, 1), 50.0f);
    m.engine.runBlock();
    // Emptying the queue puts every running ramp at its target, even one that has taken only one
    // step. A later immediate change then finds no ramp still in a slot.
    m.engine.paraMan->emptyChangeQueue();
    m.engine.set(m.engine.idOf(m.module, 1), 40.0f, true);
    m.engine.runBlock();
    EXPECT_EQ(m.module->storage[0], 100.0f);
    EXPECT_EQ(m.module->storage[1], 40.0f);
    EXPECT_FALSE(trace.contains("already queued")); // nothing was left running
    m.engine.runBlock();
    EXPECT_EQ(m.module->storage[0], 100.0f);
}

TEST(GetValue, ChecksItsIndexAndMapsPublishedNumbers)
{
    testsupport::TraceCapture trace;
    StandardEngine t;
    AM_ParaMan& man = t.man();
    // An index outside the table, or a published index at or beyond the published count, gives 0
    // and one trace line each.
    EXPECT_EQ(man.getValue(-1, false), 0.0f);
    EXPECT_EQ(man.getValue(man.getJointParameterCount(), false), 0.0f);
    EXPECT_EQ(man.getValue(man.getPublishedCount(), true), 0.0f);
    EXPECT_EQ(trace.count("AM_ParaMan::getValue"), 3);
    const int32_t published = man.getParameterInfo(t.id(kWave))->publishedIndex;
    ASSERT_GE(published, 0);
    EXPECT_EQ(man.getValue(published, true), 1.0f);
    // getValuePointer also gives null for -1.
    EXPECT_EQ(man.getValuePointer(-1), nullptr);
}

TEST(ParaManProcess, AllocatesNothing)
{
    StandardEngine t;
    t.engine.runBlock();
    for (int i = 0; i < 3; ++i) {
        t.engine.set(t.id(kCutoff), 10.0f * static_cast<float>(i));
        t.engine.set(t.id(kNotify), static_cast<float>(i));
        t.engine.set(t.id(kSource), static_cast<float>(i));
        t.engine.set(t.id(kBroadcast), static_cast<float>(i % 2));
        // The counter starts after the sets, so it counts only what the five blocks allocate while
        // they apply smoothed, plain, selector and broadcasting changes.
        testsupport::AllocationCounter counter;
        for (int block = 0; block < 5; ++block)
            t.engine.runBlock();
        EXPECT_EQ(counter.count(), 0u);
    }
}

} // namespace

} // namespace AM_ParaManValues_test

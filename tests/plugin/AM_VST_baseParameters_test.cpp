// Parameters by host index: published numbers and global ids + 10000,
// every other index refused, normalised values both ways, and the texts
// within their published limit.

#include "PluginFixture.h"

#include <gtest/gtest.h>

#include "plugin/vst/VstParameterProperties.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>

namespace AM_VST_baseParameters_test {

namespace {

using namespace plugintest;

// Fixture with two helpers: an expected normalised value worked out straight from the engine, and
// a render long enough for queued host writes to reach the engine.
class PluginParameterTest : public PluginTest {
protected:
    // The normalised value the engine's plain value of (index, published) gives.
    static float normalised(AEffect* e, int32_t index, bool published)
    {
        // The bool picks the numbering, so the same index means a published number when published
        // is true and a global id when it is false; one helper serves both.
        const AM_ParamInfo* info = engine(e).getParameterDescriptor(index, published);
        // A flat range would divide by zero here, so such a parameter is expected to read 0, as
        // ParameterWhoseMinimumEqualsItsMaximumReadsZero checks through the plug-in.
        if (info->max == info->min)
            return 0.0f;
        // Maps the plain value linearly onto 0..1: with min 20, max 20000 and plain 5015 it gives
        // 4995 / 19980 = 0.25.
        return (engine(e).getParameter(index, published) - info->min) / (info->max - info->min);
    }
    // Renders until queued changes have arrived.
    void settle(AEffect* e) { Player(e, host).render(kBlock * 64, kBlock); }
};

// For every published number p, host index p and host index 10000 plus p's global id must give the
// same value, and that value must equal the engine's plain value normalised.
TEST_F(PluginParameterTest, PublishedNumbersAndGlobalIdsAddressTheSameParameters)
{
    AEffect* e = open();
    ASSERT_NE(e, nullptr);
    const int32_t published = engine(e).getParameterCount(true);
    for (int32_t p = 0; p < published; ++p) {
        // getInternalIndex turns a published number into its global id; a negative answer would
        // mean the published slot names no parameter.
        const int32_t global = engine(e).getInternalIndex(p);
        ASSERT_GE(global, 0);
        EXPECT_FLOAT_EQ(e->getParameter(e, p), normalised(e, p, true)) << p;
        // Exact equality on purpose: both host indices must reach one and the same parameter, not
        // merely give close values.
        EXPECT_EQ(e->getParameter(e, AM_VST_base::kInternalIndexOffset + global),
                  e->getParameter(e, p))
            << p;
    }
    // Host index 10005 is global id 5, host index 5 published number 5.
    EXPECT_FLOAT_EQ(e->getParameter(e, 10005), normalised(e, 5, false));
    EXPECT_FLOAT_EQ(e->getParameter(e, 5), normalised(e, 5, true));
}

TEST_F(PluginParameterTest, SetThroughEitherNumberingReachesTheEngine)
{
    AEffect* e = open();
    ASSERT_NE(e, nullptr);
    // The parameter is looked up by module and name, then its published number is fetched, because
    // the host can address it either way.
    const int32_t cutoff = id(e, "Kestan", "Cutoff");
    const int32_t published = engine(e).getPublishedIndex(cutoff);
    ASSERT_GE(published, 0);
    // The descriptor's range turns the normalised writes below into the plain values the engine
    // must hold.
    const AM_ParamInfo* info = engine(e).getParameterDescriptor(cutoff, false);

    e->setParameter(e, published, 0.25f);
    // setParameter only queues the change, so without settle the engine would still hold the old
    // value when it is read.
    settle(e);
    // Worked example: with min 20 and max 20000, 0.25 must arrive as 19980 × 0.25 + 20 = 5015.
    EXPECT_FLOAT_EQ(engine(e).getParameter(cutoff, false),
                    (info->max - info->min) * 0.25f + info->min);
    EXPECT_FLOAT_EQ(e->getParameter(e, published), 0.25f);

    // A write through the global id must show through the published number, which proves both
    // indices reach one parameter.
    e->setParameter(e, AM_VST_base::kInternalIndexOffset + cutoff, 0.75f);
    settle(e);
    EXPECT_FLOAT_EQ(e->getParameter(e, published), 0.75f);

    // Values outside 0..1 are held to it; values that are no number change
    // nothing.
    const struct {
        float value;
        float expected;
    } cases[] = {
        {1.5f, 1.0f},
        {-3.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f},
    };
    // Each case starts from the value the previous case left, so infinity expects 0 rather than 1:
    // like NaN it is ignored and keeps the 0 that -3.0 was clamped to.
    for (const auto& c : cases) {
        e->setParameter(e, published, c.value);
        settle(e);
        EXPECT_FLOAT_EQ(e->getParameter(e, published), c.expected) << c.value;
    }
}

TEST_F(PluginParameterTest, IndicesThatNameNoParameterChangeNothing)
{
    AEffect* e = open();
    ASSERT_NE(e, nullptr);
    const int32_t published = engine(e).getParameterCount(true);
    const int32_t all = engine(e).getParameterCount(false);
    // The whole saved chunk and every parameter value are captured before the refused writes, so
    // any stray write shows in the comparisons at the end.
    const std::string before = chunk(e, true);
    const std::vector<float> values = allParameters(e);
    // Each index sits just outside a range: -1, the first index past the published numbers, the
    // one just below the global-id range, the first past the last global id, one far past it, and
    // the two extremes of the 32-bit type.
    const VstInt32 refused[] = {
        -1,
        published,
        AM_VST_base::kInternalIndexOffset - 1,
        AM_VST_base::kInternalIndexOffset + all,
        AM_VST_base::kInternalIndexOffset + 65536,
        std::numeric_limits<VstInt32>::max(),
        std::numeric_limits<VstInt32>::min(),
    };
    for (const VstInt32 index : refused) {
        SCOPED_TRACE(index);
        e->setParameter(e, index, 0.5f);
        // A refused index reads 0, has empty name and display texts, and is reported as not
        // automatable.
        EXPECT_EQ(e->getParameter(e, index), 0.0f);
        EXPECT_EQ(text(e, effGetParamName, index), "");
        EXPECT_EQ(text(e, effGetParamDisplay, index), "");
        EXPECT_EQ(dispatch(e, effCanBeAutomated, index), 0);
    }
    // Settle before comparing, so any change that had been queued has already reached the engine.
    settle(e);
    EXPECT_EQ(chunk(e, true), before);
    EXPECT_EQ(allParameters(e), values);
}

TEST_F(PluginParameterTest, ParameterWhoseMinimumEqualsItsMaximumReadsZero)
{
    // The fixture flag gives Detune a range whose minimum equals its maximum; it has to be set
    // before the plug-in is opened.
    FixtureAudioMan::config.flatDetune = true;
    AEffect* e = openFixture();
    const int32_t detune = id(e, "Kestan", "Detune");
    const int32_t published = engine(e).getPublishedIndex(detune);
    ASSERT_GE(published, 0);
    EXPECT_EQ(e->getParameter(e, published), 0.0f);
    EXPECT_EQ(e->getParameter(e, AM_VST_base::kInternalIndexOffset + detune), 0.0f);
    // A write does not change the reading: with no range to place 0.7 in, the value still reads 0.
    e->setParameter(e, published, 0.7f);
    settle(e);
    EXPECT_EQ(e->getParameter(e, published), 0.0f);
}

TEST_F(PluginParameterTest, TextsStayWithinTheirPublishedLimit)
{
    // The widened Cutoff range makes 0.1 land at -80000, a plain value whose "%.2f" text is longer
    // than the display limit.
    FixtureAudioMan::config.wideCutoff = true;
    AEffect* e = openFixture();
    const int32_t cutoff = id(e, "Kestan", "Cutoff");
    const int32_t published = engine(e).getPublishedIndex(cutoff);
    e->setParameter(e, published, 0.1f); // -80000.00
    settle(e);

    EXPECT_EQ(text(e, effGetParamName, published), "Cutoff");
    EXPECT_EQ(text(e, effGetParamLabel, published), "unit");
    // "%.2f" of -80000 is 9 characters; the host gets 7 and the terminator.
    EXPECT_EQ(text(e, effGetParamDisplay, published), "-80000.");
    // The global-id form of the index gets the same cut text as the published number.
    EXPECT_EQ(text(e, effGetParamDisplay, AM_VST_base::kInternalIndexOffset + cutoff), "-80000.");
    EXPECT_TRUE(trace.contains("label Cutoff"));

    // Every published name and display fits 8 bytes with its terminator.
    for (VstInt32 p = 0; p < e->numParams; ++p) {
        EXPECT_LT(text(e, effGetParamName, p).size(), 8u) << p;
        EXPECT_LT(text(e, effGetParamDisplay, p).size(), 8u) << p;
    }
}

} // namespace

// What hosts show for the published parameters that ask for their
// properties: with the data folder's published-parameter file every one has
// a name of its own (the short names repeat: one set per envelope and LFO);
// the short label stays the short name the host gets as the name.
class PluginParameterPropertiesTest : public PluginTest {
protected:
    // The record is filled with '#' before the call, so any field the plug-in leaves unwritten or
    // unterminated shows up as filler instead of passing as zeros.
    static VstIntPtr properties(AEffect* e, VstInt32 index, VstParameterProperties& out)
    {
        std::memset(&out, '#', sizeof out);
        return dispatch(e, effGetParameterProperties, index, 0, &out);
    }
    // Path relative to a data folder; the test copies the shipped file to the same path under
    // KestanK4.data in the fixture folder.
    static constexpr const char* kFile = "Support/com.Orlen.KestanK4.publicparams.txt";
};

TEST_F(PluginParameterPropertiesTest, TheShippedFileGivesEveryPublishedParameterItsOwnName)
{
    std::ifstream shipped(std::string(KK_DATA_FOLDER_PATH) + "/" + kFile, std::ios::binary);
    ASSERT_TRUE(shipped.good());
    // The file is copied byte for byte before open, so the plug-in reads it as it starts up.
    dir.writeFile(std::string("KestanK4.data/") + kFile,
                  std::string(std::istreambuf_iterator<char>(shipped), {}));
    AEffect* e = open();
    ASSERT_NE(e, nullptr);
    // None of these trace messages may appear, which shows that every line of the shipped file was
    // accepted.
    EXPECT_FALSE(trace.contains("Out Of order"));
    EXPECT_FALSE(trace.contains("ignored"));
    EXPECT_FALSE(trace.contains("has no parameter"));

    std::set<std::string> labels;
    std::map<std::string, int> shortNames;
    for (VstInt32 p = 0; p < e->numParams; ++p) {
        SCOPED_TRACE(p);
        VstParameterProperties record{};
        ASSERT_EQ(properties(e, p, record), 1);
        const std::string label = record.label;
        EXPECT_FALSE(label.empty());
        // insert returns false for a label already seen, so every published parameter must have a
        // label of its own.
        EXPECT_TRUE(labels.insert(label).second) << label;
        // The short label must equal the text effGetParamName returns for the same published
        // number.
        EXPECT_EQ(std::string(record.shortLabel), text(e, effGetParamName, p));
        ++shortNames[record.shortLabel];
        // The numbering stays the default one.
        EXPECT_EQ(engine(e).getInternalIndex(p),
                  static_cast<int32_t>(engine(e).getParameterDescriptor(p, true)->index));
    }
    // The short names repeat across the sets: Atk must occur twice and Sync three times.
    EXPECT_EQ(shortNames["Atk"], 2);
    EXPECT_EQ(shortNames["Sync"], 3);
    VstParameterProperties record{};
    // In the shipped file, published number 18 is Env1's attack and 36 is LFO2's sync.
    ASSERT_EQ(properties(e, 18, record), 1);
    EXPECT_STREQ(record.label, "Env1 Attack");
    ASSERT_EQ(properties(e, 36, record), 1);
    EXPECT_STREQ(record.label, "LFO2 Sync");

    // The display names change nothing in the saved state.
    const std::string state = chunk(e, false);
    EXPECT_EQ(state.find("Env1 Attack"), std::string::npos);
    ASSERT_EQ(setChunk(e, state, false), 1);
    EXPECT_EQ(chunk(e, false), state);
}

TEST_F(PluginParameterPropertiesTest, WithoutTheFileTheLongNameIsTheLabel)
{
    AEffect* e = open();
    ASSERT_NE(e, nullptr);
    VstParameterProperties record{};
    ASSERT_EQ(properties(e, 18, record), 1);
    EXPECT_STREQ(record.label, "Attack");
    EXPECT_STREQ(record.shortLabel, "Atk");
    // Properties are answered only for published numbers: -1, the first number past them and the
    // first global id all get 0.
    for (const VstInt32 outside : {-1, e->numParams, AM_VST_base::kInternalIndexOffset})
        EXPECT_EQ(properties(e, outside, record), 0) << outside;
    // A call with a null record gets 0.
    EXPECT_EQ(dispatch(e, effGetParameterProperties, 0, 0, nullptr), 0);
}

} // namespace AM_VST_baseParameters_test

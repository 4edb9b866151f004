// Speaker arrangements: what the plug-in announces for each channel layout
// of its engine, which host arrangements it takes, and how the host's
// buffers are handed over once the host has asked about arrangements.

#include "PluginFixture.h"

#include "plugin/vst/AudioEffectX.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace AM_VST_baseSpeakers_test {

namespace {

using namespace plugintest;

// Deleter that hands arrangements back with std::free, which matches the calloc in arrangement().
struct FreeArrangement {
    void operator()(VstSpeakerArrangement* a) const { std::free(a); }
};
using Arrangement = std::unique_ptr<VstSpeakerArrangement, FreeArrangement>;

// Builds a zeroed host arrangement with numChannels and type set independently, so an offer can
// carry zero, negative or oversized counts, and types that don't match the count.
Arrangement arrangement(VstInt32 channels, VstInt32 type)
{
    // A count of zero or less still reserves one speaker slot, so an offer with -1 channels has a
    // valid allocation behind it.
    const size_t slots = channels > 0 ? static_cast<size_t>(channels) : 1;
    auto* a =
        static_cast<VstSpeakerArrangement*>(std::calloc(1, vstSpeakerArrangementBytes(slots)));
    a->type = type;
    a->numChannels = channels;
    return Arrangement(a);
}

class PluginSpeakerTest : public PluginTest {
protected:
    // Reads back what the plug-in holds: the input pointer comes through value and the output
    // pointer through ptr, and every read must answer 1.
    static void stored(AEffect* e, VstSpeakerArrangement*& in, VstSpeakerArrangement*& out)
    {
        EXPECT_EQ(dispatch(e, effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out),
                  1);
    }
    // Returns the plug-in's answer to an offer: 1 when the arrangement is taken, 0 when it is
    // refused.
    static VstIntPtr offer(AEffect* e, VstSpeakerArrangement* in, VstSpeakerArrangement* out)
    {
        return dispatch(e, effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(in), out);
    }
};

// An effect built with no host still announces 1 input and 2 outputs, and stores no arrangement
// until one is offered.
TEST_F(PluginSpeakerTest, WithoutAHostTheRecordKeepsTheBaseLayout)
{
    AM_VST_Edit* effect = new AM_VST_Edit(nullptr, FixtureAudioMan::make);
    AEffect* e = effect->getAeffect();
    EXPECT_EQ(e->uniqueID, AM_VST_base::kUniqueId);
    EXPECT_EQ(e->numParams, effect->getAudioMan()->getParameterCount(true));
    EXPECT_EQ(e->numInputs, 1);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->flags, effFlagsCanReplacing);
    EXPECT_EQ(e->initialDelay, 0);
    VstSpeakerArrangement* in = nullptr;
    VstSpeakerArrangement* out = nullptr;
    // Nothing has been offered yet, so both stored pointers come back null.
    stored(e, in, out);
    EXPECT_EQ(in, nullptr);
    EXPECT_EQ(out, nullptr);

    // It still renders, and a host arrangement it is offered is kept.
    dispatch(e, effSetSampleRate, 0, 0, nullptr, kRate);
    dispatch(e, effMainsChanged, 0, 1);
    const Stereo silent = Player(e, host).render(kBlock * 4, kBlock);
    EXPECT_TRUE(silent.allFinite());
    // Even without a host, a stereo offer is accepted and its count is reported back.
    Arrangement stereo = arrangement(2, kSpeakerArrStereo);
    EXPECT_EQ(offer(e, stereo.get(), stereo.get()), 1);
    stored(e, in, out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->numChannels, 2);
    dispatch(e, effClose);
}

TEST_F(PluginSpeakerTest, StereoBusesTakeOneOrTwoChannels)
{
    AEffect* e = open();
    ASSERT_NE(e, nullptr);
    VstSpeakerArrangement* in = nullptr;
    VstSpeakerArrangement* out = nullptr;
    stored(e, in, out);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(in->type, kSpeakerArrStereo);
    EXPECT_EQ(in->numChannels, 2);
    EXPECT_EQ(out->type, kSpeakerArrStereo);
    EXPECT_EQ(out->numChannels, 2);
    EXPECT_TRUE(plugin(e).isMultiChannel());

    struct Case {
        const char* name;
        VstInt32 in, out;
        VstIntPtr answer;
        VstInt32 storedIn, storedOut;
    };
    // Each case lists the offered input and output counts, the answer, and the counts then stored.
    // A refusal restores the bus's own 2-2 rather than the last accepted pair: after "mono" stores
    // 1-1, "no channels in" answers 0 and stores 2-2 again.
    const Case cases[] = {
        {"stereo", 2, 2, 1, 2, 2},         {"mono", 1, 1, 1, 1, 1},
        {"no channels in", 0, 2, 0, 2, 2}, {"negative out", 2, -1, 0, 2, 2},
        {"surround", 6, 6, 0, 2, 2},       {"more than any arrangement", 2, 40, 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both types come from arrangementTypeFor, so only the channel count varies between
        // offers.
        Arrangement hostIn = arrangement(c.in, AM_VST_base::arrangementTypeFor(c.in));
        Arrangement hostOut = arrangement(c.out, AM_VST_base::arrangementTypeFor(c.out));
        EXPECT_EQ(offer(e, hostIn.get(), hostOut.get()), c.answer);
        stored(e, in, out);
        EXPECT_EQ(in->numChannels, c.storedIn);
        EXPECT_EQ(out->numChannels, c.storedOut);
        // The stored output type always follows the stored count; for example, after "mono" it is
        // arrangementTypeFor(1).
        EXPECT_EQ(out->type, AM_VST_base::arrangementTypeFor(c.storedOut));
    }
    EXPECT_TRUE(trace.contains("resulting in SpeakerArrangement 2 - 2"));
    Arrangement stereo = arrangement(2, kSpeakerArrStereo);
    // A null arrangement on either side is refused.
    EXPECT_EQ(offer(e, nullptr, stereo.get()), 0);
    EXPECT_EQ(offer(e, stereo.get(), nullptr), 0);
}

TEST_F(PluginSpeakerTest, OneOutputChannelGetsTheMonoMixAndTheOtherBufferIsLeftAlone)
{
    AEffect* e = open();
    ASSERT_NE(e, nullptr);
    Arrangement mono = arrangement(1, kSpeakerArrMono);
    // Once mono is accepted, processReplacing writes only outputs[0]. The right buffer must keep
    // its 7.0 in every block.
    ASSERT_EQ(offer(e, mono.get(), mono.get()), 1);
    Player player(e, host);
    // A note-on for key 60 at frame 0, so the single channel carries sound.
    player.send({{0, 0x90, 60, 100}});
    std::vector<float> left(kBlock), right(kBlock);
    float peak = 0.0f;
    for (int block = 0; block < 20; ++block) {
        std::fill(left.begin(), left.end(), 0.0f);
        // Refilled before each block, so a write to the right buffer in any of the 20 blocks is
        // caught.
        std::fill(right.begin(), right.end(), 7.0f);
        float* outputs[2] = {left.data(), right.data()};
        e->processReplacing(e, nullptr, outputs, kBlock);
        for (float v : left)
            peak = std::max(peak, std::fabs(v));
        for (float v : right)
            ASSERT_EQ(v, 7.0f);
    }
    EXPECT_GT(peak, 0.01f);
}

TEST_F(PluginSpeakerTest, LayoutsOfOtherChannelCounts)
{
    struct Case {
        uint32_t channels;
        bool forcedStereo;
        VstInt32 pins;
        VstInt32 type;
        bool wrongCount;
    };
    // 6 and 8 channels map to 5.1 and 7.1 music layouts. For 4 channels the stored type is mono,
    // and the warning line is expected in the trace.
    const Case cases[] = {
        {6, false, 6, kSpeakerArr51, false},
        {8, false, 8, kSpeakerArr71Music, false},
        {4, false, 4, kSpeakerArrMono, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        // Cleared so the warning check sees only this opening.
        trace.clear();
        // Set before openFixture, because the pin counts are checked right after opening.
        FixtureAudioMan::config.channelsPerBus = c.channels;
        AEffect* e = openFixture();
        EXPECT_EQ(e->numInputs, c.pins);
        EXPECT_EQ(e->numOutputs, c.pins);
        EXPECT_EQ(trace.contains("WRONG NUMBER OF CHANNELS - FLEASE FIX!"), c.wrongCount);
        VstSpeakerArrangement* in = nullptr;
        VstSpeakerArrangement* out = nullptr;
        stored(e, in, out);
        EXPECT_EQ(in->numChannels, static_cast<VstInt32>(c.channels));
        EXPECT_EQ(out->numChannels, static_cast<VstInt32>(c.channels));
        EXPECT_EQ(out->type, c.type);

        // More than a bus holds is refused and replaced by the bus's own.
        Arrangement wide = arrangement(static_cast<VstInt32>(c.channels) + 1, kSpeakerArr102);
        // One channel more than the bus is refused, and the stored pair falls back to the bus's
        // own. For example, a 6-channel bus offered 7 answers 0 and reports 6 as 5.1.
        EXPECT_EQ(offer(e, wide.get(), wide.get()), 0);
        stored(e, in, out);
        EXPECT_EQ(out->numChannels, static_cast<VstInt32>(c.channels));
        EXPECT_EQ(out->type, AM_VST_base::arrangementTypeFor(static_cast<int32_t>(c.channels)));
        Arrangement fewer = arrangement(3, kSpeakerArr30Music);
        // Three channels, fewer than any bus here, are accepted, and the offered type is kept.
        EXPECT_EQ(offer(e, fewer.get(), fewer.get()), 1);
        stored(e, in, out);
        EXPECT_EQ(out->numChannels, 3);
        EXPECT_EQ(out->type, kSpeakerArr30Music);

        // Rendering hands over as many buffers as the arrangement names.
        std::vector<std::vector<float>> buffers(static_cast<size_t>(c.pins),
                                                std::vector<float>(kBlock, 5.0f));
        std::vector<float*> pointers;
        for (auto& b : buffers)
            pointers.push_back(b.data());
        // Inputs are null; a buffer is passed for every pin, each filled with 5.0.
        e->processReplacing(e, nullptr, pointers.data(), kBlock);
        // Starts at 3 because the accepted arrangement names 3 channels. With 8 pins, channels 3
        // to 7 must keep 5.0.
        for (size_t ch = 3; ch < buffers.size(); ++ch)
            EXPECT_EQ(buffers[ch][0], 5.0f) << "channel " << ch;
        close(e);
    }
}

class ForcedStereoSurroundTest : public PluginSpeakerTest {
protected:
    // The file name under which the test below expects stereo buses over a 6-channel engine.
    std::string moduleFileName() const override { return "KestanK4_2io.so"; }
};

TEST_F(ForcedStereoSurroundTest, MarkedFileNameKeepsStereoBusesOverASurroundEngine)
{
    FixtureAudioMan::config.channelsPerBus = 6;
    AEffect* e = openFixture();
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    VstSpeakerArrangement* in = nullptr;
    VstSpeakerArrangement* out = nullptr;
    stored(e, in, out);
    EXPECT_EQ(out->type, kSpeakerArrStereo);
    EXPECT_EQ(out->numChannels, 2);
    Arrangement surround = arrangement(6, kSpeakerArr51);
    // The engine has 6 channels, but the 2 stereo pins still refuse a 5.1 offer.
    EXPECT_EQ(offer(e, surround.get(), surround.get()), 0);
}

} // namespace

// "mono-surround", the last layout, can be chosen and is kept by the state
// although it has no value name.
TEST_F(PluginSpeakerTest, TheMonoSurroundLayoutIsAValue)
{
    AEffect* e = open();
    ASSERT_NE(e, nullptr);
    // A negative id means the parameter was not found.
    const int32_t layout = id(e, "PCore", "ChLay");
    ASSERT_GE(layout, 0);
    engine(e).setParameter(layout, 8.0f, false);
    Player player(e, host);
    // One block is rendered so the process context takes the new value before it is read.
    player.render(kBlock, kBlock);
    EXPECT_EQ(engine(e).getParameter(layout, false), 8.0f);
    EXPECT_EQ(engine(e).getProcessContext()->channelLayout, 8u);

    // The program chunk must carry ChLay=8. After a reset to 0 and a render, setting the chunk
    // back brings the context to 8 again.
    const std::string state = chunk(e, true);
    ASSERT_NE(state.find("ChLay=8"), std::string::npos);
    engine(e).setParameter(layout, 0.0f, false);
    player.render(kBlock, kBlock);
    ASSERT_EQ(setChunk(e, state, true), 1);
    player.render(kBlock, kBlock);
    EXPECT_EQ(engine(e).getProcessContext()->channelLayout, 8u);
    // Asks for the display text of the layout through the internal index offset; only that the
    // call returns is checked.
    text(e, effGetParamDisplay, AM_VST_base::kInternalIndexOffset + layout);
}

} // namespace AM_VST_baseSpeakers_test

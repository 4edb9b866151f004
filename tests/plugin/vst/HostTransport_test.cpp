/*
 * Checks how readHostTransport turns a host's VstTimeInfo answer into a HostTransport. A null
 * answer yields the defaults: tempo 120, 4/4, zero positions and hostAnswered false. Otherwise
 * each field is taken only when its flag is set and its value is usable, and an unusable field
 * falls back alone without disturbing the rest. fullInfo builds the complete answer every test
 * starts from, and the table test spoils one field of it at a time. quarterNotesPerBar is checked
 * as derived from the time signature.
 */
#include "plugin/vst/HostTransport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace HostTransport_test {

namespace {

using vst::HostTransport;
using vst::readHostTransport;

// Non-finite inputs for the spoil table and the sample position test.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

VstTimeInfo fullInfo()
{
    VstTimeInfo info{};
    info.samplePos = 4410.0;
    info.sampleRate = 44100.0;
    info.ppqPos = 9.5;
    info.tempo = 140.0;
    info.barStartPos = 8.0;
    info.timeSigNumerator = 7;
    info.timeSigDenominator = 8;
    // kVstTransportPlaying drives playing; the four Valid flags gate ppq, tempo, bar start and
    // time signature.
    info.flags =
        kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
    return info;
}

TEST(HostTransport, NullAnswerGivesTheDefaults)
{
    const HostTransport t = readHostTransport(nullptr);
    EXPECT_FALSE(t.hostAnswered);
    EXPECT_EQ(t.tempo, 120.0);
    EXPECT_EQ(t.ppqPos, 0.0);
    EXPECT_EQ(t.barStartPos, 0.0);
    EXPECT_EQ(t.timeSigNumerator, 4);
    EXPECT_EQ(t.timeSigDenominator, 4);
    // The 4/4 default gives 4 × 4 / 4 = 4 quarter notes per bar.
    EXPECT_EQ(t.quarterNotesPerBar(), 4.0);
}

TEST(HostTransport, ValidFieldsAreTaken)
{
    const VstTimeInfo info = fullInfo();
    const HostTransport t = readHostTransport(&info);
    EXPECT_TRUE(t.hostAnswered);
    EXPECT_TRUE(t.playing);
    EXPECT_EQ(t.samplePos, 4410.0);
    EXPECT_EQ(t.ppqPos, 9.5);
    EXPECT_EQ(t.tempo, 140.0);
    EXPECT_EQ(t.barStartPos, 8.0);
    EXPECT_EQ(t.timeSigNumerator, 7);
    EXPECT_EQ(t.timeSigDenominator, 8);
    // 7/8 gives 7 × 4 / 8 = 3.5 quarter notes per bar.
    EXPECT_EQ(t.quarterNotesPerBar(), 3.5);
}

// Each row spoils one field of an otherwise full answer; that field must
// fall back to its default and the others stay.
TEST(HostTransport, UnusableFieldsFallBackOneByOne)
{
    // fault names the row in failure messages, spoil damages a full answer, and the four booleans
    // say which fields must survive.
    struct Case {
        const char* fault;
        void (*spoil)(VstTimeInfo&);
        bool ppq, tempo, bars, timeSig;
    };
    // Flag rows show that a cleared flag alone drops its field; value rows show that a set flag is
    // not enough when the value is zero, negative, NaN or infinite.
    const Case cases[] = {
        {"no flags at all", [](VstTimeInfo& i) { i.flags = 0; }, false, false, false, false},
        {"ppq flag clear", [](VstTimeInfo& i) { i.flags &= ~kVstPpqPosValid; }, false, true, true,
         true},
        {"tempo flag clear", [](VstTimeInfo& i) { i.flags &= ~kVstTempoValid; }, true, false, true,
         true},
        {"bars flag clear", [](VstTimeInfo& i) { i.flags &= ~kVstBarsValid; }, true, true, false,
         true},
        {"time signature flag clear", [](VstTimeInfo& i) { i.flags &= ~kVstTimeSigValid; }, true,
         true, true, false},
        {"tempo 0", [](VstTimeInfo& i) { i.tempo = 0.0; }, true, false, true, true},
        {"negative tempo", [](VstTimeInfo& i) { i.tempo = -120.0; }, true, false, true, true},
        {"NaN tempo", [](VstTimeInfo& i) { i.tempo = kNaN; }, true, false, true, true},
        {"infinite tempo", [](VstTimeInfo& i) { i.tempo = kInf; }, true, false, true, true},
        {"NaN position", [](VstTimeInfo& i) { i.ppqPos = kNaN; }, false, true, true, true},
        {"NaN bar start", [](VstTimeInfo& i) { i.barStartPos = kNaN; }, true, true, false, true},
        {"numerator 0", [](VstTimeInfo& i) { i.timeSigNumerator = 0; }, true, true, true, false},
        {"denominator 0", [](VstTimeInfo& i) { i.timeSigDenominator = 0; }, true, true, true,
         false},
        {"negative denominator", [](VstTimeInfo& i) { i.timeSigDenominator = -4; }, true, true,
         true, false},
    };
    for (const Case& c : cases) {
        // A fresh full answer each row, so exactly one fault is present.
        VstTimeInfo info = fullInfo();
        c.spoil(info);
        const HostTransport t = readHostTransport(&info);
        EXPECT_EQ(t.ppqPosValid, c.ppq) << c.fault;
        // Fallbacks are ppq 0, tempo 120, bar start 0 and a 4/4 signature.
        EXPECT_EQ(t.ppqPos, c.ppq ? 9.5 : 0.0) << c.fault;
        EXPECT_EQ(t.tempoValid, c.tempo) << c.fault;
        EXPECT_EQ(t.tempo, c.tempo ? 140.0 : 120.0) << c.fault;
        EXPECT_EQ(t.barStartValid, c.bars) << c.fault;
        EXPECT_EQ(t.barStartPos, c.bars ? 8.0 : 0.0) << c.fault;
        EXPECT_EQ(t.timeSigValid, c.timeSig) << c.fault;
        EXPECT_EQ(t.quarterNotesPerBar(), c.timeSig ? 3.5 : 4.0) << c.fault;
        // Even a zero or negative denominator must not produce an infinite or NaN bar length.
        EXPECT_TRUE(std::isfinite(t.quarterNotesPerBar())) << c.fault;
    }
}

// samplePos has no validity flag; negative, NaN and infinite positions must read as 0 while the
// rest of the answer stays full.
TEST(HostTransport, SamplePositionMustBeUsable)
{
    VstTimeInfo info = fullInfo();
    // info is reused across iterations and only samplePos changes.
    for (double position : {-1.0, kNaN, kInf}) {
        info.samplePos = position;
        EXPECT_EQ(readHostTransport(&info).samplePos, 0.0) << position;
    }
}

} // namespace

} // namespace HostTransport_test

// Every factory preset plays a held A4 at the pitch its sound is meant for,
// within 25 cents: leads, keys, pads, plucks and bells at the key (440 Hz)
// unless their notes say otherwise, basses an octave below it. The table
// states each preset's register and how its pitch is heard; a preset that
// sounds out of tune (a pitch envelope mistaken for vibrato, detune that
// moves every oscillator) or in the wrong octave fails here. The presets
// whose notes promise vibrato are checked to have it.

#include "FactoryPresets.h"
#include "PresetWriter.h"
#include "SynthFixture.h"
#include "SynthMeasures.h"
#include "engine/AM_MidiEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace FactoryPitch_test {

namespace {

using namespace synthmeasures;
using presetmaker::FactoryPreset;

// How the pitch of a preset is heard, and so measured.
enum class Heard {
    // The period of the sound, measured in short windows of the held note:
    // their median, so that vibrato and beating oscillators average out.
    kPeriod,
    // A pitch that swings up and down around the key: the mean of the
    // windows over whole cycles of the swing.
    kSwing,
    // The key with a fifth above it: the pair repeats only every second
    // cycle of the key, so the period is an octave below the pitch heard.
    kWithFifthAbove,
    // An inharmonic bell: its lowest partial, the struck tone.
    kLowestPartial,
    // Noise, or a filter sweep whose resonance sets what is heard: no
    // definite pitch.
    kNoPitch,
};

struct Register {
    const char* fileName;
    int semitones; // the pitch heard, from the key played
    Heard heard;
};

constexpr int kAtTheKey = 0;
constexpr int kOctaveDown = -12;
constexpr int kOctaveUp = 12;

// Basses sound an octave below the key, most of them through their sub
// oscillator; so do the drone and the pulse train, whose sub oscillators
// sit under the key. The glockenspiel sounds an octave above the key, as
// its usage note says.
const Register kRegisters[] = {
    {"MIDI Programs/Fat Bass.h2p", kOctaveDown, Heard::kPeriod},
    {"MIDI Programs/Soft Pad.h2p", kAtTheKey, Heard::kPeriod},
    {"MIDI Programs/Pluck.h2p", kAtTheKey, Heard::kPeriod},
    {"MIDI Programs/Sync Lead.h2p", kAtTheKey, Heard::kWithFifthAbove},
    {"MIDI Programs/Square Keys.h2p", kAtTheKey, Heard::kPeriod},
    {"MIDI Programs/Noise Sweep.h2p", kAtTheKey, Heard::kNoPitch},
    {"Basses/Round Sub.h2p", kOctaveDown, Heard::kPeriod},
    {"Basses/Acid Line.h2p", kOctaveDown, Heard::kPeriod},
    {"Basses/Pulse Bass.h2p", kOctaveDown, Heard::kPeriod},
    {"Basses/Growl Bass.h2p", kOctaveDown, Heard::kPeriod},
    {"Basses/Deep Reese.h2p", kOctaveDown, Heard::kPeriod},
    {"Basses/Ring Bass.h2p", kOctaveDown, Heard::kPeriod},
    {"Basses/Sync Bass.h2p", kOctaveDown, Heard::kPeriod},
    {"Basses/Finger Bass.h2p", kOctaveDown, Heard::kPeriod},
    {"Leads/Saw Lead.h2p", kAtTheKey, Heard::kPeriod},
    {"Leads/Square Lead.h2p", kAtTheKey, Heard::kPeriod},
    {"Leads/Sine Whistle.h2p", kAtTheKey, Heard::kPeriod},
    {"Leads/Screamer.h2p", kAtTheKey, Heard::kPeriod},
    {"Leads/Fifth Lead.h2p", kAtTheKey, Heard::kWithFifthAbove},
    {"Leads/PWM Lead.h2p", kAtTheKey, Heard::kPeriod},
    {"Leads/Duo Lead.h2p", kAtTheKey, Heard::kPeriod},
    {"Leads/Breathy Lead.h2p", kAtTheKey, Heard::kPeriod},
    {"Pads/Warm Pad.h2p", kAtTheKey, Heard::kPeriod},
    {"Pads/Glass Pad.h2p", kAtTheKey, Heard::kPeriod},
    {"Pads/Sweep Pad.h2p", kAtTheKey, Heard::kPeriod},
    {"Pads/Stack Pad.h2p", kAtTheKey, Heard::kPeriod},
    {"Pads/Dark Pad.h2p", kAtTheKey, Heard::kPeriod},
    {"Pads/PWM Strings.h2p", kAtTheKey, Heard::kPeriod},
    {"Pads/Choir Pad.h2p", kAtTheKey, Heard::kPeriod},
    {"Pads/Evolving Pad.h2p", kAtTheKey, Heard::kPeriod},
    {"Keys/Electric Keys.h2p", kAtTheKey, Heard::kPeriod},
    {"Keys/Hollow Organ.h2p", kAtTheKey, Heard::kPeriod},
    {"Keys/Poly Brass.h2p", kAtTheKey, Heard::kPeriod},
    {"Keys/Clav.h2p", kAtTheKey, Heard::kPeriod},
    {"Keys/Mellow Keys.h2p", kAtTheKey, Heard::kPeriod},
    {"Keys/Stab.h2p", kAtTheKey, Heard::kPeriod},
    {"Plucks/Harp Pluck.h2p", kAtTheKey, Heard::kPeriod},
    {"Plucks/Marimba.h2p", kAtTheKey, Heard::kPeriod},
    {"Plucks/Resonant Pluck.h2p", kAtTheKey, Heard::kPeriod},
    {"Plucks/Kalimba.h2p", kAtTheKey, Heard::kPeriod},
    {"Plucks/Muted Guitar.h2p", kAtTheKey, Heard::kPeriod},
    {"Plucks/Bright Pluck.h2p", kAtTheKey, Heard::kPeriod},
    {"Bells/Ring Bell.h2p", kAtTheKey, Heard::kLowestPartial},
    {"Bells/Glockenspiel.h2p", kOctaveUp, Heard::kPeriod},
    {"Bells/Metal Bell.h2p", kAtTheKey, Heard::kLowestPartial},
    {"Bells/Soft Chimes.h2p", kAtTheKey, Heard::kPeriod},
    {"Effects/Wind.h2p", kAtTheKey, Heard::kNoPitch},
    {"Effects/Laser.h2p", kAtTheKey, Heard::kPeriod},
    {"Effects/Siren.h2p", kAtTheKey, Heard::kSwing},
    {"Effects/Zap.h2p", kAtTheKey, Heard::kNoPitch},
    {"Effects/Random Bleeps.h2p", kAtTheKey, Heard::kPeriod},
    {"Effects/Drone.h2p", kOctaveDown, Heard::kPeriod},
    {"Sequences/Gated Chord.h2p", kAtTheKey, Heard::kPeriod},
    {"Sequences/Pulse Train.h2p", kOctaveDown, Heard::kPeriod},
    {"Sequences/Wheel Sweep.h2p", kAtTheKey, Heard::kPeriod},
    {"Sequences/Random Pluck.h2p", kAtTheKey, Heard::kPeriod},
};

constexpr int32_t kKey = 69; // A4
constexpr double kToleranceCents = 25.0;
constexpr double kOctaveCents = 1200.0;
constexpr double kHalfOctaveCents = 600.0;

// The held note is measured from just after its attack: windows starting
// every 0.1 s over two seconds (two whole cycles of a pitch that swings
// once a second), each long enough to span a cycle of vibrato or of two
// beating oscillators.
constexpr double kFromSeconds = 0.1;
constexpr double kOverSeconds = 2.0;
constexpr size_t kWindow = 8192;
constexpr size_t kHop = 4410;
// Rendered beyond the last window's start: the window and the longest lag.
constexpr double kTailSeconds = 0.5;
// Windows more than 30 dB below the loudest are the decayed tail of a
// pluck, where the resonance of a closed filter rings instead of the note.
constexpr double kQuietestWindow = 1.0 / 31.6;
// The period is searched within a little more than an octave either way.
constexpr double kSearchRatio = 2.2;
// A partial is one of the lowest when it reaches -20 dB of the strongest.
constexpr double kPartialFloor = 0.1;
constexpr int32_t kSpectrumLength = 32768;

const FactoryPreset* findPreset(const std::string& fileName)
{
    for (const FactoryPreset& preset : presetmaker::factoryPresets())
        if (fileName == preset.fileName)
            return &preset;
    return nullptr;
}

// The preset as the plug-in loads it, a held A4 at velocity 100.
std::vector<float> heldNote(const FactoryPreset& preset)
{
    std::string chunk, error;
    presetmaker::PresetWriter writer;
    EXPECT_TRUE(writer.makeChunk(preset, chunk, error)) << error;
    auto host = synthtest::makeSynth();
    EXPECT_TRUE(host->engine().setChunk(chunk.data(), static_cast<int32_t>(chunk.size()), 1));
    const double seconds = kFromSeconds + kOverSeconds + kTailSeconds;
    host->play({{0, kKey, 100.0f}}, static_cast<int64_t>(seconds * synthtest::kRate));
    return host->left;
}

// The pitch of the windows of the held note that are heard, in cents from
// the expected pitch. A window whose period is an octave off (a subharmonic
// that feedback brings in for a moment) is folded back by octaves; the
// register is right when at least half the windows need no folding.
struct WindowPitches {
    std::vector<double> cents;
    int32_t folded = 0;
};

WindowPitches windowPitches(const std::vector<float>& x, double expected)
{
    const double rate = synthtest::kRate;
    const auto first = static_cast<size_t>(kFromSeconds * rate);
    const auto end = static_cast<size_t>((kFromSeconds + kOverSeconds) * rate);
    double loudest = 0.0;
    for (size_t at = first; at < end; at += kHop)
        loudest = std::max(loudest, rms(x, at, at + kWindow));
    WindowPitches out;
    for (size_t at = first; at < end; at += kHop) {
        if (rms(x, at, at + kWindow) < loudest * kQuietestWindow)
            continue;
        const double pitch =
            periodicPitch(x, at, kWindow, rate, expected / kSearchRatio, expected * kSearchRatio);
        if (pitch <= 0.0)
            continue;
        double c = cents(pitch, expected);
        if (std::fabs(c) > kHalfOctaveCents) {
            c -= std::copysign(kOctaveCents, c);
            ++out.folded;
        }
        out.cents.push_back(c);
    }
    return out;
}

// The pitch heard, in cents from the expected one: the median of the
// windows, or their mean for a swing.
::testing::AssertionResult soundsAt(const std::vector<float>& x, double expected, bool swing)
{
    WindowPitches w = windowPitches(x, expected);
    if (w.cents.empty())
        return ::testing::AssertionFailure() << "no window has a pitch";
    if (w.folded * 2 > static_cast<int32_t>(w.cents.size()))
        return ::testing::AssertionFailure()
               << w.folded << " of " << w.cents.size() << " windows an octave off";
    double heard = 0.0;
    if (swing) {
        for (double c : w.cents)
            heard += c / static_cast<double>(w.cents.size());
    } else {
        std::sort(w.cents.begin(), w.cents.end());
        heard = w.cents[w.cents.size() / 2];
    }
    if (std::fabs(heard) > kToleranceCents)
        return ::testing::AssertionFailure()
               << "heard " << heard << " cents from " << expected << " Hz";
    return ::testing::AssertionSuccess();
}

// The lowest spectral peak within 20 dB of the strongest, refined by a sine
// fit: the strongest peak within a semitone above the first one found, so
// that a sideband below a partial is not taken for it.
double lowestPartial(const std::vector<float>& x)
{
    const double rate = synthtest::kRate;
    const auto begin = static_cast<size_t>(kFromSeconds * rate);
    const std::vector<double> magnitude = spectrum(x, begin, kSpectrumLength);
    const double bin = rate / kSpectrumLength;
    constexpr double kLowestHz = 20.0;
    constexpr size_t kPeakReach = 4; // bins a peak must top on either side
    constexpr double kSemitone = 1.0595;
    double strongest = 0.0;
    for (size_t k = 1; k < magnitude.size(); ++k)
        strongest = std::max(strongest, magnitude[k]);
    for (auto k = static_cast<size_t>(kLowestHz / bin); k + kPeakReach < magnitude.size(); ++k) {
        if (magnitude[k] < strongest * kPartialFloor)
            continue;
        bool isPeak = true;
        for (size_t j = k - kPeakReach; j <= k + kPeakReach; ++j)
            isPeak = isPeak && (j == k || magnitude[j] <= magnitude[k]);
        if (!isPeak)
            continue;
        size_t best = k;
        for (size_t j = k; j < magnitude.size() && double(j) < double(k) * kSemitone; ++j)
            if (magnitude[j] > magnitude[best])
                best = j;
        return fundamental(x, begin, begin + kSpectrumLength, rate, double(best) * bin, 0.01);
    }
    return 0.0;
}

class FactoryPitchTest : public ::testing::TestWithParam<size_t> {};

TEST_P(FactoryPitchTest, AHeldA4SoundsAtThePresetsPitch)
{
    const Register& row = kRegisters[GetParam()];
    SCOPED_TRACE(row.fileName);
    const FactoryPreset* preset = findPreset(row.fileName);
    ASSERT_NE(preset, nullptr) << "no such factory preset";
    const std::vector<float> note = heldNote(*preset);
    EXPECT_GT(rms(note, 0, note.size()), 1e-3) << "silent";
    const double expected = equalTempered(kKey + row.semitones);
    switch (row.heard) {
    case Heard::kPeriod:
        EXPECT_TRUE(soundsAt(note, expected, false));
        break;
    case Heard::kSwing:
        EXPECT_TRUE(soundsAt(note, expected, true));
        break;
    case Heard::kWithFifthAbove:
        EXPECT_TRUE(soundsAt(note, expected / 2, false));
        break;
    case Heard::kLowestPartial:
        EXPECT_NEAR(cents(lowestPartial(note), expected), 0.0, kToleranceCents);
        break;
    case Heard::kNoPitch:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Each, FactoryPitchTest, ::testing::Range<size_t>(0, std::size(kRegisters)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             const std::string name = kRegisters[info.param].fileName;
                             std::string id;
                             const size_t slash = name.find('/') + 1;
                             for (char c : name.substr(slash, name.rfind('.') - slash))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     id += c;
                             return id;
                         });

// The presets whose notes promise vibrato have it: their pitch swings
// around the key (in tune on average, by the test above), from the start
// or, where the notes say the mod wheel adds it, only with the wheel up.
TEST(FactoryPitch, VibratoSwingsThePitchWhereTheNotesPromiseIt)
{
    struct Case {
        const char* fileName;
        bool onTheWheel;
    } cases[] = {
        {"Leads/Saw Lead.h2p", true},
        {"Keys/Hollow Organ.h2p", true},
        {"Leads/Sine Whistle.h2p", false},
        {"MIDI Programs/Soft Pad.h2p", false},
    };
    // Windows of a quarter of a vibrato cycle, over a second after the
    // vibrato has faded in; the swing is the spread between the tenth and
    // the ninetieth percentile of their pitches.
    constexpr size_t kShortWindow = 2048;
    constexpr size_t kShortHop = 441;
    constexpr double kFrom = 0.6, kOver = 1.0;
    constexpr double kLeastSwingCents = 10.0, kMostStillCents = 4.0;
    const auto swing = [&](const FactoryPreset& preset, float wheel) {
        std::string chunk, error;
        presetmaker::PresetWriter writer;
        EXPECT_TRUE(writer.makeChunk(preset, chunk, error)) << error;
        auto host = synthtest::makeSynth();
        EXPECT_TRUE(host->engine().setChunk(chunk.data(), static_cast<int32_t>(chunk.size()), 1));
        host->engine().midiEvent(AM_MidiEvent::kModulationWheel, 1, wheel, 0.0f, 0);
        const double rate = synthtest::kRate;
        host->play({{0, kKey, 100.0f}}, static_cast<int64_t>((kFrom + kOver + 0.2) * rate));
        const double expected = equalTempered(kKey);
        std::vector<double> pitches;
        size_t windows = 0;
        for (auto at = static_cast<size_t>(kFrom * rate); at < (kFrom + kOver) * rate;
             at += kShortHop, ++windows) {
            const double pitch = periodicPitch(host->left, at, kShortWindow, rate,
                                               expected / kSearchRatio, expected * kSearchRatio);
            if (pitch > 0.0)
                pitches.push_back(cents(pitch, expected));
        }
        // A window without a pitch says nothing of the swing; most must have one.
        EXPECT_GE(pitches.size() * 4, windows * 3) << "too few windows with a pitch";
        if (pitches.empty())
            return 0.0;
        std::sort(pitches.begin(), pitches.end());
        return pitches[pitches.size() * 9 / 10] - pitches[pitches.size() / 10];
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const FactoryPreset* preset = findPreset(c.fileName);
        ASSERT_NE(preset, nullptr);
        EXPECT_GT(swing(*preset, 1.0f), kLeastSwingCents);
        if (c.onTheWheel) {
            EXPECT_LT(swing(*preset, 0.0f), kMostStillCents) << "vibrato without the wheel";
        }
    }
}

// The table names every factory preset once, so that a new preset states
// its register.
TEST(FactoryPitch, EveryFactoryPresetStatesItsRegister)
{
    std::set<std::string> listed;
    for (const Register& row : kRegisters)
        EXPECT_TRUE(listed.insert(row.fileName).second) << row.fileName << " twice";
    std::set<std::string> presets;
    for (const FactoryPreset& preset : presetmaker::factoryPresets())
        presets.insert(preset.fileName);
    EXPECT_EQ(listed, presets);
}

} // namespace

} // namespace FactoryPitch_test

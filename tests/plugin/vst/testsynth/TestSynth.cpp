/*
 * Implements a two-channel test instrument played by the host tests. processEvents queues MIDI
 * events, ordered by sample offset, in a fixed-size pending list. processReplacing reads the host
 * transport, renders the voices up to each queued offset, applies that event, and empties the
 * list, so queued events act in the next block rendered. Voices are sine oscillators whose level
 * ramps towards a velocity amplitude, or to zero on release, over kRampSeconds; a voice is freed
 * once it reaches zero. Gain and tune are saved as line-based text chunks, the bank form adding a
 * name header, and readState stores nothing unless every line parses.
 */
#include "TestSynth.h"

#include "platform/Module.h"
#include "plugin/vst/VstStrings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string_view>

namespace testsynth {
namespace {

// Both parameters start at mid-range; a tune of 0.5 means 0 semitones.
constexpr float kDefaultGain = 0.5f;
constexpr float kDefaultTune = 0.5f;
// The tune range of 0..1 spans 24 semitones, from -12 to +12.
constexpr double kTuneRangeSemitones = 24.0;
constexpr double kReferencePitch = 440.0;
// Key 69 plays at 440 Hz; other keys are offset in equal-tempered semitones.
constexpr int kReferenceNote = 69;
constexpr double kSemitonesPerOctave = 12.0;
// A velocity-127 voice peaks at 0.2 before gain, leaving headroom when voices sum.
constexpr float kVoiceScale = 0.2f;
constexpr float kMaxVelocity = 127.0f;
// Length of a full 0-to-1 ramp; at 48 kHz that is 240 frames.
constexpr float kRampSeconds = 0.005f;
// Masks off the MIDI channel so status compares on message type only.
constexpr unsigned char kStatusMask = 0xF0;
constexpr unsigned char kNoteOff = 0x80;
constexpr unsigned char kNoteOn = 0x90;
constexpr unsigned char kController = 0xB0;
// Controller number for All Notes Off.
constexpr unsigned char kAllNotesOff = 123;
constexpr const char* kDefaultProgramName = "Init";
constexpr std::string_view kBankHeader = "#pgm=";
constexpr std::string_view kGainKey = "gain=";
constexpr std::string_view kTuneKey = "tune=";
// The only fields requested from the host each block.
constexpr VstInt32 kTimeFilter =
    kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
// Capability strings answered yes; every other string gets kCanDoNoAnswer.
constexpr const char* kCanDoYes[] = {"receiveVstEvents", "receiveVstMidiEvent",
                                     "receiveVstTimeInfo"};
constexpr int kCanDoYesAnswer = 1;
constexpr int kCanDoNoAnswer = -1;
constexpr VstInt32 kVendorVersion = 1000;
// Chunks store six decimals, so 0.25 is written as "0.250000".
constexpr int kStateDecimals = 6;

// Accepts only a text that from_chars reads whole as one float within 0..1; an empty text,
// trailing bytes or a value out of range fail, and *value is written only on success.
bool parseUnit(std::string_view text, float* value)
{
    float parsed = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return false;
    // The negated range also refuses NaN, which fails every comparison.
    if (!(parsed >= 0.0f && parsed <= 1.0f))
        return false;
    *value = parsed;
    return true;
}

void fillPin(VstPinProperties* properties, const char* prefix, VstInt32 index)
{
    const char digit = static_cast<char>('1' + index); // index is 0 or 1
    std::snprintf(properties->label, sizeof(properties->label), "%s %c", prefix, digit);
    // The short label is the prefix's first letter and the digit, so "In" at index 0 gives "In 1"
    // and "I1".
    properties->shortLabel[0] = prefix[0];
    properties->shortLabel[1] = digit;
    properties->shortLabel[2] = 0;
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    properties->arrangementType = kSpeakerArrStereo;
}

} // namespace

// One program and kNumParams parameters; the defaults are stored and both arrangements allocated
// as stereo before the host can ask for them.
TestSynth::TestSynth(audioMasterCallback audioMasterIn) : AudioEffectX(audioMasterIn, 1, kNumParams)
{
    params_[kGain].store(kDefaultGain);
    params_[kTune].store(kDefaultTune);
    setUniqueID(kUniqueId);
    setNumInputs(kChannels);
    setNumOutputs(kChannels);
    isSynth(true);
    canProcessReplacing(true);
    programsAreChunks(true);
    vst::copyString(programName_, kDefaultProgramName, sizeof(programName_));
    buildDefaultArrangement(&inputArrangement_);
    buildDefaultArrangement(&outputArrangement_);
    // Runs this class's override on the base's current rate, so levelStep_ is set before any
    // rendering.
    setSampleRate(sampleRate);
}

TestSynth::~TestSynth()
{
    // Frees the records allocated in the constructor or replaced by matchArrangement.
    deallocateArrangement(&inputArrangement_);
    deallocateArrangement(&outputArrangement_);
}

void TestSynth::resume()
{
    AudioEffectX::resume();
    // Switching on clears every voice and any queued events, so nothing carries over into the next
    // run.
    voices_ = {};
    pendingCount_ = 0;
}

void TestSynth::setSampleRate(float rate)
{
    // Zero, negative, NaN and infinite rates are ignored, keeping the previous rate and step; this
    // also keeps the division below away from zero.
    if (!(rate > 0.0f) || !std::isfinite(rate))
        return;
    AudioEffectX::setSampleRate(rate);
    // Level change per frame: at 48000 Hz, 1 / (0.005 × 48000) = 1/240.
    levelStep_ = 1.0f / (kRampSeconds * rate);
}

VstInt32 TestSynth::processEvents(VstEvents* events)
{
    // Null and non-MIDI entries are skipped, and events past kMaxEvents are counted in
    // droppedEvents_ instead of being queued.
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = vstEventList(events)[i];
        if (event == nullptr || event->type != kVstMidiType)
            continue;
        if (pendingCount_ == kMaxEvents) {
            ++droppedEvents_;
            continue;
        }
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        // A negative offset is clamped to 0, so it plays at the start of the block.
        PendingEvent pending{std::max(0, midi->deltaFrames), midi->midiData[0], midi->midiData[1],
                             midi->midiData[2]};
        // Keep the list ordered by time; equal times stay in arrival order.
        int at = pendingCount_;
        // Later entries move up one slot; deltas 5 and 9 plus a new 7 end as 5, 7, 9.
        while (at > 0 && pending_[at - 1].delta > pending.delta) {
            pending_[at] = pending_[at - 1];
            --at;
        }
        pending_[at] = pending;
        ++pendingCount_;
    }
    return 1;
}

void TestSynth::processReplacing(float**, float** outputs, VstInt32 sampleFrames)
{
    // Only the outputs are used; the inputs are ignored.
    float* left = outputs[0];
    float* right = outputs[1];
    if (left == nullptr || right == nullptr)
        return;
    // The transport is read every block before rendering, so lastTransport describes this block.
    transport_ = vst::readHostTransport(getTimeInfo(kTimeFilter));
    VstInt32 done = 0;
    for (int i = 0; i < pendingCount_; ++i) {
        // Offsets past the block are clamped to its last frame: delta 300 in a 256-frame block
        // applies at frame 255.
        const VstInt32 at = std::min(pending_[i].delta, sampleFrames - 1);
        // Renders the stretch before the event; events at the same frame apply back to back with
        // no samples between them.
        if (at > done) {
            renderVoices(left + done, right + done, at - done);
            done = at;
        }
        handleMidi(pending_[i]);
    }
    // Emptying the list makes each event apply only once.
    pendingCount_ = 0;
    // Renders the frames after the last event, or the whole block when none was queued.
    renderVoices(left + done, right + done, sampleFrames - done);
}

void TestSynth::handleMidi(const PendingEvent& event)
{
    const unsigned char status = event.status & kStatusMask;
    // A note-on with velocity 0 counts as a note-off, and All Notes Off releases every voice so
    // each fades out.
    if (status == kNoteOn && event.data2 > 0)
        noteOn(event.data1, event.data2);
    else if (status == kNoteOff || status == kNoteOn)
        noteOff(event.data1);
    else if (status == kController && event.data1 == kAllNotesOff)
        for (Voice& voice : voices_)
            voice.releasing = true;
}

void TestSynth::noteOn(int note, int velocity)
{
    // The first free voice (note < 0) wins at once; otherwise the last releasing voice is used,
    // and if none is releasing, voice 0 is taken.
    Voice* target = &voices_[0];
    for (Voice& voice : voices_) {
        if (voice.note < 0) {
            target = &voice;
            break;
        }
        if (voice.releasing)
            target = &voice;
    }
    // Tune shifts every note: 0.75 adds (0.75 - 0.5) × 24 = +6 semitones, while key 69 at tune 0.5
    // gives 0 and so 440 Hz.
    const double semitones =
        note - kReferenceNote + (params_[kTune].load() - 0.5) * kTuneRangeSemitones;
    const double frequency = kReferencePitch * std::pow(2.0, semitones / kSemitonesPerOctave);
    target->note = note;
    target->phase = 0.0;
    // Phase advance in radians per sample; 440 Hz at 48000 Hz is about 0.0576.
    target->phaseStep = 2.0 * std::numbers::pi * frequency / sampleRate;
    target->amplitude = kVoiceScale * static_cast<float>(velocity) / kMaxVelocity;
    // The level restarts at 0, so a taken voice ramps in again instead of jumping.
    target->level = 0.0f;
    target->releasing = false;
}

void TestSynth::noteOff(int note)
{
    // Every voice holding this key is released.
    for (Voice& voice : voices_)
        if (voice.note == note)
            voice.releasing = true;
}

void TestSynth::renderVoices(float* left, float* right, VstInt32 frames)
{
    const float gain = params_[kGain].load();
    // The buffers are overwritten, then each voice adds into them.
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    for (Voice& voice : voices_) {
        if (voice.note < 0)
            continue;
        for (VstInt32 i = 0; i < frames; ++i) {
            const float target = voice.releasing ? 0.0f : voice.amplitude;
            // The level moves at most levelStep_ per sample, and min/max make it land exactly on
            // the target.
            if (voice.level < target)
                voice.level = std::min(target, voice.level + levelStep_);
            else if (voice.level > target)
                voice.level = std::max(target, voice.level - levelStep_);
            // Gain is read once per stretch, so a change takes effect from the next event or
            // block.
            const float sample = gain * voice.level * static_cast<float>(std::sin(voice.phase));
            left[i] += sample;
            right[i] += sample;
            voice.phase += voice.phaseStep;
            // Wrapping keeps the phase below one extra cycle so that sin stays precise over long
            // notes.
            if (voice.phase > 2.0 * std::numbers::pi)
                voice.phase -= 2.0 * std::numbers::pi;
        }
        // A released voice is freed only once its level has reached exactly 0, which the max clamp
        // makes possible.
        if (voice.releasing && voice.level == 0.0f)
            voice.note = -1;
    }
}

void TestSynth::setParameter(VstInt32 index, float value)
{
    // Out-of-range indices and values outside 0..1, NaN included, leave the stored value
    // unchanged.
    if (index < 0 || index >= kNumParams || !(value >= 0.0f && value <= 1.0f))
        return;
    params_[static_cast<size_t>(index)].store(value);
}

float TestSynth::getParameter(VstInt32 index)
{
    // Unknown indices read as 0.
    if (index < 0 || index >= kNumParams)
        return 0.0f;
    return params_[static_cast<size_t>(index)].load();
}

void TestSynth::getParameterName(VstInt32 index, char* text)
{
    vst::copyString(text,
                    index == kGain   ? "Gain"
                    : index == kTune ? "Tune"
                                     : "",
                    kVstMaxParamStrLen);
}

void TestSynth::getParameterDisplay(VstInt32 index, char* text)
{
    // Gain is shown in decibels through dB2string and tune in semitones with two decimals, so tune
    // 0 shows -12.00; unknown indices get an empty text.
    if (index == kGain)
        dB2string(getParameter(kGain), text, kVstMaxParamStrLen);
    else if (index == kTune)
        std::snprintf(text, kVstMaxParamStrLen, "%.2f",
                      (getParameter(kTune) - 0.5) * kTuneRangeSemitones);
    else
        vst::copyString(text, "", kVstMaxParamStrLen);
}

void TestSynth::getParameterLabel(VstInt32 index, char* label)
{
    vst::copyString(label,
                    index == kGain   ? "dB"
                    : index == kTune ? "semi"
                                     : "",
                    kVstMaxParamStrLen);
}

void TestSynth::setProgramName(char* name)
{
    // Truncated to fit programName_, with a terminator.
    vst::copyString(programName_, name, sizeof(programName_));
}

void TestSynth::getProgramName(char* name)
{
    // The host receives at most kVstMaxProgNameLen bytes.
    vst::copyString(name, programName_, kVstMaxProgNameLen);
}

bool TestSynth::getProgramNameIndexed(VstInt32, VstInt32 index, char* text)
{
    // Only program 0 exists.
    if (index != 0)
        return false;
    getProgramName(text);
    return true;
}

VstInt32 TestSynth::getChunk(void** data, bool isPreset)
{
    char line[kProgramNameBytes];
    // chunk_ owns the bytes handed to the host; they stay valid until the next getChunk rebuilds
    // it.
    chunk_.clear();
    // The bank form puts "#pgm=" and the name on a line before the values; the preset form has
    // only the two parameter lines.
    if (!isPreset) {
        chunk_.append(kBankHeader);
        chunk_.append(programName_);
        chunk_.push_back('\n');
    }
    std::snprintf(line, sizeof(line), "%.*s%.*f\n", static_cast<int>(kGainKey.size()),
                  kGainKey.data(), kStateDecimals, static_cast<double>(params_[kGain].load()));
    chunk_.append(line);
    std::snprintf(line, sizeof(line), "%.*s%.*f\n", static_cast<int>(kTuneKey.size()),
                  kTuneKey.data(), kStateDecimals, static_cast<double>(params_[kTune].load()));
    chunk_.append(line);
    *data = chunk_.data();
    return static_cast<VstInt32>(chunk_.size());
}

VstInt32 TestSynth::setChunk(void* data, VstInt32 byteSize, bool isPreset)
{
    // Only a bank load parses the name header; in a preset a header line counts as an unknown line
    // and is refused.
    return readState(static_cast<const char*>(data), static_cast<size_t>(byteSize), !isPreset) ? 1
                                                                                               : 0;
}

bool TestSynth::readState(const char* text, size_t size, bool isBank)
{
    std::string_view rest(text, size);
    std::string_view name;
    // The header is optional even in a bank, but a header with no line feed after it is refused.
    if (isBank && rest.starts_with(kBankHeader)) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            return false;
        name = rest.substr(kBankHeader.size(), end - kBankHeader.size());
        rest.remove_prefix(end + 1);
    }
    // -1 marks a value not yet seen; valid values are never negative, so a missing key fails the
    // check below.
    float gain = -1.0f;
    float tune = -1.0f;
    // Blank lines are skipped, any other unknown line fails the load, and a key given twice keeps
    // its last value.
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // A last line without a line feed is still read.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.starts_with(kGainKey)) {
            if (!parseUnit(line.substr(kGainKey.size()), &gain))
                return false;
        } else if (line.starts_with(kTuneKey)) {
            if (!parseUnit(line.substr(kTuneKey.size()), &tune))
                return false;
        } else if (!line.empty()) {
            return false;
        }
    }
    // Nothing is stored until both values are present and valid, so a rejected chunk changes no
    // state.
    if (gain < 0.0f || tune < 0.0f)
        return false;
    params_[kGain].store(gain);
    params_[kTune].store(tune);
    // An empty name after the header keeps the current name; a longer one is cut to fit the
    // buffer.
    if (!name.empty()) {
        const size_t length = std::min(name.size(), sizeof(programName_) - 1);
        std::memcpy(programName_, name.data(), length);
        programName_[length] = 0;
    }
    return true;
}

bool TestSynth::getEffectName(char* name)
{
    vst::copyString(name, "KK Test Synth", kVstMaxEffectNameLen);
    return true;
}

bool TestSynth::getVendorString(char* text)
{
    vst::copyString(text, "KestanK4 tests", kVstMaxVendorStrLen);
    return true;
}

bool TestSynth::getProductString(char* text)
{
    vst::copyString(text, "KK Test Synth 1.0", kVstMaxProductStrLen);
    return true;
}

VstInt32 TestSynth::getVendorVersion()
{
    return kVendorVersion;
}

VstInt32 TestSynth::canDo(char* text)
{
    // Exact, case-sensitive comparison against each yes entry.
    for (const char* yes : kCanDoYes)
        if (std::strcmp(text, yes) == 0)
            return kCanDoYesAnswer;
    return kCanDoNoAnswer;
}

bool TestSynth::getInputProperties(VstInt32 index, VstPinProperties* properties)
{
    if (index < 0 || index >= kChannels)
        return false;
    fillPin(properties, "In", index);
    return true;
}

bool TestSynth::getOutputProperties(VstInt32 index, VstPinProperties* properties)
{
    if (index < 0 || index >= kChannels)
        return false;
    fillPin(properties, "Out", index);
    return true;
}

bool TestSynth::setSpeakerArrangement(VstSpeakerArrangement* pluginInput,
                                      VstSpeakerArrangement* pluginOutput)
{
    // Both records must pass before either is copied, so a record with 0, negative or more than
    // kChannels channels leaves both stored arrangements as they were.
    if (!isValidArrangement(pluginInput, kChannels) || !isValidArrangement(pluginOutput, kChannels))
        return false;
    return matchArrangement(&inputArrangement_, pluginInput) &&
           matchArrangement(&outputArrangement_, pluginOutput);
}

// Hands out pointers to the synth's own records, which its destructor frees.
bool TestSynth::getSpeakerArrangement(VstSpeakerArrangement** pluginInput,
                                      VstSpeakerArrangement** pluginOutput)
{
    *pluginInput = inputArrangement_;
    *pluginOutput = outputArrangement_;
    return true;
}

VstIntPtr TestSynth::vendorSpecific(VstInt32 arg1, VstIntPtr arg2, void* ptrArg, float)
{
    // Answers only kModulePathQuery with a non-null buffer, taking arg2 as the buffer's capacity.
    if (arg1 != kModulePathQuery || ptrArg == nullptr)
        return 0;
    std::string path;
    platform::getModulePath(path);
    // The module path is cut to arg2 bytes, terminator included.
    vst::copyString(static_cast<char*>(ptrArg), path.c_str(), arg2);
    return 1;
}

VstInt32 TestSynth::startProcess()
{
    return 1;
}

VstInt32 TestSynth::stopProcess()
{
    return 1;
}

void TestSynth::buildDefaultArrangement(VstSpeakerArrangement** arrangement)
{
    // If allocation fails, no type is set.
    if (allocateArrangement(arrangement, kChannels))
        (*arrangement)->type = kSpeakerArrStereo;
}

} // namespace testsynth

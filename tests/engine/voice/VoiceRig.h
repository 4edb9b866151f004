#pragma once
// A voice circuit in a small engine for tests: the test engine with a
// parameter manager as the main circuit's first child and the voice circuit
// behind it, holding probe modules that record what the circuit hands its
// children (voice events, runs, rows, the context's key and velocity,
// messages 52 and 53) and that end a voice like the voice mixer does, once
// the circuit's gate row is no longer active for it.

#include "CircuitRig.h"
#include "RoutineModule.h"
#include "engine/module/AM_ProcessContext.h"
#include "engine/voice/AM_VoiceEvents.h"

#include <array>
#include <cstring>
#include <vector>

namespace voicetest {

constexpr uint32_t kRows = k_voiceRowCount;

class VoiceProbe : public testfixture::RoutineModule {
public:
    struct Event {
        int32_t voice;
        int32_t type;
        float velocity;
        float pitch;
        int64_t step; // absolute control step when it arrived
    };
    struct Run {
        int32_t voice;
        int32_t start;
        int32_t length;
        int64_t step; // absolute control step of the stretch's start
        uint32_t endedBitIn;
        const void* voiceMemory;
        int32_t presentKey;
        int32_t presentVelocity;
        float ownAtEntry; // the probe's own row at the stretch's last step, on entry
        float modTarget;  // modTarget as the run found it
    };
    struct Sample {
        int64_t step;
        std::array<float, kRows> rows; // the circuit's rows r..r+8
        float own;                     // the probe's own row, if any
    };
    struct Message {
        uint32_t code;
        int64_t step;
    };

    static constexpr uint32_t kVoiceBytes = 16;

    VoiceProbe(AM_EngineOwner* owner, const char* name, const int64_t* clock, bool ownRow,
               bool receivesVoiceEvents = true)
        : RoutineModule(owner, name, routine), clock_(clock)
    {
        setModuleFlags((receivesVoiceEvents ? k_classVoiceEventReceiver : 0u) | k_classPolyByCopies,
                       0, 1, ownRow ? 1 : 0, ownRow ? 1 : 0);
        events.reserve(4096);
        runs.reserve(65536);
        messages.reserve(256);
    }

    uint32_t getVoiceMemorySize() override { return kVoiceBytes; }

    void voiceEvent(int32_t voice, int32_t type, float velocity, float pitch,
                    AM_ProcessContext*) override
    {
        if (recording)
            events.push_back(Event{voice, type, velocity, pitch, now()});
    }
    void receiveMessage(AM_Object* sender, uint32_t message, uint32_t arg, void* ptr) override
    {
        if (message == k_msgFirstVoiceStarted || message == k_msgAllVoicesEnded)
            messages.push_back(Message{message, now()});
        AM_AudioObject::receiveMessage(sender, message, arg, ptr);
    }

    // Events of one type.
    std::vector<Event> eventsOf(int32_t type) const
    {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.type == type)
                out.push_back(e);
        return out;
    }
    // Samples of one voice.
    std::vector<Sample> samplesOf(int32_t voice) const
    {
        return voice >= 0 && voice < kMaxVoices ? samples[voice] : std::vector<Sample>{};
    }
    int messageCount(uint32_t code) const
    {
        int n = 0;
        for (const Message& m : messages)
            n += m.code == code ? 1 : 0;
        return n;
    }
    void clear()
    {
        events.clear();
        runs.clear();
        messages.clear();
        for (auto& s : samples)
            s.clear();
    }

    static constexpr int32_t kMaxVoices = 32;

    AM_VoiceCircuitMin* circuit = nullptr;
    bool recording = true;
    bool recordSamples = true;
    // Ends the voice once the circuit's gate row is no longer active for it.
    bool endWhenGateClosed = true;
    // Ends every voice it runs at once.
    bool endAlways = false;
    // Clears the voice-ended bit it receives from the module before it.
    bool clearEnded = false;
    // A value the tests can make a modulation target.
    float modTarget = 0.0f;
    std::vector<Event> events;
    std::vector<Run> runs;
    std::vector<Message> messages;
    std::array<std::vector<Sample>, kMaxVoices> samples;

private:
    int64_t now() const { return clock_ ? *clock_ * k_stepsPerUnit : 0; }

    static void routine(int32_t* start, int32_t* length, AM_ChildRecord* record,
                        AM_ProcessContext* ctx)
    {
        auto* self = static_cast<VoiceProbe*>(record->object);
        const uint32_t r = self->circuit->getFirstControlRow();
        const int64_t base = self->now();
        // The voice memory counts the runs of each voice.
        auto* counter = static_cast<uint32_t*>(record->voiceMemory);
        ++*counter;
        float ownAtEntry = 0.0f;
        if (self->getControlRowCount() > 0) {
            ownAtEntry = ctx->controlRows[self->getFirstControlRow() * k_controlRowSteps +
                                          (*start + *length) * k_stepsPerUnit - 1];
            // The probe's own row: a value per voice, written over the
            // stretch; the circuit keeps its last step per voice.
            float* own = ctx->controlRows + self->getFirstControlRow() * k_controlRowSteps;
            for (int32_t s = *start * k_stepsPerUnit; s < (*start + *length) * k_stepsPerUnit; ++s)
                own[s] = static_cast<float>(record->voice) + 0.5f;
        }
        if (self->recording) {
            self->runs.push_back(Run{record->voice, *start, *length, base + *start * k_stepsPerUnit,
                                     record->flags & k_childVoiceEnded, record->voiceMemory,
                                     ctx->presentKey, ctx->presentVelocity, ownAtEntry,
                                     self->modTarget});
        }
        if (self->recording && self->recordSamples && record->voice < kMaxVoices) {
            for (int32_t s = *start * k_stepsPerUnit; s < (*start + *length) * k_stepsPerUnit;
                 ++s) {
                Sample sample{base + s, {}, 0.0f};
                for (uint32_t k = 0; k < kRows; ++k)
                    sample.rows[k] = ctx->controlRows[(r + k) * k_controlRowSteps + s];
                if (self->getControlRowCount() > 0)
                    sample.own =
                        ctx->controlRows[self->getFirstControlRow() * k_controlRowSteps + s];
                self->samples[record->voice].push_back(sample);
            }
        }
        if (self->clearEnded)
            record->flags &= ~k_childVoiceEnded;
        if (self->endAlways || (self->endWhenGateClosed && ctx->rowActiveFlags[r] == 0))
            record->flags |= k_childVoiceEnded;
    }

    const int64_t* clock_;
};

struct RigOptions {
    uint32_t voices = 8;
    bool minimal = true;
    bool resetFlag = false;
    bool probeRow = false;
    bool secondProbe = false;
    // Off: the probe is no voice-event receiver, so nothing but the circuit
    // is on the voice-event chain.
    bool probeReceivesVoiceEvents = true;
    float sampleRate = 44100.0f;
};

// The short names the circuit's tests use for its parameters and for the
// voice events its probes record.
using P = AM_VoiceCircuitMin;
constexpr int32_t kOn = k_voiceEventNoteOn;
constexpr int32_t kOff = k_voiceEventNoteOff;
constexpr int32_t kFast = k_voiceEventFastRelease;
constexpr int32_t kRetrigger = k_voiceEventRetrigger;

class VoiceRig : public testfixture::CircuitRig {
public:
    explicit VoiceRig(RigOptions options = {})
        : CircuitRig({options.voices, options.sampleRate, options.minimal, options.resetFlag}),
          options(options)
    {
        probe = new VoiceProbe(this, "PRB: Probe", &clock, options.probeRow,
                               options.probeReceivesVoiceEvents);
        probe->circuit = vcc;
        vcc->addChild(probe);
        if (options.secondProbe) {
            last = new VoiceProbe(this, "PRB2: Probe2", &clock, false);
            last->circuit = vcc;
            vcc->addChild(last);
        }
        init();
    }

    // A change of one of the circuit's own parameters as the host makes it.
    void set(uint32_t own, float value) { setOwn(own, value); }
    void pedal(bool down) { midi(9, 0, down ? 127.0f : 0.0f, 0.0f, 0); }

    // Runs `samples` samples as a host would deliver them in blocks of
    // hostBlock samples: each host block in sub-blocks of at most 64.
    void runHostBlocks(int32_t samples, int32_t hostBlock)
    {
        for (int32_t done = 0; done < samples; done += hostBlock) {
            for (int32_t left = hostBlock; left > 0; left -= k_rowSamples)
                run(1, (left < k_rowSamples ? left : k_rowSamples) / k_samplesPerUnit);
        }
    }
    // Writes the main circuit's pitch-wheel row (it is only rewritten while
    // the wheel moves).
    void setWheelRow(float value)
    {
        float* row = ctx()->controlRows + vcc->getPitchWheelRow() * k_controlRowSteps;
        for (int32_t s = 0; s < k_controlRowSteps; ++s)
            row[s] = value;
    }

    AM_VoiceRecord& voice(uint32_t v) { return *vcc->getVoiceRecord(v); }

    RigOptions options;
    VoiceProbe* probe = nullptr;
    VoiceProbe* last = nullptr;
};

} // namespace voicetest

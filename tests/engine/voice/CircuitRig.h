#pragma once
// The common ground of the voice circuit rigs: the small test engine with a
// parameter manager as the main circuit's first module (answering the
// owner's parameter services through it, every index a global id) and a
// voice circuit behind it. A rig adds its modules to the circuit in its
// constructor and then calls init(); it plays MIDI into the engine and runs
// sub-blocks, counting the units run in `clock`.

#include "ParaManEngine.h"
#include "engine/voice/AM_VoiceCircuitMin.h"

#include <cstdint>

namespace testfixture {

struct CircuitPlan {
    uint32_t voices = 8;
    float sampleRate = 44100.0f;
    bool minimal = true; // the circuit's minimal row layout
    bool resetFlag = false;
};

class CircuitRig : public ParaManEngine {
public:
    explicit CircuitRig(const CircuitPlan& plan) : ParaManEngine(0, 0, 2, engineOptions(plan))
    {
        vcc = new AM_VoiceCircuitMin(this, "VCC: VoiceCircuit", plan.voices, 1, 2, 2);
        if (plan.minimal)
            vcc->useMinimalLayout();
        if (plan.resetFlag)
            vcc->enableResetFlag();
        addModule(vcc);
    }

    static EngineOptions engineOptions(const CircuitPlan& plan)
    {
        EngineOptions e;
        e.sampleRate = plan.sampleRate;
        return e;
    }

    // Every index the owner is asked about is a global id.
    AM_ParamInfo* getParameterDescriptor(int32_t index, bool) override
    {
        return paraMan->getParameterInfo(index);
    }
    float getParameter(int32_t index, bool) override { return paraMan->getValue(index, false); }
    void setParameter(int32_t index, float value, bool) override
    {
        paraMan->setParam(&index, &value, ctx(), false);
    }

    // The global id of one of the circuit's own parameters.
    int32_t id(uint32_t own)
    {
        return vcc->getFirstParameterId() + static_cast<int32_t>(vcc->getCircuitParameterCount()) +
               static_cast<int32_t>(own);
    }
    // A change of one of the circuit's own parameters as the host makes it:
    // at once before the first block, at the next block afterwards
    // (immediate: not ramped).
    void setOwn(uint32_t own, float value)
    {
        int32_t i = id(own);
        paraMan->setParam(&i, &value, ctx(), true);
    }

    // The voice a key sounds on, -1 when none does (a voice keeps its key
    // after "Transpose", -12 by default).
    int32_t voiceOf(int32_t key) const
    {
        for (uint32_t v = 0; v < vcc->getVoices(); ++v) {
            const AM_VoiceRecord* r = vcc->getVoiceRecord(v);
            if (r->state != k_voiceIdle && r->key == key - 12)
                return static_cast<int32_t>(v);
        }
        return -1;
    }

    void midi(int32_t kind, int32_t number, float value, float extra, uint32_t frame)
    {
        midiChain()->dispatchMidiEvent(kind, number, value, extra, frame);
    }
    void note(int32_t key, float velocity = 100.0f, uint32_t frame = 0)
    {
        midi(0, 0, static_cast<float>(key), velocity, frame);
    }
    void off(int32_t key, uint32_t frame = 0) { midi(0, 0, static_cast<float>(key), 0.0f, frame); }

    // Runs sub-blocks of `units` units (4 = 64 samples), each between the
    // rig's hooks.
    void run(int32_t blocks = 1, int32_t units = k_maxUnitsPerBlock)
    {
        for (int32_t b = 0; b < blocks; ++b) {
            beforeBlock();
            runBlock(units);
            afterBlock(units);
            clock += units;
        }
    }

    int64_t clock = 0; // units run so far
    AM_VoiceCircuitMin* vcc = nullptr;

protected:
    virtual void beforeBlock() {}
    virtual void afterBlock(int32_t /*units*/) {}
};

} // namespace testfixture

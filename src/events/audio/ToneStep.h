// One step of a tone sequence: a tone or rest, a sweep, a loop's start or end, or a change of
// the envelope. Steps are counted heap objects linked into a tToneSequence.
#pragma once

#include <cstdint>

#include "kernel/memory/RefPtr.h"

enum tToneStepKind : int32_t {
    kToneStepTone = 0,       // frequency (0 = rest), duration
    kToneStepLoopStart = 1,  //
    kToneStepLoopBack = 2,   // count (-1 = for ever)
    kToneStepEnvelope = 3,   // attack time and level, decay time, sustain level, release time
    kToneStepSweep = 4,      // start and end frequency, duration
    kToneStepEnd = 5,        // ends a table row or a stream; never a step object
};

class tToneStep {
public:
    explicit tToneStep(int32_t kind) : mKind(kind) {}
    virtual ~tToneStep() = default;
    tToneStep(const tToneStep&) = delete;
    tToneStep& operator=(const tToneStep&) = delete;

    static tRefPtr<tToneStep> Tone(int16_t frequency, int16_t duration);
    static tRefPtr<tToneStep> LoopStart();
    static tRefPtr<tToneStep> LoopBack(int16_t count);
    static tRefPtr<tToneStep> Envelope(int16_t attackTime, uint16_t attackLevel, int16_t decayTime,
                                       uint16_t sustainLevel, int16_t releaseTime);
    static tRefPtr<tToneStep> Sweep(int16_t startFrequency, int16_t endFrequency, int16_t duration);

    tRefPtr<tToneStep> mNext;
    tToneStep* mPrevious = nullptr;  // not counted: the sequence owns its steps front to back
    int32_t mKind;

    // Tone and sweep.
    int16_t mFrequency = 0;  // tone; the sweep's start frequency
    int16_t mEndFrequency = 0;
    int16_t mDuration = 0;
    // Loop back.
    int16_t mCount = 0;
    // Envelope; levels in 1/1024 of full scale.
    int16_t mAttackTime = 0;
    uint16_t mAttackLevel = 0;
    int16_t mDecayTime = 0;
    uint16_t mSustainLevel = 0;
    int16_t mReleaseTime = 0;
};

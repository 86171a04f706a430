// A tone sequence: the counted list of steps that every sound of the unit is made of. Built
// step by step by its callers, from the alarm sound table (AlarmSounds.h) or from a byte
// stream; shared by reference between the alarm list, the Audio server and the builder.
#pragma once

#include <cstdint>

#include "events/audio/ToneStep.h"
#include "kernel/memory/RefPtr.h"

class tStream;

class tToneSequence {
public:
    tToneSequence() = default;
    // Releases every step.
    ~tToneSequence();
    tToneSequence(const tToneSequence&) = delete;
    tToneSequence& operator=(const tToneSequence&) = delete;

    // Links the step behind the last one. A null step (a failed allocation) is ignored.
    void AppendStep(tRefPtr<tToneStep> step);
    // The step after step; the first step for null.
    tToneStep* Next(const tToneStep* step) const;
    // Releases the steps from the first to the last; the count becomes 0.
    void Clear();

    int16_t Count() const { return mCount; }
    tToneStep* First() const { return mFirst.Get(); }
    tToneStep* Last() const { return mLast.Get(); }

private:
    int16_t mCount = 0;
    tRefPtr<tToneStep> mFirst;
    tRefPtr<tToneStep> mLast;
};

// A new empty sequence in *out, then one step per record of the stream (little-endian int16
// kind, then its values) up to the kind-5 record or the end of the data; records of unknown
// kinds add nothing. *out stays empty when the heap is exhausted.
void ReadToneSequence(tStream& stream, tRefPtr<tToneSequence>* out);

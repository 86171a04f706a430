#include "events/audio/ToneSequence.h"

#include "base/streams/Stream.h"

tToneSequence::~tToneSequence() { Clear(); }

void tToneSequence::AppendStep(tRefPtr<tToneStep> step) {
    if (!step) return;
    step->mPrevious = mLast.Get();
    step->mNext = nullptr;
    if (mLast)
        mLast->mNext = step;
    else
        mFirst = step;
    mLast = step;
    ++mCount;
}

tToneStep* tToneSequence::Next(const tToneStep* step) const {
    return step ? step->mNext.Get() : mFirst.Get();
}

void tToneSequence::Clear() {
    // Unlinks front to back, so that a long list is not released by deep recursion.
    tRefPtr<tToneStep> step = std::move(mFirst);
    mLast = nullptr;
    while (step) {
        tRefPtr<tToneStep> next = std::move(step->mNext);
        step->mPrevious = nullptr;
        step = std::move(next);
    }
    mCount = 0;
}

namespace {

// A read that ran past the data leaves the read position where it was.
bool _Read(tStream& stream, int16_t* out) {
    const int32_t before = stream.ReadPosition();
    stream.ReadInt16(out);
    return stream.ReadPosition() != before;
}

bool _Read(tStream& stream, uint16_t* out) {
    const int32_t before = stream.ReadPosition();
    stream.ReadUInt16(out);
    return stream.ReadPosition() != before;
}

}  // namespace

void ReadToneSequence(tStream& stream, tRefPtr<tToneSequence>* out) {
    *out = MakeRef<tToneSequence>();
    if (!*out) return;
    tToneSequence& sequence = **out;
    for (;;) {
        int16_t kind = 0;
        if (!_Read(stream, &kind) || kind == kToneStepEnd) return;
        switch (kind) {
            case kToneStepTone: {
                int16_t frequency = 0, duration = 0;
                if (!_Read(stream, &frequency) || !_Read(stream, &duration)) return;
                sequence.AppendStep(tToneStep::Tone(frequency, duration));
                break;
            }
            case kToneStepLoopStart:
                sequence.AppendStep(tToneStep::LoopStart());
                break;
            case kToneStepLoopBack: {
                int16_t count = 0;
                if (!_Read(stream, &count)) return;
                sequence.AppendStep(tToneStep::LoopBack(count));
                break;
            }
            case kToneStepEnvelope: {
                int16_t attackTime = 0, decayTime = 0, releaseTime = 0;
                uint16_t attackLevel = 0, sustainLevel = 0;
                if (!_Read(stream, &attackTime) || !_Read(stream, &attackLevel) ||
                    !_Read(stream, &decayTime) || !_Read(stream, &sustainLevel) ||
                    !_Read(stream, &releaseTime))
                    return;
                sequence.AppendStep(tToneStep::Envelope(attackTime, attackLevel, decayTime,
                                                        sustainLevel, releaseTime));
                break;
            }
            case kToneStepSweep: {
                int16_t start = 0, end = 0, duration = 0;
                if (!_Read(stream, &start) || !_Read(stream, &end) || !_Read(stream, &duration))
                    return;
                sequence.AppendStep(tToneStep::Sweep(start, end, duration));
                break;
            }
            default:
                break;
        }
    }
}

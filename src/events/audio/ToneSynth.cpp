#include "events/audio/ToneSynth.h"

#include "base/numeric/NumericHelpers.h"

void tToneSynth::Start(tRefPtr<tToneSequence> sequence) {
    mSequence = std::move(sequence);
    mCurrent.Reset(mSequence ? mSequence->First() : nullptr);
    // A loop of an earlier sequence must not be jumped back into.
    mLoopStart = nullptr;
    mLoopCounter = 0;
    mPassFrames = 0;
}

void tToneSynth::Stop() {
    mState = kEnvelopeIdle;
    mLevel = 0;
    mCurrent = nullptr;
    mLoopStart = nullptr;
    mSequence = nullptr;
}

void tToneSynth::SetVolume(int32_t volume) {
    if (volume < 0) volume = 0;
    if (volume > kFullVolume) volume = kFullVolume;
    mVolume = static_cast<uint16_t>(volume);
    mAttackLevel = static_cast<uint16_t>(mAttackBaseLevel * mVolume >> 10);
    mSustainLevel = static_cast<uint16_t>(mSustainBaseLevel * mVolume >> 10);
}

void tToneSynth::_ApplyEnvelope(const tToneStep& step) {
    mAttackTime = step.mAttackTime;
    mAttackBaseLevel = step.mAttackLevel;
    mAttackLevel = static_cast<uint16_t>(mVolume * mAttackBaseLevel >> 10);
    mDecayEnd = static_cast<int16_t>(step.mDecayTime + step.mAttackTime);
    mSustainBaseLevel = step.mSustainLevel;
    mSustainLevel = static_cast<uint16_t>(mVolume * mSustainBaseLevel >> 10);
    mReleaseTime = step.mReleaseTime;
}

void tToneSynth::_StartTone(const tToneStep& step) {
    mElapsed = 0;
    mDuration = step.mDuration;
    mState = kEnvelopeStarting;
    if (step.mFrequency > 0) {
        mPhase = 0;
        mLevel = 0;
        mFrequency = static_cast<uint16_t>(step.mFrequency);
    } else if (step.mFrequency == 0) {
        // A rest lets the previous tone's release run on for the rest's duration.
        mState = kEnvelopeRelease;
        mElapsed = static_cast<int16_t>(mReleaseTime - mDuration);
    }
}

bool tToneSynth::_StartSweep(const tToneStep& step) {
    // Without a duration the sweep has no slope.
    if (step.mDuration <= 0) return false;
    mElapsed = 0;
    mLevel = 0;
    mDuration = step.mDuration;
    mState = kEnvelopeStarting;
    mFrequency = mSweepStart = static_cast<uint16_t>(step.mFrequency);
    mSweepEnd = static_cast<uint16_t>(step.mEndFrequency);
    const int64_t slope = int64_t{step.mEndFrequency - step.mFrequency} * 360000 /
                          (int64_t{step.mDuration} * kSampleRate);
    mSweepGrowth = static_cast<int32_t>(slope * 1024 / kSampleRate);
    return true;
}

bool tToneSynth::_LoopBack(const tToneStep& step) {
    if (!mLoopStart) return false;
    if (mLoopCounter == 0) {
        // A count of 0 or 1 is one pass; -1 loops for ever.
        if (step.mCount == 0 || step.mCount == 1) return false;
        mLoopCounter = step.mCount == -1 ? -1 : static_cast<int16_t>(step.mCount - 1);
        return true;
    }
    if (mLoopCounter == -1) return true;
    --mLoopCounter;
    return mLoopCounter > 0;
}

int32_t tToneSynth::Produce(int16_t* out) {
    if (!mCurrent) {
        int32_t values = kNoBuffer;
        if (mState == kEnvelopeEnded) {
            mElapsed = 0;
            mDuration = 0;
            values = _Synthesise(out, false);
            if (values == 0) values = kNoBuffer;
        }
        mState = kEnvelopeIdle;
        mLevel = 0;
        return values;
    }
    while (mCurrent) {
        tRefPtr<tToneStep> step = mCurrent;
        int32_t values = kNoBuffer;
        switch (step->mKind) {
            case kToneStepTone:
                _StartTone(*step);
                values = _Synthesise(out, false);
                break;
            case kToneStepSweep:
                if (_StartSweep(*step)) values = _Synthesise(out, true);
                break;
            case kToneStepLoopStart:
                mLoopStart = step;
                mLoopCounter = 0;
                mPassFrames = 0;
                break;
            case kToneStepLoopBack:
                if (_LoopBack(*step)) {
                    if (mPassFrames == 0) {
                        // A pass that makes no sound would loop without end: the sequence
                        // ends here.
                        mCurrent = nullptr;
                        mState = kEnvelopeEnded;
                        return kNoBuffer;
                    }
                    mPassFrames = 0;
                    mCurrent = mLoopStart->mNext;
                    if (!mCurrent) mState = kEnvelopeEnded;
                    continue;
                }
                break;
            case kToneStepEnvelope:
                _ApplyEnvelope(*step);
                break;
            default:
                break;
        }
        mCurrent = step->mNext;
        if (!mCurrent) mState = kEnvelopeEnded;
        if (values != kNoBuffer) return values;
    }
    return kNoBuffer;
}

bool tToneSynth::_EnvelopeStep() {
    switch (mState) {
        case kEnvelopeStarting:
            mState = kEnvelopeAttack;
            if (mAttackTime > 0) mIncrement = static_cast<int16_t>(mAttackLevel * 5 / mAttackTime);
            [[fallthrough]];
        case kEnvelopeAttack:
            if (mElapsed < mAttackTime) {
                mLevel = static_cast<uint16_t>(mLevel + mIncrement);
                return false;
            }
            mLevel = mAttackLevel;
            mState = kEnvelopeDecay;
            if (mElapsed < mDecayEnd) {
                mIncrement = static_cast<int16_t>((mAttackLevel - mSustainLevel) * 5 /
                                                  (mDecayEnd - mAttackTime));
                return false;
            }
            [[fallthrough]];
        case kEnvelopeDecay:
            if (mElapsed < mDecayEnd) {
                mLevel = static_cast<uint16_t>(mLevel - mIncrement);
                return false;
            }
            mLevel = mSustainLevel;
            mState = kEnvelopeSustain;
            if (mDuration > 0) return false;
            [[fallthrough]];
        case kEnvelopeSustain:
        case kEnvelopeEnded: {
            if (mElapsed < mDuration) return false;
            const bool done = mState == kEnvelopeSustain;
            mState = kEnvelopeRelease;
            mElapsed = 0;
            if (mReleaseTime > 0) {
                mIncrement = static_cast<int16_t>(mSustainLevel * 5 / mReleaseTime);
                return done;
            }
            [[fallthrough]];
        }
        case kEnvelopeRelease:
            if (mElapsed >= mReleaseTime) {
                mState = kEnvelopeIdle;
                mLevel = 0;
                return true;
            }
            if (mLevel <= mIncrement)
                mLevel = 0;
            else
                mLevel = static_cast<uint16_t>(mLevel - mIncrement);
            return false;
        default:
            return true;
    }
}

int32_t tToneSynth::_Synthesise(int16_t* out, bool sweep) {
    int64_t increment = int64_t{sweep ? mSweepStart : mFrequency} * kPhaseTurn / kSampleRate;
    if (_EnvelopeStep()) return 0;
    int32_t frames = 0;
    for (;;) {
        const int32_t amplitude = int32_t{mLevel} - 1;
        for (int32_t i = 0; i < kBlockFrames; ++i) {
            // 32-bit arithmetic with wrap-around, then an arithmetic shift.
            const auto product =
                static_cast<uint32_t>(int64_t{IntSinDeg(mPhase >> 10)} * amplitude);
            const auto value = static_cast<int16_t>(static_cast<int32_t>(product << 4) >> 16);
            out[2 * frames] = value;
            out[2 * frames + 1] = value;
            ++frames;
            int64_t phase = mPhase + increment;
            while (phase > kPhaseTurn) phase -= kPhaseTurn;
            while (phase < 0) phase += kPhaseTurn;
            mPhase = static_cast<int32_t>(phase);
            if (sweep) increment += mSweepGrowth;
        }
        mElapsed = static_cast<int16_t>(mElapsed + kBlockMilliseconds);
        if (_EnvelopeStep() || frames >= kMaxFrames) break;
    }
    mPassFrames += frames;
    return 2 * frames;
}

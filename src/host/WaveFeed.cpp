#include "host/WaveFeed.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void tWaveFeed::SetDoneEvent(tHostEvent* done) {
    std::lock_guard lock(mMutex);
    mDone = done;
}

void tWaveFeed::SetTailBytes(int32_t bytes) {
    std::lock_guard lock(mMutex);
    mTailBytes = std::max(0, bytes / kFrameBytes * kFrameBytes);
}

void tWaveFeed::SetLeadBytes(int32_t bytes) {
    std::lock_guard lock(mMutex);
    mLeadBytes = std::max(0, bytes / kFrameBytes * kFrameBytes);
}

bool tWaveFeed::Queue(tWaveBuffer* buffer) {
    std::lock_guard lock(mMutex);
    if (mCount == kMaxQueued) return false;
    // The sink may have played everything out and stopped: it starts again only once it
    // holds a full buffer.
    if (mCount == 0 && mTailOwed == 0) {
        mRunBytes = 0;
        mNewRun = true;
    }
    mRanDry = false;
    mTailSized = false;
    mQueue[(mFirst + mCount) % kMaxQueued] = buffer;
    ++mCount;
    return true;
}

void tWaveFeed::Drop() {
    std::lock_guard lock(mMutex);
    while (mCount > 0) {
        _HandBack(mQueue[mFirst]);
        mFirst = (mFirst + 1) % kMaxQueued;
        --mCount;
    }
    mOffset = 0;
}

bool tWaveFeed::Busy() const {
    std::lock_guard lock(mMutex);
    return mCount > 0 || mTailOwed > 0;
}

bool tWaveFeed::AwaitsTail() const {
    std::lock_guard lock(mMutex);
    return mRanDry && mTailOwed > 0;
}

bool tWaveFeed::Pump(tWaveSink& sink) {
    for (;;) {
        if (mChunkStart == mChunkEnd) {
            const int64_t free = sink.BytesFree();
            const int32_t room = static_cast<int32_t>(std::min<int64_t>(free, kChunkBytes)) /
                                 kFrameBytes * kFrameBytes;
            if (room <= 0) break;
            std::lock_guard lock(mMutex);
            // Nearly empty, the sink may have run dry and stopped.
            const bool nearlyEmpty = free + kMinTailBytes >= mTailBytes;
            // The silence after a sound fills the sink: one that ran dry in the middle of the
            // sound (its driver was held up) stopped, and starts again only with a full
            // buffer, so the rest of the sound would wait in it for the next sound.
            if (mRanDry && mTailOwed > 0 && !mTailSized) {
                mTailOwed = std::max<int32_t>(
                    mTailOwed, std::min<int64_t>(free, mTailBytes) / kFrameBytes * kFrameBytes);
                mTailSized = true;
            }
            // A sound that starts it again begins with silence, which the server may skip.
            if (nearlyEmpty && mNewRun && mCount > 0)
                mLeadOwed = std::max(0, mLeadBytes - _QuietBytes(*mQueue[mFirst]));
            mNewRun = false;
            mChunkStart = 0;
            mChunkEnd = _Take(mChunk.data(), room);
            if (mChunkEnd == 0) break;
        }
        const int64_t written = sink.Write(mChunk.data() + mChunkStart, mChunkEnd - mChunkStart);
        if (written <= 0) break;
        mChunkStart += static_cast<int32_t>(written);
    }
    std::lock_guard lock(mMutex);
    mRanDry = mCount == 0;
    return mChunkStart != mChunkEnd || mCount > 0 || mTailOwed > 0;
}

int32_t tWaveFeed::_Take(char* out, int32_t room) {
    int32_t taken = std::min(room, mLeadOwed);
    std::memset(out, 0, static_cast<size_t>(taken));
    mLeadOwed -= taken;
    mRunBytes = std::min(mRunBytes + taken, mTailBytes);
    if (mLeadOwed > 0) return taken;
    while (mCount > 0 && taken < room) {
        tWaveBuffer* buffer = mQueue[mFirst];
        // Whole frames only: a stray odd value would shift the channels of all that follows.
        const int32_t bytes = buffer->mCount / tWaveOutput::kChannels * kFrameBytes;
        const int32_t part = std::min(room - taken, bytes - mOffset);
        if (part > 0) {
            std::memcpy(out + taken, reinterpret_cast<const char*>(buffer->mSamples) + mOffset,
                        static_cast<size_t>(part));
            taken += part;
            mOffset += part;
            mRunBytes = std::min(mRunBytes + part, mTailBytes);
        }
        mTailOwed = std::max(kMinTailBytes, mTailBytes - mRunBytes);
        if (mOffset < bytes) break;
        _HandBack(buffer);
        mFirst = (mFirst + 1) % kMaxQueued;
        --mCount;
        mOffset = 0;
    }
    if (mCount == 0 && mRanDry && taken < room && mTailOwed > 0) {
        const int32_t silence = std::min(room - taken, mTailOwed);
        std::memset(out + taken, 0, static_cast<size_t>(silence));
        taken += silence;
        mTailOwed -= silence;
        mRunBytes += silence;
    }
    return taken;
}

int32_t tWaveFeed::_QuietBytes(const tWaveBuffer& buffer) const {
    // A rest of the synthesiser is not quite zero: level 0 leaves a trace of the phase.
    constexpr int16_t kQuiet = 64;
    const int32_t frames =
        std::min(buffer.mCount / tWaveOutput::kChannels, mLeadBytes / kFrameBytes);
    int32_t quiet = 0;
    while (quiet < frames && std::abs(buffer.mSamples[2 * quiet]) <= kQuiet &&
           std::abs(buffer.mSamples[2 * quiet + 1]) <= kQuiet)
        ++quiet;
    return quiet * kFrameBytes;
}

void tWaveFeed::_HandBack(tWaveBuffer* buffer) {
    buffer->mDone.store(true, std::memory_order_release);
    if (mDone) mDone->Set();
}

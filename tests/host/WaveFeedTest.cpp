#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "host/WaveFeed.h"

namespace {

// Virtual time in frames of the output: 8000 per second.
constexpr int64_t kFramesPerMs = tWaveOutput::kSampleRate / 1000;
constexpr int32_t kFrameBytes = tWaveFeed::kFrameBytes;

// A sound device's stream with a clock of its own: it plays one frame per tick of virtual
// time from a buffer of kCapacity bytes, starts playing only once kStartBytes are buffered
// (and again after running dry), then skips up to kSkippedFrames of what it holds, passes
// every frame through a resampler that holds back the last kHeldFrames until more follow,
// reports its room in irregular steps and often takes only part of what it is offered. What
// it plays goes to a listener frame by frame.
class tClockedSink : public tWaveSink {
public:
    // As a sound server grants the Qt output: 56 ms, of which three quarters must be
    // buffered before it starts.
    static constexpr int32_t kCapacity = 1800;
    static constexpr int32_t kStartBytes = 1352;
    static constexpr int32_t kHeldFrames = 16;
    static constexpr int32_t kSkippedFrames = 100;
    // The silence the feed puts before a sound that starts the stream again.
    static constexpr int32_t kLeadBytes = 600;

    using tFrame = std::pair<int16_t, int16_t>;
    using tListener = std::function<void(int64_t time, int16_t left, int16_t right)>;

    // skippedFrames: the most it skips as it starts (0: it plays all it is given).
    tClockedSink(std::mt19937* random, tListener listener, int32_t skippedFrames = kSkippedFrames)
        : mRandom(random), mListener(std::move(listener)), mSkippedFrames(skippedFrames) {}

    int64_t BytesFree() override {
        const int32_t room = kCapacity - mCount * kFrameBytes;
        const int32_t step = kFrameBytes * std::uniform_int_distribution<int32_t>(1, 32)(*mRandom);
        return room / step * step;
    }

    int64_t Write(const char* data, int64_t bytes) override {
        int32_t frames = static_cast<int32_t>(bytes / kFrameBytes);
        if (frames > 1 && std::uniform_int_distribution<int32_t>(0, 3)(*mRandom) == 0)
            frames = std::uniform_int_distribution<int32_t>(1, frames)(*mRandom);
        frames = std::min(frames, kSlots - mCount);
        const auto* values = reinterpret_cast<const int16_t*>(data);
        for (int32_t i = 0; i < frames; ++i) {
            mFrames[(mFirst + mCount) % kSlots] = {values[2 * i], values[2 * i + 1]};
            ++mCount;
        }
        if (!mPlaying && mCount * kFrameBytes >= kStartBytes) {
            mPlaying = true;
            const int32_t skipped =
                std::uniform_int_distribution<int32_t>(0, mSkippedFrames)(*mRandom);
            mFirst = (mFirst + skipped) % kSlots;
            mCount -= skipped;
        }
        return int64_t{frames} * kFrameBytes;
    }

    // Plays every frame up to time.
    void AdvanceTo(int64_t time) {
        for (; mNow < time; ++mNow) {
            if (mPlaying && mCount == 0) mPlaying = false;
            if (!mPlaying) {
                mListener(mNow, 0, 0);
                continue;
            }
            const tFrame out = mHeld[mHeldAt];
            mHeld[mHeldAt] = mFrames[mFirst];
            mHeldAt = (mHeldAt + 1) % kHeldFrames;
            mFirst = (mFirst + 1) % kSlots;
            --mCount;
            mListener(mNow, out.first, out.second);
        }
    }

private:
    static constexpr int32_t kSlots = kCapacity / kFrameBytes;

    std::mt19937* mRandom;
    tListener mListener;
    int32_t mSkippedFrames;
    std::array<tFrame, kSlots> mFrames{};
    int32_t mFirst = 0;
    int32_t mCount = 0;
    std::array<tFrame, kHeldFrames> mHeld{};  // what the resampler holds, oldest at mHeldAt
    int32_t mHeldAt = 0;
    bool mPlaying = false;
    int64_t mNow = 0;
};

// The longest a sound may wait before it plays: the sink's whole buffer and its resampler, the
// silence before a sound that starts the sink, a visit of the driver, and the delay of the
// call that wakes the driver.
constexpr int64_t kMaxLatency = (tClockedSink::kCapacity + tClockedSink::kLeadBytes) / kFrameBytes +
                                tClockedSink::kHeldFrames + 10 * kFramesPerMs + 2 * kFramesPerMs;

// A sound in the script: frames whose left value is the sound's number and right value the
// frame's index, so the played stream shows which frame of which sound plays when.
struct tSound {
    int16_t mId = 0;
    std::vector<int32_t> mBuffers;  // frames per buffer
    int64_t mQueuedAt = -1;
    int64_t mStartedAt = -1;
    int32_t mPlayed = 0;
    bool mReplaced = false;  // a later sound replaced it while it played: it may stop anywhere
    int32_t Frames() const {
        int32_t total = 0;
        for (int32_t frames : mBuffers) total += frames;
        return total;
    }
};

// Writes sounds as the Audio server does: up to five buffers queued at a start, one more
// each time one comes back, and a new sound replaces the one playing at once. A buffer is
// overwritten with -1 as soon as it is back, so a read after that would show.
class tProducer {
public:
    static constexpr int32_t kBuffers = 5;
    static constexpr int32_t kMaxFrames = 10000;

    explicit tProducer(tWaveFeed* feed) : mFeed(feed) {
        for (auto& samples : mSamples) samples.assign(2 * kMaxFrames, -1);
    }

    // Returns true when something was queued (the driver is to be woken).
    // between runs after each buffer queued but the last, as the driver may run meanwhile.
    bool Play(tSound* sound, int64_t now, const std::function<void()>& between) {
        mFeed->Drop();
        _Reclaim();
        // The sound playing may be cut only if it could not have played out by now.
        if (mSound && now < mSound->mQueuedAt + kMaxLatency + mSound->Frames())
            mSound->mReplaced = true;
        mSound = sound;
        mNextBuffer = 0;
        mNextFrame = 0;
        sound->mQueuedAt = now;
        bool queued = false;
        for (int32_t i = 0; i < kBuffers && mNextBuffer < int32_t(sound->mBuffers.size()); ++i) {
            if (i > 0) between();
            queued |= _QueueNext();
        }
        return queued;
    }

    // Takes back the buffers handed back and refills; true when something was queued.
    bool Collect() {
        _Reclaim();
        bool queued = false;
        while (mSound && mNextBuffer < int32_t(mSound->mBuffers.size()) && _FreeSlot() >= 0)
            queued |= _QueueNext();
        return queued;
    }

    int64_t mQueued = 0;
    int64_t mHandedBack = 0;

private:
    void _Reclaim() {
        for (int32_t i = 0; i < kBuffers; ++i) {
            if (mBusy[i] && mHeaders[i].mDone.load()) {
                mBusy[i] = false;
                ++mHandedBack;
                std::fill(mSamples[i].begin(), mSamples[i].end(), int16_t{-1});
            }
        }
    }

    int32_t _FreeSlot() const {
        for (int32_t i = 0; i < kBuffers; ++i)
            if (!mBusy[i]) return i;
        return -1;
    }

    bool _QueueNext() {
        const int32_t slot = _FreeSlot();
        if (slot < 0) return false;
        const int32_t frames = mSound->mBuffers[mNextBuffer++];
        for (int32_t i = 0; i < frames; ++i) {
            mSamples[slot][2 * i] = mSound->mId;
            mSamples[slot][2 * i + 1] = static_cast<int16_t>(mNextFrame++);
        }
        tWaveBuffer& header = mHeaders[slot];
        header.mSamples = mSamples[slot].data();
        header.mCount = 2 * frames;
        header.mDone.store(false);
        mBusy[slot] = true;
        ++mQueued;
        EXPECT_TRUE(mFeed->Queue(&header));
        return true;
    }

    tWaveFeed* mFeed;
    std::array<tWaveBuffer, kBuffers> mHeaders;
    std::array<std::vector<int16_t>, kBuffers> mSamples;
    std::array<bool, kBuffers> mBusy{};
    tSound* mSound = nullptr;
    int32_t mNextBuffer = 0;
    int32_t mNextFrame = 0;
};

// Checks the played stream: sounds in order, each from its first frame on without a gap,
// whole unless a later sound replaced it, never a frame of a buffer already handed back.
class tPlayedCheck {
public:
    explicit tPlayedCheck(std::map<int16_t, tSound*>* sounds) : mSounds(sounds) {}

    void Frame(int64_t time, int16_t left, int16_t right) {
        if (left == -1) {
            ++mStaleFrames;
            return;
        }
        if (left == 0) {
            if (mCurrent && !mCurrent->mReplaced && mCurrent->mPlayed < mCurrent->Frames())
                ++mGapFrames;
            return;
        }
        if (!mCurrent || left != mCurrent->mId) {
            if (left < mLastId) ++mOutOfOrder;
            mLastId = left;
            mCurrent = mSounds->at(left);
            mCurrent->mStartedAt = time;
            if (right != 0) ++mLateStarts;
        }
        if (right != mCurrent->mPlayed) ++mSkippedFrames;
        mCurrent->mPlayed = right + 1;
    }

    int64_t mStaleFrames = 0;
    int64_t mGapFrames = 0;
    int64_t mOutOfOrder = 0;
    int64_t mLateStarts = 0;
    int64_t mSkippedFrames = 0;

private:
    std::map<int16_t, tSound*>* mSounds;
    tSound* mCurrent = nullptr;
    int16_t mLastId = 0;
};

std::vector<int32_t> Split(int32_t frames, int32_t perBuffer) {
    std::vector<int32_t> buffers;
    for (; frames > 0; frames -= perBuffer) buffers.push_back(std::min(frames, perBuffer));
    return buffers;
}

TEST(WaveFeed, AnHourOfClicksAndBeepsPlaysWholeInOrderAndOnTime) {
    std::mt19937 random(20240611);
    auto between = [&](int64_t low, int64_t high) {
        return std::uniform_int_distribution<int64_t>(low, high)(random);
    };

    // The script: every 0.15 to 3 s a key click (10 ms rest, 50 ms tone), an error beep
    // (200 ms), a refused key (a click replaced by a beep 0 to 8 ms later), a tune of
    // 128 ms notes, a long alarm tone in 1.25 s buffers, or a blip shorter than the sink's
    // start level.
    constexpr int64_t kHour = 3600 * 1000 * kFramesPerMs;
    std::vector<tSound> sounds;
    std::vector<int64_t> playAt;
    sounds.reserve(40000);
    for (int64_t at = 500 * kFramesPerMs; at < kHour - 10000 * kFramesPerMs;) {
        const int64_t kind = between(0, 99);
        tSound sound;
        if (kind < 40) {
            sound.mBuffers = {10 * kFramesPerMs, 50 * kFramesPerMs};
        } else if (kind < 60) {
            sound.mBuffers = {200 * kFramesPerMs};
        } else if (kind < 80) {
            sound.mBuffers = {10 * kFramesPerMs, 50 * kFramesPerMs};
            sounds.push_back(sound);
            playAt.push_back(at);
            at += between(0, 8 * kFramesPerMs);
            sound.mBuffers = {200 * kFramesPerMs};
        } else if (kind < 88) {
            sound.mBuffers = Split(static_cast<int32_t>(between(1, 30)) * 128 * kFramesPerMs,
                                   128 * kFramesPerMs);
        } else if (kind < 95) {
            sound.mBuffers = Split(3000 * kFramesPerMs, 1250 * kFramesPerMs);
        } else {
            sound.mBuffers = {5 * kFramesPerMs};
        }
        sounds.push_back(sound);
        playAt.push_back(at);
        at += between(150 * kFramesPerMs, 3000 * kFramesPerMs);
    }
    std::map<int16_t, tSound*> byId;
    for (size_t i = 0; i < sounds.size(); ++i) {
        // Numbered from 101, so that no frame of a sound looks quiet.
        sounds[i].mId = static_cast<int16_t>(i + 101);
        byId[sounds[i].mId] = &sounds[i];
    }
    ASSERT_LT(sounds.size(), 30000u);

    tWaveFeed feed;
    feed.SetTailBytes(tClockedSink::kCapacity);
    feed.SetLeadBytes(tClockedSink::kLeadBytes);
    tPlayedCheck check(&byId);
    tClockedSink sink(&random, [&](int64_t time, int16_t left, int16_t right) {
        check.Frame(time, left, right);
    });
    tProducer producer(&feed);

    // The driver: woken 0 to 2 ms after a write, then visiting every 4 ms, late by up to
    // 6 ms, while the feed is busy, and 1 to 2 ms after finding the queue empty.
    constexpr int64_t kNever = INT64_MAX;
    int64_t visit = kNever;
    size_t next = 0;
    auto wake = [&](int64_t now) { visit = std::min(visit, now + between(0, 2 * kFramesPerMs)); };
    for (int64_t now = 0; now < kHour;) {
        const int64_t play = next < sounds.size() ? playAt[next] : kNever;
        now = std::min({play, visit, kHour});
        sink.AdvanceTo(now);
        if (now == play) {
            // Now and then the driver, woken by the first buffer, runs before the next one.
            auto driverMayRun = [&] {
                if (between(0, 3) == 0) feed.Pump(sink);
            };
            if (producer.Play(&sounds[next], now, driverMayRun)) wake(now);
            ++next;
        }
        if (now == visit) {
            visit = kNever;
            const bool busy = feed.Pump(sink);
            if (producer.Collect()) wake(now);
            if (busy) {
                const int64_t later = feed.AwaitsTail() ? between(1, 2) : between(4, 10);
                visit = std::min(visit, now + later * kFramesPerMs);
            }
        }
    }
    sink.AdvanceTo(kHour);

    EXPECT_EQ(check.mStaleFrames, 0);
    EXPECT_EQ(check.mGapFrames, 0);
    EXPECT_EQ(check.mOutOfOrder, 0);
    EXPECT_EQ(check.mLateStarts, 0);
    EXPECT_EQ(check.mSkippedFrames, 0);
    EXPECT_EQ(producer.mHandedBack, producer.mQueued) << "every buffer written comes back";
    int64_t worst = 0;
    int32_t whole = 0;
    for (const tSound& sound : sounds) {
        if (sound.mReplaced) continue;
        ++whole;
        EXPECT_EQ(sound.mPlayed, sound.Frames()) << "sound " << sound.mId;
        ASSERT_GE(sound.mStartedAt, 0) << "sound " << sound.mId;
        worst = std::max(worst, sound.mStartedAt - sound.mQueuedAt);
    }
    EXPECT_GT(whole, 1500);
    EXPECT_LE(worst, kMaxLatency) << "worst start " << worst / kFramesPerMs << " ms";
}

// A sink that takes everything at once and records it.
class tRecordingSink : public tWaveSink {
public:
    int64_t BytesFree() override { return mFree; }
    int64_t Write(const char* data, int64_t bytes) override {
        const int64_t taken = std::min(bytes, mFree);
        const auto* values = reinterpret_cast<const int16_t*>(data);
        mValues.insert(mValues.end(), values, values + taken / 2);
        mFree -= taken;
        return taken;
    }
    int64_t mFree = 0;
    std::vector<int16_t> mValues;
};

void Point(tWaveBuffer* buffer, const std::vector<int16_t>& samples) {
    buffer->mSamples = samples.data();
    buffer->mCount = static_cast<int32_t>(samples.size());
    buffer->mDone = false;
}

bool AllAre(std::vector<int16_t>::const_iterator from, std::vector<int16_t>::const_iterator to,
            int16_t value) {
    return std::all_of(from, to, [value](int16_t v) { return v == value; });
}

TEST(WaveFeed, DropHandsEveryBufferBackAtOnceAndTheSinkGetsOnlyWhatItTookBefore) {
    const std::vector<int16_t> first(400, 7), second(400, 9);
    tWaveBuffer a, b;
    Point(&a, first);
    Point(&b, second);
    tHostEvent done;
    tWaveFeed feed;
    feed.SetDoneEvent(&done);
    feed.SetTailBytes(1000);
    ASSERT_TRUE(feed.Queue(&a));
    ASSERT_TRUE(feed.Queue(&b));

    tRecordingSink sink;
    sink.mFree = 100 * kFrameBytes;
    EXPECT_TRUE(feed.Pump(sink));
    EXPECT_EQ(sink.mValues.size(), 200u);
    EXPECT_FALSE(a.mDone.load());
    EXPECT_FALSE(done.IsSet());

    feed.Drop();
    EXPECT_TRUE(a.mDone.load());
    EXPECT_TRUE(b.mDone.load());
    EXPECT_TRUE(done.IsSet());
    // Only silence is still to come.
    sink.mFree = 1000 * kFrameBytes;
    while (feed.Pump(sink)) {
    }
    EXPECT_GT(sink.mValues.size(), 200u);
    EXPECT_TRUE(AllAre(sink.mValues.begin(), sink.mValues.begin() + 200, 7));
    EXPECT_TRUE(AllAre(sink.mValues.begin() + 200, sink.mValues.end(), 0));
}

// Audio writes a key click as two buffers, a 10 ms rest and the tone, one after the other: the
// driver may pump between the two, and no silence may come between them.
TEST(WaveFeed, SilenceFollowsASoundOnlyFromTheVisitAfterTheQueueRanDry) {
    const std::vector<int16_t> rest(160, 1), tone(800, 2);
    tWaveBuffer first, second;
    Point(&first, rest);
    Point(&second, tone);
    tWaveFeed feed;
    feed.SetTailBytes(600);
    tRecordingSink sink;
    sink.mFree = 100000;
    ASSERT_TRUE(feed.Queue(&first));
    EXPECT_TRUE(feed.Pump(sink));
    ASSERT_TRUE(feed.Queue(&second));
    EXPECT_TRUE(feed.Pump(sink));
    ASSERT_EQ(sink.mValues.size(), 960u);
    EXPECT_TRUE(AllAre(sink.mValues.begin(), sink.mValues.begin() + 160, 1));
    EXPECT_TRUE(AllAre(sink.mValues.begin() + 160, sink.mValues.end(), 2));
    EXPECT_FALSE(feed.Pump(sink));
    // At least 10 ms, and a whole buffer of the sink, which is empty.
    EXPECT_EQ(sink.mValues.size(), 960u + 600 / 2);
    EXPECT_TRUE(AllAre(sink.mValues.begin() + 960, sink.mValues.end(), 0));
}

// After a long sound the silence is 10 ms, unless the sink is found nearly empty by then: it
// may have run dry and stopped, and waits for a full buffer again.
TEST(WaveFeed, ASinkFoundNearlyEmptyAfterASoundIsFilledWithSilence) {
    struct tCase {
        int64_t mFreeAfterSound;  // bytes
        size_t mSilence;          // values
    };
    for (const tCase& c : {tCase{100, 160}, tCase{100000, 300}}) {
        const std::vector<int16_t> tone(2000, 4);
        tWaveBuffer buffer;
        Point(&buffer, tone);
        tWaveFeed feed;
        feed.SetTailBytes(600);
        tRecordingSink sink;
        sink.mFree = 4000;
        ASSERT_TRUE(feed.Queue(&buffer));
        EXPECT_TRUE(feed.Pump(sink));
        sink.mFree = c.mFreeAfterSound;
        while (feed.Pump(sink)) sink.mFree = c.mFreeAfterSound;
        EXPECT_EQ(sink.mValues.size(), tone.size() + c.mSilence) << c.mFreeAfterSound;
        EXPECT_TRUE(AllAre(sink.mValues.begin() + 2000, sink.mValues.end(), 0));
    }
}

// A sound server may skip the first milliseconds of a stream it starts again: a sound that
// finds the sink nearly empty comes after silence, less the silence it begins with; one that
// follows what the sink still plays comes at once.
TEST(WaveFeed, ASoundThatStartsTheSinkAgainComesAfterSilence) {
    struct tCase {
        int32_t mQuietFrames;  // at the start of the sound
        int64_t mSinkFree;     // bytes, of a buffer of 600
        size_t mLeadFrames;
    };
    for (const tCase& c :
         {tCase{0, 600, 100}, tCase{30, 600, 70}, tCase{120, 600, 0}, tCase{0, 200, 0}}) {
        std::vector<int16_t> sound(2 * 200, 5000);
        std::fill(sound.begin(), sound.begin() + 2 * c.mQuietFrames, int16_t{16});
        tWaveBuffer buffer;
        Point(&buffer, sound);
        tWaveFeed feed;
        feed.SetTailBytes(600);
        feed.SetLeadBytes(400);
        tRecordingSink sink;
        sink.mFree = c.mSinkFree;
        ASSERT_TRUE(feed.Queue(&buffer));
        feed.Pump(sink);
        ASSERT_GE(sink.mValues.size(), 2 * c.mLeadFrames + 2) << c.mQuietFrames;
        EXPECT_TRUE(AllAre(sink.mValues.begin(), sink.mValues.begin() + 2 * c.mLeadFrames, 0));
        EXPECT_NE(sink.mValues[2 * c.mLeadFrames], 0) << c.mQuietFrames << " " << c.mSinkFree;
    }
}

// A driver held up near the end of a sound lets the sink run dry and stop, and the sink starts
// again only with most of its buffer filled: the rest of the sound plays once the driver is
// back, not when the next sound comes.
TEST(WaveFeed, TheRestOfASoundCutByAHeldUpDriverPlaysOnceTheDriverIsBack) {
    constexpr int64_t kStallEnd = 100 * kFramesPerMs;
    constexpr int64_t kToneFrames = 50 * kFramesPerMs;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        const std::vector<int16_t> rest(2 * 10 * kFramesPerMs, 1), tone(2 * kToneFrames, 2000);
        tWaveBuffer first, second;
        Point(&first, rest);
        Point(&second, tone);
        int64_t toneFrames = 0;
        int64_t lastToneFrameAt = -1;
        tClockedSink sink(
            &random,
            [&](int64_t time, int16_t left, int16_t) {
                if (left != 2000) return;
                ++toneFrames;
                lastToneFrameAt = time;
            },
            0);
        tWaveFeed feed;
        feed.SetTailBytes(tClockedSink::kCapacity);
        feed.SetLeadBytes(tClockedSink::kLeadBytes);
        ASSERT_TRUE(feed.Queue(&first));
        ASSERT_TRUE(feed.Queue(&second));
        feed.Pump(sink);
        // Held up for 100 ms, then visiting every 4 ms while the feed is busy.
        int64_t now = kStallEnd;
        sink.AdvanceTo(now);
        ASSERT_LT(toneFrames, kToneFrames) << "the stall cuts the sound";
        while (feed.Pump(sink)) sink.AdvanceTo(now += 4 * kFramesPerMs);
        sink.AdvanceTo(600 * kFramesPerMs);
        EXPECT_EQ(toneFrames, kToneFrames) << "seed " << seed;
        EXPECT_LT(lastToneFrameAt, kStallEnd + 100 * kFramesPerMs) << "seed " << seed;
    }
}

TEST(WaveFeed, HandsABufferBackOnlyOnceTheSinkTookItsLastFrame) {
    const std::vector<int16_t> samples(80, 3);
    tWaveBuffer buffer;
    Point(&buffer, samples);
    tWaveFeed feed;
    ASSERT_TRUE(feed.Queue(&buffer));
    tRecordingSink sink;
    sink.mFree = 39 * kFrameBytes;
    EXPECT_TRUE(feed.Pump(sink));
    EXPECT_FALSE(buffer.mDone.load());
    sink.mFree = kFrameBytes;
    // The silence after the sound is still to come.
    EXPECT_TRUE(feed.Pump(sink));
    EXPECT_TRUE(buffer.mDone.load());
    EXPECT_EQ(sink.mValues, samples);
}

TEST(WaveFeed, RefusesMoreBuffersThanItQueues) {
    std::array<tWaveBuffer, tWaveFeed::kMaxQueued + 1> buffers;
    tWaveFeed feed;
    for (int32_t i = 0; i < tWaveFeed::kMaxQueued; ++i) EXPECT_TRUE(feed.Queue(&buffers[i]));
    EXPECT_FALSE(feed.Queue(&buffers[tWaveFeed::kMaxQueued]));
    feed.Drop();
    EXPECT_TRUE(feed.Queue(&buffers[tWaveFeed::kMaxQueued]));
}

}  // namespace

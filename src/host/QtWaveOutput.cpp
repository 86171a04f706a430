#include "host/QtWaveOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <chrono>
#include <future>
#include <memory>

namespace {

QAudioFormat _Format() {
    QAudioFormat format;
    format.setSampleRate(tWaveOutput::kSampleRate);
    format.setChannelCount(tWaveOutput::kChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// A quarter of a second of sound in the sink: enough to play on without gaps, little delay.
constexpr qsizetype kSinkBytes = tWaveOutput::kSampleRate * 4 / 4;
constexpr auto kFeedPause = std::chrono::milliseconds(10);

}  // namespace

tQtWaveOutput::~tQtWaveOutput() { _Shutdown(); }

bool tQtWaveOutput::DeviceAvailable() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    return !device.isNull() && device.isFormatSupported(_Format());
}

bool tQtWaveOutput::Open(tHostEvent* done) {
    {
        std::lock_guard lock(mMutex);
        if (mDriver.joinable() && !mStop) {
            mDone = done;
            mClosed = false;
            return true;
        }
    }
    _Shutdown();
    if (!DeviceAvailable()) return false;
    {
        std::lock_guard lock(mMutex);
        mDone = done;
        mStop = false;
        mFlush = false;
        mClosed = false;
    }
    std::promise<bool> started;
    std::future<bool> result = started.get_future();
    mDriver = std::thread([this, &started] { _Drive(&started); });
    if (result.get()) return true;
    mDriver.join();
    return false;
}

bool tQtWaveOutput::Write(tWaveBuffer* buffer) {
    {
        std::lock_guard lock(mMutex);
        if (!mDriver.joinable() || mStop || mClosed) return false;
        mQueue.push_back(buffer);
    }
    mWake.notify_all();
    return true;
}

void tQtWaveOutput::Reset() {
    tHostEvent* done = nullptr;
    {
        std::unique_lock lock(mMutex);
        for (tWaveBuffer* buffer : mQueue) buffer->mDone.store(true, std::memory_order_release);
        mQueue.clear();
        mFlush = true;
        mWake.notify_all();
        // The driver checks between two small writes; it never waits for the kernel.
        mIdle.wait(lock, [this] { return mPlaying == nullptr; });
        done = mDone;
    }
    if (done) done->Set();
}

void tQtWaveOutput::Close() {
    Reset();
    std::lock_guard lock(mMutex);
    mClosed = true;
    mDone = nullptr;
}

void tQtWaveOutput::_Shutdown() {
    if (!mDriver.joinable()) return;
    Close();
    {
        std::lock_guard lock(mMutex);
        mStop = true;
    }
    mWake.notify_all();
    mDriver.join();
}

void tQtWaveOutput::_HandBack(tWaveBuffer* buffer) {
    buffer->mDone.store(true, std::memory_order_release);
    if (mDone) mDone->Set();
}

void tQtWaveOutput::_Drive(std::promise<bool>* started) {
    auto sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), _Format());
    sink->setBufferSize(kSinkBytes);
    QIODevice* io = sink->start();
    const bool ok = io && sink->error() == QAudio::NoError;
    started->set_value(ok);
    if (!ok) return;

    std::unique_lock lock(mMutex);
    for (;;) {
        mWake.wait(lock, [this] { return mStop || mFlush || !mQueue.empty(); });
        if (mFlush) {
            mFlush = false;
            lock.unlock();
            sink->reset();
            io = sink->start();
            lock.lock();
            if (!io) mStop = true;
        }
        if (mStop) break;
        if (mQueue.empty()) continue;
        mPlaying = mQueue.front();
        mQueue.pop_front();
        const char* bytes = reinterpret_cast<const char*>(mPlaying->mSamples);
        qsizetype left = qsizetype{mPlaying->mCount} * 2;
        while (left > 0 && !mFlush && !mStop) {
            lock.unlock();
            const qsizetype room = sink->bytesFree();
            const qsizetype written = room > 0 ? io->write(bytes, left < room ? left : room) : 0;
            lock.lock();
            if (written > 0) {
                bytes += written;
                left -= written;
            } else {
                mWake.wait_for(lock, kFeedPause, [this] { return mFlush || mStop; });
            }
        }
        _HandBack(mPlaying);
        mPlaying = nullptr;
        mIdle.notify_all();
    }
    lock.unlock();
    sink->stop();
}

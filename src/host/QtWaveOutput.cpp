#include "host/QtWaveOutput.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Outputs prepared before the Qt application existed, waiting for it.
std::mutex gPreparedMutex;
std::vector<tQtWaveOutput*> gPrepared;
bool gRoutineAdded = false;

}  // namespace

tQtWaveOutput::~tQtWaveOutput() {
    {
        std::lock_guard lock(gPreparedMutex);
        std::erase(gPrepared, this);
    }
    _Shutdown();
}

bool tQtWaveOutput::DeviceAvailable() { return tQtWaveSink::DeviceAvailable(); }

void tQtWaveOutput::Prepare() {
    bool addRoutine = false;
    {
        std::lock_guard lock(gPreparedMutex);
        if (QCoreApplication::instance() == nullptr) {
            if (std::find(gPrepared.begin(), gPrepared.end(), this) == gPrepared.end())
                gPrepared.push_back(this);
            addRoutine = !std::exchange(gRoutineAdded, true);
        }
    }
    if (addRoutine) {
        // Qt runs the routine when it makes the application, or at once if it has just
        // made it.
        qAddPreRoutine(&tQtWaveOutput::_ConnectPrepared);
        return;
    }
    std::lock_guard lock(mControl);
    _StartConnecting();
}

void tQtWaveOutput::_ConnectPrepared() {
    // The list's lock stays held, so an output being destroyed waits for this.
    std::lock_guard lock(gPreparedMutex);
    for (tQtWaveOutput* output : gPrepared) {
        std::lock_guard control(output->mControl);
        output->_StartConnecting();
    }
    gPrepared.clear();
}

bool tQtWaveOutput::Open(tHostEvent* done) {
    std::lock_guard lock(mControl);
    if (!mConnected.load() && !_Connect()) return false;
    mFeed.SetDoneEvent(done);
    mClosed.store(false);
    return true;
}

bool tQtWaveOutput::Write(tWaveBuffer* buffer) {
    if (mClosed.load() || !mConnected.load() || !mFeed.Queue(buffer)) return false;
    _Wake();
    return true;
}

void tQtWaveOutput::Reset() { mFeed.Drop(); }

void tQtWaveOutput::Close() {
    mClosed.store(true);
    mFeed.Drop();
    mFeed.SetDoneEvent(nullptr);
}

bool tQtWaveOutput::_StartDriver() {
    if (mThread) return true;
    // The driver's event loop needs the application object.
    if (QCoreApplication::instance() == nullptr) return false;
    mWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (mWakeFd < 0) return false;
    mRunEnded.store(false);
    mThread.reset(QThread::create([this] {
        _Run();
        mRunEnded.store(true, std::memory_order_release);
    }));
    mThread->setObjectName("WaveOutput");
    mThread->start();
    return true;
}

void tQtWaveOutput::_StartConnecting() {
    if (!_StartDriver()) return;
    {
        std::lock_guard lock(mRequestMutex);
        ++mConnectAsked;
    }
    _Wake();
}

bool tQtWaveOutput::_Connect() {
    if (!_StartDriver()) return false;
    std::unique_lock lock(mRequestMutex);
    const int32_t asked = ++mConnectAsked;
    _Wake();
    mAnswered.wait(lock, [&] { return mConnectAnswered >= asked; });
    return mConnected.load();
}

void tQtWaveOutput::_Shutdown() {
    std::lock_guard lock(mControl);
    Close();
    if (!mThread) return;
    {
        std::lock_guard request(mRequestMutex);
        mStopAsked = true;
    }
    _Wake();
    mThread->wait();
    while (!mRunEnded.load(std::memory_order_acquire)) std::this_thread::yield();
    mThread.reset();
    close(mWakeFd);
    mWakeFd = -1;
    mConnected.store(false);
}

void tQtWaveOutput::_Wake() {
    const uint64_t one = 1;
    // A full counter already wakes the loop.
    [[maybe_unused]] const ssize_t written = write(mWakeFd, &one, sizeof one);
}

void tQtWaveOutput::_Run() {
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] { _Pump(timer); });
    QSocketNotifier wake(mWakeFd, QSocketNotifier::Read);
    QObject::connect(&wake, &QSocketNotifier::activated, &loop, [&] {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = read(mWakeFd, &count, sizeof count);
        if (!_Serve(timer)) loop.quit();
    });
    if (_Serve(timer)) loop.exec();
    mSink.reset();
}

bool tQtWaveOutput::_Serve(QTimer& timer) {
    int32_t asked = 0;
    {
        std::lock_guard lock(mRequestMutex);
        if (mStopAsked) return false;
        asked = mConnectAsked;
    }
    if (asked > mConnectAnswered) {
        if (!mConnected.load()) _StartSink(timer);
        {
            std::lock_guard lock(mRequestMutex);
            mConnectAnswered = asked;
        }
        mAnswered.notify_all();
    }
    _Pump(timer);
    return true;
}

bool tQtWaveOutput::_StartSink(QTimer& timer) {
    timer.stop();
    mSink.reset();
    mSink = tQtWaveSink::Start(kSinkBufferBytes);
    if (!mSink) return false;
    const int32_t granted = mSink->BufferBytes();
    mFeed.SetTailBytes(granted);
    // Of the buffer asked for, the stream got granted and the device the rest: as much as the
    // device may have rendered ahead, and skip, when the server starts the stream again.
    mFeed.SetLeadBytes(std::max(kSinkBufferBytes - granted, tWaveFeed::kMinTailBytes));
    // Visit the sink four times per buffer it holds, so it never runs dry between visits.
    const int32_t bufferMs = granted * 1000 / (kSampleRate * tWaveFeed::kFrameBytes);
    mVisitMs = std::clamp(bufferMs / 4, 1, 10);
    mConnected.store(true);
    return true;
}

void tQtWaveOutput::_Pump(QTimer& timer) {
    if (!mSink) return;
    if (mSink->Failed()) {
        // The sound server went away: the buffers come back unplayed; the next open
        // connects again.
        mConnected.store(false);
        mSink.reset();
        mFeed.Drop();
        timer.stop();
        return;
    }
    if (!mFeed.Pump(*mSink)) {
        timer.stop();
        return;
    }
    // The silence after a sound is written shortly after its last buffer.
    const int32_t next = mFeed.AwaitsTail() ? kTailVisitMs : mVisitMs;
    if (!timer.isActive() || timer.interval() != next) timer.start(next);
}

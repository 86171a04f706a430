#include "host/QtWaveOutput.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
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
    _Poke();
    return true;
}

void tQtWaveOutput::Reset() { mFeed.Drop(); }

void tQtWaveOutput::Close() {
    mClosed.store(true);
    mFeed.Drop();
    mFeed.SetDoneEvent(nullptr);
}

bool tQtWaveOutput::_StartDriver() {
    // The driver's event loop needs the application object.
    if (QCoreApplication::instance() == nullptr) return false;
    if (!mThread) {
        mThread = std::make_unique<QThread>();
        mThread->setObjectName("WaveOutput");
        mContext = new QObject;
        mContext->moveToThread(mThread.get());
        mThread->start();
    }
    return mThread->isRunning();
}

void tQtWaveOutput::_StartConnecting() {
    if (!_StartDriver()) return;
    QMetaObject::invokeMethod(
        mContext,
        [this] {
            if (!mConnected.load()) _StartSink();
        },
        Qt::QueuedConnection);
}

bool tQtWaveOutput::_Connect() {
    if (!_StartDriver()) return false;
    // Behind a connection that Prepare set going, if any.
    bool connected = false;
    QMetaObject::invokeMethod(
        mContext, [this, &connected] { connected = mConnected.load() || _StartSink(); },
        Qt::BlockingQueuedConnection);
    return connected;
}

void tQtWaveOutput::_Shutdown() {
    std::lock_guard lock(mControl);
    Close();
    if (!mThread) return;
    if (mThread->isRunning()) {
        QMetaObject::invokeMethod(
            mContext,
            [this] {
                delete mTimer;
                mTimer = nullptr;
                mSink.reset();
            },
            Qt::BlockingQueuedConnection);
        mThread->quit();
        mThread->wait();
    }
    delete mContext;
    mContext = nullptr;
    mThread.reset();
    mConnected.store(false);
}

void tQtWaveOutput::_Poke() {
    if (mPokePending.exchange(true)) return;
    QMetaObject::invokeMethod(
        mContext, [this] { _Pump(); }, Qt::QueuedConnection);
}

bool tQtWaveOutput::_StartSink() {
    if (!mTimer) {
        mTimer = new QTimer(mContext);
        mTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(mTimer, &QTimer::timeout, mContext, [this] { _Pump(); });
    }
    mTimer->stop();
    mSink.reset();
    mSink = tQtWaveSink::Start(kSinkBufferBytes);
    if (!mSink) return false;
    const int32_t granted = mSink->BufferBytes();
    mFeed.SetTailBytes(granted);
    // Visit the sink four times per buffer it holds, so it never runs dry between visits.
    const int32_t bufferMs = granted * 1000 / (kSampleRate * tWaveFeed::kFrameBytes);
    mTimer->setInterval(std::clamp(bufferMs / 4, 1, 10));
    mConnected.store(true);
    return true;
}

void tQtWaveOutput::_Pump() {
    mPokePending.store(false);
    if (!mSink) return;
    if (mSink->Failed()) {
        // The sound server went away: the buffers come back unplayed; the next open
        // connects again.
        mConnected.store(false);
        mFeed.Drop();
        mTimer->stop();
        return;
    }
    if (mFeed.Pump(*mSink)) {
        if (!mTimer->isActive()) mTimer->start();
    } else {
        mTimer->stop();
    }
}

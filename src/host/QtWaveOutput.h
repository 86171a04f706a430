// The wave output on the PC's default sound device. A driver thread of its own runs a Qt event
// loop and owns the Qt audio sink: it writes the queued buffers into the sink as the sink has
// room (at once when a buffer is written, then on a timer of its loop while anything remains)
// and hands each buffer back once the sink has taken all of it. The sink stays connected from
// the first open (or from Prepare) until destruction; closing only hands every buffer back.
// Other threads reach the driver only through the output's own mutex and a wake-up descriptor
// that the loop watches. The loop needs the Qt application: an output prepared before the
// application exists connects as soon as it is made; one opened before then has no device.
#pragma once

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "host/QtWaveSink.h"
#include "host/WaveFeed.h"
#include "host/WaveOutput.h"

class QTimer;

class tQtWaveOutput : public tWaveOutput {
public:
    // The sink's buffer: 75 ms, which the sound server splits between the stream and the
    // device. A sound that starts while the stream is quiet plays at once; one that replaces
    // a sound still playing follows what the stream already holds. The stream's part is what
    // bridges a moment in which the driver thread gets no processor.
    static constexpr int32_t kSinkBufferBytes = kSampleRate * 4 * 75 / 1000;

    // The visit after the one that found the queue empty, which writes the silence after a
    // sound: soon, but after any buffer that follows at once.
    static constexpr int32_t kTailVisitMs = 2;

    tQtWaveOutput() = default;
    ~tQtWaveOutput() override;

    void Prepare() override;
    bool Open(tHostEvent* done) override;
    bool Write(tWaveBuffer* buffer) override;
    void Reset() override;
    void Close() override;

    // True when the system offers a default sound device.
    static bool DeviceAvailable();

private:
    // Each with mControl held. _Connect waits until the driver has tried to connect (false
    // without a sink); _StartConnecting only asks it to.
    bool _Connect();
    void _StartConnecting();
    bool _StartDriver();
    void _Shutdown();
    // Wakes the driver thread.
    void _Wake();
    // Run when the Qt application has been made: connects the outputs prepared before.
    static void _ConnectPrepared();

    // On the driver thread.
    void _Run();
    // Carries out what was asked; false when the driver is to stop.
    bool _Serve(QTimer& timer);
    bool _StartSink(QTimer& timer);
    void _Pump(QTimer& timer);

    std::mutex mControl;  // opening and preparing against destruction
    tWaveFeed mFeed;
    std::atomic<bool> mClosed{true};      // writes are refused
    std::atomic<bool> mConnected{false};  // the sink is up and has not failed

    // Requests to the driver thread, under mRequestMutex.
    std::mutex mRequestMutex;
    std::condition_variable mAnswered;
    int32_t mConnectAsked = 0;     // connections asked for so far
    int32_t mConnectAnswered = 0;  // of those, the ones the driver has tried
    bool mStopAsked = false;

    int mWakeFd = -1;  // an eventfd the driver's loop watches
    // Set as the driver thread's last step: QThread::wait's hand-over is invisible to the thread
    // sanitizer, so the shutdown also takes this one before it closes what the thread used.
    std::atomic<bool> mRunEnded{false};
    std::unique_ptr<QThread> mThread;
    // Only on the driver thread: the sink, and the time between visits while it has more to
    // take.
    std::unique_ptr<tQtWaveSink> mSink;
    int32_t mVisitMs = 10;
};

// The wave output on the PC's default sound device. A driver thread of its own runs a Qt event
// loop and owns the Qt audio sink: it writes the queued buffers into the sink as the sink has
// room (when a buffer is written, and then on a timer of the loop while anything remains) and
// hands each buffer back once the sink has taken all of it. The sink stays connected from the
// first open (or from Prepare) until destruction; closing only hands every buffer back. The
// driver's loop needs the Qt application: an output prepared before the application exists
// connects as soon as it is made, and one opened before then opens as having no device.
#pragma once

#include <QThread>
#include <atomic>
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
    // Each with mControl held. _Connect waits until the sink is up (false without one);
    // _StartConnecting only sets it going.
    bool _Connect();
    void _StartConnecting();
    bool _StartDriver();
    void _Shutdown();
    // Has the driver thread pump.
    void _Poke();
    // Run when the Qt application has been made: connects the outputs prepared before.
    static void _ConnectPrepared();

    // On the driver thread.
    bool _StartSink();
    void _Pump();

    std::mutex mControl;  // opening and preparing against destruction
    tWaveFeed mFeed;
    std::atomic<bool> mClosed{true};      // writes are refused
    std::atomic<bool> mConnected{false};  // the sink is up and has not failed
    std::atomic<bool> mPokePending{false};

    std::unique_ptr<QThread> mThread;
    QObject* mContext = nullptr;  // lives on mThread: the target of calls to the driver
    // Only on the driver thread.
    std::unique_ptr<tQtWaveSink> mSink;
    QTimer* mTimer = nullptr;
};

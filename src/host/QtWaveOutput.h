// The wave output on the PC's default sound device. A driver thread of its own runs a Qt event
// loop and owns the Qt audio sink: it writes the queued buffers into the sink as the sink has
// room (when a buffer is written, and then on a timer of the loop while anything remains) and
// hands each buffer back once the sink has taken all of it. The sink stays connected from the
// first open until destruction; closing only hands every buffer back. Opening needs the Qt
// application, so before it exists the output opens as having no device.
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
    // The sink's buffer: 25 ms, which the sound server splits between the stream and the
    // device. A sound starts about that long after it is written.
    static constexpr int32_t kSinkBufferBytes = kSampleRate * 4 / 40;

    tQtWaveOutput() = default;
    ~tQtWaveOutput() override;

    bool Open(tHostEvent* done) override;
    bool Write(tWaveBuffer* buffer) override;
    void Reset() override;
    void Close() override;

    // True when the system offers a default sound device.
    static bool DeviceAvailable();

private:
    // With mControl held: starts the driver thread and connects the sink; false without one.
    bool _Connect();
    void _Shutdown();
    // Has the driver thread pump.
    void _Poke();

    // On the driver thread.
    bool _StartSink();
    void _Pump();

    std::mutex mControl;  // Open against destruction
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

// The wave output on the PC's default sound device through Qt's audio sink (push mode). A
// driver thread of its own owns the sink, feeds it the queued buffers as it has room and hands
// each buffer back once the sink has taken all of it, so a buffer is never read after that.
// The sink stays connected from the first open until destruction: closing only hands every
// buffer back, so a key click does not reconnect to the sound server.
#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "host/WaveOutput.h"

class tQtWaveOutput : public tWaveOutput {
public:
    tQtWaveOutput() = default;
    ~tQtWaveOutput() override;

    bool Open(tHostEvent* done) override;
    bool Write(tWaveBuffer* buffer) override;
    void Reset() override;
    void Close() override;

    // True when the system offers a default sound device.
    static bool DeviceAvailable();

private:
    void _Drive(std::promise<bool>* started);
    void _Shutdown();
    void _HandBack(tWaveBuffer* buffer);

    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mIdle;
    std::deque<tWaveBuffer*> mQueue;
    tWaveBuffer* mPlaying = nullptr;  // the buffer the driver is copying into the sink
    bool mStop = false;
    bool mClosed = true;  // writes are refused
    bool mFlush = false;  // the sink is to drop what it holds
    tHostEvent* mDone = nullptr;
    std::thread mDriver;
};

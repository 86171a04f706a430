// One open host serial port (termios): a host thread that delivers received bytes to the
// owner inside an interrupt entry and writes the queued data in order. Writes may carry a pause,
// counted down by the 10 ms tick; a baud change is queued so that it follows earlier data.
// Queue and pause state are guarded by the kernel lock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Called on the port's thread between IrqEnter and IrqLeave; must not block.
using tComReceive = void (*)(const uint8_t* data, int32_t count, void* context);

class tComPort : public std::enable_shared_from_this<tComPort> {
public:
    static constexpr int32_t kMaxWrites = 40;
    static constexpr int32_t kBufferSize = 1274;
    static constexpr int32_t kNoPause = INT32_MAX;

    tComPort(int16_t port, int32_t baud, std::string devicePath);
    ~tComPort();
    tComPort(const tComPort&) = delete;
    tComPort& operator=(const tComPort&) = delete;

    // Starts the port's thread and waits until it has tried to open the device. Returns whether
    // the device opened; when it did not, the thread ends by itself. onEnded runs on the port's
    // thread inside an interrupt entry as it ends.
    bool Start(tComReceive receive, void* context, std::function<void()> onEnded);
    // Queues a copy of the data; false when stopping or kMaxWrites writes are queued.
    bool QueueWrite(const uint8_t* data, int32_t length, int16_t pauseMs);
    // Queues 17 zero bytes at the old rate, then one zero byte at the new rate after 20 ms.
    void SetBaudRate(int32_t baud);
    // Stops the thread and waits until it has ended.
    void Stop();
    // The 10 ms pacing step (kernel lock held or taken).
    void Poll();
    // True while a write pause counts down (kernel lock held or taken).
    bool PausePending();
    // Waits until the thread has ended (after Start failed or Stop).
    void WaitEnded();

private:
    struct tWrite {
        int16_t pause;
        int32_t baud;
        std::vector<uint8_t> data;
    };

    void _Run();
    bool _OpenDevice();
    void _ApplyBaudRate(int32_t baud);
    bool _WriteAll(const std::vector<uint8_t>& data);
    bool _Stopping();
    void _Wake();
    // Under the kernel lock: the queued write to send now, if the pause rule allows it.
    const tWrite* _StartRule();
    void _SignalOpened(bool ok);

    const int16_t mPort;
    const std::string mDevicePath;
    int mFd = -1;
    int mWake[2] = {-1, -1};
    int32_t mLineBaud = 0;  // port thread only

    // Under the kernel lock.
    int32_t mBaud;
    bool mStopping = true;
    std::deque<tWrite> mQueue;
    bool mWriteRequest = false;
    int32_t mPause = kNoPause;

    tComReceive mReceive = nullptr;
    void* mContext = nullptr;
    std::function<void()> mOnEnded;

    std::mutex mEventLock;
    std::condition_variable mEvent;
    bool mOpenedSignalled = false;  // under mEventLock
    bool mOpenOk = false;           // under mEventLock
    bool mEnded = false;            // under mEventLock
};

// One open host serial port (termios): a host thread that delivers received bytes to the
// owner inside an interrupt entry and writes the queued data in order. Rates without a termios
// code are set as custom rates; data queued for a rate the device refuses is dropped. Writes
// may carry a pause, counted down by the 10 ms tick; a baud change is queued so that it
// follows earlier data. A device that hangs up or fails a read or write is closed and opened
// again about once a second, under the same path, while the unit's port stays open; what is
// written meanwhile is dropped, as on a line with nothing plugged in. Queue and pause state are
// guarded by the kernel lock.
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
    // Between two attempts to open a device that went away.
    static constexpr int kReopenPeriodMs = 1000;

    tComPort(int16_t port, int32_t baud, std::string devicePath);
    ~tComPort();
    tComPort(const tComPort&) = delete;
    tComPort& operator=(const tComPort&) = delete;

    // Starts the port's thread and waits until it has tried to open the device. Returns whether
    // the device opened; when it did not, the thread ends by itself. onEnded runs on the port's
    // thread inside an interrupt entry as it ends.
    bool Start(tComReceive receive, void* context, std::function<void()> onEnded);
    // Queues a copy of the data; false when stopping or kMaxWrites writes are queued. While the
    // device is away the data is dropped and the result is true.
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

    // How serving the device, or one write, ended.
    enum class tOutcome : uint8_t { kDone, kStopping, kDeviceLost };

    void _Run();
    // Opens and sets up the device; the problem's text when it cannot, empty when it did.
    std::string _OpenDevice();
    // Reads, delivers and writes until the port stops or the device goes away.
    tOutcome _Serve();
    // Closes the lost device and drops what waits for it.
    void _LoseDevice();
    // Opens the device again about once a second; false when the port stops first.
    bool _RegainDevice();
    // Sets the line to the rate requested last, as after the first opening.
    void _ApplyRequestedRate();
    void _ApplyBaudRate(int32_t baud);
    // Writes the whole buffer; the port may stop, or the device go away, meanwhile.
    tOutcome _WriteAll(const std::vector<uint8_t>& data);
    bool _Stopping();
    void _Wake();
    void _DrainWake();
    // Under the kernel lock: the queued write to send now, if the pause rule allows it.
    const tWrite* _StartRule();
    void _SignalOpened(bool ok);

    const int16_t mPort;
    const std::string mDevicePath;
    int mFd = -1;
    int mWake[2] = {-1, -1};
    int32_t mLineBaud = 0;      // port thread only; 0 while the device has no rate set yet
    bool mRateRefused = false;  // port thread only: the device refused mLineBaud

    // Under the kernel lock.
    int32_t mBaud;
    bool mStopping = true;
    bool mDeviceLost = false;  // the device went away and is not open again yet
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

#include "host/ComPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "host/CustomBaudRate.h"
#include "kernel/tasks/HostTick.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/Scheduler.h"

namespace {

struct tBaudCode {
    int32_t rate;
    speed_t code;
};

constexpr tBaudCode kBaudCodes[] = {
    {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},   {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600}, {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// The termios code of a rate the host names; false for any other rate.
bool _StandardSpeed(int32_t baud, speed_t* code) {
    for (const tBaudCode& entry : kBaudCodes) {
        if (entry.rate != baud) continue;
        *code = entry.code;
        return true;
    }
    return false;
}

}  // namespace

tComPort::tComPort(int16_t port, int32_t baud, std::string devicePath)
    : mPort(port), mDevicePath(std::move(devicePath)), mBaud(baud) {}

tComPort::~tComPort() {
    if (mWake[0] >= 0) close(mWake[0]);
    if (mWake[1] >= 0) close(mWake[1]);
}

bool tComPort::Start(tComReceive receive, void* context, std::function<void()> onEnded) {
    mReceive = receive;
    mContext = context;
    mOnEnded = std::move(onEnded);
    if (pipe2(mWake, O_NONBLOCK | O_CLOEXEC) != 0) {
        std::fprintf(stderr, "COM%d: cannot create the port's wake pipe: %s\n", mPort + 1,
                     std::strerror(errno));
        return false;
    }
    // The thread keeps the port alive until it has ended.
    std::thread([self = shared_from_this()] { self->_Run(); }).detach();
    std::unique_lock<std::mutex> lock(mEventLock);
    mEvent.wait(lock, [this] { return mOpenedSignalled; });
    return mOpenOk;
}

void tComPort::_SignalOpened(bool ok) {
    std::lock_guard<std::mutex> lock(mEventLock);
    mOpenedSignalled = true;
    mOpenOk = ok;
    mEvent.notify_all();
}

void tComPort::WaitEnded() {
    std::unique_lock<std::mutex> lock(mEventLock);
    mEvent.wait(lock, [this] { return mEnded; });
}

std::string tComPort::_OpenDevice() {
    mFd = open(mDevicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    std::string problem;
    if (mFd < 0) {
        problem = std::strerror(errno);
    } else if (!isatty(mFd)) {
        problem = "not a serial device";
    } else if (ioctl(mFd, TIOCEXCL) != 0) {
        problem = std::strerror(errno);
    } else {
        termios settings{};
        if (tcgetattr(mFd, &settings) != 0) {
            problem = std::strerror(errno);
        } else {
            // Raw 8 data bits, no parity, 1 stop bit; reads return at once with what is there.
            cfmakeraw(&settings);
            settings.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
            settings.c_cflag |= CS8 | CLOCAL | CREAD;
            settings.c_iflag &= ~(IXON | IXOFF | IXANY);
            settings.c_cc[VMIN] = 0;
            settings.c_cc[VTIME] = 0;
            if (tcsetattr(mFd, TCSANOW, &settings) != 0) problem = std::strerror(errno);
        }
    }
    if (!problem.empty() && mFd >= 0) {
        close(mFd);
        mFd = -1;
    }
    return problem;
}

void tComPort::_ApplyBaudRate(int32_t baud) {
    if (mLineBaud == baud) return;
    const bool firstRate = mLineBaud == 0;
    speed_t code = B0;
    if (_StandardSpeed(baud, &code)) {
        termios settings{};
        if (tcgetattr(mFd, &settings) != 0) return;
        cfsetispeed(&settings, code);
        cfsetospeed(&settings, code);
        // The new rate applies once the data already written has gone out.
        mRateRefused = tcsetattr(mFd, TCSADRAIN, &settings) != 0;
    } else {
        tcdrain(mFd);
        mRateRefused = !SetCustomBaudRate(mFd, baud);
    }
    mLineBaud = baud;
    if (mRateRefused) {
        std::fprintf(stderr, "COM%d: the device refuses %d baud\n", mPort + 1,
                     static_cast<int>(baud));
        return;
    }
    // A freshly opened line carries nothing but the data written to it: a peer reading whole
    // sentences would take any other byte for the start of a line.
    if (firstRate) return;
    // One zero byte settles the line at the new rate (waited for up to 20 ms).
    const uint8_t zero = 0;
    pollfd out = {mFd, POLLOUT, 0};
    if (poll(&out, 1, 20) == 1 && (out.revents & POLLOUT)) {
        if (write(mFd, &zero, 1) == 1) tcdrain(mFd);
    }
}

void tComPort::_ApplyRequestedRate() {
    int32_t baud;
    {
        tKernelLock lock;
        baud = mBaud;
    }
    _ApplyBaudRate(baud);
}

bool tComPort::_Stopping() {
    tKernelLock lock;
    return mStopping;
}

void tComPort::_Wake() {
    const uint8_t byte = 1;
    if (mWake[1] >= 0) (void)!write(mWake[1], &byte, 1);
}

void tComPort::_DrainWake() {
    uint8_t drain[64];
    while (read(mWake[0], drain, sizeof drain) > 0) {
    }
}

tComPort::tOutcome tComPort::_WriteAll(const std::vector<uint8_t>& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(mFd, data.data() + done, data.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return tOutcome::kDeviceLost;
        // The line is full: wait until it takes more, or until the port stops.
        pollfd fds[2] = {{mFd, POLLOUT, 0}, {mWake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return tOutcome::kDeviceLost;
        if (fds[1].revents & POLLIN) {
            _DrainWake();
            if (_Stopping()) return tOutcome::kStopping;
        }
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return tOutcome::kDeviceLost;
    }
    tcdrain(mFd);
    return tOutcome::kDone;
}

const tComPort::tWrite* tComPort::_StartRule() {
    if (mQueue.empty()) return nullptr;
    const tWrite& first = mQueue.front();
    if (first.pause == 0 || (mPause != kNoPause && mPause <= 0)) {
        mPause = kNoPause;
        return &first;
    }
    if (mPause == kNoPause) {
        mPause = first.pause;
        WakeHostTick();  // the tick now counts the pause down every 10 ms
    }
    return nullptr;
}

void tComPort::_Run() {
    char name[16];
    std::snprintf(name, sizeof name, "ComPort %d", static_cast<int>(mPort));
    NameHostThread(name);

    const std::string problem = _OpenDevice();
    const bool opened = problem.empty();
    if (opened) {
        _ApplyRequestedRate();
        tKernelLock lock;
        mStopping = false;
    } else {
        std::fprintf(stderr, "COM%d: cannot open %s: %s\n", mPort + 1, mDevicePath.c_str(),
                     problem.c_str());
    }
    _SignalOpened(opened);

    if (opened) {
        while (_Serve() == tOutcome::kDeviceLost) {
            _LoseDevice();
            if (!_RegainDevice()) break;
        }
    }

    if (mFd >= 0) close(mFd);
    mFd = -1;
    IrqEnter();
    // The slot is empty before anyone waiting for the end is told.
    if (mOnEnded) mOnEnded();
    {
        std::lock_guard<std::mutex> lock(mEventLock);
        mEnded = true;
        mEvent.notify_all();
    }
    IrqLeave();
}

tComPort::tOutcome tComPort::_Serve() {
    bool lookAtQueue = false;
    uint8_t buffer[kBufferSize];
    for (;;) {
        const tWrite* write = nullptr;
        {
            tKernelLock lock;
            if (mStopping) return tOutcome::kStopping;
            if (mWriteRequest || lookAtQueue) {
                mWriteRequest = false;
                lookAtQueue = false;
                write = _StartRule();
            }
        }
        if (write) {
            // The write stays first in the queue until it has gone out; only this thread
            // removes entries, and appending keeps references to the others valid.
            _ApplyBaudRate(write->baud);
            // Data for a rate the device refused would arrive garbled: it is not sent.
            const tOutcome written = mRateRefused ? tOutcome::kDone : _WriteAll(write->data);
            {
                tKernelLock lock;
                mQueue.pop_front();
            }
            if (written != tOutcome::kDone) return written;
            lookAtQueue = true;
            continue;
        }

        pollfd fds[2] = {{mWake[0], POLLIN, 0}, {mFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return tOutcome::kDeviceLost;
        if (fds[0].revents & POLLIN) _DrainWake();
        if (fds[1].revents & POLLIN) {
            const ssize_t count = read(mFd, buffer, sizeof buffer);
            if (count > 0) {
                IrqEnter();
                if (mReceive) mReceive(buffer, static_cast<int32_t>(count), mContext);
                IrqLeave();
                continue;
            }
            if (count < 0 && errno != EAGAIN && errno != EINTR) return tOutcome::kDeviceLost;
        }
        // A line whose peer hung up (a pseudo-terminal's other end closed, a USB adapter
        // unplugged) reads as empty and reports the hang-up for good.
        if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) return tOutcome::kDeviceLost;
    }
}

void tComPort::_LoseDevice() {
    close(mFd);
    mFd = -1;
    mLineBaud = 0;
    {
        tKernelLock lock;
        mDeviceLost = true;
        mQueue.clear();
        mPause = kNoPause;
        mWriteRequest = false;
    }
    std::fprintf(stderr, "COM%d: %s went away; opening it again every second\n", mPort + 1,
                 mDevicePath.c_str());
}

bool tComPort::_RegainDevice() {
    for (;;) {
        // Only Stop wakes the thread now: writes are dropped without waking it.
        pollfd wake = {mWake[0], POLLIN, 0};
        if (poll(&wake, 1, kReopenPeriodMs) > 0) _DrainWake();
        if (_Stopping()) return false;
        if (_OpenDevice().empty()) break;
    }
    _ApplyRequestedRate();
    {
        tKernelLock lock;
        mDeviceLost = false;
    }
    std::fprintf(stderr, "COM%d: %s is back\n", mPort + 1, mDevicePath.c_str());
    return true;
}

bool tComPort::QueueWrite(const uint8_t* data, int32_t length, int16_t pauseMs) {
    tKernelLock lock;
    if (mStopping || length < 0) return false;
    if (mDeviceLost) return true;
    if (static_cast<int32_t>(mQueue.size()) >= kMaxWrites) return false;
    mQueue.push_back(tWrite{pauseMs, mBaud, std::vector<uint8_t>(data, data + length)});
    if (mQueue.size() == 1) {
        mWriteRequest = true;
        _Wake();
    }
    return true;
}

void tComPort::SetBaudRate(int32_t baud) {
    tKernelLock lock;
    if (mStopping || baud == mBaud) return;
    const uint8_t zeros[17] = {};
    QueueWrite(zeros, 17, 0);
    mBaud = baud;
    QueueWrite(zeros, 1, 20);
}

void tComPort::Poll() {
    tKernelLock lock;
    if (mPause == kNoPause) return;
    if (mPause > 0) mPause -= 10;
    if (mPause <= 0) {
        mWriteRequest = true;
        _Wake();
    }
}

bool tComPort::PausePending() {
    tKernelLock lock;
    return mPause != kNoPause;
}

void tComPort::Stop() {
    {
        tKernelLock lock;
        if (!mStopping) {
            mStopping = true;
            _Wake();
        }
    }
    std::unique_lock<std::mutex> lock(mEventLock);
    while (!mEvent.wait_for(lock, std::chrono::milliseconds(50), [this] { return mEnded; })) {
        lock.unlock();
        _Wake();
        lock.lock();
    }
}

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

bool tComPort::_OpenDevice() {
    mFd = open(mDevicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const char* problem = nullptr;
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
    if (problem) {
        std::fprintf(stderr, "COM%d: cannot open %s: %s\n", mPort + 1, mDevicePath.c_str(),
                     problem);
        if (mFd >= 0) close(mFd);
        mFd = -1;
        return false;
    }
    return true;
}

void tComPort::_ApplyBaudRate(int32_t baud) {
    if (mLineBaud == baud) return;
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
    // One zero byte settles the line at the new rate (waited for up to 20 ms).
    const uint8_t zero = 0;
    pollfd out = {mFd, POLLOUT, 0};
    if (poll(&out, 1, 20) == 1 && (out.revents & POLLOUT)) {
        if (write(mFd, &zero, 1) == 1) tcdrain(mFd);
    }
}

bool tComPort::_Stopping() {
    tKernelLock lock;
    return mStopping;
}

void tComPort::_Wake() {
    const uint8_t byte = 1;
    if (mWake[1] >= 0) (void)!write(mWake[1], &byte, 1);
}

bool tComPort::_WriteAll(const std::vector<uint8_t>& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(mFd, data.data() + done, data.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        // The line is full: wait until it takes more, or until the port stops.
        pollfd fds[2] = {{mFd, POLLOUT, 0}, {mWake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return false;
        if (fds[1].revents & POLLIN) {
            uint8_t drain[64];
            while (read(mWake[0], drain, sizeof drain) > 0) {
            }
            if (_Stopping()) return false;
        }
        if (fds[0].revents & (POLLERR | POLLNVAL)) return false;
    }
    tcdrain(mFd);
    return true;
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

    bool opened = _OpenDevice();
    if (opened) {
        int32_t baud;
        {
            tKernelLock lock;
            baud = mBaud;
        }
        _ApplyBaudRate(baud);
        tKernelLock lock;
        mStopping = false;
    }
    _SignalOpened(opened);

    bool lookAtQueue = false;
    bool hungUp = false;
    uint8_t buffer[kBufferSize];
    while (opened) {
        const tWrite* write = nullptr;
        {
            tKernelLock lock;
            if (mStopping) break;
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
            if (!mRateRefused) _WriteAll(write->data);
            tKernelLock lock;
            mQueue.pop_front();
            lookAtQueue = true;
            continue;
        }

        pollfd fds[2] = {{mWake[0], POLLIN, 0}, {mFd, POLLIN, 0}};
        // A line whose peer hung up keeps reporting it: look again every 50 ms only.
        const int ready = poll(fds, hungUp ? 1 : 2, hungUp ? 50 : -1);
        hungUp = false;
        if (ready < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) {
            uint8_t drain[64];
            while (read(mWake[0], drain, sizeof drain) > 0) {
            }
        }
        if (fds[1].revents & POLLIN) {
            const ssize_t count = read(mFd, buffer, sizeof buffer);
            if (count > 0) {
                IrqEnter();
                if (mReceive) mReceive(buffer, static_cast<int32_t>(count), mContext);
                IrqLeave();
            } else if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
                hungUp = true;
            }
        } else if (fds[1].revents & (POLLHUP | POLLERR)) {
            hungUp = true;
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

bool tComPort::QueueWrite(const uint8_t* data, int32_t length, int16_t pauseMs) {
    tKernelLock lock;
    if (mStopping || static_cast<int32_t>(mQueue.size()) >= kMaxWrites || length < 0) return false;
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

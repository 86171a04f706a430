#include "storage/store/LogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

tLogFile::tWriteHook gWriteHook = nullptr;
void* gWriteHookContext = nullptr;

bool _WriteAll(int fd, int32_t offset, const uint8_t* data, int32_t size) {
    while (size > 0) {
        ssize_t done = pwrite(fd, data, static_cast<size_t>(size), offset);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        data += done;
        offset += static_cast<int32_t>(done);
        size -= static_cast<int32_t>(done);
    }
    return true;
}

}  // namespace

tLogFile::~tLogFile() { Close(); }

int32_t tLogFile::Open(const char* path) {
    Close();
    if (mMemory) {
        mMemoryOpen = true;
        return mMemory->empty() ? kCreated : kOpened;
    }
    int32_t result = kOpened;
    // A device or a pipe would take the writes and keep nothing (or block a read for ever):
    // such a path is not opened at all. A folder fails to open as a file.
    struct stat info;
    if (stat(path, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return kNotRegular;
    int fd = open(path, O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && errno == ENOENT) {
        // Only a missing file is created; O_EXCL keeps a file that appeared meanwhile.
        fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        result = kCreated;
    }
    if (fd < 0) return kOpenFailed;
    // The path may have been replaced between the two looks.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return kNotRegular;
    }
    // The lock belongs to this open file description: a second open, in this process or
    // another, is refused while this one is held.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        int32_t failure = errno == EWOULDBLOCK ? kLocked : kOpenFailed;
        close(fd);
        return failure;
    }
    mFd = fd;
    return result;
}

void tLogFile::Close() {
    mMemoryOpen = false;
    if (mFd < 0) return;
    close(mFd);  // drops the lock
    mFd = -1;
}

int64_t tLogFile::Size() const {
    if (mMemoryOpen) return static_cast<int64_t>(mMemory->size());
    struct stat info;
    if (mFd < 0 || fstat(mFd, &info) != 0) return -1;
    return info.st_size;
}

bool tLogFile::Read(int32_t offset, void* data, int32_t size) const {
    if (!IsOpen() || offset < 0 || size < 0) return false;
    if (mMemoryOpen) {
        if (static_cast<size_t>(offset) + static_cast<size_t>(size) > mMemory->size()) return false;
        std::memcpy(data, mMemory->data() + offset, static_cast<size_t>(size));
        return true;
    }
    auto* out = static_cast<uint8_t*>(data);
    while (size > 0) {
        ssize_t done = pread(mFd, out, static_cast<size_t>(size), offset);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        out += done;
        offset += static_cast<int32_t>(done);
        size -= static_cast<int32_t>(done);
    }
    return true;
}

bool tLogFile::Write(int32_t offset, const void* data, int32_t size) {
    if (!IsOpen() || offset < 0 || size < 0) return false;
    int32_t allowed = size;
    if (gWriteHook) {
        allowed = gWriteHook(gWriteHookContext, offset, size);
        if (allowed < 0) allowed = 0;
        if (allowed > size) allowed = size;
    }
    if (mMemoryOpen) {
        const size_t end = static_cast<size_t>(offset) + static_cast<size_t>(allowed);
        if (end > mMemory->size()) mMemory->resize(end);
        std::memcpy(mMemory->data() + offset, data, static_cast<size_t>(allowed));
    } else if (!_WriteAll(mFd, offset, static_cast<const uint8_t*>(data), allowed)) {
        return false;
    }
    return allowed == size;
}

void tLogFile::SetWriteHook(tWriteHook hook, void* context) {
    gWriteHook = hook;
    gWriteHookContext = context;
}

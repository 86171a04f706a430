// The host file behind the flash log: positioned, unbuffered reads and writes, so that a
// process ended at any moment leaves exactly the bytes written so far. The file is locked
// exclusively while open, so that two emulators never share one log. Tests install a write
// hook to cut writes short and so simulate a crash at any write; the fuzz target of the store
// file puts a memory image in place of the file.
#pragma once

#include <cstdint>
#include <vector>

class tLogFile {
public:
    enum : int32_t {
        kOpened = 0,      // an existing file was opened and locked
        kCreated = 1,     // the file was absent and has been created (empty)
        kOpenFailed = 2,  // the file exists but cannot be opened or created
        kLocked = 3,      // another process (or another open) holds the lock
        kNotRegular = 4,  // the path names a device, a pipe or a socket: not opened
    };

    tLogFile() = default;
    ~tLogFile();
    tLogFile(const tLogFile&) = delete;
    tLogFile& operator=(const tLogFile&) = delete;

    // Opens the file for reading and writing, creating it only when it does not exist. Only a
    // regular file (or a link to one) is opened.
    int32_t Open(const char* path);
    void Close();
    bool IsOpen() const { return mFd >= 0 || mMemoryOpen; }

    // From now on Open ignores its path and opens the image instead (an empty image as a file
    // just created); reads and writes go to the image, which grows as it is written. The
    // image must outlive the file object.
    void UseMemory(std::vector<uint8_t>* image) { mMemory = image; }

    // Byte count of the file; -1 on error.
    int64_t Size() const;
    // Reads size bytes at offset; true only when all were read (bytes past the end of the
    // file are not read and make the call fail).
    bool Read(int32_t offset, void* data, int32_t size) const;
    // Writes size bytes at offset; true only when all were written.
    bool Write(int32_t offset, const void* data, int32_t size);

    // Asked before every write with its offset and size; returns how many of the bytes are
    // really written (the rest are dropped and the write fails). For crash tests.
    using tWriteHook = int32_t (*)(void* context, int32_t offset, int32_t size);
    static void SetWriteHook(tWriteHook hook, void* context);

private:
    int mFd = -1;
    std::vector<uint8_t>* mMemory = nullptr;
    bool mMemoryOpen = false;
};

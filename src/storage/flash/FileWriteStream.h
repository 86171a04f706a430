// Writes a file of the storage catalogue as a stream, in the caller's task: the window is one
// allocation unit (plus 8 bytes of overflow) that goes to the device in whole units through the
// locked device operations; the last partial unit is written at Close, which cuts the file to
// the bytes written. Writers check Failed before they report success.
#pragma once

#include <cstdint>

#include "base/streams/Stream.h"
#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "storage/devices/StorageDevice.h"

// Deletes a catalogue file through the Flash server (registered by it); 0 when done.
using tFileDeleteRequest = int32_t (*)(int32_t fileId);
void SetFileDeleteRequest(tFileDeleteRequest request);
// For tests: called in the writer's task each time a whole unit has reached the device (null
// for none), so that a test can stop a write part-way as a power cut would.
using tUnitWrittenHook = void (*)();
void SetUnitWrittenHook(tUnitWrittenHook hook);

class tFileWriteStream : public tStream {
public:
    tFileWriteStream();
    ~tFileWriteStream() override;

    // Creates the file, or appends to it when it exists and append is set. An existing file
    // on a host drive or a FAT volume is replaced when the new one is closed whole (until then
    // the new one is written beside it, on a FAT volume as <name>.tmp); on other devices it is
    // deleted first.
    bool Create(int16_t slot, const tString& name, int32_t date, int32_t attributes, int32_t kind,
                bool append);
    // 0 on success, else the catalogue's creation code (4: no such device or no medium).
    int32_t CreateNew(int16_t slot, const tString& name, int32_t date, int32_t attributes,
                      int32_t kind, int32_t sizeHint, int16_t& fileIndex);
    bool OpenForAppend(int32_t fileId);
    // Commits what was written and continues at its end.
    bool Reopen();
    void Close();

    bool IsOpen() const { return mState == kOpen; }
    // True once the device refused to grow the file or the file vanished under the stream
    // (bytes written since were discarded), or the file written could not take the place of
    // the one it replaces (which is kept).
    bool Failed() const { return mFailed; }
    int32_t FileId() const { return mFileId; }

    bool Refill() override { return false; }
    bool Flush() override;

    static constexpr int32_t kOverflowBytes = 8;
    static constexpr const char* kReplacementSuffix = ".tmp";
    static constexpr int32_t kScratchBytes = 50;

private:
    enum tState : int32_t { kOpen = 0, kClosed = 1 };

    bool _Begin(int32_t unit);
    static bool _DeleteFile(int32_t id);
    // At Close: the file written takes the place of the one it replaces (else it has failed).
    void _TakeThePlaceOfTheOld();
    void _Scratch();
    bool _StillThere();
    // Writes the full unit and moves the overflow to the front; false when the file cannot
    // grow.
    bool _WriteUnit();

    int32_t mState = kClosed;
    tRefPtr<uint8_t> mBuffer;
    int32_t mWindowStart = 0;
    int32_t mFileId = -1;
    int16_t mFileIndex = -1;
    int32_t mReplacedId = -1;  // the file this one replaces at Close, -1 none
    tRefPtr<tStorageDevice> mDevice;
    int32_t mUnit = 0;
    bool mFailed = false;
};

// The client of the Flash server: queries run directly on the storage manager in the caller's
// task; the operations that change a volume are synchronous requests to the server.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/RefArray.h"
#include "kernel/servers/ServerProxy.h"
#include "storage/flash/StorageManager.h"

// Gives a task its calls to the Flash server, on top of a general server proxy. The Request
// methods are the ones the server answers: each answer has its own reply id and carries a result,
// for stream requests also a file id. To write a file, open a write stream first, pass the file id
// it returns to every write, and close the stream last; once it is closed, the server refuses
// further writes to that id.
class tFlashClientBase : public tServerProxy {
public:
    tFlashClientBase();
};

class tFlashClient : public tFlashClientBase {
public:
    int32_t GetDeviceCount(int16_t& count);
    int32_t GetDeviceInfo(int16_t slot, int32_t& kind, uint8_t& present, uint8_t& formatted,
                          uint64_t& capacity, uint64_t& usedBytes, int16_t& transferSize,
                          int16_t& fileCount);
    int32_t GetDeviceInfoRecord(int16_t slot, tDeviceInfo& info);
    int32_t GetDeviceKind(int16_t slot, int32_t& kind);
    int32_t GetDeviceName(int16_t slot, tString& name);
    int32_t IsValidFileName(int16_t slot, const tString& name);
    int32_t EnableDeviceWrite(int16_t slot, uint32_t guard);
    int32_t GetFileCount(int16_t& count);
    int32_t GetFileInfo(int16_t n, tFileInfo& info);
    int32_t GetFileInfoById(int32_t id, tFileInfo& info);
    void AddStatusListener(int16_t key, const tMailboxAddress& address);
    void RemoveStatusListener(int16_t key, const tMailboxAddress& address);
    void AddDeviceListener(int16_t key, const tMailboxAddress& address);
    void RemoveDeviceListener(int16_t key, const tMailboxAddress& address);
    void AddDeviceChangeListener(int16_t key, const tMailboxAddress& address);
    void RemoveDeviceChangeListener(int16_t key, const tMailboxAddress& address);
    void SetPollFlag(uint8_t suspended);
    int32_t QueueFileCopy(int32_t sourceId, int16_t slot, const tMailboxAddress& progress,
                          int32_t& newId);

    int32_t RequestFormatVolume(int16_t slot, const tString& label);
    // The server refuses with 1 while the file is still being written.
    int32_t RequestDeleteFile(int32_t fileId);
    int32_t RequestRenameFile(int32_t fileId, const tString& name);
    int32_t RequestSetVolumeName(int16_t slot, const tString& label);
    int32_t RequestFormatBlockTable(int16_t slot, const tString& name);
    int32_t RequestOpenWriteStream(int16_t slot, int32_t size, const tString& name, int32_t date,
                                   int16_t attributes, int32_t kind, int32_t& fileId);
    // A result of 0 can mean that the data is queued, not that it is on the medium. With a long
    // queue the reply is held back, which slows the caller to the speed of the device.
    int32_t RequestWrite(int32_t fileId, const tCountedBuffer& data);
    int32_t RequestCloseWriteStream(int32_t fileId);
    // Returns nothing because the server sends no reply to this message.
    void CommitWriteStream(int32_t fileId);

private:
    int32_t _Result(tRefPtr<tRequestMessage> request, int16_t replyId, int32_t timeout,
                    int32_t* fileId = nullptr);
};

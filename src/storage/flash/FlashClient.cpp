/*
 * Gives callers one interface to the storage catalogue over two routes. Queries, listener
 * registration and the write and poll switches call the StorageManager directly in the caller's
 * task, while formatting, deleting, renaming and stream writing travel as messages to the Flash
 * server. Those requests pass through _Result, which blocks for the reply and unpacks its result
 * code; the commit is posted without waiting for one. Result codes are handed on as they come,
 * with 0 for success.
 */
#include "storage/flash/FlashClient.h"

#include "kernel/messages/Mailbox.h"
#include "kernel/messages/MailboxResult.h"
#include "kernel/servers/ServerIds.h"
#include "storage/flash/FlashMessages.h"
#include "storage/flash/FlashServer.h"

namespace {

constexpr int32_t kWaitForEver = -1;
constexpr int32_t kOpenTimeout = 12000;
constexpr int32_t kCommitPostTimeout = 12000;

}  // namespace

// Ties the proxy to the Flash server's id, so that the requests below go to that server.
tFlashClientBase::tFlashClientBase() : tServerProxy(kFlashId) {}

int32_t tFlashClient::GetDeviceCount(int16_t& count) {
    const int32_t result = StorageManager().GetDeviceCount(count);
    // A caller that loops over the count without checking the result then visits no device.
    if (result != 0) count = 0;
    return result;
}

int32_t tFlashClient::GetDeviceInfo(int16_t slot, int32_t& kind, uint8_t& present,
                                    uint8_t& formatted, uint64_t& capacity, uint64_t& usedBytes,
                                    int16_t& transferSize, int16_t& fileCount) {
    const int32_t result = StorageManager().GetDeviceInfo(slot, kind, present, formatted, capacity,
                                                          usedBytes, transferSize, fileCount);
    // On failure each output gets a fixed value, kind -1 and the rest 0, so that nothing half
    // filled or left from an earlier call is taken for device data.
    if (result != 0) {
        kind = -1;
        present = formatted = 0;
        capacity = usedBytes = 0;
        transferSize = fileCount = 0;
    }
    return result;
}

int32_t tFlashClient::GetDeviceInfoRecord(int16_t slot, tDeviceInfo& info) {
    const int32_t result = StorageManager().GetDeviceInfoRecord(slot, info);
    // Drops whatever the failed call may have filled in and leaves the record's defaults.
    if (result != 0) info = tDeviceInfo{};
    return result;
}

// Whether the slot has a device alone decides the result: 1 with kind -1 when it has none, else 0
// with the kind taken from the info record.
int32_t tFlashClient::GetDeviceKind(int16_t slot, int32_t& kind) {
    tRefPtr<tStorageDevice> device = StorageManager().Device(slot);
    if (!device) {
        kind = -1;
        return 1;
    }
    tDeviceInfo info;
    StorageManager().GetDeviceInfoRecord(slot, info);
    kind = info.kind;
    return 0;
}

int32_t tFlashClient::GetDeviceName(int16_t slot, tString& name) {
    const int32_t result = StorageManager().GetDeviceName(slot, name);
    if (result != 0) name = tString();
    return result;
}

// Despite its name this returns the integer code of CheckFileName, not a bool.
int32_t tFlashClient::IsValidFileName(int16_t slot, const tString& name) {
    return StorageManager().CheckFileName(slot, name);
}

int32_t tFlashClient::EnableDeviceWrite(int16_t slot, uint32_t guard) {
    return StorageManager().EnableDeviceWrite(slot, guard);
}

int32_t tFlashClient::GetFileCount(int16_t& count) {
    const int32_t result = StorageManager().GetFileCount(count);
    if (result != 0) count = 0;
    return result;
}

// Here n is a position in the catalogue, from 0 to one less than GetFileCount's count, and not a
// file id; GetFileInfoById takes the id.
int32_t tFlashClient::GetFileInfo(int16_t n, tFileInfo& info) {
    const int32_t result = StorageManager().GetFileInfo(n, info);
    if (result != 0) info = tFileInfo{};
    return result;
}

int32_t tFlashClient::GetFileInfoById(int32_t id, tFileInfo& info) {
    const int32_t result = StorageManager().GetFileInfoById(id, info);
    if (result != 0) info = tFileInfo{};
    return result;
}

// Registration goes straight to the manager without a message to the server, as do the other
// listener calls below; the matching remove takes a key and address too.
void tFlashClient::AddStatusListener(int16_t key, const tMailboxAddress& address) {
    StorageManager().AddStatusListener(key, address);
}
void tFlashClient::RemoveStatusListener(int16_t key, const tMailboxAddress& address) {
    StorageManager().RemoveStatusListener(key, address);
}
void tFlashClient::AddDeviceListener(int16_t key, const tMailboxAddress& address) {
    StorageManager().AddDeviceListener(key, address);
}
void tFlashClient::RemoveDeviceListener(int16_t key, const tMailboxAddress& address) {
    StorageManager().RemoveDeviceListener(key, address);
}
void tFlashClient::AddDeviceChangeListener(int16_t key, const tMailboxAddress& address) {
    StorageManager().AddDeviceChangeListener(key, address);
}
void tFlashClient::RemoveDeviceChangeListener(int16_t key, const tMailboxAddress& address) {
    StorageManager().RemoveDeviceChangeListener(key, address);
}
void tFlashClient::SetPollFlag(uint8_t suspended) { StorageManager().SetPollSuspended(suspended); }

int32_t tFlashClient::QueueFileCopy(int32_t sourceId, int16_t slot, const tMailboxAddress& progress,
                                    int32_t& newId) {
    // A direct call on the server object in the caller's task, so neither _Result nor a mailbox
    // timeout plays a part here.
    return FlashServer().QueueFileCopy(sourceId, slot, progress, newId);
}

// Sends the request and waits up to timeout for the message replyId. The return value is either
// the mailbox's code, when the call itself failed, or the server's result from the reply; fileId
// may be null and is written only from a file reply.
int32_t tFlashClient::_Result(tRefPtr<tRequestMessage> request, int16_t replyId, int32_t timeout,
                              int32_t* fileId) {
    tRefPtr<tMessage> reply;
    const int32_t call = Call(std::move(request), replyId, &reply, timeout);
    if (call != kMailboxOk || !reply) return call;
    // The reply id alone picks the type for the unchecked casts below. A new request answered with
    // a tFlashFileReply needs its case here, or the default would read the reply as a
    // tFlashResultReply.
    switch (replyId) {
        case kFlashOpenWriteStreamReply:
        case kFlashWriteReply:
        case kFlashCloseWriteStreamReply: {
            const auto& r = static_cast<const tFlashFileReply&>(*reply);
            // Copied whatever the result is, so a caller that wants an id only on success must
            // check the result, as RequestOpenWriteStream does.
            if (fileId) *fileId = r.mFileId;
            return r.mResult;
        }
        default:
            return static_cast<const tFlashResultReply&>(*reply).mResult;
    }
}

int32_t tFlashClient::RequestFormatVolume(int16_t slot, const tString& label) {
    // Waits without a time limit, so the calling task stands still until the server has answered;
    // the other requests that pass kWaitForEver do the same.
    return _Result(MakeRef<tFlashSlotRequest>(kFlashFormatVolume, slot, label),
                   kFlashFormatVolumeReply, kWaitForEver);
}

int32_t tFlashClient::RequestDeleteFile(int32_t fileId) {
    return _Result(MakeRef<tFlashFileRequest>(kFlashDeleteFile, fileId), kFlashDeleteFileReply,
                   kWaitForEver);
}

int32_t tFlashClient::RequestRenameFile(int32_t fileId, const tString& name) {
    return _Result(MakeRef<tFlashRenameRequest>(fileId, name), kFlashRenameFileReply, kWaitForEver);
}

int32_t tFlashClient::RequestSetVolumeName(int16_t slot, const tString& label) {
    return _Result(MakeRef<tFlashSlotRequest>(kFlashSetVolumeName, slot, label),
                   kFlashSetVolumeNameReply, kWaitForEver);
}

int32_t tFlashClient::RequestFormatBlockTable(int16_t slot, const tString& name) {
    // The same message type as for formatting a volume or setting its name; the message id tells
    // the server which is meant, and here the string carries the name given.
    return _Result(MakeRef<tFlashSlotRequest>(kFlashFormatBlockTable, slot, name),
                   kFlashFormatBlockTableReply, kWaitForEver);
}

int32_t tFlashClient::RequestOpenWriteStream(int16_t slot, int32_t size, const tString& name,
                                             int32_t date, int16_t attributes, int32_t kind,
                                             int32_t& fileId) {
    tRefPtr<tFlashOpenWriteRequest> request = MakeRef<tFlashOpenWriteRequest>();
    request->mSlot = slot;
    request->mSize = size;
    request->mName = name;
    request->mDate = date;
    request->mAttributes = attributes;
    request->mKind = kind;
    int32_t id = -1;
    // Unlike the other requests this one has a time limit. If the call fails, id keeps its -1.
    const int32_t result = _Result(request, kFlashOpenWriteStreamReply, kOpenTimeout, &id);
    // The caller gets an id only together with result 0, and -1 in every other case.
    fileId = result == 0 ? id : -1;
    return result;
}

int32_t tFlashClient::RequestWrite(int32_t fileId, const tCountedBuffer& data) {
    // The reply carries a file id as well, but no pointer is passed for it, so only the result
    // comes back.
    return _Result(MakeRef<tFlashWriteRequest>(fileId, data), kFlashWriteReply, kWaitForEver);
}

int32_t tFlashClient::RequestCloseWriteStream(int32_t fileId) {
    return _Result(MakeRef<tFlashFileRequest>(kFlashCloseWriteStream, fileId),
                   kFlashCloseWriteStreamReply, kWaitForEver);
}

void tFlashClient::CommitWriteStream(int32_t fileId) {
    tRefPtr<tMessage> request = MakeRef<tFlashFileRequest>(kFlashCommitWriteStream, fileId);
    // Nothing waits for a reply, and the outcome of the post is not returned, so the caller cannot
    // tell from here whether the commit was done. The timeout bounds the posting, not the commit.
    tMailbox::Post(&mServerMailbox, &request, kCommitPostTimeout);
}

// The request and reply messages of the Flash server (server id 8). Requests with ids of 10000
// and more carry the sender's reply address; every reply has its own id.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/RefArray.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"

class tFileStream;
class tFileWriteStream;

enum tFlashMessageId : int16_t {
    kFlashPoll = 0,
    kFlashCommitWriteStream = 32,
    kFlashIgnored37 = 37,
    kFlashIgnored38 = 38,
    kFlashFormatVolume = 10004,
    kFlashDeleteFile = 10009,
    kFlashOpenWriteStream = 10010,
    kFlashWrite = 10011,
    kFlashCloseWriteStream = 10012,
    kFlashRenameFile = 10015,
    kFlashSetVolumeName = 10016,
    kFlashCopyFile = 10017,
    kFlashFormatBlockTable = 10019,
};

enum tFlashReplyId : int16_t {
    kFlashFormatVolumeReply = 5,
    kFlashDeleteFileReply = 10,
    kFlashOpenWriteStreamReply = 11,
    kFlashWriteReply = 12,
    kFlashCloseWriteStreamReply = 13,
    kFlashRenameFileReply = 25,
    kFlashSetVolumeNameReply = 26,
    kFlashCopyProgress = 29,
    kFlashFormatBlockTableReply = 31,
    // The answer to a synchronous request that has no handler; no client expects it, so the
    // waiting call ends with a reply mismatch.
    kFlashNoHandlerReply = 9999,
};

// A request with only a file id: 32 (posted), 10009 and 10012.
class tFlashFileRequest : public tRequestMessage {
public:
    tFlashFileRequest(int16_t id, int32_t fileId)
        : tRequestMessage(kFlashId, id), mFileId(fileId) {}
    int32_t mFileId;
};

// A request naming a device slot and a text: 10004, 10016, 10019.
class tFlashSlotRequest : public tRequestMessage {
public:
    tFlashSlotRequest(int16_t id, int16_t slot, const tString& text)
        : tRequestMessage(kFlashId, id), mSlot(slot), mText(text) {}
    int16_t mSlot;
    tString mText;
};

class tFlashRenameRequest : public tRequestMessage {
public:
    tFlashRenameRequest(int32_t fileId, const tString& name)
        : tRequestMessage(kFlashId, kFlashRenameFile), mFileId(fileId), mName(name) {}
    int32_t mFileId;
    tString mName;
};

class tFlashOpenWriteRequest : public tRequestMessage {
public:
    tFlashOpenWriteRequest() : tRequestMessage(kFlashId, kFlashOpenWriteStream) {}
    int16_t mSlot = -1;
    int32_t mSize = 0;
    tString mName;
    int32_t mDate = 0;
    int16_t mAttributes = 0;
    int32_t mKind = 0;
};

class tFlashWriteRequest : public tRequestMessage {
public:
    tFlashWriteRequest(int32_t fileId, const tCountedBuffer& data)
        : tRequestMessage(kFlashId, kFlashWrite), mFileId(fileId), mData(data) {}
    int32_t mFileId;
    tCountedBuffer mData;
};

// Put on the work queue only, never posted: the copy of one file with progress notices.
class tFlashCopyRequest : public tRequestMessage {
public:
    tFlashCopyRequest(tRefPtr<tFileStream> source, tRefPtr<tFileWriteStream> destination,
                      const tMailboxAddress& progress);
    ~tFlashCopyRequest() override;
    tRefPtr<tFileStream> mSource;
    tRefPtr<tFileWriteStream> mDestination;
    tMailboxAddress mProgress;
};

// Replies 5, 10, 25, 26, 31, and the failure answer to a request without a handler.
class tFlashResultReply : public tMessage {
public:
    tFlashResultReply(int16_t id, int32_t result) : tMessage(kFlashId, id), mResult(result) {}
    int32_t mResult;
};

// Replies 11, 12 and 13.
class tFlashFileReply : public tMessage {
public:
    tFlashFileReply(int16_t id, int32_t fileId, int32_t result)
        : tMessage(kFlashId, id), mFileId(fileId), mResult(result) {}
    int32_t mFileId;
    int32_t mResult;
};

class tFlashCopyProgress : public tMessage {
public:
    tFlashCopyProgress(int32_t fileId, int32_t done, int32_t total)
        : tMessage(kFlashId, kFlashCopyProgress), mFileId(fileId), mDone(done), mTotal(total) {}
    int32_t mFileId;
    int32_t mDone;
    int32_t mTotal;
};

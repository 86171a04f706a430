/*
 * Takes the messages of the Flash mailbox and carries out the volume work behind them in two
 * tasks. Dispatch runs in the server task: it polls the media, opens write streams at once and
 * puts the other work on one queue, then sets the wake flag. The programmer task takes that queue
 * in order, so writes, commits and closes of a stream keep the order in which they were sent. Both
 * tasks share the queue, the held-back write replies and the storage manager's list of open write
 * streams.
 */
#include "storage/flash/FlashServer.h"

#include "base/text/Char16.h"
#include "kernel/memory/Heap.h"
#include "kernel/memory/Object.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerInfo.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/KernelMutex.h"
#include "storage/devices/StorageLock.h"
#include "storage/flash/FileStream.h"
#include "storage/flash/FileWriteStream.h"
#include "storage/flash/FlashClient.h"

namespace {

// The object of an open-write-stream entry.
class tWriteStreamEntry : public tObject {
public:
    // The subscriber list holds plain objects, and _FindStream casts each one back to this type
    // without a check. So nothing else may be added to the list of open write streams.
    explicit tWriteStreamEntry(tRefPtr<tFileWriteStream> stream) : mStream(std::move(stream)) {}
    tRefPtr<tFileWriteStream> mStream;
};

// A write reply held back until the work queue is short again.
class tDeferredWriteReply : public tMessage {
public:
    // This object is not what the writer receives. It only keeps the address and file id until
    // _SendDeferredReplies builds the real reply, because the result is not known yet when the
    // write is queued.
    tDeferredWriteReply(const tMailboxAddress& replyTo, int32_t fileId)
        : tMessage(kFlashId, kFlashWriteReply), mReplyTo(replyTo), mFileId(fileId) {}
    tMailboxAddress mReplyTo;
    int32_t mFileId;
};

// The number of ids in each range that Dispatch accepts: 0 to 39, and 24 ids from kFirstRequestId
// on. A new message id must fall inside one of the ranges as well as have a case there.
constexpr int16_t kFirstTableSize = 40;
constexpr int16_t kSecondTableSize = 24;

// Null means that FlashServer() hands out its own static server.
tFlashServer* gInstalled = nullptr;

// Deletes a file that a failed write left behind and drops it from the catalogue; false when
// the device cannot delete it.
bool _DeletePartial(tStorageManager& manager, int32_t fileId) {
    // Deletes directly instead of sending a delete request. The callers run in the server task or
    // the worker, the two tasks that would have to serve such a request, so they would wait for
    // themselves.
    int16_t slot = -1;
    int16_t index = -1;
    // An id the catalogue does not know counts as success: there is nothing left to delete.
    if (!manager.LookupFile(fileId, slot, index)) return true;
    tRefPtr<tStorageDevice> device = manager.Device(slot);
    if (!device) return false;
    tStorageLock lock;
    if (device->DeleteFile(index) != 0) return false;
    // The catalogue entry goes only after the device has deleted the file, so a file that is still
    // on the medium stays listed.
    manager.RemoveFile(fileId);
    return true;
}

// The name after the last folder separator: host drives name their files by full path, and
// the copy is made under the plain name.
tString _PlainName(const tString& name) {
    // Keeps the position after the last separator seen. For "a/b.txt" the slash is at 1, so first
    // becomes 2 and the plain name starts at the "b".
    int32_t first = 0;
    for (int32_t i = 0; i < name.Length(); ++i) {
        const uint16_t cell = name.At(i);
        // Only cells of glyph set 0 are compared; a cell of another set may have the same code as
        // a slash without being one.
        if (tChar16::GlyphSet(cell) != 0) continue;
        if (tChar16::Code(cell) == '/' || tChar16::Code(cell) == '\\') first = i + 1;
    }
    if (first == 0) return name;
    tString plain;
    name.Mid(&plain, first, name.Length() - 1);
    return plain;
}

}  // namespace

tFlashCopyRequest::tFlashCopyRequest(tRefPtr<tFileStream> source,
                                     tRefPtr<tFileWriteStream> destination,
                                     const tMailboxAddress& progress)
    : tRequestMessage(kFlashId, kFlashCopyFile),
      mSource(std::move(source)),
      mDestination(std::move(destination)),
      mProgress(progress) {}

// Defined here because FlashMessages.h only forward-declares the two stream classes, and releasing
// the references needs their full types.
tFlashCopyRequest::~tFlashCopyRequest() = default;

void tFlashServer::_Reply(const tMailboxAddress& address, tRefPtr<tMessage> reply) {
    tMailbox::Post(&address, &reply, kReplyTimeout);
}

void tFlashServer::Dispatch(tRefPtr<tMessage> message) {
    // A null message or one of another family is dropped without an answer.
    if (!message || message->mFamily != kFlashId) return;
    const int16_t id = message->mId;
    bool handled = true;
    if (id >= 0 && id < kFirstTableSize) {
        switch (id) {
            case kFlashPoll:
                mManager.Poll();
                break;
            case kFlashCommitWriteStream:
                // Goes through the queue although nobody waits for it, so that it takes effect
                // after the writes already queued for the same stream.
                _Queue(message);
                break;
            case kFlashIgnored37:
            case kFlashIgnored38:
                break;
            default:
                handled = false;
        }
    } else if (id >= kFirstRequestId && id < kFirstRequestId + kSecondTableSize) {
        switch (id) {
            case kFlashFormatVolume:
            case kFlashDeleteFile:
            case kFlashCloseWriteStream:
            case kFlashRenameFile:
            case kFlashSetVolumeName:
            case kFlashFormatBlockTable:
                _Queue(message);
                break;
            case kFlashOpenWriteStream:
                // Served in the server task rather than queued, so an open does not wait behind
                // the work already in the queue.
                _OpenWriteStream(static_cast<const tFlashOpenWriteRequest&>(*message));
                break;
            case kFlashWrite:
                _QueueWrite(message);
                break;
            default:
                handled = false;
        }
    } else {
        handled = false;
    }
    // A sender waiting on a request that nobody serves gets a failure instead of waiting for
    // ever; its proxy sees a reply of the wrong id.
    if (!handled && message->IsRequest())
        _Reply(static_cast<const tRequestMessage&>(*message).mReplyTo,
               MakeRef<tFlashResultReply>(kFlashNoHandlerReply, 1));
}

// The message is pushed before the flag is set, so a worker that wakes finds it. Both locks are
// released by then, and the worker can take them at once.
void tFlashServer::_Queue(tRefPtr<tMessage> message) {
    {
        tMutexLock lock(mManager.Mutex());
        tKernelLock kernel;
        mWork.Push(std::move(message));
    }
    mWake.Set(1);
}

int16_t tFlashServer::QueuedCount() {
    tMutexLock lock(mManager.Mutex());
    tKernelLock kernel;
    return mWork.Count();
}

tRefPtr<tFileWriteStream> tFlashServer::_FindStream(int16_t fileIndex, int32_t fileId,
                                                    bool remove) {
    tMutexLock lock(mManager.Mutex());
    tSubscriberList& list = mManager.OpenWriteStreams();
    for (int16_t i = 0; i < list.Count(); ++i) {
        tSubscriber* s = list.At(i);
        // The file index belongs to one device, so files on two slots can have the same one. The
        // key only narrows the search; the file id held by the stream decides.
        if (s->mKey != fileIndex || !s->mObject) continue;
        tRefPtr<tFileWriteStream> stream =
            static_cast<tWriteStreamEntry*>(s->mObject.Get())->mStream;
        if (!stream || stream->FileId() != fileId) continue;
        // The caller's reference keeps the stream alive after its entry is gone, so it can still
        // be closed. The loop ends here and never goes on over the shortened list.
        if (remove) list.RemoveAt(i);
        return stream;
    }
    return nullptr;
}

void tFlashServer::_OpenWriteStream(const tFlashOpenWriteRequest& request) {
    int32_t fileId = -1;
    int32_t result = tStorageManager::kDone;
    {
        tStorageLock lock;
        tRefPtr<tStorageDevice> device = mManager.Device(request.mSlot);
        if (!device || !device->Present()) {
            result = tStorageManager::kNoMedium;
        } else if (request.mSize < 0 || device->FreeBytes() < uint64_t(request.mSize)) {
            result = 1;
        } else {
            tRefPtr<tFileWriteStream> stream = MakeRef<tFileWriteStream>();
            int16_t index = -1;
            result = stream->CreateNew(request.mSlot, request.mName, request.mDate,
                                       request.mAttributes, request.mKind, request.mSize, index);
            if (result == 0) {
                fileId = stream->FileId();
                bool added = false;
                {
                    // Taken inside the storage lock, as the lock order demands, and held only for
                    // the change to the list.
                    tMutexLock mutex(mManager.Mutex());
                    added = mManager.OpenWriteStreams().Add(index, &request.mReplyTo,
                                                            MakeRef<tWriteStreamEntry>(stream));
                }
                if (!added) {
                    // No room to track the stream: nobody could write or close it, so the
                    // new file goes again.
                    stream->Close();
                    _DeletePartial(mManager, fileId);
                    fileId = -1;
                    result = 1;
                }
            } else {
                fileId = -1;
            }
        }
    }
    // Sent after the storage lock is released, so posting to the requester does not hold up other
    // storage work.
    _Reply(request.mReplyTo, MakeRef<tFlashFileReply>(kFlashOpenWriteStreamReply, fileId, result));
}

// Queues the data and limits how far writers can run ahead. If an open stream matches, the message
// is always queued; only the reply may be delayed, and a synchronous client then sends nothing
// more until it comes. If none matches, nothing is queued and the answer is 1.
void tFlashServer::_QueueWrite(tRefPtr<tMessage> message) {
    const auto& request = static_cast<const tFlashWriteRequest&>(*message);
    int16_t slot = -1;
    int16_t index = -1;
    bool matched = false;
    bool deferred = false;
    if (mManager.LookupFile(request.mFileId, slot, index)) {
        tStorageLock lock;
        matched = _FindStream(index, request.mFileId, false) != nullptr;
        if (matched) {
            tMutexLock mutex(mManager.Mutex());
            tKernelLock kernel;
            // Counts work of every kind before this write is added. With 4 messages waiting the
            // writer is answered at once and the queue grows to 5; the next write finds 5, its
            // reply is held, and the queue grows to 6.
            if (mWork.Count() >= kWriteBacklog) {
                deferred = true;
                // Pushed under the same kernel lock as the write itself, so the worker cannot see
                // one without the other.
                mDeferred.Push(MakeRef<tDeferredWriteReply>(request.mReplyTo, request.mFileId));
            }
            mWork.Push(message);
        }
    }
    if (matched) mWake.Set(1);
    if (!deferred)
        _Reply(request.mReplyTo,
               MakeRef<tFlashFileReply>(kFlashWriteReply, request.mFileId, matched ? 0 : 1));
}

// Releases held replies, oldest first, until none is left or the queue is longer than
// kWriteBacklog. In the case of 6 queued messages, the worker takes one, 5 remain, and the held
// reply goes out.
void tFlashServer::_SendDeferredReplies(int32_t result) {
    tMutexLock lock(mManager.Mutex());
    for (;;) {
        tRefPtr<tMessage> node;
        {
            tKernelLock kernel;
            if (mWork.Count() > kWriteBacklog) return;
            // The kernel lock covers only the count and the pop, and ends before the reply is
            // posted.
            node = mDeferred.Pop();
        }
        if (!node) return;
        const auto& d = static_cast<const tDeferredWriteReply&>(*node);
        _Reply(d.mReplyTo, MakeRef<tFlashFileReply>(kFlashWriteReply, d.mFileId, result));
    }
}

// Takes one message at a time and works it with no lock held. The operations take the storage lock
// first, so calling them under the manager mutex would reverse the lock order.
int32_t tFlashServer::WorkQueue() {
    int32_t taken = 0;
    for (;;) {
        tRefPtr<tMessage> message;
        {
            tMutexLock lock(mManager.Mutex());
            tKernelLock kernel;
            message = mWork.Pop();
        }
        if (!message) return taken;
        ++taken;
        int32_t r = 0;
        switch (message->mId) {
            case kFlashFormatVolume:
                DoFormat(static_cast<const tFlashSlotRequest&>(*message), false);
                break;
            case kFlashFormatBlockTable:
                DoFormat(static_cast<const tFlashSlotRequest&>(*message), true);
                break;
            case kFlashSetVolumeName:
                DoSetVolumeName(static_cast<const tFlashSlotRequest&>(*message));
                break;
            case kFlashDeleteFile:
                DoDeleteFile(static_cast<const tFlashFileRequest&>(*message));
                break;
            case kFlashRenameFile:
                DoRenameFile(static_cast<const tFlashRenameRequest&>(*message));
                break;
            case kFlashCopyFile:
                DoCopyFile(static_cast<tFlashCopyRequest&>(*message));
                break;
            case kFlashWrite:
                r = DoWrite(static_cast<const tFlashWriteRequest&>(*message));
                break;
            case kFlashCloseWriteStream:
                DoCloseWriteStream(static_cast<const tFlashFileRequest&>(*message));
                break;
            case kFlashCommitWriteStream:
                DoCommitWriteStream(static_cast<const tFlashFileRequest&>(*message));
                break;
            default:
                break;
        }
        // Lets go of the finished request, with its write data or copy streams, before waiting
        // writers are answered and may send more.
        message = nullptr;
        // Runs after every message, not only after writes, because each one taken shortens the
        // queue.
        _SendDeferredReplies(r);
    }
}

void tFlashServer::RunProgrammer() {
    // The stop flag is looked at only between passes, so work already queued is finished before
    // the task returns.
    while (!mStop) {
        mWake.Wait();
        WorkQueue();
    }
}

void tFlashServer::RequestStop() {
    // Set before the wake flag: a worker woken first could still read false and go back to
    // waiting.
    mStop = true;
    mWake.Set(1);
}

void tFlashServer::DoFormat(const tFlashSlotRequest& request, bool blockTable) {
    int32_t result = 1;
    {
        tStorageLock lock;
        tRefPtr<tStorageDevice> device = mManager.Device(request.mSlot);
        if (device && device->Present()) {
            result = blockTable ? device->FormatBlockTable(request.mText)
                                : device->FormatVolume(request.mText);
            // A format done, or one that failed once writing had begun, leaves the card with
            // other files than the catalogue lists: it lists what the card now holds.
            if (result == tStorageDevice::kFormatDone ||
                (!blockTable && result == tStorageDevice::kFormatFailed)) {
                // The old entries go before the new ones are added, so the catalogue never lists
                // both for this slot.
                mManager.RemoveDeviceFiles(request.mSlot, false);
                mManager.AddDeviceFiles(request.mSlot);
            }
            // Listeners are told after a failed format too, as long as a medium was present.
            mManager.NotifyStatus();
        }
    }
    _Reply(request.mReplyTo,
           MakeRef<tFlashResultReply>(
               blockTable ? kFlashFormatBlockTableReply : kFlashFormatVolumeReply, result));
}

void tFlashServer::DoSetVolumeName(const tFlashSlotRequest& request) {
    int32_t result = 1;
    {
        tStorageLock lock;
        tRefPtr<tStorageDevice> device = mManager.Device(request.mSlot);
        if (device && device->Present()) {
            result = device->SetVolumeName(request.mText);
            // Only a name the device accepted is announced.
            if (result == 0) mManager.NotifyDevice(request.mSlot);
        }
    }
    _Reply(request.mReplyTo, MakeRef<tFlashResultReply>(kFlashSetVolumeNameReply, result));
}

void tFlashServer::DoDeleteFile(const tFlashFileRequest& request) {
    // Stays 2 when the id is unknown or its device is gone; otherwise the answer is the device's
    // own result, or 1 for a file being written.
    int32_t result = 2;
    {
        tStorageLock lock;
        int16_t slot = -1;
        int16_t index = -1;
        if (mManager.LookupFile(request.mFileId, slot, index)) {
            tRefPtr<tStorageDevice> device = mManager.Device(slot);
            // Tested before the device is touched, under the same storage lock as the deletion, so
            // a file with a stream still writing to it is kept.
            if (mManager.IsBeingWritten(request.mFileId)) {
                result = 1;
            } else if (device) {
                result = device->DeleteFile(index);
                if (result == 0) mManager.RemoveFile(request.mFileId);
            }
        }
    }
    _Reply(request.mReplyTo, MakeRef<tFlashResultReply>(kFlashDeleteFileReply, result));
}

void tFlashServer::DoRenameFile(const tFlashRenameRequest& request) {
    int32_t result = 2;
    {
        int16_t slot = -1;
        int16_t index = -1;
        mManager.LookupFile(request.mFileId, slot, index);
        tStorageLock lock;
        tRefPtr<tStorageDevice> device = mManager.Device(slot);
        if (device && device->Present()) {
            result = device->RenameFile(index, request.mName);
            if (result == 0) mManager.NotifyStatus();
        }
    }
    _Reply(request.mReplyTo, MakeRef<tFlashResultReply>(kFlashRenameFileReply, result));
}

// Runs in the caller's task and does all checks there, opening both streams before anything is
// queued. Errors therefore come back as the return value, and only the copying of the data is left
// to the worker.
int32_t tFlashServer::QueueFileCopy(int32_t sourceId, int16_t slot, const tMailboxAddress& progress,
                                    int32_t& newId) {
    newId = -1;
    tFileInfo source;
    if (mManager.GetFileInfoById(sourceId, source) != 0) return 3;
    tRefPtr<tFileStream> in = MakeRef<tFileStream>();
    in->OpenById(sourceId, true);
    if (in->IsClosed()) return 3;
    int32_t kind = -1;
    uint8_t present = 0;
    uint8_t formatted = 0;
    uint64_t capacity = 0;
    uint64_t used = 0;
    int16_t transfer = 0;
    int16_t files = 0;
    mManager.GetDeviceInfo(slot, kind, present, formatted, capacity, used, transfer, files);
    if (!present) return 1;
    if (!formatted) return 2;
    // The first comparison guards the unsigned subtraction: with capacity 100 and used 120 the
    // difference would wrap to a huge number and the copy would seem to fit.
    if (capacity < used || capacity - used < uint64_t(source.size)) return 4;
    tRefPtr<tFileWriteStream> out = MakeRef<tFileWriteStream>();
    int16_t index = -1;
    if (out->CreateNew(slot, _PlainName(source.name), source.date, source.attributes, source.kind,
                       source.size, index) != 0)
        return 5;
    newId = out->FileId();
    // The request holds references to both streams, which keeps them alive after this method
    // returns.
    _Queue(MakeRef<tFlashCopyRequest>(in, out, progress));
    return 0;
}

void tFlashServer::DoCopyFile(tFlashCopyRequest& request) {
    tFileStream& in = *request.mSource;
    tFileWriteStream& out = *request.mDestination;
    const int32_t fileId = out.FileId();
    const int32_t total = in.FileSize();
    int32_t done = 0;
    bool failed = false;
    while (done < total) {
        // Copies four bytes at a time and leaves the last one to four for single bytes. With total
        // 10, words are copied at 0 and 4, then bytes at 8 and 9; with total 8, one word and four
        // bytes.
        if (done < total - 4) {
            uint32_t word = 0;
            in.ReadUInt32(&word);
            // A failed read shows as a closed stream; it is tested before writing so that an
            // unread value never reaches the copy.
            if (in.IsClosed()) {
                failed = true;
                break;
            }
            out.WriteUInt32(word);
            if (out.Failed()) {
                failed = true;
                break;
            }
            done += 4;
        } else {
            uint8_t byte = 0;
            in.ReadUInt8(&byte);
            if (in.IsClosed()) {
                failed = true;
                break;
            }
            out.WriteUInt8(byte);
            if (out.Failed()) {
                failed = true;
                break;
            }
            done += 1;
        }
        // Word steps keep done divisible by 4, as kProgressStep is, so no multiple of 32768 is
        // stepped over.
        if (done % kProgressStep == 0)
            _Reply(request.mProgress, MakeRef<tFlashCopyProgress>(fileId, done, total));
    }
    out.Close();
    in.Close();
    // Asked again after Close, so that a failure that shows only while closing counts as well.
    if (!failed && out.Failed()) failed = true;
    if (failed) {
        // A copy that could not be completed is not left behind as if it were whole.
        _DeletePartial(mManager, fileId);
        // Keeps the last notice of a failed copy below the total: if all 100 bytes were copied but
        // closing failed, it reports 99 of 100.
        if (done >= total) done = total - 1;
        // For an empty file the line above gives -1, which is brought back to 0.
        if (done < 0) done = 0;
    }
    _Reply(request.mProgress, MakeRef<tFlashCopyProgress>(fileId, done, total));
    mManager.NotifyStatus();
}

// Sends no reply itself: the writer was answered when the write was queued, or is still held in
// mDeferred. The return value goes to _SendDeferredReplies.
int32_t tFlashServer::DoWrite(const tFlashWriteRequest& request) {
    int16_t slot = -1;
    int16_t index = -1;
    tRefPtr<tFileWriteStream> stream;
    {
        tStorageLock lock;
        // Looked up again because work queued earlier may have closed or removed the stream since
        // _QueueWrite found it.
        if (mManager.LookupFile(request.mFileId, slot, index))
            stream = _FindStream(index, request.mFileId, false);
    }
    if (!stream) return 1;
    const uint8_t* data = request.mData.mBuffer.Get();
    // With no buffer or a count of 0 nothing is written, and the result depends on the stream's
    // state alone.
    for (int32_t i = 0; data && i < request.mData.mCount; ++i) stream->WriteUInt8(data[i]);
    if (stream->IsOpen() && !stream->Failed()) return 0;
    // The device refused to extend the file: the stream is finished.
    tStorageLock lock;
    // With the entry gone, writes for this file that are still queued find no stream and end with
    // 1, and _QueueWrite refuses new ones.
    _FindStream(index, request.mFileId, true);
    stream->Close();
    return 1;
}

void tFlashServer::DoCloseWriteStream(const tFlashFileRequest& request) {
    int32_t result = 1;
    int16_t slot = -1;
    int16_t index = -1;
    if (mManager.LookupFile(request.mFileId, slot, index)) {
        tRefPtr<tFileWriteStream> stream;
        {
            tStorageLock lock;
            // The entry is removed before the stream is closed, so no new write can be matched to
            // a stream that is closing.
            stream = _FindStream(index, request.mFileId, true);
        }
        if (stream) {
            stream->Close();
            result = stream->IsOpen() ? 0 : 1;
            mManager.NotifyStatus();
        }
    }
    _Reply(request.mReplyTo,
           MakeRef<tFlashFileReply>(kFlashCloseWriteStreamReply, request.mFileId, result));
}

void tFlashServer::DoCommitWriteStream(const tFlashFileRequest& request) {
    int16_t slot = -1;
    int16_t index = -1;
    if (!mManager.LookupFile(request.mFileId, slot, index)) return;
    tRefPtr<tFileWriteStream> stream;
    {
        tStorageLock lock;
        // The entry stays in the list, so the same file id can still be written and closed after
        // the commit.
        stream = _FindStream(index, request.mFileId, false);
    }
    if (stream) stream->Reopen();
}

// A static function, so that it can be registered as a plain function pointer. It waits for the
// worker's answer and therefore needs both Flash tasks running.
int32_t tFlashServer::RequestDelete(int32_t fileId) {
    tFlashClient client;
    return client.RequestDeleteFile(fileId);
}

tFlashServer& FlashServer() {
    if (gInstalled) return *gInstalled;
    // Built on the first call made while no server is installed, on the global storage manager.
    static tFlashServer server(StorageManager());
    return server;
}

// Keeps only the pointer: the caller owns the server and must keep it alive until another one or
// null is installed.
void InstallFlashServer(tFlashServer* server) { gInstalled = server; }

void RunFlashServer(tFlashServer& server, int32_t messageCount) {
    tMailbox mailbox;
    const tMailboxAddress address = mailbox.Address();
    SetFileDeleteRequest(&tFlashServer::RequestDelete);
    server.Manager().SetFlashMailbox(address);
    server.Manager().Start();
    const tServerInfo info{2, 0};
    // Registered last, after the manager has its mailbox and has started, so no client finds the
    // server before it is ready.
    RegisterServer(kFlashId, tFlashServer::kServerPriority, &address, &info);
    // Only messages handed to Dispatch count. With messageCount 3, a failed wait or an empty get
    // is retried and does not use up one of the three; with 0 the function returns after the
    // setup.
    for (int32_t served = 0; messageCount < 0 || served < messageCount;) {
        if (mailbox.Wait(tMailbox::kNoTimeout) != kMailboxOk) continue;
        tRefPtr<tMessage> message;
        if (mailbox.Get(&message) != kMailboxOk || !message) continue;
        ++served;
        server.Dispatch(std::move(message));
    }
}

void FlashTaskMain(int32_t) { RunFlashServer(FlashServer(), -1); }

// Uses the same FlashServer() object as the server task; its queue and wake flag are what connect
// the two.
void FlashProgrammerMain(int32_t) { FlashServer().RunProgrammer(); }

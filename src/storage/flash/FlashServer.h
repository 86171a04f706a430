// The Flash server and its FlashProgrammer worker: the server takes the media poll and the
// requests that change a volume; the worker carries out the queued volume work (format, volume
// name, delete, rename, copy with progress notices) and the write-stream requests, one at a
// time under the storage lock, and answers each requester. Lock order: storage lock, manager
// mutex, kernel lock.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/MessageQueue.h"
#include "kernel/tasks/KernelEventFlags.h"
#include "storage/flash/FlashMessages.h"
#include "storage/flash/StorageManager.h"

class tFlashServer {
public:
    static constexpr int32_t kReplyTimeout = 12000;
    static constexpr int16_t kWriteBacklog = 5;
    static constexpr int32_t kProgressStep = 32768;
    static constexpr uint8_t kServerPriority = 128;

    explicit tFlashServer(tStorageManager& manager) : mManager(manager) {}
    tFlashServer(const tFlashServer&) = delete;
    tFlashServer& operator=(const tFlashServer&) = delete;

    // Serves one message taken from the Flash mailbox.
    void Dispatch(tRefPtr<tMessage> message);

    // Queues the copy of a catalogue file to a device slot: 0 queued (new id set), 3 source
    // missing or unreadable, 1 no medium, 2 not formatted, 4 too little room, 5 not created.
    int32_t QueueFileCopy(int32_t sourceId, int16_t slot, const tMailboxAddress& progress,
                          int32_t& newId);

    // Waits for work, then works the queue empty; returns only after RequestStop.
    void RunProgrammer();
    void RequestStop();
    // Works every queued request; returns how many were taken.
    int32_t WorkQueue();
    int16_t QueuedCount();
    tStorageManager& Manager() { return mManager; }

    // The operations of the queued requests; each answers its requester.
    void DoFormat(const tFlashSlotRequest& request, bool blockTable);
    void DoSetVolumeName(const tFlashSlotRequest& request);
    void DoDeleteFile(const tFlashFileRequest& request);
    void DoRenameFile(const tFlashRenameRequest& request);
    void DoCopyFile(tFlashCopyRequest& request);
    int32_t DoWrite(const tFlashWriteRequest& request);
    void DoCloseWriteStream(const tFlashFileRequest& request);
    void DoCommitWriteStream(const tFlashFileRequest& request);

    // Deletes a catalogue file through the server; registered as the write streams' delete
    // request.
    static int32_t RequestDelete(int32_t fileId);

private:
    void _Queue(tRefPtr<tMessage> message);
    void _OpenWriteStream(const tFlashOpenWriteRequest& request);
    void _QueueWrite(tRefPtr<tMessage> message);
    void _SendDeferredReplies(int32_t result);
    void _Reply(const tMailboxAddress& address, tRefPtr<tMessage> reply);
    // The write stream of the open-write-stream entry for this file; null when there is none.
    tRefPtr<tFileWriteStream> _FindStream(int16_t fileIndex, int32_t fileId, bool remove);

    tStorageManager& mManager;
    tKernelEventFlags mWake{1};
    tMessageQueue mWork;
    // Write replies held back while the work queue is long (each keeps its reply address).
    tMessageQueue mDeferred;
    bool mStop = false;
};

// The server of the global storage manager.
tFlashServer& FlashServer();
// Tests install their own server; null goes back to the global one.
void InstallFlashServer(tFlashServer* server);

// The Flash task's work on a server: its mailbox, the first poll, the registration, then
// messageCount messages served (all of them when negative).
void RunFlashServer(tFlashServer& server, int32_t messageCount);

// Task entries of the task table.
void FlashTaskMain(int32_t argument);
void FlashProgrammerMain(int32_t argument);

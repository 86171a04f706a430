/*
 * Carries out the save, load, send and receive requests from start to final reply. Each function
 * runs one transfer on the unit's own store, does the cleanup or follow-up its outcome calls for,
 * and then posts the result code. File requests open and close their stream here, while block
 * requests work on a byte block and also tell the block peers what to do next.
 */
#include "search/userdata/UserDataRequests.h"

#include <utility>

#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "search/messages/DataSearchReplies.h"
#include "search/userdata/UserDataBlockPeers.h"
#include "search/userdata/UserDataFormat.h"
#include "search/userdata/UserDataTransfer.h"
#include "storage/flash/FileStream.h"
#include "storage/flash/FileWriteStream.h"
#include "storage/flash/FlashClient.h"

namespace {

// Values the save passes to the file's creation: its attributes and kind as the storage
// manager defines them.
constexpr int32_t kCreateAttributes = 0;
constexpr int32_t kCreateKind = 3;
// The record of the GPS burn-in test.
constexpr int32_t kBurnInRecord = 97;
// The group the interface restarts in, and its first window.
constexpr int32_t kMainGroup = 1;
constexpr int32_t kAlternativeMainGroup = 2;

// The saved and loaded replies differ only in type. If no reply can be allocated, nothing is
// posted.
template <class tReply>
void _PostResult(int32_t result, const tMailboxAddress& replyTo) {
    tRefPtr<tReply> reply = MakeRef<tReply>();
    if (!reply) return;
    reply->mValue = result;
    tRefPtr<tMessage> message{tRefPtr<tDataSearchReply>(reply)};
    tMailbox::Post(&replyTo, &message, kPostTimeout);
}

// Resets the startup mode, fix alarms and burn-in test and selects the group and its first window
// before it posts the restart, so these settings are already made when the restart is asked for.
void _RestartInterface() {
    tUserDataBlockPeers& peers = UserDataBlockPeers();
    peers.SetStartupMode(0);
    peers.SetFixAlarmsEnabled(true);
    peers.SetGpsBurnInTest(0);
    peers.CommitSettingsRecord(kBurnInRecord, 0);
    const int32_t group = peers.StartsInGroupTwo() ? kAlternativeMainGroup : kMainGroup;
    peers.SetCurrentGroup(group);
    peers.SetGroupActiveWindow(group, 0);
    peers.PostRestartInterface();
}

}  // namespace

void SaveUserData(uint16_t sections, uint16_t device, const tString& fileName, int32_t fileTime,
                  const tMailboxAddress& replyTo) {
    // Stays the result if the file cannot be created.
    int32_t result = kUserDataNotDone;
    tFileWriteStream stream;
    if (stream.Create(static_cast<int16_t>(device), fileName, fileTime, kCreateAttributes,
                      kCreateKind, false)) {
        result = WriteUserDataFile(UnitUserDataStore(), sections, stream, replyTo);
        // Failed() is asked after Close(), so the answer covers the stream's whole use.
        // WriteUserDataFile returns kUserDataOk even after a failed write, which makes this flag
        // the only sign of one.
        stream.Close();
        // A file cut short by a failed write is not left behind.
        if (stream.Failed()) {
            // A file id of -1 means there is no file to delete.
            if (stream.FileId() != -1) tFlashClient().RequestDeleteFile(stream.FileId());
            result = kUserDataNotDone;
        }
    }
    _PostResult<tUserDataSavedReply>(result, replyTo);
}

void LoadUserData(uint16_t sections, uint16_t device, const tString& fileName,
                  const tMailboxAddress& replyTo) {
    int32_t result = kUserDataNotDone;
    tFileStream stream;
    if (stream.OpenByName(static_cast<int16_t>(device), fileName, true)) {
        result = ReadUserDataFile(UnitUserDataStore(), sections, stream, replyTo);
        stream.Close();
    }
    _PostResult<tUserDataLoadedReply>(result, replyTo);
}

void SendUserDataBlock(tByteBlock block, const tMailboxAddress& replyTo) {
    tByteBlock held = std::move(block);
    // The content of the incoming block is not used: the call gives held a new buffer, tag and
    // length.
    const int32_t result = WriteUserDataBlock(UnitUserDataStore(), &held, replyTo);
    tUserDataBlockPeers& peers = UserDataBlockPeers();
    // The transfer request is cleared whether or not the block could be filled; only a complete
    // block is sent.
    peers.ClearTransferUserData();
    if (result == kUserDataOk) peers.SendUserData(held);
    _PostResult<tUserDataSavedReply>(result, replyTo);
}

void LoadUserDataBlock(tByteBlock block, const tMailboxAddress& replyTo) {
    const int32_t result = ReadUserDataBlock(UnitUserDataStore(), std::move(block), replyTo);
    // Runs after a failed load too, and before the result is posted.
    _RestartInterface();
    _PostResult<tUserDataLoadedReply>(result, replyTo);
}

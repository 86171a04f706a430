/*
 * Runs the message loop that turns mailbox messages into calls on the map database. DatabaseTask
 * hands its mailbox address to the database, registers the server and then passes one message at a
 * time to DispatchDatabaseMessage. That sorts by message family; the database's own family goes on
 * through two handler tables indexed by message id. Chart handlers post their reply to the address
 * carried in the request, while the other handlers send nothing themselves.
 */
#include "map/server/DatabaseTask.h"

#include "kernel/messages/Mailbox.h"
#include "kernel/messages/MailboxEndpoint.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerInfo.h"
#include "kernel/servers/ServerLocatedMessage.h"
#include "kernel/servers/ServerRegistry.h"
#include "map/catalogue/MapDatabase.h"
#include "map/client/DatabaseMessages.h"
#include "map/plot/CancelLayerMessage.h"
#include "map/plot/DrawLayerMessage.h"
#include "storage/flash/StorageNotices.h"

namespace {

using tHandler = void (*)(tMapDatabase& database, const tMessage& message);

void _Rescan(tMapDatabase& database, const tMessage&) { database.Rescan(); }

void _CategoriesChanged(tMapDatabase& database, const tMessage&) {
    database.CategoriesChanged();
}

// Answers with the database's result code and the values it fills in. A message of another type
// under this id is ignored, and if the reply cannot be made nothing is posted, so the asker must
// not count on an answer.
void _ChartQuery(tMapDatabase& database, const tMessage& message) {
    const auto* request = dynamic_cast<const tChartQueryMessage*>(&message);
    if (!request) return;
    tRefPtr<tChartQueryReplyMessage> reply = MakeRef<tChartQueryReplyMessage>();
    if (!reply) return;
    reply->mResult =
        database.QueryChartAt(request->mPoint, request->mMetresPerPixel, request->mThreshold,
                              request->mStep, &reply->mFound, &reply->mMetresPerPixel);
    // Post takes a pointer to a base message reference, so the typed reply is first put into one.
    tRefPtr<tMessage> posted = reply;
    tMailbox::Post(&request->mReplyTo, &posted, kPostTimeout);
}

void _ChartInfo(tMapDatabase& database, const tMessage& message) {
    const auto* request = dynamic_cast<const tChartInfoMessage*>(&message);
    if (!request) return;
    // Both chart info ids lead to this handler; the id picks the reply id and the database call
    // together, and the two choices must stay in step.
    const bool station = request->mId == kChartStationRequest;
    tRefPtr<tChartInfoReplyMessage> reply =
        MakeRef<tChartInfoReplyMessage>(station ? kChartStationReply : kChartObjectsReply);
    if (!reply) return;
    reply->mResult = station ? database.GetChartStationInfo(request->mItem, &reply->mInfo)
                             : database.GetChartPointObjects(request->mItem, &reply->mInfo);
    tRefPtr<tMessage> posted = reply;
    tMailbox::Post(&request->mReplyTo, &posted, kPostTimeout);
}

// The class-4 handlers: ids 0 to 21 and 10000 to 10013; empty entries are ignored.
constexpr int16_t kCommandCount = 22;
constexpr int16_t kRequestCount = 14;
// The position in the table is the message id, so a new handler must go in its own slot: _Rescan
// answers id 12 and _CategoriesChanged id 14. Slots left out at the end are null.
constexpr tHandler kCommands[kCommandCount] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, _Rescan, nullptr, _CategoriesChanged,
};
// Indexed by the id less kFirstRequestId: slot 8 is the chart query, and slots 9 and 10 share the
// chart info handler.
constexpr tHandler kRequests[kRequestCount] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    _ChartQuery, _ChartInfo, _ChartInfo,
};

// The range checks must come before the table reads, since the id is taken straight from the
// message. An id outside both ranges leaves the handler null and is dropped.
void _DispatchOwn(tMapDatabase& database, const tMessage& message) {
    tHandler handler = nullptr;
    if (message.mId >= 0 && message.mId < kCommandCount) {
        handler = kCommands[message.mId];
    } else if (message.mId >= kFirstRequestId && message.mId < kFirstRequestId + kRequestCount) {
        handler = kRequests[message.mId - kFirstRequestId];
    }
    if (handler) handler(database, message);
}

}  // namespace

void DispatchDatabaseMessage(tMapDatabase& database, const tMessage& message) {
    switch (message.mFamily) {
        case kDatabaseId:
            _DispatchOwn(database, message);
            return;
        case kPlotterId:
            if (const auto* draw = dynamic_cast<const tDrawLayerMessage*>(&message)) {
                database.QueueDrawJob(draw->mJobId, draw->mLayerKey, draw->mOwner,
                                      draw->mMapIndex, draw->mWorkA, draw->mView,
                                      draw->mReplyTo, draw->mFirstDraw ? 1 : 0,
                                      draw->mBackgroundColour);
            } else if (const auto* cancel = dynamic_cast<const tCancelLayerMessage*>(&message)) {
                database.CancelDrawJob(cancel->mJobId, cancel->mLayerKey);
            }
            return;
        case kFlashId:
            // The id alone decides here, because nothing is read from the notice.
            if (message.mId == tStorageStatusNotice::kId) database.Rescan();
            return;
        case kComponentServerId:
            if (const auto* located = dynamic_cast<const tServerLocatedMessage*>(&message))
                database.OnServerLocated(located->mServerId);
            return;
        default:
            return;
    }
}

void DatabaseTask(int32_t /*argument*/) {
    tMailboxEndpoint endpoint;
    tMapDatabase& database = MapDatabase();
    // Done before the server is registered, so the database has this address before the server id
    // is announced.
    database.SetDrawerAddress(endpoint.mAddress);
    database.WatchServers();
    const tServerInfo info{2, 0};
    RegisterServer(kDatabaseId, kServerPriority, &endpoint.mAddress, &info);
    tRefPtr<tMessage> message;
    for (;;) {
        endpoint.mMailbox.Wait(tMailbox::kNoTimeout);
        if (endpoint.mMailbox.Get(&message) != 0 || !message) continue;
        DispatchDatabaseMessage(database, *message);
        // Releases the message before the next wait, which has no timeout, so that an idle task
        // does not keep it alive.
        message = nullptr;
    }
}

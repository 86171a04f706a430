/*
 * Passes catalogue operations directly to the map database object and turns the others into
 * messages for the Database server. A result of 0 means success throughout. Several direct queries
 * overwrite their outputs after a failure, while the chart requests set theirs to empty values
 * before anything can fail. Posted commands return without an answer; chart requests go through
 * Call and have the type of their reply checked before its contents are read.
 */
#include "map/client/MapDatabaseClient.h"

#include "kernel/messages/Mailbox.h"
#include "kernel/messages/MailboxResult.h"
#include "map/catalogue/MapDatabase.h"
#include "map/client/DatabaseMessages.h"

tMapDatabaseClient::tMapDatabaseClient(const tMailboxAddress*) : tServerProxy(kDatabaseId) {}

int32_t tMapDatabaseClient::DrawMap(const tMailboxAddress& reply, int16_t viewIndex,
                                    const tSurfaceHandle& surface, tPoint16 offset,
                                    const tMapView& view, const tCountedHandle& item,
                                    uint8_t halo) {
    return MapDatabase().DrawItem(reply, viewIndex, surface, offset, view, item, halo);
}

int32_t tMapDatabaseClient::GetItemKind(const tCountedHandle& item, int32_t* kind) {
    const int32_t result = MapDatabase().GetItemKind(item, kind);
    // Replaces whatever the failed call may have left in the output, so the caller finds 0 rather
    // than a stale kind.
    if (result != 0) *kind = 0;
    return result;
}

int32_t tMapDatabaseClient::GetItemDetails(const tCountedHandle& item, tMapObjectInfo* details) {
    const int32_t result = MapDatabase().GetItemDetails(item, details);
    if (result != 0) {
        details->name = tString();
        details->northing = 0;
        details->easting = 0;
        details->kindCode = 0;
        // -1 is the record's own mark for no symbol; 0 here could be taken for a real index.
        details->definitionIndex = -1;
        details->city = tString();
        details->county = tString();
        details->state = tString();
        details->country = tString();
    }
    return result;
}

int32_t tMapDatabaseClient::GetItemText1(const tCountedHandle& item, tString* text) {
    const int32_t result = MapDatabase().GetItemText1(item, text);
    if (result != 0) *text = tString();
    return result;
}

int32_t tMapDatabaseClient::GetItemText2(const tCountedHandle& item, tString* text) {
    const int32_t result = MapDatabase().GetItemText2(item, text);
    if (result != 0) *text = tString();
    return result;
}

int32_t tMapDatabaseClient::SetMarkedItems(int16_t count, const tRefArray<tCountedHandle>& items) {
    MapDatabase().SetMarkedItems(count, items);
    return 0;
}

int32_t tMapDatabaseClient::CountCardMaps(bool poi, int32_t* count) {
    return MapDatabase().CountCardMaps(poi, count);
}

int32_t tMapDatabaseClient::GetCount(int16_t* count) {
    const int32_t result = MapDatabase().GetMapCount(count);
    if (result != 0) *count = 0;
    return result;
}

int32_t tMapDatabaseClient::GetRegionCount(int16_t mapIndex, int32_t* count) {
    const int32_t result = MapDatabase().GetRegionCount(mapIndex, count);
    if (result != 0) *count = 0;
    return result;
}

int32_t tMapDatabaseClient::GetRegionInfo(int16_t mapIndex, int32_t entryIndex, uint8_t* flags,
                                          uint8_t* level, bool* overlay, tMercatorPoint* first,
                                          tMercatorPoint* second, int16_t* resolution) {
    const int32_t result = MapDatabase().GetRegionInfo(mapIndex, entryIndex, flags, level,
                                                       overlay, first, second, resolution);
    // The six outputs are reset together, so a failure cannot leave a mix of old and new region
    // data.
    if (result != 0) {
        *flags = 0;
        *level = 0;
        *overlay = false;
        *first = tMercatorPoint();
        *second = tMercatorPoint();
        *resolution = 0;
    }
    return result;
}

// Returns the outcome of the posting alone: 0 says that the command was handed over, not that the
// Database task has carried it out.
int32_t tMapDatabaseClient::_Post(int16_t id) {
    tRefPtr<tMessage> message = MakeRef<tDatabaseCommand>(id);
    // A message that could not be created is reported as a mailbox error, so callers have one kind
    // of failure to handle.
    if (!message) return kMailboxFull;
    return tMailbox::Post(&mServerMailbox, &message, kTimeout);
}

int32_t tMapDatabaseClient::PostRescanMaps() { return _Post(kRescanMapsMessage); }

int32_t tMapDatabaseClient::PostCategoriesChanged() { return _Post(kCategoriesChangedMessage); }

int32_t tMapDatabaseClient::HasFlaggedFeatureMap(bool* flagged) {
    // The catalogue answers with a byte, and the caller gets true only if the call succeeded and
    // the byte is not zero: result 0 with byte 2 gives true, an error with byte 1 gives false.
    uint8_t flag = 0;
    const int32_t result = MapDatabase().HasFlaggedFeatureMap(&flag);
    *flagged = result == 0 && flag != 0;
    return result;
}

int32_t tMapDatabaseClient::Subscribe(uint16_t key, const tMailboxAddress& address) {
    MapDatabase().Subscribe(key, address);
    return 0;
}

int32_t tMapDatabaseClient::QueryChartAt(const tMercatorPoint& point, double metresPerPixel,
                                         double threshold, int32_t step, bool* found,
                                         double* answer) {
    *found = false;
    *answer = 0.0;
    tRefPtr<tChartQueryMessage> request = MakeRef<tChartQueryMessage>();
    if (!request) return kMailboxFull;
    request->mPoint = point;
    request->mMetresPerPixel = metresPerPixel;
    request->mThreshold = threshold;
    request->mStep = step;
    tRefPtr<tMessage> message;
    int32_t result = Call(request, kChartQueryReply, &message, kTimeout);
    // The cast gives null both for a missing message and for one of another type, so the next line
    // covers the two cases with one test.
    const auto* reply = dynamic_cast<const tChartQueryReplyMessage*>(message.Get());
    // An error from Call is kept; only after a successful exchange does the server's own result
    // count. If Call gives 0 and the reply carries mResult 5, the caller gets 5 and found stays
    // false.
    if (result == 0) result = reply ? reply->mResult : kMailboxReplyMismatch;
    // A result of 0 implies a reply of the right type, so the pointer can be used here. Success
    // and found are separate: a query may succeed and still find no chart.
    if (result == 0) {
        *found = reply->mFound != 0;
        *answer = reply->mMetresPerPixel;
    }
    return result;
}

// Both information requests share this exchange. Their replies have the same class, so the cast
// below cannot tell a station reply from an object reply; the caller must pair the ids correctly,
// 10009 with 10 and 10010 with 11.
int32_t tMapDatabaseClient::_ChartInfo(int16_t requestId, int16_t replyId,
                                       const tCountedHandle& item, tStationInfo* info) {
    // Cleared before the first return, so every failure path leaves an empty record.
    info->Clear();
    tRefPtr<tChartInfoMessage> request = MakeRef<tChartInfoMessage>(requestId);
    if (!request) return kMailboxFull;
    request->mItem = item;
    tRefPtr<tMessage> reply;
    int32_t result = Call(request, replyId, &reply, kTimeout);
    const auto* answer = dynamic_cast<const tChartInfoReplyMessage*>(reply.Get());
    if (result == 0) result = answer ? answer->mResult : kMailboxReplyMismatch;
    if (result == 0) *info = answer->mInfo;
    return result;
}

int32_t tMapDatabaseClient::GetChartStationInfo(const tCountedHandle& item, tStationInfo* info) {
    return _ChartInfo(kChartStationRequest, kChartStationReply, item, info);
}

// Can use the same helper because tObjectInfo is an alias of tStationInfo.
int32_t tMapDatabaseClient::GetChartPointObjects(const tCountedHandle& item, tObjectInfo* info) {
    return _ChartInfo(kChartObjectsRequest, kChartObjectsReply, item, info);
}

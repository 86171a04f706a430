/*
 * Answers which map object lies at a point of a map view, and looks up a named feature near a
 * position. ObjectInfoAt wraps PickObjectInfo in a posted reply; PickObjectInfo sets up a draw job
 * for the view and runs the pick held in gPick on it. FindNamedItemNear uses a job of the same
 * type but hands its result straight back, without a view or a message.
 */
#include "search/objects/ObjectInfo.h"

#include <atomic>

#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/tasks/KernelMutex.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/catalogue/MapListReadGuard.h"
#include "map/search/MapSearchHooks.h"
#include "search/messages/DataSearchReplies.h"
#include "search/stored/ScreenHit.h"
#include "search/stored/StoredQuerySettings.h"

namespace {

void _JobPick(tMapDrawJob& job, const tMercatorPoint& world, const tPoint16& screenPoint,
              uint16_t radius, uint16_t secondRadius, tObjectInfoAnswer* answer) {
    job.GetObjectInfoAt(world, screenPoint, static_cast<int16_t>(radius),
                        static_cast<int16_t>(secondRadius), &answer->mFound, &answer->mItem,
                        &answer->mTexts[0], &answer->mTexts[1], &answer->mTexts[2], &answer->mKind,
                        &answer->mValue);
}

std::atomic<tObjectInfoPick> gPick{_JobPick};

}  // namespace

// Null is swapped for _JobPick before the store, so gPick always holds a callable pick and
// PickObjectInfo calls it unchecked.
void SetObjectInfoPick(tObjectInfoPick pick) { gPick = pick ? pick : _JobPick; }

tObjectInfoAnswer PickObjectInfo(const tMailboxAddress& requester, uint16_t viewSlot,
                                 const tMercatorPoint& worldPoint, const tMapViewBytes& view,
                                 const tPoint16& screenPoint, uint16_t radius,
                                 uint16_t secondRadius) {
    // A cancel left over from an earlier query would end this pick early, so the flag is cleared
    // first.
    MapQueryCancelled() = 0;
    tObjectInfoAnswer answer;
    if (viewSlot >= tMapDatabase::kViews) return answer;
    tRefPtr<tMapDrawJob> job = MakeRef<tMapDrawJob>();
    if (!job) return answer;
    job->mView = MapViewFromBytes(view);
    job->mReplyAddress = requester;
    job->mViewIndex = static_cast<int16_t>(viewSlot);
    job->mLanguage = StoredQuerySettings().Language();
    tMapDatabase& database = MapDatabase();
    tRefArray<tCountedHandle> marked;
    const int16_t count = database.MarkedItems(&marked);
    job->SelectMarkedItems(count, marked);
    // The slot check above keeps this index in range. The lock is taken once the job is ready and
    // held until the function returns, so it covers the whole pick.
    tMutexLock lock(*database.ViewMutexes()[viewSlot]);
    gPick.load()(*job, worldPoint, screenPoint, radius, secondRadius, &answer);
    return answer;
}

void ObjectInfoAt(uint16_t sequence, const tMailboxAddress& requester, uint16_t viewSlot,
                  const tMercatorPoint& worldPoint, const tMapViewBytes& view,
                  const tPoint16& screenPoint, uint16_t radius, uint16_t secondRadius,
                  tReplyTo replyTo) {
    tRefPtr<tObjectInfoReply> reply = MakeRef<tObjectInfoReply>();
    if (!reply) return;
    reply->mNumber = sequence;
    // A bad slot or a failed job allocation yields the default answer, which is still posted, with
    // mFound 0 and kind 1000.
    const tObjectInfoAnswer answer =
        PickObjectInfo(requester, viewSlot, worldPoint, view, screenPoint, radius, secondRadius);
    reply->mFlag = answer.mFound;
    reply->mItem = answer.mItem;
    for (int32_t i = 0; i < 3; ++i) reply->mTexts[i] = answer.mTexts[i];
    reply->mKind = answer.mKind;
    reply->mValue = answer.mValue;
    tRefPtr<tMessage> posted(reply);
    tMailbox::Post(&replyTo, &posted, kPostTimeout);
}

int32_t FindNamedItemNear(int32_t northing, int32_t easting, const tString& name,
                          tCountedHandle* item) {
    *item = tCountedHandle();
    tRefPtr<tMapDrawJob> job = MakeRef<tMapDrawJob>();
    if (!job) return 1;
    job->mLanguage = StoredQuerySettings().Language();
    uint8_t found = 0;
    {
        tMapListReadGuard section;
        job->FindNamedNear(tMercatorPoint(northing, easting), name, &found, item);
    }
    // Drops whatever the search may have left in item, so that a result of 1 comes with an empty
    // handle.
    if (!found) *item = tCountedHandle();
    return found ? 0 : 1;
}

/*
 * Translates the link interface's generic requests into calls on tDataSearchClient. The two Post
 * methods pick the client call by request id and pass on the query fields that this call needs,
 * with the reply address; the cancels and the two synchronous lookups go straight to the client.
 * The class keeps no state of its own, as each call builds a fresh client. Separately, the hook
 * registration hands the map library the label cache functions and the cancel of all searches.
 */
#include "search/links/DataSearchLinksSearch.h"

#include <algorithm>

#include "map/search/MapSearchHooks.h"
#include "search/categories/DetailItemTexts.h"
#include "search/client/DataSearchClient.h"
#include "search/indexes/MapLabelCache.h"
#include "search/messages/DataSearchRequests.h"
#include "search/records/CountedResult.h"
#include "search/server/SearchCancelState.h"

namespace {

// Keeps the 16 bits of the number and only changes the type: -1 becomes 65535. The tide and
// current cancels convert the same way, so a cancel carries the same value as its request.
uint16_t _Sequence(int16_t number) { return static_cast<uint16_t>(number); }

}  // namespace

void tDataSearchLinksSearch::PostMapQuery(int16_t requestId, int16_t number, const tMapQuery& q,
                                          const tMailboxAddress& replyTo) {
    tDataSearchClient client;
    const uint16_t sequence = _Sequence(number);
    switch (requestId) {
        // Of the four map queries, only this one uses the screen point and the second radius.
        case kObjectInfoRequestId:
            client.RequestObjectInfo(sequence, q.mRequester, q.mViewSlot, q.mWorldPoint, q.mView,
                                     q.mScreenPoint, q.mRadius, q.mSecondRadius, replyTo);
            break;
        case kMapWaypointsRequestId:
            client.RequestMapWaypointsAndRoutes(sequence, q.mRequester, q.mViewSlot, q.mWorldPoint,
                                                q.mView, q.mRadius, replyTo);
            break;
        case kMapIconsRequestId:
            client.RequestMapIcons(sequence, q.mRequester, q.mViewSlot, q.mWorldPoint, q.mView,
                                   q.mRadius, replyTo);
            break;
        case kMapTrailsRequestId:
            client.RequestMapTrails(sequence, q.mRequester, q.mViewSlot, q.mWorldPoint, q.mView,
                                    q.mRadius, replyTo);
            break;
        // An unknown id is dropped silently: nothing is posted, so the caller gets no error and
        // should expect no reply.
        default:
            break;
    }
}

void tDataSearchLinksSearch::PostSearch(int16_t requestId, int16_t number, const tSearchQuery& q,
                                        const tMailboxAddress& replyTo) {
    tDataSearchClient client;
    const uint16_t sequence = _Sequence(number);
    switch (requestId) {
        case kRouteSummaryRequestId:
            client.RequestRouteSummary(sequence, q.mRouteIndex, replyTo);
            break;
        // Leg distance passes mFirstWord where its neighbours pass the sequence, so number has no
        // effect on this request.
        case kLegDistanceRequestId:
            client.RequestLegDistance(q.mFirstWord, q.mRouteIndex, q.mPointIndex, replyTo);
            break;
        // The four user-data requests carry neither number nor mRequestNumber; only the reply
        // address ties the answer to its asker.
        case kSaveUserDataRequestId:
            client.SaveUserData(q.mSections, q.mDevice, q.mCreationValue, replyTo);
            break;
        case kLoadUserDataRequestId:
            client.LoadUserData(q.mSections, q.mDevice, replyTo);
            break;
        case kSaveUserDataFileRequestId:
            client.SaveUserDataFile(q.mSections, q.mDevice, q.mFileName, q.mCreationValue, replyTo);
            break;
        case kLoadUserDataFileRequestId:
            client.LoadUserDataFile(q.mSections, q.mDevice, q.mFileName, replyTo);
            break;
        case kTrailRouteRequestId:
            client.CreateRouteFromTrail(sequence, q.mTrailIndex, replyTo);
            break;
        case kNearestWaypointsRequestId:
            client.FindNearestWaypoints(sequence, q.mPosition, q.mLimit, replyTo);
            break;
        // The two nearest searches carry two numbers, mRequestNumber first and then the sequence.
        // Keep the order, since swapped integers could still compile.
        case kNearestRequestId:
            client.FindNearest(q.mRequestNumber, sequence, q.mListIndex, q.mCategory,
                               q.mSubcategory, q.mSubcategoryGiven, q.mNameFilter, q.mExactName,
                               q.mPosition, q.mLimit, replyTo);
            break;
        // Unlike the plain nearest search, the text search takes a radius and no exact-name flag.
        case kNearestByTextRequestId:
            client.FindNearestByText(q.mRequestNumber, sequence, q.mListIndex, q.mCategory,
                                     q.mSubcategory, q.mSubcategoryGiven, q.mNameFilter,
                                     q.mPosition, q.mLimit, q.mRadius, replyTo);
            break;
        case kIntersectionsRequestId:
            client.FindIntersections(sequence, q.mFirstStreet, q.mSecondStreet, q.mStreetQuery,
                                     replyTo);
            break;
        case kStreetsRequestId:
            client.FindStreets(sequence, q.mStreet, q.mStreetQuery, replyTo);
            break;
        case kAddressRequestId:
            client.FindAddress(sequence, q.mHouseNumber, q.mStreet, q.mPlace, replyTo);
            break;
        case kHighwayExitsRequestId:
            client.FindHighwayExits(sequence, q.mExit, replyTo);
            break;
        case kExitDetailsRequestId:
            client.GetExitDetails(sequence, q.mItem, replyTo);
            break;
        // In the tide and current requests the sequence comes after the time span, not first. It
        // is the number that the matching cancel must name.
        case kTideStationRequestId:
            client.RequestTideStation(q.mItem, q.mStartTime, q.mSpan, sequence, replyTo);
            break;
        case kCurrentStationRequestId:
            client.RequestCurrentStation(q.mItem, q.mStartTime, q.mSpan, sequence, replyTo);
            break;
        default:
            break;
    }
}

void tDataSearchLinksSearch::LoadUserDataFromStream(const tMailboxAddress& replyTo,
                                                    tByteBlock block) {
    tDataSearchClient().LoadUserDataFromStream(block, replyTo);
}

void tDataSearchLinksSearch::SaveUserDataToStream(const tMailboxAddress& replyTo,
                                                  tByteBlock block) {
    tDataSearchClient().SaveUserDataToStream(block, replyTo);
}

// The search is identified by the query's mRequestNumber; number is ignored, and CancelNameSearch
// accordingly takes no number.
void tDataSearchLinksSearch::StartNameSearch(int16_t /*number*/, const tSearchQuery& q,
                                             const tMailboxAddress& replyTo) {
    tDataSearchClient().StartNameSearch(q.mRequestNumber, q.mListIndex, q.mCategory, q.mSubcategory,
                                        q.mSubcategoryGiven, q.mNameFilter, q.mPageSize,
                                        q.mRowsAbove, replyTo);
}

void tDataSearchLinksSearch::CancelNameSearch() { tDataSearchClient().CancelNameSearch(); }

void tDataSearchLinksSearch::CancelNearest() { tDataSearchClient().CancelNearest(); }

void tDataSearchLinksSearch::CancelMapQueries() { tDataSearchClient().CancelMapQueries(); }

void tDataSearchLinksSearch::CancelTideRequest(int16_t number) {
    tDataSearchClient().CancelTideRequest(static_cast<uint16_t>(number));
}

void tDataSearchLinksSearch::CancelCurrentRequest(int16_t number) {
    tDataSearchClient().CancelCurrentRequest(static_cast<uint16_t>(number));
}

// Despite its name this returns no waypoint: it counts the routes that hold it. Any non-zero
// client result becomes kRouteCountUnknown, and count is written by the client alone, so check the
// result before using it.
int32_t tDataSearchLinksSearch::GetWaypointByIndex(int16_t waypointIndex, int16_t* count) {
    return tDataSearchClient().CountRoutesWithWaypoint(waypointIndex, count) == 0
               ? kRouteCountOk
               : kRouteCountUnknown;
}

int32_t tDataSearchLinksSearch::FindMapItemsAt(int32_t x, int32_t y, const tString& name,
                                               tCountedHandle* item) {
    // The search fills a local handle, so item is overwritten on every path and is left empty
    // after a failure. The point is built with y first, the reverse of this method's parameters.
    tCountedHandle found;
    const int32_t result =
        tDataSearchClient().FindNamedItemNear(tMercatorPoint(y, x), name, &found);
    *item = result == 0 ? found : tCountedHandle();
    // A successful search that found nothing also returns 1, so 0 guarantees that item holds an
    // object.
    return result == 0 && item->Object() ? 0 : 1;
}

// The result arrives as a plain tObject, so the cast checks its real type first; a reply of
// another kind gives false and leaves points untouched.
bool ReadRouteFromTrailPoints(const tObject& result, std::vector<tMercatorPoint>* points) {
    const auto* list = dynamic_cast<const tCountedResult<tTrailPointList>*>(&result);
    if (!list) return false;
    // Takes the smaller of the stated count and the array's size, so no read passes the array's
    // end: a count of 10 over 8 items gives 8 points.
    const int32_t count = std::min<int32_t>(list->mValue.mCount, list->mValue.mItems.Count());
    // An empty or missing trail answers no points: there is no route to make and follow.
    if (count <= 0) return false;
    // Points are appended and the vector is not cleared, so a caller that wants only this trail
    // must pass it empty.
    for (int32_t i = 0; i < count; ++i) points->push_back(list->mValue.mItems[i]);
    return true;
}

void RegisterDataSearchMapHooks() {
    // Static because only the table's address is handed over; it must stay valid after this
    // function returns.
    static tMapSearchHooks hooks;
    hooks.getMapLabelText = CachedMapLabelText;
    hooks.readMapLabelRecord = ReadLabelRecordTexts;
    hooks.clearMapLabelCache = EmptyMapLabelCache;
    hooks.cancelAllSearches = CancelAllSearchState;
    SetMapSearchHooks(&hooks);
}

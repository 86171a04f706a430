/*
 * Turns calls on the data search client into work for the data search server, along two main
 * paths. Searches and user data transfers are packed into a message and posted to the server's
 * mailbox; the call hands back no result, and the answer goes to the reply address carried in the
 * message. Index lookups, paging and exit queries instead call straight through the DataSearchWork
 * table and return its result code, where 0 means success. Apart from RunNameSearch, those direct
 * calls reset their outputs when the code is not 0, so callers never see half-written values.
 * Cancels bypass the mailbox and change shared cancel state at once, which lets them reach a
 * search already under way.
 */
#include "search/client/DataSearchClient.h"

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "search/messages/DataSearchRequests.h"
#include "search/server/DataSearchWork.h"
#include "search/server/SearchCancelState.h"

namespace {

// Fills the fields that the waypoint, icon and trail requests have in common. It is a template
// because it relies only on the member names, so a type used for T must have all seven under
// exactly these names. The pointer is dereferenced unchecked: callers test the allocation first.
template <class T>
void _FillMapPoint(T* request, uint16_t sequence, const tMailboxAddress& requester,
                   uint16_t viewSlot, const tMercatorPoint& worldPoint, const tMapViewBytes& view,
                   uint16_t radius, const tMailboxAddress& replyTo) {
    request->mSequence = sequence;
    // The requester and the reply address are separate fields, and nothing here requires them to
    // be equal.
    request->mRequester = requester;
    request->mViewSlot = viewSlot;
    request->mWorldPoint = worldPoint;
    request->mView = view;
    request->mRadius = radius;
    request->mReplyTo = replyTo;
}

}  // namespace

// The address argument has no effect here; the proxy is tied to its server by kDataSearchId alone.
tDataSearchClient::tDataSearchClient(const tMailboxAddress*) : tServerProxy(kDataSearchId) {}

// The single exit for every posted request. It takes the base message type, so any request
// reference converts on the way in, and it accepts null so that callers need no failure branch of
// their own. Nothing is reported back: a caller whose request could not be allocated simply gets
// no reply, and must not wait for one without a limit.
void tDataSearchClient::_Post(tRefPtr<tMessage> request) {
    if (!request) return;  // the heap is exhausted: nothing is posted
    // The mailbox is given the address of this function's own reference, so whatever it does to
    // that pointer leaves the caller's reference alone.
    tMailbox::Post(&mServerMailbox, &request, kPostTimeout);
}

// ---- Posted requests ---------------------------------------------------------------------

void tDataSearchClient::RequestObjectInfo(uint16_t sequence, const tMailboxAddress& requester,
                                          uint16_t viewSlot, const tMercatorPoint& worldPoint,
                                          const tMapViewBytes& view, const tPoint16& screenPoint,
                                          uint16_t radius, uint16_t secondRadius,
                                          const tMailboxAddress& replyTo) {
    tRefPtr<tObjectInfoRequest> request = MakeRef<tObjectInfoRequest>();
    // MakeRef yields null when memory runs out. The test guards only the field writes; _Post is
    // still called and drops the null. Every request below follows this pattern.
    if (request) {
        request->mSequence = sequence;
        request->mRequester = requester;
        request->mViewSlot = viewSlot;
        request->mWorldPoint = worldPoint;
        request->mView = view;
        // The screen point and the second radius are what set this request apart from the three
        // map point requests below, so it fills its fields itself instead of using _FillMapPoint.
        request->mScreenPoint = screenPoint;
        request->mRadius = radius;
        request->mSecondRadius = secondRadius;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

// Differs from the icon and trail requests only in the message type. That type is what tells the
// server which kind of object is wanted, so the three must not be merged without adding a field
// for it.
void tDataSearchClient::RequestMapWaypointsAndRoutes(uint16_t sequence,
                                                     const tMailboxAddress& requester,
                                                     uint16_t viewSlot,
                                                     const tMercatorPoint& worldPoint,
                                                     const tMapViewBytes& view, uint16_t radius,
                                                     const tMailboxAddress& replyTo) {
    tRefPtr<tMapWaypointsRequest> request = MakeRef<tMapWaypointsRequest>();
    if (request)
        _FillMapPoint(request.Get(), sequence, requester, viewSlot, worldPoint, view, radius,
                      replyTo);
    _Post(request);
}

void tDataSearchClient::RequestMapIcons(uint16_t sequence, const tMailboxAddress& requester,
                                        uint16_t viewSlot, const tMercatorPoint& worldPoint,
                                        const tMapViewBytes& view, uint16_t radius,
                                        const tMailboxAddress& replyTo) {
    tRefPtr<tMapIconsRequest> request = MakeRef<tMapIconsRequest>();
    if (request)
        _FillMapPoint(request.Get(), sequence, requester, viewSlot, worldPoint, view, radius,
                      replyTo);
    _Post(request);
}

void tDataSearchClient::RequestMapTrails(uint16_t sequence, const tMailboxAddress& requester,
                                         uint16_t viewSlot, const tMercatorPoint& worldPoint,
                                         const tMapViewBytes& view, uint16_t radius,
                                         const tMailboxAddress& replyTo) {
    tRefPtr<tMapTrailsRequest> request = MakeRef<tMapTrailsRequest>();
    if (request)
        _FillMapPoint(request.Get(), sequence, requester, viewSlot, worldPoint, view, radius,
                      replyTo);
    _Post(request);
}

// Carries only the route index, not the route, so the index is looked up when the server handles
// the message. A route list changed in between can make it name another route.
void tDataSearchClient::RequestRouteSummary(uint16_t sequence, uint16_t route,
                                            const tMailboxAddress& replyTo) {
    tRefPtr<tRouteSummaryRequest> request = MakeRef<tRouteSummaryRequest>();
    if (request) {
        request->mSequence = sequence;
        request->mRouteIndex = route;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

// There is no sequence here: firstWord goes into mFirstWord unchanged, with no check or
// interpretation on this side. Route and point are indices and are not range-checked either.
void tDataSearchClient::RequestLegDistance(uint16_t firstWord, uint16_t route, uint16_t point,
                                           const tMailboxAddress& replyTo) {
    tRefPtr<tLegDistanceRequest> request = MakeRef<tLegDistanceRequest>();
    if (request) {
        request->mFirstWord = firstWord;
        request->mRouteIndex = route;
        request->mPointIndex = point;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

// The save and load requests carry no sequence number, unlike the searches. A caller with several
// outstanding must tell the answers apart in some other way, for example by giving each its own
// reply address.
void tDataSearchClient::SaveUserData(uint16_t sections, uint16_t device, int32_t creationValue,
                                     const tMailboxAddress& replyTo) {
    tRefPtr<tSaveUserDataRequest> request = MakeRef<tSaveUserDataRequest>();
    if (request) {
        request->mSections = sections;
        request->mDevice = device;
        request->mCreationValue = creationValue;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

// Mirrors SaveUserData without the creation value, which only the saving requests carry.
void tDataSearchClient::LoadUserData(uint16_t sections, uint16_t device,
                                     const tMailboxAddress& replyTo) {
    tRefPtr<tLoadUserDataRequest> request = MakeRef<tLoadUserDataRequest>();
    if (request) {
        request->mSections = sections;
        request->mDevice = device;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

// Adds a file name to the fields of SaveUserData. It is a message type of its own, so the server
// can tell the two apart without testing whether a name is present.
void tDataSearchClient::SaveUserDataFile(uint16_t sections, uint16_t device,
                                         const tString& fileName, int32_t creationValue,
                                         const tMailboxAddress& replyTo) {
    tRefPtr<tSaveUserDataFileRequest> request = MakeRef<tSaveUserDataFileRequest>();
    if (request) {
        request->mSections = sections;
        request->mDevice = device;
        request->mFileName = fileName;
        request->mCreationValue = creationValue;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

void tDataSearchClient::LoadUserDataFile(uint16_t sections, uint16_t device,
                                         const tString& fileName, const tMailboxAddress& replyTo) {
    tRefPtr<tLoadUserDataFileRequest> request = MakeRef<tLoadUserDataFileRequest>();
    if (request) {
        request->mSections = sections;
        request->mDevice = device;
        request->mFileName = fileName;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

// Works on a memory block, despite the name. The call may return before the server has touched the
// block, so the caller must wait for the reply before relying on its contents.
void tDataSearchClient::SaveUserDataToStream(const tByteBlock& block,
                                             const tMailboxAddress& replyTo) {
    tRefPtr<tSaveUserDataToBlockRequest> request = MakeRef<tSaveUserDataToBlockRequest>();
    if (request) {
        request->mBlock = block;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

// The counterpart of SaveUserDataToStream. The block is read when the server handles the message,
// which may be after this call has returned, so its contents should stay unchanged until the reply
// comes.
void tDataSearchClient::LoadUserDataFromStream(const tByteBlock& block,
                                               const tMailboxAddress& replyTo) {
    tRefPtr<tLoadUserDataFromBlockRequest> request = MakeRef<tLoadUserDataFromBlockRequest>();
    if (request) {
        request->mBlock = block;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

void tDataSearchClient::CreateRouteFromTrail(uint16_t sequence, uint16_t trail,
                                             const tMailboxAddress& replyTo) {
    tRefPtr<tTrailRouteRequest> request = MakeRef<tTrailRouteRequest>();
    if (request) {
        request->mSequence = sequence;
        request->mTrailIndex = trail;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

// Takes a tPosition, not the Mercator point used by the map requests, so a caller holding a map
// point has to convert it first.
void tDataSearchClient::FindNearestWaypoints(uint16_t sequence, const tPosition& position,
                                             uint16_t maxCount, const tMailboxAddress& replyTo) {
    tRefPtr<tNearestWaypointsRequest> request = MakeRef<tNearestWaypointsRequest>();
    if (request) {
        request->mSequence = sequence;
        request->mPosition = position;
        request->mMaxCount = maxCount;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

// The fields line up with the parameters of SearchNearest: listIndex is its subList, name its name
// and position its centre. One request can bring several replies, partial lists first and then one
// with the final flag. Each carries the sequence as its number and replaces the previous list
// instead of adding to it.
void tDataSearchClient::FindNearest(int32_t requestNumber, uint16_t sequence, int32_t listIndex,
                                    const tString& category, const tString& subcategory,
                                    bool subcategoryGiven, const tString& name, bool exactName,
                                    const tPosition& position, uint16_t limit,
                                    const tMailboxAddress& replyTo) {
    tRefPtr<tNearestRequest> request = MakeRef<tNearestRequest>();
    if (request) {
        request->mRequestNumber = requestNumber;
        request->mSequence = sequence;
        request->mListIndex = listIndex;
        request->mCategory = category;
        request->mSubcategory = subcategory;
        // The subcategory and its flag must travel together, as SearchNearest hands both to the
        // match of each category list.
        request->mSubcategoryGiven = subcategoryGiven;
        request->mNameFilter = name;
        // An exact name narrows each sorted list to the entries equal to it and also raises the
        // size up to which lists are walked directly. With 600 entries left in the largest list,
        // an exact search walks at once (600 is not above 1000), while an inexact one searches
        // spatially first (600 is above 200).
        request->mExactName = exactName;
        request->mCentre = position;
        // SearchNearest caps the limit at 32767, so 40000 asks for 32767 items. A limit of 0
        // searches nothing, but still brings one empty final reply unless the search is cancelled.
        request->mLimit = limit;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

// The spatial-only variant of FindNearest. Instead of an exact-name flag it carries a radius, and
// it never falls back to walking the category lists, so it may end with fewer items than the
// limit.
void tDataSearchClient::FindNearestByText(int32_t requestNumber, uint16_t sequence,
                                          int32_t listIndex, const tString& category,
                                          const tString& subcategory, bool subcategoryGiven,
                                          const tString& text, const tPosition& position,
                                          uint16_t limit, int32_t radius,
                                          const tMailboxAddress& replyTo) {
    tRefPtr<tNearestByTextRequest> request = MakeRef<tNearestByTextRequest>();
    if (request) {
        request->mRequestNumber = requestNumber;
        request->mSequence = sequence;
        request->mListIndex = listIndex;
        request->mCategory = category;
        request->mSubcategory = subcategory;
        request->mSubcategoryGiven = subcategoryGiven;
        // The text shares the field name used for the name in FindNearest but is matched
        // differently: SearchNearestByText upper-cases it and keeps items whose upper-cased name
        // contains it anywhere. Case therefore doesn't matter to the caller, and an empty text
        // lets every name through.
        request->mNameFilter = text;
        request->mCentre = position;
        request->mLimit = limit;
        // In nautical miles: it takes the place of the 868-mile radius that SearchNearest passes
        // to the same spatial search.
        request->mRadius = radius;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

// The two streets are plain strings here, whereas FindStreets and FindAddress take a tStreetName.
void tDataSearchClient::FindIntersections(uint16_t sequence, const tString& firstStreet,
                                          const tString& secondStreet, const tStreetQuery& query,
                                          const tMailboxAddress& replyTo) {
    tRefPtr<tIntersectionsRequest> request = MakeRef<tIntersectionsRequest>();
    if (request) {
        request->mSequence = sequence;
        request->mFirstStreet = firstStreet;
        request->mSecondStreet = secondStreet;
        request->mQuery = query;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

void tDataSearchClient::FindStreets(uint16_t sequence, const tStreetName& street,
                                    const tStreetQuery& query, const tMailboxAddress& replyTo) {
    tRefPtr<tStreetsRequest> request = MakeRef<tStreetsRequest>();
    if (request) {
        request->mSequence = sequence;
        request->mStreet = street;
        request->mQuery = query;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

// Narrows by a single place name where FindStreets and FindIntersections carry a whole
// tStreetQuery. The house number is passed on without a range check.
void tDataSearchClient::FindAddress(uint16_t sequence, int32_t houseNumber,
                                    const tStreetName& street, const tSearchName& place,
                                    const tMailboxAddress& replyTo) {
    tRefPtr<tAddressRequest> request = MakeRef<tAddressRequest>();
    if (request) {
        request->mSequence = sequence;
        request->mHouseNumber = houseNumber;
        request->mStreet = street;
        request->mPlace = place;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

void tDataSearchClient::FindHighwayExits(uint16_t sequence, const tExitKey& exit,
                                         const tMailboxAddress& replyTo) {
    tRefPtr<tHighwayExitsRequest> request = MakeRef<tHighwayExitsRequest>();
    if (request) {
        request->mSequence = sequence;
        request->mExit = exit;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

// Identifies the exit by an item handle, not by the tExitKey that FindHighwayExits takes, so the
// caller needs an item it already holds.
void tDataSearchClient::GetExitDetails(uint16_t sequence, const tCountedHandle& exitItem,
                                       const tMailboxAddress& replyTo) {
    tRefPtr<tExitDetailsRequest> request = MakeRef<tExitDetailsRequest>();
    if (request) {
        request->mSequence = sequence;
        request->mItem = exitItem;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

// Asks for a page of names around the text; RunNameSearch then scrolls from a page already
// received. It carries a request number but no sequence.
void tDataSearchClient::StartNameSearch(int32_t requestNumber, int32_t subList,
                                        const tString& category, const tString& subcategory,
                                        bool subcategoryGiven, const tString& text,
                                        uint16_t pageSize, uint16_t rowsAbove,
                                        const tMailboxAddress& replyTo) {
    tRefPtr<tNameSearchRequest> request = MakeRef<tNameSearchRequest>();
    if (request) {
        request->mRequestNumber = requestNumber;
        request->mSubList = subList;
        request->mCategory = category;
        request->mSubcategory = subcategory;
        request->mSubcategoryGiven = subcategoryGiven;
        request->mText = text;
        request->mPageSize = pageSize;
        request->mRowsAbove = rowsAbove;
        request->mReplyTo = replyTo;
    }
    _Post(request);
}

namespace {

// Builds a tide or current station request without posting it. T appears in no parameter, so it
// cannot be deduced and the caller has to name it. The result is null when the allocation fails,
// which _Post accepts.
template <class T>
tRefPtr<T> _StationRequest(const tCountedHandle& station, int32_t startTime, uint16_t span,
                           uint16_t requestNumber, const tMailboxAddress& replyTo) {
    tRefPtr<T> request = MakeRef<T>();
    if (request) {
        request->mStation = station;
        request->mStartTime = startTime;
        request->mSpan = span;
        request->mRequestNumber = requestNumber;
        request->mReplyTo = replyTo;
    }
    return request;
}

}  // namespace

// Keep the request number: CancelTideRequest takes it to say which request is to be dropped.
void tDataSearchClient::RequestTideStation(const tCountedHandle& station, int32_t startTime,
                                           uint16_t span, uint16_t requestNumber,
                                           const tMailboxAddress& replyTo) {
    _Post(_StationRequest<tTideStationRequest>(station, startTime, span, requestNumber, replyTo));
}

// Tide and current requests have separate cancel marks, so the same number may be in use for one
// of each without a cancel hitting both.
void tDataSearchClient::RequestCurrentStation(const tCountedHandle& station, int32_t startTime,
                                              uint16_t span, uint16_t requestNumber,
                                              const tMailboxAddress& replyTo) {
    _Post(
        _StationRequest<tCurrentStationRequest>(station, startTime, span, requestNumber, replyTo));
}

// ---- Cancels -----------------------------------------------------------------------------

void tDataSearchClient::CancelMapQueries() { CancelMapQueryState(); }

void tDataSearchClient::CancelNameSearch() { CancelNameSearchState(); }

// The nearest searches read their cancel flag only at certain checks, so a reply may still arrive
// after this returns. The list walk, for instance, checks before each round, finishes the round it
// is in, and sends its final list without another check after the last one. Receivers should
// compare the sequence and ignore late replies.
void tDataSearchClient::CancelNearest() { CancelNearestState(); }

void tDataSearchClient::CancelTideRequest(uint16_t requestNumber) {
    // The mark holds one number, not a set: cancelling 7 and then 9 leaves only 9 in it.
    TideCancelMark() = requestNumber;
}

// Works like CancelTideRequest, on the mark for current stations.
void tDataSearchClient::CancelCurrentRequest(uint16_t requestNumber) {
    CurrentCancelMark() = requestNumber;
}

// ---- Recent finds ------------------------------------------------------------------------

void tDataSearchClient::LoadRecentFinds(tRecentFindList* list) {
    tByteStream stream;
    // When the record cannot be read, the list keeps what the caller put in it and nothing signals
    // the failure. Pass a list that is already valid, such as an empty one.
    if (SettingsStore().ReadSettingsRecord(kRecentFindsRecord, 0, stream) != 0) return;
    list->ReadFrom(stream);
}

// Uses the same record and second argument as LoadRecentFinds. WriteTo and ReadFrom must agree on
// the layout, so a change to one needs the matching change in the other, and records already
// stored will still have the old layout.
void tDataSearchClient::SaveRecentFinds(const tRecentFindList& list) {
    tByteStream stream;
    list.WriteTo(stream);
    SettingsStore().WriteSettingsRecord(kRecentFindsRecord, 0, stream);
}

// ---- Synchronous operations --------------------------------------------------------------

int32_t tDataSearchClient::CountRoutesWithWaypoint(int16_t waypoint, int16_t* count) {
    // The work function counts into an unsigned 16-bit value, so a local takes it and the caller's
    // signed count is written once, after the result is known. The waypoint is reinterpreted the
    // same way: -1 would reach the work as 65535.
    uint16_t routes = 0;
    const int32_t result =
        DataSearchWork().countRoutesWithWaypoint(static_cast<uint16_t>(waypoint), &routes);
    *count = result == 0 ? static_cast<int16_t>(routes) : 0;
    return result;
}

int32_t tDataSearchClient::FindNamedItemNear(const tMercatorPoint& position, const tString& name,
                                             tCountedHandle* item) {
    // The point is passed as two integers, northing (mY) before easting (mX). Both are int32_t, so
    // the compiler would not notice if they were swapped.
    const int32_t result = DataSearchWork().findNamedItemNear(position.mY, position.mX, name, item);
    if (result != 0) *item = tCountedHandle();
    return result;
}

namespace {

// Takes the work function itself and calls it here, which is possible because all three counts
// share one signature. A failure gives 0, which looks the same as an empty index unless the caller
// checks the result.
int32_t _Count(tDataSearchWork::tCountWork work, int32_t* count) {
    const int32_t result = work(count);
    if (result != 0) *count = 0;
    return result;
}

// Takes the result of a call that has already run, since the lookups that use it have different
// parameters. The argument is evaluated before this body starts, so the work has finished with out
// by the time it may be reset.
int32_t _Reference(int32_t result, tIndexRef* out) {
    if (result != 0) *out = tIndexRef();
    return result;
}

// The inverse of finding an entry by row: it turns a map and entry pair into its position in the
// index. A failure gives 0, so only the result tells it from a genuine position 0.
int32_t _Position(tDataSearchWork::tPositionWork work, const tIndexRef& entry, int32_t* position) {
    const int32_t result = work(entry.mMap, entry.mEntry, position);
    if (result != 0) *position = 0;
    return result;
}

// Moves from one index entry to another, as directed by a character position. That position is cut
// to 16 bits, so it must fit: 70000 would arrive as 4464.
int32_t _Step(tDataSearchWork::tStepWork work, int32_t direction, const tIndexRef& from,
              int32_t characterPosition, tIndexRef* out) {
    // Any direction other than 0 becomes 1, so 1, 5 and -1 all step the same way. A caller wanting
    // the opposite way must pass 0, not a negative number.
    return _Reference(work(direction != 0 ? 1 : 0, from.mMap, from.mEntry,
                           static_cast<int16_t>(characterPosition), out),
                      out);
}

// Clears the rows, their count and the anchor row together after a failure, so that the three
// always agree and no rows of an earlier window stay on show. It is a template because street and
// highway windows use one list type and cities another; T only needs a Clear method.
template <class tList>
int32_t _Window(int32_t result, tList* list, int16_t* rowCount, int16_t* anchorRow) {
    if (result != 0) {
        list->Clear();
        *rowCount = 0;
        *anchorRow = 0;
    }
    return result;
}

}  // namespace

int32_t tDataSearchClient::CountStreetNames(int32_t* count) {
    return _Count(DataSearchWork().countStreetNames, count);
}

int32_t tDataSearchClient::FirstStreetName(tIndexRef* first) {
    return _Reference(DataSearchWork().firstStreetName(first), first);
}

int32_t tDataSearchClient::GetStreetNamePosition(const tIndexRef& entry, int32_t* position) {
    return _Position(DataSearchWork().getStreetNamePosition, entry, position);
}

int32_t tDataSearchClient::StepStreetName(int32_t direction, const tIndexRef& from,
                                          int32_t characterPosition, tIndexRef* out) {
    return _Step(DataSearchWork().stepStreetName, direction, from, characterPosition, out);
}

// Fetches a window of rows around the anchor entry. Both row numbers are narrowed to 16 bits, so
// they must not exceed 32767. On success anchorRow tells where the anchor landed, which the caller
// should use instead of assuming it equals rowsBefore.
int32_t tDataSearchClient::ListStreetNames(const tIndexRef& anchor, int32_t rows,
                                           int32_t rowsBefore, tNameIndexEntryList* list,
                                           int16_t* rowCount, int16_t* anchorRow) {
    return _Window(DataSearchWork().listStreetNames(
                       anchor.mMap, anchor.mEntry, static_cast<int16_t>(rows),
                       static_cast<int16_t>(rowsBefore), list, rowCount, anchorRow),
                   list, rowCount, anchorRow);
}

int32_t tDataSearchClient::LookupStreetName(const tStreetName& key, tIndexRef* out) {
    return _Reference(DataSearchWork().lookupStreetName(key, out), out);
}

int32_t tDataSearchClient::CountCities(int32_t* count) {
    return _Count(DataSearchWork().countCities, count);
}

int32_t tDataSearchClient::FirstCity(tIndexRef* first) {
    return _Reference(DataSearchWork().firstCity(first), first);
}

int32_t tDataSearchClient::GetCityPosition(const tIndexRef& entry, int32_t* position) {
    return _Position(DataSearchWork().getCityPosition, entry, position);
}

int32_t tDataSearchClient::StepCity(int32_t direction, const tIndexRef& from,
                                    int32_t characterPosition, tIndexRef* out) {
    return _Step(DataSearchWork().stepCity, direction, from, characterPosition, out);
}

int32_t tDataSearchClient::ListCities(const tIndexRef& anchor, int32_t rows, int32_t rowsBefore,
                                      tCityIndexEntryList* list, int16_t* rowCount,
                                      int16_t* anchorRow) {
    return _Window(
        DataSearchWork().listCities(anchor.mMap, anchor.mEntry, static_cast<int16_t>(rows),
                                    static_cast<int16_t>(rowsBefore), list, rowCount, anchorRow),
        list, rowCount, anchorRow);
}

// City keys are tSearchName, whereas the street and highway lookups take tStreetName.
int32_t tDataSearchClient::LookupCity(const tSearchName& key, tIndexRef* out) {
    return _Reference(DataSearchWork().lookupCity(key, out), out);
}

int32_t tDataSearchClient::CountHighways(int32_t* count) {
    return _Count(DataSearchWork().countHighways, count);
}

int32_t tDataSearchClient::FirstHighway(tIndexRef* first) {
    return _Reference(DataSearchWork().firstHighway(first), first);
}

int32_t tDataSearchClient::GetHighwayPosition(const tIndexRef& entry, int32_t* position) {
    return _Position(DataSearchWork().getHighwayPosition, entry, position);
}

int32_t tDataSearchClient::StepHighway(int32_t direction, const tIndexRef& from,
                                       int32_t characterPosition, tIndexRef* out) {
    return _Step(DataSearchWork().stepHighway, direction, from, characterPosition, out);
}

// Shares its entry list type with ListStreetNames, so one list object can serve both, but the
// entries belong to different indexes and their references must not be mixed.
int32_t tDataSearchClient::ListHighwayNames(const tIndexRef& anchor, int32_t rows,
                                            int32_t rowsBefore, tNameIndexEntryList* list,
                                            int16_t* rowCount, int16_t* anchorRow) {
    return _Window(DataSearchWork().listHighwayNames(
                       anchor.mMap, anchor.mEntry, static_cast<int16_t>(rows),
                       static_cast<int16_t>(rowsBefore), list, rowCount, anchorRow),
                   list, rowCount, anchorRow);
}

int32_t tDataSearchClient::LookupHighway(const tStreetName& key, tIndexRef* out) {
    return _Reference(DataSearchWork().lookupHighway(key, out), out);
}

// Takes the rows before and after the exit separately, where the name windows take a total and the
// rows before. It also has a third number to reset, exitTotal, so it does its own clearing instead
// of using _Window.
int32_t tDataSearchClient::ListExitsAround(const tExitKey& exit, int32_t rowsBefore,
                                           int32_t rowsAfter, tHighwayResultList* list,
                                           int16_t* referenceRow, int32_t* exitTotal) {
    const int32_t result = DataSearchWork().listExitsAround(exit, static_cast<int16_t>(rowsBefore),
                                                            static_cast<int16_t>(rowsAfter), list,
                                                            referenceRow, exitTotal);
    if (result != 0) {
        list->Clear();
        *referenceRow = 0;
        *exitTotal = 0;
    }
    return result;
}

// Returns the highway found at a point, not details of an exit; those come from GetExitDetails.
int32_t tDataSearchClient::GetHighwayExitInfo(const tMercatorPoint& point, tStreetName* highway) {
    const int32_t result = DataSearchWork().findHighwayAtPoint(point, highway);
    if (result != 0) highway->Clear();
    return result;
}

// Finds one exit, the next one, not a list. All five outputs are written through on failure, so
// none of the pointers may be null even when the caller has no use for a value.
int32_t tDataSearchClient::ListHighwayExits(const tMercatorPoint& position, uint8_t useDirection,
                                            double heading, const tStreetName& highway,
                                            tExitKey* exit, tString* numberText,
                                            tString* secondText, tString* mileText,
                                            uint8_t* behind) {
    const int32_t result = DataSearchWork().findNextExit(
        position, useDirection, heading, highway, exit, numberText, secondText, mileText, behind);
    if (result != 0) {
        *exit = tExitKey();
        *numberText = tString();
        *secondText = tString();
        *mileText = tString();
        *behind = 0;
    }
    return result;
}

int32_t tDataSearchClient::RunNameSearch(int32_t subList, const tString& category,
                                         const tString& subcategory, bool subcategoryGiven,
                                         const tNameSearchResult& current, int16_t step,
                                         tNameSearchResult* page, int16_t* moved) {
    // The one direct call that resets nothing on failure: page and moved then hold whatever the
    // work left in them, so check the result before reading either.
    return DataSearchWork().scrollNameList(subList, category, subcategory, subcategoryGiven,
                                           current, step, page, moved);
}

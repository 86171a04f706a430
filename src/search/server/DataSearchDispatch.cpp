/*
 * Turns a DataSearch message into a call of a work operation. DispatchDataSearchMessage checks the
 * family, DataSearchHandler finds the handler by message id, and the handler casts the message to
 * its request type and passes the fields to the table that DataSearchWork returns at that moment.
 * Nothing comes back to the dispatcher; the reply address travels with the call. The handlers keep
 * no state, and kHandlerRows is the place where an id is tied to a request type and an operation.
 */
#include "search/server/DataSearchDispatch.h"

#include <array>

#include "kernel/servers/ServerIds.h"
#include "search/messages/DataSearchRequests.h"
#include "search/server/DataSearchWork.h"

namespace {

// The file name of requests 14 and 19.
constexpr const char* kDefaultUserDataFile = "Data.usr";

// The cast is unchecked: the message has to be a T already. That rests on its id and the matching
// row in kHandlerRows; a row that pairs an id with the wrong handler would read the fields of
// another type.
template <class T>
const T& _As(const tMessage& message) {
    return static_cast<const T&>(message);
}

void _ObjectInfo(const tMessage& message) {
    const auto& r = _As<tObjectInfoRequest>(message);
    DataSearchWork().objectInfoAt(r.mSequence, r.mRequester, r.mViewSlot, r.mWorldPoint, r.mView,
                                  r.mScreenPoint, r.mRadius, r.mSecondRadius, r.mReplyTo);
}

// The operation is a template argument, so each use in kHandlerRows makes a separate plain
// function that fits tDataSearchHandler. The member pointer is resolved against the work table at
// call time, so a replaced table takes effect here too.
template <tDataSearchWork::tMapPointWork tDataSearchWork::*work>
void _MapPoint(const tMessage& message) {
    const auto& r = _As<tMapPointRequest>(message);
    (DataSearchWork().*work)(r.mSequence, r.mRequester, r.mViewSlot, r.mWorldPoint, r.mView,
                             r.mRadius, r.mReplyTo);
}

void _RouteSummary(const tMessage& message) {
    const auto& r = _As<tRouteSummaryRequest>(message);
    DataSearchWork().computeRouteLength(r.mSequence, r.mRouteIndex, r.mReplyTo);
}

void _LegDistance(const tMessage& message) {
    const auto& r = _As<tLegDistanceRequest>(message);
    // mFirstWord goes where _RouteSummary passes the sequence.
    DataSearchWork().computeLegLength(r.mFirstWord, r.mRouteIndex, r.mPointIndex, r.mReplyTo);
}

void _SaveDefaultUserData(const tMessage& message) {
    const auto& r = _As<tSaveUserDataRequest>(message);
    // The fixed name takes the place of the one that _SaveUserDataFile reads from its request;
    // both run the same operation. The string is local and gone once the call returns, so the
    // operation must not keep a reference to it.
    const tString name(kDefaultUserDataFile);
    DataSearchWork().saveUserData(r.mSections, r.mDevice, name, r.mCreationValue, r.mReplyTo);
}

void _LoadDefaultUserData(const tMessage& message) {
    const auto& r = _As<tLoadUserDataRequest>(message);
    const tString name(kDefaultUserDataFile);
    DataSearchWork().loadUserData(r.mSections, r.mDevice, name, r.mReplyTo);
}

void _SaveUserDataFile(const tMessage& message) {
    const auto& r = _As<tSaveUserDataFileRequest>(message);
    DataSearchWork().saveUserData(r.mSections, r.mDevice, r.mFileName, r.mCreationValue,
                                  r.mReplyTo);
}

void _LoadUserDataFile(const tMessage& message) {
    const auto& r = _As<tLoadUserDataFileRequest>(message);
    DataSearchWork().loadUserData(r.mSections, r.mDevice, r.mFileName, r.mReplyTo);
}

void _LoadUserDataBlock(const tMessage& message) {
    // Loading and sending a block share this request type; only the message id, through its row,
    // decides which of the two operations runs.
    const auto& r = _As<tUserDataBlockRequest>(message);
    DataSearchWork().loadUserDataBlock(r.mBlock, r.mReplyTo);
}

void _SendUserDataBlock(const tMessage& message) {
    const auto& r = _As<tUserDataBlockRequest>(message);
    DataSearchWork().sendUserDataBlock(r.mBlock, r.mReplyTo);
}

void _TrailRoute(const tMessage& message) {
    const auto& r = _As<tTrailRouteRequest>(message);
    DataSearchWork().makeRouteFromTrail(r.mSequence, r.mTrailIndex, r.mReplyTo);
}

void _NearestWaypoints(const tMessage& message) {
    const auto& r = _As<tNearestWaypointsRequest>(message);
    DataSearchWork().findNearestWaypoints(r.mSequence, r.mPosition, r.mMaxCount, r.mReplyTo);
}

void _Nearest(const tMessage& message) {
    const auto& r = _As<tNearestRequest>(message);
    DataSearchWork().searchNearest(r.mRequestNumber, r.mSequence, r.mListIndex, r.mCategory,
                                   r.mSubcategory, r.mSubcategoryGiven, r.mNameFilter, r.mExactName,
                                   r.mCentre, r.mLimit, r.mReplyTo);
}

void _NearestByText(const tMessage& message) {
    // Differs from _Nearest in passing a radius and no exact-name flag.
    const auto& r = _As<tNearestByTextRequest>(message);
    DataSearchWork().searchNearestByText(r.mRequestNumber, r.mSequence, r.mListIndex, r.mCategory,
                                         r.mSubcategory, r.mSubcategoryGiven, r.mNameFilter,
                                         r.mCentre, r.mLimit, r.mRadius, r.mReplyTo);
}

void _Intersections(const tMessage& message) {
    const auto& r = _As<tIntersectionsRequest>(message);
    DataSearchWork().searchIntersections(r.mSequence, r.mFirstStreet, r.mSecondStreet, r.mQuery,
                                         r.mReplyTo);
}

void _Streets(const tMessage& message) {
    const auto& r = _As<tStreetsRequest>(message);
    DataSearchWork().searchStreets(r.mSequence, r.mStreet, r.mQuery, r.mReplyTo);
}

void _Address(const tMessage& message) {
    const auto& r = _As<tAddressRequest>(message);
    DataSearchWork().searchAddress(r.mSequence, r.mHouseNumber, r.mStreet, r.mPlace, r.mReplyTo);
}

void _HighwayExits(const tMessage& message) {
    const auto& r = _As<tHighwayExitsRequest>(message);
    DataSearchWork().describeExit(r.mSequence, r.mExit, r.mReplyTo);
}

void _ExitDetails(const tMessage& message) {
    const auto& r = _As<tExitDetailsRequest>(message);
    DataSearchWork().locateExit(r.mSequence, r.mItem, r.mReplyTo);
}

void _NameSearch(const tMessage& message) {
    const auto& r = _As<tNameSearchRequest>(message);
    DataSearchWork().searchNames(r.mRequestNumber, r.mSubList, r.mCategory, r.mSubcategory,
                                 r.mSubcategoryGiven, r.mText, r.mPageSize, r.mRowsAbove,
                                 r.mReplyTo);
}

// Tide and current stations share one request type, and the template argument picks the loader, as
// in _MapPoint.
template <tDataSearchWork::tStationWork tDataSearchWork::*work>
void _Station(const tMessage& message) {
    const auto& r = _As<tStationRequest>(message);
    (DataSearchWork().*work)(r.mStation, r.mStartTime, r.mSpan, r.mRequestNumber, r.mReplyTo);
}

// Rows may stand in any order, since kTableA places each one by its id.
struct tHandlerRow {
    int16_t id;
    tDataSearchHandler handler;
};

// clang-format off
constexpr tHandlerRow kHandlerRows[] = {
    {kObjectInfoRequestId,            _ObjectInfo},
    {kMapWaypointsRequestId,          _MapPoint<&tDataSearchWork::findWaypointAtPoint>},
    {kMapIconsRequestId,              _MapPoint<&tDataSearchWork::findIconAtPoint>},
    {kRouteSummaryRequestId,          _RouteSummary},
    {kLegDistanceRequestId,           _LegDistance},
    {kSaveUserDataRequestId,          _SaveDefaultUserData},
    {kLoadUserDataFromBlockRequestId, _LoadUserDataBlock},
    {kSaveUserDataToBlockRequestId,   _SendUserDataBlock},
    {kLoadUserDataRequestId,          _LoadDefaultUserData},
    {kTrailRouteRequestId,            _TrailRoute},
    {kNearestWaypointsRequestId,      _NearestWaypoints},
    {kNearestRequestId,               _Nearest},
    {kIntersectionsRequestId,         _Intersections},
    {kStreetsRequestId,               _Streets},
    {kAddressRequestId,               _Address},
    {kHighwayExitsRequestId,          _HighwayExits},
    {kExitDetailsRequestId,           _ExitDetails},
    {kSaveUserDataFileRequestId,      _SaveUserDataFile},
    {kLoadUserDataFileRequestId,      _LoadUserDataFile},
    {kNameSearchRequestId,            _NameSearch},
    {kTideStationRequestId,           _Station<&tDataSearchWork::loadTideStation>},
    {kCurrentStationRequestId,        _Station<&tDataSearchWork::loadCurrentStation>},
    {kMapTrailsRequestId,             _MapPoint<&tDataSearchWork::findTrailAtPoint>},
    {kNearestByTextRequestId,         _NearestByText},
};
// clang-format on
static_assert(std::size(kHandlerRows) == 24);

// Built at compile time: table{} starts with null in each slot, then each row fills the slot of
// its id. An id outside 0 to 88 stops the build, because an out-of-range index isn't allowed in a
// constant expression. Two rows with the same id would compile, and the later one would win.
constexpr std::array<tDataSearchHandler, kDataSearchTableASize> kTableA = [] {
    std::array<tDataSearchHandler, kDataSearchTableASize> table{};
    for (const tHandlerRow& row : kHandlerRows) table[row.id] = row.handler;
    return table;
}();

// DataSearch serves no synchronous request.
constexpr std::array<tDataSearchHandler, kDataSearchTableBSize> kTableB{};

}  // namespace

// Id 88 reads the last slot of table A, 89 falls between the tables and gives null, and 10003
// reads slot 3 of table B, which is null as well. The test against 0 matters because the id is
// signed: a negative one would index before the table.
tDataSearchHandler DataSearchHandler(int16_t id) {
    if (id >= 0 && id < kDataSearchTableASize) return kTableA[id];
    if (id >= kFirstRequestId && id < kFirstRequestId + kDataSearchTableBSize)
        return kTableB[id - kFirstRequestId];
    return nullptr;
}

void DispatchDataSearchMessage(const tMessage& message) {
    // Ids only have meaning within a family. Without this check, another server's message with the
    // same number would be cast to a DataSearch request.
    if (message.mFamily != kDataSearchId) return;
    // The handler runs in the caller's task, so ServeDataSearch takes the next message only after
    // the work has returned.
    if (tDataSearchHandler handler = DataSearchHandler(message.mId)) handler(message);
}

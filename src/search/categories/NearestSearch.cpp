#include "search/categories/NearestSearch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "base/containers/SortedList.h"
#include "base/numeric/NumericHelpers.h"
#include "base/text/CaseTables.h"
#include "host/HostClock.h"
#include "kernel/memory/HandlePool.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/catalogue/MapListReadGuard.h"
#include "map/catalogue/MapObjectInfo.h"
#include "map/search/MapSearchHooks.h"
#include "search/categories/CategoryLists.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"
#include "search/records/ResultLists.h"
#include "search/server/SearchCancelState.h"
#include "search/server/SearchGlobals.h"
#include "storage/flash/FileStream.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

constexpr uint32_t kFirstReportDelay = 250;  // ms after the start
constexpr uint32_t kReportPeriod = 500;      // ms between partial replies
constexpr int32_t kWalkSpan = 200;           // larger lists are searched spatially first
constexpr int32_t kExactWalkSpan = 1000;     // the same with an exact name
constexpr int32_t kSpatialRadiusNm = 868;
constexpr int32_t kSamePlace = 2;  // Mercator units in both coordinates
// The circumference of the sphere, nautical miles: no search reaches further.
constexpr double kNoCutOff = 21566.225702010233;
constexpr double kNmToRadians = 0.0002908882086657216;
constexpr double kHalfPi = std::numbers::pi / 2.0;
constexpr int32_t kBoxSlack = 2;  // Mercator units: rounding of positions and corners
constexpr int32_t kLongestLimit = 0x7FFF;

std::atomic<const tNearestSearchHooks*> gHooks{nullptr};

uint32_t _Now() {
    const tNearestSearchHooks* hooks = gHooks.load();
    return hooks && hooks->now ? hooks->now() : HostMilliseconds();
}

// Runs the test's checkpoint, then reads the cancel flag.
bool _Cancelled(tNearestCheck check) {
    const tNearestSearchHooks* hooks = gHooks.load();
    if (hooks && hooks->checkpoint) hooks->checkpoint(check);
    return NearestCancelled().load() != 0;
}

tNearestSearchState& _State() { return SearchGlobals().mNearest; }

// The k-th nearest result, its position and its list reference: the arrays are kept by slot,
// and the order ranks the slots, so that an insertion shifts slot numbers only.
tFoundItem& _Result(tNearestSearchState& s, int32_t k) { return s.mResults[s.mOrder[k]]; }
tMercatorPoint& _Position(tNearestSearchState& s, int32_t k) {
    return s.mPositions[s.mOrder[k]];
}
tListReference& _Reference(tNearestSearchState& s, int32_t k) {
    return s.mReferences[s.mOrder[k]];
}

void _Release(tNearestSearchState& s) {
    s.mOrder = tRefArray<int16_t>();
    s.mResults = tRefArray<tFoundItem>();
    s.mPositions = tRefArray<tMercatorPoint>();
    s.mReferences = tRefArray<tListReference>();
    s.mTextFilterOn = 0;
    s.mTextFilter = tString();
}

// The start of both searches; false when the limit is 0 or the arrays cannot be had.
bool _Start(tNearestSearchState& s, uint16_t sequence, const tMailboxAddress& replyTo,
            const tPosition& centre, uint16_t limit, int32_t subList) {
    s.mSequence = static_cast<int16_t>(sequence);
    s.mReplyTo = replyTo;
    s.mLastReport = _Now() - kFirstReportDelay;
    s.mLimit = static_cast<int16_t>(std::min<int32_t>(limit, kLongestLimit));
    s.mFound = 0;
    _Release(s);
    if (s.mLimit > 0) {
        s.mOrder = tRefArray<int16_t>::Make(s.mLimit);
        s.mResults = tRefArray<tFoundItem>::Make(s.mLimit);
        s.mPositions = tRefArray<tMercatorPoint>::Make(s.mLimit);
    }
    s.mCentre = centre;
    s.mMercatorCentre = tMercatorPoint(centre);
    s.mLeg = tNavLeg();
    s.mLeg.mPosition = centre;
    s.mSubList = subList;
    s.mLanguage = 0;
    tGroupManagerClient().GetLanguage(&s.mLanguage);
    return s.mLimit > 0 && s.mOrder && s.mResults && s.mPositions;
}

// Distance (nautical miles) and bearing from the centre.
double _Measure(tNearestSearchState& s, const tMercatorPoint& p, double* bearing) {
    s.mLeg.SetDestination(tPosition(p));
    s.mLeg.UpdatePosition();
    s.mLeg.ComputeDistance();
    if (bearing) {
        s.mLeg.ComputeBearing();
        *bearing = s.mLeg.mBearing;
    }
    return s.mLeg.mDistance;
}

bool _Close(const tMercatorPoint& a, const tMercatorPoint& b) {
    return std::llabs(int64_t{a.mY} - b.mY) <= kSamePlace &&
           std::llabs(int64_t{a.mX} - b.mX) <= kSamePlace;
}

// The first index whose distance is at or above d (found when none).
int32_t _InsertionIndex(const tNearestSearchState& s, float d) {
    int32_t low = 0, high = s.mFound;
    while (low < high) {
        const int32_t mid = (low + high) / 2;
        if (s.mResults[s.mOrder[mid]].mDistance < d)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// Makes room at index i: entries i .. found - 2 (full list) or found - 1 move one place back.
// Index i then names the slot of the entry that dropped out of a full list, or a fresh one.
void _OpenSlot(tNearestSearchState& s, int32_t i) {
    const bool full = s.mFound >= s.mLimit;
    const int16_t slot = full ? s.mOrder[s.mFound - 1] : s.mFound;
    if (!full) ++s.mFound;
    int16_t* order = s.mOrder.Get();
    std::copy_backward(order + i, order + s.mFound - 1, order + s.mFound);
    order[i] = slot;
}

void _Post(const tMailboxAddress& replyTo, const tRefPtr<tNearestReply>& reply) {
    const tNearestSearchHooks* hooks = gHooks.load();
    if (hooks && hooks->post) {
        hooks->post(replyTo, reply);
        return;
    }
    tRefPtr<tMessage> posted(reply);
    tMailbox::Post(&replyTo, &posted, kPostTimeout);
}

void _SendResults(tNearestSearchState& s, bool final) {
    // List-walk results are named only now, so entries pushed out were never named.
    if (s.mReferences && s.mFound > 0) {
        for (int32_t i = 0; i < s.mFound; ++i) {
            tFoundItem& item = _Result(s, i);
            if (!item.mName.IsEmpty()) continue;
            if (!item.mItem.Object()) MakeFoundItemHandle(&item.mItem, _Reference(s, i));
            tMapObjectInfo info;
            if (MapDatabase().GetItemDetails(item.mItem, &info) != 0) continue;
            item.mValue = info.value;
            item.mKindCode = info.kindCode;
            item.mDefinition = info.definitionIndex;
            item.mName = info.name;
            BlankLineBreaks(&item.mName);
            double bearing = 0.0;
            _Measure(s, tMercatorPoint(info.northing, info.easting), &bearing);
            item.mBearing = static_cast<float>(bearing);
        }
    }
    tRefPtr<tNearestReply> reply = MakeRef<tNearestReply>();
    if (reply) {
        reply->mNumber = static_cast<uint16_t>(s.mSequence);
        reply->mFlag = final ? 1 : 0;
        tFindResult result;
        result.mFinal = reply->mFlag;
        result.mCount = s.mFound;
        if (s.mFound > 0) {
            result.mItems = tRefArray<tFoundItem>::Make(s.mFound);
            if (result.mItems) {
                for (int32_t i = 0; i < s.mFound; ++i) result.mItems[i] = _Result(s, i);
            } else {
                result.mCount = 0;
            }
        }
        SetResult(reply.Get(), result);
        _Post(s.mReplyTo, reply);
    }
    s.mLastReport = _Now();
}

void _ReportIfDue(tNearestSearchState& s) {
    if (_Now() - s.mLastReport >= kReportPeriod) _SendResults(s, false);
}

// The box that holds the circle of distance D round the centre: its north and south held to
// the poles, the half-width of its eastings the circle's widest, the whole turn once the circle
// reaches a pole.
void _ComputeBox(tNearestSearchState& s, double distance) {
    const double v = distance * kNmToRadians;
    const double phi = s.mCentre.mLatitude;
    const double south = phi - v;
    const double north = phi + v;
    const int32_t centreX = s.mMercatorCentre.mX;
    const int32_t southY = south <= -kHalfPi ? std::numeric_limits<int32_t>::min()
                                             : tMercatorPoint(tPosition(south, 0.0)).mY;
    const int32_t northY = north >= kHalfPi ? std::numeric_limits<int32_t>::max()
                                            : tMercatorPoint(tPosition(north, 0.0)).mY;
    int32_t half = std::numeric_limits<int32_t>::max();
    if (south > -kHalfPi && north < kHalfPi) {
        const double w = std::asin(std::sin(v) / std::cos(phi));
        if (!std::isnan(w))
            half = tMercatorPoint(tPosition(0.0, s.mCentre.mLongitude + w)).mX - centreX;
    }
    auto widen = [](int32_t value, int32_t by) { return SaturateToInt32(int64_t{value} + by); };
    half = std::abs(static_cast<int32_t>(tMercatorPoint::WrapDeltaX(half)));
    if (half == 0 && v > 0.0) half = std::numeric_limits<int32_t>::max();
    s.mBoxFirst = tMercatorPoint(widen(southY, -kBoxSlack), widen(-half, -kBoxSlack));
    s.mBoxSecond = tMercatorPoint(widen(northY, kBoxSlack), widen(half, kBoxSlack));
}

bool _InsideBox(const tNearestSearchState& s, const tMercatorPoint& p) {
    const int64_t dx = tMercatorPoint::WrapDeltaX(int64_t{p.mX} - s.mMercatorCentre.mX);
    return p.mY >= s.mBoxFirst.mY && p.mY <= s.mBoxSecond.mY && dx >= s.mBoxFirst.mX &&
           dx <= s.mBoxSecond.mX;
}

// The text filter's refusal: a name shorter than the text or whose upper case lacks it (each
// cell upper-cased as ToUpper does, without copying the name).
bool _FilteredOut(const tNearestSearchState& s, const tString& name) {
    if (!s.mTextFilterOn) return false;
    const int32_t length = name.Length();
    const int32_t wanted = s.mTextFilter.Length();
    if (length < wanted) return true;
    const uint16_t* cells = name.Cells();
    const uint16_t* filter = s.mTextFilter.Cells();
    for (int32_t i = 0; i + wanted <= length; ++i) {
        int32_t k = 0;
        while (k < wanted && UpperCell(cells[i + k]) == filter[k]) ++k;
        if (k == wanted) return false;
    }
    return true;
}

// The collector's refusals that need no item, tried before the spatial search makes one: the
// text filter, and a place beyond the last of a full list (the box first, which is cheap). A refused candidate passes the
// collector's checkpoint here, as it would there.
bool _NearestCandidateWanted(void* /*context*/, const tMercatorPoint& position,
                             const tString& name) {
    tNearestSearchState& s = _State();
    bool wanted = s.mLimit > 0 && !_FilteredOut(s, name);
    // A full list's box holds the circle of its last place: nothing outside it comes nearer.
    if (wanted && s.mFound >= s.mLimit) {
        wanted = _InsideBox(s, position) &&
                 _InsertionIndex(s, static_cast<float>(_Measure(s, position, nullptr))) < s.mLimit;
    }
    if (!wanted) _Cancelled(tNearestCheck::kCandidate);
    return wanted;
}

// The spatial search's collector: the radius (nautical miles) beyond which no better item can
// come.
double _OnNearestCandidate(void* /*context*/, const tRefPtr<tMapItem>& candidate) {
    tNearestSearchState& s = _State();
    const auto* item = dynamic_cast<const tMapDetailItem*>(candidate.Get());
    if (item && s.mLimit > 0) {
        tString name = item->mName;
        BlankLineBreaks(&name);
        double bearing = 0.0;
        const float d = static_cast<float>(_Measure(s, item->mPosition, &bearing));
        bool rejected = _FilteredOut(s, name);
        const int32_t i = rejected ? s.mLimit : _InsertionIndex(s, d);
        rejected = rejected || i >= s.mLimit;
        for (int32_t j = i; !rejected && j < s.mFound && _Close(_Position(s, j), item->mPosition);
             ++j)
            rejected = _Result(s, j).mName == name;
        for (int32_t j = i - 1; !rejected && j >= 0 && _Close(_Position(s, j), item->mPosition);
             --j)
            rejected = _Result(s, j).mName == name;
        if (!rejected) {
            _OpenSlot(s, i);
            tFoundItem& entry = _Result(s, i);
            entry = tFoundItem();
            entry.mDistance = d;
            entry.mBearing = static_cast<float>(bearing);
            entry.mName = name;
            HandlePool().CreateHandle(tRefPtr<tObject>(candidate.Get()), &entry.mItem);
            entry.mValue = item->mValue;
            entry.mKindCode = item->mSymbolSet;
            entry.mDefinition = item->mSymbol;
            _Position(s, i) = item->mPosition;
            if (s.mFound >= s.mLimit) _ComputeBox(s, _Result(s, s.mLimit - 1).mDistance);
            _ReportIfDue(s);
        }
    }
    _Cancelled(tNearestCheck::kCandidate);
    if (s.mLimit <= 0) return kNoCutOff;
    return s.mFound < s.mLimit ? kNoCutOff
                               : static_cast<double>(_Result(s, s.mLimit - 1).mDistance);
}

tString _DetailName(const tCountedHandle& handle) {
    tMapObjectInfo info;
    if (MapDatabase().GetItemDetails(handle, &info) != 0) return tString();
    return info.name;
}

void _AddListCandidate(tNearestSearchState& s, const tListReference& reference,
                       const tMercatorPoint& position) {
    if (s.mFound >= s.mLimit && !_InsideBox(s, position)) return;
    const float d = static_cast<float>(_Measure(s, position, nullptr));
    const int32_t a = _InsertionIndex(s, d);
    if (a >= s.mLimit) return;
    int32_t neighbour = -1;
    if (a < s.mFound && _Close(_Position(s, a), position))
        neighbour = a;
    else if (a > 0 && _Close(_Position(s, a - 1), position))
        neighbour = a - 1;
    if (neighbour >= 0) {
        tCountedHandle candidate;
        MakeFoundItemHandle(&candidate, reference);
        tFoundItem& kept = _Result(s, neighbour);
        if (!kept.mItem.Object()) MakeFoundItemHandle(&kept.mItem, _Reference(s, neighbour));
        if (_DetailName(candidate) == _DetailName(kept.mItem)) return;
    }
    _OpenSlot(s, a);
    _Reference(s, a) = reference;
    tFoundItem& entry = _Result(s, a);
    entry = tFoundItem();
    entry.mDistance = d;
    _Position(s, a) = position;
    if (s.mFound >= s.mLimit) _ComputeBox(s, _Result(s, s.mLimit - 1).mDistance);
    _ReportIfDue(s);
}

// One list of the walk: where it lies and which of its entries take part.
struct tRange {
    int32_t mOffset = 0;
    int32_t mFirst = 0;
    int32_t mEnd = 0;  // exclusive; 0: skipped or finished
};

// The first and end entries equal to name in the list (end 0 when none).
void _ExactRange(tListCursor& cursor, int32_t count, const tString& name, tRange* range) {
    int32_t low = -1, high = -1;
    tString lowText, highText;
    FindPrefixInSortedList(name, count, false, &cursor, FetchListEntryName, &low, &lowText, &high,
                           &highText);
    if (low != high || low < 0 || low >= count) {
        range->mEnd = 0;
        return;
    }
    range->mFirst = low;
    tString past = name;
    past.AppendChar(' ');
    FindPrefixInSortedList(past, count, false, &cursor, FetchListEntryName, &low, &lowText, &high,
                           &highText);
    range->mEnd = std::clamp(high, range->mFirst, count);
}

void _RunSpatialSearch(tNearestSearchState& s, const tString& category, const tString& subcategory,
                       const tString& label, bool labelMatch, int32_t radius) {
    tRefPtr<tMapDrawJob> job = MakeRef<tMapDrawJob>();
    if (!job) return;
    job->mLanguage = s.mLanguage;
    job->FindNearestByNames(s.mCentre, s.mMercatorCentre, category, subcategory, label,
                            labelMatch ? 1 : 0, _OnNearestCandidate, nullptr, radius,
                            _NearestCandidateWanted);
}

}  // namespace

void SetNearestSearchHooks(const tNearestSearchHooks* hooks) { gHooks = hooks; }

void SearchNearest(int32_t requestNumber, uint16_t sequence, int32_t subList,
                   const tString& category, const tString& subcategory, bool subcategoryGiven,
                   const tString& name, bool exactName, const tPosition& centre, uint16_t limit,
                   const tMailboxAddress& replyTo) {
    BeginNearestSearch(requestNumber);
    tNearestSearchState& s = _State();
    tMapListReadGuard section;
    if (!_Start(s, sequence, replyTo, centre, limit, subList)) {
        if (!_Cancelled(tNearestCheck::kBeforeSearch)) _SendResults(s, true);
        _Release(s);
        return;
    }

    // The streams and the lists of every map.
    int16_t maps = 0;
    MapDatabase().GetMapCount(&maps);
    tCategoryQuery query{subList, category, subcategory, subcategoryGiven};
    std::vector<std::unique_ptr<tFileStream>> streams(
        static_cast<size_t>(std::max<int16_t>(maps, 0)));
    std::vector<std::vector<tRange>> ranges(streams.size());
    int32_t records = 0;
    int32_t largest = 0;
    for (int16_t m = 0; m < maps; ++m) {
        const tRefPtr<tQV7Library> map = MapDatabase().MapAt(m);
        streams[m] = std::make_unique<tFileStream>();
        if (!map || !OpenMapStream(*map, streams[m].get())) continue;
        const int32_t count = std::min(map->CategoryCount(), map->Categories().Count());
        ranges[m].resize(static_cast<size_t>(std::max(count, 0)));
        records = std::max(records, count);
        for (int32_t k = 0; k < count; ++k) {
            tCategoryList list;
            if (!MatchCategoryList(*map, m, k, query, &list)) continue;
            tRange& range = ranges[m][k];
            range.mOffset = list.mOffset;
            range.mFirst = 0;
            range.mEnd = list.mCount;
            if (exactName) {
                tListCursor cursor{m, streams[m].get(), list.mKind, list.mOffset};
                _ExactRange(cursor, list.mCount, name, &range);
            }
            largest = std::max(largest, range.mEnd - range.mFirst);
        }
    }
    if (_Cancelled(tNearestCheck::kBeforeSearch)) {
        _Release(s);
        return;
    }

    if (largest > (exactName ? kExactWalkSpan : kWalkSpan)) {
        _RunSpatialSearch(s, category, subcategory, name, exactName, kSpatialRadiusNm);
        if (_Cancelled(tNearestCheck::kAfterSpatial)) {
            _Release(s);
            return;
        }
        if (s.mFound >= s.mLimit) {
            _SendResults(s, true);
            _Release(s);
            return;
        }
        // The items found so far keep their positions; the walk's box starts once the list is
        // full.
    }

    // The list walk: the r-th entry of every live list before the (r+1)-th of any.
    s.mReferences = tRefArray<tListReference>::Make(s.mLimit);
    if (!s.mReferences) {
        _SendResults(s, true);
        _Release(s);
        return;
    }
    bool examined = true;
    for (int32_t r = 0; r < largest && examined; ++r) {
        if (_Cancelled(tNearestCheck::kBetweenRounds)) {
            _Release(s);
            return;
        }
        examined = false;
        for (int32_t k = 0; k < records; ++k) {
            for (int16_t m = 0; m < maps; ++m) {
                if (k >= static_cast<int32_t>(ranges[m].size())) continue;
                tRange& range = ranges[m][k];
                if (range.mEnd == 0 || range.mFirst + r >= range.mEnd) continue;
                examined = true;
                const tListReference reference{m, 0, range.mOffset, range.mFirst + r};
                tMercatorPoint position;
                switch (ReadListCandidate(*streams[m], reference, exactName, name, &position)) {
                    case tCandidateRead::kUnreadable:
                        range.mEnd = 0;
                        break;
                    case tCandidateRead::kNoPosition:
                        break;
                    case tCandidateRead::kPosition:
                        _AddListCandidate(s, reference, position);
                        break;
                }
            }
        }
    }
    _SendResults(s, true);
    _Release(s);
}

void SearchNearestByText(int32_t requestNumber, uint16_t sequence, int32_t subList,
                         const tString& category, const tString& subcategory,
                         bool /*subcategoryGiven*/, const tString& text, const tPosition& centre,
                         uint16_t limit, int32_t radius, const tMailboxAddress& replyTo) {
    BeginNearestByTextSearch(requestNumber);
    tNearestSearchState& s = _State();
    tMapListReadGuard section;
    const bool started = _Start(s, sequence, replyTo, centre, limit, subList);
    if (!_Cancelled(tNearestCheck::kBeforeSearch)) {
        if (started) {
            s.mTextFilterOn = 1;
            s.mTextFilter = text;
            s.mTextFilter.ToUpper();
            _RunSpatialSearch(s, category, subcategory, tString(), false, radius);
            s.mTextFilterOn = 0;
        }
        if (!_Cancelled(tNearestCheck::kAfterSpatial)) _SendResults(s, true);
    }
    _Release(s);
}

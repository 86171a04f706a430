// The point renderer: one feature entry of point features. A draw job draws each visible point's
// symbol (queued in the label list for a perspective view) and name, and the present value of
// tide and current stations; a search or pick job tests each point against the search and
// leaves its result item.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/numeric/NumericHelpers.h"
#include "base/text/Char16.h"
#include "events/requests/TideEvent.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/draw/FeatureScan.h"
#include "map/draw/MapDrawTrace.h"
#include "map/draw/ValueLabels.h"
#include "map/file/QV7Library.h"
#include "map/search/CurrentStationItem.h"
#include "map/search/MapDetailItem.h"
#include "map/search/MapExitItem.h"
#include "map/search/MapSearchHooks.h"
#include "map/search/TideStationItem.h"
#include "map/style/FeatureDefinition.h"
#include "map/style/FeatureName.h"
#include "map/style/PointStyle.h"
#include "map/style/ValueTable.h"
#include "storage/flash/FileStream.h"

namespace {

// A definition without this flag takes no part in box searches or picks; drawing and named
// searches ignore it.
constexpr uint8_t kSearchable = 0x02;
// Flags of a point record's tag word.
constexpr uint32_t kExitFlag = 0x0100;
// With this flag the record's mWord20 tells where the full name is read from.
constexpr uint32_t kFullNameFlag = 0x0020;
constexpr uint32_t kValueGroupFlag = 0x0080;
constexpr uint32_t kSecondWordsFlag = 0x1000;
// Both the drawing and the search test the tide flag before the current flag, so a record carrying
// both is treated as a tide station.
constexpr uint32_t kTideFlag = 0x2000;
constexpr uint32_t kCurrentFlag = 0x4000;
// Below this many ground metres per pixel stations show their values, else their symbols.
constexpr float kStationValueScale = 10.0f;
constexpr int32_t kStationSymbolSet = 2;
constexpr int32_t kTideSymbol = 25;
constexpr int32_t kCurrentSymbol = 26;
constexpr int32_t kPatternSymbolSet = 7;
constexpr int32_t kExitPrefixEnd = 4;  // "I-" and the route number come first

// Lets the search compare a name in place and make a copy only when a break has to be replaced.
bool _HasLineBreak(const tString& text) {
    const uint16_t* cells = text.Cells();
    for (int32_t i = 0; i < text.Length(); ++i) {
        const uint16_t cell = cells[i];
        if (cell == tChar16::Make('\r') || cell == tChar16::Make('\n')) return true;
    }
    return false;
}

// A null item is no station, so this can be asked of mResult before anything has been found.
bool _IsStation(const tRefPtr<tMapItem>& item) {
    return item && (item->mKind == tMapItem::kTideStation ||
                    item->mKind == tMapItem::kCurrentStation);
}

// The band of the results of named and box searches: the smallest upper limit, the first of
// equal ones.
const tPointBand* _NarrowestBand(const tPointStyle& style) {
    const tPointBand* best = nullptr;
    for (int32_t i = 0; i < style.mBands.Count(); ++i)
        if (!best || style.mBands[i].mUpperLimit < best->mUpperLimit) best = &style.mBands[i];
    // Null comes only from a style without bands, and DrawPointFeatures has returned before asking
    // in that case.
    return best;
}

// The offset of a band's point on the screen before the view's rotation: dy counts upward.
void _BandOffset(const tLabelStyle& record, float groundPerPixel, int32_t* dx, int32_t* dy) {
    *dx = 0;
    *dy = 0;
    // The world offset goes before the pixel offset when both flags are set, and is cut toward
    // zero: 30 units at 4 per pixel give 7 pixels. Without a positive scale the pixel offset, if
    // flagged, is used instead.
    if ((record.mFlags & tLabelStyle::kWorldOffset) && groundPerPixel > 0.0f) {
        *dx = static_cast<int32_t>(std::trunc(record.mWorldOffset.mX / groundPerPixel));
        *dy = static_cast<int32_t>(std::trunc(record.mWorldOffset.mY / groundPerPixel));
    } else if (record.mFlags & tLabelStyle::kPixelOffset) {
        *dx = record.mPixelOffset.mX;
        *dy = record.mPixelOffset.mY;
    }
}

}  // namespace

// Walks the feature records of one entry and, within each, its points. The set-up before the loop
// picks the mode, the band and the turned offset once for all records. Each record is then read
// over a reset copy of the style, and each of its points is either drawn or tested. A search
// leaves its answer in mResult or hands it to the collector, while mBestPointDistance carries the
// best pick from one entry to the next.
void tMapDrawJob::DrawPointFeatures(tQV7Library& library, const tFeatureDefinition& definition,
                                    int16_t definitionIndex, tFileStream& stream,
                                    int32_t dataEnd, uint8_t /*level*/) {
    const tPointStyle* style = definition.PointStyle();
    if (!style) return;
    // A search that is neither named nor a box search is a pick. Drawing and picking depend on the
    // view, so both use the scale's band, the importance limit and the visibility test; the other
    // two searches skip all three.
    const bool draw = !mSearchMode;
    const bool named = mSearchMode && mNamedSearch;
    const bool box = mSearchMode && mBoxSearch;
    const bool pick = mSearchMode && !named && !box;
    if (mSearchMode && !named && !(definition.mFlags & kSearchable)) return;
    if (style->mBands.Count() == 0) return;
    const tPointBand* band = (named || box) ? &style->mBands[0] : SelectPointBand(*style, 0);
    if (!band) return;
    const tLabelStyle& labelRecord = band->mRecord;

    uint8_t textWanted = 0;
    int32_t textFlags = 0;
    int32_t defaultSymbol = -1;
    if (draw) {
        uint8_t present = 0;
        int32_t mapped = -1;
        GetLabelSettings(&library, definitionIndex, labelRecord, &textWanted, &textFlags, &present,
                         &mapped);
        // From here on -1 means that the definition supplies no symbol; a record can still bring
        // its own.
        defaultSymbol = present ? mapped : -1;
    }
    // The band's offset turned with the view.
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    {
        // Each product is cut to whole pixels by itself before the sum. The vertical result is
        // negated because dy counts upward and screen rows count downward: dx 10 with cosine 0 and
        // sine 1 gives 0, -10, ten pixels up.
        int32_t dx = 0;
        int32_t dy = 0;
        _BandOffset(labelRecord, mView.mGroundPerPixel, &dx, &dy);
        const float c = mView.mRotationCos;
        const float s = mView.mRotationSin;
        offsetX = static_cast<int32_t>(std::trunc(dx * c)) - static_cast<int32_t>(std::trunc(dy * s));
        offsetY = -(static_cast<int32_t>(std::trunc(dy * c)) +
                    static_cast<int32_t>(std::trunc(dx * s)));
    }
    // Object information: a cell's points lie at least the cell's gap from the pick, before
    // the band's offset moves them.
    if (pick && mPickGap > 0.0f &&
        mPickGap > std::sqrt(static_cast<double>(mBestPointDistance)) + std::abs(offsetX) +
                       std::abs(offsetY))
        return;
    // Named and box results do not depend on the current scale, so their label style and default
    // symbol come from the narrowest band, not from the first one chosen above.
    const tPointBand* resultBand = (named || box) ? _NarrowestBand(*style) : band;
    const int16_t mapIndex = library.MapIndex();

    // The record buffer: a copy of the style kept from entry to entry of the same definition,
    // set back before each feature record. Nothing below keeps a copy of its geometry, so each
    // record refills the one before in place.
    const bool reuse = style->IsLoaded() && mPointRecordOwner.Get() == &definition;
    if (!reuse) {
        mPointRecordOwner.Reset(const_cast<tFeatureDefinition*>(&definition));
        mPointRecord = *style;
    }
    tPointStyle& record = mPointRecord;
    // A buffer just copied from the style needs no reset before its first record. A reused one
    // still holds the last record of an earlier entry and does.
    bool fresh = !reuse;
    tFeatureScan scan(stream, dataEnd);
    while (scan.More()) {
        // Taken before the read moves the stream, because an exit result keeps the position where
        // its record starts.
        const int32_t recordPosition = stream.Position();
        if (!fresh) {
            if (style->IsLoaded())
                record.ResetFeatureParts(*style, true);
            else
                record = *style;
        }
        fresh = false;
        record.mMapIndex = mapIndex;
        ReadStyleObject(stream, &record);
        if (!scan.Advanced()) return;
        // The loaded bit is bookkeeping of the record object, not part of the tag word, and is
        // masked off before the flags are tested.
        const uint32_t flags = record.StyleId() & ~uint32_t{tSerialRecord::kLoaded};
        int32_t symbol = defaultSymbol;
        if (record.mSymbol != -1)
            symbol = library.MapFeatureIndex(static_cast<int16_t>(record.mSymbol), definitionIndex);
        const tGeometry& geometry = record.mGeometry;
        const tValueTable values(geometry);
        // The stated count may exceed the points actually held, so the smaller of the two bounds
        // the loop.
        const int32_t count = std::min(geometry.mCount, geometry.mPoints.Count());
        const int64_t factor = geometry.mValueWord;
        const bool angles = geometry.mSignedBytes.Count() > 0;
        tMercatorPoint world;
        // The points are stored as scaled differences, the first one from 0, 0. The sums must
        // therefore be brought up to date before any continue below; a point skipped earlier would
        // shift all those after it.
        for (int32_t i = 0; i < count; ++i) {
            // The easting wrapped into one turn, the northing held to what an int32 keeps (a
            // hostile scale factor cannot overflow them).
            world.mX =
                tMercatorPoint::WrapEasting(world.mX + int64_t{geometry.mPoints[i].mX} * factor);
            world.mY = SaturateToInt32(world.mY + int64_t{geometry.mPoints[i].mY} * factor);
            // Points beyond the end of the importance bytes are not filtered.
            if (!named && !box && i < geometry.mBytes.Count() &&
                geometry.mBytes[i] < labelRecord.mMinimumImportance)
                continue;
            tPoint16 screen;
            bool visible = false;
            if (!named && !box) {
                // Visibility is judged at the true position; the band's offset then moves the
                // screen point, which may end up outside the view.
                visible = mView.WorldToScreenIfVisible(world, &screen);
                if (visible) {
                    screen.mX = static_cast<int16_t>(screen.mX + offsetX);
                    screen.mY = static_cast<int16_t>(screen.mY + offsetY);
                }
            }
            const bool rotate = angles;
            const int32_t angle = angles ? values.FlagAt(i) : 0;

            if (draw) {
                if (!visible || IsMarkedPoint(world, record)) continue;
                // Stations are finished inside this block and never reach the ordinary symbol and
                // name below.
                if (flags & (kTideFlag | kCurrentFlag)) {
                    const bool tide = (flags & kTideFlag) != 0;
                    // The limit itself belongs to the symbols: at 9.9 the values are drawn, at 10
                    // the symbol. Only the value branch needs a prediction.
                    if (mView.mGroundPerPixel < kStationValueScale) {
                        bool predicted = false;
                        if (tide) {
                            tTideEvent now, high, low;
                            predicted = PredictTideStation(
                                library, static_cast<int32_t>(record.mTideStation), &now, &high,
                                &low);
                            if (predicted) {
                                mContext.SaveState();
                                DrawValueText(screen, now.mKind, now.mHeight, high.mKind,
                                              high.mHeight, low.mKind, low.mHeight, false);
                                mContext.RestoreState();
                                if (mTrace)
                                    mTrace->StationValue(screen.mX, screen.mY,
                                                         tMapItem::kTideStation, now.mHeight, 0);
                            }
                        } else {
                            tCurrentEvent event;
                            predicted = PredictCurrentStation(
                                library, static_cast<int32_t>(record.mCurrentStation), &event);
                            if (predicted) {
                                mContext.SaveState();
                                DrawValueLabel(screen, event.mSpeed, event.mDirection, false);
                                mContext.RestoreState();
                                if (mTrace)
                                    mTrace->StationValue(screen.mX, screen.mY,
                                                         tMapItem::kCurrentStation, event.mSpeed,
                                                         event.mDirection);
                            }
                        }
                        // The station number belongs to the record, not to the point, so a failed
                        // prediction ends the record's remaining points as well. The scan goes on
                        // with the next record.
                        if (!predicted) break;
                    } else {
                        const int32_t stationSymbol = tide ? kTideSymbol : kCurrentSymbol;
                        mContext.SaveState();
                        mContext.SelectSymbolSet(kStationSymbolSet);
                        mContext.DrawSymbol(screen.mX, screen.mY, stationSymbol, true, false);
                        mContext.RestoreState();
                        if (mTrace)
                            mTrace->Symbol(screen.mX, screen.mY, kStationSymbolSet, stationSymbol);
                    }
                    continue;
                }
                // Set to 1 only while the current point has a symbol, and cleared again after its
                // label, so that the state of one point does not reach the next.
                mSymbolPresent = 0;
                if (symbol != -1) {
                    mSymbolPresent = 1;
                    // In a perspective view the symbol goes into the database's label list instead
                    // of being drawn here, and the trace is not told of it at this point.
                    if (mPerspective) {
                        tPlacedLabel queued;
                        queued.x = screen.mX;
                        queued.y = screen.mY;
                        queued.symbol = symbol;
                        queued.kind = tPlacedLabel::kQueuedSymbol;
                        MapDatabase().AddPlacedLabel(queued, false);
                    } else {
                        mContext.DrawSymbol(screen.mX, screen.mY, symbol, true, false);
                        if (mTrace) mTrace->Symbol(screen.mX, screen.mY, kPatternSymbolSet, symbol);
                    }
                }
                if (textWanted)
                    PlaceLabel(record.Label(), labelRecord, screen, textFlags, rotate, angle, 0, 0);
                mSymbolPresent = 0;
                continue;
            }

            // Search and pick.
            const bool exit = (flags & kExitFlag) != 0;
            const tString& name = record.Label();
            // The name matched and collected: the exit label, or the name, with its line breaks
            // made blanks (copied only when that changes it).
            const bool copied = exit || _HasLineBreak(name);
            tString blanked;
            if (exit)
                blanked = ExitLabel(name, static_cast<int32_t>(values.ValueAt(i)), mLanguage);
            else if (copied)
                blanked = name;
            // The comparisons below read this text whether or not a copy was made. Without a copy
            // blanked is empty, and the two replacements have nothing to change.
            const tString& prepared = copied ? blanked : name;
            blanked.ReplaceCell(tChar16::Make('\r'), tChar16::Make(' '));
            blanked.ReplaceCell(tChar16::Make('\n'), tChar16::Make(' '));
            if (box) {
                // Only the text is compared here, and only on request; the position is passed to
                // mPrecheck further down.
                if (mLabelMatch && prepared != mMatchText) continue;
            } else if (named) {
                // A named search wants the exact world position as well as the text, so equal
                // names elsewhere do not match.
                if (!(world == mSearchPoint)) continue;
                bool match = prepared == mMatchText;
                if (!match && exit && mMatchText.Length() >= 2 &&
                    mMatchText.At(0) == tChar16::Make('I') &&
                    mMatchText.At(1) == tChar16::Make('-')) {
                    // An exit also matches when its label stands inside a longer text after the
                    // route. The shortest prefix, as in "I-5 ", takes four cells: in "I-80 Exit
                    // 24" the label "Exit 24" is found at 5 and accepted, while "80" is found at 2
                    // and refused.
                    const int32_t at = prepared.IsEmpty() ? -1 : mMatchText.Find(prepared, 0);
                    match = at >= kExitPrefixEnd;
                }
                if (!match) continue;
            } else {
                if (!visible || IsMarkedPoint(world, record)) continue;
                // The symbol offset is added before the perspective, as the pick point is compared
                // with where the symbol appears. A point that cannot be projected is passed over.
                tPoint16 p{static_cast<int16_t>(screen.mX + mSymbolOffset.mX),
                           static_cast<int16_t>(screen.mY + mSymbolOffset.mY)};
                if (!mView.PerspectivePoint(&p)) continue;
                // The squares are summed in 64 bits, as two 16-bit differences can exceed an
                // int32. The cast below cannot lose anything, because the distance has by then
                // passed the test against the 32-bit best. Equal distances are accepted, so the
                // later point wins.
                const int64_t ddx = int64_t{p.mX} - mPickPoint.mX;
                const int64_t ddy = int64_t{p.mY} - mPickPoint.mY;
                const int64_t distance = ddx * ddx + ddy * ddy;
                if (distance > mBestPointDistance) continue;
                mBestPointDistance = static_cast<int32_t>(distance);
            }

            // A match makes the result.
            if (!box) mFound = 1;
            // The record's own symbol comes first, then the default of the result band. Either one
            // is a number of the file and still has to be mapped through the library.
            int32_t resultSymbol = record.mSymbol;
            if (resultSymbol == -1 && resultBand)
                resultSymbol = static_cast<int16_t>(resultBand->mRecord.mDefaultSymbol);
            resultSymbol = library.MapFeatureIndex(static_cast<int16_t>(resultSymbol),
                                                   definitionIndex);
            if (flags & kTideFlag) {
                tRefPtr<tTideStationItem> item = MakeRef<tTideStationItem>();
                if (!item) return;
                item->mDefinitionName1 = definition.mName;
                item->mDefinitionName2 = definition.mSecondName;
                item->mScreen = screen;
                item->mName = name;
                item->mMapIndex = mapIndex;
                item->mStation = static_cast<int32_t>(record.mTideStation);
                // The result is set before the prediction, so a station without a prediction is
                // still reported with its name and number. The failure only ends the remaining
                // points of this record.
                mResult = item;
                if (!PredictTideStation(library, item->mStation, &item->mNow, &item->mHigh,
                                        &item->mLow))
                    break;
                continue;
            }
            if (flags & kCurrentFlag) {
                tRefPtr<tCurrentStationItem> item = MakeRef<tCurrentStationItem>();
                if (!item) return;
                item->mDefinitionName1 = definition.mName;
                item->mDefinitionName2 = definition.mSecondName;
                item->mScreen = screen;
                item->mName = name;
                item->mMapIndex = mapIndex;
                item->mStation = static_cast<int32_t>(record.mCurrentStation);
                mResult = item;
                if (!PredictCurrentStation(library, item->mStation, &item->mCurrent)) break;
                continue;
            }
            // In a pick or a named search an ordinary point does not displace a station already
            // found, but an exit may.
            if (!exit && !box && _IsStation(mResult)) continue;
            // The precheck can turn a point down before an item is allocated and its texts are
            // read.
            if (box && mPrecheck && !mPrecheck(mCollectorContext, world, prepared)) continue;
            tRefPtr<tMapDetailItem> item;
            if (exit) {
                tRefPtr<tMapExitItem> exitItem = MakeRef<tMapExitItem>();
                if (!exitItem) return;
                exitItem->mMapIndex = mapIndex;
                exitItem->mNameReference = static_cast<int32_t>(record.mWord20);
                exitItem->mRecordPosition = recordPosition;
                exitItem->mName = prepared;
                item = exitItem;
            } else {
                item = MakeRef<tMapDetailItem>(tMapItem::kPoint);
                if (!item) return;
                // The name is stored as recorded, line breaks included; the blanked text served
                // the comparison only. An exit above keeps the prepared label instead.
                item->mName = name;
            }
            item->mSymbolSet = kPatternSymbolSet;
            item->mSymbol = resultSymbol;
            if (resultBand) item->mLabelStyle = resultBand->mRecord;
            item->mScaleFactor = geometry.mValueWord;
            item->mPosition = world;
            item->mPointValue = values.ValueAt(i);
            item->mRotate = rotate ? 1 : 0;
            item->mLabelAngle = static_cast<int16_t>(angle);
            item->mDefinitionName1 = definition.mName;
            item->mDefinitionName2 = definition.mSecondName;
            if (flags & kFullNameFlag) {
                // The name lies elsewhere in the file: the walk goes on where it stood.
                const int32_t resume = stream.Position();
                tFeatureName featureName;
                tQV7Library::ReadFeatureNameAt(tRefPtr<tQV7Library>(&library), stream,
                                               record.mWord20, &item->mNameText, &featureName);
                stream.Seek(resume);
                for (int32_t part = 0; part < 4; ++part)
                    item->mNameParts[part] = featureName.mTexts[part];
            }
            if (flags & kSecondWordsFlag) {
                record.GetSecondLabel(&item->mSecondText);
                item->mSecondIsLabel = 1;
            }
            // This comes after the second words on purpose of order: when a record has both flags,
            // the group's text is the one that remains in mSecondText.
            if (flags & kValueGroupFlag) {
                const tPointValueGroup& group = record.mValueGroup;
                item->mSecondText = GetMapLabelText(mapIndex, static_cast<int32_t>(group.mWord));
                ReadMapLabelRecord(item.Get(), group.mValue, static_cast<int32_t>(group.mFirst),
                                   group.mSecond, static_cast<int32_t>(group.mThird), mapIndex);
            }
            // A box search hands over each match and takes its new search limit from the
            // collector's answer; without a collector the item is dropped. The other searches keep
            // a single result, which a later match replaces.
            if (box) {
                if (mCollector) mSearchLimit = mCollector(mCollectorContext, tRefPtr<tMapItem>(item));
            } else {
                mResult = item;
            }
        }
        // Cancellation is looked at once per record, after all its points, so a result already
        // stored stays in place. Picks and box searches each have a cancel flag of their own
        // besides the job's.
        if (mCancelled) return;
        if (pick && MapQueryCancelled().load()) return;
        if (box && NearestCancelled().load()) return;
    }
}

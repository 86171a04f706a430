// The map page's object queries under the cursor (one question at a time through the query
// broker: waypoints and routes, then trails, then the map object; icons in "Deleting Icons"),
// the cursor read-out computed in the WindowCalculation task, the published map cursor, and
// the drawing of the cross-hair, the read-out panel, the object label, the highway exit label,
// the highlight and the speed display.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/geo/Position.h"
#include "base/text/Char16.h"
#include "base/text/Languages.h"
#include "base/text/StringFormat.h"
#include "base/text/TextCatalogue.h"
#include "graphics/controls/GraphControl.h"
#include "graphics/engine/DrawingState.h"
#include "graphics/text/Font.h"
#include "graphics/text/TextBox.h"
#include "plotter/helpers/HeadingText.h"
#include "plotter/layers/WaypointMark.h"
#include "plotter/pages/MapPage.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

// The distance tables and kSpeedUnits share one index, the unit returned by tMapRangeRule::Unit:
// miles, nautical miles, kilometres. A change of order in one must be made in all of them.
constexpr tUiText kDistanceUnits[3] = {TranslatedText("mi"), TranslatedText("nm"), TranslatedText("km")};
constexpr tUiText kSmallUnits[3] = {TranslatedText("ft"), TranslatedText("ft"), TranslatedText("m")};
// Feet or metres in one nautical mile. These apply straight to the nautical-mile value, not to the
// value already converted to miles or kilometres, so the first two entries are equal.
constexpr double kSmallPerNm[3] = {6076.1154855456, 6076.1154855456, 1851.9999999942988};
constexpr tUiText kAltitudeUnits[4] = {TranslatedText("ft"), TranslatedText("m"), NeutralText("\""),
                                       TranslatedText("cm")};
constexpr double kAltitudeFactors[4] = {1.0, 0.3048, 39.37007874015748, 100.0};
constexpr tUiText kReferences[2] = {TranslatedText("true"), TranslatedText("mag")};
constexpr tUiText kElevation = TranslatedText("\nElevation ");
constexpr tUiText kCities = TranslatedText("Cities");
constexpr tUiText kExitWord = TranslatedText("Exit ");
constexpr tUiText kMileWord = TranslatedText("Mile ");
constexpr tUiText kSpeedUnits[3] = {TranslatedText("mph"), TranslatedText("kn"), TranslatedText("kph")};

constexpr int32_t kUnitHeading = 4;  // units setting: 0 true, 1 magnetic
// Index into mUnits, like kUnitHeading; entry 0 of the same array is the distance unit.
constexpr int32_t kUnitAltitude = 1;
constexpr int32_t kHighwayExit = 8;
// Distinct symbols shown on an exit label before the rest are replaced by "...".
constexpr int32_t kMostServices = 5;
constexpr int32_t kHighlightColour = 70;

// Returns the text from cell `from` to its end.
tString Cells(const tString& text, int32_t from) {
    tString out;
    text.Mid(&out, from, text.Length() - from);
    return out;
}

// The second cell removed (a blank after the hemisphere letter) when both lines have one.
void TrimSecondBlank(tString* a, tString* b) {
    const uint16_t blank = tChar16::Make(' ');
    if (a->IsEmpty() || b->IsEmpty() || a->Length() < 2 || b->Length() < 2) return;
    // Both lines must have the blank, or neither is touched; shortening one alone would put the
    // figures of the two lines out of step.
    if (a->At(1) != blank || b->At(1) != blank) return;
    for (tString* line : {a, b}) {
        // Keeps cell 0 and appends everything from cell 2 on, so "N 39" becomes "N39".
        tString first;
        line->Mid(&first, 0, 1);
        first += Cells(*line, 2);
        *line = first;
    }
}

tString CarriageReturnsAsBlanks(const tString& text) {
    tString out;
    // Replaces cell for cell, so the length stays the same; line feeds pass through and still
    // break the line.
    for (int32_t i = 0; i < text.Length(); ++i) {
        const uint16_t c = text.At(i);
        out += c == tChar16::Make('\r') ? tChar16::Make(' ') : c;
    }
    return out;
}

}  // namespace

// ---- The query chain ---------------------------------------------------------------------------

void tMapPage::_ClearObjects() {
    // Clears what the queries found but leaves mQueryPending and mRestart alone, because a
    // question may still be running when the old results are dropped.
    mIconFound = mWaypointFound = mTrailFound = mItemFound = false;
    mItemKind = 0;
    mItem = tCountedHandle();
    mItemName = mItemText = mItemSecondText = mItemLabel = mTrailName = tString();
    mSecondTextShown = false;
    mExit = tMapExitLabel();
}

// Builds a self-contained question: the view is copied into it, so the answer is worked out for
// the picture shown at this moment even if mShown changes meanwhile.
tMapQuery tMapPage::_Query(uint16_t radius) const {
    tMapQuery query;
    query.mRequester = mOwner;
    query.mViewSlot = static_cast<uint16_t>(mMapIndex);
    query.mWorldPoint = mViewState.cursorPosition;
    // The view travels as raw bytes in a fixed buffer. This check stops the build if tMapView
    // outgrows the buffer, which the copy below would otherwise overrun.
    static_assert(sizeof(tMapView) <= tMapViewBytes::kSize);
    std::memcpy(query.mView.mBytes, static_cast<const void*>(&mShown.view), sizeof(tMapView));
    // The cursor is held relative to the map area; adding the scroll gives its place in the larger
    // image. Cursor x 100 with scroll 30 asks about image column 130.
    query.mScreenPoint = tPoint16{static_cast<int16_t>(mCursor.mX + mScroll.mX),
                                  static_cast<int16_t>(mCursor.mY + mScroll.mY)};
    query.mRadius = radius;
    return query;
}

// Withdraws the running question and notes that the chain has to begin again. Redraw also calls
// this after submitting a plot, since an answer for the previous view is then of no use.
void tMapPage::_CancelObjectQueries() {
    const bool dropped = MapPagePorts().CancelMapQueries(mMapIndex);
    // With no question running there is nothing to repeat, so mRestart stays as it was.
    if (!mQueryPending) return;
    mRestart = true;
    // The answer of a cancelled object-information question never comes: that question has
    // ended. Any other is still answered, and its answer starts the chain again.
    if (dropped) mQueryPending = false;
}

// Entry point of the chain. It drops the old results first, then asks one question; the result
// handlers ask the next one. mQueryPending keeps a second chain from starting beside the first.
void tMapPage::StartObjectQueries() {
    _ClearObjects();
    tMapPagePorts& ports = MapPagePorts();
    if (mQueryPending) {
        _CancelObjectQueries();
        // The old question will still be answered. Its handler sees mRestart and calls this method
        // again, so asking now would put two questions in flight.
        if (mQueryPending) return;
    }
    // Without a finished image there is no settled view to ask about. _OnPlotDone calls this
    // method again once the plot is complete and the cursor is up.
    if (!imageComplete || plotInProgress) {
        mRestart = true;
        return;
    }
    if (!mCursorUp) return;
    mRestart = false;
    // Set before the request goes out, because the result handlers ignore an answer that finds
    // this flag down.
    mQueryPending = true;
    // When icons are being deleted the chain is a single question; _OnIconsResult asks nothing
    // further.
    if (mViewState.mode == kMapModeDeletingIcons) {
        ports.RequestMapQuery(3, _Query(8));
    } else {
        mIconFound = false;
        ports.RequestMapQuery(1, _Query(8));
    }
}

void tMapPage::_OnWaypointsResult() {
    tMapPagePorts& ports = MapPagePorts();
    const tMapQueryResult result = ports.TakeMapResult(1, mMapIndex);
    // Ignores a call without an answer, and an answer to a question that no longer counts.
    if (!result.arrived || !mQueryPending) return;
    // Must be cleared before the restart below, or StartObjectQueries would take the answered
    // question for a running one and try to cancel it.
    mQueryPending = false;
    if (mRestart) return StartObjectQueries();
    // The waypoint must also be readable. If reading fails, the chain goes on to the trails as
    // though nothing had been found.
    if (result.found && ports.ReadWaypoint(result.index, &mWaypoint) == 0) {
        mWaypointFound = true;
        mWaypointIndex = static_cast<uint16_t>(result.index);
        mItemFound = false;
        // The read-out is computed again because its destination goes through _ObjectPoint, after
        // the object has become known.
        QueueReadout();
        Invalidate();
        return;
    }
    // Nothing here, so the chain continues with the trails, at half the radius used for waypoints.
    mQueryPending = true;
    ports.RequestMapQuery(2, _Query(4));
}

void tMapPage::_OnTrailsResult() {
    tMapPagePorts& ports = MapPagePorts();
    const tMapQueryResult result = ports.TakeMapResult(2, mMapIndex);
    if (!result.arrived || !mQueryPending) return;
    mQueryPending = false;
    if (mRestart) return StartObjectQueries();
    if (result.found) {
        mTrailFound = true;
        mTrailIndex = static_cast<uint16_t>(result.index);
        // The constructor takes the northing first, then the easting. Without a reply the point
        // keeps its earlier value.
        if (result.reply) mTrailPoint = tMercatorPoint(result.reply->mY, result.reply->mX);
        ports.ReadTrailName(result.index, &mTrailName);
        mItemFound = false;
        QueueReadout();
        Invalidate();
        return;
    }
    // The last question of the chain carries two radii, 8 and 4.
    tMapQuery query = _Query(8);
    query.mSecondRadius = 4;
    mQueryPending = true;
    ports.RequestMapQuery(0, query);
}

void tMapPage::_OnObjectInfoResult() {
    tMapPagePorts& ports = MapPagePorts();
    const tMapQueryResult result = ports.TakeMapResult(0, mMapIndex);
    if (!result.arrived || !mQueryPending) return;
    mQueryPending = false;
    if (mRestart) return StartObjectQueries();
    const tDataSearchReply* reply = result.reply.Get();
    // An object in the reply counts as a find even when the found flag is down. Without a reply
    // the result is false, so the code under mItemFound may use the reply freely.
    mItemFound = reply && (result.found || reply->mItem.Object() != nullptr);
    if (reply) {
        mItem = reply->mItem;
        mItemName = reply->mTexts[0];
        mItemText = reply->mTexts[1];
        mItemSecondText = reply->mTexts[2];
        mSecondTextShown = !mItemSecondText.IsEmpty();
    }
    if (mItemFound) {
        mItemLabel = mItemName;
        int32_t kind = 0;
        // A non-zero return means the item could not give its kind; the kind sent with the reply
        // then takes its place.
        if (ports.GetItemKind(mItem, &kind) != 0) kind = reply->mKind;
        mItemKind = kind;
        // An exit whose label data was read with a seventhValue of 0 is treated as nothing found,
        // so neither label nor highlight appears for it.
        if (kind == kHighwayExit && ports.ReadExitLabel(mMapIndex, &mExit) &&
            mExit.seventhValue == 0) {
            mItemFound = false;
            mItemKind = 0;
        }
        tMapObjectInfo details;
        // Position and details are read for kinds 1 and 8. Kind 9 takes its position from the
        // reply further down, and other kinds leave mItemPosition as it was.
        if (mItemFound && (kind == 1 || kind == kHighwayExit) &&
            ports.GetItemDetails(mItem, &details) == 0) {
            mItemPosition = tMercatorPoint(details.northing, details.easting);
            // kNoElevation marks an item without a height; it must be tested before the
            // conversion, or the marker itself would be shown as a number.
            if (details.elevation != tMapObjectInfo::kNoElevation) {
                // The clamp keeps an out-of-range setting from reading past the four-entry unit
                // tables.
                const int32_t unit = std::clamp(mUnits[kUnitAltitude], 0, 3);
                // The text begins with a line feed, so the height goes on a line of its own below
                // the name.
                mItemLabel += UiText(kElevation, mLanguage);
                mItemLabel.AppendInt(
                    static_cast<int32_t>(std::lround(details.elevation * kAltitudeFactors[unit])));
                mItemLabel.AppendChar(' ');
                mItemLabel += UiText(kAltitudeUnits[unit], mLanguage);
            }
            // The category is compared with the text for language 0, not mLanguage, so the test
            // does not depend on the language the user has chosen.
            if (details.category == UiText(kCities, 0)) {
                // A two-letter state takes precedence over the country, and the two are not shown
                // together. With neither, the label gets no addition.
                if (details.state.Length() == 2) {
                    mItemLabel += tString(", ");
                    mItemLabel += details.state;
                } else if (!details.country.IsEmpty()) {
                    mItemLabel += tString(", ");
                    mItemLabel += details.country;
                }
            }
        } else if (mItemFound && kind == 9 && reply) {
            mItemPosition = tMercatorPoint(reply->mY, reply->mX);
        }
    }
    // Reached with or without a find, so the read-out and the page also follow a search that came
    // up empty.
    QueueReadout();
    Invalidate();
}

void tMapPage::_OnIconsResult() {
    tMapPagePorts& ports = MapPagePorts();
    const tMapQueryResult result = ports.TakeMapResult(3, mMapIndex);
    if (!result.arrived || !mQueryPending) return;
    mQueryPending = false;
    if (mRestart) return StartObjectQueries();
    mIconFound = result.found && ports.ReadIcon(result.index, &mIcon) == 0;
    // Stored even when nothing was found, so the index has meaning only while mIconFound is set.
    mIconIndex = static_cast<uint16_t>(result.index);
    Invalidate();
}

// ---- The read-out -------------------------------------------------------------------------------

void tMapPage::FormatReadoutDistance(double nauticalMiles, int32_t unit, int32_t variant,
                                     int32_t language, tString* value, tString* unitText) {
    // The unit is put through the rule first because it indexes the tables below.
    unit = tMapRangeRule::Unit(unit);
    const double d = nauticalMiles * tMapRangeRule::Factor(unit);
    *value = tString();
    // Small units start below 0.1 of the large unit; variant 3 already switches below 0.5, and
    // variant 2 stays with the large unit throughout. For example, 0.05 nm becomes 0.05 * 6076.1 =
    // 303.8, shown as 304 ft, in any variant but 2.
    if ((d < 0.1 && variant != 2) || (d < 0.5 && variant == 3)) {
        value->AppendInt(
            static_cast<int32_t>(std::lround(std::fabs(nauticalMiles) * kSmallPerNm[unit])));
        *unitText = UiText(kSmallUnits[unit], language);
    } else {
        FormatNumberFitted(value, d, 4, 2);
        *unitText = UiText(kDistanceUnits[unit], language);
    }
}

void tMapPage::QueueReadout() {
    // The page is handed over twice, the second time as its tWindowCalculationItem base;
    // UpdateCursorReadout then does the computing.
    MapPagePorts().QueueReadout(mMapIndex, *this, static_cast<tWindowCalculationItem*>(this));
}

// Works in three steps: copy the inputs under the lock, compute and format without it, then store
// under the lock again. The page's window is therefore not held up by the arithmetic, but its
// state may change in between.
void tMapPage::UpdateCursorReadout() {
    tMapPagePorts& ports = MapPagePorts();
    tPosition shown;
    tNavLeg leg;
    bool cursorUp = false;
    int32_t variant = 0, reference = 0, unit = 1, language = 0;
    tCoordinateFormat format;
    {
        tWindowLock lock(Mutex());
        // Cleared at the start of the computation. If either flag is up again at the second lock,
        // the matching results are out of date and are not stored.
        mResetPosition = mResetBearing = false;
        ports.WithdrawReadout(mMapIndex);
        cursorUp = mCursorUp;
        // With the cursor down the position lines show the live position instead.
        shown = tPosition(cursorUp ? mViewState.cursorPosition : mLive.position);
        if (cursorUp) {
            // The leg ends at the cursor unless _ObjectPoint puts another point in its place.
            tMercatorPoint destination = mViewState.cursorPosition;
            _ObjectPoint(&destination);
            tMercatorPoint origin = mLive.position;
            uint16_t index = 0;
            tWaypoint before;
            // While a route is planned the leg starts at the waypoint before the insertion place:
            // insert position 3 reads route entry 2. Position 0 has no predecessor, so the leg
            // starts at the live position, as it does when either read fails.
            if (mViewState.mode == kMapModePlanningRoute && mViewState.routeInsertPosition > 0 &&
                ports.GetRouteWaypoint(static_cast<int16_t>(mViewState.routeIndex),
                                       static_cast<int16_t>(mViewState.routeInsertPosition - 1),
                                       &index) == 0 &&
                ports.ReadWaypoint(static_cast<int16_t>(index), &before) == 0) {
                origin = before.mPosition;
            } else if (mViewState.mode == kMapModeFindingDistance && mViewState.distanceOriginSet) {
                origin = mViewState.distanceOrigin;
            }
            leg.mPosition = tPosition(origin);
            leg.SetDestination(tPosition(destination));
        }
        // The settings are copied too, so that the unlocked part below works with one consistent
        // set.
        variant = mInterfaceVariant;
        reference = mUnits[kUnitHeading] == 1 ? 1 : 0;
        unit = tMapRangeRule::Unit(mUnits[0]);
        language = mLanguage;
        format = mFormat;
    }

    tString lineA, lineB;
    format.FormatPositionTwoLines(shown, &lineA, &lineB);
    tString bearingText, distanceText, unitText;
    if (cursorUp) {
        leg.UpdatePosition();
        leg.ComputeDistance();
        leg.ComputeBearing();
        double bearing = leg.mBearing;
        // The magnetic bearing is worked out for the start of the leg, not for the cursor's place.
        if (reference == 1) bearing = ports.TrueToMagnetic(bearing, leg.mPosition);
        bearingText = FormatAngle(bearing, variant, tString());
        FormatReadoutDistance(leg.mDistance, unit, variant, language, &distanceText, &unitText);
    }

    tWindowLock lock(Mutex());
    // A reset during the computation wins: the lines then in mReadout are left alone.
    if (!mResetPosition) {
        TrimSecondBlank(&lineA, &lineB);
        // Slots 0 and 1 hold the position lines, 3 the distance, 4 its unit and 5 the bearing.
        // _PaintReadoutPanel and _PaintObjectLabel read the same slots.
        mReadout[0] = lineA;
        mReadout[1] = lineB;
    }
    // Uses the cursor state copied at the start, because the leg was computed only if the cursor
    // was up then.
    if (cursorUp && !mResetBearing) {
        mReadoutLeg = leg;
        mReadout[3] = distanceText;
        mReadout[4] = unitText;
        mReadout[5] = bearingText;
    }
    Invalidate();
}

void tMapPage::_PublishCursor() {
    if (!mActive && !mChoiceMode) return;  // a paint for event 41 or 44
    // A cursor that is down is published as well, with the flag telling readers so.
    MapPagePorts().PublishCursor(mCursorUp, mViewState.cursorPosition, mMapIndex);
}

// ---- Drawing
// -------------------------------------------------------------------------------------

void tMapPage::_PaintCursor() {
    const int32_t x = mMapLeft + mCursor.mX, y = mMapTop + mCursor.mY;
    // A cursor outside the map area draws nothing, and this return also leaves out the distance
    // and route lines below.
    if (x < mMapLeft || x > mMapRight || y < mMapTop || y > mMapBottom) return;
    mContext.SetPaletteColor(kPenRegister, 7);
    // Four arms run from the cursor to the edges of the map area.
    mContext.DrawLine(x, y, mMapLeft, y, 4, true, 0);
    mContext.DrawLine(x, y, mMapRight, y, 4, true, 0);
    mContext.DrawLine(x, y, x, mMapTop, 4, true, 0);
    mContext.DrawLine(x, y, x, mMapBottom, 4, true, 0);
    if (!mShown.hasView) return;
    // Offset from image to window coordinates, the reverse of the sum in _Query: with the map at 0
    // and scroll 30, image column 130 lands on column 100.
    const int32_t ox = mMapLeft - mScroll.mX, oy = mMapTop - mScroll.mY;
    auto line = [&](const tMercatorPoint& from, const tMercatorPoint& to, int32_t colour) {
        tPoint16 a, b;
        // A segment the view cannot place on the screen is left out.
        if (!mShown.view.SegmentToScreen(from, to, &a, &b)) return;
        mContext.SetPaletteColor(kPenRegister, colour);
        mContext.DrawLine(a.mX + ox, a.mY + oy, b.mX + ox, b.mY + oy, 0, true, 0);
    };
    tMercatorPoint target = mViewState.cursorPosition;
    _ObjectPoint(&target);
    if (mViewState.mode == kMapModeFindingDistance) {
        // Same choice of origin as in UpdateCursorReadout, so the line drawn matches the distance
        // and bearing shown.
        const tMercatorPoint origin =
            mViewState.distanceOriginSet ? mViewState.distanceOrigin : mLive.position;
        line(origin, target, kHighlightColour);
    } else if (mViewState.mode == kMapModePlanningRoute) {
        // Either neighbour may be missing, in which case the line on that side is left out.
        if (mNeighbourValid[0]) line(mNeighbour[0].mPosition, target, 44);
        if (mNeighbourValid[1]) line(target, mNeighbour[1].mPosition, 44);
        // The neighbours again over the lines: as waypoints, or as the map items they were
        // made from.
        const tPoint16 offset{static_cast<int16_t>(ox), static_cast<int16_t>(oy)};
        mContext.SetPaletteColor(kTextRegister, 65);
        mContext.SetPaletteColor(kTextBackgroundRegister, 66);
        // Symbol set 0 is selected here because other drawing, such as the exit label, selects
        // sets of its own.
        mContext.SelectSymbolSet(0);
        for (int32_t i = 0; i < 2; ++i) {
            if (!mNeighbourValid[i]) continue;
            if (mNeighbour[i].mKind != kMapItemWaypoint) {
                DrawWaypointMark(mShown.view, mObjectOptions, mLanguage, mContext, offset,
                                 mNeighbour[i], false);
            } else if (mNeighbourItem[i].Object()) {
                tSurfaceHandle surface;
                mContext.GetSurface(&surface);
                // The item is drawn directly into the surface, so it is skipped when the context
                // has none.
                if (!surface.Empty())
                    MapPagePorts().DrawMarkedItem(mMapIndex, surface, offset, mShown.view,
                                                  mNeighbourItem[i]);
            }
        }
    }
}

void tMapPage::_PaintReadoutPanel() {
    const int32_t top = mBottom - 34;
    mContext.SetPaletteColor(kFillRegister, 5);
    mContext.SetPaletteColor(kPenRegister, 7);
    mContext.DrawBox(mX, top, mRight, mBottom, 4, 0);
    tScreenSize size;
    // Both lines are measured in font 20. Text starts at 4 and the value column at 121, so a width
    // of 115 ends at 119, just short of the values. If one line is wider, the whole panel changes
    // to font 19 to keep one size.
    const bool narrow = GraphicsGetTextWidth(20, mReadout[0], &size) == 0 && size.w > 115;
    tScreenSize size2;
    const bool narrow2 = GraphicsGetTextWidth(20, mReadout[1], &size2) == 0 && size2.w > 115;
    const int32_t font = narrow || narrow2 ? 19 : 20;
    mContext.SelectFont(font);
    mContext.SetPaletteColor(kTextRegister, 7);
    mContext.SetColor(kTextBackgroundRegister, kTransparentColorValue);
    mContext.DrawText(mX + 4, mBottom - 31, mReadout[0], kTextTopAtY, 0);
    mContext.DrawText(mX + 4, mBottom - 15, mReadout[1], kTextTopAtY, 0);
    mContext.DrawText(mX + 121, mBottom - 31, mReadout[3], kTextTopAtY, 0);
    mContext.DrawText(mX + 121, mBottom - 15, mReadout[5], kTextTopAtY, 0);
    // The unit and the reference follow their values, one blank pixel after the value's end.
    const auto after = [&](const tString& value) {
        // Measured in the font the values were drawn with; font 2, selected by the time this is
        // called, is for the units alone.
        tScreenSize size;
        GraphicsGetTextWidth(font, value, &size);
        // A value 30 pixels wide puts its unit at 121 + 30 + 2 = 153. An empty value adds no gap,
        // so the unit starts in the value column itself.
        return mX + 121 + size.w + (size.w > 0 ? 2 : 0);
    };
    mContext.SelectFont(2);
    const int32_t reference = mUnits[kUnitHeading] == 1 ? 1 : 0;
    tString unit = mReadout[4];
    // Until a distance has been stored the slot is empty, and the unit from the settings is shown
    // instead.
    if (unit.IsEmpty()) unit = UiText(kDistanceUnits[tMapRangeRule::Unit(mUnits[0])], mLanguage);
    mContext.DrawText(after(mReadout[3]), mBottom - 31, unit, kTextTopAtY, 0);
    mContext.DrawText(after(mReadout[5]), mBottom - 15, UiText(kReferences[reference], mLanguage),
                      kTextTopAtY, 0);
}

void tMapPage::_PaintObjectLabel() {
    // Highway exits have a box of their own beside the cursor and bypass the time limit and the
    // item-label setting below.
    if (mItemFound && mItemKind == kHighwayExit) return _PaintExitLabel();
    const bool mode3 = mViewState.mode == kMapModeFindingDistance;
    const bool somethingFound = mWaypointFound || mTrailFound || mItemFound;
    const bool activePaint = mActive && !mChoiceMode && !mShowHelp;
    // Help shows the label in any case. Otherwise the page must be active and not choosing, with
    // either distance finding on or an object found.
    if (!(mShowHelp || (activePaint && (mode3 || somethingFound)))) return;
    tMapPagePorts& ports = MapPagePorts();
    // Finding a distance overrides both the time limit and the label setting, because the label
    // can carry the measured values.
    if (mLabelTimedOut && !mode3) return;
    if (!mViewState.showItemLabels && !mode3) return;
    tString text;
    // Same precedence as the query chain: waypoint, trail, map item.
    if (mWaypointFound) {
        text = mWaypoint.mName;
    } else if (mTrailFound) {
        text = mTrailName;
    } else if (mItemFound) {
        text = CarriageReturnsAsBlanks(mItemLabel.IsEmpty() ? mItemSecondText : mItemLabel);
    }
    // In a window narrower than 180 pixels the distance and bearing join the label as lines of
    // their own, as in a name followed by "12 nm" and "45 true".
    if (mW < 180) {
        if (!text.IsEmpty()) text.AppendChar('\n');
        if (!mReadout[3].IsEmpty()) {
            text += mReadout[3];
            text.AppendChar(' ');
            text += mReadout[4];
            text.AppendChar('\n');
            text += mReadout[5];
            text.AppendChar(' ');
            text += UiText(kReferences[mUnits[kUnitHeading] == 1 ? 1 : 0], mLanguage);
        }
    }
    if (text.IsEmpty() && !mSecondTextShown) return;
    const uint32_t now = ports.NowMs();
    // The clock starts at the first paint of the label, not at the find. Zero means not started,
    // so a reading of 0 is stored as 1.
    if (mLabelTime == 0) mLabelTime = std::max<uint32_t>(1, now);
    if (now - mLabelTime >= kLabelTimeoutMs) {
        mLabelTimedOut = true;
        if (!mode3) return;
    }
    // The label begins one pixel above the 34-pixel read-out panel, or near the top of the window
    // while a distance is being found.
    const int16_t top = static_cast<int16_t>(mode3 ? mY + 10 : mBottom - 35);
    // The first box writes its corner here and the second box starts from it. The initial value
    // serves when there is no first box.
    tScreenPoint corner{mX, top};
    if (!text.IsEmpty())
        DrawTextBoxAt(mContext, text, tScreenPoint{mX, top}, tScreenPoint{mRight, mBottom},
                      &corner);
    if (mSecondTextShown && mItemFound)
        DrawTextBoxAt(mContext, mItemSecondText, corner, tScreenPoint{mRight, mBottom}, &corner);
}

// Keeps the distinct symbols in order of first appearance. Input 3, 3, 7, 1, 2, 4, 9 gives 3, 7,
// 1, 2, 4 and sets `more`.
std::vector<int32_t> tMapPage::ExitLabelSymbols(const std::vector<int32_t>& services, bool* more) {
    std::vector<int32_t> out;
    *more = false;
    for (int32_t symbol : services) {
        // Tested before the limit, so a repeat of a symbol already listed does not set `more`.
        if (std::find(out.begin(), out.end(), symbol) != out.end()) continue;
        if (static_cast<int32_t>(out.size()) == kMostServices) {
            *more = true;
            break;
        }
        out.push_back(symbol);
    }
    return out;
}

// Places the box to the upper right of the cursor and moves it if it does not fit; false means
// there is no room. Cursor (100, 100) with content 50 by 20 gives left 121, right 174, top 56,
// bottom 79.
bool tMapPage::ExitLabelBox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t surfaceW,
                            int32_t surfaceH, int32_t* left, int32_t* top, int32_t* right,
                            int32_t* bottom) {
    *left = x + 21;
    *right = *left + w + 3;
    *top = y - 24 - h;
    *bottom = y - 21;
    // Slides the box left until it ends on the last column: right edge 174 on a surface 160 wide
    // moves by 15 to 106..159. A box wider than the surface would then start below 0 and is
    // refused.
    if (*right >= surfaceW) {
        const int32_t shift = *right - (surfaceW - 1);
        *left -= shift;
        *right -= shift;
        if (*left < 0) return false;
    }
    // No room above, so the box goes below the cursor at the same height. With y 30 and h 20 it
    // moves from -14..9 to 51..74.
    if (*top < 0) {
        const int32_t height = *bottom - *top;
        *top = y + 21;
        *bottom = *top + height;
    }
    return *bottom < surfaceH;
}

void tMapPage::_PaintExitLabel() {
    // The exit number is preferred; an exit without one is named by its mile text.
    tString title = UiText(mExit.exitNumber.IsEmpty() ? kMileWord : kExitWord, mLanguage);
    title += mExit.exitNumber.IsEmpty() ? mExit.mileText : mExit.exitNumber;
    bool more = false;
    const std::vector<int32_t> symbols = ExitLabelSymbols(mExit.serviceSymbols, &more);
    tScreenSize titleSize;
    GraphicsGetTextWidth(11, title, &titleSize);
    int32_t symbolsW = 0, symbolsH = 0;
    // Must be selected before SymbolSize is asked, since sizes belong to the current set. Both
    // ways out of this method from here select set 0 again.
    mContext.SelectSymbolSet(mExit.symbolSet);
    for (int32_t symbol : symbols) {
        tScreenSize size;
        // Symbols without a size are skipped here and again when drawing, so the measured row and
        // the drawn row agree.
        if (!mContext.SymbolSize(symbol, &size)) continue;
        symbolsW += size.w;
        symbolsH = std::max<int32_t>(symbolsH, size.h);
    }
    const int32_t w = std::max<int32_t>(titleSize.w, symbolsW);
    const int32_t h = titleSize.h + (symbols.empty() ? 0 : symbolsH + 2);
    int32_t left, top, right, bottom;
    const int32_t cx = mMapLeft + mCursor.mX, cy = mMapTop + mCursor.mY;
    if (!ExitLabelBox(cx, cy, w, h, mSurfaceWidth, mSurfaceHeight, &left, &top, &right, &bottom)) {
        mContext.SelectSymbolSet(0);
        return;
    }
    // The clip rectangle set next holds the drawing inside the box; restoring the state lifts it
    // again.
    mContext.SaveState();
    mContext.SetClipRect({static_cast<int16_t>(left), static_cast<int16_t>(top),
                          static_cast<int16_t>(right), static_cast<int16_t>(bottom)});
    mContext.SetPaletteColor(kPenRegister, 12);
    mContext.SetPaletteColor(kTextRegister, 12);
    mContext.SetPaletteColor(kFillRegister, 11);
    mContext.DrawBox(left, top, right, bottom, 21, 0);
    mContext.SelectFont(11);
    mContext.SetColor(kTextBackgroundRegister, kTransparentColorValue);
    mContext.DrawText(left + 2, top + 2, title, kTextTopAtY, 0);
    int32_t x = left + 2;
    const int32_t y = top + 2 + titleSize.h + 1;
    for (int32_t symbol : symbols) {
        tScreenSize size;
        if (!mContext.SymbolSize(symbol, &size)) continue;
        mContext.DrawSymbol(x, y, symbol, false, false);
        x += size.w;
    }
    if (more) mContext.DrawText(x, y, tString("..."), kTextTopAtY, 0);
    mContext.RestoreState();
    mContext.SelectSymbolSet(0);
}

void tMapPage::_PaintHighlight() {
    if (!mShown.hasView) return;
    const int32_t ox = mMapLeft - mScroll.mX, oy = mMapTop - mScroll.mY;
    tPoint16 p;
    mContext.SetPaletteColor(kPenRegister, kHighlightColour);
    mContext.SetPaletteColor(kFillRegister, kHighlightColour);
    // One object is highlighted at a time, the first in this order that is found and visible.
    if (mWaypointFound && mShown.view.WorldToScreenIfVisible(mWaypoint.mPosition, &p)) {
        mContext.SelectSymbolSet(0);
        mContext.DrawSymbol(p.mX + ox, p.mY + oy, mWaypoint.mSymbol, true, false);
    } else if (mTrailFound && mShown.view.WorldToScreenIfVisible(mTrailPoint, &p)) {
        mContext.DrawCircle(p.mX + ox, p.mY + oy, 3, 1);
    } else if (mIconFound && mShown.view.WorldToScreenIfVisible(mIcon.mPosition, &p)) {
        mContext.SelectSymbolSet(0);
        mContext.DrawSymbol(p.mX + ox, p.mY + oy, mIcon.mSymbol, true, false);
    } else if (mItemFound && mItem.Object() && !(mItemKind == 9 && mLabelTimedOut)) {
        tSurfaceHandle surface;
        mContext.GetSurface(&surface);
        if (!surface.Empty())
            MapPagePorts().DrawMarkedItem(
                mMapIndex, surface, tPoint16{static_cast<int16_t>(ox), static_cast<int16_t>(oy)},
                mShown.view, mItem);
    }
}

tString tMapPage::OdometerText(double nauticalMiles, int32_t unit) {
    tString text;
    // The factor converts from nautical miles, and the zero padding fills the unused leading
    // places.
    FormatFixedPadded(&text, nauticalMiles * tMapRangeRule::Factor(unit), 7, 1, '0');
    return text;
}

void tMapPage::_PaintSpeedDisplay() {
    mContext.SetClipRect({mX, mY, mRight, mBottom});
    mContext.SetPaletteColor(kFillRegister, 5);
    mContext.DrawBox(mX, mY, mRight, mBottom, 0, 0);
    const int32_t unit = tMapRangeRule::Unit(mUnits[0]);
    // Without a graph object the dial is left out and the odometer is still drawn.
    if (mSpeedGraph) {
        // The face is drawn again only when the full scale or the unit changed.
        if (mGraphScale != mSpeedScale || mGraphUnit != unit) {
            tGraphData data;
            data.titles[2] = UiText(kSpeedUnits[unit], mLanguage);
            data.maximum[0] = mSpeedScale;
            data.labelStep[0] = SpeedScaleStep(mSpeedScale);
            // Five minor steps to each labelled one: a label step of 20 gives marks every 4.
            data.minorStep[0] = data.labelStep[0] / 5;
            mSpeedGraph->DrawData(data);
            mGraphScale = mSpeedScale;
            mGraphUnit = unit;
        }
        // Knots are nautical miles per hour, so the distance factor also converts the speed. The
        // pointer moves in whole units.
        mSpeedGraph->SetScale(
            static_cast<int32_t>(std::lround(mLive.speedKnots * tMapRangeRule::Factor(unit))), 0,
            0);
        mSpeedGraph->DrawTrace({mX, mY});
    }
    // The odometer below: one box per character, the row centred on the window.
    constexpr int32_t kOdometerFont = 19;
    constexpr int32_t kOdometerTop = 201;
    constexpr int32_t kGap = 2;
    const tString odometer = OdometerText(MapPagePorts().OdometerNm(), unit);
    tScreenSize cell;
    // Every box takes its width from "0", so narrow characters such as the decimal point get a box
    // of the same size.
    GraphicsGetTextWidth(kOdometerFont, tString("0"), &cell);
    const int32_t boxW = cell.w + 1;
    const int32_t count = odometer.Length();
    // Seven characters in 11-pixel boxes take 7 * 11 + 6 * 2 = 89 pixels; in a window 180 wide the
    // row then starts at 45.
    const int32_t rowW = count * boxW + (count - 1) * kGap;
    const int32_t top = mY + kOdometerTop;
    const int32_t bottom = mY + std::min<int32_t>(cell.h + kOdometerTop + 1, 239);
    const int32_t right = mX + 179;
    int32_t x = mX + (mW - rowW) / 2;
    mContext.SelectFont(kOdometerFont);
    mContext.SetPaletteColor(kTextRegister, 1);
    mContext.SetPaletteColor(kFillRegister, 2);
    mContext.SetColor(kTextBackgroundRegister, kTransparentColorValue);
    // Stops before a box that would pass column 179 of the window; the characters after it are
    // left out.
    for (int32_t i = 0; i < count && x + boxW - 1 <= right; ++i) {
        mContext.DrawBox(x, top, x + boxW - 1, bottom, 0, 0);
        tString character;
        character += odometer.At(i);
        mContext.DrawText(x + 1, top + 1, character, kTextTopAtY, 0);
        x += boxW + kGap;
    }
}

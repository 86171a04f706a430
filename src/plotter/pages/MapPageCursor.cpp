// The map page's cursor: raising it, the arrow keys with their growing step, panning at the
// edges and centring on the cursor, the zoom keys about the cursor and the speed display's
// full scale.
#include <algorithm>

#include "plotter/pages/MapPage.h"

namespace {

// The values index mHeld, so their order has to match its order of up, down, left, right.
enum : int32_t { kArrowUp, kArrowDown, kArrowLeft, kArrowRight };

// How far ahead of a zoom key press _ZoomKey sets mZoomHoldUntil while auto zoom is on.
constexpr int32_t kZoomHoldMs = 5000;

// Keeps a Mercator y inside the table's latitude limit, the same distance north and south of the
// equator, before it becomes a cursor position or a centre.
int32_t ClampNorthing(int32_t y) {
    return std::clamp(y, -tMapRangeRule::kLatitudeLimit, tMapRangeRule::kLatitudeLimit);
}

}  // namespace

// Works on the whole hundreds of the scale: 250 gives 200 / 10 = 20, while 50 has no hundreds and
// falls back to 10.
int32_t tMapPage::SpeedScaleStep(int32_t v) { return std::max(10, (v - v % 100) / 10); }

// Each band of a hundred has its own step, and a change of band stops on the hundred itself. A
// scale that cannot move is returned unchanged, which _ZoomKey takes as nothing to save.
int32_t tMapPage::NextSpeedScale(int32_t v, bool zoomIn, bool extended) {
    const int32_t s = SpeedScaleStep(v);
    if (!zoomIn) {
        if (v >= (extended ? 1500 : 300)) return v;
        const int32_t n = v + s;
        // A step that crosses into the next hundred is cut back to it: 290 + 20 = 310 becomes 300,
        // while 220 + 20 = 240 stays.
        return n - n % 100 > v - v % 100 ? n - n % 100 : n;
    }
    if (v <= 10) return v;
    // Above 1000 the step comes from the whole thousands: 1500 goes to 1400.
    if (v > 1000) return v - (v - v % 1000) / 10;
    const int32_t d = v - s;
    // Going down into a lower hundred must use that band's finer step, so that zooming in meets
    // the stops of zooming out. At 100 and below the step is 10 on both sides, so the plain
    // difference is right.
    if (d - d % 100 < v - v % 100 && v > 100) {
        const int32_t h = d - d % 100;
        const int32_t t = h / 10;
        // A full scale of 101 to 109 gives h = 0 and t = 0: no step fits, the plain one is taken.
        if (t > 0) {
            const int32_t limit = v - v % 100;
            // The largest number of lower-band steps that stays below the present hundred. From
            // 300: h = 200, t = 20, k = 99 / 20 = 4, which gives 280, the stop before 300 on the
            // way out.
            const int32_t k = (limit - 1 - h) / t;
            return h + k * t;
        }
    }
    return std::max(10, d);
}

// mRepeatBeep holds the beep back while a key repeats; the key handlers set it to 0 on a press or
// a release so that the next refusal is heard.
void tMapPage::_BeepOnce() {
    if (!mRepeatBeep) MapPagePorts().Beep(mOwner);
    mRepeatBeep = 1;
}

// Restarts the object label's timeout. The count of EXIT releases survives only further EXIT keys
// in plain or icon-deleting mode.
void tMapPage::_KeyTouched(bool exitKey) {
    mLabelTimedOut = false;
    mLabelTime = 0;
    if (!exitKey || (mViewState.mode != kMapModePlain && mViewState.mode != kMapModeDeletingIcons))
        mExitCount = 0;
}

void tMapPage::_ClearReadoutTexts() {
    for (tString& text : mReadout) text = tString();
    mResetPosition = mResetBearing = true;
}

// Turns the cursor's pixel into the stored world position. The cursor is in view pixels and the
// shown view in image pixels, so the scroll offset is added first, and the perspective is undone
// before the map projection. Without a shown view, or for a pixel that has no flat counterpart,
// the old position stays and no query starts.
void tMapPage::_StoreCursor(bool ask) {
    if (!mShown.hasView) return;
    tPoint16 p{static_cast<int16_t>(mCursor.mX + mScroll.mX),
               static_cast<int16_t>(mCursor.mY + mScroll.mY)};
    if (mShown.view.mPerspective && !mShown.view.UnperspectivePoint(&p)) return;
    tMercatorPoint world = mShown.view.ScreenToWorld(p.mX, p.mY);
    world.mY = ClampNorthing(world.mY);
    world.WrapX();
    mViewState.cursorPosition = world;
    QueueReadout();
    if (ask) StartObjectQueries();
}

// Places the cursor on the present position, or on the centre when the window views the
// destination. The world point is projected as _StoreCursor does it, but in reverse: perspective
// last, then the scroll is taken off. A point outside the view falls back to the screen centre.
void tMapPage::_RaiseCursor(bool ask) {
    mViewState.cursorShown = true;
    mCursorUp = true;
    mJustRaised = true;
    mCursorMoved = false;
    mPromptDue = MapPagePorts().NowMs() + kPromptDelayMs;
    const tMercatorPoint at = mWindowSettings.viewDestination ? mCentre : mLive.position;
    mCursor = tPoint16{static_cast<int16_t>(mViewWidth / 2), static_cast<int16_t>(mViewHeight / 2)};
    tPoint16 p;
    if (mShown.hasView && mShown.view.WorldToScreenIfVisible(at, &p) &&
        (!mShown.view.mPerspective || mShown.view.PerspectivePoint(&p))) {
        const tPoint16 s{static_cast<int16_t>(p.mX - mScroll.mX),
                         static_cast<int16_t>(p.mY - mScroll.mY)};
        if (s.mX >= 0 && s.mY >= 0 && s.mX < mViewWidth && s.mY < mViewHeight)
            mCursor = s;
        else
            mCursor = tPoint16{mCentreX, mCentreY};
    } else {
        mCursor = tPoint16{mCentreX, mCentreY};
    }
    _StoreCursor(ask);
    // The read-out panel depends on mCursorUp, so the layout is computed again once that flag is
    // set.
    ComputeLayout(false);
    _ClearReadoutTexts();
}

// Makes the cursor's world position the map centre and moves the cursor's pixel to where the shown
// image has its own centre, not to where the old image shows the new one.
void tMapPage::_CentreOnCursor() {
    mViewState.cursorPosition.mY = ClampNorthing(mViewState.cursorPosition.mY);
    mCentre = mViewState.cursorPosition;
    mCursor = tPoint16{static_cast<int16_t>(mViewWidth / 2), static_cast<int16_t>(mViewHeight / 2)};
    tPoint16 p;
    if (mShown.hasView && mShown.view.WorldToScreenIfVisible(mShown.centre, &p) &&
        (!mShown.view.mPerspective || mShown.view.PerspectivePoint(&p))) {
        const tPoint16 s{static_cast<int16_t>(p.mX - mScroll.mX),
                         static_cast<int16_t>(p.mY - mScroll.mY)};
        if (s.mX >= 0 && s.mY >= 0 && s.mX < mViewWidth && s.mY < mViewHeight) mCursor = s;
    }
}

void tMapPage::_Pan() {
    _CentreOnCursor();
    SetRange(0);
    viewChanged = true;
    // A plot still running was asked for the old centre, so it is cancelled before the redraw.
    if (!plotterIdle && !mImage.Empty()) MapPagePorts().CancelPlot(mMapIndex, mImage);
    mJustRaised = false;
    Redraw();
}

void tMapPage::_ArrowKey(int32_t direction, bool pressed) {
    _KeyTouched(false);
    if (!pressed) {
        mHeld[direction] = false;
        mRepeatBeep = 0;
        const bool vertical = direction == kArrowUp || direction == kArrowDown;
        const bool otherHeld = vertical ? (mHeld[kArrowLeft] || mHeld[kArrowRight])
                                        : (mHeld[kArrowUp] || mHeld[kArrowDown]);
        // The speed is kept while a key of the other axis is held, so releasing UP during a
        // diagonal move with LEFT does not slow the cursor.
        if (!otherHeld) mStep = kStepStart;
        return;
    }
    mHeld[direction] = true;
    if (mSpeedDisplay) return;
    if (mBeyondLimit) {
        _BeepOnce();
        return;
    }
    // No queries yet: _StoreCursor below starts them for the moved position.
    if (!mCursorUp) _RaiseCursor(false);
    // The step counts eighths of a pixel: 8 moves 1 pixel, and after 48 more key events 56 moves
    // 7.
    const int16_t move = static_cast<int16_t>(mStep / 8);
    if (mStep < kStepMost) ++mStep;
    int32_t x = mCursor.mX, y = mCursor.mY;
    switch (direction) {
        case kArrowUp:
            y -= move;
            break;
        case kArrowDown:
            y += move;
            break;
        case kArrowLeft:
            x -= move;
            break;
        default:
            x += move;
            break;
    }
    mCursor.mX = static_cast<int16_t>(std::clamp(x, 0, mViewWidth - 1));
    mCursor.mY = static_cast<int16_t>(std::clamp(y, 0, mViewHeight - 1));
    mCursorMoved = true;
    _StoreCursor();

    const int32_t titleText = mTitleHasText ? 13 : 0;
    const bool panel = mW >= 180 && mH >= 180;
    // Panning starts within 20 pixels of an edge, 33 at the top under a title, and 52 at the
    // bottom where the read-out panel lies.
    const bool pan = mCursor.mY < 20 + titleText || mCursor.mY > mViewHeight - 21 ||
                     (panel && mCursor.mY > mViewHeight - 53) || mCursor.mX < 20 ||
                     mCursor.mX > mViewWidth - 21;
    if (pan) _Pan();
    SaveMapViewState(&mOwner, mMapIndex, mViewState, mWindowSettings.autoZoom);
    Invalidate();
}

void tMapPage::OnUpKey(bool pressed) { _ArrowKey(kArrowUp, pressed); }
void tMapPage::OnDownKey(bool pressed) { _ArrowKey(kArrowDown, pressed); }
void tMapPage::OnLeftKey(bool pressed) { _ArrowKey(kArrowLeft, pressed); }
void tMapPage::OnRightKey(bool pressed) { _ArrowKey(kArrowRight, pressed); }

void tMapPage::StartKeyRepeat() { MapPagePorts().StartKeyRepeat(*this, kRepeatMs, kZoomRepeatMs); }

void tMapPage::_ZoomKey(bool zoomIn, bool pressed) {
    _KeyTouched(false);
    tMapPagePorts& ports = MapPagePorts();
    if (!pressed) {
        mRepeatBeep = 0;
        return;
    }
    if (mSpeedDisplay) {
        const int32_t next = NextSpeedScale(mSpeedScale, zoomIn, ports.ExtendedSpeedScale());
        if (next != mSpeedScale) {
            mSpeedScale = next;
            ports.SaveSpeedScale(mSpeedScale);
        }
        Invalidate();
        return;
    }
    if (mBeyondLimit) {
        _BeepOnce();
        return;
    }
    // At least 1, because 0 is the field's value when no hold was set.
    if (mWindowSettings.autoZoom)
        mZoomHoldUntil = std::max<uint32_t>(1, ports.NowMs() + kZoomHoldMs);
    tMercatorPoint point = mCursorUp ? mViewState.cursorPosition : mCentre;
    point.mY = ClampNorthing(point.mY);
    const tMercatorPoint before = mCentre;
    // The new centre is in place before SetRange runs; when the range is refused with the cursor
    // up, the old centre is put back.
    mCentre = point;
    if (SetRange(zoomIn ? tMapRangeRule::kIn : tMapRangeRule::kOut)) {
        if (mCursorUp) mViewState.cursorPosition = point;
        mJustRaised = false;
        _ComputeRotation();
        viewChanged = true;
        plotInProgress = false;
        if (!plotterIdle && !mImage.Empty()) ports.CancelPlot(mMapIndex, mImage);
        // The old image has the wrong range, so its flags are dropped, whereas _Pan leaves them
        // standing.
        imageExists = imageValid = imageComplete = false;
        Redraw();
        if (mCursorUp) {
            // The cursor's point is the new centre: it sits where the image shows the centre.
            _CentreOnCursor();
            QueueReadout();
            StartObjectQueries();
        }
        Invalidate();
    } else {
        if (mCursorUp) mCentre = before;
        _BeepOnce();
    }
    SaveMapViewState(&mOwner, mMapIndex, mViewState, mWindowSettings.autoZoom);
}

void tMapPage::OnZoomInKey(bool pressed) { _ZoomKey(true, pressed); }
void tMapPage::OnZoomOutKey(bool pressed) { _ZoomKey(false, pressed); }

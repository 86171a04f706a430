/*
 * Averages position fixes into one waypoint and plots their track around the running average.
 * InitControls resets the sums, switches Position Pinning off and prepares the plot surface. Each
 * navigation event then goes through OnEvent to AddSample, which updates the sums and labels,
 * scrolls the plot and draws one segment; Paint copies the surface to the window. Save closes the
 * page and stores the average. The pinning setting read at the start is put back by whichever of
 * Close, OnClose and the destructor runs first.
 */
#include "pages/create/AverageWaypointPage.h"

#include <algorithm>
#include <cmath>

#include "base/geo/Position.h"
#include "base/numeric/NumericHelpers.h"
#include "base/text/TextCatalogue.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/server/GpsClient.h"
#include "graphics/engine/Graphics.h"
#include "kernel/memory/CountedHandle.h"
#include "pages/create/CreatePageFormat.h"
#include "pages/waypoints/WaypointInfoPage.h"
#include "windows/actions/MarkingTexts.h"
#include "windows/actions/MenuActions.h"
#include "windows/base/MessageBox.h"

namespace {

constexpr tLanguageTexts kSaveText = TranslatedText("Save");
// The sample captions are replaced by UpdateLabels, which InitControls calls before any fix
// arrives.
constexpr tLanguageTexts kCountSample = NeutralText("20000");
constexpr tLanguageTexts kPointsText = TranslatedText("Points:");
constexpr tLanguageTexts kLongitudeSample = TranslatedText("W097 00.000");
constexpr tLanguageTexts kLatitudeSample = TranslatedText("N38 00.000");
constexpr tLanguageTexts kTitleText = TranslatedText("Average Waypoint");

using P = tAverageWaypointPage;
// "Save" is the only control that takes the focus.
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type          slot             up       down     left     right    param font pct x    y    w    h  caption            help
    {kLayoutButton, P::kSave,        P::kSave, P::kSave, P::kSave, P::kSave, 0,  11,  0,  4, 209, 172,  25, &kSaveText,        nullptr},
    {kLayoutLabel,  P::kCount,       -1,      -1,      -1,      -1,      0,    11,  0, 61, 189,  56,  16, &kCountSample,     nullptr},
    {kLayoutLabel,  P::kPointsLabel, -1,      -1,      -1,      -1,      0,    11,  0,  4, 190,  56,  16, &kPointsText,      nullptr},
    {kLayoutLabel,  P::kLongitude,   -1,      -1,      -1,      -1,      0,    11,  0,  4, 173, 112,  16, &kLongitudeSample, nullptr},
    {kLayoutLabel,  P::kLatitude,    -1,      -1,      -1,      -1,      0,    11,  0,  4, 157, 112,  16, &kLatitudeSample,  nullptr},
    {kLayoutTitle,  P::kTitle,       -1,      -1,      -1,      -1,      0,    11,  0,  0,   0,   0,   0, &kTitleText,       nullptr},
};
// clang-format on

constexpr int32_t kEvents[] = {P::kNavigationEvent};
constexpr int32_t kErrorIcon = 71;
constexpr int32_t kPositionFont = 19;
constexpr int32_t kPlotLast = P::kPlotSize - 1;
constexpr tLogicalColor kBackgroundColor = 5;  // the fill register
constexpr tLogicalColor kLineColor = 42;       // the pen register
constexpr int32_t kBackgroundBoxStyle = 0;
constexpr int32_t kLineStyle = 1;
constexpr int32_t kPlotFrameStyle = 8;
constexpr int32_t kAverageSymbol = 10000;
// 0.1 statute mile of ground in metres.
constexpr double kPlotGroundMetres = 160.9344;
// Plot extents that keep the view's arithmetic within int32 near the poles.
constexpr int64_t kMinExtent = 2;
constexpr int64_t kMaxExtent = 1 << 24;

constexpr tUiText kNoPoints = TranslatedText("No points have been taken.");

}  // namespace

tAverageWaypointPage::tAverageWaypointPage(const tRefPtr<tWindow>& parent,
                                           const tPointRequest& request)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 1), mRequest(request) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

// Covers a page destroyed without being closed; after Close or OnClose the cleared flag makes this
// do nothing.
tAverageWaypointPage::~tAverageWaypointPage() { _RestorePinning(); }

std::span<const tWindowLayoutRecord> tAverageWaypointPage::LayoutTable() { return kLayout; }

void tAverageWaypointPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tAverageWaypointPage::InitControls() {
    mSums.Clear();
    mCarryX = mCarryY = 0.0f;
    mViewMade = 0;
    // The setting is read only when it is not already held. A second InitControls would otherwise
    // read back the false set here and lose the user's value.
    if (!mPinningHeld) {
        bool pinning = false;
        tGpsClient gps(&mOwner);
        gps.GetPositionPinning(&pinning);
        mSavedPinning = pinning ? 1 : 0;
        mPinningHeld = 1;
        gps.SetPositionPinning(false);
    }
    LoadCreatePageFormat(&mOwner, mLanguage, mUnits, &mFormat);
    for (int16_t slot : {kLatitude, kLongitude})
        if (tControl* label = mSlots[slot].get()) label->SetFont(kPositionFont);
    UpdateLabels();

    tSurfaceHandle surface;
    // An off-screen surface is tried first; on an error or an empty handle a window surface is
    // asked for instead.
    if (GraphicsCreateSurface({kPlotSize, kPlotSize}, false, kSurfaceOffScreen, &surface) != 0 ||
        surface.Empty())
        GraphicsCreateSurface({kPlotSize, kPlotSize}, false, kSurfaceWindow, &surface);
    mPlotSurface = surface;
    mPlot = tDrawingContext();
    // Without a surface the page still averages and saves; Paint leaves out the copy.
    if (mPlotSurface.Empty()) return;
    mPlot.AttachSurface(mPlotSurface);
    mPlot.SetPaletteColor(kFillRegister, kBackgroundColor);
    mPlot.SetPaletteColor(kPenRegister, kLineColor);
    mPlot.SetClipRect({0, 0, kPlotLast, kPlotLast});
    // Clears the new surface to the background before any track is drawn on it.
    mPlot.DrawBox(0, 0, kPlotLast, kPlotLast, kBackgroundBoxStyle, 0);
}

void tAverageWaypointPage::UpdateLabels() {
    tString first, second;
    if (mSums.Count() == 0)
        mFormat.FormatPlaceholderTwoLines(&first, &second);
    else
        mFormat.FormatPositionTwoLines(tPosition(mSums.Average()), &first, &second);
    if (tControl* label = mSlots[kLatitude].get()) label->SetText(first);
    if (tControl* label = mSlots[kLongitude].get()) label->SetText(second);
    if (tControl* label = mSlots[kCount].get()) label->SetText(tString(mSums.Count(), false));
}

void tAverageWaypointPage::OnEvent(int32_t event) {
    if (event != kNavigationEvent) return;
    tPosition position;
    double altitude = 0.0;
    bool valid = false, altitudeValid = false;
    {
        tNavigationMonitor& monitor = NavigationMonitor();
        // The lock keeps position, altitude and flags from the same update. The block ends before
        // AddSample, so the monitor is not held up while the labels and plot are drawn.
        tMutexLock lock(monitor.Mutex());
        position = monitor.mValues.mPosition;
        altitude = monitor.mValues.mAltitude;
        valid = monitor.mValues.mValid != 0;
        altitudeValid = monitor.mValues.mThreeD != 0;
    }
    AddSample(tMercatorPoint(position), altitude, valid, altitudeValid);
}

// The differences are taken in 64 bits and x goes the short way round the world, so a pair astride
// the date line stays close together. With an extent of 161, a point 10 units east of the average
// gets x = 10 + 80 = 90.
tMercatorPoint tAverageWaypointPage::_InView(const tMercatorPoint& point,
                                             const tMercatorPoint& average) const {
    return tMercatorPoint(
        SaturateToInt32(int64_t{point.mY} - average.mY + mView.mExtent.mY / 2),
        SaturateToInt32(tMercatorPoint::WrapDeltaX(int64_t{point.mX} - average.mX) +
                        mView.mExtent.mX / 2));
}

void tAverageWaypointPage::_Scroll(int32_t dx, int32_t dy) {
    const int32_t size = kPlotSize;
    // A shift of the full 159 pixels already leaves nothing of the old picture, so larger ones are
    // cut to that, which also keeps the int16_t casts below in range.
    dx = std::clamp(dx, -size, size);
    dy = std::clamp(dy, -size, size);
    if (dx == 0 && dy == 0) return;
    mPlot.ScrollRect({0, 0}, {kPlotLast, kPlotLast},
                     {static_cast<int16_t>(dx), static_cast<int16_t>(dy)});
    // The strips the picture left keep their old pixels: they are cleared, so that the track
    // is not smeared along the edges. A positive dy moves the picture up.
    if (dx > 0) mPlot.DrawBox(0, 0, dx - 1, kPlotLast, kBackgroundBoxStyle, 0);
    // For example, dx = 3 clears columns 0 to 2 and dx = -3 clears columns 156 to 158; dy = 3
    // clears the bottom rows 156 to 158.
    if (dx < 0) mPlot.DrawBox(size + dx, 0, kPlotLast, kPlotLast, kBackgroundBoxStyle, 0);
    if (dy > 0) mPlot.DrawBox(0, size - dy, kPlotLast, kPlotLast, kBackgroundBoxStyle, 0);
    if (dy < 0) mPlot.DrawBox(0, 0, kPlotLast, -dy - 1, kBackgroundBoxStyle, 0);
}

void tAverageWaypointPage::AddSample(const tMercatorPoint& position, double altitudeFeet,
                                     bool valid, bool altitudeValid) {
    // Altitude is summed before the position test, so an update without a valid position can still
    // add to the altitude average.
    if (altitudeValid) mSums.AddAltitude(altitudeFeet);
    if (!valid) return;
    mSums.AddPosition(position);
    UpdateLabels();
    if (mSums.Count() == 1) {
        // The Mercator scale grows away from the equator, so the ground length is divided by the
        // cosine of the latitude: the extent is 161 at the equator and 322 at 60 degrees. Near the
        // poles the cosine nears zero and the upper limit takes over.
        const double latitude = tPosition(position).mLatitude;
        const int64_t extent = std::clamp<int64_t>(
            RoundDoubleToInt(kPlotGroundMetres / std::cos(latitude)), kMinExtent, kMaxExtent);
        // The view's corners are the south-west origin and the north-east far point. Adding or
        // taking off the whole extent on one side keeps odd sizes exact: 161 gives 80 to the west
        // and 81 to the east.
        const int64_t half = extent / 2;
        tMercatorPoint origin(SaturateToInt32(position.mY + half - extent),
                              SaturateToInt32(position.mX - half));
        tMercatorPoint far(SaturateToInt32(position.mY + half),
                           SaturateToInt32(position.mX - half + extent));
        // Brings corners that passed the date line back into the range of x.
        origin.WrapX();
        far.WrapX();
        mView = tMapView(origin, far, tPoint16{kPlotSize, kPlotSize}, 0, position, 1.0f, false,
                         tPoint16{0, 0});
        mViewMade = 1;
        // The first sample has no predecessor, so its segment starts and ends at itself.
        mPrevious = position;
    }
    // The average's pixel position, counted from the first sample so that the date line makes
    // no jump; north is up.
    const tMercatorPoint average = mSums.Average();
    const tMercatorPoint& first = mSums.First();
    const float x = static_cast<float>(
        static_cast<double>(tMercatorPoint::WrapDeltaX(int64_t{average.mX} - first.mX)) *
        mView.mScaleX);
    const float y =
        static_cast<float>(static_cast<double>(int64_t{average.mY} - first.mY) * mView.mScaleY);
    // Skipped for the first sample, when mPreviousX and mPreviousY may still hold values from
    // before the last InitControls.
    if (mSums.Count() > 1) {
        mCarryX += mPreviousX - x;
        mCarryY += mPreviousY - y;
    }
    mPreviousX = x;
    mPreviousY = y;
    // Only whole pixels can be scrolled, so the rest is carried over. If the average drifts 0.4
    // pixel east per sample, the carry is -0.4 and nothing moves; at -0.8 the picture moves one
    // pixel left and 0.2 remains. Without the carry a slow drift would never scroll.
    const int32_t dx = RoundFloatToInt(mCarryX);
    const int32_t dy = RoundFloatToInt(mCarryY);
    mCarryX -= static_cast<float>(dx);
    mCarryY -= static_cast<float>(dy);
    // The picture moves against the average, keeping the average at the centre pixel;
    // ScrollRect's dy counts upwards like y here.
    _Scroll(dx, dy);

    tPoint16 a, b;
    // Both ends are placed relative to the new average, so this has to follow the scroll that
    // brings the older track into line with it.
    if (mView.ClipViewSegment(_InView(mPrevious, average), _InView(position, average), &a, &b))
        mPlot.DrawLine(a.mX, a.mY, b.mX, b.mY, kLineStyle, true, 0);
    // Updated even when the segment was not drawn, so the next one starts at this sample.
    mPrevious = position;
}

void tAverageWaypointPage::Paint() {
    tWindow::Paint();
    mContext.SetClipRect({mX, mY, mRight, mBottom});
    mContext.DrawBox(mX + 8, mY + 24, mX + 144, mY + 152, kPlotFrameStyle, 0);
    if (!mPlotSurface.Empty())
        mContext.CopyFromSurface(
            tScreenSize{121, 109}, mPlotSurface, tScreenPoint{13, 17},
            tScreenPoint{static_cast<int16_t>(mX + 10), static_cast<int16_t>(mY + 26)}, false);
    // Marks the average. The copy puts plot pixel 13, 17 at offset 10, 26, so the centre pixel 79,
    // 79 lands at 10 + 66 = 76 and 26 + 62 = 88.
    mContext.DrawSymbol(mX + 76, mY + 88, kAverageSymbol, true, false);
}

void tAverageWaypointPage::_RestorePinning() {
    if (!mPinningHeld) return;
    // Cleared before the request, so that later calls return at once and do not overwrite a
    // setting changed after the page closed.
    mPinningHeld = 0;
    tGpsClient(&mOwner).SetPositionPinning(mSavedPinning != 0);
}

void tAverageWaypointPage::Close() {
    _RestorePinning();
    tWindow::Close();
}

void tAverageWaypointPage::OnClose() {
    // Closing other than through Close (an interface restart closes every window) restores the
    // setting too.
    _RestorePinning();
    tWindow::OnClose();
}

void tAverageWaypointPage::OnButtonPressed(int16_t slot) {
    if (slot != kSave) return;
    // Keeps the page alive through Close, since its sums, language and request are still used
    // afterwards, and serves as the parent of what opens next.
    const tRefPtr<tWindow> self(this);
    // With nothing to average the page stays open and goes on collecting.
    if (mSums.Count() == 0) {
        ShowMessageBox(self, UiText(kMarkingErrorTitle, mLanguage), UiText(kNoPoints, mLanguage),
                       kErrorIcon, 0, 1, 0, tString());
        return;
    }
    // Closing first restores pinning before the waypoint is made. If the store then fails, the
    // error appears with this page already closed.
    Close();
    const tMercatorPoint average = mSums.Average();
    uint16_t created = 0;
    tWaypoint waypoint;
    const int32_t result =
        CreateNewWaypoint(&mOwner, mLanguage, average, mSums.Altitude(), &created, &waypoint);
    if (result != 0) return ShowWaypointStoreError(*this, result);
    MakeRef<tWaypointInfoPage>(self, tWaypointInfoPage::kStoredWaypoint, created, tCountedHandle(),
                               0, mRequest, 0);
}

// The draw passes of tChartHost: the frame every pass runs in, the preparation of a view
// (layer 0), the coverage, the cell-indexed whole-chart pass, the cell boundaries and the copy
// of the engine's off-screen raster into the job's surface. Each pass holds context 2's mutex
// from its first engine call until it closes the context's read slot.
#include <algorithm>
#include <cmath>

#include "base/geo/Position.h"
#include "charts/engine/ChartEngineStart.h"
#include "charts/engine/ChartStatus.h"
#include "charts/engine/draw/IndexedDrawing.h"
#include "charts/engine/draw/PointHandOver.h"
#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/raster/ChartPolygon.h"
#include "charts/engine/view/ChartRotation.h"
#include "charts/engine/view/ChartViewSelect.h"
#include "charts/host/ChartHost.h"
#include "charts/host/RasterHandOver.h"
#include "charts/host/draw/ChartMercator.h"
#include "graphics/engine/DrawingSurface.h"
#include "graphics/engine/Graphics.h"
#include "kernel/memory/Heap.h"
#include "kernel/tasks/KernelLock.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/settings/MapDataChoice.h"
#include "map/settings/MapSettingsRecords.h"
#include "storage/store/DataStorageClient.h"

namespace {

// Nautical miles per radian of latitude, times 256 rows.
constexpr double kScaleFactor = 880063.173320944421;
// These scales count nautical miles per 256 screen rows, as ViewScale gives them. A closer view is
// held at kMinScale; the other three are the largest scales at which SelectViewCell still keeps
// the ports, the tides and currents, and the tide details.
constexpr double kMinScale = 0.125;
constexpr double kPortsScale = 3;
constexpr double kTidesScale = 12;
constexpr double kDetailsScale = 0.75;
// Eight pixels share one 32-bit word, so a pixel has 4 bits and the raster's colours run from 0 to
// 15. kBoundaryColour lies beyond that range; it goes to the job's drawing context and not to the
// raster.
constexpr int32_t kRasterWords = tChartHost::kRasterSide * tChartHost::kRasterSide / 8;
constexpr int32_t kOriginStep = 256;
constexpr int32_t kBoundaryColour = 99;
constexpr uint8_t kSolidPattern[1] = {0xFF};

const char* const kChartGroup = "SeaChart";
// The category of each chart flag; the tides and currents category sets two flags.
const char* const kCategoryNames[8] = {"Coastline", "Text",     "Depth Contours",
                                       "Nav Aids",  "Ports",    "Tides & Currents",
                                       "Tides & Currents", "Spot Soundings"};

// Rounds towards minus infinity, which integer division would not do: with step 256, 300 gives 256
// and -1 gives -256, where truncation would give 0 and move the raster origin to the wrong side.
int32_t _FloorTo(int32_t value, int32_t step) {
    return static_cast<int32_t>(std::floor(static_cast<double>(value) / step)) * step;
}

// Turns stored units into pixels at a zoom by a right shift: 1000 units at zoom 3 are pixel 125.
// The result is held to half the int32 range, so that the difference of two such pixels still fits
// in an int32.
int32_t _Pixel(int64_t units, int32_t zoom) {
    const int64_t v = units >> std::clamp(zoom, 0, 62);
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
}

}  // namespace

// ---- Current job and per-view helpers --------------------------------------------------------

void tChartHost::_MakeCurrent(tMapDrawJob& job) {
    tKernelLock lock;
    // The host keeps a reference for the length of the pass; the helpers below read the job
    // through mJob. _DropCurrent must end every pass that called this.
    mJob = tRefPtr<tMapDrawJob>(&job);
}

void tChartHost::_DropCurrent() {
    tRefPtr<tMapDrawJob> job;
    {
        // The reference is moved out under the lock but released when the outer scope ends, so if
        // it is the last one the job is destroyed outside the kernel lock.
        tKernelLock lock;
        job = std::move(mJob);
        mJob = nullptr;
    }
}

// Having no current job counts as cancelled, so loops that test this also stop then.
bool tChartHost::_Cancelled() const { return !mJob || mJob->mCancelled != 0; }

tChartEngineContext* tChartHost::_DrawContext() { return ContextAt(kDrawContext); }

tChartViewState& tChartHost::_View() {
    // Falls back to view 0 without a job or with an index out of range. The passes check the index
    // themselves before they get here, so the fallback does not pick their view.
    const int16_t view = mJob ? mJob->mViewIndex : 0;
    return mViews[view >= 0 && view < kViews ? view : 0];
}

bool tChartHost::_Plain() {
    const tChartEngineContext* context = _DrawContext();
    return context == nullptr || context->mFormatKind != kChartFormatIndexed;
}

// The angle is compared in whole degrees, so a turn that comes to zero of them takes the north-up
// path. It reads the context's rotation, which SelectViewCell has to set first.
bool tChartHost::_Rotated() {
    const tChartEngineContext* context = _DrawContext();
    return context != nullptr && RotationWholeDegrees(context->mRotation) != 0;
}

// Water and land swap colours 15 and 11 with the view's colour byte, so they stay distinct in both
// settings. The background instead follows the colour of the job.
uint8_t tChartHost::_WaterColour() { return _View().mColour != 0 ? 15 : 11; }
uint8_t tChartHost::_LandColour() { return _View().mColour != 0 ? 11 : 15; }
uint8_t tChartHost::_BackgroundColour() { return mJob && mJob->mColour != 0 ? 15 : 1; }

void tChartHost::_LoadChoice(int16_t view) {
    tMapDataChoice choice;
    LoadMapDataChoice(mJob ? &mJob->mReplyAddress : nullptr, view, &choice);
    // The index is used unchecked here: callers must have tested it against kViews, as PrepareView
    // and DrawChartPass do.
    tChartViewState& state = mViews[view];
    state.mDetail = choice.earthMapDetail;
    state.mMapKind = choice.mapKind;
    state.mBoundaries = choice.drawBoundaries ? 1 : 0;
    // The choice's land colour setting is the chart colour byte; the presentation byte is not
    // stored yet and stays 0.
    state.mColour = choice.landGray ? 1 : 0;
    state.mPresentation = 0;
}

// Gives the latitude span in nautical miles per 256 rows: 0.001 radians over 512 rows is 880.06 /
// 512, about 1.72. No rows at all gives 0, which the lower limit then raises to 0.125.
double tChartHost::ViewScale(const tMapDrawJob& job) {
    const tPosition origin(job.mView.mOrigin);
    const tPosition far(job.mView.mFarCorner);
    const int32_t rows = job.mView.mScreenSize.mY;
    double scale = rows > 0 ? (far.mLatitude - origin.mLatitude) * kScaleFactor / rows : 0;
    // Written as a negated comparison so that a NaN is replaced too; a plain "less than" test
    // would let it through.
    if (!(scale >= kMinScale)) scale = kMinScale;
    return scale;
}

tStationRect tChartHost::StationRect(const tMapView& view) {
    tMercatorPoint low = view.mOrigin;
    tMercatorPoint high = view.mFarCorner;
    // In a turned view the origin and far corner do not enclose what is seen, so the bounds are
    // used. They are offsets from the view and must pass through FromViewOffset before the chart
    // conversion.
    if (view.mRotation != 0) {
        low = tMercatorPoint(view.mBounds.mMinY, view.mBounds.mMinX);
        high = tMercatorPoint(view.mBounds.mMaxY, view.mBounds.mMaxX);
        view.FromViewOffset(&low);
        view.FromViewOffset(&high);
    }
    tChartPoint a, b;
    ChartMercatorFromMap(low, &a);
    ChartMercatorFromMap(high, &b);
    return {a.x, a.y, b.x, b.y};
}

bool tChartHost::_ViewCentre(tChartPoint* chart, int32_t* rasterX, int32_t* rasterY,
                             int32_t* screenX, int32_t* screenY) {
    tChartEngineContext* context = _DrawContext();
    if (!mJob || context == nullptr) return false;
    ViewCentreOf(*context, *mJob, chart, rasterX, rasterY, screenX, screenY);
    return true;
}

// Locates one point, the rotation centre, in three systems: chart coordinates, pixels of the
// cell's raster at the view's zoom, and screen pixels. The last two tie the raster to the screen
// in SelectViewCell and CopyRasterToSurface. The zoom comes from the selected view, so a cell must
// have been chosen for the raster position to mean anything.
void tChartHost::ViewCentreOf(const tChartEngineContext& context, const tMapDrawJob& job,
                              tChartPoint* chart, int32_t* rasterX, int32_t* rasterY,
                              int32_t* screenX, int32_t* screenY) {
    tMercatorPoint world = job.mView.mRotationCentre;
    job.mView.FromViewOffset(&world);
    ChartMercatorFromMap(world, chart);
    const tChartViewRecord& view =
        context.mFormatKind == kChartFormatIndexed ? context.mIndexedView.mView : context.mView;
    int64_t ux = 0, uy = 0;
    ChartRasterUnits(view, *chart, &ux, &uy);
    *rasterX = _Pixel(ux, view.mZoom);
    *rasterY = _Pixel(uy, view.mZoom);
    const tPoint16 screen = job.mView.WorldToScreen(world);
    *screenX = screen.mX;
    *screenY = screen.mY;
}

// Reads the context through GetContext, so that the drawing task allocates the engine's working
// memory when it is the first user.
uint32_t tChartHost::ChartFormatFlag(int16_t context) {
    const tChartEngineContext* c = GetContext(context);
    return c != nullptr && c->mFormatKind == kChartFormatIndexed ? 1 : 0;
}

// ---- Rasters ---------------------------------------------------------------------------------

bool tChartHost::BindRasters(bool initialise) {
    if (!mJob) return false;
    tRefPtr<tDrawingSurface> surface = mJob->mSurface.Object();
    if (!surface || surface->Image().Empty()) return false;
    {
        tKernelLock lock;
        mSurface = surface;
    }
    SetRasterOutputSurface(surface.Get());
    SetRasterBlockOutput(&PutRasterBlock);
    // Without initialise just the surface is bound and both rasters stay as they are, which is
    // enough for the object pass: it makes no copy of the off-screen raster.
    if (!initialise) return true;
    if (GetContext(0) == nullptr) return false;
    // The pixel memory is allocated once and kept between passes. RasterInit below sets up the
    // raster over the same words each time, which is how one pass can add to the drawing of the
    // one before.
    if (!mRasterWords) {
        mRasterWords = tRefPtr<uint32_t>(
            static_cast<uint32_t*>(MemAllocArray(kRasterWords, static_cast<int32_t>(sizeof(uint32_t)))));
        if (!mRasterWords) return false;
    }
    // A surface not yet of the chart kind gets a raster filled with its background; one that
    // is (pass 0 converted it) keeps what the earlier passes drew.
    const bool converted = surface->Kind() != kSurfaceShared;
    if (converted) surface->SetKind(kSurfaceShared);
    RasterInit(mOffScreen, kRasterSide, kRasterSide, mRasterWords.Get());
    const tScreenSize size = surface->ScreenSize();
    // The output raster has the surface's size but no pixel memory of its own; its blocks go out
    // through the PutRasterBlock callback set above.
    RasterInit(mOutput, size.w, size.h, nullptr);
    RasterSetHosted(mOutput);
    LoadEngineFontsInto(&mOffScreen);
    if (converted) {
        RasterSetRop(mOffScreen, kRasterOpCopy);
        RasterSetColor(mOffScreen, _BackgroundColour());
        EngFillRect(mOffScreen, 0, 0, kRasterSide, kRasterSide);
    }
    return true;
}

void tChartHost::ReleaseSurface() {
    // The engine was given a bare pointer, so it is cleared before the reference that keeps the
    // surface alive is given up.
    SetRasterOutputSurface(nullptr);
    tRefPtr<tDrawingSurface> surface;
    {
        tKernelLock lock;
        surface = std::move(mSurface);
        mSurface = nullptr;
    }
}

// Brings pattern, raster operation and pen back to known values, since these settings live in the
// raster and a pass would otherwise draw with what the previous one left.
void tChartHost::ResetRasterState() {
    RegisterPattern(kSolidPattern, 0, 8, 1, 1);
    RasterSetPatternOn(mOffScreen, 0);
    RasterSetRop(mOffScreen, kRasterOpCopy);
    RasterSetPenMode(mOffScreen, 0);
    RasterSetPenWidth(mOffScreen, 1);
}

void tChartHost::CopyRasterToSurface() {
    if (!mJob || !mSurface || mOffScreen.pixels == nullptr) return;
    tChartPoint centre;
    int32_t cx = 0, cy = 0, sx = 0, sy = 0;
    if (!_ViewCentre(&centre, &cx, &cy, &sx, &sy)) return;
    const int32_t width = std::min<int32_t>(mOutput.width, kRasterSide);
    const int32_t height = std::min<int32_t>(mOutput.height, kRasterSide);
    // The screen centre in y-up rows of the output raster.
    const int32_t offsetX = cx - mRasterOriginX - sx;
    // Screen rows count down and raster rows count up, hence the height - 1 - sy. Across, a centre
    // at cell pixel 1000 with raster origin 768 and screen column 120 gives offset 112: screen
    // column 0 shows raster column 112. A negative offset, say -10, reads from column 0 and writes
    // from column 10 instead.
    const int32_t offsetY = cy - mRasterOriginY - (mOutput.height - 1 - sy);
    RasterBlit(mOffScreen, std::max(offsetX, 0), std::max(offsetY, 0), width, height, mOutput,
               offsetX < 0 ? -offsetX : 0, offsetY < 0 ? -offsetY : 0);
}

// ---- Pass 0 ------------------------------------------------------------------------------------

void tChartHost::ReadChartSettings() {
    tChartViewState& state = _View();
    tDataStorageClient store;
    const tString group(kChartGroup);
    uint8_t groupOn = 0, flag2 = 0, flag3 = 0, absent = 0;
    store.GetCategoryFlags(group, &groupOn, &flag2, &flag3, &absent);
    const bool groupShown = groupOn != 0 && absent == 0;
    for (int32_t i = 0; i < 8; ++i) {
        uint8_t on = 0, a = 0, b = 0, subAbsent = 0;
        store.GetSubcategoryFlags(group, tString(kCategoryNames[i]), &on, &a, &b, &subAbsent);
        // A flag needs both the group and its own category switched on and present. The index is
        // that of tChartViewState's flags, so the order of kCategoryNames must follow them.
        // SelectViewCell later clears some flags by scale, so this has to run before it.
        state.mCategories[i] = groupShown && on != 0 && subAbsent == 0 ? 1 : 0;
    }
}

bool tChartHost::SelectViewCell() {
    tChartEngineContext* context = _DrawContext();
    if (!mJob || context == nullptr || mChartCount == 0) return false;
    tChartViewState& state = _View();
    const bool plain = context->mFormatKind != kChartFormatIndexed;
    // The chart handle is saved over the engine's initialisation and put back afterwards, so the
    // context stays tied to its open chart whatever the initialisation does to the view record.
    const int32_t handle = context->mView.mChartHandle;
    if (plain) {
        tRefPtr<tLightLabelTable> labels = MakeRef<tLightLabelTable>();
        if (!labels) return false;
        state.mLabels = labels;
        ChartEngineInit(*context, kAreaWidth, kAreaHeight);
    } else {
        ChartEngineInitIndexed(*context, kAreaWidth, kAreaHeight);
    }
    context->mView.mChartHandle = handle;

    tChartPoint centre;
    tMercatorPoint world = mJob->mView.mRotationCentre;
    mJob->mView.FromViewOffset(&world);
    ChartMercatorFromMap(world, &centre);

    const double scale = ViewScale(*mJob);
    // The limits are strict and work on the flags just read from the settings. At scale 5 the
    // ports and tide details go while tides and currents stay; at exactly 3 the ports are still
    // shown.
    if (scale > kPortsScale) state.mCategories[tChartViewState::kPorts] = 0;
    if (scale > kTidesScale) state.mCategories[tChartViewState::kTidesCurrents] = 0;
    if (scale > kDetailsScale) state.mCategories[tChartViewState::kTideDetails] = 0;

    tChartStatus status = 0;
    const tChartViewRecord* view = nullptr;
    if (plain) {
        tChartViewRecord* out = nullptr;
        status = ChartEngineSelectCell(*context, &centre, 1, scale, kPreferNeither, 1, &out);
        // Finding no cell is handled like an error: the view stays not shown, and DrawChartPass
        // then skips its chart passes.
        if (ChartFailed(status) || status == kChartNoCell || out == nullptr) return false;
        view = out;
    } else {
        tChartIndexedViewRecord* out = nullptr;
        status = ChartEngineSelectIndexedCell(*context, &centre, 1, scale, kPreferNeither, 1, &out);
        if (ChartFailed(status) || status == kChartIndexedNoCell || out == nullptr) return false;
        view = &out->mView;
    }

    int32_t cx = 0, cy = 0, sx = 0, sy = 0;
    // Must follow the cell selection, because the raster position depends on the zoom chosen
    // there. The rotation turns about that position, and the _Rotated test further down relies on
    // the angle set here.
    _ViewCentre(&centre, &cx, &cy, &sx, &sy);
    ChartEngineRotationReset(context->mRotation);
    ChartEngineRotationSetCentre(context->mRotation, cx, cy);
    ChartEngineRotationSetAngle(context->mRotation, mJob->mView.mRotation);
    // A view finer than the cell's stored units (the chart's zoom steps there past its finest
    // cell) draws the cell enlarged, like any other view of it.
    state.mCoarse = view->mCell.mResolutionShift > view->mZoom ? 1 : 0;
    if (_Rotated()) {
        // A turned screen reaches as far from the centre every way: the raster is laid about the
        // centre, so that it holds the seed of a land area seen on the screen wherever the turn
        // brings it. A cell-indexed chart's view stops at the cell's edge, which may pass close
        // by the centre, and the engine's drawing is moved onto the raster (FillIndexedOptions).
        mRasterOriginX = cx - kRasterSide / 2;
        mRasterOriginY = cy - kRasterSide / 2;
    } else if (plain) {
        // The origin is the cell pixel at the screen's lower left corner, rounded down to a
        // multiple of 256. With 240 rows, screen row 100 is row 139 counted from below; a centre
        // at column 1000 shown at screen column 120 gives 880, hence origin 768.
        const int32_t rows = mJob->mView.mScreenSize.mY;
        mRasterOriginX = _FloorTo(cx - sx, kOriginStep);
        mRasterOriginY = _FloorTo(cy - (rows - sy - 1), kOriginStep);
    } else {
        // The engine draws a cell-indexed view in pixels from the view's origin in the cell's
        // raster, so that origin is the raster's pixel (0, 0).
        mRasterOriginX = _Pixel(view->mOriginX, view->mZoom);
        mRasterOriginY = _Pixel(view->mOriginY, view->mZoom);
    }
    ResetRasterState();
    return true;
}

// A rectangle of cell raster pixels turned with the view, in the off-screen raster's pixels.
tChartPolygon tChartHost::_TurnedRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    tChartPolygon polygon;
    PolygonReset(polygon);
    const tChartEngineContext* context = _DrawContext();
    if (context == nullptr) return polygon;
    // The corners are listed around the edge, so the polygon does not cross itself. They are
    // turned while still in cell pixels, the system of the rotation centre, and only then moved by
    // the raster origin; the other order would turn them about the wrong point.
    const tRotatedPoint corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (const tRotatedPoint& corner : corners) {
        const tRotatedPoint p = RotatePoint(context->mRotation, corner, _Rotated());
        PolygonAddVertex(polygon, {p.x - mRasterOriginX, p.y - mRasterOriginY});
    }
    return polygon;
}

void tChartHost::_FillPolygon(const tChartPolygon& polygon, uint8_t colour) {
    RasterSetPenMode(mOffScreen, 0);
    RasterSetPenWidth(mOffScreen, 1);
    RasterSetColor(mOffScreen, colour);
    PolygonFill(mOffScreen, polygon);
}

void tChartHost::DrawCoverage() {
    ResetRasterState();
    tChartEngineContext* context = _DrawContext();
    if (context == nullptr) return;
    const bool plain = _Plain();
    const tChartViewRecord& view = plain ? context->mView : context->mIndexedView.mView;
    const tChartCell& cell = view.mCell;
    int64_t lx = 0, ly = 0, ux = 0, uy = 0;
    // The cell's chart limits become pixels at the view's zoom; the lower ones are held at 0,
    // where the cell's raster begins.
    ChartRasterUnits(view, {cell.mXMin, cell.mYMin}, &lx, &ly);
    ChartRasterUnits(view, {cell.mXMax, cell.mYMax}, &ux, &uy);
    int32_t x0 = std::max(_Pixel(lx, view.mZoom), 0);
    int32_t y0 = std::max(_Pixel(ly, view.mZoom), 0);
    int32_t x1 = _Pixel(ux, view.mZoom);
    int32_t y1 = _Pixel(uy, view.mZoom);
    if (plain) {
        // A plain cell is 512 << level units a side, and the coverage may not pass its last pixel.
        // Level 3 at zoom 2 gives 4096 units, 1024 pixels, so x1 and y1 are at most 1023. The
        // 64-bit shift leaves room for level 30.
        const int32_t size = _Pixel(int64_t{512} << std::clamp(cell.mLevel, 0, 30), view.mZoom);
        x1 = std::min(x1, size - 1);
        y1 = std::min(y1, size - 1);
    }
    if (!plain && _Rotated()) {
        // A north-up view copies the engine's own raster, which begins at its view's origin,
        // and leaves black what lies beyond it (below and left of the cell); the raster laid
        // about the centre for a turned view shows the same.
        RasterSetColor(mOffScreen, 0);
        EngFillRect(mOffScreen, 0, 0, kRasterSide, kRasterSide);
        const int32_t ex = _Pixel(view.mOriginX, view.mZoom);
        const int32_t ey = _Pixel(view.mOriginY, view.mZoom);
        _FillPolygon(_TurnedRect(ex, ey, ex + kRasterSide - 1, ey + kRasterSide - 1),
                     _BackgroundColour());
    }
    const tChartPolygon polygon = _TurnedRect(x0, y0, x1, y1);
    _FillPolygon(polygon, plain ? _WaterColour() : 15);
    // The edge of a plain cell is drawn in the land colour over the water fill. Pen mode and width
    // go back to their defaults afterwards for the next drawing.
    if (plain) {
        RasterSetPenMode(mOffScreen, 1);
        RasterSetColor(mOffScreen, _LandColour());
        PolygonOutline(mOffScreen, polygon);
        RasterSetPenMode(mOffScreen, 0);
        RasterSetPenWidth(mOffScreen, 1);
    }
}

bool tChartHost::PrepareView(tMapDrawJob& job) {
    const int16_t view = job.mViewIndex;
    if (view < 0 || view >= kViews) return false;
    // Held until the function returns, so no other pass can use the context between the cell
    // selection and the coverage, nor before the read slot is closed.
    tMutexLock lock(mContextMutexes[kDrawContext]);
    _MakeCurrent(job);
    _LoadChoice(view);
    tChartViewState& state = mViews[view];
    // Cleared before any work, so a view that fails further on does not keep the mark of an
    // earlier success.
    state.mShown = 0;
    state.mCoarse = 0;
    ReadChartSettings();
    bool shown = false;
    // Map kind 3 is kMapKindVectorCharts. The tests run from left to right, so the engine is not
    // touched for another map kind or with the detail set to 0.
    if (state.mMapKind == 3 && state.mDetail != 0 && SelectViewCell()) {
        shown = true;
        if (BindRasters(true)) DrawCoverage();
        ReleaseSurface();
    }
    state.mShown = shown ? 1 : 0;
    CloseReadSlot(kDrawContext);
    _DropCurrent();
    return shown;
}

// ---- Later passes --------------------------------------------------------------------------------

void tChartHost::DrawChartPass(tChartHostLinks::tChartPass pass, tMapDrawJob& job) {
    const int16_t view = job.mViewIndex;
    if (view < 0 || view >= kViews) return;
    tMutexLock lock(mContextMutexes[kDrawContext]);
    _MakeCurrent(job);
    // The info pass needs neither a prepared view nor a bound surface: it draws through the job's
    // context. It loads the choice itself, as PrepareView may not have run for this job.
    if (pass == tChartHostLinks::kInfo) {
        _LoadChoice(view);
        DrawInfoPass();
    } else if (mViews[view].mShown && _DrawContext() != nullptr &&
               BindRasters(pass != tChartHostLinks::kObjects)) {
        switch (pass) {
            case tChartHostLinks::kFullChart: DrawChartLayers(); break;
            case tChartHostLinks::kAreas: DrawChartAreas(); break;
            case tChartHostLinks::kLines: DrawChartLines(); break;
            case tChartHostLinks::kSymbols: DrawChartSymbols(); break;
            case tChartHostLinks::kObjects: DrawChartObjects(); break;
            default: break;
        }
        ReleaseSurface();
    }
    // Reached by every pass that took the mutex, drawn or not, so that the next holder finds the
    // read slot closed.
    CloseReadSlot(kDrawContext);
    _DropCurrent();
}

void tChartHost::FillIndexedOptions() {
    tChartDrawOptions& o = mOptions;
    o = tChartDrawOptions{};
    const tChartViewState& state = _View();
    int32_t depthUnit = 2;
    if (mJob) {
        mJob->LoadDisplaySettings();
        depthUnit = mJob->mUnits[1];
    }
    // Maps the display unit to the engine's code: 0 gives 2, 1 gives 3 and anything else 1, which
    // is also the result without a job.
    o.soundingUnit = depthUnit == 0 ? 2 : depthUnit == 1 ? 3 : 1;
    o.marker = 255;
    o.detail = state.mDetail >= 1 && state.mDetail <= 3 ? static_cast<uint8_t>(state.mDetail) : 0;
    if (const tChartEngineContext* context = _DrawContext()) {
        // The engine turns its points about the centre in its own pixels, counted from its
        // view's origin, and moves them by the offset onto the raster.
        const tChartViewRecord& view = context->mIndexedView.mView;
        // Example: with centre 1000, engine origin 700 and raster origin 500, the centre becomes
        // 300 and the offset grows by 200, so the centre lands on raster pixel 500, the same as
        // 1000 - 500. When both origins agree, as in a north-up view, nothing is added.
        const int32_t engineX = _Pixel(view.mOriginX, view.mZoom);
        const int32_t engineY = _Pixel(view.mOriginY, view.mZoom);
        o.view = context->mRotation;
        o.view.mCentreX -= engineX;
        o.view.mCentreY -= engineY;
        o.view.mOffsetX += engineX - mRasterOriginX;
        o.view.mOffsetY += engineY - mRasterOriginY;
    }
    auto onOff = [](bool on) { return on ? kSwitchOn : kSwitchOff; };
    o.depthContours = onOff(state.mCategories[tChartViewState::kDepthContours] != 0);
    o.coastline = onOff(state.mCategories[tChartViewState::kCoastline] != 0);
    o.navAids = onOff(state.mCategories[tChartViewState::kNavAids] != 0);
    // Inverted against its neighbours: the switch is on while the byte is 0, the value _LoadChoice
    // stores.
    o.presentation = onOff(state.mPresentation == 0);
    o.text = onOff(state.mCategories[tChartViewState::kText] != 0);
    o.spotSoundings = onOff(state.mCategories[tChartViewState::kSpotSoundings] != 0);
    o.last = 1;
    o.raster = &mOffScreen;
    o.fastLines = mFastLines ? 1 : 0;
}

void tChartHost::DrawChartLayers() {
    tChartEngineContext* context = _DrawContext();
    if (context == nullptr) return;
    FillIndexedOptions();
    SetEngineDrawRaster(&mOffScreen);
    // The engine's soundings come back as figures this host draws.
    SetSoundingOutput([](int32_t x, int32_t y, bool underline, int32_t whole, int32_t tenth) {
        ChartHost().DrawSounding(x, y, underline, whole, tenth);
    });
    // The first drawing since the context was prepared goes through two engine calls, the layers
    // following only if the first succeeds; after that a single call redraws.
    if (context->mPrepared) {
        DrawIndexedChartAgain(*context, 1, mOptions);
    } else {
        context->mPrepared = 1;
        if (!ChartFailed(DrawIndexedChartFirst(*context))) DrawIndexedChartLayers(*context, mOptions);
    }
    SetEngineDrawRaster(nullptr);
    const tChartViewState& state = _View();
    if (state.mCategories[tChartViewState::kNavAids]) DrawLightTexts();
    // The light texts come before this copy because what is drawn into the off-screen raster
    // afterwards would not reach the surface in this pass.
    CopyRasterToSurface();
    if (state.mCategories[tChartViewState::kPorts] ||
        state.mCategories[tChartViewState::kTidesCurrents])
        DrawChartStations();
}

void tChartHost::DrawChartAreas() {
    tChartViewState& state = _View();
    if (!state.mCategories[tChartViewState::kCoastline]) {
        // Light labels do not depend on the coastline, so they are collected on this early way out
        // as well; DrawChartObjects draws them in a later pass.
        if (state.mCategories[tChartViewState::kNavAids]) CollectLightLabels();
        return;
    }
    ResetRasterState();
    RasterSetColor(mOffScreen, _LandColour());
    // List 1 is drawn twice around the fill: first in the land colour, so that outline and fill
    // join without a seam, then in colour 0, so that the coastline lies on top of the finished
    // land.
    DrawLineList(1);
    FillLandAreas();
    RasterSetColor(mOffScreen, 0);
    DrawLineList(1);
    RasterSetPenMode(mOffScreen, 0);
    RasterSetPenWidth(mOffScreen, 1);
    if (state.mCategories[tChartViewState::kNavAids]) CollectLightLabels();
}

void tChartHost::DrawChartLines() {
    const tChartViewState& state = _View();
    if (state.mCategories[tChartViewState::kDepthContours]) {
        ResetRasterState();
        constexpr int32_t kLists[3] = {17, 18, 19};
        for (int32_t list : kLists) {
            RasterSetColor(mOffScreen, 4);
            // List 19 alone is drawn with the pattern on. The switch is set for each list and
            // turned off after the loop, so it does not carry over into other drawing.
            RasterSetPatternOn(mOffScreen, list == 19 ? 1 : 0);
            if (list == 19) RasterSetPattern(mOffScreen, 0);
            DrawLineList(list);
        }
        RasterSetPatternOn(mOffScreen, 0);
    }
    // Shows areas and lines early when the job's flag asks for it; otherwise they wait in the
    // off-screen raster for the copy in DrawChartSymbols.
    if (mJob && mJob->mDrawFlag != 0) CopyRasterToSurface();
}

void tChartHost::DrawChartSymbols() {
    const tChartViewState& state = _View();
    if (state.mCategories[tChartViewState::kText]) {
        ResetRasterState();
        RasterSetColor(mOffScreen, 0);
        RasterSetTransparent(mOffScreen, 1, 15);
        RasterSelectSymbolSet(mOffScreen, 0);
        DrawPointItems(2);
        RasterSetTransparent(mOffScreen, 0, 15);
    }
    // Outside the text test on purpose: the raster also holds the coverage, areas and lines of the
    // earlier passes, which must reach the surface even with the text switched off.
    CopyRasterToSurface();
}

void tChartHost::DrawChartObjects() {
    const tChartViewState& state = _View();
    if (state.mCategories[tChartViewState::kNavAids]) DrawLightLabels();
    if (state.mCategories[tChartViewState::kPorts] ||
        state.mCategories[tChartViewState::kTidesCurrents])
        DrawChartStations();
}

void tChartHost::DrawMapLine(const tMercatorPoint& a, const tMercatorPoint& b) {
    if (!mJob) return;
    tPoint16 sa, sb;
    // A segment for which the view gives no screen points is left out, and the box keeps its other
    // edges.
    if (!mJob->mView.SegmentToScreen(a, b, &sa, &sb)) return;
    mJob->mContext.DrawLine(sa.mX, sa.mY, sb.mX, sb.mY, 0, true, 0);
}

void tChartHost::DrawInfoPass() {
    if (!mJob) return;
    const tChartViewState& state = _View();
    tChartEngineContext* context = _DrawContext();
    if (context == nullptr || state.mDetail == 0 || state.mBoundaries == 0) return;
    const bool indexed = context->mFormatKind == kChartFormatIndexed;
    const tChartEngineContext* picks = ContextAt(1);
    // The upper 16 bits of context 1's chart handle must be 1. This matters for a plain chart
    // only; a cell-indexed one is drawn without it.
    const bool started =
        picks != nullptr && (static_cast<uint32_t>(picks->mView.mChartHandle) >> 16) == 1;
    if (!indexed && !started) return;
    mJob->mContext.SetPaletteColor(0, kBoundaryColour);
    const tChartCell* cells = indexed ? context->mIndex : context->mCells;
    // The count is held between 0 and the table's capacity, so a negative count draws nothing and
    // a large one cannot read past the table.
    const int32_t count = std::clamp(indexed ? context->mIndexCount : context->mCellCount, 0,
                                     indexed ? kMaxIndexedCells : kMaxPlainCells);
    for (int32_t i = 0; i < count && !_Cancelled(); ++i) {
        const tChartCell& cell = cells[i];
        const tMercatorPoint corners[4] = {
            MapMercatorFromChart({cell.mXMin, cell.mYMin}),
            MapMercatorFromChart({cell.mXMax, cell.mYMin}),
            MapMercatorFromChart({cell.mXMax, cell.mYMax}),
            MapMercatorFromChart({cell.mXMin, cell.mYMax})};
        // The remainder closes the box: edge 3 runs from corner 3 back to corner 0.
        for (int32_t e = 0; e < 4; ++e) DrawMapLine(corners[e], corners[(e + 1) % 4]);
    }
}

/*
 * Sets up storage, settings and a chart host in memory, then drives the host through its reading
 * and drawing calls. LoadChart is the usual way in: it puts the file on the card, writes the map
 * choice and starts the host, in that order. ExerciseCharts then reads records and texts from the
 * started contexts, while WalkCharts prepares views, draws, queries and picks. Their results are
 * discarded, so these two check nothing themselves. The installed manager and host are
 * process-wide, so two rigs should not be alive at once.
 */
#include "support/charts/ChartRig.h"

#include <algorithm>
#include <cmath>

#include "base/streams/ByteStream.h"
#include "base/text/String.h"
#include "charts/engine/ChartCellIndex.h"
#include "charts/engine/ChartHeaderRecord.h"
#include "charts/engine/ChartRecord.h"
#include "charts/engine/ChartTextSets.h"
#include "charts/engine/draw/IndexedDrawing.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/host/ChartMapChoice.h"
#include "charts/host/draw/ChartMercator.h"
#include "map/catalogue/MapDrawJob.h"
#include "storage/devices/CardFileKind.h"

int32_t tChartMemoryDevice::GetFileKind(int16_t index) {
    tString name;
    GetFileName(name, index);
    return GetFileKindOfName(name);
}

tChartRig::tChartRig() {
    mManager = std::make_unique<tStorageManager>([this](int16_t slot) -> tRefPtr<tStorageDevice> {
        // Only slot 0 gets a device, so the rig has a single card.
        if (slot != 0) return nullptr;
        // The device works on the rig's own mFiles through this pointer, which lets ReplaceFile
        // look up ids there. mDevice is set only here, so AddFile depends on the manager having
        // asked for slot 0.
        mDevice = MakeRef<tChartMemoryDevice>(slot, tStorageDevice::kKindCardImage, &mFiles);
        return tRefPtr<tStorageDevice>(mDevice);
    });
    InstallStorageManager(mManager.get());
    mManager->Start();
    InstallChartHost(&mHost);
    RegisterChartHost();
}

tChartRig::~tChartRig() {
    // The destructor body runs before the members are destroyed, so the process-wide pointers are
    // cleared while the host and manager still exist.
    InstallChartHost(nullptr);
    InstallStorageManager(nullptr);
    // A started host registers its fonts in the engine's process-wide font slots and its font
    // initialiser for the indexed drawing; a later test in the same process draws without them.
    for (int32_t slot = 0; slot < kRasterFontSlots; ++slot) RegisterFont(nullptr, slot);
    SetIndexedFontInitialiser(nullptr);
}

int32_t tChartRig::AddFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const int16_t index = mDevice->AddFile(name, bytes);
    mManager->AddDeviceFiles(0);
    return mDevice->GetFileId(index);
}

void tChartRig::ReplaceFile(int32_t fileId, const std::vector<uint8_t>& bytes) {
    // The position in mFiles is also the device's file index. An id that is not found changes
    // nothing.
    for (int16_t i = 0; i < static_cast<int16_t>(mFiles.size()); ++i)
        if (mFiles[i].id == fileId) mDevice->ReplaceFile(i, bytes);
}

// The record has no field names, so the order of writes is its layout: the map kind is the second
// 16-bit value, and the chart name lies between the second and third flags.
void tChartRig::ChooseMap(int32_t mapKind, const std::string& chartName) {
    tByteStream stream;
    WriteInt16To(stream, 2);
    stream.WriteBool(true);
    WriteInt16To(stream, static_cast<int16_t>(mapKind));
    stream.WriteBool(false);
    tString(chartName.c_str()).WriteTo(stream);
    stream.WriteBool(false);
    WriteInt16To(stream, 0);
    mSettings.WriteSettingsRecord(kMapDataChoiceRecord, 0, stream);
}

// A name loaded before goes through ReplaceFile, so repeated loads keep the first id and add no
// further catalogue entries. The contents and the choice are both written before Start, so the
// start sees the new chart.
int32_t tChartRig::LoadChart(const std::string& name, const std::vector<uint8_t>& bytes) {
    auto loaded = mLoaded.find(name);
    if (loaded == mLoaded.end())
        loaded = mLoaded.emplace(name, AddFile(name, bytes)).first;
    else
        ReplaceFile(loaded->second, bytes);
    ChooseMap(kMapKindVectorCharts, name);
    mHost.Start();
    return loaded->second;
}

void ExerciseCharts(tChartHost& host) {
    for (int16_t n = 0; n < tChartHost::kContextCount; ++n) {
        tMutexLock lock(host.ContextMutex(n));
        tChartEngineContext* context = host.ContextAt(n);
        // A missing context ends the whole run, not just this turn; the lock is released on
        // return.
        if (!context) return;
        const int32_t handle = ChartHandle(n, 0);
        tChartHeaderRecord header;
        ReadChartHeaderRecord(handle, &header);
        tChartStartEntry entry{handle, nullptr};
        // At most eight cells are read, which bounds the time a chart with a huge index can take.
        for (int32_t i = 0; i < context->mIndexCount && i < 8; ++i) {
            tChartCell cell;
            ChartEngineReadIndexedCell(entry, i, i * 17, &cell);
        }
        for (uint16_t key = 0; key < 40; ++key) {
            uint8_t text[64];
            // The length is passed by pointer, so it is set to the buffer's size again for each
            // key.
            int32_t length = sizeof(text);
            ChartEngineGetText(context->mSelection, key, text, &length);
        }
        tChartRecordCursor record;
        ChartCursorInit(record.mCursor, handle, 0);
        for (int32_t code : {4, 5, 9, 16, 17}) {
            // Each search starts at the chart's first byte, wherever the previous one left the
            // cursor.
            ChartCursorSetPosition(record.mCursor, 0);
            ChartFindRecord(record, code);
        }
        // The read slot is closed while this context's mutex is still held, since the lock lasts
        // to the end of the loop body.
        host.CloseReadSlot(n);
    }
}

namespace {

constexpr int16_t kWalkWidth = 180;
constexpr int16_t kWalkHeight = 240;
constexpr int32_t kWalkCells = 2;
// Turns chart distances into map distances by the ratio of the two radii.
constexpr double kMapPerChart = tMercatorPoint::kRadius / 6378388.0;

// Converting a double outside the int32 range is undefined, and view corners near a chart's
// extreme coordinates can reach that far.
int32_t _Clamp32(double v) {
    return static_cast<int32_t>(std::clamp(v, -2.0e9, 2.0e9));
}

// A job of view 0 centred on world, unit map metres a pixel.
tRefPtr<tMapDrawJob> _WalkJob(tGraphics& graphics, const tMercatorPoint& world, double unit) {
    tRefPtr<tMapDrawJob> job = MakeRef<tMapDrawJob>();
    if (!job || graphics.CreateSurface({kWalkWidth, kWalkHeight}, false, kSurfaceOffScreen,
                                       &job->mSurface) != kSurfaceOk)
        return nullptr;
    // Points take y before x. The far corner is one pixel short of half the size, so the corners
    // are the centres of the first and last pixels: at unit 10 the height runs from 1200 below the
    // centre to 1190 above it, 239 steps for 240 pixels.
    const tMercatorPoint origin(_Clamp32(world.mY - kWalkHeight / 2 * unit),
                                _Clamp32(world.mX - kWalkWidth / 2 * unit));
    const tMercatorPoint far(_Clamp32(world.mY + (kWalkHeight / 2 - 1) * unit),
                             _Clamp32(world.mX + (kWalkWidth / 2 - 1) * unit));
    job->mView = tMapView(origin, far, tPoint16{kWalkWidth, kWalkHeight}, 0, world, 1.0f, false,
                          tPoint16{});
    job->mContext.AttachSurface(job->mSurface);
    job->mChartContext = tMapDrawJob::kPlotterChartContext;
    job->mUnitsLoaded = 1;
    job->mUnits[1] = 2;
    return job;
}

void _WalkView(tChartHost& host, tGraphics& graphics, const tMercatorPoint& world, double unit) {
    tRefPtr<tMapDrawJob> job = _WalkJob(graphics, world, unit);
    if (!job) return;
    if (host.PrepareView(*job)) {
        tChartViewState& view = host.MutableViewState(0);
        // Set between preparing and drawing, so the passes start from these values and not from
        // those PrepareView left.
        for (uint8_t& category : view.mCategories) category = 1;
        view.mBoundaries = 1;
        for (tChartHostLinks::tChartPass pass :
             {tChartHostLinks::kAreas, tChartHostLinks::kLines, tChartHostLinks::kSymbols,
              tChartHostLinks::kInfo, tChartHostLinks::kObjects})
            host.DrawChartPass(pass, *job);
    }
    // The queries and the pick run even when PrepareView fails and nothing is drawn.
    for (int32_t step = 0; step < 3; ++step) {
        double answer = 0;
        host.QueryAt(world, unit, 0, step, &answer);
    }
    tChartHost::tPickResult pick;
    host.GetObjectInfo(*job, world, 8, &pick);
    if (pick.found) {
        tObjectInfo objects;
        host.GetPointObjects(pick.item, &objects);
        tStationInfo station;
        host.GetStationInfo(pick.item, &station);
    }
}

}  // namespace

void WalkCharts(tChartHost& host, tGraphics& graphics) {
    const tChartEngineContext* context = host.ContextAt(0);
    if (!context || host.ChartCount() == 0) return;
    const bool indexed = context->mFormatKind == kChartFormatIndexed;
    const int32_t count = std::min(indexed ? context->mIndexCount : context->mCellCount, kWalkCells);
    for (int32_t i = 0; i < count; ++i) {
        // Copied: the walk's own starts may change the context.
        const tChartCell cell = indexed ? context->mIndex[i] : context->mCells[i];
        // The sums are taken in 64 bits because two valid int32 edges can overflow together:
        // 2000000000 twice is 4000000000, while their mean fits again.
        const tChartPoint centre{
            static_cast<int32_t>((int64_t{cell.mXMin} + cell.mXMax) / 2),
            static_cast<int32_t>((int64_t{cell.mYMin} + cell.mYMax) / 2)};
        const double width =
            std::fabs(static_cast<double>(cell.mXMax) - cell.mXMin) * kMapPerChart;
        // The cell's width fills the view: 180000 map metres give 1000 a pixel. The absolute value
        // copes with swapped edges, and the lower limit keeps a cell of no width from giving a
        // unit of 0.
        const double unit = std::clamp(width / kWalkWidth, 1.0, 100000.0);
        const tMercatorPoint world = MapMercatorFromChart(centre);
        _WalkView(host, graphics, world, unit);
        // Sixteen times finer, but not below 1: a unit of 1000 becomes 62.5, and one of 8 becomes
        // 1.
        _WalkView(host, graphics, world, std::max(unit / 16, 1.0));
    }
}

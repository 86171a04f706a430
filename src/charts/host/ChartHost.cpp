/*
 * Finds the chart file to show, allocates the memory the chart engine works in, starts the engine
 * and answers its reads. OpenCharts prepares context 0 and copies it to the others, tagging their
 * handles with the context number. A read coming back through the registered callbacks takes its
 * read slot and its file from that handle. Start, OpenCharts and Stop hold the context mutexes and
 * take mBlocksMutex, which guards the engine blocks, after them; that order has to stay.
 */
#include "charts/host/ChartHost.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "base/text/Char16.h"
#include "charts/engine/ChartCellDirectory.h"
#include "charts/engine/ChartEngineMemory.h"
#include "charts/engine/ChartEngineStart.h"
#include "charts/engine/ChartStatus.h"
#include "charts/engine/ChartTableTrig.h"
#include "charts/engine/ChartTextSets.h"
#include "charts/engine/draw/IndexedDrawing.h"
#include "charts/host/ChartMapChoice.h"
#include "graphics/engine/DrawingSurface.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/charts/ChartHostLinks.h"
#include "storage/devices/CardFileKind.h"
#include "storage/flash/FlashClient.h"

namespace {

std::atomic<tChartHost*> gInstalled{nullptr};

// No element constructor runs here, so an element has to be assigned before it is read. Callers
// test the result for null.
template <class T>
tRefPtr<T> _NewArray(int32_t count) {
    return tRefPtr<T>(static_cast<T*>(MemAllocArray(count, static_cast<int32_t>(sizeof(T)))));
}

// A chart file is one of kind 12 that is not being written; its format is cell-indexed when
// the file's own name (after any folders) holds "nv2" after its first character.
bool _Eligible(const tFileInfo& info, uint8_t* formatKind) {
    if (info.beingWritten != 0 || info.kind != kCardFileVectorChart) return false;
    tString name = info.name;
    name.ToLower();
    int32_t start = 0;
    // Leaves start after the last separator, so "nv2" in a folder name does not count. For
    // charts/anv2.dat start is 7, and the search from 8 finds the text there.
    for (int32_t i = 0; i < name.Length(); ++i)
        if (name.At(i) == tChar16::Make('/') || name.At(i) == tChar16::Make('\\')) start = i + 1;
    const int32_t at = name.Find(tString("nv2"), start + 1);
    *formatKind = at > start ? kChartFormatIndexed : kChartFormatPlain;
    return true;
}

// The adapters look up ChartHost() at each call, so callbacks registered once follow a host
// installed later.
uint32_t _Read(tChartCursor* cursor, int32_t bytes, bool fromFile) {
    return ChartHost().Read(*cursor, bytes, fromFile);
}

void _ReadBytes(tChartCursor* cursor, int32_t count, uint8_t* out) {
    ChartHost().ReadBytes(*cursor, count, out);
}

int32_t _ChartBytes(int32_t handle) { return ChartHost().ChartBytes(handle); }

// Stateless, so one instance does for whichever host is installed.
class tHostLinks : public tChartHostLinks {
public:
    void Start() override { ChartHost().Start(); }
    bool PrepareView(tMapDrawJob& job) override { return ChartHost().PrepareView(job); }
    uint32_t ChartFormatFlag(int16_t context) override {
        return ChartHost().ChartFormatFlag(context);
    }
    void DrawChartPass(tChartPass pass, tMapDrawJob& job) override {
        ChartHost().DrawChartPass(pass, job);
    }
    bool QueryAt(const tMercatorPoint& point, double metresPerPixel, double threshold, int32_t step,
                 double* answer) override {
        return ChartHost().QueryAt(point, metresPerPixel, threshold, step, answer);
    }
    void GetObjectInfo(tMapDrawJob& job, const tMercatorPoint& world, tPoint16 /*symbolOffset*/,
                       int16_t radiusX, int16_t /*radiusY*/, uint8_t* found, tCountedHandle* item,
                       tString* name, tString* /*second*/, tString* /*valueText*/, int32_t* kind,
                       int32_t* /*value*/) override {
        tChartHost::tPickResult pick;
        ChartHost().GetObjectInfo(job, world, radiusX, &pick);
        *found = pick.found ? 1 : 0;
        // When nothing is picked, the caller's item, name and kind keep their values.
        if (!pick.found) return;
        *item = pick.item;
        *name = pick.name;
        *kind = pick.kind;
    }
    bool GetStationInfo(const tCountedHandle& item, tStationInfo* info) override {
        return ChartHost().GetStationInfo(item, info);
    }
    bool GetPointObjects(const tCountedHandle& item, tObjectInfo* info) override {
        return ChartHost().GetPointObjects(item, info);
    }
};

}  // namespace

// Holds the three context mutexes, in context order.
class tChartHost::tAllContexts {
public:
    // One fixed order keeps two threads that build this guard from blocking each other. Start
    // holds it while OpenCharts or Stop takes it again, so the mutexes must let their owner lock
    // them repeatedly.
    explicit tAllContexts(tChartHost& host) : mHost(host) {
        for (tKernelMutex& mutex : mHost.mContextMutexes) mutex.Lock();
    }
    ~tAllContexts() {
        for (int16_t i = kContextCount; i-- > 0;) mHost.mContextMutexes[i].Unlock();
    }
    tAllContexts(const tAllContexts&) = delete;
    tAllContexts& operator=(const tAllContexts&) = delete;

private:
    tChartHost& mHost;
};

tChartHost::tChartHost() = default;

tChartHost::~tChartHost() {
    // The engine must not keep pointers into blocks this host frees.
    tChartEngineMemory& memory = ChartEngineMemory();
    // Compared first, because another host may have put its own blocks into the shared engine
    // memory, and those must stay.
    if (mSineTable && memory.mSineTable == mSineTable.Get()) SetChartSineTable(nullptr);
    if (mWorkBuffer1 && memory.mWorkBuffer1 == mWorkBuffer1.Get()) memory.mWorkBuffer1 = nullptr;
    if (mWorkBuffer2 && memory.mWorkBuffer2 == mWorkBuffer2.Get()) memory.mWorkBuffer2 = nullptr;
    mStartTable = nullptr;
    mCharts = nullptr;
    mWorkBuffer2 = nullptr;
    mWorkBuffer1 = nullptr;
    mSineTable = nullptr;
    mContexts = nullptr;
}

void tChartHost::Start() {
    tAllContexts lock(*this);
    tChartMapChoice choice;
    LoadChartMapChoice(0, &choice);
    if (choice.mMapKind == kMapKindVectorCharts) {
        OpenCharts();
        LoadEngineFonts();
    } else {
        Stop();
    }
}

// Creates the engine blocks on first use and again after Stop. The pointer refers into mContexts,
// so it must not be used once the blocks are released.
tChartEngineContext* tChartHost::GetContext(int16_t index) {
    if (index < 0 || index >= kContextCount) return nullptr;
    tMutexLock lock(mBlocksMutex);
    if (!mContexts && !_Allocate()) return nullptr;
    return &mContexts->mContexts[index];
}

// Does not allocate, unlike GetContext, so null can also mean that there are no blocks yet.
tChartEngineContext* tChartHost::ContextAt(int16_t index) {
    if (index < 0 || index >= kContextCount || !mContexts) return nullptr;
    return &mContexts->mContexts[index];
}

// Each block is allocated only if the one before succeeded, so a null mWorkBuffer2 means a failure
// at some step. This needs null members on entry, which _ReleaseBlocks provides by dropping the
// blocks together. GetContext holds mBlocksMutex here and _FailStop locks it again, so that mutex
// must be recursive too.
bool tChartHost::_Allocate() {
    mContexts = MakeRef<tChartContextArea>();
    if (mContexts) mSineTable = _NewArray<double>(kChartSineEntries);
    if (mSineTable) mWorkBuffer1 = _NewArray<uint8_t>(kChartWorkBuffer1Bytes);
    if (mWorkBuffer1) mWorkBuffer2 = _NewArray<uint8_t>(kChartWorkBuffer2Bytes);
    if (!mWorkBuffer2) {
        _FailStop();
        return false;
    }
    std::memset(static_cast<void*>(mContexts.Get()), 0, sizeof(tChartContextArea));
    // FillSineTable takes no argument, so the table has to be set before it is filled.
    SetChartSineTable(mSineTable.Get());
    FillSineTable();
    tChartEngineMemory& memory = ChartEngineMemory();
    memory.mWorkBuffer1 = mWorkBuffer1.Get();
    memory.mWorkBuffer2 = mWorkBuffer2.Get();
    return true;
}

void tChartHost::_ReleaseBlocks() {
    tMutexLock lock(mBlocksMutex);
    tChartEngineMemory& memory = ChartEngineMemory();
    SetChartSineTable(nullptr);
    mContexts = nullptr;
    mSineTable = nullptr;
    memory.mWorkBuffer1 = nullptr;
    mWorkBuffer1 = nullptr;
    memory.mWorkBuffer2 = nullptr;
    mWorkBuffer2 = nullptr;
}

// Keeps the chart and start tables, which _FailStop drops as well.
void tChartHost::Stop() {
    tAllContexts lock(*this);
    _ReleaseBlocks();
}

// Without the chart table ChartFile answers null, so later reads give 0 instead of reaching a
// file.
void tChartHost::_FailStop() {
    _ReleaseBlocks();
    mCharts = nullptr;
    mChartCount = 0;
    mStartTable = nullptr;
}

void tChartHost::CloseReadSlot(int16_t slot) {
    if (slot >= 0 && slot < kContextCount) mSlots[slot].Close();
}

const tChartFileEntry* tChartHost::ChartFile(int16_t n) const {
    return n >= 0 && n < mChartCount && mCharts ? &mCharts.Get()[n] : nullptr;
}

// Returns false for a failed allocation alone; finding no chart is a valid result that leaves the
// tables null. At most one chart is taken, into row 0.
bool tChartHost::_FindChart() {
    tChartMapChoice choice;
    LoadChartMapChoice(0, &choice);
    tFlashClient flash;
    int16_t files = 0;
    if (flash.GetFileCount(files) != 0) files = 0;
    mCharts = nullptr;
    mChartCount = 0;
    if (files > 0) {
        mCharts = _NewArray<tChartFileEntry>(files);
        if (!mCharts) return false;
    }
    bool sawEligible = false;
    // The first pass wants the file named in the choice, or takes the first large enough one if no
    // name is set. The second ignores the name: if b is chosen but just a is there, a is opened.
    for (int32_t pass = 0; pass < 2 && mChartCount == 0; ++pass) {
        if (pass == 1 && !sawEligible) break;
        for (int16_t n = 0; n < files; ++n) {
            tFileInfo info;
            uint8_t kind = 0;
            if (flash.GetFileInfo(n, info) != 0 || !_Eligible(info, &kind)) continue;
            // Set before the name and size tests, so the second pass runs even if the first turned
            // down all eligible files.
            sawEligible = true;
            const bool named = choice.mChartName.IsEmpty() || choice.mChartName == info.name;
            if ((pass == 0 && !named) || info.size <= kMinChartBytes) continue;
            tChartFileEntry& row = mCharts.Get()[0];
            row = tChartFileEntry{};
            row.mFileId = info.fileId;
            row.mFormatKind = kind;
            mChartCount = 1;
            break;
        }
    }
    if (mChartCount == 0) {
        mCharts = nullptr;
        mStartTable = nullptr;
        return true;
    }
    mStartTable = _NewArray<tChartStartEntry>(mChartCount);
    if (!mStartTable) return false;
    // The entries point at this host's mImageRange, so the table must not outlive the host.
    for (int16_t c = 0; c < mChartCount; ++c)
        mStartTable.Get()[c] = tChartStartEntry{c, &mImageRange};
    return true;
}

void tChartHost::OpenCharts() {
    tAllContexts lock(*this);
    for (tChartReadSlot& slot : mSlots) slot.Reset();
    if (!_FindChart()) {
        _FailStop();
        return;
    }
    tChartEngineContext* context = GetContext(0);
    if (!context) return;
    // Without a chart, context 0 is left as plain and not prepared instead of keeping the marks of
    // an earlier chart.
    context->mFormatKind = kChartFormatPlain;
    context->mPrepared = 0;
    if (mChartCount > 0) {
        context->mFormatKind = mCharts.Get()[0].mFormatKind;
        _StartEngine(*context);
    }
    // Copied after the start, because the other contexts take over what it loaded.
    if (mCharts) _CopyContexts();
    for (tChartReadSlot& slot : mSlots) slot.Close();
}

void tChartHost::_StartEngine(tChartEngineContext& context) {
    int32_t cells = 0;
    // The selection names the chart by its handle alone, and a chart that replaced another
    // one of the same name has the same handle: a start that fails before selecting must not
    // leave the text sets and dictionary of the chart before.
    ChartEngineResetSelection(context);
    if (context.mFormatKind == kChartFormatIndexed) {
        if (ChartFailed(ChartEngineInitIndexed(context, kIndexedAreaWidth, kAreaHeight))) return;
        if (ChartFailed(ChartEngineLoadIndex(context, mStartTable.Get(), mChartCount, &cells)))
            return;
        tChartSelection* selection = nullptr;
        ChartEngineSelectChart(context, 0, &selection);
        return;
    }
    if (ChartFailed(ChartEngineInit(context, kAreaWidth, kAreaHeight))) return;
    int32_t handles[kMaxOpenCharts] = {};
    const int32_t count = mChartCount < kMaxOpenCharts ? mChartCount : kMaxOpenCharts;
    // The plain chart number is the handle, so its upper half is 0 and context 0 reads through
    // slot 0.
    for (int32_t c = 0; c < count; ++c) handles[c] = c;
    ChartEngineOpenChartSet(context, handles, count, &cells);
}

void tChartHost::_CopyContexts() {
    tChartEngineContext* contexts = mContexts ? mContexts->mContexts : nullptr;
    if (!contexts) return;
    for (int16_t n = 1; n < kContextCount; ++n) {
        tChartEngineContext& context = contexts[n];
        context = contexts[0];
        // Chart 0 in context 2 gets the handle 0x20000 and so reads through slot 2. A handle of -1
        // has all bits set and stays -1, so the mark for no selection survives.
        const int32_t tag = int32_t{n} << 16;
        if (context.mFormatKind == kChartFormatIndexed) {
            for (int32_t i = 0; i < context.mIndexCount; ++i) context.mIndex[i].mHandle |= tag;
            context.mSelection.mHandle |= tag;
            continue;
        }
        context.mView.mChartHandle |= tag;
        for (int32_t i = 0; i < context.mOpenChartCount; ++i) context.mOpenCharts[i].mHandle |= tag;
        for (int32_t i = 0; i < context.mCellCount; ++i) context.mCells[i].mHandle |= tag;
    }
}

// An unknown handle gives 0 and leaves the cursor in place; after a file read the cursor moves on
// whatever value came back.
uint32_t tChartHost::Read(tChartCursor& cursor, int32_t bytes, bool fromFile) {
    if (!fromFile && cursor.mMode == kChartModeImage) {
        // No chart is held in memory: an image read finds nothing.
        ChartCursorSkip(cursor, bytes);
        return 0;
    }
    const int16_t slot = ChartHandleSlot(cursor.mHandle);
    const int16_t chart = ChartHandleChart(cursor.mHandle);
    const tChartFileEntry* file = ChartFile(chart);
    if (!file || slot < 0 || slot >= kContextCount) return 0;
    // Added in 64 bits so that large offsets do not wrap; a base of 4096 and position 100 read at
    // 4196.
    const uint32_t value = mSlots[slot].Read(chart, file->mFileId,
                                             int64_t{file->mBaseOffset} + cursor.mPosition, bytes);
    ChartCursorSkip(cursor, bytes);
    return value;
}

void tChartHost::ReadBytes(tChartCursor& cursor, int32_t count, uint8_t* out) {
    // Cleared first so that the early returns leave zeros in out; the maximum keeps a negative
    // count from becoming a huge size.
    std::memset(out, 0, static_cast<size_t>(std::max(count, 0)));
    if (cursor.mMode == kChartModeImage) {
        ChartCursorSkip(cursor, count);
        return;
    }
    const int16_t slot = ChartHandleSlot(cursor.mHandle);
    const int16_t chart = ChartHandleChart(cursor.mHandle);
    const tChartFileEntry* file = ChartFile(chart);
    if (!file || slot < 0 || slot >= kContextCount) return;
    mSlots[slot].ReadBytes(chart, file->mFileId, int64_t{file->mBaseOffset} + cursor.mPosition,
                           count, out);
    ChartCursorSkip(cursor, count);
}

int32_t tChartHost::ChartBytes(int32_t handle) {
    const int16_t slot = ChartHandleSlot(handle);
    const int16_t chart = ChartHandleChart(handle);
    const tChartFileEntry* file = ChartFile(chart);
    if (!file || slot < 0 || slot >= kContextCount) return 0;
    // A base offset at or past the end of the file gives 0, not a negative length.
    const int32_t bytes = mSlots[slot].FileBytes(chart, file->mFileId) - file->mBaseOffset;
    return bytes > 0 ? bytes : 0;
}

tChartHost& ChartHost() {
    static tChartHost host;
    tChartHost* installed = gInstalled.load();
    return installed ? *installed : host;
}

// Null brings back the built-in host. The host is not owned here and must live until it is
// replaced.
void InstallChartHost(tChartHost* host) { gInstalled = host; }

void RegisterChartHost() {
    // Static, like the links below, because the pointers handed over are used after this function
    // returns.
    static const tChartReadCallbacks callbacks{&_Read, &_ChartBytes, &_ReadBytes};
    SetChartReadCallbacks(&callbacks);
    static tHostLinks links;
    RegisterChartHostLinks(&links);
    SetIndexedFontInitialiser(&InitEngineFont);
}

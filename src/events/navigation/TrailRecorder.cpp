#include "events/navigation/TrailRecorder.h"

#include <cmath>

#include "base/geo/Position.h"
#include "base/streams/ByteStream.h"
#include "graphics/engine/DrawingContext.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/TrailPoints.h"
#include "storage/userdata/WaypointStore.h"

namespace {

constexpr double kTurnRadians = 0.08726646259971647;       // 5 degrees
constexpr double kTurnDistanceNm = 0.0032915766738762235;  // 20 feet
constexpr double kMaxGapNm = 17.37952483806646;            // 20 statute miles
constexpr double kPi = 3.141592653589793;
constexpr int32_t kTrailColor = 42;
constexpr uint16_t kMaxTrailPoints = 2000;

int32_t _Language() {
    int32_t language = NavigationLinks().GetLanguage();
    return language >= 0 && language < 11 ? language : 0;
}

}  // namespace

double CourseDifference(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 2 * kPi);
    return d > kPi ? 2 * kPi - d : d;
}

tTrailRecorder::tTrailRecorder() { mLastTime = NavigationLinks().Milliseconds(); }

void tTrailRecorder::OnPosition(bool joined, const tNavigationValues& values) {
    tMutexLock lock(mMutex);
    if (!mOptions.mRecording || mActiveTrail == kNoTrail) return;
    const bool continues = joined && !mNewSegment;
    mContinues = continues ? 1 : 0;
    if (!continues && !mLastSeenRecorded && !mNewSegment)
        _AddPoint(mLastSeen, values.mCourse, true);
    mNewSegment = 0;
    if (!values.mValid) return;
    const tMercatorPoint present(values.mPosition);
    if (!continues) {
        _AddPoint(present, values.mCourse, false);
    } else {
        mLastSeenRecorded = 0;
        switch (mOptions.mMode) {
            case kAutomatic: {
                const double d = tPosition(mLastSeen).ApproxDistanceNm(tPosition(mLastPoint));
                // Courses either side of north are close: 359 and 1 degrees differ by 2.
                const bool turned = CourseDifference(mLastCourse, values.mCourse) > kTurnRadians;
                if ((turned && d > kTurnDistanceNm) || d > kMaxGapNm)
                    _AddPoint(mLastSeen, values.mCourse, true);
                break;
            }
            case kByTime: {
                const uint32_t due = mLastTime + static_cast<uint32_t>(mOptions.mInterval) * 1000u;
                const uint32_t now = NavigationLinks().Milliseconds() + 500u;
                if (static_cast<int32_t>(now - due) >= 0) _AddPoint(present, values.mCourse, true);
                break;
            }
            case kByDistance:
                if (tPosition(mLastPoint).ApproxDistanceNm(values.mPosition) > mOptions.mDistance)
                    _AddPoint(present, values.mCourse, true);
                break;
            default:
                break;
        }
    }
    mLastSeen = present;
}

void tTrailRecorder::_AddPoint(const tMercatorPoint& point, double course, bool joined) {
    mLastSeenRecorded = 1;
    mLastCourse = course;
    mLastPoint = point;
    mLastTime = NavigationLinks().Milliseconds();
    if (mBufferCount < kBufferPoints) {
        mBuffer[mBufferCount] = point;
        mBufferJoined[mBufferCount] = joined ? 1 : 0;
        ++mBufferCount;
    }
    if (!mDrawing || mBufferCount >= kBufferPoints) _Flush();
}

void tTrailRecorder::_Flush() {
    if (mBufferCount == 0) return;
    tTrailPoints points;
    points.SetCount(static_cast<int16_t>(mBufferCount));
    if (points.Count() == mBufferCount) {
        for (int16_t i = 0; i < mBufferCount; ++i) {
            points.Points()[i] = mBuffer[i];
            points.SetPointFlag(i, mBufferJoined[i] != 0);
        }
        tDataStorageClient store;
        store.AppendTrailPoint(static_cast<int16_t>(mActiveTrail), points);
    }
    if (mView && mSurface) _Draw();
    mLastFlushed = mBuffer[mBufferCount - 1];
    mLastFlushedKnown = 1;
    mBufferCount = 0;
}

void tTrailRecorder::_Draw() {
    tDataStorageClient store;
    const auto trail = static_cast<int16_t>(mActiveTrail);
    uint8_t visible = 0;
    if (store.GetTrailVisible(trail, &visible) != 0 || !visible) return;
    tDrawingContext dc;
    dc.AttachSurface(*mSurface);
    dc.SetPaletteColor(kPenRegister, kTrailColor);
    dc.SetPaletteColor(kFillRegister, kTrailColor);
    uint16_t pattern = 0xFFFF;
    uint8_t color = 0;
    store.GetTrailStyle(trail, &pattern, &color);
    int32_t style = 2;
    if (pattern != 0xFFFF) {
        dc.SetLinePattern(pattern, 16);
        style = 6;
    }
    dc.SetColor(kPenRegister, color);
    dc.SetColor(kFillRegister, color);
    dc.SetColor(kLineGapRegister, 255);
    auto circle = [&](const tMercatorPoint& point) {
        tScreenPoint s;
        if (mView->WorldToScreenIfVisible(point, &s)) dc.DrawCircle(s.x, s.y, 3, 2);
    };
    auto line = [&](const tMercatorPoint& a, const tMercatorPoint& b) {
        tScreenPoint sa, sb;
        if (!mView->SegmentToScreen(a, b, &sa, &sb)) return false;
        if (sa.x != sb.x || sa.y != sb.y) dc.DrawLine(sa, sb, style, true, 0);
        return true;
    };
    if (mLastFlushedKnown) {
        if (mContinues && !line(mLastFlushed, mBuffer[0])) circle(mBuffer[0]);
        circle(mLastFlushed);
    }
    for (int32_t i = 1; i < mBufferCount; ++i) {
        if (mBufferJoined[i]) {
            line(mBuffer[i - 1], mBuffer[i]);
        } else {
            circle(mBuffer[i]);
            circle(mBuffer[i - 1]);
        }
    }
}

uint16_t tTrailRecorder::GetActiveTrail() {
    tMutexLock lock(mMutex);
    return mActiveTrail;
}

void tTrailRecorder::GetState(tMercatorPoint* lastFlushed, uint8_t* continues, uint8_t* known) {
    tMutexLock lock(mMutex);
    *lastFlushed = mLastFlushed;
    *continues = mContinues;
    *known = mLastFlushedKnown;
}

int32_t tTrailRecorder::BufferedCount() {
    tMutexLock lock(mMutex);
    return mBufferCount;
}

tTrailRecorder::tOptions tTrailRecorder::GetOptions() {
    tMutexLock lock(mMutex);
    return mOptions;
}

void tTrailRecorder::_SaveActiveTrail(uint16_t index) {
    tDataStorageClient store;
    tByteStream out;
    out.WriteInt16(static_cast<int16_t>(index));
    int32_t id = kActiveTrailRecord;
    store.WriteSettingsRecord(id, 0, out);
    store.CommitSettingsRecord(id, 0);
}

uint16_t tTrailRecorder::_CreateNewTrail() {
    tDataStorageClient store;
    uint16_t slot = 0;
    if (store.CreateTrail(&slot) != 0) return kNoTrail;
    tString name;
    store.MakeNewTrailName(_Language(), &name);
    store.RenameTrail(static_cast<int16_t>(slot), name);
    store.SetTrailMaxPoints(static_cast<int16_t>(slot), kMaxTrailPoints);
    // A trail the log refuses is no trail: its points would go nowhere, and record 33 would
    // name it for the next start. The store has deleted it already (it never had a header), and
    // a second delete could hit a trail another task has made in the slot since.
    if (store.SaveTrail(static_cast<int16_t>(slot)) != 0) return kNoTrail;
    _SaveActiveTrail(slot);
    return slot;
}

void tTrailRecorder::SetActiveTrail(uint16_t index) {
    tMutexLock lock(mMutex);
    if (index == mActiveTrail) return;
    if (index == kCurrentTrail) index = mActiveTrail;
    tDataStorageClient store;
    bool created = false;
    uint16_t position = 0;
    if (mOptions.mRecording &&
        (index == kNoTrail ||
         store.GetTrailListPosition(static_cast<int16_t>(index), &position) != 0)) {
        index = _CreateNewTrail();
        created = true;
    }
    if (!created && !mLastSeenRecorded) _AddPoint(mLastSeen, 0.0, true);
    _Flush();
    mActiveTrail = index;
    mNewSegment = 1;
    mContinues = 0;
    uint16_t count = 0;
    if (index != kNoTrail && store.GetTrailPointCount(static_cast<int16_t>(index), &count) == 0 &&
        count > 0) {
        tTrailPoints last;
        if (store.ReadTrailPoints(static_cast<int16_t>(index), static_cast<int16_t>(count - 1), 1,
                                  &last) == 0 &&
            last.Count() > 0) {
            mLastFlushed = last.Points()[0];
            mLastFlushedKnown = 1;
            return;
        }
    }
    mLastFlushedKnown = 0;
}

void tTrailRecorder::SetOptions(const tOptions& options) {
    tMutexLock lock(mMutex);
    if ((options.mRecording != 0) != (mOptions.mRecording != 0)) {
        if (mOptions.mRecording && !mLastSeenRecorded) _AddPoint(mLastSeen, 0.0, true);
        _Flush();
        mNewSegment = 1;
        mContinues = 0;
    }
    mOptions = options;
}

void tTrailRecorder::_NameNamelessTrails() {
    tDataStorageClient store;
    uint16_t trails = 0;
    store.GetTrailCount(&trails);
    for (int16_t i = 0; i < trails; ++i) {
        uint16_t slot = 0;
        tString name;
        if (store.GetTrailIndexAt(i, &slot) != 0 ||
            store.ReadTrailName(static_cast<int16_t>(slot), &name) != 0 || !name.IsEmpty())
            continue;
        store.MakeNewTrailName(_Language(), &name);
        // Its header is written with the next save of the store, as for any other rename.
        store.RenameTrail(static_cast<int16_t>(slot), name);
    }
}

void tTrailRecorder::LoadSettings() {
    tMutexLock lock(mMutex);
    tDataStorageClient store;
    {
        tByteStream in;
        int32_t id = kActiveTrailRecord;
        int16_t index = -1;
        if (store.ReadSettingsRecord(id, 0, in) == 0) in.ReadInt16(&index);
        if (in.EndOfData()) index = -1;
        mActiveTrail = static_cast<uint16_t>(index);
    }
    _NameNamelessTrails();
    const tString prefix = tWaypointStore::TrailText(_Language());
    for (bool deleted = true; deleted;) {
        deleted = false;
        uint16_t trails = 0;
        store.GetTrailCount(&trails);
        for (int16_t i = 0; i < trails && !deleted; ++i) {
            uint16_t slot = 0;
            if (store.GetTrailIndexAt(i, &slot) != 0 || slot == mActiveTrail) continue;
            tString name;
            store.ReadTrailName(static_cast<int16_t>(slot), &name);
            uint16_t points = 0;
            store.GetTrailPointCount(static_cast<int16_t>(slot), &points);
            if (name.Length() > prefix.Length() && name.Find(prefix, 0) == 0 && points == 0) {
                store.DeleteTrail(static_cast<int16_t>(slot));
                deleted = true;
            }
        }
    }
    if (mActiveTrail == kNoTrail) mActiveTrail = _CreateNewTrail();
    SetActiveTrail(kCurrentTrail);
    int32_t id = kActiveTrailRecord;
    store.CommitSettingsRecord(id, 0);
}

void tTrailRecorder::FlushNow() {
    tMutexLock lock(mMutex);
    if (!mLastSeenRecorded) _AddPoint(mLastSeen, 0.0, true);
    _Flush();
}

void tTrailRecorder::BeginMapDraw() {
    tMutexLock lock(mMutex);
    mDrawing = 1;
}

void tTrailRecorder::DrawPendingOnSurface(const tTrailMapView& view,
                                          const tSurfaceHandle& surface) {
    tMutexLock lock(mMutex);
    mDrawing = 0;
    mView = &view;
    mSurface = &surface;
    _Flush();
    mView = nullptr;
    mSurface = nullptr;
}

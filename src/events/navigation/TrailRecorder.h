// Records the unit's track into the active trail: decides which positions become trail points
// (automatic, by time or by distance), holds points back while a map draw runs and then draws
// them onto the fresh map surface, creates a trail when none is active and keeps the active
// trail's index in settings record 33. Part of the navigation monitor, which feeds it every
// navigation update and every loss of the fix.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "events/navigation/NavigationLinks.h"
#include "graphics/engine/GraphicsTypes.h"
#include "kernel/tasks/KernelMutex.h"

class tSurfaceHandle;

// What the recorder needs of the map view it draws buffered points through.
class tTrailMapView {
public:
    virtual ~tTrailMapView() = default;
    // Both ends on the screen; false when no part of the segment is visible.
    virtual bool SegmentToScreen(const tMercatorPoint& a, const tMercatorPoint& b,
                                 tScreenPoint* screenA, tScreenPoint* screenB) const = 0;
    virtual bool WorldToScreenIfVisible(const tMercatorPoint& point,
                                        tScreenPoint* screen) const = 0;
};

class tTrailRecorder {
public:
    static constexpr uint16_t kNoTrail = 0xFFFF;
    static constexpr uint16_t kCurrentTrail = 0xFFFE;
    static constexpr int32_t kBufferPoints = 50;
    static constexpr int32_t kActiveTrailRecord = 33;

    enum : int32_t { kAutomatic = 0, kByTime = 1, kByDistance = 2 };

    // The trail options record.
    struct tOptions {
        uint8_t mRecording = 1;
        int32_t mMode = kAutomatic;
        int32_t mInterval = 3;  // seconds
        int32_t mUnused = 0;
        double mDistance = 0.0868976241903323;  // nautical miles
    };

    tTrailRecorder();
    tTrailRecorder(const tTrailRecorder&) = delete;
    tTrailRecorder& operator=(const tTrailRecorder&) = delete;

    // Each navigation update (joined: the update continues the previous one), and a lost fix
    // (joined 0, values invalid).
    void OnPosition(bool joined, const tNavigationValues& values);
    uint16_t GetActiveTrail();
    void GetState(tMercatorPoint* lastFlushed, uint8_t* continues, uint8_t* known);
    void SetActiveTrail(uint16_t index);
    void SetOptions(const tOptions& options);
    tOptions GetOptions();
    // At start-up and after a settings reset: record 33 back, empty extra trails removed.
    void LoadSettings();
    void FlushNow();
    void BeginMapDraw();
    void DrawPendingOnSurface(const tTrailMapView& view, const tSurfaceHandle& surface);

    // The number of points waiting for the end of a map draw.
    int32_t BufferedCount();

private:
    void _AddPoint(const tMercatorPoint& point, double course, bool joined);
    void _Flush();
    void _Draw();
    uint16_t _CreateNewTrail();
    // A trail loaded without its header (a delete or a page of the file cut short) has no name:
    // it gets the next default name, so that the trail pages list it.
    void _NameNamelessTrails();
    void _SaveActiveTrail(uint16_t index);

    tKernelMutex mMutex{"TrailRecorder"};
    uint16_t mActiveTrail = kNoTrail;
    tOptions mOptions;
    tMercatorPoint mLastSeen;
    uint8_t mLastSeenRecorded = 1;
    double mLastCourse = 0.0;
    tMercatorPoint mLastPoint;
    uint32_t mLastTime = 0;
    uint8_t mNewSegment = 0;
    uint8_t mContinues = 0;
    uint8_t mDrawing = 0;
    int32_t mBufferCount = 0;
    tMercatorPoint mBuffer[kBufferPoints];
    uint8_t mBufferJoined[kBufferPoints] = {};
    tMercatorPoint mLastFlushed;
    uint8_t mLastFlushedKnown = 0;
    const tTrailMapView* mView = nullptr;
    const tSurfaceHandle* mSurface = nullptr;
};

// The difference of two courses in radians, taken the short way round (0..pi).
double CourseDifference(double a, double b);

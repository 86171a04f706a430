#include "events/navigation/PeriodicStep.h"

#include <cmath>

#include "base/geo/NavLeg.h"
#include "events/navigation/NavigationLinks.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/TrailPoints.h"

namespace {

// The demo's two screens: {mode key, group key}.
struct tDemoScreen {
    int32_t mMode;
    int32_t mGroup;
};
constexpr tDemoScreen kDemoScreens[2] = {
    {1, 0},
    {1, 2},
};

constexpr tPosition kDemoCentre{0.7509194749125089, -1.8918121181203356};
constexpr double kDemoRange = 12874.752;  // eight statute miles in metres

}  // namespace

void tPeriodicStep::StartTrailReplay(int16_t trail) {
    mReplayTrail = trail;
    mReplayIndex = 0;
    mBlockStart = 0;
    mBlockCount = 0;
    mReplayCountdown = 0;
}

// Brings the point at the replay index into the block; false when the replay ended.
bool tPeriodicStep::_LoadBlock() {
    tDataStorageClient store;
    const auto trail = static_cast<int16_t>(mReplayTrail);
    // Each pass either finds the point or moves the block; a trail that changed under the
    // replay ends it rather than spin.
    for (int32_t pass = 0; pass < 4; ++pass) {
        if (mReplayIndex >= mBlockStart && mReplayIndex < mBlockStart + mBlockCount) return true;
        if (mReplayIndex > mBlockStart) {
            mBlockStart += mBlockCount;
        } else if (mBlockStart >= kBlockPoints) {
            mBlockStart -= kBlockPoints;
        }
        uint16_t total = 0;
        store.GetTrailPointCount(trail, &total);
        const int32_t left = int32_t{total} - mBlockStart;
        tTrailPoints points;
        bool read =
            left > 0 &&
            store.ReadTrailPoints(trail, static_cast<int16_t>(mBlockStart),
                                  static_cast<int16_t>(left < kBlockPoints ? left : kBlockPoints),
                                  &points) == 0 &&
            points.Count() > 0;
        if (!read) {
            mBlockCount = 0;
            if (mBlockStart == 0) break;
            mBlockStart = 0;
            mReplayIndex = 0;
            continue;
        }
        mBlockCount = points.Count() < kBlockPoints ? points.Count() : kBlockPoints;
        for (int16_t i = 0; i < mBlockCount; ++i) mBlock[i] = points.Points()[i];
    }
    mReplayTrail = -1;
    return false;
}

void tPeriodicStep::ReplayTick() {
    if (mReplayTrail < 0) return;
    if (mReplayCountdown-- > 0) return;
    mReplayCountdown = kReplayPeriod;
    if (!_LoadBlock()) return;
    const tPosition position(mBlock[mReplayIndex - mBlockStart]);
    float course = 0.0f;
    float speed = 0.0f;
    if (mReplayIndex > 0) {
        tNavLeg leg;
        leg.mPosition = mReplayPrevious;
        leg.SetDestination(position);
        leg.UpdatePosition();
        leg.ComputeDistance();
        leg.ComputeBearing();
        course = static_cast<float>(leg.mBearing);
        speed = static_cast<float>(std::fabs(leg.mDistance) * 3600.0);
    }
    mReplayPrevious = position;
    ++mReplayIndex;
    NavigationLinks().SetSimulatedPosition(position, course, speed, 0.0f);
}

bool tPeriodicStep::AlarmTick(bool simulated, bool demo) {
    tNavigationLinks& links = NavigationLinks();
    bool rerun = false;
    if (mAlarmCountdown == 0) {
        if (demo) {
            mAlarmCountdown = kDemoPeriod;
            if (links.TakeKeyActivity()) {
                mDemoAlarmCount = -4;
                mDemoRestart = 1;
            } else {
                // From its start value of 2 the first alarm already changes the screen.
                if (++mDemoAlarmCount >= 2) {
                    mDemoAlarmCount = 0;
                    DemoPageStep();
                }
                links.RaiseAlarm(kDemoAlarm);
                if (mDemoRestart) {
                    mDemoRestart = 0;
                    rerun = true;
                }
            }
        } else {
            mAlarmCountdown = kSimulatorPeriod;
            if (simulated) links.RaiseAlarm(kSimulatorAlarm);
        }
    }
    --mAlarmCountdown;
    return rerun;
}

void tPeriodicStep::DemoPageStep() {
    if (++mDemoPage >= 2) mDemoPage = 0;
    NavigationLinks().SelectGroup(kDemoScreens[mDemoPage].mMode, kDemoScreens[mDemoPage].mGroup);
    NavigationLinks().SetMapView(kDemoCentre, kDemoRange);
}

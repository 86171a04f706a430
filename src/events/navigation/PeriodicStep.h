// The navigation monitor's periodic duties on the event generator's 100 ms tick: the
// "Simulator Mode" and "Demo Mode" alarms, the demo screens, and the replay of a stored trail
// through the GPS simulator. Its state lives in the monitor and is changed under its mutex.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/geo/Position.h"

class tPeriodicStep {
public:
    static constexpr int32_t kBlockPoints = 100;
    static constexpr int32_t kReplayPeriod = 10;  // ticks between replay steps, less one
    static constexpr int32_t kSimulatorPeriod = 3000;
    static constexpr int32_t kDemoPeriod = 200;
    enum : int32_t { kSimulatorAlarm = 18, kDemoAlarm = 31 };

    // -1 ends a replay.
    void StartTrailReplay(int16_t trail);
    // One tick of the replay; sends the next point to the simulator every eleventh tick.
    void ReplayTick();
    // One tick of the alarm countdown. Returns true when the demo is to be run again (the
    // caller runs it without its mutexes).
    bool AlarmTick(bool simulated, bool demo);
    // The demo's next screen and map view.
    void DemoPageStep();

    int32_t mDemoAlarmCount = 2;
    int32_t mDemoPage = 0;
    uint8_t mDemoRestart = 0;
    int32_t mReplayIndex = 0;
    tPosition mReplayPrevious;
    int32_t mBlockStart = 0;
    int32_t mReplayTrail = -1;
    int16_t mBlockCount = 0;
    tMercatorPoint mBlock[kBlockPoints];
    int32_t mReplayCountdown = kReplayPeriod;
    int32_t mAlarmCountdown = 40;

private:
    bool _LoadBlock();
};

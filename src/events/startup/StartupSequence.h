// EventGenerator's start-up: brings the unit's application up step by step as ComponentServer
// reports the servers it waits for. Each report runs the located server's own step at once;
// the steps that need several servers (above all the settings store) run once, after the
// report that completes their condition, in a fixed order. Runs on the EventGenerator task
// under the object mutex, which it leaves around the steps that may wait for other servers.
#pragma once

#include <cstdint>

#include "events/startup/StartupSequenceSteps.h"
#include "kernel/tasks/KernelMutex.h"

class tStartupSequence {
public:
    // The order in which EventGenerator asks ComponentServer for its servers.
    static constexpr int32_t kLookupOrder[] = {6, 3, 25, 10, 4, 5, 19, 16, 8, 9};

    tStartupSequence(tKernelMutex& mutex, tStartupSequenceSteps& steps)
        : mMutex(mutex), mSteps(steps) {}

    // ComponentServer message 1: the server is located.
    void Startup(int32_t serverId);
    // The settings load of start-up, also reached by the options reset.
    void LoadAndApplySettings();

    bool SettingsReady() const { return mSettingsReady != 0; }
    bool DataSearchLocated() const { return mDataSearchLocated != 0; }
    bool GraphicsLocated() const { return mGraphicsLocated != 0; }

private:
    void _RunDeferredSteps();

    tKernelMutex& mMutex;
    tStartupSequenceSteps& mSteps;
    uint8_t mSettingsReady = 0;
    uint8_t mAudioLocated = 0;
    uint8_t mSelfLocated = 0;
    uint8_t mSerialLocated = 0;
    uint8_t mGpsLocated = 0;
    uint8_t mNavigationLocated = 0;
    uint8_t mGraphicsLocated = 0;
    uint8_t mDataSearchLocated = 0;
    uint8_t mSearchRefreshPending = 0;
};

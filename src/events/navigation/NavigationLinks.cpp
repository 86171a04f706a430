#include "events/navigation/NavigationLinks.h"

#include <chrono>

#include "events/alarms/Alarms.h"
#include "events/alarms/EventsLinks.h"
#include "events/audio/AudioClient.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/navigation/DemoMode.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/navigation/TripComputer.h"
#include "events/startup/StartupSequenceHooks.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManager.h"

namespace {

tNavigationLinks gDefaultLinks;
tNavigationLinks* gLinks = &gDefaultLinks;

}  // namespace

void tNavigationLinks::SaveLastPosition(const tLastPosition& position) {
    tEventGeneratorClient().SaveLastPosition(position);
}

void tNavigationLinks::SaveTripData(const tTripComputer& trip) {
    tTripData data;
    data.movingTime = trip.mMovingTime;
    data.distanceTotal = trip.mDistanceTotal;
    data.tripDistance = trip.mTripDistance;
    data.maximumSpeed = trip.mMaximumSpeed;
    data.speedSamples = trip.mSamples;
    data.averageSpeed = trip.mAverageSpeed;
    tEventGeneratorClient().SaveTripData(data);
}

void tNavigationLinks::SaveAlarmLatches(const tAlarmLatches& latches) {
    tEventGeneratorClient().SaveNavigationAlarmLatches(latches);
}

void tNavigationLinks::SaveGpsAlarms(const tGpsAlarms& alarms) {
    tEventGeneratorClient().SaveGpsAlarmSettings(alarms);
    int32_t id = kGpsAlarmRecord;
    tDataStorageClient().CommitSettingsRecord(id, 0);
}

int32_t tNavigationLinks::GetLanguage() { return EventsLinks().GetLanguage(); }

void tNavigationLinks::SetDemoAudio(int32_t volume) {
    tAudioSettings settings;
    settings.volume = volume;
    tAudioClient().SetAudioSettings(settings);
}

void tNavigationLinks::OpenWindow(int32_t category, int32_t id) {
    tGroupManagerClient().PostOpenWindow(tWindowKey{category, id});
}

void tNavigationLinks::CloseWindow(int32_t category, int32_t id) {
    tGroupManagerClient().PostCloseWindow(tWindowKey{category, id});
}

void tNavigationLinks::SelectGroup(int32_t mode, int32_t group) {
    tGroupManagerClient().PostSelectGroup(mode, group);
}

void tNavigationLinks::CloseAllWindows() { tGroupManagerClient().PostCloseAllWindows(); }

void tNavigationLinks::RefreshDisplay() { tGroupManagerClient().PostRefreshDisplay(); }

// The window manager's copy of the record, loaded when DataStorage was located.
int32_t tNavigationLinks::InterfaceVariant() { return TheWindowManager().InterfaceModes().variant; }

void tNavigationLinks::RefreshNavigationDisplays() {
    StartupSequenceHooks().QueryBroker().RefreshNavigationDisplays();
}

bool tNavigationLinks::PcLinkBlockMode() {
    return StartupSequenceHooks().PcLink().BlockStreamActive();
}

bool tNavigationLinks::AlarmsEnabled() { return Alarms().Enabled(); }

void tNavigationLinks::RaiseAlarm(int32_t alarmId) { RaiseAlarmPlain(alarmId); }

void tNavigationLinks::ClearAlarm(int32_t alarmId) { Alarms().Clear(alarmId); }

void tNavigationLinks::PostEvent(int32_t event) { EventGenerator().PostEvent(event); }

void tNavigationLinks::AddDistanceTotal(double nm) {
    tEventGenerator& generator = EventGenerator();
    tMutexLock lock(generator.Mutex());
    generator.SetDistanceTotal(generator.DistanceTotal() + nm);
}

bool tNavigationLinks::DemoModeOn() { return EventGenerator().DemoMode(); }

void tNavigationLinks::PaceNmeaOutput() { EventGenerator().PaceNmeaOutput(); }

bool tNavigationLinks::KeyInputHeld() {
    tEventGenerator& generator = EventGenerator();
    tMutexLock lock(generator.Mutex());
    return generator.mKeyInputHeld != 0;
}

bool tNavigationLinks::TakeKeyActivity() {
    tEventGenerator& generator = EventGenerator();
    tMutexLock lock(generator.Mutex());
    const bool pressed = generator.mKeyActivity != 0;
    generator.mKeyActivity = 0;
    return pressed;
}

void tNavigationLinks::RunDemoMode() {
    tKernelMutex& mutex = EventGenerator().Mutex();
    mutex.Unlock();
    tDemoMode::Run(NavigationMonitor());
    mutex.Lock();
}

uint32_t tNavigationLinks::Milliseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

tNavigationLinks& NavigationLinks() { return *gLinks; }

void RegisterNavigationLinks(tNavigationLinks* links) { gLinks = links ? links : &gDefaultLinks; }

#include "app/GroupManagerWiring.h"

#include "events/alarms/AlarmsClient.h"
#include "events/alarms/EventsLinks.h"
#include "events/audio/AudioClient.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorClientRest.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/pclink/PcLink.h"
#include "events/startup/StartupSequenceHooks.h"
#include "gps/serial/SerialClient.h"
#include "gps/server/GpsServer.h"
#include "storage/store/DataStorageClient.h"
#include "windows/base/MessageBoxTimerLink.h"
#include "windows/groups/GroupManager.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/groups/GroupManagerSystemServices.h"
#include "windows/groups/GroupManagerTask.h"
#include "windows/menus/MenuLinks.h"

namespace {

// Plays without waiting for a running sound to end (play mode 0 stops it).
constexpr int32_t kPlayNow = 0;
constexpr tWindowKey kAlarmWindow{2, 0};

class tAppGroupManagerServices : public tGroupManagerSystemServices {
public:
    using tGroupManagerSystemServices::tGroupManagerSystemServices;

    void PlayTones(const tGroupManagerTone* tones, int32_t count) override {
        tRefPtr<tToneSequence> sequence = MakeRef<tToneSequence>();
        if (!sequence) return;
        for (int32_t i = 0; i < count; ++i)
            sequence->AppendStep(tToneStep::Tone(static_cast<int16_t>(tones[i].hz),
                                                 static_cast<int16_t>(tones[i].ms)));
        int32_t handle = -1;
        tAudioClient().PlaySequence(sequence, kPlayNow, &handle);
    }
    tGroupManagerSoundParameters LoadSoundSettings() override {
        tAudioSettings settings;
        tAudioClient().GetAudioSettings(&settings);
        return {settings.keySounds, settings.alarmSounds, settings.soundStyle, settings.volume};
    }
    void ReevaluateAlarms() override { tAlarmsClient().Reevaluate(); }

    // EventGenerator's ticks (message 1) reach GroupManager's own mailbox.
    void StartPeriodicTimer(int32_t periodMs) override {
        const tMailboxAddress owner = mManager.OwnAddress();
        tEventGeneratorClient().StartPeriodicTimer(periodMs, &owner);
    }
    void SaveStateForPowerOff() override { tEventGeneratorClientRest().SaveStateForPowerOff(); }
    // The stored demo-mode setting (record 85), read when the screen is built.
    bool DemoMode() override {
        bool on = false;
        tEventGeneratorClient().LoadDemoMode(&on);
        return on;
    }
    bool BatteryBlinkOn() override { return EventGenerator().BlinkPhase() != 0; }
    // The software-update screen listens for the PC on port 1 with the receiver indoors.
    void StartPcLink() override {
        {
            tMutexLock lock(EventGenerator().Mutex());
            StartupSequenceHooks().PcLink().OpenPort(tPcLink::kLinkBaud);
        }
        GpsServer().SetUseIndoors(true);
    }
    // The GPS burn-in test: NMEA output and input on port 1 at 4800 baud. A normal start sends
    // no sentence; the factory test sends them all and keeps the port settings.
    void ApplyBurnInPortSettings() override {
        const bool factoryTest = GroupManager().StartupMode() == kStartupFactoryTest;
        tSerialClient serial;
        tSerialPortSettings port;
        serial.GetPortSettings(&port);
        port.mBaudIndex = 2;
        port.mNmeaOutput = true;
        port.mNmeaGpsInput = false;
        port.mNmeaInput = true;
        port.mMagnavoxDgps = false;
        port.mStarlinkDgps = false;
        port.mSpareFlag9 = false;
        serial.SetPortSettings(port);
        if (factoryTest) tDataStorageClient().CommitSettingsRecord(kSerialPortRecord, 0);
        tBeaconSettings beacon;
        serial.GetBeaconSettings(&beacon);
        beacon.mNmeaSentences = factoryTest ? -1 : 0;
        serial.SetBeaconSettings(beacon);
    }
};

// A message box with a time-out closes on EventGenerator's delayed event 0.
class tAppMessageBoxTimerLink : public tMessageBoxTimerLink {
public:
    void RequestEventZero(int32_t delayMs) override { EventGenerator().RequestEventZero(delayMs); }
    void CancelEventZero() override { EventGenerator().CancelEventZero(); }
};

// The one registered events links object: GroupManager's side here, EventGenerator's side
// (audio options copy, demo mode) kept from the base class.
class tAppEventsLinks : public tEventsLinks {
public:
    bool InterfaceStarted() override { return GroupManager().InterfaceStarted(); }
    int32_t GetLanguage() override {
        int32_t language = 0;
        tGroupManagerClient().GetLanguage(&language);
        return language;
    }
    void OpenAlarmWindow() override { tGroupManagerClient().PostOpenWindow(kAlarmWindow); }
    void CloseAlarmWindow() override { tGroupManagerClient().PostCloseWindow(kAlarmWindow); }
    void SetSoundParameters(const tAudioSettings& s) override {
        tGroupManagerClient().PostSetSoundParameters(
            {s.keySounds, s.alarmSounds, s.soundStyle, s.volume});
    }
};

// What the menu rows read: the navigation monitor's state and GroupManager's group and screen.
class tAppMenuLinks : public tMenuLinks {
public:
    bool NavigationRunning() override {
        tNavigationMonitor& monitor = NavigationMonitor();
        tMutexLock lock(monitor.Mutex());
        return monitor.mRunning != 0;
    }
    bool NavigatingRoute() override { return NavigationMonitor().Target().GetState().mRoute != 0; }
    // The store's group record shown, which GroupManager calls its mode.
    int32_t CurrentGroup() override { return GroupManager().CurrentMode(); }
    int16_t CountSelectableWindows() override {
        int16_t count = 0;
        GroupManager().CountSelectableWindows(&count);
        return count;
    }
};

}  // namespace

void InstallGroupManagerWiring() {
    static tAppGroupManagerServices services(GroupManager());
    static tAppEventsLinks links;
    static tAppMenuLinks menuLinks;
    static tAppMessageBoxTimerLink timerLink;
    SetGroupManagerServices(&services);
    RegisterMessageBoxTimerLink(&timerLink);
    RegisterEventsLinks(&links);
    ConnectMenuLinks(&menuLinks);
}

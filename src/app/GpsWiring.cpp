/*
 * Implements the link interfaces of navigation, start-up, the PC link and the menus by forwarding
 * to the server clients. Most methods build a short-lived client, make a request and turn its out
 * parameter into a return value. Methods that change part of a settings record read it first and
 * write the whole back. The five link objects hold no data of their own; InstallGpsWiring
 * registers them, and from then on the subsystems call in through the base classes.
 */
#include "app/GpsWiring.h"

#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorHooks.h"
#include "events/navigation/NavigationLinks.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/DataSearchLinks.h"
#include "events/pclink/GpsSerialLinks.h"
#include "events/startup/StartupSequenceNavigation.h"
#include "gps/navigation/NavigationClient.h"
#include "gps/nmea/NmeaOutput.h"
#include "gps/serial/SerialClient.h"
#include "gps/server/GpsClient.h"
#include "search/client/DataSearchClient.h"
#include "storage/store/DataStorageClient.h"
#include "windows/actions/MenuActionLinksServices.h"
#include "map/client/MapDatabaseClient.h"
#include "map/settings/MapSettingsRecords.h"
#include "plotter/view/MapWindowLinks.h"
#include "windows/actions/MenuActions.h"
#include "windows/groups/GroupManager.h"

namespace {

// The key under which EventGenerator subscribes to the GPS notices and to Navigation.
constexpr uint16_t kEventGeneratorKey = 0;

// Serves the navigation state. Its methods build their clients on the spot, so nothing has to be
// connected before the first call or released after the last.
class tAppNavigationLinks : public tNavigationLinks {
public:
    void SetLeg(const tPosition& from, const tPosition& to, bool immediate) override {
        tNavigationClient().SetLeg(from, to, immediate);
    }
    void StopNavigation() override { tNavigationClient().Stop(); }
    void MarkFixLost() override { tNavigationClient().MarkFixLost(); }
    void SetSimulatorSteering(bool on) override { tNavigationClient().SetSimulatorSteering(on); }

    void SetSimulatedPosition(const tPosition& position, float course, float speed,
                              float altitude) override {
        tGpsClient().SetSimulatedPosition(position, true, course, speed, altitude, 0);
    }
    void InitReceiverPosition(const tPosition& position, double altitude) override {
        tGpsClient().InitReceiverPosition(position, altitude, false, tDateTime());
    }
    bool IsDateTimeSetByUser() override {
        // Preset, so that the answer is "not set by the user" if the call leaves the variable
        // alone. The other yes/no queries in these classes work the same way.
        bool set = false;
        tGpsClient().IsDateTimeSetByUser(&set);
        return set;
    }
    bool GetUseIndoors() override {
        bool on = false;
        tGpsClient().GetUseIndoors(&on);
        return on;
    }
    // Taken with the simulator off, so that the start position is used, then switched on.
    void StartSimulator(const tPosition& position, double course, double speed,
                        double altitude) override {
        tGpsClient gps;
        tGpsSimulatorSettings settings;
        settings.mLatitude = position.mLatitude;
        settings.mLongitude = position.mLongitude;
        settings.mCourse = course;
        settings.mSpeed = speed;
        settings.mAltitude = altitude;
        // The two SetSimulatorSettings calls must differ in mOn alone and keep this order: the
        // first hands over the position while the simulator is off, the second starts it from
        // there.
        settings.mOn = false;
        settings.mAutoMove = true;
        gps.SetSimulatorSettings(settings);
        settings.mOn = true;
        gps.SetSimulatorSettings(settings);
    }
    // The leading :: picks the free function; without it the name would find this method itself.
    void ResetAllOptions() override { ::ResetAllOptions(EventGenerator().MailboxAddress()); }
    void SetMapView(const tPosition& centre, double range) override {
        SetMapWindowView(centre, range);
    }
    void PrepareDemoSettings() override { PrepareDemoMapSettings(); }

    // Map database: the item's name and position from its details.
    bool GetMapItem(const tCountedHandle& item, tString* name, tPosition* position) override {
        tMapObjectInfo info;
        // A result other than 0 is a failure; name and position are then left as they were.
        if (tMapDatabaseClient().GetItemDetails(item, &info) != 0) return false;
        *name = info.name;
        *position = tPosition(tMercatorPoint(info.northing, info.easting));
        return true;
    }

    // DataSearch: the place goes to the front of the recent finds (settings record 102).
    void AddRecentFind(const tPosition& position, const tString& name) override {
        tDataSearchClient search;
        tRecentFindList finds;
        // The list is saved as a whole, so it has to be loaded first; saving a list with just the
        // new place would drop the earlier finds.
        search.LoadRecentFinds(&finds);
        finds.Add(tMercatorPoint(position), name);
        search.SaveRecentFinds(finds);
    }

    void SendNmeaOutput(int32_t flags, const tNmeaOutputInputs& in) override {
        tSerialClient serial;
        // The sentences are built by tNmeaOutput and passed one at a time to the lambda, which
        // sends them on the serial client. The lambda refers to the local client, so it must not
        // be used after this method returns.
        tNmeaOutput::Send(flags, in,
                          [&](const tString& sentence) { serial.SendSentence(sentence); });
    }
    bool ExternalPortIsGpsSource() override {
        tSerialPortSettings settings;
        tSerialClient().GetPortSettings(&settings);
        return settings.ExternalGpsSource();
    }
};

// The start-up and the PC link reach SerialServer: port 1 lent to the PC link, and records 19
// and 20 applied again.
class tAppGpsSerialLinks : public tGpsSerialLinks {
public:
    void SetPort1Busy(bool busy) override { tSerialClient().SetPort1Busy(busy); }
    // Changes no value: both records are read and handed straight back, because it is the setter
    // that makes the server apply them. The beacon settings go first, then the port settings.
    void ReapplySerialSettings() override {
        tSerialClient serial;
        tBeaconSettings beacon;
        serial.GetBeaconSettings(&beacon);
        serial.SetBeaconSettings(beacon);
        tSerialPortSettings port;
        serial.GetPortSettings(&port);
        serial.SetPortSettings(port);
    }
};

// EventGenerator's NMEA pacing reads the port settings (record 20) and the sentence choice
// (record 19).
class tAppSerialPacingHooks : public tEventGeneratorHooks {
public:
    // Gathers one answer from two records: baud rates and switches come from the port settings,
    // the sentence flags from the beacon settings. It reports success in every case.
    bool ReadNmeaPortSettings(tNmeaPortSettings* out) override {
        tSerialClient serial;
        tSerialPortSettings port;
        serial.GetPortSettings(&port);
        tBeaconSettings beacon;
        serial.GetBeaconSettings(&beacon);
        out->baudIndex = port.mBaudIndex;
        out->nmeaOutput = port.mNmeaOutput;
        out->secondRateOn = port.mPaceOverride;
        out->secondBaudIndex = static_cast<uint16_t>(port.mNmeaPaceIndex);
        out->sentenceFlags = beacon.mNmeaSentences;
        return true;
    }
};

// Serves the menu rows and actions. GPS switches and power go to the GPS client, map files to the
// map database client, and per-window map settings to the free functions of the map window links.
class tAppMenuActionLinksServices : public tMenuActionLinksServices {
public:
    void PostRescanMaps() override { tMapDatabaseClient().PostRescanMaps(); }
    bool HasFlaggedFeatureMap() override {
        bool flagged = false;
        tMapDatabaseClient().HasFlaggedFeatureMap(&flagged);
        return flagged;
    }
    bool GetItemPosition(const tCountedHandle& item, tMercatorPoint* out) override {
        tMapObjectInfo info;
        // On failure *out is not written, so the caller must test the result before using the
        // position.
        if (tMapDatabaseClient().GetItemDetails(item, &info) != 0) return false;
        *out = tMercatorPoint(info.northing, info.easting);
        return true;
    }
    int32_t CountCardMapFiles(bool poi) override {
        int32_t count = 0;
        tMapDatabaseClient().CountCardMaps(poi, &count);
        return count;
    }
    bool GetGpsSwitch(tGpsSwitch which) override {
        tGpsClient gps;
        // Stays false for a value of which that has no case below, so an unlisted switch reads as
        // off.
        bool on = false;
        switch (which) {
            case kPositionPinning:
                gps.GetPositionPinning(&on);
                break;
            case kTrackSmoothing:
                gps.GetTrackSmoothing(&on);
                break;
            case kUseIndoors:
                gps.GetUseIndoors(&on);
                break;
            case kExtPassiveAntenna:
                gps.GetExtPassiveAntenna(&on);
                break;
        }
        return on;
    }
    // Pinning and track smoothing are committed; the antenna flag is only stored.
    void SetGpsSwitch(tGpsSwitch which, bool on) override {
        tGpsClient gps;
        switch (which) {
            case kPositionPinning:
                gps.SetPositionPinning(on);
                // The commit comes after the setter, so that the record committed holds the new
                // value. Use Indoors, like the antenna flag, has no commit here.
                tDataStorageClient().CommitSettingsRecord(kPositionPinningRecord, 0);
                break;
            case kTrackSmoothing:
                gps.SetTrackSmoothing(on);
                tDataStorageClient().CommitSettingsRecord(kTrackSmoothingRecord, 0);
                break;
            case kUseIndoors:
                gps.SetUseIndoors(on);
                break;
            case kExtPassiveAntenna:
                gps.SetExtPassiveAntenna(on);
                break;
        }
    }
    void GpsAutoSearch() override { tGpsClient().AutoSearch(); }

    // Map windows: records 28 to 31.
    bool GetMapFlag(int16_t window, tMapFlag flag) override {
        return GetMapWindowFlag(window, flag);
    }
    void SetMapFlag(int16_t window, tMapFlag flag, bool on) override {
        SetMapWindowFlag(window, flag, on);
    }
    bool LoadMapsLinked() override {
        // The window argument passed on as nullptr means that no window is named by the caller;
        // the answer stays false if none is written.
        bool linked = false;
        ::LoadMapsLinked(nullptr, &linked);
        return linked;
    }
    void SaveMapsLinked(bool on) override { ::SaveMapsLinked(nullptr, on); }
    void StartFindDistance(int16_t window) override { StartMapFindDistance(window); }
    void StartPositionFromCursor(int32_t mode, int32_t group) override {
        StartMapPositionFromCursor(mode, group);
    }
    int32_t ViewMode(int16_t window) override {
        int32_t mode = 0;
        // Needed because ReadMapViewMode hands back the mode and the route together; the route is
        // dropped here.
        int32_t route = -1;
        ReadMapViewMode(window, &mode, &route);
        return mode;
    }
    bool GetGpsPowerMode(int32_t* mode, int32_t* periodMs) override {
        tGpsPowerSettings settings;
        tGpsClient().GetPowerSettings(&settings);
        *mode = settings.Mode();
        *periodMs = settings.UpdatePeriod();
        return true;
    }
    void SetGpsPowerMode(int32_t mode, int32_t periodMs) override {
        tGpsClient gps;
        tGpsPowerSettings settings;
        // Read first because the record is written back whole: mode and period replace the first
        // two values, and whatever else the record holds keeps its stored state.
        gps.GetPowerSettings(&settings);
        settings.mValues[0] = mode;
        settings.mValues[1] = periodMs;
        gps.SetPowerSettings(settings);
    }
    bool SimulatorOn() override {
        tGpsSimulatorSettings settings;
        // Reads the settings afresh, so a simulator switched on or off elsewhere shows at the next
        // call.
        tGpsClient().GetSimulatorSettings(&settings);
        return settings.mOn;
    }

    // DataSearch: the entries of the street-name index, and the map item of a name at a
    // position.
    int32_t CountIndexA() override {
        int32_t count = 0;
        tDataSearchClient().CountStreetNames(&count);
        return count;
    }
    int32_t FindMapItemsAt(const tMercatorPoint& position, const tString& name,
                           tCountedHandle* item) override {
        // Goes through the registered DataSearch links, not a client, so InstallDataSearchWiring
        // must have run before the first call.
        return DataSearchLinks().FindMapItemsAt(position.mX, position.mY, name, item);
    }
};

// The start-up's two GPS steps: one connects EventGenerator to the notices, the other puts the
// stored GPS settings into force.
class tAppStartupSequenceNavigation : public tStartupSequenceNavigation {
public:
    // EventGenerator hears GPS's time, satellites and status and Navigation's values; earlier
    // subscriptions are dropped first.
    void StartNavigation() override {
        const tMailboxAddress own = EventGenerator().MailboxAddress();
        tGpsClient gps;
        // Key and address must be the same pair as in the Subscribe calls below, or the old
        // subscription would not be found and a repeated start could leave two.
        gps.UnsubscribeTime(kEventGeneratorKey, &own);
        gps.UnsubscribeSatellites(kEventGeneratorKey, &own);
        gps.UnsubscribeStatus(kEventGeneratorKey, &own);
        gps.SubscribeTime(kEventGeneratorKey, &own);
        gps.SubscribeSatellites(kEventGeneratorKey, &own);
        gps.SubscribeStatus(kEventGeneratorKey, &own);
        NavigationMonitor().ConnectGps();
        tNavigationClient navigation;
        navigation.Unsubscribe(kEventGeneratorKey, &own);
        navigation.Subscribe(kEventGeneratorKey, &own);
        NavigationMonitor().ConnectNavigation();
    }
    // The simulator stored switched off; pinning, track smoothing, the antenna (off in the
    // factory test) and the power settings stored back and applied.
    void ApplyGpsSettings() override {
        tGpsClient gps;
        tGpsSimulatorSettings simulator;
        gps.GetSimulatorSettings(&simulator);
        // Just the switch is changed; the stored position, course and speed go back as they were
        // read.
        simulator.mOn = false;
        gps.SetSimulatorSettings(simulator);
        // One variable serves three settings, so each Get has to stand directly before its own
        // Set; moving a pair apart would write one setting's value into another.
        bool on = false;
        gps.GetPositionPinning(&on);
        gps.SetPositionPinning(on);
        gps.GetTrackSmoothing(&on);
        gps.SetTrackSmoothing(on);
        gps.GetExtPassiveAntenna(&on);
        // Must stay between the Get and the Set: in the factory test the value read is overridden,
        // and off is what gets stored.
        if (GroupManager().StartupMode() == kStartupFactoryTest) on = false;
        gps.SetExtPassiveAntenna(on);
        tNavigationMonitor& monitor = NavigationMonitor();
        {
            // The braces end the lock before the power settings are handled, so the monitor's
            // mutex is not held during requests to the GPS client.
            tMutexLock lock(monitor.Mutex());
            monitor.mDateAsked = 0;
        }
        tGpsPowerSettings power;
        gps.GetPowerSettings(&power);
        // The same values go back unchanged; the write is there for its effect of applying them.
        gps.SetPowerSettings(power);
    }
};

}  // namespace

void InstallGpsWiring() {
    // Static, since the registrations keep these addresses for as long as the emulator runs. A
    // second call registers the same objects again, not new ones.
    static tAppNavigationLinks navigationLinks;
    static tAppMenuActionLinksServices menuServices;
    static tAppStartupSequenceNavigation startup;
    static tAppGpsSerialLinks serialLinks;
    static tAppSerialPacingHooks pacing;
    static bool pacingRegistered = false;
    RegisterNavigationLinks(&navigationLinks);
    RegisterGpsSerialLinks(&serialLinks);
    // Guarded so that a repeated call does not register the pacing hooks twice. The flag takes the
    // call's result, so a registration that returned false is tried again next time.
    if (!pacingRegistered) pacingRegistered = RegisterEventGeneratorHooks(&pacing);
    RegisterMenuActionLinksServices(&menuServices);
    RegisterStartupSequenceNavigation(&startup);
}

// The GPS pages on the window base with the fake GroupManager mailbox, the real record store
// and a recording stand-in for the GPS, navigation, serial, Tests and EventGenerator services.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/settings/BaseSettings.h"
#include "base/text/Char16.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/coords/CoordinateSettings.h"
#include "pages/gps/GpsPageServices.h"
#include "storage/store/DataStorageClient.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/WindowFactory.h"
#include "windows/registry/WindowManagerStoreFixture.h"

namespace gpstest {

// Setters record their calls and getters answer from public fields that a test fills in
// beforehand. Storing power, simulator or port settings also replaces what the matching getter
// returns, so a page that reads them again sees its own change.
class tFakeGpsPageServices : public tGpsPageServices {
public:
    void SetUseIndoors(bool on) override { useIndoors.push_back(on); }
    void GetPowerSettings(tGpsPowerSettings* out) override { *out = power; }
    void SetPowerSettings(const tGpsPowerSettings& settings) override {
        power = settings;
        powerStores.push_back(settings);
    }
    void GetReceiverVersion(tString* out) override { *out = version; }
    void GetSimulatorSettings(tGpsSimulatorSettings* out) override { *out = simulator; }
    void SetSimulatorSettings(const tGpsSimulatorSettings& settings) override {
        simulator = settings;
        simulatorStores.push_back(settings);
    }
    // Only the position and the time are recorded; the two unnamed arguments are dropped, so no
    // test can check them here.
    void InitReceiverPosition(const tPosition& position, double, bool,
                              const tDateTime& utc) override {
        initPositions.push_back(position);
        initTimes.push_back(utc);
    }
    void SetDateTime(const tDateTime& local) override { clockSets.push_back(local); }
    void SetLegHold(bool on) override { legHolds.push_back(on); }
    // The on/off calls are kept as a history, but the port is only that of the latest call and
    // stays -1 until the first one.
    void SetPassThrough(bool on, int16_t port) override {
        passThrough.push_back(on);
        passThroughPort = port;
    }
    void GetPortSettings(tSerialPortSettings* out) override { *out = port; }
    void SetPortSettings(const tSerialPortSettings& settings) override { port = settings; }
    void GetSupplyLevel(int32_t* level, bool* external) override {
        *level = supply;
        *external = externalPower;
    }
    void SetAnchorHere() override { ++anchors; }
    void CalibrateAltitude(int32_t feet) override { calibrations.push_back(feet); }
    // The altitude is written even when the result is false, so a caller has to go by the return
    // value and not by the number.
    bool BarometricAltitude(int32_t* feet) override {
        *feet = barometric;
        return barometerValid;
    }
    void ClearBarometerSamples() override { ++barometerClears; }

    std::vector<bool> useIndoors;
    tGpsPowerSettings power;
    std::vector<tGpsPowerSettings> powerStores;
    tString version;
    tGpsSimulatorSettings simulator;
    std::vector<tGpsSimulatorSettings> simulatorStores;
    std::vector<tPosition> initPositions;
    std::vector<tDateTime> initTimes;
    std::vector<tDateTime> clockSets;
    std::vector<bool> legHolds;
    std::vector<bool> passThrough;
    int16_t passThroughPort = -1;
    tSerialPortSettings port;
    int32_t supply = 250;
    bool externalPower = false;
    int32_t anchors = 0;
    std::vector<int32_t> calibrations;
    int32_t barometric = 0;
    bool barometerValid = false;
    int32_t barometerClears = 0;
};

// Prepares the store, the fake services and the navigation monitor around each test. The monitor
// is shared beyond the fixture, so its values and satellites are saved, replaced by defaults and
// put back at the end. Derived fixtures must call this SetUp before their own steps and this
// TearDown after them.
class tGpsPageTest : public windowtest::tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        // The records below live in this store, so it has to run before ResetRecords. On failure
        // the assertion leaves SetUp at once and the test body is skipped.
        ASSERT_TRUE(wmtest::StartScratchStore());
        SetGpsPageServices(&mServices);
        ResetRecords();
        // Held to the end of SetUp, so saving the old values and replacing them happen as one step
        // for other users of the monitor.
        tMutexLock lock(NavigationMonitor().Mutex());
        mSavedValues = NavigationMonitor().mValues;
        mSavedSatellites = NavigationMonitor().mSatellites;
        NavigationMonitor().mValues = tNavigationValues();
        NavigationMonitor().mSatellites = tGpsSatelliteData();
    }
    void TearDown() override {
        {
            tMutexLock lock(NavigationMonitor().Mutex());
            NavigationMonitor().mValues = mSavedValues;
            NavigationMonitor().mSatellites = mSavedSatellites;
        }
        // mServices is a member of the fixture and dies with it, so the global pointer must be
        // cleared before that.
        SetGpsPageServices(nullptr);
        ResetRecords();
        tWindowTest::TearDown();
    }
    // Runs before and after each test, so that pages start from default settings and nothing
    // stored by one test reaches the next.
    void ResetRecords() {
        for (int32_t record : {kUnitsRecord, kCoordinateSettingsRecord, kDateTimeFormatsRecord,
                               static_cast<int32_t>(24)})
            mStore.DeleteSettingsRecord(record);
    }

    // Pages made from these arguments are given the fixture's own mutex and context.
    tWindowArgs Args(const tWindowKey& key, tWindowRect rect = {}) {
        tWindowArgs args;
        args.key = key;
        args.rect = rect;
        args.mutex = &mMutex;
        args.context = mContext;
        return args;
    }
    // Opens a page as the window manager does and drops the commands it posted.
    void Open(const tRefPtr<tWindow>& page) {
        // A fatal assertion in a helper only returns from the helper; the calling test goes on,
        // with the failure recorded.
        ASSERT_TRUE(page);
        page->HandleEvent(kEventOpen);
        // Without this, a later Take would also return the commands from the opening, and checks
        // such as "close 1/2000" would not match.
        mGroupManager->Take();
    }
    // A key pressed and released on the page.
    void Key(const tRefPtr<tWindow>& page, int32_t press) {
        page->HandleEvent(press);
        // The press may already have closed the page; the caller's reference keeps the object
        // alive for the release.
        page->HandleEvent(ReleaseEvent(press));
    }
    void SetUnits(int32_t speedDistance, int32_t altitude, int32_t heading = 0) {
        int32_t units[kUnitChoices];
        // Loads the stored choices first, so those at other indexes keep their values. Heading is
        // written on every call and falls back to 0 when left out.
        LoadUnitsSettings(&mOwner, units);
        units[0] = speedDistance;
        units[2] = altitude;
        units[4] = heading;
        SaveUnitsSettings(&mOwner, units);
    }
    void SetPrimaryFormat(int32_t format) {
        tCoordinateSettings settings;
        // Only the primary format changes; the rest of the record is read and written back as it
        // was.
        LoadCoordinateFormat(&mOwner, &settings);
        settings.mPrimaryFormat = format;
        SaveCoordinateFormat(&mOwner, settings);
    }
    // The lock lasts just as long as the call, so fn must not keep the monitor reference for later
    // use.
    template <class Fn>
    void WithMonitor(Fn fn) {
        tMutexLock lock(NavigationMonitor().Mutex());
        fn(NavigationMonitor());
    }

    tFakeGpsPageServices mServices;
    tDataStorageClient mStore;
    tMailboxAddress mOwner = kNoMailbox;
    tNavigationValues mSavedValues;
    tGpsSatelliteData mSavedSatellites;
};

// The text's character codes as 8-bit text (the degree sign as 0xB0), for comparisons.
inline std::string Text(const tString& text) {
    std::string out;
    // The cast keeps only the low 8 bits: 0xB0 passes intact, but a code such as 0x2032 would come
    // out as 0x32, the digit 2.
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

}  // namespace gpstest

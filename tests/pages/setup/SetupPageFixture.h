// The set-up pages on the window base with the fake GroupManager mailbox, the real record store
// and a recording stand-in for the serial server and the unit clock.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/settings/BaseSettings.h"
#include "base/text/Char16.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/coords/CoordinateSettings.h"
#include "pages/setup/SetupServices.h"
#include "storage/store/DataStorageClient.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/WindowFactory.h"
#include "windows/registry/WindowManagerStoreFixture.h"

namespace setuptest {

// Gives the set-up page tests a complete environment: this fake stands behind the service
// interface, and the fixture below installs it, deletes the records the pages use, and opens pages
// on them. The fake keeps one current value per setting, which a test may preset and a page reads
// back, and a list of the values set, from which a test can tell how often a page wrote.
// Coordinates and time zones do not pass through it but go to the scratch record store.
class tFakeSetupServices : public tSetupServices {
public:
    void GetPortSettings(tSerialPortSettings* out) override { *out = port; }
    void SetPortSettings(const tSerialPortSettings& settings) override {
        port = settings;
        portStores.push_back(settings);
    }
    void GetBeaconSettings(tBeaconSettings* out) override { *out = beacon; }
    void SetBeaconSettings(const tBeaconSettings& settings) override {
        beacon = settings;
        beaconStores.push_back(settings);
    }
    bool IsDateTimeSetByUser(const tMailboxAddress*) override { return userSet; }
    void GetDateTime(const tMailboxAddress*, tDateTime* out) override { *out = clock; }
    void SetDateTime(const tMailboxAddress*, const tDateTime& local) override {
        clock = local;
        // Setting the clock also marks it as set by the user, so a test that wants a second "first
        // opening" has to clear the flag again.
        userSet = true;
        clockSets.push_back(local);
    }

    tSerialPortSettings port;
    tBeaconSettings beacon;
    std::vector<tSerialPortSettings> portStores;
    std::vector<tBeaconSettings> beaconStores;
    bool userSet = false;
    tDateTime clock;
    std::vector<tDateTime> clockSets;
};

class tSetupPageTest : public windowtest::tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        // The records deleted below live in this store, so it has to run first. If it fails to
        // start, the fatal assertion keeps the test body from running.
        ASSERT_TRUE(wmtest::StartScratchStore());
        SetSetupServices(&mServices);
        mStore.DeleteSettingsRecord(kCoordinateSettingsRecord);
        mStore.DeleteSettingsRecord(kTimeZoneRecord);
        SetFix(tPosition(0.0, 0.0));
    }
    void TearDown() override {
        // The fake is a member of the fixture and goes away with it, so the pointer to it is
        // withdrawn first.
        SetSetupServices(nullptr);
        mStore.DeleteSettingsRecord(kCoordinateSettingsRecord);
        mStore.DeleteSettingsRecord(kTimeZoneRecord);
        tWindowTest::TearDown();
    }

    // Fills in the key, the mutex and the context. The other arguments keep their defaults, and a
    // test that needs another language sets it on the result.
    tWindowArgs Args(const tWindowKey& key) {
        tWindowArgs args;
        args.key = key;
        args.mutex = &mMutex;
        args.context = mContext;
        return args;
    }
    // Opens a page as the window manager does and drops the commands it posted.
    void Open(const tRefPtr<tWindow>& page) {
        // A null page ends just this helper, and the calling test carries on.
        ASSERT_TRUE(page);
        page->HandleEvent(kEventOpen);
    }
    // A key pressed and released on the page.
    void Key(const tRefPtr<tWindow>& page, int32_t press) {
        page->HandleEvent(press);
        page->HandleEvent(ReleaseEvent(press));
    }
    void SetFix(const tPosition& position) {
        // The position is shared through the monitor, so it is written under the monitor's mutex
        // and not the window's.
        tMutexLock lock(NavigationMonitor().Mutex());
        NavigationMonitor().mValues.mPosition = position;
    }
    tCoordinateSettings StoredCoordinates() {
        tCoordinateSettings settings;
        LoadCoordinateFormat(&mOwner, &settings);
        return settings;
    }
    void StoreCoordinates(const tCoordinateSettings& settings) {
        SaveCoordinateFormat(&mOwner, settings);
    }

    tFakeSetupServices mServices;
    tDataStorageClient mStore;
    tMailboxAddress mOwner = kNoMailbox;
};

// The text's character codes as 8-bit text, for comparisons.
inline std::string Text(const tString& text) {
    std::string out;
    // The cast keeps the low eight bits of each code, so a degree sign compares as "\xB0".
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

}  // namespace setuptest

/*
 * Passes the steps around a received or sent block on to the unit's own servers, through virtual
 * methods so that another object can take their place. Callers reach the current object through
 * UserDataBlockPeers(), which loads an atomic pointer that RegisterUserDataBlockPeers replaces.
 */
#include "search/userdata/UserDataBlockPeers.h"

#include <atomic>

#include "base/servers/TestsClient.h"
#include "events/alarms/Alarms.h"
#include "gps/serial/SerialClient.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManager.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerProduct.h"

namespace {

tUserDataBlockPeers gDefault;
// Starts at the default object and is only ever set to a non-null pointer, so it can be
// dereferenced without a test.
std::atomic<tUserDataBlockPeers*> gPeers{&gDefault};

}  // namespace

void tUserDataBlockPeers::SendUserData(const tByteBlock& block) {
    tSerialClient().SendUserData(block);
}

void tUserDataBlockPeers::SetStartupMode(int32_t mode) { GroupManager().SetStartupMode(mode); }

void tUserDataBlockPeers::SetFixAlarmsEnabled(bool enabled) { Alarms().SetEnabled(enabled); }

void tUserDataBlockPeers::SetGpsBurnInTest(uint8_t on) { tTestsClient().SetGpsBurnInTest(on); }

void tUserDataBlockPeers::CommitSettingsRecord(int32_t id, int16_t sub) {
    tDataStorageClient().CommitSettingsRecord(id, sub);
}

bool tUserDataBlockPeers::StartsInGroupTwo() { return ProductFlags().altMainGroup; }

void tUserDataBlockPeers::SetCurrentGroup(int32_t group) {
    tDataStorageClient().SetCurrentGroup(group);
}

void tUserDataBlockPeers::SetGroupActiveWindow(int32_t group, int32_t window) {
    tDataStorageClient().SetGroupActiveWindow(group, window);
}

void tUserDataBlockPeers::PostRestartInterface() { tGroupManagerClient().PostRestartInterface(); }

// The reference is to the object registered at the time of the call; a later registration does not
// redirect it.
tUserDataBlockPeers& UserDataBlockPeers() { return *gPeers.load(); }

void RegisterUserDataBlockPeers(tUserDataBlockPeers* peers) { gPeers = peers ? peers : &gDefault; }

/*
 * Answers supply and software queries, stores the GPS burn-in setting and ends the program. Supply
 * queries go to the Tests server, while the burn-in flag lives in a settings record and is also
 * handed to that server when set. Reading the flag goes to the record alone and may write it.
 */
#include "base/servers/TestsClient.h"

#include "base/servers/TestsHost.h"
#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "kernel/servers/EventServices.h"
#include "kernel/servers/ServerIds.h"

namespace {

constexpr int32_t kBuildNumber = 43;
constexpr int32_t kSecondNumber = 0;
constexpr tSoftwareVersion kVersion = {1, 4, 0};
constexpr const char kBuildDate[] = "Mar 15 2005";
constexpr const char kBuildClock[] = "10:55:00";

void _WriteBurnIn(uint8_t on) {
    tByteStream stream;
    stream.WriteBool(on != 0);
    SettingsStore().WriteSettingsRecord(tTestsServer::kBurnInRecord, 0, stream);
}

}  // namespace

tTestsClient::tTestsClient(const tMailboxAddress*) : tServerProxy(kTestsId) {}

int32_t tTestsClient::GetSupplyLevel(int32_t* level, uint8_t* externalPower) {
    return TestsServer().GetSupplyLevel(level, externalPower);
}

// Fills all five outputs and returns 0. The build time is joined from date, two spaces and clock,
// giving "Mar 15 2005  10:55:00".
int32_t tTestsClient::GetSoftwareInfo(tString* unitName, int32_t* build, int32_t* second,
                                      tSoftwareVersion* version, tString* buildTime) {
    *unitName = tString(TestsHostUnitName());
    *build = kBuildNumber;
    *second = kSecondNumber;
    *version = kVersion;
    *buildTime = tString(kBuildDate);
    *buildTime += tString("  ");
    *buildTime += tString(kBuildClock);
    return 0;
}

void tTestsClient::SetGpsBurnInTest(uint8_t on) {
    _WriteBurnIn(on);
    TestsServer().SetBurnInFlag(on);
}

void tTestsClient::GetGpsBurnInTest(uint8_t* on) {
    *on = 0;
    tByteStream stream;
    int32_t result = SettingsStore().ReadSettingsRecord(tTestsServer::kBurnInRecord, 0, stream);
    bool value = false;
    // If the record cannot be read, value stays false and the flag reads as off.
    if (result == 0) stream.ReadBool(&value);
    *on = value ? 1 : 0;
    // Writing the value back creates a missing record, so later reads find one.
    if (result != 0 || stream.EndOfData()) _WriteBurnIn(*on);
}

// The wait comes first so that sound still playing is not cut off by the exit.
void tTestsClient::PowerOff() {
    EventServices().WaitAudioIdle();
    TestsHostRequestExit();
}

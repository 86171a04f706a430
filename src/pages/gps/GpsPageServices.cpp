/*
 * Passes the GPS pages' requests on to the servers through one virtual object. The methods keep no
 * state: they make a client for the call or, for the receiver version and the barometer, use the
 * server object directly. GpsPageServices returns the installed replacement, or gRealServices when
 * none is set, so a caller that fetches it anew for each use follows a replacement at once.
 */
#include "pages/gps/GpsPageServices.h"

#include <atomic>

#include "base/servers/TestsClient.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventGeneratorClientRest.h"
#include "gps/navigation/NavigationClient.h"
#include "gps/serial/SerialClient.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsServer.h"

namespace {

tGpsPageServices gRealServices;
// Not owned: a replacement must outlive its use, including through references that callers already
// got from GpsPageServices.
std::atomic<tGpsPageServices*> gServices{nullptr};

}  // namespace

void tGpsPageServices::SetUseIndoors(bool on) { tGpsClient().SetUseIndoors(on); }

void tGpsPageServices::GetPowerSettings(tGpsPowerSettings* out) {
    tGpsClient().GetPowerSettings(out);
}

void tGpsPageServices::SetPowerSettings(const tGpsPowerSettings& settings) {
    tGpsClient().SetPowerSettings(settings);
}

void tGpsPageServices::GetReceiverVersion(tString* out) { GpsServer().GetReceiverVersion(out); }

void tGpsPageServices::GetSimulatorSettings(tGpsSimulatorSettings* out) {
    tGpsClient().GetSimulatorSettings(out);
}

void tGpsPageServices::SetSimulatorSettings(const tGpsSimulatorSettings& settings) {
    tGpsClient().SetSimulatorSettings(settings);
}

void tGpsPageServices::InitReceiverPosition(const tPosition& position, double altitude, bool mode,
                                            const tDateTime& utc) {
    tGpsClient().InitReceiverPosition(position, altitude, mode, utc);
}

void tGpsPageServices::SetDateTime(const tDateTime& local) { tGpsClient().SetDateTime(local); }

void tGpsPageServices::SetLegHold(bool on) { tNavigationClient().SetSimulatorSteering(on); }

void tGpsPageServices::SetPassThrough(bool on, int16_t port) {
    tSerialClient().SetPassThrough(on, port);
}

void tGpsPageServices::GetPortSettings(tSerialPortSettings* out) {
    tSerialClient().GetPortSettings(out);
}

void tGpsPageServices::SetPortSettings(const tSerialPortSettings& settings) {
    tSerialClient().SetPortSettings(settings);
}

void tGpsPageServices::GetSupplyLevel(int32_t* level, bool* externalPower) {
    // Both results start at zero, so a call that leaves them unwritten reports level 0 and no
    // external power.
    uint8_t external = 0;
    *level = 0;
    tTestsClient().GetSupplyLevel(level, &external);
    *externalPower = external != 0;
}

void tGpsPageServices::SetAnchorHere() { tEventGeneratorClientRest().SetAnchorHere(); }

void tGpsPageServices::CalibrateAltitude(int32_t feet) {
    tEventGeneratorClient().CalibrateAltitude(feet);
}

bool tGpsPageServices::BarometricAltitude(int32_t* feet) {
    // Works on one copy of the state, so the valid flag and the altitude belong together. When the
    // result is false, *feet is left as the caller set it.
    const tBarometerState barometer = EventGenerator().Barometer();
    if (barometer.altitudeValid) *feet = barometer.altitude;
    return barometer.altitudeValid;
}

void tGpsPageServices::ClearBarometerSamples() { EventGenerator().ClearBarometerSamples(); }

tGpsPageServices& GpsPageServices() {
    // The pointer is loaded once, so a change by SetGpsPageServices between the test and the use
    // cannot turn it null.
    tGpsPageServices* services = gServices.load();
    return services ? *services : gRealServices;
}

void SetGpsPageServices(tGpsPageServices* services) { gServices.store(services); }

/*
 * Forwards the set-up pages' requests to short-lived serial and GPS clients, one built per call.
 * SetupServices picks the object that answers: the replacement if one is set, otherwise the
 * built-in one.
 */
#include "pages/setup/SetupServices.h"

#include <atomic>

#include "gps/serial/SerialClient.h"
#include "gps/server/GpsClient.h"

namespace {

tSetupServices gRealServices;
// Not owned: whoever sets a replacement must keep it alive while pages may use it. The atomic
// protects the pointer alone, not the object.
std::atomic<tSetupServices*> gServices{nullptr};

}  // namespace

void tSetupServices::GetPortSettings(tSerialPortSettings* out) {
    tSerialClient().GetPortSettings(out);
}

void tSetupServices::SetPortSettings(const tSerialPortSettings& settings) {
    tSerialClient().SetPortSettings(settings);
}

void tSetupServices::GetBeaconSettings(tBeaconSettings* out) {
    tSerialClient().GetBeaconSettings(out);
}

void tSetupServices::SetBeaconSettings(const tBeaconSettings& settings) {
    tSerialClient().SetBeaconSettings(settings);
}

bool tSetupServices::IsDateTimeSetByUser(const tMailboxAddress* reply) {
    // Starts as false, so a call that leaves it untouched reads as "not set".
    bool set = false;
    tGpsClient(reply).IsDateTimeSetByUser(&set);
    return set;
}

void tSetupServices::GetDateTime(const tMailboxAddress* reply, tDateTime* out) {
    tGpsClient(reply).GetDateTime(out);
}

void tSetupServices::SetDateTime(const tMailboxAddress* reply, const tDateTime& local) {
    tGpsClient(reply).SetDateTime(local);
}

tSetupServices& SetupServices() {
    tSetupServices* services = gServices.load();
    return services ? *services : gRealServices;
}

void SetSetupServices(tSetupServices* services) { gServices.store(services); }

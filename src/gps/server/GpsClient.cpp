#include "gps/server/GpsClient.h"

#include "events/generator/EventGeneratorClientRest.h"
#include "gps/server/GpsMessages.h"
#include "gps/server/GpsServer.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"

tGpsClient::tGpsClient(const tMailboxAddress* /*reply*/) : tServerProxy(kGpsId) {}

void tGpsClient::_Post(tRefPtr<tMessage> message) {
    if (message) tMailbox::Post(&mServerMailbox, &message, kPostTimeout);
}

void tGpsClient::SubscribeTime(uint16_t key, const tMailboxAddress* mailbox) {
    GpsServer().Subscribe(tGpsServer::kTimeNotice, key, *mailbox);
}

void tGpsClient::SubscribeFix(uint16_t key, const tMailboxAddress* mailbox) {
    GpsServer().Subscribe(tGpsServer::kFixNotice, key, *mailbox);
}

void tGpsClient::SubscribeSatellites(uint16_t key, const tMailboxAddress* mailbox) {
    GpsServer().Subscribe(tGpsServer::kSatelliteNotice, key, *mailbox);
}

void tGpsClient::SubscribeStatus(uint16_t key, const tMailboxAddress* mailbox) {
    GpsServer().Subscribe(tGpsServer::kStatusNotice, key, *mailbox);
}

void tGpsClient::UnsubscribeTime(uint16_t key, const tMailboxAddress* mailbox) {
    GpsServer().Unsubscribe(tGpsServer::kTimeNotice, key, *mailbox);
}

void tGpsClient::UnsubscribeFix(uint16_t key, const tMailboxAddress* mailbox) {
    GpsServer().Unsubscribe(tGpsServer::kFixNotice, key, *mailbox);
}

void tGpsClient::UnsubscribeSatellites(uint16_t key, const tMailboxAddress* mailbox) {
    GpsServer().Unsubscribe(tGpsServer::kSatelliteNotice, key, *mailbox);
}

void tGpsClient::UnsubscribeStatus(uint16_t key, const tMailboxAddress* mailbox) {
    GpsServer().Unsubscribe(tGpsServer::kStatusNotice, key, *mailbox);
}

void tGpsClient::PostBinaryMessage(const tReceiverMessage& message) {
    _Post(MakeRef<tGpsBinaryMessage>(message));
}

void tGpsClient::PostSentence(const tString& sentence, int16_t port) {
    _Post(MakeRef<tGpsSentenceMessage>(sentence, port));
}

void tGpsClient::PostBeaconStatus(int16_t strength, int16_t snr, int16_t bitRate, float frequency) {
    _Post(MakeRef<tBeaconStatusMessage>(strength, snr, bitRate, frequency));
}

int32_t tGpsClient::GetDateTime(tDateTime* out) { return GpsServer().GetLocalDate(out); }

void tGpsClient::SetDateTime(const tDateTime& local) { GpsServer().SetDateTime(local); }

void tGpsClient::IsDateTimeSetByUser(bool* out) { *out = GpsServer().IsDateTimeSetByUser(); }

void tGpsClient::ReloadTimeZone() { GpsServer().ReloadTimeZone(); }

void tGpsClient::AutoSearch() { GpsServer().ColdStartReceiver(); }

void tGpsClient::InitReceiverPosition(const tPosition& position, double altitude, bool flag,
                                      const tDateTime& utc) {
    GpsServer().InitReceiverPosition(position, altitude, flag, utc);
}

void tGpsClient::ConfigureDgps(const tSerialPortSettings& settings) {
    GpsServer().ConfigureDgps(settings);
}

void tGpsClient::SetPositionPinning(bool on) {
    SaveGpsFlag(kPositionPinningRecord, on);
    GpsServer().SetPositionPinning(on);
}

void tGpsClient::GetPositionPinning(bool* out) {
    *out = LoadGpsFlag(kPositionPinningRecord, false);
}

void tGpsClient::SetSimulatorSettings(const tGpsSimulatorSettings& settings) {
    SaveSimulatorSettings(settings);
    GpsServer().ApplySimulatorSettings(settings);
}

void tGpsClient::GetSimulatorSettings(tGpsSimulatorSettings* out) {
    *out = LoadSimulatorSettings();
}

void tGpsClient::SetSimulatedPosition(const tPosition& position, bool keepValid, float course,
                                      float speed, float altitude, int32_t threeD) {
    GpsServer().SetSimulatedPosition(position, keepValid, course, speed, altitude, threeD);
}

void tGpsClient::SetTrackSmoothing(bool on) {
    SaveGpsFlag(kTrackSmoothingRecord, on);
    GpsServer().SetTrackSmoothing(on);
}

void tGpsClient::GetTrackSmoothing(bool* out) { *out = LoadGpsFlag(kTrackSmoothingRecord, true); }

// EventGenerator hears of the values outside the GPS mutex: its navigation monitor calls into
// GPS while holding its own lock.
void tGpsClient::SetPowerSettings(const tGpsPowerSettings& settings) {
    SavePowerSettings(settings);
    tEventGeneratorClientRest().SetGpsPowerSettings(settings.mValues);
    GpsServer().ApplyPowerSettings(settings);
}

void tGpsClient::GetPowerSettings(tGpsPowerSettings* out) { *out = LoadPowerSettings(); }

void tGpsClient::SetExtPassiveAntenna(bool on) { SaveGpsFlag(kExtPassiveAntennaRecord, on); }

void tGpsClient::GetExtPassiveAntenna(bool* out) {
    *out = LoadGpsFlag(kExtPassiveAntennaRecord, false);
}

void tGpsClient::SetUseIndoors(bool on) { GpsServer().SetUseIndoors(on); }

void tGpsClient::GetUseIndoors(bool* out) { *out = GpsServer().GetUseIndoors(); }

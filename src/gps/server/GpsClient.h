// The client of GPS (server 9): how other tasks reach the unit's position, time and GPS
// settings. Most operations run in the caller's task on the one GPS server object under its
// mutex; the receiver input posts go to the GPS mailbox (a failed post drops the message); the
// settings operations read and write the GPS settings records.
#pragma once

#include <cstdint>

#include "base/geo/Position.h"
#include "base/text/String.h"
#include "base/time/DateTime.h"
#include "gps/receiver/ReceiverMessage.h"
#include "gps/server/GpsSettings.h"
#include "kernel/servers/ServerProxy.h"

struct tSerialPortSettings;

class tGpsClient : public tServerProxy {
public:
    explicit tGpsClient(const tMailboxAddress* reply = nullptr);

    // Notices 1 (time), 2 (fix), 3 (satellites) and 4 (status). A full list (20) ignores the
    // request; unsubscribing removes the first entry of that key and mailbox.
    void SubscribeTime(uint16_t key, const tMailboxAddress* mailbox);
    void SubscribeFix(uint16_t key, const tMailboxAddress* mailbox);
    void SubscribeSatellites(uint16_t key, const tMailboxAddress* mailbox);
    void SubscribeStatus(uint16_t key, const tMailboxAddress* mailbox);
    void UnsubscribeTime(uint16_t key, const tMailboxAddress* mailbox);
    void UnsubscribeFix(uint16_t key, const tMailboxAddress* mailbox);
    void UnsubscribeSatellites(uint16_t key, const tMailboxAddress* mailbox);
    void UnsubscribeStatus(uint16_t key, const tMailboxAddress* mailbox);

    // Receiver input from the SerialServer: a binary frame, an NMEA line of port 0 or 1, and a
    // beacon receiver's status.
    void PostBinaryMessage(const tReceiverMessage& message);
    void PostSentence(const tString& sentence, int16_t port);
    void PostBeaconStatus(int16_t strength, int16_t snr, int16_t bitRate, float frequency);

    // The local date-time; 0.
    int32_t GetDateTime(tDateTime* out);
    // The user's entry of local date and time (record 22 written and committed).
    void SetDateTime(const tDateTime& local);
    void IsDateTimeSetByUser(bool* out);
    void ReloadTimeZone();

    // "GPS Auto Search": cold-starts the receiver.
    void AutoSearch();
    // Altitude in feet; the flag chooses the binary receiver's control word.
    void InitReceiverPosition(const tPosition& position, double altitude, bool flag,
                              const tDateTime& utc);
    void ConfigureDgps(const tSerialPortSettings& settings);

    // Record 21 (written, not committed), applied at once.
    void SetPositionPinning(bool on);
    void GetPositionPinning(bool* out);
    // Record 23, applied at once.
    void SetSimulatorSettings(const tGpsSimulatorSettings& settings);
    void GetSimulatorSettings(tGpsSimulatorSettings* out);
    void SetSimulatedPosition(const tPosition& position, bool keepValid, float course, float speed,
                              float altitude, int32_t threeD);
    // Record 80, applied at once.
    void SetTrackSmoothing(bool on);
    void GetTrackSmoothing(bool* out);
    // Record 81: also EventGenerator's copy and the receiver's power sentence.
    void SetPowerSettings(const tGpsPowerSettings& settings);
    void GetPowerSettings(tGpsPowerSettings* out);
    // Record 79: stored only.
    void SetExtPassiveAntenna(bool on);
    void GetExtPassiveAntenna(bool* out);
    void SetUseIndoors(bool on);
    void GetUseIndoors(bool* out);

private:
    void _Post(tRefPtr<tMessage> message);
};

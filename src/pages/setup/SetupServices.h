// What the set-up pages ask of the serial server and the unit clock, behind one replaceable
// object so that tests can watch the pages' effect on them. The default object calls the real
// clients (tSerialClient, tGpsClient) in the caller's task.
#pragma once

#include "base/time/DateTime.h"
#include "gps/serial/BeaconSettings.h"
#include "gps/serial/SerialPortSettings.h"
#include "kernel/messages/MailboxAddress.h"

class tSetupServices {
public:
    virtual ~tSetupServices() = default;

    // Record 20; setting stores it and reopens the ports at once.
    virtual void GetPortSettings(tSerialPortSettings* out);
    virtual void SetPortSettings(const tSerialPortSettings& settings);
    // Record 19; setting stores it (not committed) and retunes the beacon receiver.
    virtual void GetBeaconSettings(tBeaconSettings* out);
    virtual void SetBeaconSettings(const tBeaconSettings& settings);
    // The unit clock: the user's local time and whether the user has set it.
    virtual bool IsDateTimeSetByUser(const tMailboxAddress* reply);
    virtual void GetDateTime(const tMailboxAddress* reply, tDateTime* out);
    virtual void SetDateTime(const tMailboxAddress* reply, const tDateTime& local);
};

tSetupServices& SetupServices();
// Replaces the services (null restores the real ones).
void SetSetupServices(tSetupServices* services);

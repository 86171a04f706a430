// What the GPS pages ask of the GPS, navigation, serial, Tests and EventGenerator servers,
// behind one replaceable object so that tests can watch the pages' effect on them. The default
// object calls the real clients in the caller's task.
#pragma once

#include <cstdint>

#include "base/geo/Position.h"
#include "base/text/String.h"
#include "base/time/DateTime.h"
#include "gps/serial/SerialPortSettings.h"
#include "gps/server/GpsSettings.h"
#include "kernel/messages/MailboxAddress.h"

class tGpsPageServices {
public:
    virtual ~tGpsPageServices() = default;

    // GPS server.
    virtual void SetUseIndoors(bool on);
    // Record 81; setting stores it, copies it to EventGenerator and sends it to the receiver.
    virtual void GetPowerSettings(tGpsPowerSettings* out);
    virtual void SetPowerSettings(const tGpsPowerSettings& settings);
    virtual void GetReceiverVersion(tString* out);
    // Record 23; setting stores and applies it.
    virtual void GetSimulatorSettings(tGpsSimulatorSettings* out);
    virtual void SetSimulatorSettings(const tGpsSimulatorSettings& settings);
    // Altitude in feet; utc is the estimated UTC of the local time entered.
    virtual void InitReceiverPosition(const tPosition& position, double altitude, bool mode,
                                      const tDateTime& utc);
    virtual void SetDateTime(const tDateTime& local);

    // Navigation server: whether navigation steers the simulator along the current leg.
    virtual void SetLegHold(bool on);

    // Serial server: the receiver pass-through and record 20.
    virtual void SetPassThrough(bool on, int16_t port);
    virtual void GetPortSettings(tSerialPortSettings* out);
    virtual void SetPortSettings(const tSerialPortSettings& settings);

    // Tests server: hundredths of a volt, and whether external power is present.
    virtual void GetSupplyLevel(int32_t* level, bool* externalPower);

    // EventGenerator: the present position becomes the anchor target; the barometric altimeter
    // is calibrated to a known altitude in whole feet.
    virtual void SetAnchorHere();
    virtual void CalibrateAltitude(int32_t feet);
    // The barometric altitude in feet; false when the barometer has none.
    virtual bool BarometricAltitude(int32_t* feet);
    // Empties the barometer's pressure and altitude histories after a calibration.
    virtual void ClearBarometerSamples();
};

tGpsPageServices& GpsPageServices();
// Replaces the services (null restores the real ones).
void SetGpsPageServices(tGpsPageServices* services);

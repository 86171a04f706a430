// The client of SerialServer (server 19): every operation runs in the caller's task directly
// on the one server object (under its lock unless noted there); none sends a message.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "events/requests/DataSearchLinks.h"
#include "gps/receiver/ReceiverMessage.h"
#include "gps/serial/BeaconSettings.h"
#include "gps/serial/SerialPortSettings.h"
#include "kernel/servers/ServerProxy.h"

class tSerialClient : public tServerProxy {
public:
    explicit tSerialClient(const tMailboxAddress* reply = nullptr);

    void SendReceiverBinary(const tReceiverMessage& message);
    void SetPassThrough(bool on, int16_t port);
    // 0 when the pattern came back whole, 1 otherwise; 0 for ports 2 and up.
    int32_t LoopbackTest(int16_t port);
    void SetPort0Baud(int32_t baud);
    void SetPort0Busy(bool busy);
    void SetPort1Busy(bool busy);
    // One NMEA output sentence without checksum (dropped unless NMEA output is on).
    void SendSentence(const tString& sentence);
    void SendUserData(const tByteBlock& block);
    void SendToReceiver(const tString& sentence);
    // Record 20: stored, handed to GPS and applied (the ports are reopened).
    void SetPortSettings(const tSerialPortSettings& settings);
    void GetPortSettings(tSerialPortSettings* out);
    // Opens the ports again as the stored record 20 says (after a borrower gave port 1 back).
    void ReapplyPortSettings();
    // Record 19.
    void SetBeaconSettings(const tBeaconSettings& settings);
    void GetBeaconSettings(tBeaconSettings* out);
};

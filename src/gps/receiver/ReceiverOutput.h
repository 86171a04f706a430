// What the GPS server needs of the SerialServer's ports: on the receiver port 0 the NMEA
// sentence output (the SerialServer appends the checksum), received command lines passed on,
// the binary message output, the receiver-kind flag and which "$PSRF109" sentence went out
// last; on the external port 1 the NMEA sentence output and the version report. The SerialServer
// registers its own; until then the recording sink stands in: it keeps what was sent and reports an
// NMEA receiver whose last "$PSRF109" was of kind 1.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "gps/receiver/ReceiverMessage.h"

class tReceiverOutput {
public:
    virtual ~tReceiverOutput() = default;
    // One sentence from "$" to its last field, without checksum.
    virtual void SendToReceiver(const tString& sentence) = 0;
    virtual void SendReceiverBinary(const tReceiverMessage& message) = 0;
    // A received command line written to port 0 as it is (it keeps its own checksum).
    virtual void ForwardToReceiver(const tString& line) = 0;
    // One sentence without checksum on port 1 (dropped unless NMEA output is on).
    virtual void SendSentence(const tString& sentence) = 0;
    // The version report with the receiver's version on port 1; false when it was not written.
    virtual bool SendVersionReport(const tString& receiverVersion) = 0;
    // True while the receiver speaks NMEA, false for the binary protocol.
    virtual bool NmeaReceiver() = 0;
    // True when the last "$PSRF109" sent was of kind 1.
    virtual bool LastPsrf109KindOne() = 0;
};

// The registered output, or the recording stand-in (gps/receiver/RecordingReceiverOutput.h).
tReceiverOutput& ReceiverOutput();
// Null restores the recording stand-in. The object must outlive its registration.
void RegisterReceiverOutput(tReceiverOutput* output);

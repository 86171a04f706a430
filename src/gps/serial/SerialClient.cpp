/*
 * Passes each operation on to the one SerialServer object as a plain call, so it ends when the
 * server's method ends and may wait there for the server's lock.
 */
#include "gps/serial/SerialClient.h"

#include "gps/serial/SerialServer.h"
#include "kernel/servers/ServerIds.h"

tSerialClient::tSerialClient(const tMailboxAddress* /*reply*/) : tServerProxy(kSerialServerId) {}

void tSerialClient::SendReceiverBinary(const tReceiverMessage& message) {
    SerialServer().SendReceiverBinary(message);
}

void tSerialClient::SetPassThrough(bool on, int16_t port) {
    SerialServer().SetPassThrough(on, port);
}

// Keeps the calling task for the whole test, which includes a fixed delay for the pattern to come
// back.
int32_t tSerialClient::LoopbackTest(int16_t port) { return SerialServer().LoopbackTest(port); }

void tSerialClient::SetPort0Baud(int32_t baud) { SerialServer().SetPort0Baud(baud); }

void tSerialClient::SetPort0Busy(bool busy) { SerialServer().SetPort0Busy(busy); }

void tSerialClient::SetPort1Busy(bool busy) { SerialServer().SetPort1Busy(busy); }

void tSerialClient::SendSentence(const tString& sentence) { SerialServer().SendSentence(sentence); }

void tSerialClient::SendUserData(const tByteBlock& block) { SerialServer().SendUserData(block); }

void tSerialClient::SendToReceiver(const tString& sentence) {
    SerialServer().SendToReceiver(sentence);
}

void tSerialClient::SetPortSettings(const tSerialPortSettings& settings) {
    SerialServer().SetPortSettings(settings);
}

void tSerialClient::GetPortSettings(tSerialPortSettings* out) {
    SerialServer().GetPortSettings(out);
}

// Reads the record anew instead of using the server's copy. It goes to ApplyPortSettings, not
// SetPortSettings, so the GPS server's differential mode is not configured again.
void tSerialClient::ReapplyPortSettings() {
    SerialServer().ApplyPortSettings(LoadSerialPortSettings());
}

void tSerialClient::SetBeaconSettings(const tBeaconSettings& settings) {
    SerialServer().SetBeaconSettings(settings);
}

void tSerialClient::GetBeaconSettings(tBeaconSettings* out) {
    SerialServer().GetBeaconSettings(out);
}

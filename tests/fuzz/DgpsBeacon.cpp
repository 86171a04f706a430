// Fuzz target of the DGPS beacon receiver on the external port: the bytes go to the
// SerialServer as port 1's reader hands them on with a beacon receiver set up. Status frames
// (every byte 0xC0 or more) reach GPS as beacon reports, whose messages a GPS server then
// takes; the correction data wait in the server's buffer and go on to the receiver in pieces,
// as "$PSRF108" sentences to an NMEA receiver or as message 1351 to a binary one. Input: a
// byte whose bit 0 chooses a binary receiver (a sync word on port 0 switches it), then pieces
// of a length byte and that many bytes, each a further 40 ms on; every fifth piece the
// one-second tick flushes the buffer. Seeds: tests/fuzz/corpus/DgpsBeacon/.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GpsFuzzSupport.h"
#include "events/generator/EventGeneratorMessages.h"
#include "gps/serial/SerialServer.h"
#include "gps/server/GpsMessages.h"
#include "gps/server/GpsServer.h"
#include "kernel/servers/ServerLocatedMessage.h"

namespace {

constexpr uint32_t kPieceMs = 40;
constexpr size_t kPiecesPerTick = 5;
// The highest frequency a tuning frame can carry: 64 × 63 + 63 tenths of a kHz.
constexpr float kHighestFrequency = 409.5f;

uint32_t gClock = 0;

uint32_t _Clock() { return gClock; }

// The beacon reports the SerialServer posted, checked and handed to the GPS server.
void _Drain(tGpsServer& server) {
    tRefPtr<tMessage> message;
    while (FuzzGpsMailbox().Get(&message) == kMailboxOk) {
        if (message->mId == tBeaconStatusMessage::kId) {
            const auto& status = static_cast<const tBeaconStatusMessage&>(*message);
            if (status.mBitRate < 0 || status.mBitRate > 3) std::abort();
            if (!(status.mFrequency >= 0.0f && status.mFrequency <= kHighestFrequency))
                std::abort();
        }
        server.Dispatch(*message);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    tMailbox& gps = FuzzGpsMailbox();
    tGpsServer server(FuzzGpsNow, FuzzGpsStart());
    tSerialServer serial;
    gClock = 1000;
    serial.SetClock(&_Clock);
    serial.Dispatch(*MakeRef<tServerLocatedMessage>(kGpsId, gps.Address(), tServerInfo{}));
    if (data[0] & 1) {
        const uint8_t sync[2] = {0xFF, 0x81};
        serial.ReceivePort0(sync, 2);
    }
    const tRefPtr<tPeriodicTickMessage> tick =
        MakeRef<tPeriodicTickMessage>(tSerialServer::kTickPeriodMs);
    size_t piece = 0;
    for (size_t at = 1; at < size; ++piece) {
        const size_t count = std::min<size_t>(data[at], size - at - 1);
        serial.ReceiveBeacon(data + at + 1, static_cast<int32_t>(count));
        at += 1 + count;
        gClock += kPieceMs;
        if (piece % kPiecesPerTick == kPiecesPerTick - 1 && tick) serial.Dispatch(*tick);
        const int32_t waiting = serial.CorrectionsWaiting();
        if (waiting < 0 || waiting > tSerialServer::kCorrectionBufferBytes) std::abort();
        _Drain(server);
    }
    // The ticks send what is left.
    for (int32_t n = 0; n < 8 && tick; ++n) {
        gClock += tSerialServer::kTickPeriodMs;
        serial.Dispatch(*tick);
    }
    _Drain(server);
    return 0;
}

namespace {

void _Piece(std::vector<uint8_t>* out, const std::vector<uint8_t>& bytes) {
    out->push_back(static_cast<uint8_t>(bytes.size()));
    out->insert(out->end(), bytes.begin(), bytes.end());
}

}  // namespace

// A tuning report (290.0 kHz, 200 bits per second), a signal report, and correction data
// around them, for an NMEA and for a binary receiver.
void FuzzWriteSeeds(const std::string& folder) {
    for (uint8_t receiver : {0, 1}) {
        std::vector<uint8_t> bytes = {receiver};
        _Piece(&bytes, {0xC1, 0xC0 | 45, 0xC0 | 20, 212 + 3, 0xC0, 0xC0, 0xC0});
        _Piece(&bytes, {0x66, 0x59, 0x40, 0x7F, 0x45, 0x63, 0x51, 0x68, 0x40, 0x4E});
        _Piece(&bytes, {0xC5, 0xC0 | 1, 0xC0 | 10, 0xC0 + 18});
        std::vector<uint8_t> corrections;
        for (uint8_t i = 0; i < 60; ++i) corrections.push_back(static_cast<uint8_t>(0x40 + i));
        _Piece(&bytes, corrections);
        FuzzWriteSeed(folder, receiver ? "binary" : "nmea", bytes);
    }
}

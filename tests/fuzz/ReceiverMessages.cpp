// Fuzz target of the binary receiver messages, from port 0 of the SerialServer to the GPS
// server. The first byte chooses the form of the rest: 0 sends the bytes as they are, from a
// receiver that speaks NMEA until its first sync word; any other value reads them as messages
// (a byte choosing the id from the unit's table or taking the next two bytes as the id, a byte
// of word count, then the words), framed with good checks after a sync word that switches the
// port to the binary protocol, so that the handlers see every value. The server's splitter and
// its OnFrame post each frame (and each NMEA line) to GPS, whose messages are then dispatched
// to a GPS server; the one-second tick runs between pieces. The fix and tables must stay within
// their ranges, and a position message the server reads (49 words) whose validity word is not
// 0 must leave the fix invalid. Seeds: tests/fuzz/corpus/ReceiverMessages/.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GpsFuzzSupport.h"
#include "events/generator/EventGeneratorMessages.h"
#include "gps/receiver/RecordingReceiverOutput.h"
#include "gps/serial/SerialServer.h"
#include "gps/server/GpsMessages.h"
#include "gps/server/GpsServer.h"
#include "kernel/servers/ServerLocatedMessage.h"

namespace {

constexpr uint16_t kIds[] = {1000, 1001, 1002, 1003, 1005, 1007, 1011, 1012,
                             1100, 1102, 1130, 1135, 1136, 1200, 1190, 1108};
constexpr uint16_t kPositionStatus = 1000;
constexpr uint16_t kPositionStatusWords = 49;
constexpr int32_t kValidityWord = 4;
constexpr size_t kPiece = 128;
constexpr size_t kPiecesPerTick = 8;

// Hands what the SerialServer posted to the GPS server, checking each fix it publishes.
void _Drain(tGpsServer& server) {
    tRefPtr<tMessage> message;
    while (FuzzGpsMailbox().Get(&message) == kMailboxOk) {
        bool invalid = false;
        if (message->mId == tGpsBinaryMessage::kId) {
            const tReceiverMessage& m = static_cast<const tGpsBinaryMessage&>(*message).mReceiver;
            invalid = m.mId == kPositionStatus && m.mCount == kPositionStatusWords &&
                      m.Word(kValidityWord) != 0;
        }
        server.Dispatch(*message);
        const tGpsFix& fix = server.CurrentFix();
        if (invalid && fix.mValid) std::abort();
        if (!(std::fabs(fix.mPosition.mLatitude) < 100.0) ||
            !(std::fabs(fix.mPosition.mLongitude) < 100.0))
            std::abort();
        const tGpsSatelliteData& data = server.Satellites();
        if (data.mInView < 0 || data.mInView > tGpsSatelliteData::kCount) std::abort();
    }
}

void _PutWord(std::vector<uint8_t>* out, uint16_t word) {
    out->push_back(static_cast<uint8_t>(word & 0xFF));
    out->push_back(static_cast<uint8_t>(word >> 8));
}

// Frames with good checks from (id choice, count, words) records.
std::vector<uint8_t> _Frames(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    size_t at = 0;
    while (at + 2 <= size) {
        uint16_t id = kIds[data[at] % std::size(kIds)];
        ++at;
        if (data[at - 1] >= 0xF0 && at + 2 <= size) {
            id = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
            at += 2;
        }
        if (at >= size) break;
        const uint16_t count = data[at++];
        std::vector<uint16_t> words;
        for (uint16_t i = 0; i < count && at + 2 <= size; ++i, at += 2)
            words.push_back(static_cast<uint16_t>(data[at] | data[at + 1] << 8));
        words.resize(count, 0);
        const uint16_t header[4] = {0x81FF, id, count, 0};
        uint16_t sum = 0;
        for (uint16_t word : header) {
            _PutWord(&out, word);
            sum = static_cast<uint16_t>(sum + word);
        }
        _PutWord(&out, static_cast<uint16_t>(-sum));
        if (count == 0) continue;
        sum = 0;
        for (uint16_t word : words) {
            _PutWord(&out, word);
            sum = static_cast<uint16_t>(sum + word);
        }
        _PutWord(&out, static_cast<uint16_t>(-sum));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    tMailbox& gps = FuzzGpsMailbox();
    tGpsServer server(FuzzGpsNow, FuzzGpsStart());
    RecordingReceiverOutput().mNmeaReceiver = false;
    tSerialServer serial;
    serial.Dispatch(*MakeRef<tServerLocatedMessage>(kGpsId, gps.Address(), tServerInfo{}));
    const bool raw = data[0] == 0;
    if (!raw) {
        // A sync word alone switches the port from NMEA lines to the binary protocol.
        const uint8_t sync[2] = {0xFF, 0x81};
        serial.ReceivePort0(sync, 2);
    }
    const std::vector<uint8_t> bytes =
        raw ? std::vector<uint8_t>(data + 1, data + size) : _Frames(data + 1, size - 1);
    const tRefPtr<tPeriodicTickMessage> tick =
        MakeRef<tPeriodicTickMessage>(tSerialServer::kTickPeriodMs);
    for (size_t at = 0, piece = 0; at < bytes.size(); at += kPiece, ++piece) {
        const size_t n = bytes.size() - at < kPiece ? bytes.size() - at : kPiece;
        serial.ReceivePort0(bytes.data() + at, static_cast<int32_t>(n));
        if (piece % kPiecesPerTick == kPiecesPerTick - 1 && tick) serial.Dispatch(*tick);
        _Drain(server);
    }
    return 0;
}

// One position status and channel summary of a receiver near Utrecht, raw and as records.
void FuzzWriteSeeds(const std::string& folder) {
    std::vector<uint8_t> records = {1};
    records.push_back(0);  // 1000
    records.push_back(49);
    std::vector<uint16_t> status(49, 0);
    status[13] = 13;
    status[14] = 6;
    status[15] = 2005;
    status[16] = 20;
    status[17] = 42;
    status[18] = 20;
    status[21] = 0x2C5C;  // 0.908659 rad
    status[22] = 0x0569;
    status[23] = 0xD888;
    status[24] = 0x0088;
    status[25] = 5535;
    status[27] = 4712;
    for (uint16_t word : status) _PutWord(&records, word);
    records.push_back(2);  // 1002
    records.push_back(45);
    for (uint16_t i = 0; i < 45; ++i) _PutWord(&records, i % 3 == 0 ? 0x000D : i);
    records.push_back(3);  // 1003 with 13 satellites
    records.push_back(45);
    for (uint16_t i = 0; i < 45; ++i) _PutWord(&records, i == 8 ? 13 : i);
    FuzzWriteSeed(folder, "records", records);
    std::vector<uint8_t> raw = _Frames(records.data() + 1, records.size() - 1);
    raw.insert(raw.begin(), 0);
    raw.insert(raw.begin() + 20, {'$', 'G', 'P', 0xFF, 0x81});
    FuzzWriteSeed(folder, "raw", raw);
}

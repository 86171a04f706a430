// Fuzz target of the binary receiver messages in the GPS server. The first byte chooses the
// form of the rest: 0 sends the bytes as they are through port 0's binary splitter; any other
// value reads them as messages (a byte choosing the id from the unit's table or taking the next
// two bytes as the id, a byte of word count, then the words), framed with good checks, so that
// the handlers see every value. Each accepted frame goes to the server as the SerialServer
// hands it on. The fix and tables must stay within their ranges, and nothing may be published
// valid from a frame whose validity word is not 0. Seeds: tests/fuzz/corpus/ReceiverMessages/.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "gps/receiver/RecordingReceiverOutput.h"
#include "gps/serial/BinarySplitter.h"
#include "gps/server/GpsMessages.h"
#include "gps/server/GpsServer.h"

namespace {

constexpr uint16_t kIds[] = {1000, 1001, 1002, 1003, 1005, 1007, 1011, 1012,
                             1100, 1102, 1130, 1135, 1136, 1200, 1190, 1108};

uint32_t _Now() {
    static uint32_t now = 0;
    return now += 250;
}

uint16_t _Word(const uint8_t* frame, int32_t index) {
    return static_cast<uint16_t>(frame[2 * index] | frame[2 * index + 1] << 8);
}

class tServerSink : public tBinarySplitter::tSink {
public:
    explicit tServerSink(tGpsServer* server) : mServer(server) {}

    void OnFrame(const uint8_t* frame, int32_t length) override {
        const uint16_t count = _Word(frame, 2);
        tReceiverMessage message = tReceiverMessage::Zeros(_Word(frame, 1), count, _Word(frame, 3));
        if (count > 0 && message.mWords.Count() != count) return;
        for (int32_t i = 0; i < count && 2 * (5 + i) + 1 < length; ++i)
            message.mWords[i] = _Word(frame, 5 + i);
        const bool invalid = message.mId == 1000 && message.Word(4) != 0;
        tRefPtr<tGpsBinaryMessage> posted = MakeRef<tGpsBinaryMessage>(message);
        if (!posted) return;
        mServer->Dispatch(*posted);
        const tGpsFix& fix = mServer->CurrentFix();
        if (invalid && fix.mValid) std::abort();
        if (!(std::fabs(fix.mPosition.mLatitude) < 100.0) ||
            !(std::fabs(fix.mPosition.mLongitude) < 100.0))
            std::abort();
        const tGpsSatelliteData& data = mServer->Satellites();
        if (data.mInView < 0 || data.mInView > tGpsSatelliteData::kCount) std::abort();
    }
    bool MayLeaveBinary() override { return false; }

private:
    tGpsServer* mServer;
};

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
    tHostLocalTime start;
    start.year = 2026;
    start.month = 3;
    start.day = 10;
    tGpsServer server(_Now, start);
    RecordingReceiverOutput().mNmeaReceiver = false;
    tServerSink sink(&server);
    tBinarySplitter splitter;
    const std::vector<uint8_t> bytes =
        data[0] == 0 ? std::vector<uint8_t>(data + 1, data + size) : _Frames(data + 1, size - 1);
    for (size_t at = 0; at < bytes.size(); at += 128) {
        const size_t n = bytes.size() - at < 128 ? bytes.size() - at : 128;
        splitter.Add(bytes.data() + at, static_cast<int32_t>(n), sink);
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

// Fuzz target of the waypoint and distress sentences that other equipment sends on the external
// port: each line of the input goes to the GPS server as port 1 hands it on, with "NMEA Input"
// set, so that "WPL" lines become waypoints and distress calls ("DSC", with a pending
// waypoint that their expansions "DSE" complete) become waypoints that replace the call's
// earlier one, all in the unit's store. Unless the low three bits of the first byte are all
// clear, every line gets a right checksum in place of its own. The waypoints stored are then
// read back. Seeds: tests/fuzz/corpus/NmeaWaypoints/.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GpsFuzzSupport.h"
#include "gps/nmea/NmeaSentence.h"
#include "gps/server/GpsMessages.h"
#include "gps/server/GpsServer.h"
#include "storage/store/DataStorage.h"
#include "storage/store/DataStore.h"
#include "storage/store/FlashLog.h"
#include "support/gps/ReceivedWaypoints.h"

namespace {

constexpr int16_t kExternalPort = 1;
// Enough lines for a call, its expansions and a few waypoints; the store holds the rest.
constexpr int32_t kMaxLines = 64;

// The unit's store in memory, set up for received waypoints.
void _StartStore() {
    static bool started = false;
    if (started) return;
    started = true;
    static std::vector<uint8_t> image;
    TheFlashLog().UseMemory(&image);
    AttachStoreParts();
    TheDataStore().StartUp();
    SetUpReceivedWaypoints(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    _StartStore();
    tDataStorageClient().DeleteAllWaypoints();
    tGpsServer server(FuzzGpsNow, FuzzGpsStart());
    const bool fixChecksums = (data[0] & 7) != 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    int32_t lines = 0;
    for (size_t at = 0; at < text.size() && lines < kMaxLines; ++lines) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        line = fixChecksums ? FuzzNmeaWithChecksum(line) : line + "\r\n";
        server.Dispatch(*MakeRef<tGpsSentenceMessage>(NmeaString(line), kExternalPort));
    }
    ForEachStoredWaypoint([](const tWaypoint& waypoint) {
        NmeaText(waypoint.mName);
        NmeaText(waypoint.mComment);
    });
    return 0;
}

namespace {

std::vector<uint8_t> _Seed(const std::vector<std::string>& lines) {
    std::vector<uint8_t> bytes = {1};
    for (const std::string& line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back('\n');
    }
    return bytes;
}

}  // namespace

// A waypoint, a man-over-board call, and a call completed by two expansions.
void FuzzWriteSeeds(const std::string& folder) {
    FuzzWriteSeed(folder, "waypoints",
                  _Seed({"$GPWPL,4807.038,N,01131.000,E,WPTNME",
                         "$GPWPL,4807.038,S,01131.000,W,SOUTH"}));
    FuzzWriteSeed(folder, "man-overboard",
                  _Seed({"$CDDSC,12,3380400790,12,10,00,1423108312,2019,,,,S"}));
    FuzzWriteSeed(folder, "expansions",
                  _Seed({"$CDDSC,12,3380400790,12,06,00,1423108312,2019,,,,E",
                         "$CDDSE,2,1,A,3380400790,00,45894494",
                         "$CDDSE,2,2,A,3380400790,02,10.5A,03,271.0B,06,12"}));
}

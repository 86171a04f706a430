// User-data files and PC-link blocks merged into a store that already holds items of every
// kind. The first byte picks the form (bit 7: block) and the section flags (low four bits); the
// rest is the data. A refusal as damaged must leave the store exactly as it was; whatever was
// merged is then written out again in both forms.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "search/userdata/UserDataFormat.h"
#include "search/userdata/UserDataStore.h"
#include "search/userdata/UserDataTransfer.h"
#include "storage/store/DataStorage.h"
#include "storage/store/DataStore.h"
#include "storage/userdata/TrailStore.h"
#include "storage/userdata/WaypointStore.h"
#include "support/store/VectorStream.h"

namespace {

// Members are built in the order declared: the log-backed store first, then the waypoint and trail
// stores that take a reference to it. Keep store ahead of them.
struct tStoreParts {
    explicit tStoreParts(tFlashLog& log) : store(log) { ConnectStoreSaving(store); }
    tDataStore store;
    tWaypointStore waypoints{store};
    tTrailStore trails{store};
    tUserDataStore UserData() { return {waypoints, trails}; }
};

// Expects a freshly started, empty store: the route below names its waypoints by slot number
// instead of using the slots that creation returned.
void _Fill(tStoreParts& parts) {
    uint16_t slot = 0;
    for (int32_t i = 0; i < 4; ++i) {
        tWaypoint w;
        w.mName = tString(i == 1 ? "|1|\xC4\xEE" : "Point");
        w.mName.AppendInt(i);
        w.mPosition = {i * 1000, -i * 777};
        w.mSymbol = i;
        parts.waypoints.CreateWaypoint(w, &slot);
    }
    uint16_t position = 0;
    parts.waypoints.CreateIcon({{5, -5}, 7}, &position, true);
    if (parts.waypoints.CreateRoute(&slot) == 0) {
        parts.waypoints.RenameRoute(static_cast<int16_t>(slot), tString("Route"));
        // Position and waypoint slot are the same number, so the route runs through the waypoints
        // in slots 0, 1 and 2 and leaves the fourth out.
        for (int16_t p = 0; p < 3; ++p)
            parts.waypoints.InsertRouteWaypoint(static_cast<int16_t>(slot), p, p);
        parts.waypoints.SaveRoute(static_cast<int16_t>(slot));
    }
    if (parts.trails.CreateTrail(&slot) == 0) {
        const auto t = static_cast<int16_t>(slot);
        parts.trails.RenameTrail(t, tString("Trail"));
        parts.trails.SetTrailMaxPoints(t, 1000);
        tTrailPoints points;
        points.SetCount(250);
        for (int16_t i = 0; i < 250; ++i) {
            points.Points()[i] = {i * 10, i * 20};
            // The flag is false at points 0, 50, 100, 150 and 200 and true at the other 245, so
            // both values occur in the trail.
            points.SetPointFlag(i, i % 50 != 0);
        }
        parts.trails.AppendTrailPoint(t, points);
        parts.trails.SaveTrail(t);
    }
}

// Copies the bytes out because the block is local; a failed write gives an empty vector.
std::vector<uint8_t> _Block(tStoreParts& parts) {
    tByteBlock block;
    if (WriteUserDataBlock(parts.UserData(), &block, kNoMailbox) != kUserDataOk) return {};
    return {block.mBuffer.Get(), block.mBuffer.Get() + block.mLength};
}

std::vector<uint8_t> _File(tStoreParts& parts, uint16_t sections) {
    tVectorStream stream{256};
    WriteUserDataFile(parts.UserData(), sections, stream, kNoMailbox);
    return stream.Written();
}

// The log and its memory are made on the first call and shared by later runs. The log keeps a
// pointer to the vector, so the vector is static too; callers get it through image to wipe it.
tFlashLog& _Log(std::vector<uint8_t>** image) {
    static std::vector<uint8_t> memory;
    static tFlashLog& log = *[] {
        auto* made = new tFlashLog;
        made->UseMemory(&memory);
        return made;
    }();
    *image = &memory;
    return log;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::vector<uint8_t>* image = nullptr;
    tFlashLog& log = _Log(&image);
    // Wipes what the previous run stored, with the value erased flash reads as. This has to come
    // before a store is built on the log.
    image->assign(tFlashLog::kFileBytes, 0xFF);
    tStoreParts parts(log);
    parts.store.StartUp();
    _Fill(parts);
    // For example, 0x8F means a block with section flags 0x0F, and 0x02 a file with flags 0x02;
    // bits 4 to 6 are ignored.
    const bool block = (data[0] & 0x80) != 0;
    const auto sections = static_cast<uint16_t>(data[0] & 0x0F);
    // Taken with all sections, whatever the input's flags, so that a change in a section the input
    // did not ask for shows up too.
    const std::vector<uint8_t> before = _File(parts, kUserDataAllSections);
    // An input of one byte passes a length of zero, so the reader must cope with empty data.
    const int32_t result = ReadUserDataBytes(parts.UserData(), block, sections, data + 1,
                                             static_cast<int32_t>(size - 1), kNoMailbox);
    // A result outside these three counts as a failure; abort is how the fuzzer learns of it.
    if (result != kUserDataOk && result != kUserDataDamaged && result != kUserDataRefused) abort();
    if (result == kUserDataDamaged && _File(parts, kUserDataAllSections) != before) abort();
    _Block(parts);
    return 0;
}

// The forms of a store with every kind of item: the file form with all and with some
// sections, and the block form.
void FuzzWriteSeeds(const std::string& folder) {
    std::vector<uint8_t>* image = nullptr;
    tFlashLog& log = _Log(&image);
    image->assign(tFlashLog::kFileBytes, 0xFF);
    tStoreParts parts(log);
    parts.store.StartUp();
    _Fill(parts);
    // Puts the form and flags byte in front of the data, the layout that the fuzz target takes
    // apart.
    auto seed = [&](const std::string& name, uint8_t first, const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> input(bytes.size() + 1);
        input[0] = first;
        std::copy(bytes.begin(), bytes.end(), input.begin() + 1);
        FuzzWriteSeed(folder, name, input);
    };
    seed("file-all", 0x0F, _File(parts, kUserDataAllSections));
    seed("file-routes", 0x02, _File(parts, kUserDataRoutes | kUserDataIcons));
    seed("block", 0x8F, _Block(parts));
}

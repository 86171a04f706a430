// Shared by the user-data suites: a writer of the file and block forms built from the format's
// description (apart from the unit's writer, so the two check each other), a growing memory
// stream, the small store of the fixtures, and a text dump of the whole store by which stores
// are compared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/streams/Stream.h"
#include "search/stored/StoredQueryFixture.h"
#include "storage/store/DataStorageClient.h"
#include "support/store/VectorStream.h"

namespace userdatatest {

// Little-endian bytes of either form.
class tFormBytes {
public:
    explicit tFormBytes(bool block) : mBlock(block) {}
    tFormBytes& U16(uint32_t value);
    tFormBytes& I32(int64_t value);
    tFormBytes& Bool(bool value);
    // File form: the markup bytes as given; block form: the character codes only (markup
    // "|n|" runs removed), with their count.
    tFormBytes& Text(const std::string& markup);
    tFormBytes& Raw(const std::vector<uint8_t>& bytes);
    // A waypoint record: northing, easting, altitude, name, note, time, symbol, kind.
    tFormBytes& Waypoint(int32_t y, int32_t x, int32_t altitude, const std::string& name,
                         const std::string& note, int32_t time, int32_t symbol, uint16_t kind);
    std::vector<uint8_t> bytes;

private:
    bool mBlock;
};

// The small store: waypoints "Alpha" (slot 0) and a name with glyph-set-1 cells (slot 1), a
// route "Loop" over slots 0, 1, 0, an icon, and a trail "Track" of 450 points with a break at
// point 300.
void BuildSmallStore(tDataStorageClient& store);
// Its file or block form, written by tFormBytes.
std::vector<uint8_t> SmallStoreBytes(bool block);

// Every item of the store as text, in list order.
std::string DumpStore(tDataStorageClient& store);

// The unit's file and block forms of the store (block: flags 15; empty when it does not fit).
std::vector<uint8_t> FileOf(uint16_t sections);
std::vector<uint8_t> BlockOf();
// Loads bytes of either form into the unit's store.
int32_t Load(const std::vector<uint8_t>& bytes, bool block, uint16_t sections = 15);

// Runs body in a kernel task on the unit's store, emptied before and after.
void OnStore(const std::function<void(tDataStorageClient&)>& body);

}  // namespace userdatatest

// Fuzz target of the NMEA sentence input: the bytes go through a port's line assembly, each
// line (with the carriage return and line feed the port delivers) is classified and stored in
// its slot, and every RMC parses the epoch's slots. Unless the low three bits of the first
// byte are all clear, every line gets a right checksum in place of its own, so that mutated
// sentences pass the test and reach the field readers. The epoch must keep its tables within
// their twelve entries, only GPS and SBAS satellites in them (the receiver maker's extra
// satellite aside), the receiver's own count of satellites in use within two digits, and its
// position within +-pi. Seeds: tests/fuzz/corpus/NmeaInput/ (one
// receiver's epoch, receivers of several systems, RMC-first order, no GSA, NMEA 4.10's signal
// and system IDs with a second frequency's GSV set, invalid lines).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>

#include "FuzzSupport.h"
#include "gps/nmea/NmeaEpoch.h"
#include "gps/nmea/NmeaSentence.h"
#include "gps/serial/LineAssembler.h"

namespace {

struct tState {
    tNmeaEpoch epoch;
    uint32_t now = 0;
    bool fixChecksums = false;
};

void _OnLine(void* context, const uint8_t* line, int32_t length) {
    auto* state = static_cast<tState*>(context);
    std::string text(reinterpret_cast<const char*>(line), static_cast<size_t>(length));
    text = state->fixChecksums ? FuzzNmeaWithChecksum(text) : text + "\r\n";
    const int32_t kind = ClassifyNmeaSentence(text);
    state->now += 250;
    if (kind < 0 || kind >= kNmeaSlotCount) return;
    state->epoch.Store(kind, text, state->now + 6000);
    for (std::string rest = text; !rest.empty();) NextNmeaField(&rest);
    if (kind != kNmeaRmc) return;
    state->epoch.Expire(state->now);
    state->epoch.Parse();
    const tNmeaEpoch& e = state->epoch;
    if (e.mEntered < 0 || e.mEntered > tGpsSatelliteData::kCount) std::abort();
    if (e.mSatellites.mInView < 0 || e.mSatellites.mInView > tGpsSatelliteData::kCount)
        std::abort();
    // The receiver's own count of satellites in use fits the GGA's two digits.
    if (e.mSatellites.mUsedCount < tGpsSatelliteData::kCountedByChannels ||
        e.mSatellites.mUsedCount > 99)
        std::abort();
    const int32_t fromGsv = e.Slot(kNmeaSre).mText.empty() ? e.mEntered : e.mEntered - 1;
    for (int32_t i = 0; i < fromGsv; ++i)
        if (!NmeaGpsSatellite(e.mSatellites.mSatellites[i].mNumber)) std::abort();
    if (!(std::fabs(e.mFix.mPosition.mLatitude) <= std::numbers::pi) ||
        !(std::fabs(e.mFix.mPosition.mLongitude) <= std::numbers::pi))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tState state;
    state.fixChecksums = size > 0 && (data[0] & 7) != 0;
    tLineAssembler assembler;
    for (size_t at = 0; at < size; at += 64) {
        const size_t n = size - at < 64 ? size - at : 64;
        assembler.Add(data + at, static_cast<int32_t>(n), &_OnLine, &state);
    }
    return 0;
}

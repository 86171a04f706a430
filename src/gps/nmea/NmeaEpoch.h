// The NMEA input's sentence slots and epoch work area: the latest line of each kind with its
// expiry, and what one epoch's slots give - the fix, the UTC time, the satellite and dilution
// tables, the correction data, the position error and the receiver version. Fields of the fix
// whose sentence field is empty keep their previous value; the last good position survives
// from epoch to epoch.
#pragma once

#include <cstdint>
#include <string>

#include "base/geo/Position.h"
#include "base/time/DateTime.h"
#include "events/navigation/NavigationLinks.h"
#include "gps/nmea/NmeaSentence.h"
#include "gps/server/GpsFix.h"

class tNmeaEpoch {
public:
    static constexpr int32_t kMaxGsv = 4;

    struct tSlot {
        std::string mText;
        uint32_t mExpiry = 0;
        uint32_t mAfterRmc = 0;  // the RMC lines received before it (an RMC counts itself)
        // The time stamp (hhmmssss) of the last RMC or GGA with one received up to it, its own
        // included: the epoch the line was sent in. -1 before any.
        int32_t mEpochStamp = -1;
    };

    // Keeps the line in the slot of its kind; an RMC line also starts the next epoch's count,
    // and an RMC or GGA with a time names the epoch of the lines after it.
    void Store(int32_t kind, const std::string& line, uint32_t expiry);
    // Empties every slot whose expiry has passed.
    void Expire(uint32_t now);
    // Parses the slots into the work area.
    void Parse();

    const tSlot& Slot(int32_t kind) const { return mSlots[kind]; }

    // Position fields (ddmm.mmm, N/S, dddmm.mmm, E/W) in radians; false when in error.
    static bool ParsePosition(const std::string& latitude, const std::string& north,
                              const std::string& longitude, const std::string& east,
                              tPosition* out);

    tGpsFix mFix;
    tDateTime mUtc;
    tGpsSatelliteData mSatellites;
    int32_t mEntered = 0;  // satellites entered from GSV and SRE
    // Of the GGA; kNoCorrectionAge and kNoStationId of tGpsStatusValues when it gives none.
    int16_t mCorrectionAge = 0;
    int16_t mStationId = 0;
    double mErrorMetres = 0.0;
    bool mOwnTime = false;  // the RMC gave the epoch's time and date
    std::string mVersion;
    tPosition mLastGood;

private:
    void _ParseSre(int16_t* extraNumber, double* extraElevation, double* extraAzimuth,
                   int16_t* extraSignal);
    // Each gives the time stamp of its line in hundredths (hhmmssss), -1 when it has none.
    void _ParseRmc(tPosition* position, bool* error, int32_t* timeStamp);
    // usedCount: the satellites in use that the line counts; kCountedByChannels of
    // tGpsSatelliteData without a count.
    void _ParseGga(tPosition* position, bool* error, bool* altitudePresent, int32_t* timeStamp,
                   int32_t* quality, int16_t* usedCount);
    // Only GPS and SBAS satellites are entered, at most the table's 12 of them, those the GSA
    // names first; the count in view is theirs as received, and at least the number listed.
    void _ParseGsv();
    // The satellites the GSA line names as used in the fix (0 for its empty fields; all 0
    // without a GSA line).
    void _UsedByGsa(int32_t numbers[tGpsSatelliteData::kCount]) const;
    // ofEpoch: the GSA line was sent in the epoch the RMC ends; only such a line's "no fix"
    // takes the fix away, and not when that epoch's GGA reports one.
    void _ParseGsa(bool altitudePresent, bool ofEpoch, bool ggaFix);
    // Received after the RMC line before the one that ends this epoch.
    bool _SinceLastRmc(int32_t kind) const;

    // A GSV satellite as listed, before the table's rows are chosen.
    struct tListedSatellite {
        int16_t mNumber = 0;
        double mElevation = 0.0;  // degrees
        double mAzimuth = 0.0;    // degrees
        int16_t mSignal = 0;
    };
    // Four sentences of four satellites, and room for more that a longer line may carry.
    static constexpr int32_t kMaxListed = 64;

    tSlot mSlots[kNmeaSlotCount];
    uint32_t mRmcCount = 0;
    int32_t mLastStamp = -1;  // of the last RMC or GGA with a time
};

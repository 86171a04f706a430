#include "gps/nmea/NmeaEpoch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

constexpr double kFeetPerMetre = 3.2808398950131235;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// The GGA's count of satellites in use has two digits.
constexpr int32_t kMaxUsedCount = 99;

// Degrees (the first digits characters) and minutes (the rest) of one coordinate.
bool _Coordinate(const std::string& field, size_t digits, int32_t maxDegrees, double* out) {
    double whole = 0.0;
    double minutes = 0.0;
    if (field.size() < 4 || !ParseNmeaNumber(field.substr(0, digits), &whole) ||
        !ParseNmeaNumber(field.substr(digits), &minutes))
        return false;
    const auto degrees = static_cast<int32_t>(whole);  // at most three digits
    if (degrees > maxDegrees || degrees < 0 || minutes > 60.0 || minutes < 0.0) return false;
    *out = (degrees + minutes / 60.0) * kRadiansPerDegree;
    return true;
}

// A time field hhmmss.ss as the number hhmmssss, to tell lines of one epoch by; -1 without a
// time.
int32_t _TimeStamp(const std::string& time) {
    if (time.size() < 6) return -1;
    return static_cast<int32_t>(std::lround(std::clamp(NmeaNumber(time), 0.0, 1e7) * 100.0));
}

// The GSA's twelve fields of the satellites used in the fix, off the front of the line that
// follows its mode field (0 for an empty field).
void _GsaSatellites(std::string* line, int32_t numbers[tGpsSatelliteData::kCount]) {
    for (int32_t j = 0; j < tGpsSatelliteData::kCount; ++j) {
        const std::string field = NextNmeaField(line);
        numbers[j] = field.empty() ? 0 : NmeaInteger(field);
    }
}

}  // namespace

void tNmeaEpoch::Store(int32_t kind, const std::string& line, uint32_t expiry) {
    if (kind < 0 || kind >= kNmeaSlotCount) return;
    if (kind == kNmeaRmc) ++mRmcCount;
    if (kind == kNmeaRmc || kind == kNmeaGga) {
        std::string fields = line;
        const int32_t stamp = _TimeStamp(NextNmeaField(&fields));
        if (stamp >= 0) mLastStamp = stamp;
    }
    mSlots[kind].mText = line;
    mSlots[kind].mExpiry = expiry;
    mSlots[kind].mAfterRmc = mRmcCount;
    mSlots[kind].mEpochStamp = mLastStamp;
}

bool tNmeaEpoch::_SinceLastRmc(int32_t kind) const {
    return !mSlots[kind].mText.empty() && mSlots[kind].mAfterRmc + 1 == mRmcCount;
}

void tNmeaEpoch::Expire(uint32_t now) {
    for (tSlot& slot : mSlots) {
        if (!slot.mText.empty() && static_cast<int32_t>(now - slot.mExpiry) > 0) slot.mText.clear();
    }
}

bool tNmeaEpoch::ParsePosition(const std::string& latitude, const std::string& north,
                               const std::string& longitude, const std::string& east,
                               tPosition* out) {
    double lat = 0.0;
    double lon = 0.0;
    if (!_Coordinate(latitude, 2, 89, &lat) || !_Coordinate(longitude, 3, 180, &lon)) return false;
    if (north == "S") {
        lat = -lat;
    } else if (north != "N") {
        return false;
    }
    if (east == "W") {
        lon = -lon;
    } else if (east != "E") {
        return false;
    }
    if (lat == 0.0 && lon == 0.0) return false;
    out->mLatitude = lat;
    out->mLongitude = lon;
    return true;
}

void tNmeaEpoch::_ParseSre(int16_t* extraNumber, double* extraElevation, double* extraAzimuth,
                           int16_t* extraSignal) {
    std::string line = mSlots[kNmeaSre].mText;
    mErrorMetres = NmeaNumber(NextNmeaField(&line));
    *extraNumber = static_cast<int16_t>(NmeaInteger(NextNmeaField(&line)));
    *extraElevation = NmeaNumber(NextNmeaField(&line)) * kRadiansPerDegree;
    *extraAzimuth = NmeaNumber(NextNmeaField(&line)) * kRadiansPerDegree;
    *extraSignal = static_cast<int16_t>(NmeaInteger(NextNmeaField(&line)));
    if (!mSlots[kNmeaSre].mText.empty()) {
        std::string version = NextNmeaField(&line);
        mVersion = version.rfind("Build:", 0) == 0 ? version : std::string("Unknown");
    }
}

void tNmeaEpoch::_ParseRmc(tPosition* position, bool* error, int32_t* timeStamp) {
    std::string line = mSlots[kNmeaRmc].mText;
    mFix.mValid = 0;
    mFix.mThreeD = 0;
    mFix.mDifferential = 0;
    std::string time = NextNmeaField(&line);
    *timeStamp = _TimeStamp(time);
    if (time.size() > 5) {
        mUtc.mHour = static_cast<int16_t>(NmeaInteger(time.substr(0, 2)));
        mUtc.mMinute = static_cast<int16_t>(NmeaInteger(time.substr(2, 2)));
        // The second the stamp falls in: 235959.600 is still 23:59:59.
        mUtc.mSecond = static_cast<int16_t>(NmeaInteger(time.substr(4)));
    }
    if (NextNmeaField(&line) == "A") mFix.mValid = 1;
    std::string lat = NextNmeaField(&line);
    std::string north = NextNmeaField(&line);
    std::string lon = NextNmeaField(&line);
    std::string east = NextNmeaField(&line);
    *error = !ParsePosition(lat, north, lon, east, position);
    std::string speed = NextNmeaField(&line);
    if (!speed.empty()) mFix.mSpeed = NmeaNumber(speed);
    std::string course = NextNmeaField(&line);
    if (!course.empty()) mFix.mCourse = NmeaNumber(course) * kRadiansPerDegree;
    std::string date = NextNmeaField(&line);
    mOwnTime = time.size() > 5 && date.size() == 6;
    if (date.size() == 6) {
        mUtc.mDay = static_cast<int16_t>(NmeaInteger(date.substr(0, 2)));
        mUtc.mMonth = static_cast<int16_t>(NmeaInteger(date.substr(2, 2)));
        int32_t year = 1900 + NmeaInteger(date.substr(4, 2));
        if (year < 2000) year += 100;
        mUtc.mYear = static_cast<int16_t>(year);
    }
}

void tNmeaEpoch::_ParseGga(tPosition* position, bool* error, bool* altitudePresent,
                           int32_t* timeStamp, int32_t* quality, int16_t* usedCount) {
    std::string line = mSlots[kNmeaGga].mText;
    *timeStamp = _TimeStamp(NextNmeaField(&line));
    std::string lat = NextNmeaField(&line);
    std::string north = NextNmeaField(&line);
    std::string lon = NextNmeaField(&line);
    std::string east = NextNmeaField(&line);
    *error = !ParsePosition(lat, north, lon, east, position);
    *quality = NmeaInteger(NextNmeaField(&line));
    mFix.mDifferential = *quality == 2 ? 1 : 0;
    const std::string used = NextNmeaField(&line);
    const int32_t count = NmeaInteger(used);
    *usedCount = !used.empty() && count >= 0 && count <= kMaxUsedCount
                     ? static_cast<int16_t>(count)
                     : tGpsSatelliteData::kCountedByChannels;
    mSatellites.mDilution.mHdop = static_cast<float>(NmeaNumber(NextNmeaField(&line)));
    // Height above mean sea level; the geoid separation (field 11) is already applied to it.
    std::string altitude = NextNmeaField(&line);
    if (!altitude.empty()) {
        mFix.mAltitude = NmeaNumber(altitude) * kFeetPerMetre;
        *altitudePresent = true;
    }
    NextNmeaField(&line);  // units
    NextNmeaField(&line);  // geoid separation
    NextNmeaField(&line);  // units
    // Fields the receiver leaves empty are not known, which a zero would not tell.
    const std::string age = NextNmeaField(&line);
    mCorrectionAge =
        age.empty() ? tGpsStatusValues::kNoCorrectionAge : static_cast<int16_t>(NmeaInteger(age));
    const std::string station = NextNmeaField(&line);
    mStationId = station.empty() ? tGpsStatusValues::kNoStationId
                                 : static_cast<int16_t>(NmeaInteger(station));
}

void tNmeaEpoch::_ParseGsv() {
    mSatellites.mInView = 0;
    mEntered = 0;
    for (int32_t i = 0; i < tGpsSatelliteData::kCount; ++i) {
        mSatellites.mChannels[i] = tGpsChannel();
        mSatellites.mSatellites[i] = tGpsSatellite();
    }
    std::string first = mSlots[kNmeaGsv1].mText;
    int32_t count = NmeaInteger(NextNmeaField(&first));
    // Only the four GSV slots are GSV data: a larger count uses those four.
    if (count < 1) return;
    if (count > kMaxGsv) count = kMaxGsv;
    for (int32_t i = 0; i < count; ++i) {
        if (mSlots[kNmeaGsv1 + i].mText.empty()) return;
    }
    tListedSatellite listed[kMaxListed];
    int32_t listedCount = 0;
    int32_t inView = 0;
    int32_t leftOut = 0;  // other systems' satellites of a mixed set
    for (int32_t i = 0; i < count; ++i) {
        std::string line = mSlots[kNmeaGsv1 + i].mText;
        NextNmeaField(&line);
        NextNmeaField(&line);
        inView = NmeaInteger(NextNmeaField(&line));
        bool lastField = false;
        while (!lastField) {
            std::string number = NextNmeaField(&line);
            // A lone field after the last whole group is the signal ID that NMEA 4.10 added,
            // not a satellite.
            if (number.empty() || line.empty() || line[0] != ',') break;
            const double elevation = NmeaNumber(NextNmeaField(&line));
            const double azimuth = NmeaNumber(NextNmeaField(&line));
            const std::string signal = NextNmeaField(&line);
            lastField = line.empty() || line[0] != ',';
            if (!NmeaGpsSatellite(NmeaInteger(number))) {
                ++leftOut;
                continue;
            }
            if (listedCount == kMaxListed) continue;
            listed[listedCount++] = {static_cast<int16_t>(NmeaInteger(number)), elevation, azimuth,
                                     static_cast<int16_t>(NmeaInteger(signal))};
        }
    }
    // The table has 12 rows. Of a larger set, the satellites the GSA names as used in the fix
    // keep theirs, so that the fix's satellites are shown and marked; the rest fill the rows
    // left, and the rows keep the order of the set.
    int32_t used[tGpsSatelliteData::kCount] = {};
    if (listedCount > tGpsSatelliteData::kCount) _UsedByGsa(used);
    const auto isUsed = [&used](int32_t number) {
        return std::find(std::begin(used), std::end(used), number) != std::end(used);
    };
    bool keep[kMaxListed] = {};
    int32_t kept = 0;
    for (bool usedOnly : {listedCount > tGpsSatelliteData::kCount, false}) {
        for (int32_t k = 0; k < listedCount && kept < tGpsSatelliteData::kCount; ++k) {
            if (keep[k] || (usedOnly && !isUsed(listed[k].mNumber))) continue;
            keep[k] = true;
            ++kept;
        }
    }
    for (int32_t k = 0; k < listedCount; ++k) {
        if (!keep[k]) continue;
        tGpsSatellite& satellite = mSatellites.mSatellites[mEntered];
        satellite.mNumber = listed[k].mNumber;
        satellite.mAzimuth = listed[k].mAzimuth * kRadiansPerDegree;
        satellite.mElevation = listed[k].mElevation * kRadiansPerDegree;
        tGpsChannel& channel = mSatellites.mChannels[mEntered];
        channel = tGpsChannel();
        channel.mNumber = satellite.mNumber;
        channel.mSignal = listed[k].mSignal;
        ++mEntered;
    }
    // The count in view is the receiver's, also above the table's rows, and also where it
    // leaves out its SBAS satellites, which the set lists; other systems' satellites of a mixed
    // set are not the unit's.
    mSatellites.mInView = static_cast<int16_t>(std::clamp<int64_t>(
        std::max<int64_t>(int64_t{inView} - leftOut, listedCount), 0, INT16_MAX));
}

void tNmeaEpoch::_UsedByGsa(int32_t numbers[tGpsSatelliteData::kCount]) const {
    std::string line = mSlots[kNmeaGsa].mText;
    if (line.empty()) return;
    NextNmeaField(&line);
    NextNmeaField(&line);
    _GsaSatellites(&line, numbers);
}

void tNmeaEpoch::_ParseGsa(bool altitudePresent, bool ofEpoch, bool ggaFix) {
    std::string line = mSlots[kNmeaGsa].mText;
    NextNmeaField(&line);
    int32_t mode = NmeaInteger(NextNmeaField(&line));
    if (mode == 1) {
        if (ofEpoch && !ggaFix) mFix.mValid = 0;
        mFix.mThreeD = 0;
    } else if (mode == 2) {
        mFix.mThreeD = 0;
    } else if (mode == 3) {
        mFix.mThreeD = altitudePresent ? 1 : 0;
    }
    int32_t numbers[tGpsSatelliteData::kCount];
    _GsaSatellites(&line, numbers);
    for (int32_t j = 0; j < tGpsSatelliteData::kCount; ++j) {
        const auto number = static_cast<int16_t>(numbers[j]);
        if (!NmeaGpsSatellite(number)) continue;
        if (mEntered == 0) {
            tGpsChannel& channel = mSatellites.mChannels[j];
            channel.mUsed = 1;
            channel.mTracked = 1;
            channel.mDifferential = mFix.mDifferential;
            channel.mNumber = number;
            mSatellites.mSatellites[j].mNumber = number;
        } else {
            for (int32_t k = 0; k < tGpsSatelliteData::kCount; ++k) {
                if (mSatellites.mSatellites[k].mNumber != number) continue;
                mSatellites.mChannels[k].mUsed = 1;
                mSatellites.mChannels[k].mTracked = 1;
                mSatellites.mChannels[k].mDifferential = mFix.mDifferential;
                break;
            }
        }
    }
    mSatellites.mDilution.mPdop = static_cast<float>(NmeaNumber(NextNmeaField(&line)));
    mSatellites.mDilution.mHdop = static_cast<float>(NmeaNumber(NextNmeaField(&line)));
    mSatellites.mDilution.mVdop = static_cast<float>(NmeaNumber(NextNmeaField(&line)));
}

void tNmeaEpoch::Parse() {
    int16_t extraNumber = 0;
    double extraElevation = 0.0;
    double extraAzimuth = 0.0;
    int16_t extraSignal = 0;
    _ParseSre(&extraNumber, &extraElevation, &extraAzimuth, &extraSignal);

    tPosition rmcPosition;
    bool rmcError = true;
    int32_t rmcTime = -1;
    _ParseRmc(&rmcPosition, &rmcError, &rmcTime);
    tPosition ggaPosition;
    bool ggaError = true;
    bool altitudePresent = false;
    int32_t ggaTime = -1;
    int32_t ggaQuality = 0;
    int16_t ggaUsed = tGpsSatelliteData::kCountedByChannels;
    _ParseGga(&ggaPosition, &ggaError, &altitudePresent, &ggaTime, &ggaQuality, &ggaUsed);
    _ParseGsv();

    // Which lines were sent in this RMC's epoch. A GGA with the RMC's time is; one without a
    // time is when it came after the last RMC. A GSA is when the last time stamp received before
    // it is the RMC's: a receiver that begins its epochs with RMC sends the GSA of an epoch after
    // its RMC, one that ends them with RMC before it. Without the RMC's time, a GSA after the
    // last RMC is.
    const bool ggaOfEpoch =
        rmcTime >= 0 && ggaTime >= 0 ? ggaTime == rmcTime : _SinceLastRmc(kNmeaGga);
    const tSlot& gsa = mSlots[kNmeaGsa];

    if (extraNumber > 0 && mEntered < tGpsSatelliteData::kCount) {
        tGpsSatellite& satellite = mSatellites.mSatellites[mEntered];
        satellite.mNumber = extraNumber;
        satellite.mAzimuth = extraAzimuth;
        satellite.mElevation = extraElevation;
        tGpsChannel& channel = mSatellites.mChannels[mEntered];
        channel = tGpsChannel();
        channel.mNumber = extraNumber;
        channel.mSignal = extraSignal;
        channel.mUsed = mFix.mDifferential;
        channel.mTracked = mFix.mDifferential;
        if (mSatellites.mInView < INT16_MAX) ++mSatellites.mInView;
        ++mEntered;
    }

    if (!gsa.mText.empty()) {
        const bool gsaOfEpoch =
            rmcTime >= 0 ? gsa.mEpochStamp == rmcTime : _SinceLastRmc(kNmeaGsa);
        _ParseGsa(altitudePresent, gsaOfEpoch, ggaOfEpoch && ggaQuality > 0);
        mSatellites.mUsedCount = tGpsSatelliteData::kCountedByChannels;
    } else {
        // A receiver set to send no GSA: its GGA's fix quality with an altitude is a 3D fix,
        // and, as no channel is marked, its GGA's count tells the satellites in use.
        mFix.mThreeD = ggaQuality > 0 && altitudePresent ? 1 : 0;
        mSatellites.mUsedCount = ggaUsed;
    }

    tPosition chosen;
    if (!rmcError) {
        chosen = rmcPosition;
    } else if (!ggaError) {
        chosen = ggaPosition;
    } else {
        chosen = mLastGood;
        mFix.mValid = 0;
        mFix.mThreeD = 0;
        mFix.mDifferential = 0;
    }
    if (std::fabs(chosen.mLatitude) > std::numbers::pi ||
        std::fabs(chosen.mLongitude) > std::numbers::pi) {
        chosen = mLastGood;
    } else {
        mLastGood = chosen;
    }
    mFix.mPosition = chosen;
}

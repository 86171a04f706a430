/*
 * Turns navigation values, the UTC time and the satellite tables into NMEA 0183 text. Each builder
 * starts a local accumulator with the sentence head, chains appends that scale, round and limit
 * the values, and copies the text to its output at the end. Commas are appended separately from
 * values, so a value left out still leaves an empty field and the later fields keep their places.
 * The output round tests one flag bit per sentence type, runs its builder and hands the text to a
 * callback; nothing is kept between rounds.
 */
#include "gps/nmea/NmeaOutput.h"

#include <algorithm>
#include <cstdio>
#include <numbers>
#include <string>

#include "base/numeric/NumericHelpers.h"
#include "gps/server/SimulatedSky.h"

namespace {

// Radians to ten-thousandths of an arc minute, and to tenths of a degree.
constexpr double kTenThousandthsOfMinute = 34377467.70784939;
constexpr double kTenthsOfDegree = 572.9577951308232;
constexpr double kDegrees = 57.29577951308232;
// Altitudes arrive in feet, while GGA gives them in metres.
constexpr double kMetresPerFoot = 0.3048;

// The text of one sentence, built field by field.
class tSentence {
public:
    explicit tSentence(const char* head) : mText(head) {}

    // Ends the current field. Like the other appends it returns the sentence, so calls chain in
    // field order, and two in a row make an empty field.
    tSentence& Comma() {
        mText += ',';
        return *this;
    }
    tSentence& Text(const char* text) {
        mText += text;
        return *this;
    }
    tSentence& Letter(bool first, char whenTrue, char otherwise) {
        mText += first ? whenTrue : otherwise;
        return *this;
    }
    tSentence& Int(int32_t value) {
        mText += std::to_string(value);
        return *this;
    }
    // value / divisor "." value mod divisor in that many digits ("-" first when negative).
    tSentence& Fixed(int32_t value, int32_t divisor, int32_t decimals) {
        // The sign is written on its own because the division loses it when the whole part is 0:
        // -5 with divisor 10 must give "-0.5", not "0.5".
        if (value < 0) mText += '-';
        // Widened before negating, since the lowest 32-bit value has no positive counterpart in 32
        // bits.
        const int64_t a = value < 0 ? -int64_t{value} : value;
        char text[24];
        // The remainder is padded with zeros to the given digits, so 1205 with divisor 100 reads
        // "12.05" and not "12.5". The divisor must be 10 to the power of decimals.
        std::snprintf(text, sizeof text, "%d.%0*d", static_cast<int>(a / divisor),
                      static_cast<int>(decimals), static_cast<int>(a % divisor));
        mText += text;
        return *this;
    }
    // The width is a minimum: shorter numbers get leading zeros, longer ones are written in full.
    tSentence& Padded(int32_t value, int32_t width) {
        char text[16];
        std::snprintf(text, sizeof text, "%0*d", static_cast<int>(width), static_cast<int>(value));
        mText += text;
        return *this;
    }

    // "ddmm.mmmm,N" for a latitude, "dddmm.mmmm,E" for a longitude.
    tSentence& Coordinate(double radians, bool longitude) {
        // The whole angle is rounded once, before it is split, so a carry runs through to the
        // degrees and the minutes never read 60. 180 degrees is 108000000 units, well within 32
        // bits.
        const int32_t v = RoundDoubleToInt(radians * kTenThousandthsOfMinute);
        const int32_t a = v < 0 ? -v : v;
        // A degree has 600000 units and a minute 10000. A latitude of 12.5125 degrees is 7507500
        // units: 12 degrees, 307500 left, so 30 minutes and 7500, written "1230.7500".
        Padded(a / 600000, longitude ? 3 : 2).Padded(a % 600000 / 10000, 2).Text(".");
        Padded(a % 10000, 4).Comma();
        return longitude ? Letter(v < 0, 'W', 'E') : Letter(v < 0, 'S', 'N');
    }
    tSentence& Position(const tPosition& position) {
        return Coordinate(position.mLatitude, false).Comma().Coordinate(position.mLongitude, true);
    }
    tSentence& Time(const tDateTime& t) {
        return Padded(t.mHour, 2).Padded(t.mMinute, 2).Padded(t.mSecond, 2);
    }
    tSentence& Date(const tDateTime& t) {
        return Padded(t.mDay, 2).Padded(t.mMonth, 2).Padded(t.mYear % 100, 2);
    }
    // Limited to 0.0 to 999.9; a negative speed is written as 0.0.
    tSentence& Speed(double knots) {
        return Fixed(std::clamp(RoundDoubleToInt(knots * 10.0), 0, 9999), 10, 1);
    }
    // Does not wrap the angle: the caller chooses the range, and a negative one keeps its minus
    // sign.
    tSentence& Angle(double radians) {
        return Fixed(RoundDoubleToInt(radians * kTenthsOfDegree), 10, 1);
    }
    // Two fields: the distance off the leg and the side to steer to (R when left of it).
    tSentence& CrossTrack(double miles) {
        // Limited to 9.99 miles on either side. The sign goes into the letter alone: -0.254
        // becomes -25 and is written "0.25,R"; exactly 0 gives L.
        const int32_t v = std::clamp(RoundDoubleToInt(miles * 100.0), -999, 999);
        return Fixed(v < 0 ? -v : v, 100, 2).Comma().Letter(v < 0, 'R', 'L');
    }
    tSentence& Range(double miles) {
        return Fixed(std::min(RoundDoubleToInt(miles * 100.0), 99999), 100, 2);
    }
    // Unlike Speed it keeps negative values, as the velocity towards a waypoint is negative while
    // moving away from it.
    tSentence& SignedSpeed(double knots) {
        return Fixed(std::clamp(RoundDoubleToInt(knots * 10.0), -9999, 9999), 10, 1);
    }
    tSentence& Dilution(float value) {
        return Fixed(std::min(RoundDoubleToInt(value * 100.0), 9999), 100, 2);
    }
    // Appends nothing for -1, which leaves the field empty; index 0 is written as 1.
    tSentence& WaypointNumber(int16_t routeIndex) {
        return routeIndex == -1 ? *this : Int(routeIndex + 1);
    }

    // Clears the target first, so a caller can reuse one string for several sentences.
    void To(tString* out) const {
        out->Clear();
        for (char c : mText) out->AppendChar(c);
    }

private:
    std::string mText;
};

}  // namespace

void tNmeaOutput::BuildApbSentence(const tNavigationValues& v, bool arrived, bool passed,
                                   int16_t destination, tString* out) {
    if (!v.mNavigating) {
        tSentence("$GPAPB,,,,,,,,,,,,,,").To(out);
        return;
    }
    tSentence s("$GPAPB,");
    s.Letter(v.mValid, 'A', 'V').Text(",A,").CrossTrack(v.mCrossTrack).Text(",N,");
    s.Letter(arrived, 'A', 'V').Comma().Letter(passed, 'A', 'V').Comma();
    s.Angle(v.mDesiredTrack).Text(",T,").WaypointNumber(destination).Comma();
    // The bearing is followed by its T and two empty fields, the heading to steer and its
    // reference.
    s.Angle(v.mBearingTo).Text(",T,,");
    s.To(out);
}

void tNmeaOutput::BuildGllSentence(const tNavigationValues& v, const tDateTime& utc, tString* out) {
    tSentence s("$GPGLL,");
    s.Position(v.mPosition).Comma().Time(utc).Comma().Letter(v.mValid, 'A', 'V');
    s.To(out);
}

void tNmeaOutput::BuildRmbSentence(const tNavigationValues& v, bool arrived, bool passed,
                                   int16_t origin, int16_t destination,
                                   const tPosition& destinationPosition, tString* out) {
    if (!v.mNavigating) {
        tSentence("$GPRMB,,,,,,,,,,,,,").To(out);
        return;
    }
    tSentence s("$GPRMB,");
    s.Letter(v.mValid, 'A', 'V').Comma().CrossTrack(v.mCrossTrack).Comma();
    s.WaypointNumber(origin).Comma().WaypointNumber(destination).Comma();
    s.Position(destinationPosition).Comma().Range(v.mDistance).Comma().Angle(v.mBearingTo);
    // RMB has a single arrival field, so either event sets it, where APB reports the two
    // separately.
    s.Comma().SignedSpeed(v.mVelocityMadeGood).Comma().Letter(arrived || passed, 'A', 'V');
    s.To(out);
}

void tNmeaOutput::BuildRmcSentence(const tNavigationValues& v, const tDateTime& utc,
                                   double variation, tString* out) {
    tSentence s("$GPRMC,");
    s.Time(utc).Comma().Letter(v.mValid, 'A', 'V').Comma().Position(v.mPosition).Comma();
    // Without a fix the speed and course are not known: the last ones would be stale.
    if (v.mValid) s.Speed(v.mSpeed);
    // The commas stand outside the conditions, so the date and variation stay in their fields when
    // speed and course are left empty.
    s.Comma();
    if (v.mValid) s.Angle(v.mCourse);
    s.Comma().Date(utc).Comma();
    // The variation is written as a magnitude and a side: -0.1 radians gives "5.7,W".
    s.Angle(variation < 0 ? -variation : variation).Comma().Letter(variation < 0, 'W', 'E');
    s.To(out);
}

void tNmeaOutput::BuildGgaSentence(const tNavigationValues& v, const tDateTime& utc,
                                   const tGpsSatelliteData& satellites, int16_t correctionAge,
                                   int16_t stationId, tString* out) {
    int32_t used = satellites.mUsedCount;
    // The marker means the receiver gave no count of its own, so the tracked channels are counted
    // instead.
    if (used == tGpsSatelliteData::kCountedByChannels) {
        used = 0;
        for (const tGpsChannel& channel : satellites.mChannels)
            if (channel.mTracked) ++used;
    }
    tSentence s("$GPGGA,");
    s.Time(utc).Comma().Position(v.mPosition).Comma();
    // A missing fix wins over the differential flag: 0 without a fix, 2 for a differential one, 1
    // otherwise.
    s.Text(!v.mValid ? "0" : v.mDifferential ? "2" : "1").Comma().Int(used).Comma();
    s.Dilution(satellites.mDilution.mHdop).Comma();
    // 1000 feet gives 305. After the unit the geoid separation and its unit stay empty, and the
    // last comma opens the correction age field.
    s.Int(std::min(RoundDoubleToInt(v.mAltitude * kMetresPerFoot), 99999)).Text(",M,,,");
    if (v.mDifferential && correctionAge >= 0 &&
        correctionAge != tGpsStatusValues::kNoCorrectionAge)
        s.Int(correctionAge);
    s.Comma();
    if (v.mDifferential && stationId != tGpsStatusValues::kNoStationId) s.Int(stationId);
    s.To(out);
}

void tNmeaOutput::BuildGsaSentence(const tNavigationValues& v, const tGpsSatelliteData& satellites,
                                   tString* out) {
    tSentence s("$GPGSA,A,");
    s.Text(!v.mValid ? "1" : v.mThreeD ? "3" : "2");
    // An untracked channel still gets its comma, so the dilutions after the loop keep their
    // position.
    for (const tGpsChannel& channel : satellites.mChannels) {
        s.Comma();
        if (channel.mTracked) s.Int(channel.mNumber);
    }
    s.Comma().Dilution(satellites.mDilution.mPdop).Comma().Dilution(satellites.mDilution.mHdop);
    s.Comma().Dilution(satellites.mDilution.mVdop);
    s.To(out);
}

void tNmeaOutput::BuildGsvSentence(const tGpsSatelliteData& satellites, tString out[3]) {
    // Only the texts in use are written below, and Send recognises the unused ones by their being
    // empty.
    for (int32_t k = 0; k < 3; ++k) out[k].Clear();
    // The rows the table can back: a larger in-view count would read past them. The count
    // itself is said as it is.
    const int32_t inView = std::max<int32_t>(satellites.mInView, 0);
    const int32_t n = std::min<int32_t>(inView, kMaxGsvSatellites);
    if (n == 0) {
        tSentence("$GPGSV,1,1,0").To(&out[0]);
        return;
    }
    // Rounds up, so 9 satellites take 3 sentences. The table's 12 rows need no more than the 3
    // output texts.
    const int32_t sentences = (n + 3) / 4;
    for (int32_t k = 0; k < sentences; ++k) {
        tSentence s("$GPGSV,");
        s.Int(sentences).Comma().Int(k + 1).Comma().Int(inView);
        for (int32_t i = 4 * k; i < n && i < 4 * k + 4; ++i) {
            const tGpsSatellite& satellite = satellites.mSatellites[i];
            s.Comma().Int(satellite.mNumber).Comma();
            // An elevation of zero or below leaves the field empty.
            if (satellite.mElevation > 0) s.Int(RoundDoubleToInt(satellite.mElevation * kDegrees));
            double azimuth = satellite.mAzimuth;
            // Brings a negative azimuth into the 0 to 360 range: a quarter turn to the left
            // becomes 270.
            if (azimuth < 0) azimuth += 2 * std::numbers::pi;
            s.Comma().Int(RoundDoubleToInt(azimuth * kDegrees)).Comma();
            // The signal as the receiver gave it, also of a satellite the fix does not use.
            for (const tGpsChannel& channel : satellites.mChannels) {
                // Channels are matched to table rows by satellite number, not by position. The
                // first match ends the search, and without a positive signal the field stays
                // empty.
                if (channel.mNumber != satellite.mNumber) continue;
                if (channel.mSignal > 0) s.Int(channel.mSignal);
                break;
            }
        }
        s.To(&out[k]);
    }
}

void tNmeaOutput::Send(int32_t flags, const tNmeaOutputInputs& in,
                       const std::function<void(const tString&)>& send) {
    const tNavigationValues& v = in.mValues;
    // While simulating, the sentences describe the sky the Satellites page shows.
    const tGpsSatelliteData satellites = v.mSimulated ? SimulatedSky() : in.mSatellites;
    // Shared by the single-sentence builders and overwritten by the next one, so a callback that
    // needs the text after it returns must copy it.
    tString sentence;
    if (flags & kApb) {
        BuildApbSentence(v, in.mArrived, in.mPassed, in.mRoutePosition, &sentence);
        send(sentence);
    }
    if (flags & kGll) {
        BuildGllSentence(v, in.mUtc, &sentence);
        send(sentence);
    }
    if (flags & kRmb) {
        BuildRmbSentence(v, in.mArrived, in.mPassed, in.mOriginRoutePosition, in.mRoutePosition,
                         in.mLegDestination, &sentence);
        send(sentence);
    }
    if (flags & kRmc) {
        BuildRmcSentence(v, in.mUtc, in.mDeclination, &sentence);
        send(sentence);
    }
    if (flags & kGga) {
        BuildGgaSentence(v, in.mUtc, satellites, in.mStatus.mCorrectionAge, in.mStatus.mStationId,
                         &sentence);
        send(sentence);
    }
    if (flags & kGsa) {
        BuildGsaSentence(v, satellites, &sentence);
        send(sentence);
    }
    if (flags & kGsv) {
        tString gsv[3];
        BuildGsvSentence(satellites, gsv);
        send(gsv[0]);
        if (!gsv[1].IsEmpty()) {
            send(gsv[1]);
            if (!gsv[2].IsEmpty()) send(gsv[2]);
        }
    }
}

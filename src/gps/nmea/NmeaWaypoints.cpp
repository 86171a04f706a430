#include "gps/nmea/NmeaWaypoints.h"

#include <numbers>

#include "base/geo/MercatorPoint.h"
#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "gps/nmea/NmeaEpoch.h"
#include "gps/nmea/NmeaSentence.h"

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Enhanced positions count ten-thousandths of a minute.
constexpr double kRadiansPerEnhancedUnit = kRadiansPerDegree / 60.0 / 10000.0;
constexpr char kLineFeed = '\n';

struct tNature {
    int32_t mCode;
    tTextArray mText;
};

// The nature-of-distress codes of a call and the note each gives its waypoint.
constexpr tNature kNatures[] = {
    {0, TranslatedText("Fire, explosion")},
    {1, TranslatedText("Flooding")},
    {2, TranslatedText("Collision")},
    {3, TranslatedText("Grounding")},
    {4, TranslatedText("Listing, in danger of capsizing")},
    {5, TranslatedText("Sinking")},
    {6, TranslatedText("Disabled and adrift")},
    {8, TranslatedText("Abandoning Ship")},
    {9, TranslatedText("Piracy/Armed robbery attack")},
    {10, TranslatedText("Man Over Board")},
    {12, TranslatedText("EPIRB emission")},
};
constexpr tTextArray kUndesignated = TranslatedText("Undesignated distress");

constexpr tTextArray kSpeedLabel = TranslatedText("Vessel Speed:  ");
constexpr tTextArray kKnots = TranslatedText(" Knots");
constexpr tTextArray kCourseLabel = TranslatedText("Vessel Course (true):  ");
constexpr tTextArray kDegrees = TranslatedText(" Degs");
constexpr tTextArray kPeopleLabel = TranslatedText("Number of People on vessel:  ");

// Expansion codes.
constexpr int32_t kEnhancedPosition = 0;
constexpr int32_t kSpeed = 2;
constexpr int32_t kCourse = 3;
constexpr int32_t kPeople = 6;

const char* _Text(const tTextArray& text, int32_t language) {
    return text[language >= 0 && language < kLanguageCount ? language : 0];
}

void _Append(tString* note, const std::string& text) {
    for (char c : text) note->AppendChar(c);
}

// Whether another field follows: the rest of the line starts with its "," delimiter.
bool _MoreFields(const std::string& line) { return !line.empty() && line[0] == ','; }

bool _Digits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Adds further ten-thousandths of a minute to the magnitude of an angle.
double _Refine(double angle, int32_t units) {
    const double step = units * kRadiansPerEnhancedUnit;
    return angle > 0.0 ? angle + step : angle - step;
}

}  // namespace

bool tNmeaWaypoints::DecodeWpl(const std::string& line, int32_t time, tWaypoint* out) {
    std::string rest = line;
    const std::string latitude = NextNmeaField(&rest);
    const std::string north = NextNmeaField(&rest);
    const std::string longitude = NextNmeaField(&rest);
    const std::string east = NextNmeaField(&rest);
    tPosition position;
    if (!tNmeaEpoch::ParsePosition(latitude, north, longitude, east, &position)) return false;
    *out = tWaypoint();
    out->mPosition = tMercatorPoint(position);
    out->mAltitude = 0;
    out->mName = NmeaString(NextNmeaField(&rest));
    out->mSymbol = kWplSymbol;
    out->mTime = time;
    return true;
}

int32_t tNmeaWaypoints::DecodeDsc(const std::string& line, const tDateTime& lastUtc,
                                  int32_t language, tWaypoint* out, tPosition* position) {
    std::string rest = line;
    std::string fields[12];
    for (int32_t i = 1; i <= 11; ++i) fields[i] = NextNmeaField(&rest);
    if (fields[2].empty()) return kDropped;
    *out = tWaypoint();
    *position = tPosition();
    out->mName = NmeaString(fields[2]);
    out->mAltitude = 0;
    out->mSymbol = fields[3] == "12" ? kManOverboardSymbol : kDistressSymbol;

    const std::string& where = fields[6];
    if (where.size() == 10) {
        const int32_t quadrant = NmeaInteger(where.substr(0, 1));
        const int32_t latDegrees = NmeaInteger(where.substr(1, 2));
        const int32_t latMinutes = NmeaInteger(where.substr(3, 2));
        const int32_t lonDegrees = NmeaInteger(where.substr(5, 3));
        const int32_t lonMinutes = NmeaInteger(where.substr(8, 2));
        if (latDegrees < 0 || latDegrees > 89 || lonDegrees < 0 || lonDegrees > 180 ||
            latMinutes < 0 || latMinutes > 60 || lonMinutes < 0 || lonMinutes > 60)
            return kDropped;
        double latitude = (latDegrees + latMinutes / 60.0) * kRadiansPerDegree;
        double longitude = (lonDegrees + lonMinutes / 60.0) * kRadiansPerDegree;
        if (quadrant & 2) latitude = -latitude;
        if (quadrant & 1) longitude = -longitude;
        *position = tPosition(latitude, longitude);
    }
    out->mPosition = tMercatorPoint(*position);

    // A time outside 00:00 to 23:59 is no time of that day: the call then keeps none.
    const std::string& time = fields[7];
    if (time.size() == 4 && _Digits(time)) {
        const int32_t hour = NmeaInteger(time.substr(0, 2));
        const int32_t minute = NmeaInteger(time.substr(2, 2));
        if (hour < 24 && minute < 60) {
            tDateTime when = lastUtc;
            when.mHour = static_cast<int16_t>(hour);
            when.mMinute = static_cast<int16_t>(minute);
            when.mSecond = 0;
            out->mTime = when.ToSeconds();
        }
    }

    if (fields[4].size() == 2) {
        const int32_t nature = NmeaInteger(fields[4]);
        const char* note = _Text(kUndesignated, language);
        for (const tNature& row : kNatures) {
            if (row.mCode == nature) note = _Text(row.mText, language);
        }
        _Append(&out->mComment, note);
    }
    return !fields[11].empty() && fields[11][0] == 'E' ? kMoreToCome : kLast;
}

int32_t tNmeaWaypoints::DecodeDse(const std::string& line, int32_t language, tWaypoint* waypoint,
                                  tPosition* position) {
    std::string rest = line;
    const int32_t total = NmeaInteger(NextNmeaField(&rest));
    const int32_t number = NmeaInteger(NextNmeaField(&rest));
    NextNmeaField(&rest);
    if (!(NmeaString(NextNmeaField(&rest)) == waypoint->mName)) return kDropped;
    for (int32_t pair = 0; pair < kMaxExpansionPairs && _MoreFields(rest); ++pair) {
        const int32_t code = NmeaInteger(NextNmeaField(&rest));
        std::string data = NextNmeaField(&rest);
        switch (code) {
            case kEnhancedPosition:
                // Shorter data would read the refinements past its end.
                if (data.size() < 8) break;
                position->mLatitude = _Refine(position->mLatitude, NmeaInteger(data.substr(0, 4)));
                position->mLongitude =
                    _Refine(position->mLongitude, NmeaInteger(data.substr(4, 4)));
                break;
            case kSpeed:
            case kCourse:
                if (!data.empty()) data.pop_back();
                waypoint->mComment.AppendChar(kLineFeed);
                _Append(&waypoint->mComment,
                        _Text(code == kSpeed ? kSpeedLabel : kCourseLabel, language));
                _Append(&waypoint->mComment, data);
                _Append(&waypoint->mComment, _Text(code == kSpeed ? kKnots : kDegrees, language));
                break;
            case kPeople:
                waypoint->mComment.AppendChar(kLineFeed);
                _Append(&waypoint->mComment, _Text(kPeopleLabel, language));
                _Append(&waypoint->mComment, data);
                break;
            default:
                break;
        }
    }
    waypoint->mPosition = tMercatorPoint(*position);
    return number < total ? kMoreToCome : kLast;
}

bool tNmeaWaypoints::OnDsc(const std::string& line, const tDateTime& lastUtc, int32_t language,
                           tWaypoint* out) {
    mPending.mName.Clear();
    tWaypoint call;
    tPosition position;
    const int32_t result = DecodeDsc(line, lastUtc, language, &call, &position);
    if (result == kMoreToCome) {
        mPending = call;
        mPendingPosition = position;
        return false;
    }
    if (result != kLast) return false;
    *out = call;
    return true;
}

bool tNmeaWaypoints::OnDse(const std::string& line, int32_t language, tWaypoint* out) {
    if (!HasPending()) return false;
    if (DecodeDse(line, language, &mPending, &mPendingPosition) != kLast) return false;
    *out = mPending;
    return true;
}

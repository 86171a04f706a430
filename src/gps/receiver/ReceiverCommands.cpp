#include "gps/receiver/ReceiverCommands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>

#include "base/numeric/NumericHelpers.h"

namespace {

constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kSecondsPerWeek = 7 * kSecondsPerDay;
// Days from the GPS epoch 1980-01-06 to 2000-01-01.
constexpr int32_t kDaysTo2000 = 7300;
constexpr int32_t kGpsMinusUtc = 13;
constexpr int32_t kClockOffset = 96000;
constexpr int32_t kChannels = 12;
constexpr double kDegrees = 180.0 / std::numbers::pi;

// Degrees with four decimals, rounded half away from zero.
std::string _Degrees(double radians) {
    const double scaled = radians * kDegrees * 10000.0;
    const long long v = std::fabs(scaled) < 1e15 ? std::llround(scaled) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%04lld", v < 0 ? "-" : "", std::llabs(v) / 10000,
                  std::llabs(v) % 10000);
    return text;
}

tString _Text(const std::string& text) { return tString(text.c_str()); }

}  // namespace

tGpsWeekTime GpsWeekTime(const tDateTime& utc) {
    const int32_t days = utc.ToSeconds() / kSecondsPerDay + kDaysTo2000;
    tGpsWeekTime time;
    time.mWeek = days / 7;
    time.mTimeOfWeek = days % 7 * kSecondsPerDay + utc.mHour * 3600 + utc.mMinute * 60 +
                       utc.mSecond + kGpsMinusUtc;
    if (time.mTimeOfWeek >= kSecondsPerWeek) {
        time.mTimeOfWeek -= kSecondsPerWeek;
        ++time.mWeek;
    }
    return time;
}

tString BuildPsrf104Sentence(const tPosition& position, double altitudeMetres, int32_t utcSeconds,
                             int32_t resetConfiguration) {
    const tGpsWeekTime time = GpsWeekTime(tDateTime(utcSeconds));
    std::string s =
        "$PSRF104," + _Degrees(position.mLatitude) + ',' + _Degrees(position.mLongitude) + ',' +
        std::to_string(RoundDoubleToInt(altitudeMetres)) + ',' + std::to_string(kClockOffset) +
        ',' + std::to_string(time.mTimeOfWeek) + ',' + std::to_string(time.mWeek) + ',' +
        std::to_string(kChannels) + ',' + std::to_string(resetConfiguration);
    return _Text(s);
}

tString BuildPsrf108Sentence(int32_t count, const uint8_t* bytes) {
    std::string s = "$PSRF108," + std::to_string(count);
    for (int32_t i = 0; i < count; ++i) s += ',' + std::to_string(bytes[i]);
    return _Text(s);
}

tString BuildPsrf109Sentence(int32_t a, int32_t b) {
    return _Text("$PSRF109," + std::to_string(a) + ',' + std::to_string(b));
}

tString BuildPowerSentence(const int32_t values[6]) {
    std::string s = "$PTSRPWR,";
    for (int32_t i = 0; i < 6; ++i) s += (i ? "," : "") + std::to_string(values[i]);
    return _Text(s);
}

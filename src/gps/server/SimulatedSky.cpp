#include "gps/server/SimulatedSky.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr int32_t kWeakestShown = 28;

// The dilutions of a solution from the used satellites' directions: the diagonal of the
// inverted normal matrix of the unit vectors towards them (east, north, up) and the clock.
tGpsDilutions _Dilutions(const tGpsSatelliteData& sky) {
    double normal[4][4] = {};
    int32_t used = 0;
    for (int32_t i = 0; i < tGpsSatelliteData::kCount; ++i) {
        if (!sky.mChannels[i].mUsed) continue;
        const tGpsSatellite& s = sky.mSatellites[i];
        const double row[4] = {std::cos(s.mElevation) * std::sin(s.mAzimuth),
                               std::cos(s.mElevation) * std::cos(s.mAzimuth),
                               std::sin(s.mElevation), 1.0};
        for (int32_t r = 0; r < 4; ++r)
            for (int32_t c = 0; c < 4; ++c) normal[r][c] += row[r] * row[c];
        ++used;
    }
    tGpsDilutions dilutions;
    if (used < 4) return dilutions;
    // Gauss-Jordan elimination with partial pivoting on [normal | identity].
    double inverse[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int32_t c = 0; c < 4; ++c) {
        int32_t pivot = c;
        for (int32_t r = c + 1; r < 4; ++r)
            if (std::fabs(normal[r][c]) > std::fabs(normal[pivot][c])) pivot = r;
        if (std::fabs(normal[pivot][c]) < 1e-12) return dilutions;
        std::swap(normal[c], normal[pivot]);
        std::swap(inverse[c], inverse[pivot]);
        const double scale = normal[c][c];
        for (int32_t k = 0; k < 4; ++k) {
            normal[c][k] /= scale;
            inverse[c][k] /= scale;
        }
        for (int32_t r = 0; r < 4; ++r) {
            if (r == c) continue;
            const double factor = normal[r][c];
            for (int32_t k = 0; k < 4; ++k) {
                normal[r][k] -= factor * normal[c][k];
                inverse[r][k] -= factor * inverse[c][k];
            }
        }
    }
    const double east = inverse[0][0], north = inverse[1][1], up = inverse[2][2];
    const double clock = inverse[3][3];
    dilutions.mHdop = static_cast<float>(std::sqrt(east + north));
    dilutions.mVdop = static_cast<float>(std::sqrt(up));
    dilutions.mPdop = static_cast<float>(std::sqrt(east + north + up));
    dilutions.mTdop = static_cast<float>(std::sqrt(clock));
    dilutions.mGdop = static_cast<float>(std::sqrt(east + north + up + clock));
    return dilutions;
}

}  // namespace

tSimulatedSatellite SimulatedSatellite(int32_t i) {
    tSimulatedSatellite s;
    s.prn = static_cast<int16_t>(1237 * i % 29 + 1);
    s.elevation = 1231 * s.prn % 80;
    s.azimuth = 1229 * s.prn % 360;
    const int32_t signal = 1237 * s.prn % 23 + 23;
    s.signal = signal < kWeakestShown ? 0 : signal;
    return s;
}

tGpsSatelliteData SimulatedSky() {
    tGpsSatelliteData sky;
    sky.mInView = kSimulatedSatellites;
    for (int32_t i = 0; i < kSimulatedSatellites; ++i) {
        const tSimulatedSatellite s = SimulatedSatellite(i);
        sky.mSatellites[i] = {s.prn, s.azimuth * kRadiansPerDegree,
                              s.elevation * kRadiansPerDegree};
        tGpsChannel& channel = sky.mChannels[i];
        channel.mNumber = s.prn;
        channel.mSignal = static_cast<int16_t>(s.signal);
        channel.mUsed = channel.mTracked = s.signal > 0 ? 1 : 0;
    }
    sky.mDilution = _Dilutions(sky);
    return sky;
}

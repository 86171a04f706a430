/*
 * Evaluates a station's tide as a datum plus a sum of cosines. The constructor packs the slots
 * that matter into three parallel arrays, and the other methods read them by one shared index.
 * Single minutes form each argument afresh, while the series steps its arguments on by one minute
 * at a time.
 */
#include "tides/prediction/TideCurve.h"

#include <cmath>
#include <numbers>

#include "base/time/DateTime.h"
#include "tides/prediction/ConstituentSpeeds.h"
#include "tides/prediction/TideConstants.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// An argument reduced to one turn (keeping its sign).
double _Reduce(double argument) {
    // Dropping the whole turns keeps the sign: 2.25 turns become 0.25 and -2.25 become -0.25.
    const double turns = argument / kTwoPi;
    return (turns - std::trunc(turns)) * kTwoPi;
}

int32_t _YearStart(int32_t year) {
    tDateTime start;
    start.mYear = static_cast<int16_t>(year);
    return start.ToSeconds();
}

}  // namespace

tTideCurve::tTideCurve(const tConstituentSpeeds& speeds, const tTideConstants& constants) {
    // Returning early leaves mReady false and no slots, which callers have to check before using
    // the curve.
    if (!speeds.mLoaded) return;
    mDatum = constants.mDatum;
    mYearStart = _YearStart(speeds.mYear);
    int32_t count = 0;
    // The slots are counted first to size the arrays, so this test must match the one in the
    // filling loop or the writes would run past the end.
    for (int32_t i = 0; i < constants.mCount; ++i)
        if (std::fabs(constants.mPairs[i].mAmplitude) > kMinAmplitude) ++count;
    if (count > 0) {
        mAmplitudes = tRefArray<double>::Make(count);
        mPhases = tRefArray<double>::Make(count);
        mSpeeds = tRefArray<double>::Make(count);
        if (!mAmplitudes || !mPhases || !mSpeeds) return;
    }
    for (int32_t i = 0; i < constants.mCount; ++i) {
        const tTidePair& pair = constants.mPairs[i];
        if (!(std::fabs(pair.mAmplitude) > kMinAmplitude)) continue;
        mAmplitudes[mCount] = double{speeds.mNodeFactors[i]} * pair.mAmplitude;
        double phase = double{speeds.mArguments[i]} - pair.mPhase;
        if (phase < 0.0) phase += kTwoPi;
        mPhases[mCount] = phase;
        // The loaded speeds are per hour, and the curve counts in minutes.
        mSpeeds[mCount] = speeds.mSpeeds[i] / 60.0;
        ++mCount;
    }
    mReady = true;
}

int64_t tTideCurve::MinuteOf(int32_t seconds) const {
    const int64_t since = int64_t{seconds} - mYearStart;
    // Plain division rounds toward zero, so times before the year start are rounded by hand: -1
    // and -60 seconds both give minute -1, and -61 gives -2.
    return since >= 0 ? since / 60 : -((-since + 59) / 60);
}

double tTideCurve::_Argument(int32_t j, int64_t minute) const {
    return _Reduce(mSpeeds[j] * static_cast<double>(minute) + mPhases[j]);
}

double tTideCurve::Sum(int64_t minute) const {
    double sum = 0.0;
    for (int32_t j = 0; j < mCount; ++j) sum += mAmplitudes[j] * std::cos(_Argument(j, minute));
    return sum;
}

float tTideCurve::TideHeightAt(int32_t seconds) const {
    const int64_t minute = MinuteOf(seconds);
    float sum = 0.0f;
    for (int32_t j = 0; j < mCount; ++j)
        sum +=
            static_cast<float>(mAmplitudes[j]) * std::cos(static_cast<float>(_Argument(j, minute)));
    return static_cast<float>((sum + static_cast<float>(mDatum)) * kFeetToMetres);
}

int32_t tTideCurve::ComputeTideSeries(int32_t start, int32_t end, const int32_t* offsets,
                                      int32_t count, double* values) const {
    // Only whole minutes count: a window of 86399 seconds gives 1439 values, so offset 1438 is
    // served and 1439 is not.
    const int32_t n = static_cast<int32_t>((int64_t{end} - start) / 60);
    int32_t served = 0;
    while (served < count && offsets[served] < n) ++served;
    if (served == 0) return 0;
    tRefArray<double> arguments =
        mCount > 0 ? tRefArray<double>::Make(mCount) : tRefArray<double>();
    if (mCount > 0 && !arguments) return 0;
    const int64_t t0 = MinuteOf(start);
    for (int32_t j = 0; j < mCount; ++j) arguments[j] = _Argument(j, t0);
    // Every minute advances the arguments, so each value is the one the whole series holds.
    int32_t next = 0;
    // The offsets must ascend from 0 or above, because k only grows and one it has passed would
    // keep the loop from ending. Equal offsets are served in the same minute.
    for (int32_t k = 0; next < served; ++k) {
        for (; next < served && offsets[next] == k; ++next) {
            double sum = 0.0;
            for (int32_t j = 0; j < mCount; ++j) sum += mAmplitudes[j] * std::cos(arguments[j]);
            values[next] = mDatum + sum;
        }
        for (int32_t j = 0; j < mCount; ++j) arguments[j] += mSpeeds[j];
    }
    return served;
}

/*
 * Predicts a station's current as a mean plus a sum of cosine terms, one sum for each component.
 * The constructor packs the constants that matter into term tables; Value and Vector then evaluate
 * them at a minute counted from the start of the year, which MinuteOf derives from a time in
 * seconds. Classified and Vector turn the numbers into event records.
 */
#include "tides/prediction/CurrentModel.h"

#include <cmath>
#include <numbers>

#include "base/time/DateTime.h"
#include "tides/prediction/ConstituentSpeeds.h"
#include "tides/prediction/CurrentConstants.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDegreesToRadians = 0.017453292519943393;
constexpr double kRadiansToDegrees = 57.295779513082;

// Takes off whole turns before the cosine. Truncation keeps the sign, so the result lies between
// minus and plus one turn.
double _Reduce(double argument) {
    const double turns = argument / kTwoPi;
    return (turns - std::trunc(turns)) * kTwoPi;
}

bool _Significant(float amplitude) {
    return amplitude > tCurrentModel::kMinAmplitude || amplitude < -tCurrentModel::kMinAmplitude;
}

}  // namespace

bool tCurrentModel::_Build(const tConstituentSpeeds& speeds, const tRefArray<tCurrentPair>& pairs,
                           int32_t count, tTerms* terms) {
    if (count > pairs.Count()) count = pairs.Count();
    if (count > tConstituentSpeeds::kSlots) count = tConstituentSpeeds::kSlots;
    int32_t used = 0;
    for (int32_t i = 0; i < count; ++i)
        if (_Significant(pairs[i].mAmplitude)) ++used;
    // No term above the threshold is not a failure: the table stays empty and its sum is zero.
    if (used == 0) return true;
    terms->amplitudes = tRefArray<double>::Make(used);
    terms->phases = tRefArray<double>::Make(used);
    terms->speeds = tRefArray<double>::Make(used);
    if (!terms->amplitudes || !terms->phases || !terms->speeds) return false;
    for (int32_t i = 0; i < count; ++i) {
        const tCurrentPair& pair = pairs[i];
        if (!_Significant(pair.mAmplitude)) continue;
        // Terms are packed, so j runs behind i once a constituent is skipped; the speeds and
        // factors must still be read at i.
        const int32_t j = terms->count++;
        terms->amplitudes[j] = double{speeds.mNodeFactors[i]} * pair.mAmplitude;
        double phase = double{speeds.mArguments[i]} - pair.mPhase;
        if (phase < 0.0) phase += kTwoPi;
        terms->phases[j] = phase;
        // Divided by 60 because _Sum multiplies the speed by minutes.
        terms->speeds[j] = speeds.mSpeeds[i] / 60.0;
    }
    return true;
}

tCurrentModel::tCurrentModel(const tConstituentSpeeds& speeds, const tCurrentConstants& constants) {
    // Each early return leaves mReady unset; it becomes true only after the needed tables are
    // built.
    if (!speeds.mLoaded) return;
    mOneComponent = constants.IsOneComponent();
    mComponentKind = constants.mComponentKind;
    mFloodDirection = constants.mFloodDirection;
    mEbbDirection = constants.mEbbDirection;
    mMeanMajor = constants.mMeanMajor;
    mMeanMinor = constants.mMeanMinor;
    tDateTime yearStart;
    yearStart.mYear = static_cast<int16_t>(speeds.mYear);
    mYearStart = yearStart.ToSeconds();
    if (!_Build(speeds, constants.mMajor, constants.mMajorCount, &mMajor)) return;
    if (!mOneComponent && !_Build(speeds, constants.mMinor, constants.mMinorCount, &mMinor)) return;
    mReady = true;
}

int64_t tCurrentModel::MinuteOf(int32_t seconds) const {
    const int64_t since = int64_t{seconds} - mYearStart;
    // Rounds down before the year start as well, where plain division would round toward zero: -1
    // and -60 seconds both give minute -1, and -61 gives -2.
    return since >= 0 ? since / 60 : -((-since + 59) / 60);
}

double tCurrentModel::_Sum(const tTerms& terms, int64_t minute) {
    double sum = 0.0;
    for (int32_t j = 0; j < terms.count; ++j)
        sum += terms.amplitudes[j] *
               std::cos(_Reduce(terms.speeds[j] * static_cast<double>(minute) + terms.phases[j]));
    return sum;
}

double tCurrentModel::Value(int64_t minute) const { return mMeanMajor + _Sum(mMajor, minute); }

tCurrentEvent tCurrentModel::Classified(double value, int32_t time) const {
    tCurrentEvent event;
    // Exactly zero counts as flooding.
    if (value >= 0.0) {
        event.mKind = tCurrentEvent::kFlooding;
        event.mSpeed = static_cast<float>(value);
        event.mDirection = static_cast<float>(mFloodDirection);
    } else {
        event.mKind = tCurrentEvent::kEbbing;
        event.mSpeed = static_cast<float>(-value);
        event.mDirection = static_cast<float>(mEbbDirection);
    }
    event.mTime = time;
    return event;
}

tCurrentEvent tCurrentModel::Vector(int64_t minute, int32_t time) const {
    double x = mMeanMajor + _Sum(mMajor, minute);
    double y = mMeanMinor + _Sum(mMinor, minute);
    // Components given relative to the flood are rotated by the flood direction, so that the
    // resulting direction shares the frame of the station's axes.
    if (mComponentKind == tCurrentConstants::kRelativeToFlood) {
        const double flood = mFloodDirection * kDegreesToRadians;
        const double turnedX = std::cos(flood) * x - std::sin(flood) * y;
        y = std::sin(flood) * x + std::cos(flood) * y;
        x = turnedX;
    }
    tCurrentEvent event;
    event.mKind = tCurrentEvent::kEmpty;
    event.mSpeed = static_cast<float>(std::sqrt(x * x + y * y));
    event.mDirection = static_cast<float>(Direction(x, y));
    event.mTime = time;
    return event;
}

// Measures degrees from the x axis toward y, and atan needs correcting by quadrant: (1, -1) gives
// -45 + 360 = 315, (-1, 1) gives -45 + 180 = 135. A positive x with y zero yields 360, not 0.
double tCurrentModel::Direction(double x, double y) {
    if (x == 0.0) return y < 0.0 ? 270.0 : y == 0.0 ? 0.0 : 90.0;
    double direction = std::atan(y / x) * kRadiansToDegrees;
    if (x < 0.0) direction += 180.0;
    if (x > 0.0 && y <= 0.0) direction += 360.0;
    return direction;
}

// The shorter way round the circle, for directions no more than 360 apart: 350 and 10 differ by
// 340, so the angle is 20.
double tCurrentModel::Angle(double a, double b) {
    const double d = std::fabs(a - b);
    return 360.0 - d <= d ? 360.0 - d : d;
}

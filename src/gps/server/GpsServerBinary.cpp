// The GPS server's side of the binary receiver protocol: the receiver is configured at the
// first message of the run, then each message id the table knows is handled when its word count
// is the expected one. Runs in the stackless-server task with the GPS mutex held.
#include <cmath>

#include "events/generator/EventGeneratorClient.h"
#include "gps/receiver/ReceiverOutput.h"
#include "gps/serial/SerialPortSettings.h"
#include "gps/server/GpsServer.h"

namespace {

constexpr double kFeetPerCentimetre = 0.03280839895013123;
constexpr double kKnotsPerCentimetreSecond = 0.01943844492446589;
constexpr double kBinaryAngle = 1e-8;       // positions, radians
constexpr double kBinarySmallAngle = 1e-4;  // azimuth and elevation, radians
constexpr double kBinaryCourse = 0.001;     // radians
constexpr double kHdopErrorMetres = 8.0;    // metres of position error per unit of HDOP
constexpr double kSlowestSpeed = 0.3;       // knots; slower counts as standing still
constexpr int32_t kStartCountdownSteps = 2;

// Messages the unit sends when the first message arrives.
constexpr uint16_t kLogRequest = 1005;
constexpr uint16_t kLogRequestFlags = 0x6000;
constexpr uint16_t kDifferentialControl = 1214;
constexpr uint16_t kValidityCriteria = 1217;
constexpr uint16_t kNavigationConfiguration = 1221;

// Position status (message 1000): data word numbers.
constexpr int32_t kValidity = 4;
constexpr int32_t kSolutionType = 5;
constexpr int32_t kDay = 13;  // then month, year, hour, minute, second
constexpr int32_t kLatitude = 21;
constexpr int32_t kLongitude = 23;
constexpr int32_t kHeight = 25;
constexpr int32_t kSeparation = 27;
constexpr int32_t kGroundSpeed = 28;
constexpr int32_t kCourse = 30;
constexpr int32_t kHorizontalError = 34;
// Solution-type bits.
constexpr uint16_t kTwoD = 0x0002;
constexpr uint16_t kDifferential = 0x0004;
constexpr uint16_t kPropagated = 0x0008;  // neither a new position nor a clock step

// Channel summary (1002) and visible satellites (1003): three words per entry from word 9.
constexpr int32_t kFirstEntry = 9;
constexpr int32_t kFirstDilution = 3;
constexpr int32_t kVisibleCount = 8;
// Channel status bits.
constexpr uint16_t kChannelTracked = 0x0001;
constexpr uint16_t kChannelUsed = 0x0004;
constexpr uint16_t kChannelDifferential = 0x0008;

// Differential status (1005).
constexpr int32_t kCorrectionStatus = 3;
constexpr int32_t kStationIdWord = 4;
constexpr int32_t kCorrectionAgeWord = 5;

int32_t _Int32(const tReceiverMessage& message, int32_t index) {
    return static_cast<int32_t>(static_cast<uint32_t>(message.Word(index)) |
                                (static_cast<uint32_t>(message.Word(index + 1)) << 16));
}

uint32_t _Uint32(const tReceiverMessage& message, int32_t index) {
    return static_cast<uint32_t>(_Int32(message, index));
}

int16_t _Int16(const tReceiverMessage& message, int32_t index) {
    return static_cast<int16_t>(message.Word(index));
}

}  // namespace

// The 15 messages the unit reads; every other id is ignored, and so is a known id whose word
// count differs from the row's (kAnyCount rows are ignored whatever they hold).
const tGpsServer::tBinaryRow tGpsServer::kBinaryTable[kBinaryRows] = {
    {1000, 49, &tGpsServer::_OnPositionStatus},
    {1001, kAnyCount, nullptr},
    {1002, 45, &tGpsServer::_OnChannelSummary},
    {1003, 45, &tGpsServer::_OnVisibleSatellites},
    {1005, 19, &tGpsServer::_OnDifferentialStatus},
    {1007, kAnyCount, nullptr},
    {1011, kAnyCount, nullptr},
    {1012, kAnyCount, nullptr},
    {1100, kAnyCount, nullptr},
    {1102, kAnyCount, nullptr},
    {1130, kAnyCount, nullptr},
    {1135, kAnyCount, nullptr},
    {1136, kAnyCount, nullptr},
    {1200, kAnyCount, nullptr},
    {1190, kAnyCount, nullptr},
};

void tGpsServer::_OnBinaryMessage(const tReceiverMessage& message) {
    if (!mBinaryConfigured) {
        mBinaryConfigured = true;
        _ConfigureBinaryReceiver();
    }
    for (const tBinaryRow& row : kBinaryTable) {
        if (row.mId != message.mId) continue;
        if (!row.mHandler) return;
        if (message.mCount != row.mCount || message.mWords.Count() != row.mCount) return;
        (this->*row.mHandler)(message);
        return;
    }
}

// Pinning, the solution validity limits, the differential status once a second, and the
// differential mode from the stored port settings.
void tGpsServer::_ConfigureBinaryReceiver() {
    tReceiverMessage navigation = tReceiverMessage::Zeros(kNavigationConfiguration, 9);
    if (navigation.mWords) navigation.mWords[1] = mPinning ? 0 : 4;
    ReceiverOutput().SendReceiverBinary(navigation);
    ReceiverOutput().SendReceiverBinary(
        tReceiverMessage::Make(kValidityCriteria, {0, 0, 0, 10000, 0, 15000, 0}));
    ReceiverOutput().SendReceiverBinary(
        tReceiverMessage::Make(kLogRequest, {0, 1, 0}, kLogRequestFlags));
    const uint16_t mode = LoadSerialPortSettings().CorrectionsConfigured() ? 2 : 1;
    ReceiverOutput().SendReceiverBinary(
        tReceiverMessage::Make(kDifferentialControl, {0, mode, 60}));
}

void tGpsServer::_OnPositionStatus(const tReceiverMessage& message) {
    if (!mReceiverPresent) {
        // A receiver that reports takes over from the demonstration and the simulator.
        tEventGeneratorClient().SetDemoMode(false);
        mSimulator.mOn = false;
        mStartCountdown = kStartCountdownSteps;
    }
    const bool valid = message.Word(kValidity) == 0;
    const uint16_t solution = message.Word(kSolutionType);
    const bool differential = (solution & kDifferential) != 0;
    const bool propagated = (solution & kPropagated) != 0;
    mSolutionDifferential = differential;

    tDateTime utc;
    utc.mDay = _Int16(message, kDay);
    utc.mMonth = _Int16(message, kDay + 1);
    utc.mYear = _Int16(message, kDay + 2);
    utc.mHour = _Int16(message, kDay + 3);
    utc.mMinute = _Int16(message, kDay + 4);
    utc.mSecond = _Int16(message, kDay + 5);
    DisciplineClock(utc, valid, propagated);

    if (!valid || propagated) {
        mFix.mTime = EpochTime(utc);
        OnReceiverEpoch(nullptr, 0.0);
        return;
    }
    tGpsFix fix;
    fix.mValid = 1;
    fix.mThreeD = (solution & kTwoD) ? 0 : 1;
    fix.mDifferential = differential ? 1 : 0;
    fix.mSimulated = 0;
    fix.mSixthFlag = 1;
    fix.mPosition = tPosition(_Int32(message, kLatitude) * kBinaryAngle,
                              _Int32(message, kLongitude) * kBinaryAngle);
    fix.mAltitude = (static_cast<double>(_Int32(message, kHeight)) -
                     static_cast<double>(_Int16(message, kSeparation))) *
                    kFeetPerCentimetre;
    fix.mSpeed = _Uint32(message, kGroundSpeed) * kKnotsPerCentimetreSecond;
    if (fix.mSpeed < kSlowestSpeed) fix.mSpeed = 0.0;
    fix.mCourse = SmoothCourse(fix.mSpeed, message.Word(kCourse) * kBinaryCourse,
                               tMercatorPoint(fix.mPosition), fix.mThreeD != 0);
    UpdateRates(&fix);
    fix.mDifferentialKind = differential ? 2 : 0;
    fix.mTime = EpochTime(utc);
    const double horizontal = _Uint32(message, kHorizontalError) * 0.01;
    double error = horizontal;
    if (!differential) {
        const double hdop = mSatellites.mDilution.mHdop * kHdopErrorMetres;
        error = std::sqrt(hdop * hdop + horizontal * horizontal);
    }
    OnReceiverEpoch(&fix, error);
}

void tGpsServer::_OnChannelSummary(const tReceiverMessage& message) {
    for (int32_t k = 0; k < tGpsSatelliteData::kCount; ++k) {
        const uint16_t status = message.Word(kFirstEntry + 3 * k);
        tGpsChannel& channel = mSatellites.mChannels[k];
        channel.mUsed = (status & kChannelUsed) ? 1 : 0;
        channel.mTracked = (status & kChannelTracked) ? 1 : 0;
        channel.mDifferential = (status & kChannelDifferential) ? 1 : 0;
        channel.mNumber = _Int16(message, kFirstEntry + 3 * k + 1);
        channel.mSignal = _Int16(message, kFirstEntry + 3 * k + 2);
    }
    mSatellites.mUsedCount = tGpsSatelliteData::kCountedByChannels;
    PublishSatellites();
}

void tGpsServer::_OnVisibleSatellites(const tReceiverMessage& message) {
    float* const dilutions[5] = {&mSatellites.mDilution.mGdop, &mSatellites.mDilution.mPdop,
                                 &mSatellites.mDilution.mHdop, &mSatellites.mDilution.mVdop,
                                 &mSatellites.mDilution.mTdop};
    for (int32_t i = 0; i < 5; ++i)
        *dilutions[i] = static_cast<float>(message.Word(kFirstDilution + i) * 0.01);
    const uint16_t count = message.Word(kVisibleCount);
    mSatellites.mInView = count > tGpsSatelliteData::kCount ? 0 : static_cast<int16_t>(count);
    for (int32_t k = 0; k < mSatellites.mInView; ++k) {
        tGpsSatellite& satellite = mSatellites.mSatellites[k];
        satellite.mNumber = _Int16(message, kFirstEntry + 3 * k);
        // Signed: azimuths run from -pi to pi, elevations from -pi/2 to pi/2.
        satellite.mAzimuth = _Int16(message, kFirstEntry + 3 * k + 1) * kBinarySmallAngle;
        satellite.mElevation = _Int16(message, kFirstEntry + 3 * k + 2) * kBinarySmallAngle;
    }
}

void tGpsServer::_OnDifferentialStatus(const tReceiverMessage& message) {
    mCorrectionsInUse = (message.Word(kCorrectionStatus) & 1) != 0;
    mStationId = _Int16(message, kStationIdWord);
    mCorrectionAge = _Int16(message, kCorrectionAgeWord);
    PublishStatus();
}

#include "gps/server/GpsServer.h"

#include <cmath>
#include <numbers>

#include "base/numeric/Random.h"
#include "base/servers/TestsServer.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/navigation/NavigationLinksMessages.h"
#include "gps/receiver/ReceiverOutput.h"
#include "gps/serial/SerialPortSettings.h"
#include "gps/server/GpsMessages.h"
#include "host/HostClock.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/GpsServices.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerLocatedMessage.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/KernelLock.h"
#include "storage/fat/FatClock.h"

namespace {

constexpr double kFeetPerMetre = 3.2808398950131235;
constexpr double kSmallestError = 0.001;  // metres
// The course smoothing is primed with this speed when DataStorage is located: above the hold
// speed, so the stored course stands for 20 s.
constexpr double kPrimingSpeed = 10.1;

tRefPtr<tMailbox> gMailbox;

void _Handle(tRefPtr<tMessage>* message) {
    if (*message) GpsServer().Dispatch(**message);
}

// The kernel's view of the GPS server: the tick advances its clock, a saved time zone reloads.
class tGpsServerServices : public tGpsServices {
public:
    void AdvanceClock(int32_t elapsedMs) override { GpsServer().AdvanceClock(elapsedMs); }
    int32_t MillisecondsToNextSecond() override { return GpsServer().MillisecondsToNextSecond(); }
    void ReloadTimeZone() override { GpsServer().ReloadTimeZone(); }
};

// Posts one notice per subscriber; a failed post drops that subscriber's notice.
template <class Make>
void _Notify(const tSubscriberList& list, const Make& make) {
    for (int16_t i = 0; i < list.Count(); ++i) {
        const tSubscriber* subscriber = list.At(i);
        tRefPtr<tMessage> message = make(static_cast<uint16_t>(subscriber->mKey));
        if (message) tMailbox::Post(&subscriber->mMailbox, &message, kPostTimeout);
    }
}

bool _Reached(uint32_t now, uint32_t tick) { return static_cast<int32_t>(now - tick) >= 0; }

// Farther apart than a receiver moves between two fixes (the ground distance at the latitude).
bool _Jump(const tMercatorPoint& to, const tMercatorPoint& from, double latitude) {
    const double dN = static_cast<double>(int64_t{to.mY} - from.mY);
    const double dE = static_cast<double>(tMercatorPoint::WrapDeltaX(int64_t{to.mX} - from.mX));
    const double scale = std::cos(latitude);
    return scale * scale * (dN * dN + dE * dE) > tGpsServer::kJumpLimitSquared;
}

}  // namespace

tGpsServer& GpsServer() {
    static tGpsServer server;
    return server;
}

void GpsEntry(tStacklessServerRecord* record) {
    tMailboxAddress own;
    OpenStacklessServer(record, kGpsId, &_Handle, &gMailbox, &own);
    GpsServer().Start(own);
    static tGpsServerServices services;
    RegisterGpsServices(&services);
}

tGpsServer::tGpsServer() : tGpsServer(HostMilliseconds, HostLocalTime(HostUnixSeconds())) {}

tGpsServer::tGpsServer(tMilliseconds now, const tHostLocalTime& start)
    : mNow(now), mClock(start), mBeaconValidUntil(now()) {}

void tGpsServer::Start(const tMailboxAddress& own) {
    {
        tKernelLock lock;
        mAddress = own;
    }
    tMutexLock lock(mMutex);
    LookupServer(kDataStorageId, &own);
    mCourse.Clear();
    mPinning = ReadGpsFlag(kPositionPinningRecord, false);
    gRandom.Seed(mClock.Seconds());
    // Card files written without a time of their own carry the unit's time.
    FatSetUnitTime(mClock.LocalSeconds());
}

void tGpsServer::Dispatch(const tMessage& message) {
    if (message.mFamily == kComponentServerId) {
        if (message.mId != tServerLocatedMessage::kId) return;
        if (static_cast<const tServerLocatedMessage&>(message).mServerId == kDataStorageId)
            _OnDataStorageLocated();
        return;
    }
    if (message.mFamily != kGpsId) return;
    switch (message.mId) {
        case tGpsBinaryMessage::kId: {
            tMutexLock lock(mMutex);
            _OnBinaryMessage(static_cast<const tGpsBinaryMessage&>(message).mReceiver);
            return;
        }
        case tGpsSecondMessage::kId:
            _OnSecond(static_cast<const tGpsSecondMessage&>(message).mSeconds);
            return;
        case tBeaconStatusMessage::kId: {
            const auto& beacon = static_cast<const tBeaconStatusMessage&>(message);
            _OnBeaconStatus(beacon.mStrength, beacon.mSnr, beacon.mBitRate, beacon.mFrequency);
            return;
        }
        case tGpsSentenceMessage::kId: {
            const auto& line = static_cast<const tGpsSentenceMessage&>(message);
            _OnSentence(line.mSentence, line.mPort);
            return;
        }
        default:
            // 22 and 25 are accepted and ignored; every other id, requests included, is dropped.
            return;
    }
}

// ---- Clock --------------------------------------------------------------------------------------

void tGpsServer::AdvanceClock(int32_t milliseconds) {
    int32_t seconds = 0;
    if (!mClock.Advance(milliseconds, &seconds)) return;
    tMailboxAddress address;
    {
        tKernelLock lock;
        address = mAddress;
    }
    if (address.mSlot < 0) return;
    tRefPtr<tMessage> tick = MakeRef<tGpsSecondMessage>(seconds);
    if (tick) tMailbox::Post(&address, &tick, kPostTimeout);
}

int32_t tGpsServer::GetUtcOffset() {
    tMutexLock lock(mMutex);
    return mClock.UtcOffset();
}

int32_t tGpsServer::GetLocalTimeSeconds() {
    tMutexLock lock(mMutex);
    return mClock.LocalSeconds();
}

int32_t tGpsServer::GetDaylightOffset() {
    tMutexLock lock(mMutex);
    return mClock.DaylightOffset();
}

int32_t tGpsServer::GetLocalDate(tDateTime* out) {
    tMutexLock lock(mMutex);
    *out = mClock.Local();
    return 0;
}

int32_t tGpsServer::UtcSeconds() { return mClock.Seconds(); }

int32_t tGpsServer::MillisecondsToNextSecond() { return mClock.MillisecondsToNextSecond(); }

void tGpsServer::SetDateTime(const tDateTime& local) {
    tMutexLock lock(mMutex);
    mClock.SetDateTime(local);
}

bool tGpsServer::IsDateTimeSetByUser() {
    tMutexLock lock(mMutex);
    return mClock.IsDateTimeSetByUser();
}

void tGpsServer::ReloadTimeZone() {
    tMutexLock lock(mMutex);
    mClock.ReloadTimeZone();
}

void tGpsServer::DisciplineClock(const tDateTime& utc, bool valid, bool noStep) {
    mClock.Discipline(utc, valid, noStep);
}

int32_t tGpsServer::EpochTime(const tDateTime& utc) {
    return tUnitClock::IsReceiverTime(utc) ? utc.ToSeconds() : tGpsFix::kNoTime;
}

// ---- The one-second tick ------------------------------------------------------------------------

void tGpsServer::_OnSecond(int32_t seconds) {
    tMutexLock lock(mMutex);
    mClock.Tick(seconds);
    const tDateTime utc(seconds);
    const tDateTime local = mClock.Local();
    FatSetUnitTime(local.ToSeconds());
    _Notify(mTimeSubscribers, [&](uint16_t key) -> tRefPtr<tMessage> {
        return MakeRef<tGpsTimeMessage>(key, utc, local);
    });

    // Only receiver data rearm the time-out, so a silent receiver repeats this every second.
    if (_Reached(Now(), mFixTimeout)) {
        if (mReceiverPresent) {
            mReceiverPresent = false;
            mSatellites.mInView = 0;
            for (tGpsChannel& channel : mSatellites.mChannels) channel = tGpsChannel{};
            mSatellites.mUsedCount = tGpsSatelliteData::kCountedByChannels;
            PublishSatellites();
        }
        mFix.mPresent = 0;
        mFix.mTime = tGpsFix::kNoTime;
        if (!mSimulator.mOn && mPositionInitialised) {
            mFix.mValid = mFix.mThreeD = mFix.mDifferential = mFix.mSimulated = 0;
            mFix.mDifferentialKind = 0;
            PublishFix(mFix, 0.0);
        }
    }
    if (mSimulator.mOn) _SimulatorStep();
    _CheckBurnIn();
}

void tGpsServer::_CheckBurnIn() {
    const uint8_t burnIn = TestsServer().BurnInFlag();
    if (burnIn == mBurnIn) return;
    mBurnIn = burnIn;
    _SendPowerOnOccasion();
}

// The power sentence at the first valid fix and at a burn-in change: the default values while
// the burn-in test runs, the stored ones otherwise.
void tGpsServer::_SendPowerOnOccasion() {
    const tGpsPowerSettings defaults;
    SendPowerSentence(mBurnIn ? defaults.mValues : mPower.mValues);
}

// ---- Publishing -----------------------------------------------------------------------------

void tGpsServer::PublishFix(tGpsFix& fix, double errorMetres) {
    if (fix.mPosition.mLatitude == 0.0 && fix.mPosition.mLongitude == 0.0) return;
    const tMercatorPoint point(fix.mPosition);
    fix.mJumped = 0;
    if (mHavePreviousPoint && _Jump(point, mPreviousPoint, fix.mPosition.mLatitude)) {
        if (fix.mValid) mJumpRejected = true;
        fix.mValid = 0;
        // A receiver's rejected position is never shown: the fix stays where it was accepted
        // last, also as the current fix a later epoch without a position keeps.
        if (!fix.mSimulated && mHaveAccepted) fix.mPosition = mAcceptedPosition;
    } else if (fix.mValid && mJumpRejected) {
        // The jump held: the receiver is elsewhere now, and the unit did not travel there.
        mJumpRejected = false;
        fix.mJumped = mHaveAccepted &&
                      _Jump(point, tMercatorPoint(mAcceptedPosition), fix.mPosition.mLatitude);
    }
    if (fix.mValid) {
        mAcceptedPosition = fix.mPosition;
        mHaveAccepted = true;
    }
    if (fix.mValid && !mPowerSentenceSent) {
        mPowerSentenceSent = true;
        _SendPowerOnOccasion();
    }
    // The jump reference is the position the fix gave, also a rejected one: a receiver that
    // stays there is accepted from its next fix on.
    mPreviousPoint = point;
    mHavePreviousPoint = true;
    if (fix.mValid && !fix.mSimulated && errorMetres > kSmallestError)
        mPositionError.AddScaled(static_cast<float>(errorMetres * kFeetPerMetre));
    fix.mPositionError = mPositionError.AverageScaled();
    const tGpsFix published = fix;
    _Notify(mFixSubscribers, [&](uint16_t key) -> tRefPtr<tMessage> {
        return MakeRef<tGpsFixMessage>(key, published);
    });
}

void tGpsServer::PublishSatellites() {
    const tGpsSatelliteData data = mSatellites;
    _Notify(mSatelliteSubscribers, [&](uint16_t key) -> tRefPtr<tMessage> {
        return MakeRef<tGpsSatelliteMessage>(key, data);
    });
}

tGpsStatusValues tGpsServer::_StatusValues() const {
    tGpsStatusValues status;
    if (static_cast<int32_t>(Now() - mBeaconValidUntil) > 0) {
        status.mBeaconState = 1;
    } else if (mCorrectionsInUse) {
        status.mBeaconState = 2;
    } else if (!mSolutionDifferential) {
        status.mBeaconState = 3;
    } else {
        status.mBeaconState = 0;
    }
    status.mBeaconReportSeen = mBeaconSeen;
    status.mCorrectionAge = mCorrectionAge;
    status.mStationId = mStationId;
    status.mBeaconStrength = mBeaconStrength;
    status.mBeaconSnr = mBeaconSnr;
    status.mBeaconBitRate = mBeaconBitRate;
    status.mBeaconFrequency = mBeaconFrequency;
    return status;
}

void tGpsServer::PublishStatus() {
    _Notify(mStatusSubscribers, [&](uint16_t key) -> tRefPtr<tMessage> {
        return MakeRef<tGpsStatusMessage>(key, _StatusValues());
    });
}

void tGpsServer::_OnBeaconStatus(int16_t strength, int16_t snr, int16_t bitRate, float frequency) {
    tMutexLock lock(mMutex);
    mBeaconStrength = strength;
    mBeaconSnr = snr;
    mBeaconBitRate = bitRate;
    mBeaconFrequency = frequency;
    mBeaconSeen = 1;
    mBeaconValidUntil = Now() + kBeaconValidMs;
    PublishStatus();
}

void tGpsServer::_OnDataStorageLocated() {
    tMutexLock lock(mMutex);
    tGpsUserDate userDate;
    if (ReadUserDate(&userDate)) mClock.ApplyUserDate(userDate);
    mClock.ReloadTimeZone();
    tLastPosition last;
    tEventGeneratorClient().LoadLastPosition(&last);
    mCourse.SmoothCourse(kPrimingSpeed, last.course, tMercatorPoint(), true, Now());
}

// ---- Subscribers ------------------------------------------------------------------------------

tSubscriberList& tGpsServer::_List(tNotice notice) {
    switch (notice) {
        case kTimeNotice:
            return mTimeSubscribers;
        case kFixNotice:
            return mFixSubscribers;
        case kSatelliteNotice:
            return mSatelliteSubscribers;
        case kStatusNotice:
        default:
            return mStatusSubscribers;
    }
}

void tGpsServer::Subscribe(tNotice notice, uint16_t key, const tMailboxAddress& mailbox) {
    tMutexLock lock(mMutex);
    _List(notice).Add(key, &mailbox);
}

void tGpsServer::Unsubscribe(tNotice notice, uint16_t key, const tMailboxAddress& mailbox) {
    tMutexLock lock(mMutex);
    _List(notice).Remove(key, &mailbox);
}

int16_t tGpsServer::SubscriberCount(tNotice notice) {
    tMutexLock lock(mMutex);
    return _List(notice).Count();
}

// ---- Receiver state and settings ----------------------------------------------------------

bool tGpsServer::IsReceiverPresent() {
    tMutexLock lock(mMutex);
    return mReceiverPresent;
}

void tGpsServer::SetUseIndoors(bool on) {
    tMutexLock lock(mMutex);
    if (mUseIndoors != on) mUseIndoors = on;
}

bool tGpsServer::GetUseIndoors() {
    tMutexLock lock(mMutex);
    return mUseIndoors;
}

void tGpsServer::SetTrackSmoothing(bool on) {
    tMutexLock lock(mMutex);
    mCourse.SetTrackSmoothing(on);
}

bool tGpsServer::TrackSmoothing() {
    tMutexLock lock(mMutex);
    return mCourse.TrackSmoothing();
}

void tGpsServer::ApplyPowerSettings(const tGpsPowerSettings& settings) {
    tMutexLock lock(mMutex);
    mPower = settings;
    if (!mBurnIn) SendPowerSentence(mPower.mValues);
    mUseIndoors = false;
}

double tGpsServer::SmoothCourse(double speed, double course, const tMercatorPoint& point,
                                bool flag) {
    return mCourse.SmoothCourse(speed, course, point, flag, Now());
}

void tGpsServer::UpdateRates(tGpsFix* fix) {
    const uint32_t now = Now();
    fix->mTurnRate = mRates.TurnRate(fix->mCourse, now);
    fix->mClimbRate = mRates.ClimbRate(fix->mAltitude, now);
}

// ---- Receiver input -------------------------------------------------------------------------

void tGpsServer::OnReceiverEpoch(const tGpsFix* fix, double errorMetres) {
    mReceiverPresent = true;
    mFixTimeout = Now() + kFixTimeoutMs;
    if (mStartCountdown > 0) --mStartCountdown;
    if (fix) {
        mFix = *fix;
        mEpochError = errorMetres;
    } else {
        mFix.mValid = 0;
    }
    mFix.mPresent = 1;
    if (!mSimulator.mOn) PublishFix(mFix, mEpochError);
}

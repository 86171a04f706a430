/*
 * Runs navigation from two sides: GPS fixes arriving through the mailbox, and client calls made
 * directly on the object. Start stores the mailbox address and looks up GPS; the located message
 * then creates the GPS client and subscribes to fixes. Each fix updates the active leg while
 * navigating, may steer the simulator, and is published to the subscribers. The active and
 * steering legs are separate, so the simulator can finish its old leg while the published values
 * already follow the new one.
 */
#include "gps/navigation/NavigationServer.h"

#include "events/navigation/NavigationLinksMessages.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/server/GpsMessages.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerLocatedMessage.h"
#include "kernel/servers/ServerRegistry.h"

namespace {

tRefPtr<tMailbox> gMailbox;

// Runs for each message in the mailbox; a null reference is dropped.
void _Handle(tRefPtr<tMessage>* message) {
    if (*message) NavigationServer().Dispatch(**message);
}

}  // namespace

// Built on first use, so a client call made before NavigationEntry has run still finds a server.
tNavigationServer& NavigationServer() {
    static tNavigationServer server;
    return server;
}

void NavigationEntry(tStacklessServerRecord* record) {
    tMailboxAddress own;
    OpenStacklessServer(record, kNavigationId, &_Handle, &gMailbox, &own);
    NavigationServer().Start(own);
}

tNavigationServer::tNavigationServer() {
    mLeg.Invalidate();
    mSteering.mLeg.Invalidate();
}

void tNavigationServer::Start(const tMailboxAddress& own) {
    {
        // The address must be stored before the lookup, because the located message makes
        // _OnGpsLocated subscribe with it. The lock is released before LookupServer is called.
        tMutexLock lock(mMutex);
        mAddress = own;
    }
    LookupServer(kGpsId, &own);
}

void tNavigationServer::Dispatch(const tMessage& message) {
    // Family and id are both checked before the cast, which relies on them for the message's real
    // type. Other messages are ignored.
    if (message.mFamily == kGpsId && message.mId == tGpsFixMessage::kId) {
        _OnFix(static_cast<const tGpsFixMessage&>(message).mFix);
    } else if (message.mFamily == kComponentServerId && message.mId == tServerLocatedMessage::kId &&
               static_cast<const tServerLocatedMessage&>(message).mServerId == kGpsId) {
        _OnGpsLocated();
    }
}

void tNavigationServer::_OnGpsLocated() {
    tMutexLock lock(mMutex);
    // GPS may be located more than once; dropping the old subscription first avoids a second one
    // under the same key and mailbox.
    if (mGpsClient) mGpsClient->UnsubscribeFix(kFixKey, &mAddress);
    mGpsClient = MakeRef<tGpsClient>();
    if (mGpsClient) mGpsClient->SubscribeFix(kFixKey, &mAddress);
}

void tNavigationServer::_OnFix(const tGpsFix& fix) {
    tMutexLock lock(mMutex);
    mLastFix = fix;
    // Stored even when not navigating, so that a later SetLeg can compute from the latest position
    // without waiting for a fix.
    mLeg.mSpeed = fix.mSpeed;
    mLeg.mCourse = fix.mCourse;
    mLeg.mPosition = fix.mPosition;
    mHaveFix = true;
    if (mNavigating) {
        mLeg.Update();
        _UpdateSteering(fix.mPosition);
    }
    _Publish();
}

void tNavigationServer::SetLeg(const tPosition& start, const tPosition& destination,
                               bool immediate) {
    tMutexLock lock(mMutex);
    mLeg.SetLeg(start, destination);
    mLeg.Update();
    mNavigating = true;
    // The active leg has already changed; only the steering leg waits. A further waiting leg
    // overwrites the one before it, and an immediate leg discards it.
    if (mSteering.mOn && !immediate) {
        mSteering.mPendingStart = start;
        mSteering.mPendingDestination = destination;
        mSteering.mPending = true;
    } else {
        mSteering.mPending = false;
        mSteering.mLeg.SetLeg(start, destination);
    }
    _UpdateSteering(mLeg.mPosition);
    // Before the first fix there is nothing to report, so the leg goes out with that fix.
    if (mHaveFix) _Publish();
}

void tNavigationServer::Stop() {
    tMutexLock lock(mMutex);
    mNavigating = false;
    // Takes mMutex again in the same task, so the mutex has to be re-entrant. Nothing is published
    // here; the next fix carries the cleared navigating flag.
    SetSimulatorSteering(false);
}

void tNavigationServer::SetSimulatorSteering(bool on) {
    tMutexLock lock(mMutex);
    mSteering.mOn = on;
    if (!mSteering.mPending) return;
    mSteering.mLeg.SetLeg(mSteering.mPendingStart, mSteering.mPendingDestination);
    mSteering.mPending = false;
}

void tNavigationServer::Subscribe(uint16_t key, const tMailboxAddress& mailbox) {
    tMutexLock lock(mMutex);
    mSubscribers.Add(key, &mailbox);
}

void tNavigationServer::Unsubscribe(uint16_t key, const tMailboxAddress& mailbox) {
    tMutexLock lock(mMutex);
    mSubscribers.Remove(key, &mailbox);
}

void tNavigationServer::MarkFixLost() {
    tMutexLock lock(mMutex);
    // Position, speed and the rest stay as they were. The next fix replaces the whole record,
    // flags included.
    mLastFix.mValid = mLastFix.mThreeD = mLastFix.mDifferential = 0;
}

// The steering leg follows the position; once its destination is passed a waiting leg takes
// over, and while none waits the simulator is steered to the destination on every fix.
void tNavigationServer::_UpdateSteering(const tPosition& position) {
    if (!mSteering.mOn) return;
    tNavLeg& leg = mSteering.mLeg;
    leg.mPosition = position;
    leg.UpdatePosition();
    leg.ComputeDistance();
    leg.ComputeBearing();
    leg.ComputeReverseBearing();
    leg.ComputeAlongTrack();
    // A negative along-track distance means the destination is behind. With no leg waiting, the
    // simulator keeps the course it was last given.
    if (leg.mAlongTrack < 0) {
        if (!mSteering.mPending) return;
        leg.SetLeg(mSteering.mPendingStart, mSteering.mPendingDestination);
        leg.UpdatePosition();
        // The bearing is recomputed for the new leg, since it becomes the simulator's course
        // below.
        leg.ComputeBearing();
        mSteering.mPending = false;
    }
    if (mSteering.mPending || !mGpsClient) return;
    tGpsSimulatorSettings settings;
    // The settings are read first and written back whole, so that only the course changes. Both
    // calls run under this object's lock, in keeping with the lock order.
    mGpsClient->GetSimulatorSettings(&settings);
    settings.mCourse = leg.mBearing;
    mGpsClient->SetSimulatorSettings(settings);
}

// Call with mMutex held. Leg values are copied even when not navigating and are then left over
// from the last leg, so readers need mNavigating to interpret them.
tNavigationValues tNavigationServer::_Values() const {
    tNavigationValues v;
    const tGpsFix& f = mLastFix;
    v.mPresent = f.mPresent;
    v.mValid = f.mValid;
    v.mThreeD = f.mThreeD;
    v.mDifferential = f.mDifferential;
    v.mSimulated = f.mSimulated;
    v.mSixthFlag = f.mSixthFlag;
    v.mDifferentialKind = f.mDifferentialKind;
    v.mPosition = f.mPosition;
    v.mAltitude = f.mAltitude;
    v.mSpeed = f.mSpeed;
    v.mVerticalSpeed = f.mClimbRate;
    v.mCourse = f.mCourse;
    v.mPositionError = f.mPositionError;
    v.mNavigating = mNavigating ? 1 : 0;
    v.mDistance = mLeg.mDistance;
    // The navigation monitor's previous update, read without its lock.
    v.mDistanceToRouteEnd = NavigationMonitor().mDistanceToRouteEnd.load(std::memory_order_relaxed);
    v.mBearingTo = mLeg.mBearing;
    v.mBearingFrom = mLeg.mReverseBearing;
    v.mDesiredTrack = mLeg.mDesiredTrack;
    v.mCrossTrack = mLeg.mCrossTrack;
    v.mAlongTrack = mLeg.mAlongTrack;
    v.mVelocityMadeGood = mLeg.mVelocityMadeGood;
    v.mTimeToGo = mLeg.mTimeToGo;
    v.mRateOfTurn = f.mTurnRate;
    v.mJumped = f.mJumped;
    v.mFixTime = f.mTime;
    return v;
}

void tNavigationServer::_Publish() {
    // Built once, so all subscribers get the same values; each still needs its own message,
    // because the key differs. A subscriber whose message cannot be created is skipped and the
    // loop goes on.
    const tNavigationValues values = _Values();
    for (int16_t i = 0; i < mSubscribers.Count(); ++i) {
        const tSubscriber* subscriber = mSubscribers.At(i);
        tRefPtr<tMessage> message = MakeRef<tNavigationMessage>(
            static_cast<uint16_t>(subscriber->mKey), values, mLeg.mStart, mLeg.mDestination);
        if (message) tMailbox::Post(&subscriber->mMailbox, &message, kPostTimeout);
    }
}

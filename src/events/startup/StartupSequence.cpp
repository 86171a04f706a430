#include "events/startup/StartupSequence.h"

#include "kernel/servers/ServerIds.h"

namespace {

// Leaves the object mutex for a step that may wait for other servers.
class _Outside {
public:
    explicit _Outside(tKernelMutex& mutex) : mMutex(mutex) { mMutex.Unlock(); }
    ~_Outside() { mMutex.Lock(); }
    _Outside(const _Outside&) = delete;
    _Outside& operator=(const _Outside&) = delete;

private:
    tKernelMutex& mMutex;
};

}  // namespace

void tStartupSequence::Startup(int32_t serverId) {
    tMutexLock lock(mMutex);
    switch (serverId) {
        case kAudioId:
            mAudioLocated = 1;
            break;
        case kDatabaseId:
            mSteps.RaiseDisclaimer();
            break;
        case kDataSearchId:
            mSteps.SetBrokerReplyAddress();
            mSearchRefreshPending = 1;
            mDataSearchLocated = 1;
            mSteps.SetDataSearchLocated();
            break;
        case kDataStorageId:
            mSteps.PrepareNavigationStart();
            mSteps.ReadDistanceTotalAndSymbol();
            {
                _Outside outside(mMutex);
                LoadAndApplySettings();
            }
            mSettingsReady = 1;
            mSteps.SetSettingsReady();
            break;
        case kFlashId:
            mSteps.ConnectStorageNotices();
            break;
        case kGpsId:
            mGpsLocated = 1;
            break;
        case kGraphicsId:
            mGraphicsLocated = 1;
            mSteps.CreateStatusScreen();
            break;
        case kNavigationId:
            mNavigationLocated = 1;
            break;
        case kSerialServerId:
            mSerialLocated = 1;
            break;
        case kEventGeneratorId:
            mSelfLocated = 1;
            break;
        default:
            break;
    }
    _RunDeferredSteps();
}

void tStartupSequence::_RunDeferredSteps() {
    if (mAudioLocated && mSettingsReady) {
        mAudioLocated = 0;
        mSteps.PlayStartSequence();
    }
    if (mSelfLocated && mSettingsReady) {
        mSelfLocated = 0;
        mSteps.LoadNavigationSettings();
    }
    if (mSerialLocated && mSettingsReady) {
        mSerialLocated = 0;
        _Outside outside(mMutex);
        mSteps.ApplySerialSettings();
    }
    if (mGpsLocated && mNavigationLocated && mSettingsReady && mDataSearchLocated) {
        mGpsLocated = 0;
        mNavigationLocated = 0;
        mSteps.StartNavigation();
        _Outside outside(mMutex);
        if (mSteps.LoadDemoMode()) mSteps.RunDemoMode();
    }
    if (mSearchRefreshPending && mSettingsReady) {
        mSearchRefreshPending = 0;
        _Outside outside(mMutex);
        mSteps.RefreshNavigationDisplays();
    }
}

void tStartupSequence::LoadAndApplySettings() {
    {
        tMutexLock lock(mMutex);
        mSteps.LoadNavigationSettings();
        mSteps.ApplyAudioSettings();
    }
    mSteps.ApplyGpsSettings();
    mSteps.ResetMapViews();
    mSteps.ApplySerialSettings();
    mSteps.DeleteFlaggedUnusedWaypoints();
    mSteps.LoadTrailSettings();
    mSteps.RefreshNavigationDisplays();
}

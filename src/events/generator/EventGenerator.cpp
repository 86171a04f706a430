#include "events/generator/EventGenerator.h"

#include <cmath>

#include "base/text/TextCatalogue.h"
#include "base/time/DstRule.h"
#include "events/alarms/AlarmTable.h"
#include "events/alarms/EventsLinks.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventGeneratorHooks.h"
#include "events/generator/EventGeneratorMessages.h"
#include "kernel/messages/MailboxEndpoint.h"
#include "kernel/servers/ServerLocatedMessage.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/KernelLock.h"
#include "storage/flash/StorageNotices.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

constexpr tTextArray kExternalPowerRemoved =
    TranslatedText("External power removed. Running on internal batteries.");

// The servers the task waits for, in the order it asks for them.
constexpr int32_t kLookedUpServers[] = {
    kDataStorageId, kAudioId,        kEventGeneratorId, kGraphicsId, kDatabaseId,
    kDataSearchId,  kSerialServerId, kNavigationId,     kFlashId,    kGpsId, kGroupManagerId};

// Blink phases: phase 0 lasts 5 ticks, phase 1 lasts 9.
constexpr int32_t kBlinkOffCountdown = 4;
constexpr int32_t kBlinkOnCountdown = 8;
constexpr int32_t kStorageCheckCountdown = 100;
constexpr int32_t kSupplyCheckCountdown = 20;
constexpr int32_t kElevenTickCountdown = 10;
constexpr int32_t kLoadCountdown = 5;
constexpr int32_t kTicksPerSecond = 10;
// The low-supply time after which the distance total is saved.
constexpr int32_t kSupplyCheckMs = 2000;
constexpr int32_t kOdometerSaveMs = 60000;
constexpr double kDegreesPerRadian = 57.29577951308232;
// NMEA output fixes per sentence batch by baud index; index 7 stands for no NMEA output.
constexpr int16_t kNmeaDividers[] = {8, 4, 2, 1, 1, 1, 1, 1};
constexpr int32_t kNoNmeaBaudIndex = 7;

enum : int32_t {
    kLowLoadEvent = 39,
    kBlinkEvent = 1,
    kStorageChangeEvent = 26,
    kStorageNoticeEvent = 27,
};
constexpr tWindowKey kIconNoticeWindow{1, 20};

tString _Text(const tTextArray& texts) {
    int32_t language = EventsLinks().GetLanguage();
    if (language < 0 || language >= kLanguageCount) language = 0;
    return tString(texts[language]);
}

}  // namespace

tEventGenerator& EventGenerator() {
    static tEventGenerator generator;
    return generator;
}

void tEventGenerator::SetMailboxAddress(const tMailboxAddress& address) {
    tMutexLock lock(mMutex);
    tKernelLock kernel;
    mAddress = address;
}

tMailboxAddress tEventGenerator::MailboxAddress() const {
    tKernelLock kernel;
    return mAddress;
}

void tEventGenerator::LookupServers() {
    tMutexLock lock(mMutex);
    const tMailboxAddress own = MailboxAddress();
    for (int32_t id : kLookedUpServers) LookupServer(id, &own);
    ForEachEventGeneratorHooks([&](tEventGeneratorHooks& hooks) { hooks.OwnAddressSet(own); });
}

void tEventGenerator::PostTick() {
    const tMailboxAddress address = MailboxAddress();
    if (address.mSlot < 0) return;
    // A busy task loses ticks rather than queueing more than 100 of them.
    if (tMailbox::MessageCount(&address) >= kMaxQueuedTicks) return;
    tRefPtr<tMessage> tick = MakeRef<tMessage>(kEventGeneratorId, kTickMessage);
    if (tick) tMailbox::Post(&address, &tick, kPostTimeout);
}

void tEventGenerator::Dispatch(const tMessage& message) {
    const int16_t id = message.mId;
    switch (message.mFamily) {
        case kEventGeneratorId:
            switch (id) {
                case kOneShotExpiredMessage:
                    OnEventZeroTimer(
                        static_cast<uint16_t>(static_cast<const tTimerMessage&>(message).mTimerId));
                    return;
                case kTickMessage:
                    OnTick();
                    return;
                case kStartPeriodicMessage:
                case kStopPeriodicMessage: {
                    const auto& request = static_cast<const tPeriodicTimerMessage&>(message);
                    if (id == kStartPeriodicMessage)
                        StartPeriodicTimer(request.mPeriod, request.mOwner);
                    else
                        StopPeriodicTimer(request.mPeriod, request.mOwner);
                    return;
                }
                case kStartOneShotMessage:
                case kCancelOneShotMessage: {
                    const auto& request = static_cast<const tOneShotRequestMessage&>(message);
                    if (id == kStartOneShotMessage)
                        StartOneShotTimer(static_cast<uint32_t>(request.mDelay), request.mTimerId,
                                          request.mOwner);
                    else
                        CancelOneShotTimer(request.mTimerId, request.mOwner);
                    return;
                }
                case kStartRouteMessage:
                    ForEachEventGeneratorHooks(
                        [&](tEventGeneratorHooks& hooks) { hooks.StartRouteNavigation(message); });
                    return;
                case kPostEventMessage:
                    PostEvent(static_cast<const tPostEventMessage&>(message).mEvent);
                    return;
                case kDemoModeMessage: {
                    const bool on = static_cast<const tDemoModeMessage&>(message).mOn != 0;
                    ForEachEventGeneratorHooks(
                        [&](tEventGeneratorHooks& hooks) { hooks.DemoModeMessage(on); });
                    return;
                }
                default:
                    return;
            }
        case kComponentServerId: {
            if (id != tServerLocatedMessage::kId) return;
            const auto& located = static_cast<const tServerLocatedMessage&>(message);
            if (located.mServerId == kDataSearchId) SetDataSearchLocated(true);
            ForEachEventGeneratorHooks([&](tEventGeneratorHooks& hooks) {
                hooks.ServerLocated(located.mServerId, located.mMailbox);
            });
            return;
        }
        case kDataSearchId:
            ForEachEventGeneratorHooks(
                [&](tEventGeneratorHooks& hooks) { hooks.DataSearchReply(message); });
            return;
        case kFlashId:
            if (id == tStorageDeviceNotice::kId) {
                ForEachEventGeneratorHooks(
                    [&](tEventGeneratorHooks& hooks) { hooks.StorageDeviceNotice(message); });
            } else if (id == tStorageDeviceChangeNotice::kId) {
                const auto& notice = static_cast<const tStorageDeviceChangeNotice&>(message);
                OnStorageNotice22(notice.mKey, notice.mSlot);
                ForEachEventGeneratorHooks([&](tEventGeneratorHooks& hooks) {
                    hooks.StorageNotice22(notice.mKey, notice.mSlot);
                });
            } else if (id == tStorageStatusNotice::kId) {
                OnStorageStatusNotice();
            } else if (id == tStorageNotice29Message::kId) {
                const auto& notice = static_cast<const tStorageNotice29Message&>(message);
                ForEachEventGeneratorHooks(
                    [&](tEventGeneratorHooks& hooks) { hooks.StorageNotice29(message); });
                OnStorageNotice29(notice.mValues[0], notice.mValues[1], notice.mValues[2]);
            }
            return;
        case kGpsId:
            ForEachEventGeneratorHooks([&](tEventGeneratorHooks& hooks) {
                if (id == 1) hooks.GpsTime(message);
                if (id == 3) hooks.GpsSatellites(message);
                if (id == 4) hooks.GpsStatus(message);
            });
            return;
        case kNavigationId:
            if (id != 0) return;
            ForEachEventGeneratorHooks(
                [&](tEventGeneratorHooks& hooks) { hooks.NavigationUpdate(message); });
            return;
        case kPlotterId:
            if (id < 6 || id > 8) return;
            ForEachEventGeneratorHooks(
                [&](tEventGeneratorHooks& hooks) { hooks.PlotterReply(message); });
            return;
        case kSunMoonId:
            if (id != 0 && id != 1) return;
            ForEachEventGeneratorHooks(
                [&](tEventGeneratorHooks& hooks) { hooks.SunMoonReply(message); });
            return;
        default:
            return;
    }
}

void tEventGenerator::OnTick() {
    bool lowLoad = false;
    {
        tMutexLock lock(mMutex);
        ForEachEventGeneratorHooks([](tEventGeneratorHooks& hooks) { hooks.PcLinkTick(); });
        ++mTickCount;
        ScanTimers();
        if (mBlinkCountdown-- == 0) _ToggleBlink();
        if (mStorageCountdown-- == 0) {
            _CheckStorageSpace();
            mStorageCountdown = kStorageCheckCountdown;
        }
        if (mSupplyCountdown-- == 0) {
            if (mDataSearchLocated) _CheckSupply();
            mSupplyCountdown = kSupplyCheckCountdown;
        }
        _CheckShutDown();
        ForEachEventGeneratorHooks(
            [](tEventGeneratorHooks& hooks) { hooks.NavigationMonitorStep(); });
        _StepCompass();
        if (mElevenTickCountdown-- == 0) {
            ++mElevenTickCounter;
            mElevenTickCountdown = kElevenTickCountdown;
        }
        lowLoad = _StepLoadMeasure();
        if (mSecondCountdown-- == 0) {
            _StepSecond();
            mSecondCountdown = kTicksPerSecond - 1;
        }
    }
    if (lowLoad) PostEvent(kLowLoadEvent);
}

void tEventGenerator::PaceNmeaOutput() {
    tNmeaPortSettings settings;
    bool known = false;
    ForEachEventGeneratorHooks([&](tEventGeneratorHooks& hooks) {
        if (!known) known = hooks.ReadNmeaPortSettings(&settings);
    });
    int32_t index = known && settings.nmeaOutput ? settings.baudIndex : kNoNmeaBaudIndex;
    if (known && settings.secondRateOn && settings.secondBaudIndex < index)
        index = settings.secondBaudIndex;
    // A stored baud index outside the table counts as no NMEA output.
    if (index < 0 || index > kNoNmeaBaudIndex) index = kNoNmeaBaudIndex;
    if (mNmeaCounter < kNmeaDividers[index] - 1) {
        ++mNmeaCounter;
        return;
    }
    mNmeaCounter = 0;
    ForEachEventGeneratorHooks(
        [&](tEventGeneratorHooks& hooks) { hooks.SendNmeaOutput(settings.sentenceFlags); });
}

void tEventGenerator::OnStorageNotice22(int16_t /*key*/, int16_t /*value*/) {
    tMutexLock lock(mMutex);
    tGroupManagerClient groupManager;
    groupManager.PostRefreshDisplay();
    groupManager.PostCloseWindow(kIconNoticeWindow);
    mEnvironment.raiseAlarm(kAlarmDeviceOut, tString());
}

void tEventGenerator::OnStorageStatusNotice() {
    tGroupManagerClient().PostRefreshDisplay();
    PostEvent(kStorageChangeEvent);
}

void tEventGenerator::OnStorageNotice29(int32_t first, int32_t second, int32_t third) {
    {
        tMutexLock lock(mMutex);
        mStorageNotice29[0] = first;
        mStorageNotice29[1] = second;
        mStorageNotice29[2] = third;
    }
    PostEvent(kStorageNoticeEvent);
}

int32_t tEventGenerator::StorageNotice29Value(int32_t index) {
    tMutexLock lock(mMutex);
    return index >= 0 && index < 3 ? mStorageNotice29[index] : 0;
}

void tEventGenerator::_ToggleBlink() {
    if (mBlinkPhase) {
        mBlinkPhase = 0;
        mBlinkCountdown = kBlinkOffCountdown;
    } else {
        mBlinkPhase = 1;
        mBlinkCountdown = kBlinkOnCountdown;
    }
    // Windows run their event operations without the object mutex.
    mMutex.Unlock();
    PostEvent(kBlinkEvent);
    mMutex.Lock();
}

void tEventGenerator::_CheckStorageSpace() {
    if (mEnvironment.isStoreFull()) {
        if (mStorageFull) return;
        mStorageFull = 1;
        mEnvironment.raiseAlarm(kAlarmStorageLow, tString());
    } else {
        mStorageFull = 0;
    }
}

void tEventGenerator::_CheckSupply() {
    tSupplyState supply;
    mEnvironment.readSupply(&supply);
    mSupplyLevel = supply.level;

    if (supply.lowSupply) {
        mOdometerAccumulator += kSupplyCheckMs;
        if (mOdometerAccumulator > kOdometerSaveMs) {
            tEventGeneratorClient().SaveOdometer({mDistanceTotal, mOperatingSeconds});
            mOdometerAccumulator = 0;
            // The supply may fail at any moment: what the store holds only in memory goes to
            // the file, as at a switch-off.
            mEnvironment.saveAll();
        }
    }
    if (supply.noBatteries != mNoBatteriesSeen) {
        mNoBatteriesSeen = supply.noBatteries;
        if (mNoBatteriesSeen) {
            mLowSupplyShown = 1;
            mEnvironment.raiseAlarm(kAlarmNoBatteries, tString());
        }
    }
    if (supply.lowSupply != mLowSupplyShown) {
        mLowSupplyShown = supply.lowSupply;
        if (mLowSupplyShown) {
            mEnvironment.raiseAlarm(kAlarmLowBattery, tString());
        } else {
            mEnvironment.clearAlarm(kAlarmLowBattery);
            mEnvironment.clearAlarm(kAlarmNoBatteries);
        }
    }
    if (supply.externalPower != mExternalPowerPresent) {
        mExternalPowerPresent = supply.externalPower;
        if (mExternalPowerPresent)
            mEnvironment.clearAlarm(kAlarmSupply);
        else
            mEnvironment.raiseAlarm(kAlarmSupply, _Text(kExternalPowerRemoved));
    }
}

void tEventGenerator::_CheckShutDown() {
    tSupplyState supply;
    mEnvironment.readSupply(&supply);
    if (!supply.shutDownImminent) return;
    const uint32_t now = mEnvironment.milliseconds();
    if (mShutDownDeadline == 0) {
        mShutDownDeadline = now + kShutDownDelayMs;
        mEnvironment.raiseAlarm(kAlarmShutDown, tString());
    } else if (static_cast<int32_t>(now - mShutDownDeadline) > 0) {
        mEnvironment.postPowerOff();
    }
}

void tEventGenerator::_StepCompass() {
    if (!mEnvironment.hasSensors()) return;
    if (mCompassCountdown-- != 0) return;
    double heading = 0.0;
    bool known = false;
    ForEachEventGeneratorHooks([&](tEventGeneratorHooks& hooks) {
        if (!known) known = hooks.CurrentHeading(&heading);
    });
    if (known && std::isfinite(heading))
        mSensors.compassHeading = static_cast<int16_t>(std::lround(heading * kDegreesPerRadian));
    mCompassCountdown = mSensors.compassRefreshMs / kTickMs;
}

bool tEventGenerator::_StepLoadMeasure() {
    if (mLoadCountdown-- > 1) return false;
    mLoadCountdown = kLoadCountdown;
    if (mEnvironment.takeIdleRan()) {
        if (mLoadMeasure > 0) mLoadMeasure -= 3;
    } else if (mLoadMeasure < kMaxLoad) {
        ++mLoadMeasure;
    }
    mLoadAboveThreshold = mLoadMeasure >= kLoadThreshold ? 1 : 0;
    return !mLoadAboveThreshold;
}

// --- Shared state ---

uint8_t tEventGenerator::BlinkPhase() {
    tMutexLock lock(mMutex);
    return mBlinkPhase;
}

uint32_t tEventGenerator::TickCount() {
    tMutexLock lock(mMutex);
    return mTickCount;
}

int32_t tEventGenerator::ElevenTickCounter() {
    tMutexLock lock(mMutex);
    return mElevenTickCounter;
}

int32_t tEventGenerator::LoadMeasure() {
    tMutexLock lock(mMutex);
    return mLoadMeasure;
}

int32_t tEventGenerator::BatteryLevel(int32_t index) {
    tMutexLock lock(mMutex);
    return index == 0 || index == 1 ? mBatteryLevels[index] : 5;
}

void tEventGenerator::SetAudioOptions(const tAudioSettings& options) {
    tKernelLock kernel;
    mAudioOptions = options;
}

tAudioSettings tEventGenerator::AudioOptions() const {
    tKernelLock kernel;
    return mAudioOptions;
}

bool tEventGenerator::DemoMode() const {
    tKernelLock kernel;
    return mDemoMode != 0;
}

void tEventGenerator::SetDemoModeFlag(bool on) {
    tKernelLock kernel;
    mDemoMode = on ? 1 : 0;
}

void tEventGenerator::SetSettingsReady(bool ready) {
    tMutexLock lock(mMutex);
    mSettingsReady = ready ? 1 : 0;
}

void tEventGenerator::SetDataSearchLocated(bool located) {
    tMutexLock lock(mMutex);
    mDataSearchLocated = located ? 1 : 0;
}

bool tEventGenerator::DataSearchLocated() {
    tMutexLock lock(mMutex);
    return mDataSearchLocated != 0;
}

void tEventGenerator::SetEnvironment(const tEventGeneratorEnvironment& environment) {
    tMutexLock lock(mMutex);
    mEnvironment = environment;
}

void tEventGenerator::ApplyOdometer(const tOdometer& odometer) {
    // Start-up hands over the stored record; the later saves write back what the object holds.
    tMutexLock lock(mMutex);
    mDistanceTotal = odometer.distanceTotal;
    mOperatingSeconds = odometer.counter;
}

void tEventGenerator::ApplyDefaultSymbol(int32_t symbol) {
    tMutexLock lock(mMutex);
    mDefaultSymbol = symbol;
}

int32_t tEventGenerator::DefaultSymbol() {
    tMutexLock lock(mMutex);
    return mDefaultSymbol;
}

double tEventGenerator::DistanceTotal() {
    tMutexLock lock(mMutex);
    return mDistanceTotal;
}

void tEventGenerator::SetDistanceTotal(double total) {
    tMutexLock lock(mMutex);
    mDistanceTotal = total;
}

// --- The task ---

void ServeEventGenerator(tEventGenerator& generator, tMailbox& mailbox, int32_t count) {
    for (int32_t served = 0; count < 0 || served < count;) {
        if (mailbox.Wait(tMailbox::kNoTimeout) != kMailboxOk) continue;
        tRefPtr<tMessage> message;
        if (mailbox.Get(&message) != kMailboxOk) continue;
        ++served;
        if (message) generator.Dispatch(*message);
    }
}

void EventGeneratorTask(int32_t /*argument*/) {
    RegisterEventGeneratorWindowLink();
    tMailboxEndpoint endpoint;
    tEventGenerator& generator = EventGenerator();
    generator.SetMailboxAddress(endpoint.mAddress);
    generator.LookupServers();
    const tServerInfo info{1, 0};
    RegisterServer(kEventGeneratorId, kServerPriority, &endpoint.mAddress, &info);
    ServeEventGenerator(generator, endpoint.mMailbox, -1);
}

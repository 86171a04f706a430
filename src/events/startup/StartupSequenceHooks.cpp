#include "events/startup/StartupSequenceHooks.h"

#include "base/text/Languages.h"
#include "events/alarms/Alarms.h"
#include "events/alarms/EventsLinks.h"
#include "events/audio/AudioClient.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/pclink/GpsSerialLinks.h"
#include "events/requests/MapPlotterLinks.h"
#include "events/startup/StartupSequenceNavigation.h"
#include "events/startup/StartupSequenceWindowLinks.h"
#include "storage/flash/StorageNotices.h"
#include "storage/store/DataStorageClient.h"

namespace {

constexpr int32_t kDisclaimerAlarm = 32;
// Raised in English whatever the language setting.
constexpr tTextArray kDisclaimer = NeutralText(
    "Do not rely on this product as your primary source of navigation. The operator is "
    "responsible for using official government charts and prudent methods for safe navigation.");

constexpr int32_t kUpdateScreenMode = 5;
constexpr int32_t kMapWindows = 5;

void _PostEvent(int32_t event) { EventGenerator().PostEvent(event); }

}  // namespace

tStartupSequenceHooks::tStartupSequenceHooks()
    : mStartup(EventGenerator().Mutex(), *this),
      mPcLink(tPcLinkPort::Host(), *this),
      mBroker(_PostEvent),
      mPlot(_PostEvent),
      mSunMoon(_PostEvent),
      mNotices(mStorageLinks) {}

// ---- EventGenerator hooks ----

void tStartupSequenceHooks::PcLinkTick() {
    mPcLink.OnTick();
    mSunMoon.OnTick();
}

void tStartupSequenceHooks::OwnAddressSet(const tMailboxAddress& address) {
    mAddress = address;
    mPlot.SetMailboxAddress(address);
    mSunMoon.SetMailboxAddress(address);
}

void tStartupSequenceHooks::ServerLocated(int32_t serverId, const tMailboxAddress&) {
    if (serverId == kGroupManagerId) StartupSequenceWindowLinks().GroupManagerLocated();
    mStartup.Startup(serverId);
}

void tStartupSequenceHooks::DataSearchReply(const tMessage& message) {
    if (const auto* reply = dynamic_cast<const tDataSearchReply*>(&message))
        mBroker.OnReply(*reply);
}

void tStartupSequenceHooks::PlotterReply(const tMessage& message) {
    const auto* reply = dynamic_cast<const tPlotReplyMessage*>(&message);
    if (!reply) return;
    switch (reply->mId) {
        case kPlotDoneMessage:
            mPlot.OnPlotDone(reply->mNumber, reply->mSlot, reply->mResult, reply->mValue);
            break;
        case kPlotPartMessage:
            mPlot.OnPlotPart(reply->mNumber, reply->mSlot, reply->mResult, reply->mValue);
            break;
        case kPlotCancelledMessage:
            mPlot.OnPlotCancelled(reply->mNumber);
            break;
        default:
            break;
    }
}

void tStartupSequenceHooks::SunMoonReply(const tMessage& message) {
    if (const auto* sun = dynamic_cast<const tSunTimesMessage*>(&message))
        mSunMoon.OnSunTimes(*sun);
    else if (const auto* moon = dynamic_cast<const tMoonTimesMessage*>(&message))
        mSunMoon.OnMoonTimes(*moon);
}

void tStartupSequenceHooks::StorageDeviceNotice(const tMessage& message) {
    if (const auto* notice = dynamic_cast<const tStorageDeviceNotice*>(&message))
        mNotices.OnDeviceNotice(notice->mKey, notice->mSlot);
}

// ---- Start-up steps ----

void tStartupSequenceHooks::RaiseDisclaimer() {
    RaiseAlarm(kDisclaimerAlarm, tString(kDisclaimer[0]));
}

void tStartupSequenceHooks::SetBrokerReplyAddress() { mBroker.SetReplyAddress(mAddress); }

void tStartupSequenceHooks::SetDataSearchLocated() { EventGenerator().SetDataSearchLocated(true); }

void tStartupSequenceHooks::PrepareNavigationStart() { StartupSequenceNavigation().PrepareStart(); }

void tStartupSequenceHooks::ReadDistanceTotalAndSymbol() {
    tEventGeneratorClient client;
    tOdometer odometer;
    client.LoadOdometer(&odometer);
    EventGenerator().ApplyOdometer(odometer);
    int32_t symbol = kDefaultWaypointSymbol;
    client.LoadDefaultSymbol(&symbol);
    EventGenerator().ApplyDefaultSymbol(symbol);
    // The barometer goes on from its stored pressure, calibration and histories.
    tSensorCalibration sensors;
    client.LoadSensorCalibration(&sensors);
    EventGenerator().ApplySensorCalibration(sensors);
}

void tStartupSequenceHooks::SetSettingsReady() { EventGenerator().SetSettingsReady(true); }

void tStartupSequenceHooks::ConnectStorageNotices() { mNotices.Connect(mAddress); }

void tStartupSequenceHooks::CreateStatusScreen() { mStatus.Create(); }

void tStartupSequenceHooks::PlayStartSequence() {
    tRefPtr<tToneSequence> sequence = MakeRef<tToneSequence>();
    if (!sequence) return;
    sequence->AppendStep(tToneStep::Envelope(0, 1024, 0, 1024, 0));
    int32_t handle = 0;
    tAudioClient().PlaySequence(sequence, 0, &handle);
}

void tStartupSequenceHooks::LoadNavigationSettings() {
    StartupSequenceNavigation().LoadAllSettings();
}

void tStartupSequenceHooks::ApplySerialSettings() { GpsSerialLinks().ReapplySerialSettings(); }

void tStartupSequenceHooks::StartNavigation() {
    StartupSequenceNavigation().StartNavigation();
    StartupSequenceNavigation().ApplyGpsSettings();
}

bool tStartupSequenceHooks::LoadDemoMode() {
    bool on = false;
    tEventGeneratorClient().LoadDemoMode(&on);
    EventGenerator().SetDemoModeFlag(on);
    return on;
}

void tStartupSequenceHooks::RunDemoMode() { StartupSequenceNavigation().RunDemoMode(); }

void tStartupSequenceHooks::RefreshNavigationDisplays() { mBroker.RefreshNavigationDisplays(); }

void tStartupSequenceHooks::ApplyAudioSettings() {
    tAudioClient audio;
    tAudioSettings settings;
    audio.GetAudioSettings(&settings);
    audio.SetAudioSettings(settings);
}

void tStartupSequenceHooks::ApplyGpsSettings() { StartupSequenceNavigation().ApplyGpsSettings(); }

void tStartupSequenceHooks::ResetMapViews() {
    const bool easy = StartupSequenceWindowLinks().EasyMode();
    for (int32_t window = 0; window < kMapWindows; ++window)
        MapPlotterLinks().ResetMapViewState(window, easy);
}

void tStartupSequenceHooks::DeleteFlaggedUnusedWaypoints() {
    tDataStorageClient storage;
    uint16_t count = 0;
    if (storage.GetWaypointCount(&count) != 0) return;
    for (int32_t position = count; position-- > 0;) {
        uint16_t slot = 0;
        tWaypoint waypoint;
        if (storage.GetWaypointIndexAt(static_cast<int16_t>(position), &slot) != 0 ||
            storage.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) != 0 || waypoint.mKind == 0)
            continue;
        // Only a real count of no route deletes: a failed count must not cost the user a
        // waypoint that a route still holds.
        int16_t routes = 0;
        if (DataSearchLinks().GetWaypointByIndex(static_cast<int16_t>(slot), &routes) !=
                tDataSearchLinks::kRouteCountOk ||
            routes != 0)
            continue;
        StartupSequenceNavigation().OnWaypointDeleted(static_cast<int16_t>(slot));
        storage.DeleteWaypoint(static_cast<int16_t>(slot));
    }
}

void tStartupSequenceHooks::LoadTrailSettings() { StartupSequenceNavigation().LoadTrailSettings(); }

// ---- PC link peers ----

void tStartupSequenceHooks::SetPort1Busy(bool busy) { GpsSerialLinks().SetPort1Busy(busy); }

void tStartupSequenceHooks::ShowUpdateScreen() {
    StartupSequenceWindowLinks().SelectScreen(kUpdateScreenMode, 0);
}

void tStartupSequenceHooks::LoadReceivedUserData(tByteBlock block) {
    mBroker.LoadReceivedUserData(std::move(block));
}

void tStartupSequenceHooks::SendUserData(tByteBlock block) {
    mBroker.SendUserData(std::move(block));
}

void tStartupSequenceHooks::DrawProgrammingStatus(int32_t imageLength) {
    mStatus.Draw(imageLength, EventsLinks().GetLanguage());
}

uint32_t tStartupSequenceHooks::NowMs() {
    const tEventGeneratorEnvironment& environment = EventGenerator().Environment();
    return environment.milliseconds ? environment.milliseconds() : 0;
}

tStartupSequenceHooks& StartupSequenceHooks() {
    static tStartupSequenceHooks hooks;
    return hooks;
}

void RegisterStartupSequenceHooks() {
    static bool registered = false;
    if (!registered) registered = RegisterEventGeneratorHooks(&StartupSequenceHooks());
}

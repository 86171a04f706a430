// The GPS server's NMEA input: each received line is classified, answered when it is a
// service request, turned into a waypoint when it carries one, and otherwise kept in its
// sentence slot; an RMC line ends the epoch. Runs in the stackless-server task; the GPS mutex
// is taken around the server's own state only, never while the store, the event broadcast or
// the ports are called.
#include "base/servers/TestsServer.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/receiver/ReceiverOutput.h"
#include "gps/serial/SerialPortSettings.h"
#include "gps/server/GpsServer.h"
#include "kernel/tasks/Scheduler.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManager.h"

namespace {

// The pause before the built-in-test answer: one kernel tick (a busy loop would hold the only
// running task).
constexpr int32_t kBuiltInTestPauseMs = 100;
constexpr int32_t kLastGsvKind = kNmeaGsv1 + tNmeaEpoch::kMaxGsv - 1;

// The UTC date-time of the last GPS time notice, as the event generator keeps it.
tDateTime _LastNoticeUtc() {
    tNavigationMonitor& monitor = NavigationMonitor();
    tMutexLock lock(monitor.Mutex());
    return monitor.mUtcTime;
}

// The first characters of a waypoint note, for matching a call's earlier waypoint.
std::string _NoteStart(const tString& note) {
    return NmeaText(note).substr(0, tNmeaWaypoints::kNoteMatchLength);
}

}  // namespace

void tGpsServer::_OnSentence(const tString& sentence, int16_t port) {
    const std::string line = NmeaText(sentence);
    const int32_t kind = ClassifyNmeaSentence(line);
    if (kind == kNmeaDropped) return;
    const tSerialPortSettings ports = LoadSerialPortSettings();
    // Fix sentences from the external port count only with "NMEA GPS Input".
    if (port == 1 && kind <= kLastGsvKind && !ports.mNmeaGpsInput) return;
    if (kind == kNmeaBuiltInTest) {
        _AnswerBuiltInTest();
        return;
    }
    if (kind == kNmeaReceiverCommand) {
        _ForwardReceiverCommand(sentence);
        return;
    }
    if (GroupManager().StartupMode() == kStartupFactoryTest) _FactoryTestStep();
    if (ports.mNmeaInput && _TakeWaypointSentence(kind, line)) return;

    tMutexLock lock(mMutex);
    if (!_NmeaReceiver() && !ports.mNmeaGpsInput && !ports.mNmeaInput &&
        !ports.mAlternativeGpsInput)
        return;
    const uint32_t now = Now();
    const uint32_t lifetime =
        mPower.UpdatePeriod() > 1000 ? kLongSentenceLifeMs : kShortSentenceLifeMs;
    mNmea.Store(kind, line, now + lifetime);
    if (kind == kNmeaRmc) _FinishNmeaEpoch(now);
}

void tGpsServer::_AnswerBuiltInTest() {
    if (!TestsServer().BurnInFlag()) return;
    TaskDelay(kBuiltInTestPauseMs);
    bool present = false;
    {
        tMutexLock lock(mMutex);
        present = mReceiverPresent;
    }
    ReceiverOutput().SendSentence(NmeaString(present ? kBuiltInTestPresent : kBuiltInTestAbsent));
}

void tGpsServer::_ForwardReceiverCommand(const tString& sentence) {
    ReceiverOutput().ForwardToReceiver(sentence);
    ReceiverOutput().SendVersionReport(mReceiverVersion);
}

// Factory test mode: the receiver is cold-started and the version reported until one report
// has gone out, then once more when a receiver reports with its version known.
void tGpsServer::_FactoryTestStep() {
    if (!mTestReportWritten) {
        ColdStartReceiver();
        mTestReportWritten = ReceiverOutput().SendVersionReport(mReceiverVersion);
    }
    bool present = false;
    {
        tMutexLock lock(mMutex);
        present = mReceiverPresent;
    }
    if (present && !mReceiverVersion.IsEmpty() && !mTestSecondReportWritten) {
        ColdStartReceiver();
        mTestSecondReportWritten = ReceiverOutput().SendVersionReport(mReceiverVersion);
    }
}

bool tGpsServer::_TakeWaypointSentence(int32_t kind, const std::string& line) {
    tWaypoint waypoint;
    switch (kind) {
        case kNmeaWpl:
            if (tNmeaWaypoints::DecodeWpl(line, _LastNoticeUtc().ToSeconds(), &waypoint))
                _CreateReceivedWaypoint(waypoint, false);
            return true;
        case kNmeaDsc:
            if (mWaypoints.OnDsc(line, _LastNoticeUtc(), GroupManager().Language(), &waypoint))
                _CreateReceivedWaypoint(waypoint, false);
            return true;
        case kNmeaDse:
            if (!mWaypoints.OnDse(line, GroupManager().Language(), &waypoint)) return false;
            _CreateReceivedWaypoint(waypoint, true);
            return true;
        default:
            return false;
    }
}

// A completed distress call replaces the waypoint an earlier report of the same call made:
// the first of the same name whose note starts the same way.
void tGpsServer::_CreateReceivedWaypoint(const tWaypoint& waypoint, bool replaceEarlier) {
    tDataStorageClient store;
    if (replaceEarlier) {
        const std::string note = _NoteStart(waypoint.mComment);
        uint16_t count = 0;
        store.GetWaypointCount(&count);
        for (uint16_t i = 0; i < count; ++i) {
            uint16_t slot = 0;
            tWaypoint stored;
            if (store.GetWaypointIndexAt(static_cast<int16_t>(i), &slot) != 0 ||
                store.ReadWaypoint(static_cast<int16_t>(slot), &stored) != 0)
                continue;
            if (stored.mName == waypoint.mName && _NoteStart(stored.mComment) == note) {
                store.DeleteWaypoint(static_cast<int16_t>(slot));
                break;
            }
        }
    }
    // A full store loses the waypoint without a report.
    uint16_t slot = 0;
    store.CreateWaypoint(waypoint, &slot);
    EventGenerator().PostEvent(kUserDataChangedEvent);
}

void tGpsServer::_FinishNmeaEpoch(uint32_t now) {
    mNmea.Expire(now);
    mNmea.Parse();
    if (mStartCountdown > 0) --mStartCountdown;
    mFixTimeout = now + kFixTimeoutMs;
    mReceiverPresent = true;

    tGpsFix& epoch = mNmea.mFix;
    epoch.mSixthFlag = 0;
    epoch.mTime = mNmea.mOwnTime ? EpochTime(mNmea.mUtc) : tGpsFix::kNoTime;
    if (!epoch.mDifferential) {
        epoch.mDifferentialKind = 0;
    } else {
        epoch.mDifferentialKind = ReceiverOutput().LastPsrf109KindOne() ? 1 : 2;
    }
    UpdateRates(&epoch);
    DisciplineClock(mNmea.mUtc, epoch.mValid != 0, false);
    if (epoch.mValid) {
        epoch.mCourse = SmoothCourse(epoch.mSpeed, epoch.mCourse, tMercatorPoint(epoch.mPosition),
                                     epoch.mThreeD != 0);
        if (epoch.mSpeed < 0.3) epoch.mSpeed = 0.0;
        mFix = epoch;
    } else {
        mFix.mCourse = SmoothCourse(0.0, 0.0, tMercatorPoint(mFix.mPosition), false);
        mFix.mTime = epoch.mTime;
        mFix.mValid = 0;
        mFix.mDifferential = 0;
        mFix.mDifferentialKind = 0;
    }
    mFix.mPresent = 1;
    mCorrectionAge = mNmea.mCorrectionAge;
    mStationId = mNmea.mStationId;
    if (epoch.mDifferential) {
        const int16_t age = mNmea.mCorrectionAge == tGpsStatusValues::kNoCorrectionAge
                                ? int16_t{0}
                                : mNmea.mCorrectionAge;
        mBeaconValidUntil = now + kBeaconValidMs - age;
    }
    if (!mNmea.mVersion.empty()) mReceiverVersion = NmeaString(mNmea.mVersion);
    mEpochError = mNmea.mErrorMetres;
    if (!mSimulator.mOn) PublishFix(mFix, mEpochError);
    mCorrectionsInUse = false;
    PublishStatus();
    mSatellites = mNmea.mSatellites;
    PublishSatellites();
}

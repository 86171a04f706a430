#include "events/alarms/Alarms.h"

#include "base/streams/ByteStream.h"
#include "base/time/TimerMessage.h"
#include "events/alarms/AlarmSounds.h"
#include "events/alarms/AlarmTable.h"
#include "events/alarms/AlarmsClient.h"
#include "events/alarms/EventsLinks.h"
#include "events/audio/AudioClient.h"
#include "events/audio/AudioSettings.h"
#include "kernel/servers/EventServices.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/KernelLock.h"

namespace {

tRefPtr<tMailbox> gMailbox;

// Timeouts while demo mode runs, for alarms that would stay until dismissed.
constexpr int16_t kDemoTimeout = 20;
// The user sound records hold at most one settings record's bytes.
constexpr int32_t kUserSoundBytes = 4096;

void _HandleMessage(tRefPtr<tMessage>* message) {
    const tMessage* received = message->Get();
    if (!received || received->mFamily != kEventGeneratorId || received->mId != tTimerMessage::kId)
        return;
    Alarms().TimerExpired(
        static_cast<uint16_t>(static_cast<const tTimerMessage*>(received)->mTimerId));
}

}  // namespace

tAlarms& Alarms() {
    static tAlarms alarms;
    return alarms;
}

tAlarms::~tAlarms() { _RemoveAll(); }

void tAlarms::Raise(int32_t alarmId, int16_t priority, tRefPtr<tToneSequence> sequence,
                    int32_t playMode, const tString& text, int16_t timeout) {
    tMutexLock guard(mMutex);
    if (!Enabled()) return;
    tRefPtr<tActiveAlarm> entry = MakeRef<tActiveAlarm>();
    const uint16_t serial = mRaiseCounter++;
    if (!entry) return;
    entry->mAlarmId = alarmId;
    entry->mPlayMode = playMode;
    entry->mPriority = priority;
    entry->mSequence = std::move(sequence);
    entry->mText = text;
    entry->mSerial = serial;
    if (_Insert(entry)) _Reevaluate();
    // A sound-only alarm has been heard if it reached the front; it never stays.
    if (timeout == 0 || text.IsEmpty()) _RemoveById(alarmId);
    if (timeout > 0) {
        // EventGenerator's timer request must not wait while Alarms is locked.
        mMutex.Unlock();
        EventServices().StartOneShotTimer(int32_t{timeout} * 1000, static_cast<int16_t>(serial),
                                          &mAddress);
        mMutex.Lock();
    }
}

void tAlarms::Clear(int32_t alarmId) {
    tMutexLock guard(mMutex);
    if (_RemoveById(alarmId)) _Reevaluate();
}

void tAlarms::Reevaluate() {
    tMutexLock guard(mMutex);
    _Reevaluate();
}

void tAlarms::DismissFront() {
    tMutexLock guard(mMutex);
    if (mList.mFront && _RemoveById(mList.mFront->mAlarmId)) _Reevaluate();
}

void tAlarms::TimerExpired(uint16_t serial) {
    tMutexLock guard(mMutex);
    if (_RemoveBySerial(serial)) _Reevaluate();
}

void tAlarms::SetEnabled(bool enabled) {
    mEnabled.store(enabled ? 1 : 0, std::memory_order_release);
}

int16_t tAlarms::Count() {
    tMutexLock guard(mMutex);
    return mList.mCount;
}

int32_t tAlarms::IdAt(int16_t index) {
    tMutexLock guard(mMutex);
    const tActiveAlarm* entry = mList.mFront.Get();
    for (int16_t i = 0; entry && i < index; ++i) entry = entry->mNext.Get();
    return entry ? entry->mAlarmId : -1;
}

tString tAlarms::FrontText() {
    tMutexLock guard(mMutex);
    return mList.mFront ? mList.mFront->mText : tString();
}

uint16_t tAlarms::RaiseCounter() {
    tMutexLock guard(mMutex);
    return mRaiseCounter;
}

bool tAlarms::WindowOpen() {
    tMutexLock guard(mMutex);
    return mWindowOpen != 0;
}

void tAlarms::Reset() {
    tMutexLock guard(mMutex);
    _RemoveAll();
    mRaiseCounter = 0;
    mWindowOpen = 0;
    mPlayHandle = -1;
    SetEnabled(true);
}

bool tAlarms::_Insert(tRefPtr<tActiveAlarm> entry) {
    const tActiveAlarm* before = mList.mFront.Get();
    tRefPtr<tActiveAlarm> walk = mList.mFront;
    while (walk) {
        tRefPtr<tActiveAlarm> next = walk->mNext;
        if (walk->mAlarmId == entry->mAlarmId) {
            if (walk->mPriority == entry->mPriority && walk->mPlayMode == entry->mPlayMode &&
                walk->mText == entry->mText)
                return false;
            _Remove(walk.Get());
        }
        walk = next;
    }
    tActiveAlarm* place = mList.mFront.Get();
    while (place && place->mPriority >= entry->mPriority) place = place->mNext.Get();
    if (place) {
        entry->mPrevious = place->mPrevious;
        if (place->mPrevious) {
            entry->mNext = place->mPrevious->mNext;
            place->mPrevious->mNext = entry;
        } else {
            entry->mNext = mList.mFront;
            mList.mFront = entry;
        }
        place->mPrevious = entry.Get();
    } else {
        entry->mPrevious = mList.mLast;
        if (mList.mLast)
            mList.mLast->mNext = entry;
        else
            mList.mFront = entry;
        mList.mLast = entry.Get();
    }
    ++mList.mCount;
    return mList.mFront.Get() != before;
}

bool tAlarms::_Remove(tActiveAlarm* entry) {
    const tActiveAlarm* before = mList.mFront.Get();
    tRefPtr<tActiveAlarm> keep(entry);  // alive until unlinked
    tActiveAlarm* previous = entry->mPrevious;
    tRefPtr<tActiveAlarm> next = std::move(entry->mNext);
    if (next)
        next->mPrevious = previous;
    else
        mList.mLast = previous;
    if (previous)
        previous->mNext = next;
    else
        mList.mFront = next;
    entry->mPrevious = nullptr;
    --mList.mCount;
    return mList.mFront.Get() != before;
}

bool tAlarms::_RemoveById(int32_t alarmId) {
    for (tActiveAlarm* entry = mList.mFront.Get(); entry; entry = entry->mNext.Get())
        if (entry->mAlarmId == alarmId) return _Remove(entry);
    return false;
}

bool tAlarms::_RemoveBySerial(uint16_t serial) {
    for (tActiveAlarm* entry = mList.mFront.Get(); entry; entry = entry->mNext.Get())
        if (entry->mSerial == serial) return _Remove(entry);
    return false;
}

void tAlarms::_RemoveAll() {
    while (mList.mFront) _Remove(mList.mFront.Get());
}

void tAlarms::_Reevaluate() {
    tEventsLinks& links = EventsLinks();
    if (!links.InterfaceStarted()) return;
    if (mList.mFront) {
        tRefPtr<tActiveAlarm> front = mList.mFront;
        if (front->mSequence)
            tAudioClient().PlaySequence(front->mSequence, front->mPlayMode, &mPlayHandle);
        if (!front->mText.IsEmpty()) {
            mWindowOpen = 1;
            links.OpenAlarmWindow();
        } else {
            _Remove(front.Get());
        }
        return;
    }
    tAudioClient().StopSequence(mPlayHandle);
    if (mWindowOpen) {
        mWindowOpen = 0;
        links.CloseAlarmWindow();
    }
}

void RaiseAlarm(int32_t alarmId, const tString& extra) {
    if (alarmId < 0 || alarmId >= kAlarmCount) return;
    const tAlarmDefinition& row = kAlarmTable[alarmId];
    tEventsLinks& links = EventsLinks();
    int32_t language = links.GetLanguage();
    if (language < 0 || language >= kLanguageCount) language = 0;

    const tAudioSettings options = links.GetAudioOptions();
    tRefPtr<tToneSequence> sequence;
    if (options.alarmSounds) {
        bool fromUser = false;
        if (row.mUserSoundRecord != -1) {
            uint8_t bytes[kUserSoundBytes];
            int32_t length = 0;
            if (EventsReadSettings(row.mUserSoundRecord, 0, bytes, kUserSoundBytes, &length) == 0) {
                tByteStream stream;
                stream.SetBuffer(bytes, length);
                ReadToneSequence(stream, &sequence);
                fromUser = true;
            }
        }
        if (!fromUser) BuildAlarmToneSequence(alarmId, options.soundStyle, &sequence);
    } else {
        sequence = MakeRef<tToneSequence>();
        if (sequence) sequence->AppendStep(tToneStep::Tone(0, 1));
    }
    if (alarmId == kAlarmDemoMode) sequence = nullptr;

    tAlarmsClient alarms;
    for (int32_t i = 0; i < row.mClearCount; ++i) alarms.ClearAlarm(row.mClears[i]);

    tString text;
    if (row.mText) text = tString((*row.mText)[language]);
    if (!extra.IsEmpty()) text += extra;

    int16_t timeout = row.mTimeout;
    if (timeout == kAlarmStays && links.DemoModeOn()) timeout = kDemoTimeout;
    alarms.Raise(alarmId, static_cast<int16_t>(row.mPriority), std::move(sequence), row.mPlayMode,
                 text, timeout);
}

void RaiseAlarmPlain(int32_t alarmId) { RaiseAlarm(alarmId, tString()); }

void AlarmsEntry(tStacklessServerRecord* record) {
    OpenStacklessServer(record, kAlarmsId, &_HandleMessage, &gMailbox, &Alarms().mAddress);
}

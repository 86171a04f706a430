// One entry of the Alarms server's active list: a raised alarm with its sound and text.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "events/audio/ToneSequence.h"

class tActiveAlarm {
public:
    int32_t mAlarmId = 0;
    int32_t mPlayMode = 0;
    int16_t mPriority = 0;
    tRefPtr<tToneSequence> mSequence;  // null: no sound
    tString mText;
    uint16_t mSerial = 0;  // the raise counter when it was raised
    tRefPtr<tActiveAlarm> mNext;
    tActiveAlarm* mPrevious = nullptr;  // not counted: the list owns its entries front to back
};

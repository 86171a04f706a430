// A daylight-saving rule (the start and end transitions of each year and their hour) and the
// table of preset rules that the time settings page lists by name.
#pragma once

#include <array>
#include <cstdint>

#include "base/text/Languages.h"

class tStream;

struct tDstTransitionRule {
    int32_t mOccurrence = 0;  // 0..3 first to fourth, 5 last, 4 or 6 the from-day itself
    int32_t mWeekday = 0;     // 0 Sunday .. 6 Saturday
    int16_t mFromDay = 1;     // 1..31
    int16_t mMonth = 1;       // 1..12

    bool operator==(const tDstTransitionRule& other) const = default;
};

struct tDstRule {
    tDstTransitionRule mStart;
    tDstTransitionRule mEnd;
    int16_t mHour = 0;  // of both transitions

    bool operator==(const tDstRule& other) const = default;
};

// Stream form: start {int32, int32, int16, int16}, end likewise, int16 hour. Fields missing at
// the end of the data stay unchanged.
void SerializeDstRule(tStream& stream, const tDstRule& rule);
void DeserializeDstRule(tStream& stream, tDstRule* rule);

struct tDstPreset {
    tDstRule mRule;
    const tTextArray* mName;
};

constexpr int kDstPresetCount = 25;
extern const tDstPreset kDstPresets[kDstPresetCount];

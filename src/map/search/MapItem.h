// The result items of map picks and searches: counted objects that cross tasks by their
// counted handle (tHandlePool). The base holds what every kind has; tMapDetailItem adds the
// detail of a point. Kinds: 0 empty result, 1 point, 2 line, 3 area, 8 exit point, 9 a
// detail item like 1, 10 tide station, 11 current station (4 to 6 come from the charts).
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/Object.h"

class tMapItem : public tObject {
public:
    enum tKind : int32_t {
        kEmpty = 0,
        kPoint = 1,
        kLine = 2,
        kArea = 3,
        kExit = 8,
        kDetail = 9,
        kTideStation = 10,
        kCurrentStation = 11
    };

    explicit tMapItem(int32_t kind = kEmpty) : mKind(kind) {}

    int32_t mKind;
    tString mName;
    int32_t mValue = 0;
    tString mDefinitionName1;  // the feature definition's two names
    tString mDefinitionName2;
};

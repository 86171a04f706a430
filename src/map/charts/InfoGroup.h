// One group of an information list of a chart station or chart object: a heading and its
// lines.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/RefArray.h"

struct tInfoGroup {
    tString mHeading;
    int16_t mLineCount = 0;
    tRefArray<tString> mLines;
};

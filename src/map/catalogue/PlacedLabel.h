// A label or queued symbol of a view drawn in perspective, collected while the map layers draw
// and handed to the map page, which draws them over the finished picture.
#pragma once

#include <cstdint>

#include "base/text/String.h"

struct tPlacedLabel {
    static constexpr int32_t kQueuedSymbol = 7;

    int16_t x = 0;
    int16_t y = 0;
    int16_t dx = 0;
    int16_t dy = 0;
    int32_t symbol = -1;  // -1 for a text label
    int32_t kind = 0;
    uint8_t textColour = 0;
    uint8_t backgroundColour = 0;
    int32_t font = 0;
    tString text;
    int32_t textFlags = 0;
    int16_t angle = 0;  // degrees
};

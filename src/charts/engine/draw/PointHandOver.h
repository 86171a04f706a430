// What the point layers hand to the host: sounding figures through its callback, and the list
// of light texts it reads for its light labels after a drawing.
#pragma once

#include <cstdint>

inline constexpr int32_t kLightTextChars = 20;
inline constexpr int32_t kMaxLightTexts = 501;

// The host draws a sounding's figure at (x, y): the whole part, the tenth (-1: none) and a
// drying height underlined.
using tSoundingOutput = void (*)(int32_t x, int32_t y, bool underline, int32_t whole,
                                 int32_t tenth);
void SetSoundingOutput(tSoundingOutput output);

struct tLightText {
    char text[kLightTextChars + 1] = {};
    int32_t x = 0;
    int32_t y = 0;
};
// The light texts queued since the drawing began.
int32_t LightTextCount();
const tLightText& LightTextAt(int32_t index);

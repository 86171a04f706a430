// The parser that turns a chart's point text into a sounding in the user's depth unit.
#pragma once

#include <cstdint>

#include "charts/engine/ChartStatus.h"

inline constexpr tChartStatus kChartNotDepth = 0xAAAA;

// The parser's units.
enum tDepthUnit : int32_t { kDepthMetres = 0, kDepthFeet = 1, kDepthFathoms = 2 };

// Sounding flags.
inline constexpr int32_t kDepthNoTenth = 1;
inline constexpr int32_t kDepthNegative = 2;

// Reads at most 19 characters of text: blanks, an optional "-", digits with at most one ".",
// blanks and a unit ("M"/"MT", "FT"/"'", "FM"/"FMS", none: metres), blanks. Converts to the
// target unit and splits into the whole number and the tenth. kChartNotDepth otherwise.
tChartStatus ParseDepthText(const char* text, int32_t unit, int32_t* whole, int32_t* tenth,
                            int32_t* flags);

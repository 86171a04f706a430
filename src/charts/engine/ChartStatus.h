// The chart engine's result convention: 0x80000000 success, values below 0x10000000 errors,
// 0x1000xxxx statuses (more data, end of list, not found, limits reached). Test the class with
// the helpers, never by sign.
#pragma once

#include <cstdint>

using tChartStatus = uint32_t;

// Its top bit lies outside the error class, and a signed reading would make it negative.
inline constexpr tChartStatus kChartSuccess = 0x80000000u;

// Geodesy.
inline constexpr tChartStatus kChartLatitudeRange = 0x2001;
inline constexpr tChartStatus kChartLongitudeRange = 0x2002;
inline constexpr tChartStatus kChartPositionRange = 0x2003;
inline constexpr tChartStatus kChartCourseRange = 0x2005;
// Belongs to the status class although no bearing results: ChartFailed is false for it and the
// angle stays 0.
inline constexpr tChartStatus kChartSamePoint = 0x10002007;

// Plain charts.
inline constexpr tChartStatus kChartNoMarker = 0x8001;
inline constexpr tChartStatus kChartBoundY = 0x8004;
inline constexpr tChartStatus kChartBoundX = 0x8005;
inline constexpr tChartStatus kChartZeroScale = 0x800c;
inline constexpr tChartStatus kChartDirectoryFull = 0x10008007;
inline constexpr tChartStatus kChartDirectoryEnd = 0x10008008;
inline constexpr tChartStatus kChartWrongMagic = 0x10008010;
// Shares its low 16 bits with the error kChartBoundX (0x8005), so codes must be compared whole,
// never by their lower half.
inline constexpr tChartStatus kChartBaseOutsideView = 0x10008005;
inline constexpr tChartStatus kChartBaseClamped = 0x10008012;

// Cell-indexed charts.
inline constexpr tChartStatus kChartNoCellIndex = 0x8101;
inline constexpr tChartStatus kChartIndexedBoundY = 0x8105;
inline constexpr tChartStatus kChartIndexedBoundX = 0x8106;
// A header that is too short is an error, whereas kChartNoHeader is only a status; ChartFailed
// tells the two apart.
inline constexpr tChartStatus kChartShortHeader = 0x8109;
inline constexpr tChartStatus kChartNotCellHead = 0x8118;
inline constexpr tChartStatus kChartNoTextSets = 0x811C;
inline constexpr tChartStatus kChartNoSuchTextSet = 0x8126;
inline constexpr tChartStatus kChartOutsideView = 0x10008104;
// Differs from the error kChartIndexedBoundY (0x8105) only in its class digit.
inline constexpr tChartStatus kChartIndexFull = 0x10008105;
inline constexpr tChartStatus kChartNoHeader = 0x1000810C;
inline constexpr tChartStatus kChartWrongIndexedMagic = 0x1000810D;
inline constexpr tChartStatus kChartClamped = 0x1000810F;
inline constexpr tChartStatus kChartTextNotFound = 0x10008114;
inline constexpr tChartStatus kChartBuiltInText = 0x10008115;
inline constexpr tChartStatus kChartDictionaryFull = 0x10008128;

// An error: below 0x10000000.
constexpr bool ChartFailed(tChartStatus status) { return (status & 0xf0000000u) == 0; }
// Not the opposite of ChartFailed: a status such as kChartNoHeader is neither failed nor
// succeeded, so a caller that needs a filled result should test for success.
constexpr bool ChartSucceeded(tChartStatus status) { return status == kChartSuccess; }

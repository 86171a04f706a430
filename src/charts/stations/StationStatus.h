// Result codes of the chart station database and its predictions, in the engine's status
// convention (ChartStatus.h): errors below 0x10000000, statuses 0x1001xxxx.
#pragma once

#include "charts/engine/ChartStatus.h"

// Errors.
inline constexpr tChartStatus kStationNoSection = 0x10008;
inline constexpr tChartStatus kStationOffsetOutside = 0x10009;
inline constexpr tChartStatus kStationBadKind = 0x1000a;
inline constexpr tChartStatus kStationItemsPastEnd = 0x1000c;
inline constexpr tChartStatus kStationBadContainer = 0x1000d;
inline constexpr tChartStatus kStationNoDataSection = 0x10011;
inline constexpr tChartStatus kStationEventWindow = 0x10018;
inline constexpr tChartStatus kStationYearOutside = 0x10019;
inline constexpr tChartStatus kStationSearchFailed = 0x1001d;
inline constexpr tChartStatus kStationTooManyConstituents = 0x1001e;
inline constexpr tChartStatus kStationBadDateTime = 0x10021;
inline constexpr tChartStatus kStationUnknownFlags = 0x10023;
inline constexpr tChartStatus kStationZeroStep = 0x10024;

// Statuses.
inline constexpr tChartStatus kStationNoTable = 0x10010001;
inline constexpr tChartStatus kStationNoReference = 0x10010002;
inline constexpr tChartStatus kStationNoItems = 0x10010004;
inline constexpr tChartStatus kStationTruncated = 0x10010005;
inline constexpr tChartStatus kStationEmptyTree = 0x10010006;
inline constexpr tChartStatus kStationNoStrings = 0x10010008;
inline constexpr tChartStatus kStationLabelRange = 0x1001000c;
inline constexpr tChartStatus kStationNoXInRange = 0x1001000e;
inline constexpr tChartStatus kStationNoneFound = 0x1001000f;
inline constexpr tChartStatus kStationListFull = 0x10010010;
inline constexpr tChartStatus kStationBadHeader = 0x10010011;
inline constexpr tChartStatus kStationKindMismatch = 0x10010012;
inline constexpr tChartStatus kStationCheckWord = 0x10010013;
inline constexpr tChartStatus kStationItemZero = 0x10010014;
inline constexpr tChartStatus kStationNotOpened = 0x10010015;
inline constexpr tChartStatus kStationValueMissing = 0x10010017;
inline constexpr tChartStatus kStationTimeTooEarly = 0x1001001e;
inline constexpr tChartStatus kStationKeyNotMapped = 0x10010020;
inline constexpr tChartStatus kStationDegenerateStream = 0x1001001f;
inline constexpr tChartStatus kStationStreamNoVariation = 0x10010021;
inline constexpr tChartStatus kStationListEnd = 0x10008127;
inline constexpr tChartStatus kStationNoList = 0x10008126;

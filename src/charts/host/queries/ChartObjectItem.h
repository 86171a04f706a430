// The map items a chart pick gives: a chart object (kind 6) owns the report lines of the objects
// at the pick point; a depth object (kind 7) is one whose report held only its title and depth
// lines, which its name already shows. The naming of a report and its grouping into the Object
// Information lists.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "kernel/memory/RefArray.h"
#include "map/charts/StationInfo.h"
#include "map/search/MapItem.h"
#include "map/search/ScreenItem.h"

// Item kinds of chart picks.
inline constexpr int32_t kChartLabelItem = 4;
inline constexpr int32_t kChartPortItem = 5;
inline constexpr int32_t kChartObjectItem = 6;
inline constexpr int32_t kChartDepthItem = 7;

// Report lines: a blank, the attribute's acronym in brackets, a colon and a blank, then the
// value from this column.
inline constexpr int32_t kReportValueColumn = 11;

class tChartObjectItem : public tMapItem {
public:
    tChartObjectItem() : tMapItem(kChartObjectItem) {}

    int32_t mLineCount = 0;
    tRefArray<tString> mLines;
    tMercatorPoint mPickPoint;
    int32_t mChartHandle = 0;
};

// The symbol set of the charts' labels, ports and stations.
inline constexpr int32_t kChartLabelSymbolSet = 2;
inline constexpr int32_t kChartPortSymbol = 0;

// A port: its symbol's screen point and its station in the chart's database.
class tChartPortItem : public tScreenItem {
public:
    tChartPortItem(int32_t chartHandle, int32_t station)
        : tScreenItem(kChartPortItem), mChartHandle(chartHandle), mStation(station) {
        mSymbolSet = kChartLabelSymbolSet;
        mSymbol = kChartPortSymbol;
    }

    int32_t mChartHandle;
    int32_t mStation;
};

// A navigation-aid label of a plain chart: its symbol at its screen point.
class tChartLabelItem : public tScreenItem {
public:
    tChartLabelItem() : tScreenItem(kChartLabelItem) { mSymbolSet = kChartLabelSymbolSet; }
};

// The name of a report's lines (line 0 the title) and whether they held only depth lines.
struct tChartObjectName {
    tString mName;
    bool mDepthOnly = false;
};
tChartObjectName ChartObjectNameOf(const tString* lines, int32_t count);

// The groups of the report lines: a line without a leading blank starts a group headed by it,
// the lines after it are its lines from the value column; all in capitalised words. False
// with no lines.
bool ChartObjectGroups(const tString* lines, int32_t count, tObjectInfo* out);

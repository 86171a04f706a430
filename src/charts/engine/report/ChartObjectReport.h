// The object report of a pick: the objects at a point of the indexed view (points near it,
// lines passing close to it, areas holding it), each described by a class line and one line per
// attribute, filtered into at most 40 lines of at most 127 characters.
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartStatus.h"
#include "charts/engine/report/ChartPick.h"
#include "charts/engine/s57/S57Attributes.h"

inline constexpr tChartStatus kReportInUse = 0x10040001;  // also: no items to build lines of
inline constexpr tChartStatus kReportFull = 0x10040002;

inline constexpr int32_t kReportMaxLines = 40;
inline constexpr int32_t kReportLineBytes = 128;
inline constexpr int32_t kReportMaxItems = 100;
inline constexpr int32_t kReportRenderBytes = 1024;
inline constexpr int32_t kReportItemText = 64;

// Flags of ChartReportObjectsAt.
inline constexpr uint32_t kReportPoints = 1;     // alone: leaves out soundings
inline constexpr uint32_t kReportSoundings = 2;  // alone: leaves out the point records
inline constexpr uint32_t kReportLines = 4;
inline constexpr uint32_t kReportAreas = 8;
inline constexpr uint32_t kReportEverything = 15;

// Item kinds (low four bits); the high four bits of a real's item hold its unit.
inline constexpr uint8_t kItemClass = 0;
inline constexpr uint8_t kItemValue = 1;
inline constexpr uint8_t kItemNotAvailable = 2;
inline constexpr uint8_t kItemUnknown = 3;

// The depth display units of the report mode.
inline constexpr int32_t kReportMetres = 2;
inline constexpr int32_t kReportFeet = 3;
inline constexpr int32_t kReportFathoms = 4;

struct tReportItem {
    uint16_t code = 0;  // class code of a class item, attribute code otherwise
    uint8_t kind = kItemClass;
    int32_t integer = 0;
    double real = 0;
    char text[kReportItemText] = {};
};

struct tReportItemList {
    int32_t mode = 0;     // 1: attributes stored as not available or unknown are listed too
    uint8_t acronym = 0;  // not 0: classes show as "[" acronym "]: " definition
    char render[kReportRenderBytes] = {};
    int32_t count = 0;
    int32_t maxWidth = 0;
    tReportItem items[kReportMaxItems];
};

struct tReportLineList;
// Renders item index of the list into its render buffer and returns it.
using tReportLineSource = const char* (*)(tReportItemList& items, int32_t index,
                                          tChartEngineContext& context);

struct tReportLineList {
    int32_t maxWidth = 0;
    int32_t count = 0;
    char lines[kReportMaxLines][kReportLineBytes] = {};
    tReportLineSource source = nullptr;
    tReportItemList* user = nullptr;
};

struct tChartObjectReport {
    int32_t state = 0;  // 1: in use; 2: the lines are built
    tReportLineList lines;
    tReportItemList items;
    tS57ObjectView current;
    tChartPickList pick;
    tS57AttributeValue value;
};

// Runs the pick at the chart point (chart Mercator) on the context's indexed view and builds
// the report's lines. Success, kReportInUse, or the first error met; what was added before an
// error stays in the report. A full item list ends the search and keeps the lines so far.
tChartStatus ChartReportObjectsAt(tChartEngineContext& context, tChartObjectReport& report,
                                  const tChartPoint& point, uint32_t flags);

tChartStatus ReportAddObject(tChartObjectReport& report, tChartEngineContext& context,
                             const tS57ObjectView& object);
tChartStatus ReportAddClassItem(tReportItemList& items, tChartEngineContext& context,
                                uint8_t classCode);
tChartStatus ReportAddEnumItem(tReportItemList& items, tChartEngineContext& context, int32_t code,
                               int32_t value);
// An item of a value as S57ReadAttributeValue gives it with its status; levelMax is the
// object's highest display level.
tChartStatus ReportAddValueItem(tReportItemList& items, tChartEngineContext& context,
                                const tS57AttributeValue& value, tChartStatus status,
                                int32_t levelMax);
const char* ReportRenderItem(tReportItemList& items, int32_t index, tChartEngineContext& context);
// indent blanks, "[" acronym "]: " when acronym is not empty, then text, cut to stay below
// 1024 characters; empty when the text, indent and 4 reach 1024.
void ReportComposeLine(char* out, int32_t indent, const char* acronym, const char* text);
tChartStatus ReportBuildLines(tChartObjectReport& report, tChartEngineContext& context);
// Filters the rendered items into the line list: one "Coastline", no "Coverage" or "Line", no
// "Annotation" with its attributes.
void ReportFilterLines(tReportLineList& lines, tChartEngineContext& context);

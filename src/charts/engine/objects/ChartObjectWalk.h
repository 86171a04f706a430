// The walk over the object records of one layer of an indexed cell: single objects, groups
// with a bounding box, lists of lines, areas, points and soundings, filtered by the view's box,
// the display level and the point's place. The drawing passes and the pick start a walk on a
// layer object (NextLayerObject) and call NextChartObject until it reports the list's end.
// Chart files are outside input: group jumps go only forward inside the layer's object list,
// and every count must fit in its record.
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartStatus.h"
#include "charts/engine/s57/S57Attributes.h"

struct tLayerObject;

inline constexpr tChartStatus kObjectListEnd = 0x10008111;
inline constexpr tChartStatus kObjectWalkNotStarted = 0x8119;
// A group's jump goes backwards or leaves the layer's object list.
inline constexpr tChartStatus kObjectBadJump = 0x8121;
// A count (attribute length, segments, further entries) does not fit in its record.
inline constexpr tChartStatus kObjectCountTooLarge = 0x8122;

// Flags of NextChartObject.
inline constexpr uint32_t kObjectClipToView = 1;
inline constexpr uint32_t kObjectFilterLevel = 2;

// How much of an object's box lies in the view.
inline constexpr uint8_t kObjectOutside = 0;
inline constexpr uint8_t kObjectPartly = 1;
inline constexpr uint8_t kObjectInside = 2;

struct tChartObjectRecord {
    int32_t recordType = 0;
    uint8_t tagBit14 = 0;
    uint8_t lengthWidth = 1;  // of counts and the attribute length: 1, 2 or 4
    uint8_t levelMin = 0;
    uint8_t levelMax = 15;
    uint8_t classCode = 0;
    int32_t x = 0;  // a point object's place in stored units
    int32_t y = 0;
    int32_t pixelX = 0;  // the same at drawing resolution
    int32_t pixelY = 0;
    double depth = 0;  // soundings, metres (negative: drying height)
    int32_t attributeLength = 0;
    int32_t attributePosition = 0;
    int32_t geometryPosition = 0;  // the segment count of a line or area
    int32_t dataEnd = 0;           // of the object's record
    int32_t groupBox[4] = {};      // x0, y0, x1, y1 at drawing resolution
    int32_t box[4] = {};           // the object's own box (lines and areas), the same way
    int32_t listOriginX = 0;
    int32_t listOriginY = 0;
    uint32_t presenceMask[2] = {};
    int32_t unitKind = 0;  // 0, or 2 metres, 3 feet, 4 fathoms
    uint8_t visibility = kObjectPartly;
    uint8_t groupInside = 0;  // the whole group lies in the view: no clip tests needed
    uint8_t endOfGroup = 0;
};

enum tObjectWalkState : int32_t {
    kObjectWalkIdle = 0,
    kObjectWalkBegin = 1,
    kObjectWalkGoing = 2,
    kObjectWalkEnded = 4,
};

struct tChartObjectWalk {
    int32_t state = kObjectWalkIdle;
    const tLayerObject* layer = nullptr;
    int32_t listStart = 0;
    int32_t listEnd = 0;   // 0: up to the chart's end
    int32_t position = 0;  // the next record head
    // The list record being walked (type 0: none).
    int32_t listType = 0;
    uint16_t listTag = 0;
    uint8_t listWidth = 1;
    int32_t listNext = 0;  // the next object in the list
    int32_t listDataEnd = 0;
    uint8_t listClass = 0;
    uint8_t listLevel = 0xF;
    int32_t listOriginX = 0;
    int32_t listOriginY = 0;
    int32_t listAttributePosition = 0;  // soundings share one block
    int32_t listAttributeLength = 0;
    uint8_t listVisibility = kObjectPartly;
    int32_t listBox[4] = {};
    int32_t groupBox[4] = {};
    uint8_t groupInside = 0;
};

// Starts a walk over the layer's object list; the layer must outlive the walk.
void ChartObjectWalkStart(tChartObjectWalk& walk, const tLayerObject& layer);

// The next object that passes the filters: success; kObjectListEnd at the list's end;
// kObjectWalkNotStarted for a walk never started; kObjectBadJump or kObjectCountTooLarge when
// the cell's records are broken (the walk ends).
tChartStatus NextChartObject(const tChartIndexedViewRecord& cell, tChartObjectWalk& walk,
                             tChartObjectRecord* object, uint32_t flags);

// A sounding's depth code in metres.
double ChartDepthFromCode(uint16_t code);

// The attribute reader's view of an object the walk returned.
tS57ObjectView S57ObjectViewOf(const tChartObjectRecord& object, int32_t handle);

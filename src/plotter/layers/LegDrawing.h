// A leg between two world points as the route and destination layers draw it: a straight
// segment under 25 nm, else great-circle pieces worked out from both ends, so that long legs
// bend as they do on the ground.
#pragma once

#include <vector>

#include "base/geo/MercatorPoint.h"
#include "base/geo/Position.h"
#include "plotter/layers/LayerJob.h"

struct tLegPieces {
    double distanceNm = 0.0;
    int32_t pieces = 1;               // 1: one straight segment
    std::vector<tPosition> fromSide;  // p1..pk, from the start along the start's bearing
    std::vector<tPosition> toSide;    // q1..qk, from the end back towards the start
};

// The pieces of the leg (k = pieces / 2 points on each side, at step = distance / pieces).
tLegPieces LegPieces(const tPosition& from, const tPosition& to);

// Draws from -> p1 -> .. -> pk, to -> q1 -> .. -> qk, then pk -> qk, each piece clipped to
// the view, in the line style.
void DrawLeg(tLayerJob& job, const tMercatorPoint& from, const tMercatorPoint& to, int32_t style);
